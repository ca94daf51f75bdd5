// The texts of the title's first-run walkthrough, read from "data\text\walkthrough.txt":
// "*N" starts the texts of step N, "@page" asks for a cleared window before the next
// text, lines starting with "//" are comments, every other line is one text ("\n" breaks
// it). Steps without texts show nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SWalkthroughText {
  bool newPage = false;
  std::string text;  // CP932
};

class CWalkthroughScript {
 public:
  static constexpr const char* kPath = "data\\text\\walkthrough.txt";
  // 0 read; 1 the file cannot be read (every step is then empty).
  int Load(const std::string& path = kPath);
  // From the file's text (CP932, lines ending in CR LF or LF).
  void Parse(const std::string& text);
  const std::vector<SWalkthroughText>& Step(int step) const;

 private:
  std::map<int, std::vector<SWalkthroughText>> steps_;
};
