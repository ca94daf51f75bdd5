// Converts table sources (UTF-8, LF) into the form the game reads (CP932, CR LF), each
// IN.txt into its OUT.txt (folders made as needed). The build converts every table in one
// run: a process per table spent more on starting than on converting.
// Lines at the very top that begin with "##" are the author's notes on how ids are laid
// out; they are dropped so that line numbers (which are ids in some tables) stay right.
// A text cell that must break into lines (a description shown in a window) is written in
// double quotes with "\n" where a line ends: the game's tables end a row only at CR LF and
// keep a lone LF inside a quoted cell, so the source keeps one row per line while the
// converted cell holds real line feeds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/sjis.h"

namespace {

// Turns the "\n" of every double-quoted cell of a table row into a lone LF. A quoted cell
// starts a row or follows a TAB and ends at the next double quote, which must end the row
// or be followed by a TAB (the game's cell reader skips the byte after the closing quote
// whatever it is). False for a cell left open or closed in the middle of a cell.
bool ExpandQuotedCells(std::string& line) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    const bool cellStart = i == 0 || line[i - 1] == '\t';
    if (!cellStart || line[i] != '"') {
      out += line[i++];
      continue;
    }
    const size_t close = line.find('"', i + 1);
    if (close == std::string::npos) return false;
    if (close + 1 < line.size() && line[close + 1] != '\t') return false;
    out += '"';
    for (size_t k = i + 1; k < close; ++k) {
      if (line[k] == '\\' && k + 1 < close && line[k + 1] == 'n') {
        out += '\n';
        ++k;
      } else {
        out += line[k];
      }
    }
    out += '"';
    i = close + 1;
  }
  line = std::move(out);
  return true;
}

int Convert(const char* inPath, const char* outPath) {
  std::ifstream in(inPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "data_text: cannot read %s\n", inPath);
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);

  std::string body;
  bool header = true;
  size_t number = 0;  // rows after the notes, as the game counts them
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header && line.rfind("##", 0) == 0) continue;
    header = false;
    ++number;
    if (!ExpandQuotedCells(line)) {
      std::fprintf(stderr, "data_text: %s: a quoted cell is not closed before the next cell (line %zu)\n",
                   inPath, number);
      return 1;
    }
    body += line;
    if (nl != std::string::npos) body += "\r\n";
  }
  std::string out;
  if (!sjis::FromUtf8(body, out)) {
    std::fprintf(stderr, "data_text: %s holds text that CP932 cannot represent\n", inPath);
    return 1;
  }
  const std::filesystem::path target(outPath);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::ofstream o(target, std::ios::binary);
  o.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!o) {
    std::fprintf(stderr, "data_text: cannot write %s\n", outPath);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (argc - 1) % 2 != 0) {
    std::fprintf(stderr, "usage: data_text IN.txt OUT.txt [IN.txt OUT.txt ...]\n");
    return 2;
  }
  int result = 0;
  for (int i = 1; i + 1 < argc; i += 2)
    if (Convert(argv[i], argv[i + 1]) != 0) result = 1;
  return result;
}
