/*
 * Parses a line-based script into lists of texts kept by step number, which Step then hands out by
 * reference. Parse makes one pass and carries two pieces of state, the current step and a pending
 * page request, so the order of the lines matters. Every Load or Parse replaces the earlier
 * content.
 */
#include "scenes/walkthrough_script.h"

#include <cstdlib>

#include "platform/sjis.h"
#include "shell/file.h"

namespace {

// "\n" written in the file becomes a line break; a backslash that is the trail byte of a
// two-byte character stays what it is.
std::string UnescapeBreaks(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (sjis::IsLeadByte(c) && i + 1 < line.size()) {
      out.append(line, i, 2);
      ++i;
    } else if (c == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

int CWalkthroughScript::Load(const std::string& path) {
  steps_.clear();
  CFile file;
  if (file.Read(path) != 0) return 1;
  Parse(std::string(reinterpret_cast<const char*>(file.GetMemory()), file.GetSize()));
  return 0;
}

void CWalkthroughScript::Parse(const std::string& text) {
  steps_.clear();
  int step = -1;
  bool page = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    if (line[0] == '*') {
      // atoi gives 0 when no digits follow the star, so "*abc" selects step 0. A number met again
      // appends to that step's texts.
      step = std::atoi(line.c_str() + 1);
      page = false;
      continue;
    }
    if (step < 0) continue;
    if (line == "@page") {
      page = true;
      continue;
    }
    steps_[step].push_back({page, UnescapeBreaks(line)});
    // The request covers one text and is then used up.
    page = false;
  }
}

const std::vector<SWalkthroughText>& CWalkthroughScript::Step(int step) const {
  // Static, so the reference returned for an unknown step stays valid.
  static const std::vector<SWalkthroughText> kNone;
  const auto it = steps_.find(step);
  return it == steps_.end() ? kNone : it->second;
}
