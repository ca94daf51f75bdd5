// A game state for the town menus: the town actions' world (real item control, map,
// roster and action stacks) with the game state's message window and select window stack;
// and a menu scene opened with a MenuKind and driven with buttons.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/posted_messages.h"
#include "support/scene_input.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/scene_control.h"
#include "turn/town_fixture.h"

namespace townmenutest {

// The town actions' world with a scene control for the menus.
struct CTownMenuWorld : public towntest::CTownWorld {
  CTownMenuWorld() { control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>()); }

  CMessageWindow& window() { return game.messages; }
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
  // What was said, line by line as the window wraps it: the window's history (the menus
  // update the window, so its queue does not keep what was posted).
  std::vector<std::string> Said() { return {window().History().begin(), window().History().end()}; }
  // The lines the dialogue texts (CP932) become in the window, one text after the other.
  static std::vector<std::string> Lines(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& text : texts)
      for (std::string& line : testsupport::DialogueLines(text)) out.push_back(std::move(line));
    return out;
  }
  // The latest lines said, as many as the text becomes.
  std::vector<std::string> SaidLast(const std::string& text) {
    const std::vector<std::string> all = Said();
    const size_t n = std::min(all.size(), testsupport::DialogueLines(text).size());
    return {all.end() - static_cast<std::ptrdiff_t>(n), all.end()};
  }
  // The wait of the latest line the window took (still queued, or shown).
  int LastLineWait() {
    const auto& lines = window().Queue().empty() ? window().ShownLines() : window().Queue();
    return lines.empty() ? 0 : lines.back().wait;
  }

  scenefake::CTableHost host;
  OrlendGameBase::CSceneControl control;
};

}  // namespace townmenutest
