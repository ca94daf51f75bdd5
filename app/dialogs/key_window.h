// The key-operation window: for the screen the game shows now (the help page the scenes
// choose), what each button does, labelled with the pad button and the key bound to it at
// the moment.
#pragma once

#include <memory>
#include <string>

class CKeyThread;
class CListWindow;

class CKeyWindow {
 public:
  // "【" pad key name "/" keyboard key name "】" description "\n"; an unbound command
  // shows "不明". The description is CP932.
  static std::string FormatKeyLine(const CKeyThread& keys, int command, const std::string& description);
  // The text of a help page (-1: empty).
  static std::string BuildText(const CKeyThread& keys, int page);

  // Opens the window ("ヴェルミラ　キー操作ウィンドウ", 400 x 400) and fills it at once.
  CKeyWindow(const CKeyThread& keys, int page, bool show = true);
  ~CKeyWindow();

  // Called every frame: rebuilds the list only when the page differs from the one shown.
  void Refresh(const CKeyThread& keys, int page);
  bool IsOpen() const;
  CListWindow& View() { return *view_; }
  // Times the list was rebuilt (refreshing the same page does not count).
  int RebuildCount() const { return rebuilds_; }

 private:
  std::unique_ptr<CListWindow> view_;
  int page_ = 0;
  bool changed_ = true;
  int rebuilds_ = 0;
};
