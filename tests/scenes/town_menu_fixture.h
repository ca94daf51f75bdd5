// A game state for the town menus: the town actions' world (real item control, map,
// roster and action stacks) with the real message window and select window stack, whose
// dialogue texts are also kept whole for the tests; and a menu scene opened with a
// MenuKind and driven with buttons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scene_input.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/scene_control.h"
#include "turn/town_fixture.h"

namespace townmenutest {

// The message window that also keeps every dialogue text whole, with its wait.
class CRecordingWindow : public CMessageWindow {
 public:
  struct SText {
    std::string text;
    int wait;
  };
  std::vector<SText> texts;
  void AddWrappedText(const std::string& text, int wait) override {
    texts.push_back({text, wait});
    CMessageWindow::AddWrappedText(text, wait);
  }
};

// The town actions' world with the real message window in place of the fake one.
struct CTownMenuWorld : public towntest::CTownWorld {
  CTownMenuWorld() {
    game.messages = std::make_unique<CRecordingWindow>();
    control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>());
  }

  CRecordingWindow& window() { return static_cast<CRecordingWindow&>(*game.messages); }
  CSelectWindow& select() { return SelectWindowOf(game); }
  const std::vector<SWindowItem>& TopItems() { return select().Windows().back().items; }
  // The lines of the item list shown last (the label line and panels may lie above it).
  const std::vector<SWindowItem>& ListItems() {
    const auto& windows = select().Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if (it->type == kWindowIconList) return it->items;
    return windows.back().items;
  }

  // Leaves room for `free` records in the storage.
  void FillStorage(int free) {
    for (size_t i = 0; i + static_cast<size_t>(free) < CItemControl::kStorageSize; ++i) {
      SItem& record = items().GetStorageItem(static_cast<uint16_t>(i));
      record.kind = towntest::kRice;
      record.category = 4;
    }
  }
  int StoredCount() {
    int n = 0;
    for (size_t i = 0; i < CItemControl::kStorageSize; ++i)
      n += items().GetStorageItem(static_cast<uint16_t>(i)).IsFree() ? 0 : 1;
    return n;
  }

  std::unique_ptr<CSceneMenu> Open(int kind) {
    control.GetFactory()->SetParam(kind);
    return std::make_unique<CSceneMenu>(&control, game, host);
  }
  // A frame without buttons (the menu ignores buttons held since it opened), one with
  // them, one without.
  static void Press(CSceneMenu& menu, uint32_t buttons) { testsupport::Press(menu, buttons); }
  // Moves the top window's cursor to the line and confirms it.
  void Choose(CSceneMenu& menu, int line) {
    select().SetCursor(line);
    Press(menu, CSceneMenu::kConfirm & 0x1);
  }
  // The whole dialogue texts, in CP932.
  std::vector<std::string> Said() {
    std::vector<std::string> out;
    for (const auto& t : window().texts) out.push_back(t.text);
    return out;
  }

  scenefake::CTableHost host;
  OrlendGameBase::CSceneControl control;
};

}  // namespace townmenutest
