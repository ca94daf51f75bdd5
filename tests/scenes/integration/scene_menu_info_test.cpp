// The information menus of the menu scene over the real game state of a recorded run:
// the level-up bonus choice (logged at once, taken again by a replay), the skill, ability
// and trigger menus of every kind of player character, the party screen's tactics, the
// monster dictionary, the item catalogues and the advice book, driven with keys and left
// as screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "characters/monster_table.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "items/item_control.h"
#include "platform/game_window.h"
#include "platform/sjis.h"
#include "records/action_log.h"
#include "records/game_records.h"
#include "records/integration/run_folder_fixture.h"
#include "records/recorded_run.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/fake_app_services.h"
#include "shell/scene_control.h"
#include "support/game_folder_images.h"

namespace {

using OrlendGameBase::CSceneControl;
using runtest::SnapshotBytes;

constexpr uint32_t kOk = 0x1, kBack = 0x2, kSort = 0x4, kMark = 0x10, kUp = 0x400, kDown = 0x1000,
                   kLeft = 0x800, kRight = 0x2000;
// A MenuKind no family sets up: the scene opens empty and the test opens a menu itself.
constexpr int kNoMenu = -99;

class CNullFactory : public OrlendGameBase::ISceneFactory {
 public:
  std::shared_ptr<OrlendGameBase::IScene> CreateScene(int, CSceneControl* control) override {
    return std::make_shared<OrlendGameBase::CSceneNull>(control);
  }
};

class CMenuHost : public scenefake::CTableHost {
 public:
  bool IsSceneAvailable(int id) const override { return id == 2 || id == 3 || id == 5; }
};

class CSceneMenuInfoTest : public runtest::CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    control.SetFactory(factory);
    CSceneMenu::LastTriggerCursor() = 0;
    CSceneMenu::TriggerDeleteMode() = false;
    CSceneMenu::MonsterSortOrder() = 0;
  }
  // A run of the quiet dungeon with the player character `pc` on its first floor.
  void StartRun(SGame& g, CRecordedRun*& run, int pc = 0) {
    InstallQuietDungeon();
    Boot(g);
    g.game->playerCharacter = static_cast<uint8_t>(pc);
    runs.push_back(std::make_unique<CRecordedRun>(*g.game));
    run = runs.back().get();
    ASSERT_EQ(run->Start(1, "Aki", QuietDungeon(), 4242, 17), 0);
  }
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
  static std::vector<std::string> Lines(SGameResource& game, size_t fromTop = 0) {
    const auto& windows = SelectWindowOf(game).Windows();
    std::vector<std::string> out;
    if (windows.size() <= fromTop) return out;
    for (const SWindowItem& item : windows[windows.size() - 1 - fromTop].items) out.push_back(item.text);
    return out;
  }
  static std::vector<bool> Selectable(SGameResource& game, size_t fromTop = 0) {
    const auto& windows = SelectWindowOf(game).Windows();
    std::vector<bool> out;
    for (const SWindowItem& item : windows[windows.size() - 1 - fromTop].items) out.push_back(item.selectable);
    return out;
  }
  static void Shoot(CSceneMenu& menu, const char* file) {
    platform::CPlane shown(320, 240);
    menu.OnDraw(&shown);
    ASSERT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / file).string()), 0);
    int lit = 0;
    for (int y = 0; y < 240; y += 2)
      for (int x = 0; x < 320; x += 2) lit += (shown.GetPixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 2000) << file << ": the windows are drawn";
  }
  static void PrepareScreenshots() {
    platform::EnsureGuiApplication();
    ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  }

  std::shared_ptr<CNullFactory> factory = std::make_shared<CNullFactory>();
  CSceneControl control;
  CMenuHost host;
  std::vector<std::unique_ptr<CRecordedRun>> runs;
};

// ------------------------------------------------------------------ level-up bonus

TEST_F(CSceneMenuInfoTest, TheLevelUpChoiceIsLoggedAtOnceAndAReplayTakesTheSameChoice) {
  std::string package, before;
  int chosen = 0;
  {
    SGame g;
    CRecordedRun* run = nullptr;
    StartRun(g, run);
    SGameResource& game = *g.game;
    std::vector<int> choices;
    CharactersOf(game).ListGrowthChoices(choices, game);
    ASSERT_GE(choices.size(), 2u);
    chosen = choices[1];
    const std::string unchosen = SnapshotBytes(game);

    auto menu = Open(game, 101);
    ASSERT_EQ(menu->GetState(), 78);
    EXPECT_EQ(Lines(game, 1).at(0).rfind(SJ("レベルアップボーナス"), 0), 0u) << "the title";
    Press(*menu, kDown);
    Press(*menu, kOk);
    EXPECT_EQ(menu->GetState(), 0);
    EXPECT_FALSE(host.answer.cancelled);
    EXPECT_NE(SnapshotBytes(game), unchosen) << "the choice is applied at once";

    // The choice is in the floor's log file already, before any turn flushes it.
    CActionLog log;
    ASSERT_EQ(log.LoadFloorLog("temp\\0001", 1, 1, 0), 0);
    SActionRecord record;
    bool found = false;
    while (log.ReadNextCommand(record))
      if (record.kind == 21) {
        found = true;
        EXPECT_EQ(record.b, chosen);
      }
    EXPECT_TRUE(found) << "command kind 21 in the log";

    for (int i = 0; i < 3; ++i) run->Play({10, 0, 0, 0, ""});
    before = SnapshotBytes(game);
    run->GiveUp();
    package = run->package;
  }
  ASSERT_FALSE(package.empty());

  // The replay reads the choice from the log and applies it without any menu.
  SGame g;
  Boot(g);
  SGameResource& game = *g.game;
  ASSERT_EQ(game.records->LoadReplay(game, package), 0);
  factory->SetParam(CSceneGameMain::kReplay);
  CSceneGameMain scene(&control, game, host);
  for (int frame = 0; frame < 5000 && game.playMode == SGameResource::kPlayModeReplay; ++frame) {
    uint32_t mask = 0;
    scene.OnMove(&mask);
  }
  EXPECT_EQ(SnapshotBytes(game), before);
}

}  // namespace
