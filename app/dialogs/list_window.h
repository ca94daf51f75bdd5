// A small top-level window that shows lines of text in a list, beside the game window.
// The game thread builds the text; the window holds no game state. A window the user
// closed stays closed: the game makes a new one to show it again.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QWidget;

// Splits a text at "\n" into list lines: an empty line is an empty entry, text after the
// last "\n" is not shown.
std::vector<std::string> SplitListLines(const std::string& text);

class CListWindow {
 public:
  // Caption in CP932; the client area is width x height. `show` false keeps it hidden
  // (tests), which still counts as open.
  CListWindow(const std::string& caption, int width, int height, bool show = true);
  ~CListWindow();
  CListWindow(const CListWindow&) = delete;
  CListWindow& operator=(const CListWindow&) = delete;

  // Replaces the lines (CP932) with redrawing held back meanwhile.
  void SetLines(const std::vector<std::string>& lines);
  std::vector<std::string> Lines() const;  // CP932
  // False once the user closed the window.
  bool IsOpen() const;
  void Close();
  QWidget* Widget();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};
