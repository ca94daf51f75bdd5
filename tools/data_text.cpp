// Converts one table source (UTF-8, LF) into the form the game reads (CP932, CR LF).
// Lines at the very top that begin with "##" are the author's notes on how ids are laid
// out; they are dropped so that line numbers (which are ids in some tables) stay right.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/sjis.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: data_text IN.txt OUT.txt\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "data_text: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);

  std::string body;
  bool header = true;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header && line.rfind("##", 0) == 0) continue;
    header = false;
    body += line;
    if (nl != std::string::npos) body += "\r\n";
  }
  std::string out;
  if (!sjis::FromUtf8(body, out)) {
    std::fprintf(stderr, "data_text: %s holds text that CP932 cannot represent\n", argv[1]);
    return 1;
  }
  std::ofstream o(argv[2], std::ios::binary);
  o.write(out.data(), static_cast<std::streamsize>(out.size()));
  return o ? 0 : 1;
}
