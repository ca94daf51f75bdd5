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
    // Button 2 sorts (and button 5 turns the heroine in place) in this key mode.
    GetGameConfig().itemMenuMode = 0;
  }
  void TearDown() override {
    GetGameConfig().itemMenuMode = 1;
    CRunFolderTest::TearDown();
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

// ------------------------------------------------------------------ skills

// Skills a companion can be given for the table: no item used, not once a floor, a cost
// above 0; the cheapest and the dearest.
std::pair<uint16_t, uint16_t> CheapAndDearSkills(const CAbilityControl& rules) {
  std::vector<std::pair<int, uint16_t>> costs;
  for (uint16_t id = 464; id <= 512; ++id) {
    if (CAbilityControl::SkillUsesItem(id) || CAbilityControl::GetOncePerFloorFlagIndex(id) >= 0) continue;
    if (rules.GetSkillName(id).empty() || rules.GetSkillMpCost(id) <= 0) continue;
    costs.emplace_back(rules.GetSkillMpCost(id), id);
  }
  std::sort(costs.begin(), costs.end());
  return {costs.front().second, costs.back().second};
}

struct SMenuRow {
  std::string text;
  bool red = false;
  std::string detail;     // the detail window's line under the row
  bool release = false;   // "放つ" can be chosen
};

TEST_F(CSceneMenuInfoTest, TheSkillMenusListRowsWithCostsGreyedUseAndTheCommandsTheyQueue) {
  // The heroine has no skill list: her special skill is the composition chooser.
  {
    SGame g;
    CRecordedRun* run = nullptr;
    StartRun(g, run, 0);
    auto menu = Open(*g.game, kNoMenu);
    menu->OpenSkillMenu(false);
    EXPECT_EQ(menu->GetState(), 46);
  }
  // A companion's skill list: a skill she can pay for, one she cannot, and a skill of
  // once a floor already used (red in the list).
  {
    SGame g;
    CRecordedRun* run = nullptr;
    StartRun(g, run, 1);
    SGameResource& game = *g.game;
    const CAbilityControl& rules = *CharactersOf(game).GetAbilities();
    const auto [cheap, dear] = CheapAndDearSkills(rules);
    ASSERT_LT(rules.GetSkillMpCost(cheap), rules.GetSkillMpCost(dear));
    game.skills = {cheap, dear, 463};
    game.magicPower = rules.GetSkillMpCost(cheap);
    game.floorSkillFlags[0] = 1;  // 463 used on this floor
    auto cost = [&](uint16_t id) {
      return SJ("消費ＭＰ：") + ToFullWidthNumber(rules.GetSkillMpCost(id)) + " [" +
             CAbilityControl::GetSkillCategoryName(game.abilities->GetSkillClass(id)) + "]";
    };
    const std::vector<SMenuRow> expected = {
        {rules.GetAbilityName(cheap, false), false, cost(cheap), true},
        {rules.GetAbilityName(dear, false), false, cost(dear), false},
        {rules.GetAbilityName(463, false), true, cost(463), false},
    };
    auto menu = Open(game, kNoMenu);
    menu->OpenSkillMenu(false);
    ASSERT_EQ(menu->GetState(), 38);
    const auto& list = SelectWindowOf(game).Windows().at(SelectWindowOf(game).Windows().size() - 2);
    ASSERT_EQ(list.items.size(), expected.size());
    for (size_t row = 0; row < expected.size(); ++row) {
      SCOPED_TRACE(row);
      const auto& item = SelectWindowOf(game).Windows().at(SelectWindowOf(game).Windows().size() - 2).items[row];
      EXPECT_EQ(item.text, expected[row].text);
      EXPECT_EQ(item.color == 0xFFFFFFu, !expected[row].red);
      EXPECT_EQ(Lines(game).at(0), expected[row].detail);
      Press(*menu, kOk);
      ASSERT_EQ(menu->GetState(), 39);
      EXPECT_EQ(Lines(game).at(0), SJ("放つ"));
      EXPECT_EQ(Selectable(game).at(0), expected[row].release);
      EXPECT_EQ(Lines(game).at(1), SJ("装備"));
      Press(*menu, kBack);
      ASSERT_EQ(menu->GetState(), 38);
      Press(*menu, kDown);
    }
    // Releasing the first skill queues its use; 装備 on it queues the trigger command.
    Press(*menu, kUp);
    Press(*menu, kUp);
    Press(*menu, kUp);
    Press(*menu, kOk);
    Press(*menu, kOk);
    EXPECT_EQ(menu->GetState(), 0);
    ASSERT_EQ(game.commandQueue.size(), 1u);
    EXPECT_EQ(game.commandQueue.back().kind, 24);
    EXPECT_EQ(game.commandQueue.back().b, cheap);
    EXPECT_EQ(game.commandQueue.back().c, 255);
    game.commandQueue.clear();
    menu = Open(game, kNoMenu);
    menu->OpenSkillMenu(false);
    Press(*menu, kOk);
    Press(*menu, kDown);
    Press(*menu, kOk);
    ASSERT_EQ(game.commandQueue.size(), 1u);
    EXPECT_EQ(game.commandQueue.back().kind, 29);
    EXPECT_EQ(game.commandQueue.back().b, cheap);
    EXPECT_EQ(game.commandQueue.back().c, 3);
    // The sort button marks the first skill and exchanges it with the third.
    game.commandQueue.clear();
    menu = Open(game, kNoMenu);
    menu->OpenSkillMenu(false);
    Press(*menu, kSort);
    Press(*menu, kDown);
    Press(*menu, kDown);
    Press(*menu, kSort);
    EXPECT_EQ(game.skills, (std::vector<uint16_t>{463, dear, cheap}));
    EXPECT_EQ(Lines(game, 1).at(0), rules.GetAbilityName(463, false));
    EXPECT_EQ(Lines(game, 1).at(2), rules.GetAbilityName(cheap, false));
  }
  // voz's learned abilities: a form costs the monster's value and needs magic power
  // strictly above it.
  {
    SGame g;
    CRecordedRun* run = nullptr;
    StartRun(g, run, 3);
    SGameResource& game = *g.game;
    CCharacterControl& roster = CharactersOf(game);
    const CMonsterTable& table = *roster.GetMonsterTable();
    const CAbilityControl& rules = *roster.GetAbilities();
    uint16_t cheap = 0xFFFF, dear = 0xFFFF;
    for (uint16_t type = 24; type < table.GetTypeCount() && dear == 0xFFFF; ++type) {
      if (!table.GetMonsterRecord(type).present) continue;
      if (cheap == 0xFFFF) cheap = type;
      else if (table.GetMonsterValue(type, rules) > table.GetMonsterValue(cheap, rules)) dear = type;
    }
    ASSERT_NE(dear, 0xFFFF);
    game.learnedAbilities.fill(0xFFFF);
    game.learnedAbilities[0] = cheap;
    game.learnedAbilities[1] = dear;
    const int cheapValue = table.GetMonsterValue(cheap, rules);
    struct SCase {
      int magic;
      bool cheapRelease;
    };
    for (const SCase c : {SCase{cheapValue, false}, SCase{cheapValue + 1, true}}) {
      SCOPED_TRACE(c.magic);
      game.magicPower = c.magic;
      auto menu = Open(game, kNoMenu);
      menu->OpenSkillMenu(false);
      ASSERT_EQ(menu->GetState(), 41);
      EXPECT_EQ(Lines(game, 1), (std::vector<std::string>{game.characters->GetMonsterName(cheap) + SJ("の能力"),
                                                          game.characters->GetMonsterName(dear) + SJ("の能力")}));
      EXPECT_EQ(Lines(game).at(0), SJ("消費ＭＰ：") + ToFullWidthNumber(cheapValue));
      Press(*menu, kOk);
      ASSERT_EQ(menu->GetState(), 42);
      EXPECT_EQ(Lines(game), (std::vector<std::string>{SJ("放つ"), SJ("装備"), SJ("説明"), SJ("忘れる")}));
      EXPECT_EQ(Selectable(game).at(0), c.cheapRelease);
      Press(*menu, kBack);
      Press(*menu, kDown);
      Press(*menu, kOk);
      EXPECT_FALSE(Selectable(game).at(0)) << "the dearer form";
      Press(*menu, kBack);
      Press(*menu, kUp);
      if (c.cheapRelease) {
        Press(*menu, kOk);
        Press(*menu, kOk);
        ASSERT_EQ(game.commandQueue.size(), 1u);
        EXPECT_EQ(game.commandQueue.back().kind, 25);
        EXPECT_EQ(game.commandQueue.back().b, cheap);
        game.commandQueue.clear();
      }
    }
    // Opened as the ability list alone for another character: only 説明 and 忘れる.
    game.playerCharacter = 1;
    CharactersOf(game).GetPlayer().InitSpecialForm(4, game);
    auto menu = Open(game, 106);
    ASSERT_EQ(menu->GetState(), 41);
    Press(*menu, kOk);
    EXPECT_EQ(Lines(game), (std::vector<std::string>{SJ("説明"), SJ("忘れる")}));
  }
  // A heroine in a monster form: the trigger window offers the form's skills.
  {
    SGame g;
    CRecordedRun* run = nullptr;
    StartRun(g, run, 0);
    SGameResource& game = *g.game;
    CCharacterControl& roster = CharactersOf(game);
    SPlayer& heroine = roster.GetPlayer();
    std::vector<uint16_t> usable;
    for (int type = 24; type < roster.GetMonsterTypeCount() && usable.size() < 2; ++type) {
      heroine.good.transformTurns = 20;
      heroine.good.transformForm = type;
      uint8_t has402 = 0;
      roster.CollectUsableSkills(heroine, usable, has402);
    }
    ASSERT_GE(usable.size(), 2u) << "a form with two skills";
    const CAbilityControl& rules = *roster.GetAbilities();
    auto menu = Open(game, 102);
    ASSERT_EQ(menu->GetState(), 79);
    std::vector<std::string> names;
    for (uint16_t id : usable) names.push_back(rules.GetAbilityName(id, false));
    EXPECT_EQ(Lines(game, 1), names);
    EXPECT_EQ(Lines(game).at(0), " ") << "no MP cost in a form";
    Press(*menu, kDown);
    Press(*menu, kOk);
    EXPECT_EQ(menu->GetState(), 0);
    ASSERT_EQ(game.commandQueue.size(), 1u);
    EXPECT_EQ(game.commandQueue.back().kind, 26);
    EXPECT_EQ(game.commandQueue.back().b, 1);
  }
}

TEST_F(CSceneMenuInfoTest, TheSortButtonOfTheTriggerWindowExchangesTwoEntries) {
  SGame g;
  CRecordedRun* run = nullptr;
  StartRun(g, run, 1);
  SGameResource& game = *g.game;
  const CAbilityControl& rules = *CharactersOf(game).GetAbilities();
  game.triggers.fill(0);
  game.triggers[0] = 0x30000 | 470;
  game.triggers[1] = 0x30000 | 475;
  game.triggers[2] = 0x30000 | 480;
  auto menu = Open(game, 102);
  ASSERT_EQ(menu->GetState(), 79);
  EXPECT_EQ(Lines(game, 1).size(), 3u);
  // Pressing on the marked entry itself only unmarks it.
  Press(*menu, kSort);
  Press(*menu, kSort);
  EXPECT_EQ(game.triggers[0], 0x30000u | 470);
  Press(*menu, kSort);
  Press(*menu, kDown);
  Press(*menu, kDown);
  Press(*menu, kSort);
  EXPECT_EQ(game.triggers[0], 0x30000u | 480);
  EXPECT_EQ(game.triggers[1], 0x30000u | 475);
  EXPECT_EQ(game.triggers[2], 0x30000u | 470);
  EXPECT_EQ(Lines(game, 1).at(0), rules.GetAbilityName(480, false));
  EXPECT_EQ(Lines(game, 1).at(2), rules.GetAbilityName(470, false));
  EXPECT_EQ(SelectWindowOf(game).GetCursor(), 2);
  EXPECT_EQ(menu->GetState(), 79);
}

}  // namespace
