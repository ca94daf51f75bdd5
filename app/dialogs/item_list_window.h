// The item window beside the game window: the bag's contents, one line per entry. The
// frame loop hands it the text when it opens and again when the bag changed.
#pragma once

#include <memory>
#include <string>

class CListWindow;

class CItemListWindow {
 public:
  // "ヴェルミラ　持ち物ウィンドウ", 320 x 320.
  explicit CItemListWindow(bool show = true);
  ~CItemListWindow();
  // Replaces the lines by those of `text` (CP932, lines ending in "\n").
  void SetText(const std::string& text);
  bool IsOpen() const;
  CListWindow& View() { return *view_; }

 private:
  std::unique_ptr<CListWindow> view_;
};
