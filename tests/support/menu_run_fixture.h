// The menu scene opened over a recorded run of the quiet dungeon: a game folder of its
// own (runtest::CRunFolderTest), a scene control with a null factory, a host that offers
// the dungeon, camp and menu scenes, and the key presses and window readings the menu
// tests share. The game configuration a test changes is put back after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/select_window.h"
#include "platform/game_window.h"
#include "records/recorded_run.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/game_config.h"
#include "shell/scene_control.h"
#include "support/game_folder_images.h"
#include "support/run_folder_fixture.h"

namespace menu_run_fixture {

// The menu scene asks its host which scenes it may call: the dungeon, the title and the menu.
class CMenuHost : public scenefake::CTableHost {
 public:
  bool IsSceneAvailable(int id) const override { return id == 2 || id == 3 || id == 5; }
};

class CMenuRunTest : public runtest::CRunFolderTest {
 protected:
  // The buttons of one frame's input mask.
  static constexpr uint32_t kOk = 0x1, kBack = 0x2, kSort = 0x4, kMark = 0x10, kSupport = 0x80, kUp = 0x400,
                            kLeft = 0x800, kDown = 0x1000, kRight = 0x2000;
  // A MenuKind no family sets up: the scene opens empty and the test opens a menu itself.
  static constexpr int kNoMenu = -99;

  void SetUp() override {
    CRunFolderTest::SetUp();
    control.SetFactory(factory);
    keptConfig_ = GetGameConfig();
    // Button 2 sorts (and button 5 turns the heroine in place) in this key mode.
    GetGameConfig().itemMenuMode = 0;
  }
  void TearDown() override {
    GetGameConfig() = keptConfig_;
    CRunFolderTest::TearDown();
  }

  // A run of the quiet dungeon (the first dungeon without monsters) with the player
  // character `pc` on its first floor, in a game state `g` of the caller's.
  void StartRun(SGame& g, CRecordedRun*& started, int pc = 0) {
    InstallQuietDungeon();
    Boot(g);
    g.game->playerCharacter = static_cast<uint8_t>(pc);
    runs.push_back(std::make_unique<CRecordedRun>(*g.game));
    started = runs.back().get();
    ASSERT_EQ(started->Start(1, "Aki", QuietDungeon(), 4242, 17), 0);
  }
  // The game state of a new run, kept by the fixture; `run` is the run last started.
  SGameResource& NewRun(int pc) {
    games.push_back(std::make_unique<SGame>());
    StartRun(*games.back(), run, pc);
    return *games.back()->game;
  }

  // The menu scene built with the MenuKind `kind`, after its first frame.
  std::unique_ptr<CSceneMenu> Open(SGameResource& game, int kind) {
    factory->SetParam(kind);
    auto menu = std::make_unique<CSceneMenu>(&control, game, host);
    Idle(*menu);
    return menu;
  }
  static void Idle(CSceneMenu& menu) {
    uint32_t mask = 0;
    menu.OnMove(&mask);
  }
  // The buttons for one frame, then a frame without any.
  static void Press(CSceneMenu& menu, uint32_t buttons) {
    uint32_t mask = buttons;
    menu.OnMove(&mask);
    Idle(menu);
  }
  // Walks the menu's cursor down to the line.
  static void CursorTo(CSceneMenu& menu, SGameResource& game, int line) {
    for (int i = 0; i < 40 && SelectWindowOf(game).GetCursor() != line; ++i) Press(menu, kDown);
    ASSERT_EQ(SelectWindowOf(game).GetCursor(), line);
  }

  // The window `fromTop` places below the top one.
  static const SWindowRecord& Window(SGameResource& game, size_t fromTop) {
    const auto& windows = SelectWindowOf(game).Windows();
    return windows.at(windows.size() - 1 - fromTop);
  }
  // The lines of that window; none when there are not so many windows.
  static std::vector<std::string> Lines(SGameResource& game, size_t fromTop = 0) {
    std::vector<std::string> out;
    if (SelectWindowOf(game).Windows().size() <= fromTop) return out;
    for (const SWindowItem& item : Window(game, fromTop).items) out.push_back(item.text);
    return out;
  }

  // The generated game images in the run folder, for tests that draw the scene.
  static void PrepareImages() {
    platform::EnsureGuiApplication();
    ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  }

  std::shared_ptr<OrlendGameBase::CSceneFactoryNull> factory = std::make_shared<OrlendGameBase::CSceneFactoryNull>();
  OrlendGameBase::CSceneControl control;
  CMenuHost host;
  // The game states outlive the runs recorded over them.
  std::vector<std::unique_ptr<SGame>> games;
  std::vector<std::unique_ptr<CRecordedRun>> runs;
  CRecordedRun* run = nullptr;

 private:
  SGameConfig keptConfig_;
};

}  // namespace menu_run_fixture
