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
#include "game/advice_bit_array.h"
#include "game/advice_control.h"
#include "game/markup_text.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "items/item_control.h"
#include "items/trap_control.h"
#include "platform/game_window.h"
#include "platform/sjis.h"
#include "records/action_log.h"
#include "records/game_records.h"
#include "records/recorded_run.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/fake_app_services.h"
#include "shell/scene_control.h"
#include "support/game_folder_images.h"
#include "support/menu_run_fixture.h"
#include "scenes/window_text_fit.h"
#include "tables/no_id.h"
#include "tables/trap_kinds.h"

namespace scene_menu_info_test {

using runtest::SnapshotBytes;

// Fixture of the information menu tests. On top of the recorded run of its base it puts the menu's
// process-wide settings into a known state, and it offers readers that look at the window stack
// from the top, which is how the tests find a list that has a detail window lying over it.
class CSceneMenuInfoTest : public menu_run_fixture::CMenuRunTest {
 protected:
  void SetUp() override {
    CMenuRunTest::SetUp();
    // These accessors return references to static state, so what one menu leaves there is met by
    // the next menu and by the next test. Without the reset, a test that fails with the monster
    // dictionary still in experience order would change the list order of the tests after it.
    CSceneMenu::LastTriggerCursor() = 0;
    CSceneMenu::TriggerDeleteMode() = false;
    CSceneMenu::MonsterSortOrder() = 0;
    // The party list shows the support window beside it when that process-wide switch is
    // on; these tests read the list and the tactic window without it.
    CSceneMenu::ShowSupportWindowByDefault(false);
  }
  void TearDown() override {
    // The switch is put back to on because it outlives the fixture; other tests in the same
    // process that open the party list would otherwise find the support window gone.
    CSceneMenu::ShowSupportWindowByDefault(true);
    CMenuRunTest::TearDown();
  }
  // The item kinds of a category, in kind order.
  static std::vector<int> KindsOf(const CItemControl& items, int category) {
    // The kinds of a category have to lie next to each other in the definition table: the walk
    // starts at the first kind and stops at the first one of another category. A negative first
    // kind gives an empty list, so callers check the size before they index.
    std::vector<int> kinds;
    for (int k = items.GetDefinitions()->GetFirstKindOfCategory(category); k >= 0 && k < items.GetDefinitionCount(); ++k) {
      if (items.GetItemDef(k).category != category) break;
      kinds.push_back(k);
    }
    return kinds;
  }
  static std::vector<bool> Selectable(SGameResource& game, size_t fromTop = 0) {
    const auto& windows = SelectWindowOf(game).Windows();
    std::vector<bool> out;
    // fromTop counts down from the top of the stack: 0 is the last window, 1 the one beneath it.
    // It has to be smaller than the number of windows, because the index is an unsigned
    // subtraction and would wrap.
    for (const SWindowItem& item : windows[windows.size() - 1 - fromTop].items) out.push_back(item.selectable);
    return out;
  }
  // Draws the menu on a fresh 320 by 240 plane and stores it as a PNG in the screenshot folder.
  // The ASSERT inside leaves this helper alone, so after a failed save the calling test still goes
  // on, though it is marked as failed.
  static void Shoot(CSceneMenu& menu, const char* file) {
    platform::CPlane shown(320, 240);
    menu.OnDraw(&shown);
    ASSERT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / file).string()), 0);
    // Every second pixel in both directions is sampled, 160 * 120 = 19200 in all, and more than
    // 1000 must have some colour. The mask drops the top byte, so a pixel that is black in its low
    // 24 bits does not count.
    int lit = 0;
    for (int y = 0; y < 240; y += 2)
      for (int x = 0; x < 320; x += 2) lit += (shown.GetPixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 1000) << file << ": the windows are drawn";
  }
};

// ------------------------------------------------------------------ level-up bonus

TEST_F(CSceneMenuInfoTest, TheLevelUpChoiceIsLoggedAtOnceAndAReplayTakesTheSameChoice) {
  // These outlive the block below, which plays and ends the first run. The replay gets nothing
  // from that run but the package and is then measured against the snapshot and the choice kept
  // here.
  std::string package, before;
  int chosen = 0;
  {
    SGame g;
    CRecordedRun* played = nullptr;
    StartRun(g, played);
    SGameResource& game = *g.game;
    std::vector<int> choices;
    CharactersOf(game).ListGrowthChoices(choices, game);
    ASSERT_GE(choices.size(), 2u);
    // The second choice is taken, not the first, so that the test can tell a logged choice from a
    // default: a log or a replay that fell back to the first line would not match.
    chosen = choices[1];
    const std::string unchosen = SnapshotBytes(game);

    auto menu = Open(game, 101);
    ASSERT_EQ(menu->GetState(), 78);
    EXPECT_EQ(Lines(game, 1).at(0).rfind(SJ("レベルアップボーナス"), 0), 0u) << "the title";
    // One step down from the first line reaches choices[1], which is why the record found in the
    // log must carry the value kept in chosen.
    Press(*menu, kDown);
    Press(*menu, kOk);
    EXPECT_EQ(menu->GetState(), 0);
    EXPECT_FALSE(host.answer.cancelled);
    EXPECT_NE(SnapshotBytes(game), unchosen) << "the choice is applied at once";

    // The choice is in the floor's log file already, before any turn flushes it.
    CActionLog log;
    // The log is read back from its file while the run is still open and before another command is
    // played, so a record found here can't have been written by a later turn.
    ASSERT_EQ(log.LoadFloorLog("temp\\0001", 1, 1, 0), 0);
    SActionRecord record;
    // The flag is needed because the check of record.b sits inside the loop: a log without a
    // record of kind 21 would otherwise pass without a single comparison.
    bool found = false;
    while (log.ReadNextCommand(record))
      if (record.kind == 21) {
        found = true;
        EXPECT_EQ(record.b, chosen);
      }
    EXPECT_TRUE(found) << "command kind 21 in the log";

    // Three more commands follow the choice, so the replay has to get past the bonus and go on
    // correctly, and not just reach it.
    for (int i = 0; i < 3; ++i) played->Play({10, 0, 0, 0, ""});
    // The snapshot is taken before the run is given up, so it holds the state after the last
    // played command, which is the state the replay is expected to end in.
    before = SnapshotBytes(game);
    played->GiveUp();
    package = played->package;
  }
  ASSERT_FALSE(package.empty());

  // The replay reads the choice from the log and applies it without any menu.
  SGame g;
  BootReplay(g, package);
  SGameResource& game = *g.game;
  factory->SetParam(CSceneGameMain::kReplay);
  CSceneGameMain scene(&control, game, host);
  // The loop ends when the game leaves replay mode. The limit of 5000 frames keeps a replay that
  // waits for a menu from hanging the test; the snapshot comparison below then has to show the
  // difference.
  for (int frame = 0; frame < 5000 && game.playMode == SGameResource::kPlayModeReplay; ++frame) {
    // The mask is made anew in each frame because OnMove gets a pointer to it and could change it;
    // every frame of the replay starts with no button held.
    uint32_t mask = 0;
    scene.OnMove(&mask);
  }
  EXPECT_EQ(SnapshotBytes(game), before);
}

// A long bonus list hides and empties the message window to make room, but the player's
// message history and its length stay as they were.
TEST_F(CSceneMenuInfoTest, ALongLevelUpListClearsTheMessageWindowButKeepsTheHistory) {
  SGame g;
  CRecordedRun* played = nullptr;
  StartRun(g, played);
  SGameResource& game = *g.game;
  CMessageWindow& messages = MessageWindowOf(game);
  // The cap of 500 is well above the 150 lines added here and the 10 added later, so no line is
  // dropped by trimming. If opening the menu put a smaller cap in place, the count at the end
  // would fall short.
  messages.SetHistoryCap(500);
  for (int i = 0; i < 150; ++i) messages.AddMessage("line " + std::to_string(i), -1, 0, true);
  ASSERT_GE(messages.History().size(), 150u);
  // auto drops the reference, so this is a copy of the history as it stood before the menu opened.
  // A reference would compare the history with itself.
  const auto history = messages.History();
  std::vector<int> choices;
  CharactersOf(game).ListGrowthChoices(choices, game);
  ASSERT_GE(choices.size(), 6u) << "a list long enough to move the windows up";

  auto menu = Open(game, 101);
  ASSERT_EQ(menu->GetState(), 78);
  EXPECT_TRUE(messages.Queue().empty()) << "the window is emptied";
  EXPECT_TRUE(messages.ShownLines().empty());
  EXPECT_EQ(messages.History(), history) << "the history is kept";
  // The history must grow by exactly ten. A comparison right after the menu opens would miss a cap
  // that was lowered but not yet applied, as such a cap shows when the next lines come in.
  for (int i = 0; i < 10; ++i) messages.AddMessage("more", -1, 0, true);
  EXPECT_EQ(messages.History().size(), history.size() + 10) << "the history keeps the player's length";
  played->GiveUp();
}

// ------------------------------------------------------------------ skills

// Skills a companion can be given for the table: no item used, not once a floor, a cost
// above 0; the cheapest and the dearest.
std::pair<uint16_t, uint16_t> CheapAndDearSkills(const CAbilityControl& rules) {
  // Pairs of cost and id, so that sorting orders them by cost and breaks ties by the lower id. At
  // least one skill has to pass the filters, since front and back are read without a check; the
  // caller then asserts that the two costs really differ.
  std::vector<std::pair<int, uint16_t>> costs;
  // The range starts at 464, one above the skill 463 that the test puts into its own list as the
  // one already used on the floor, so the cheap or dear skill can't be the same as that row.
  for (uint16_t id = 464; id <= 512; ++id) {
    if (CAbilityControl::SkillUsesItem(id) || CAbilityControl::GetOncePerFloorFlagIndex(id) >= 0) continue;
    if (rules.GetSkillName(id).empty() || rules.GetSkillMpCost(id) <= 0) continue;
    costs.emplace_back(rules.GetSkillMpCost(id), id);
  }
  std::sort(costs.begin(), costs.end());
  return {costs.front().second, costs.back().second};
}

// What one line of the skill list should show, together with whether its use can be chosen in the
// command menu opened on it. The table lets one loop check the list, the detail window and the
// command menu for each row.
struct SMenuRow {
  std::string text;
  bool red = false;
  std::string detail;     // the detail window's line under the row
  bool release = false;   // "放つ" can be chosen
};

// Works through four player situations, each in a block with a run of its own, because NewRun
// starts over and the references taken from one run are not meant for the next. Menus are opened
// without a start menu and then sent straight to the skill menu, except where a numbered menu is
// what is tested.
TEST_F(CSceneMenuInfoTest, TheSkillMenusListRowsWithCostsGreyedUseAndTheCommandsTheyQueue) {
  PrepareImages();
  testsupport::CFakeAppServices app;
  // The heroine has no skill list: her special skill is the composition chooser.
  {
    SGameResource& game = NewRun(0);
    auto menu = Open(game, kNoMenu);
    menu->OpenSkillMenu(false);
    EXPECT_EQ(menu->GetState(), 46);
    // The caption is searched for in every window of the stack, so the check doesn't depend on
    // where the chooser places it.
    bool caption = false;
    for (const SWindowRecord& w : SelectWindowOf(game).Windows())
      for (const SWindowItem& item : w.items) caption = caption || item.text == SJ("合成元のアイテムを選択して下さい");
    EXPECT_TRUE(caption) << "the composition chooser asks for the first material";
  }
  // A companion's skill list: a skill she can pay for, one she cannot, and a skill of
  // once a floor already used (red in the list).
  {
    SGameResource& game = NewRun(1);
    const CAbilityControl& rules = *CharactersOf(game).GetAbilities();
    const auto [cheap, dear] = CheapAndDearSkills(rules);
    ASSERT_LT(rules.GetSkillMpCost(cheap), rules.GetSkillMpCost(dear));
    // The order of the ids is the order of the lines in the list, and the expected table below
    // follows it.
    game.skills = {cheap, dear, 463};
    // Magic power equal to the cost is the edge of the rule: the cheap skill can still be released
    // with exactly its cost, while the dear one, whose cost was asserted to be higher, can't. The
    // monster forms further down follow a stricter rule.
    game.magicPower = rules.GetSkillMpCost(cheap);
    game.floorSkillFlags[0] = 1;  // 463 used on this floor
    auto cost = [&](uint16_t id) {
      return SJ("消費ＭＰ：") + ToFullWidthNumber(rules.GetSkillMpCost(id)) + " [" +
             CAbilityControl::GetSkillCategoryName(game.abilities->GetSkillClass(id)) + "]";
    };
    // The third row is red and can't be released because its use on this floor is spent, whatever
    // its cost; the second is refused for its cost alone and therefore stays white.
    const std::vector<SMenuRow> expected = {
        {rules.GetAbilityName(cheap, false), false, cost(cheap), true},
        {rules.GetAbilityName(dear, false), false, cost(dear), false},
        {rules.GetAbilityName(463, false), true, cost(463), false},
    };
    auto menu = Open(game, kNoMenu);
    menu->OpenSkillMenu(false);
    ASSERT_EQ(menu->GetState(), 38);
    Shoot(*menu, "menu_skill_list.png");
    // The detail window lies on top and the list right beneath it, hence size minus two here and
    // in the other list tests.
    const auto& list = SelectWindowOf(game).Windows().at(SelectWindowOf(game).Windows().size() - 2);
    ASSERT_EQ(list.items.size(), expected.size());
    for (size_t row = 0; row < expected.size(); ++row) {
      SCOPED_TRACE(row);
      // The row is looked up again on each pass, because the presses below open and close the
      // command window on the same stack.
      const auto& item = SelectWindowOf(game).Windows().at(SelectWindowOf(game).Windows().size() - 2).items[row];
      EXPECT_EQ(item.text, expected[row].text);
      // Checks for white or not white, without fixing the exact red. The two sides are equal when
      // an unmarked row is white and when a red row has another colour.
      EXPECT_EQ(item.color == 0xFFFFFFu, !expected[row].red);
      EXPECT_EQ(Lines(game).at(0), expected[row].detail);
      Press(*menu, kOk);
      ASSERT_EQ(menu->GetState(), 39);
      EXPECT_EQ(Lines(game).at(0), SJ("放つ"));
      EXPECT_EQ(Selectable(game).at(0), expected[row].release);
      EXPECT_EQ(Lines(game).at(1), SJ("装備"));
      // Cancel has to lead back to the list with the cursor still on the row, as the step down
      // that follows counts on it.
      Press(*menu, kBack);
      ASSERT_EQ(menu->GetState(), 38);
      // The three steps down of the loop are undone by the three steps up after it. The cursor
      // ends on the first row whether the list wraps (0, then 2, 1, 0) or stops at its ends (2,
      // then 1, 0, 0).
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
    // A released skill is queued with its id in b and 255 in c; the trigger command below keeps
    // the id in b as well but has another kind and 3 in c.
    EXPECT_EQ(game.commandQueue.back().c, 255);
    // The queue is emptied between the cases because no turn is played here that would use up the
    // command, and the next check expects exactly one entry.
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
    // The two marked entries change places and the middle one stays. Moving the first entry to the
    // end instead would give dear, 463, cheap, which this comparison rules out.
    EXPECT_EQ(game.skills, (std::vector<uint16_t>{463, dear, cheap}));
    EXPECT_EQ(Lines(game, 1).at(0), rules.GetAbilityName(463, false));
    EXPECT_EQ(Lines(game, 1).at(2), rules.GetAbilityName(cheap, false));
  }
  // voz's learned abilities: a form costs the monster's value and needs magic power
  // strictly above it.
  {
    SGameResource& game = NewRun(3);
    CCharacterControl& roster = CharactersOf(game);
    const CMonsterTable& table = *roster.GetMonsterTable();
    const CAbilityControl& rules = *roster.GetAbilities();
    // 0xFFFF stands for not found yet. The first monster type present becomes the cheap form and
    // the first later one with a higher value the dear form, which ends the loop, so dear is
    // dearer than cheap but need not be the dearest of the table.
    uint16_t cheap = 0xFFFF, dear = 0xFFFF;
    for (uint16_t type = 24; type < table.GetTypeCount() && dear == 0xFFFF; ++type) {
      if (!table.GetMonsterRecord(type).present) continue;
      if (cheap == 0xFFFF) cheap = type;
      else if (table.GetMonsterValue(type, rules) > table.GetMonsterValue(cheap, rules)) dear = type;
    }
    ASSERT_NE(dear, 0xFFFF);
    // Slots holding 0xFFFF are empty and give no line, so the list shows just the two forms set
    // next, in slot order.
    game.learnedAbilities.fill(0xFFFF);
    game.learnedAbilities[0] = cheap;
    game.learnedAbilities[1] = dear;
    const int cheapValue = table.GetMonsterValue(cheap, rules);
    struct SCase {
      int magic;
      bool cheapRelease;
    };
    // Magic power equal to the value is refused and one more is accepted: a form of value 12 could
    // be released with 13 but not with 12. Both sides of the edge are run because a skill, unlike
    // a form, is allowed at equality.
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
      // The dear form is refused in both cases. Its value is at least cheapValue + 1, the larger
      // of the two amounts tried, and an equal amount isn't enough.
      EXPECT_FALSE(Selectable(game).at(0)) << "the dearer form";
      Press(*menu, kBack);
      // Goes back to the cheap form's line, since the release below must queue that form and not
      // the one just looked at.
      Press(*menu, kUp);
      if (c.cheapRelease) {
        Press(*menu, kOk);
        Press(*menu, kOk);
        ASSERT_EQ(game.commandQueue.size(), 1u);
        EXPECT_EQ(game.commandQueue.back().kind, 25);
        // For a released form b is the monster type. The command that forgets an ability has the
        // same kind and differs in what b and c hold, as the test of forgetting shows.
        EXPECT_EQ(game.commandQueue.back().b, cheap);
        game.commandQueue.clear();
      }
    }
    // Opened as the ability list alone for another character: only 説明 and 忘れる.
    game.playerCharacter = 1;
    CharactersOf(game).GetPlayer().InitSpecialForm(4, game);
    // Menu 106 reaches the same list state as the skill menu of voz, but the command window has
    // lost the two entries that use the form, so 説明 is the first line here.
    auto menu = Open(game, 106);
    ASSERT_EQ(menu->GetState(), 41);
    Press(*menu, kOk);
    EXPECT_EQ(Lines(game), (std::vector<std::string>{SJ("説明"), SJ("忘れる")}));
  }
  // A heroine in a monster form: the trigger window offers the form's skills.
  {
    SGameResource& game = NewRun(0);
    CCharacterControl& roster = CharactersOf(game);
    SPlayer& heroine = roster.GetPlayer();
    std::vector<uint16_t> usable;
    // Forms are tried in turn until one offers two skills. The heroine is left in the last form
    // tried, and the trigger window opened afterwards reads its lines from that form, so the loop
    // both finds the form and sets up the case.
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
    // b is the line in the window, 1 after one step down, and not a skill id as in the commands
    // queued from the skill list.
    EXPECT_EQ(game.commandQueue.back().b, 1);
  }
}

TEST_F(CSceneMenuInfoTest, TheSortButtonOfTheTriggerWindowExchangesTwoEntries) {
  SGameResource& game = NewRun(1);
  const CAbilityControl& rules = *CharactersOf(game).GetAbilities();
  game.triggers.fill(0);
  // An entry keeps its kind above the low 16 bits and the skill id within them: 0x30000 | 470 is
  // 0x301D6. Entries left at 0 are empty, so the window lists three lines.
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
  // The mark was taken off by the second press on the same line, so this press sets a new one. Had
  // the old mark stayed, this press would count as the second of the pair, and the last press
  // would not exchange the first and third entries.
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

// ------------------------------------------------------------------ party

// Puts the ally on the free cell of the heroine's room farthest from her.
void PlaceAllyAway(SGameResource& game, int slot) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  const CMapControl& map = MapOf(game);
  const int room = map.GetCell(heroine.x, heroine.y).room;
  // Starting below zero lets the first free cell win whatever its distance. Later cells replace it
  // only when they are strictly farther, so among equal distances the first in row order is kept.
  int best = -1;
  int bx = 0, by = 0;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x) {
      const SMapCell& cell = map.GetCell(x, y);
      if (cell.room != room || !cell.IsWalkable() || cell.object != 0) continue;
      // The heroine's own cell is ruled out by its coordinates in addition to the search for other
      // characters, so the ally can't be put on top of her.
      if (roster.FindCharacterAt(x, y) != -1 || (x == heroine.x && y == heroine.y)) continue;
      // The distance is the larger of the two offsets, which is the number of steps when diagonal
      // steps are allowed: a cell 3 columns and 5 rows away is at distance 5.
      const int d = std::max(std::abs(x - heroine.x), std::abs(y - heroine.y));
      if (d > best) {
        best = d;
        bx = x;
        by = y;
      }
    }
  // An ally next to the heroine may have no reason to move, so a cell at least three steps away is
  // required. If there is none, the helper returns without moving the ally and the test is marked
  // as failed.
  ASSERT_GE(best, 3) << "room for the ally away from the heroine";
  roster.GetSlot(slot).x = bx;
  roster.GetSlot(slot).y = by;
}

// Compares the ally's movement under two tactics with the same three commands, and between them
// changes the tactic through the party list. The change has to show in the list, in the ally
// itself and in the command queue.
TEST_F(CSceneMenuInfoTest, ChangingAnAllysTacticQueuesItsRecordAndTheAllysNextTurnFollowsIt) {
  PrepareImages();
  testsupport::CFakeAppServices app;
  SGameResource& game = NewRun(0);
  CCharacterControl& roster = CharactersOf(game);
  const uint16_t slot = roster.AddCompanion(4, game);
  // A number at or above kAllySlots is not a slot of an ally, so it must not be used to reach into
  // the roster.
  ASSERT_LT(slot, ICharacterControl::kAllySlots);
  SMonster& ally = roster.GetSlot(slot);
  EXPECT_EQ(ally.allyTactic, 12);

  // With its first tactic (一緒に行動) the ally comes to the heroine.
  PlaceAllyAway(game, slot);
  const int x0 = ally.x, y0 = ally.y;
  for (int i = 0; i < 3; ++i) run->Play({10, 0, 0, 0, ""});
  EXPECT_TRUE(ally.x != x0 || ally.y != y0) << "the ally follows the heroine";

  auto menu = Open(game, kNoMenu);
  menu->OpenPartyList();
  ASSERT_EQ(menu->GetState(), 15);
  const std::vector<std::string> lines = Lines(game, 1);
  // The ally comes first, then the heroine, then the line for the spell circles. The tests that
  // step through this list rely on that order.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], SJ("魔法陣確認"));
  EXPECT_EQ(Lines(game).at(0), SJ("作戦：") + characters::GetAllyTacticName(12));
  Shoot(*menu, "menu_party_list.png");
  // The tactic button opens the list on the ally's tactic; 不動で待機 is four lines down.
  Press(*menu, kMark);
  ASSERT_EQ(menu->GetState(), 17);
  EXPECT_EQ(SelectWindowOf(game).GetCursor(), 0);
  for (int i = 0; i < 4; ++i) Press(*menu, kDown);
  EXPECT_EQ(Lines(game).at(0), SJ("敵を見かけても追いかけず移動しない"));
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 15);
  EXPECT_EQ(Lines(game).at(0), SJ("作戦：") + characters::GetAllyTacticName(16));
  ASSERT_EQ(game.commandQueue.size(), 1u);
  const SActionRecord queued = game.commandQueue.front();
  EXPECT_EQ(queued.kind, 22);
  EXPECT_EQ(queued.a, 0);
  EXPECT_EQ(queued.b, slot);
  EXPECT_EQ(queued.c, 16);
  // The ally has the new tactic as soon as it is confirmed, while the record is still waiting in
  // the queue for the next turn.
  EXPECT_EQ(ally.allyTactic, 16);
  Press(*menu, kBack);
  EXPECT_EQ(menu->GetState(), 0);

  // The queued record is carried out with the next turns; the ally stays where it stands.
  PlaceAllyAway(game, slot);
  const int x1 = ally.x, y1 = ally.y;
  for (int i = 0; i < 3; ++i) run->Play({10, 0, 0, 0, ""});
  // The tactic record was taken from the queue during these turns, so the ally's standing still
  // covers the state after the record was carried out as well.
  EXPECT_TRUE(game.commandQueue.empty());
  EXPECT_EQ(ally.x, x1);
  EXPECT_EQ(ally.y, y1);
}

TEST_F(CSceneMenuInfoTest, TheHeroinesLineOfThePartyListOpensHerPanelAndShowsNoTactic) {
  SGameResource& game = NewRun(0);
  CCharacterControl& roster = CharactersOf(game);
  const uint16_t slot = roster.AddCompanion(4, game);
  ASSERT_LT(slot, ICharacterControl::kAllySlots);
  auto menu = Open(game, kNoMenu);
  menu->OpenPartyList();
  ASSERT_EQ(menu->GetState(), 15);
  EXPECT_EQ(Lines(game).at(0), SJ("作戦：") + characters::GetAllyTacticName(12));
  Press(*menu, kDown);  // her line, below the ally's
  ASSERT_EQ(SelectWindowOf(game).Windows().size(), 2u);
  // The tactic window stays open on a line without an ally and has a blank in place of the tactic
  // name, so the number of windows doesn't change as the cursor moves.
  EXPECT_EQ(Lines(game).at(0), SJ("作戦：") + " ") << "the tactic window keeps its heading on her line";
  // Remembered so that opening the panel can be seen to add exactly one window, and closing it to
  // leave none behind.
  const size_t windows = SelectWindowOf(game).Windows().size();
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 14) << "her character panel";
  EXPECT_EQ(SelectWindowOf(game).Windows().size(), windows + 1) << "the panel alone, no member menu";
  Press(*menu, kBack);
  EXPECT_EQ(menu->GetState(), 15);
  EXPECT_EQ(SelectWindowOf(game).Windows().size(), windows);
}

TEST_F(CSceneMenuInfoTest, ThePartyListsMemberWindowStaysOnScreenAndClearOfTheTacticWindow) {
  SGameResource& game = NewRun(0);
  CCharacterControl& roster = CharactersOf(game);
  ASSERT_LT(roster.AddCompanion(4, game), ICharacterControl::kAllySlots);
  // SetUp switches the support window off, so this test needs it back on before the list is
  // opened. With it, the stack holds the list, the tactic window and the member window, in that
  // order.
  CSceneMenu::ShowSupportWindowByDefault(true);
  auto menu = Open(game, kNoMenu);
  menu->OpenPartyList();
  ASSERT_EQ(menu->GetState(), 15);
  // The right and bottom edges count as outside, so windows that merely touch don't overlap: one
  // ending at x = 160 and one starting at x = 160 are clear of each other.
  auto overlaps = [](const platform::Rect& a, const platform::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  // The ally's line, then the heroine's (nothing to show) and the spell circles.
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    // Read again for every line, because moving the cursor can rebuild the member window with
    // another height.
    const auto& windows = SelectWindowOf(game).Windows();
    ASSERT_EQ(windows.size(), 3u);
    const SWindowRecord& tactic = windows[1];
    const SWindowRecord& member = windows[2];
    ASSERT_EQ(tactic.items.at(0).text.rfind(SJ("作戦："), 0), 0u);
    const platform::Rect r = member.ScreenRect();
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 320);
    EXPECT_LE(r.bottom, 240);
    EXPECT_FALSE(overlaps(r, tactic.ScreenRect())) << "the member window covers the tactic window";
    // The window's height follows the line: ten rows of figures for an ally, one row for the
    // heroine and the spell circles. The bounds and overlap checks above apply to both heights.
    if (line == 0) {
      EXPECT_EQ(member.rows, 10) << "the ally's figures";
      EXPECT_NE(member.items.at(0).text.find("Lv"), std::string::npos);
      Shoot(*menu, "menu_party_list_member.png");
    } else {
      EXPECT_EQ(member.rows, 1) << "no tall empty window where no ally is shown";
    }
    Press(*menu, kDown);
  }
}

TEST_F(CSceneMenuInfoTest, ThePartyListColoursWeakAlliesAndReordersWithOneCommand) {
  SGameResource& game = NewRun(0);
  CCharacterControl& roster = CharactersOf(game);
  const uint16_t first = roster.AddCompanion(4, game);
  const uint16_t second = roster.AddCompanion(8, game);
  SMonster& a = roster.GetSlot(first);
  SMonster& b = roster.GetSlot(second);
  const int maxA = a.GetMaxHP(game), maxB = b.GetMaxHP(game);
  // With a maximum of at least 10, the weak ally's HP set below stays at 1 or more: 10 gives (200
  // + 99) / 100 - 1 = 1. A tiny maximum would bring it down to 0.
  ASSERT_GE(maxA, 10);
  // Below a fifth of the max HP the line is coloured; at a fifth it is not.
  a.hp = (maxA * 20 + 99) / 100 - 1;
  // A fifth of the maximum, rounded up. With a maximum of 52 this is (1040 + 99) / 100 = 11, which
  // is 21 percent and stays white; the other ally gets one less than its own fifth, in this
  // example 10 and so 19 percent, and is coloured.
  b.hp = (maxB * 20 + 99) / 100;
  if (b.hp * 100 / maxB < 20) ++b.hp;
  auto menu = Open(game, kNoMenu);
  menu->OpenPartyList();
  const auto& list = SelectWindowOf(game).Windows().at(SelectWindowOf(game).Windows().size() - 2);
  ASSERT_EQ(list.items.size(), 4u);
  EXPECT_EQ(list.items[0].color, 0xA0FFA0u);
  EXPECT_EQ(list.items[1].color, 0xFFFFFFu);
  EXPECT_EQ(list.items[0].text, a.name + "[" + ToFullWidthNumber(a.hp) + "/" + ToFullWidthNumber(maxA) + "]");

  // A copy of the order before the exchange; the roster's own list is changed by the sort presses.
  const std::vector<uint16_t> order = roster.GetAllyOrder();
  Press(*menu, kSort);
  Press(*menu, kDown);
  Press(*menu, kSort);
  EXPECT_EQ(roster.GetAllyOrder()[0], order[1]);
  EXPECT_EQ(roster.GetAllyOrder()[1], order[0]);
  // The exchange takes two sort presses but is queued as a single command, when the second press
  // completes it.
  ASSERT_EQ(game.commandQueue.size(), 1u);
  EXPECT_EQ(game.commandQueue.front().kind, 33);
  EXPECT_EQ(Lines(game, 1).at(0).find(b.name), 0u) << "the list is rebuilt in the new order";
}

// ------------------------------------------------------------------ monster dictionary

// The sort choice of the monster dictionary and of the item catalogues is on screen in the
// frame it opens: what the scene draws then is what a full redraw of the stack draws.
TEST_F(CSceneMenuInfoTest, TheSortChoicesAreDrawnInTheFrameTheyOpen) {
  PrepareImages();
  testsupport::CFakeAppServices app;
  SGameResource& game = NewRun(0);
  const CMonsterTable& table = *CharactersOf(game).GetMonsterTable();
  // Three defeated monsters give the dictionary lines to sort; without a defeat it would show its
  // notice in place of a list.
  for (int type = 24, n = 0; type < table.GetTypeCount() && n < 3; ++type)
    if (table.GetMonsterRecord(type, true).present) {
      game.floorPlayData->IncrementIdCount(IPlayData::kDefeatedMonsters, type);
      ++n;
    }
  CItemControl& items = ItemsOf(game);
  for (int k : KindsOf(items, 5)) SetBit(items.knownKinds, k, true);
  struct SCase {
    const char* name;
    int listState, choiceState;
  };
  for (const SCase& c : {SCase{"monster dictionary", 33, 51}, SCase{"item dictionary", 25, 50}}) {
    SCOPED_TRACE(c.name);
    auto menu = Open(game, kNoMenu);
    if (c.listState == 33) {
      menu->OpenMonsterDictionary();
    } else {
      menu->OpenCatalogueCategories(24);
      // The chooser is ordered for display, so the category number has to be turned into its
      // position before the cursor is set.
      SelectWindowOf(game).SetCursor(CItemControl::GetCategorySortOrder(5));
      Press(*menu, kOk);
    }
    ASSERT_EQ(menu->GetState(), c.listState);
    // The list without the choice window, kept so that the test can show that opening the choice
    // changed the picture.
    platform::CPlane before(320, 240);
    menu->OnDraw(&before);
    Press(*menu, 0x4);
    ASSERT_EQ(menu->GetState(), c.choiceState);
    platform::CPlane shown(320, 240), redrawn(320, 240);
    menu->OnDraw(&shown);
    menu->RedrawWindows();
    menu->OnDraw(&redrawn);
    // The two counts need each other. No difference from the full redraw would also be found if
    // the choice window were missing from both pictures; the count against the earlier picture
    // shows that it is really there.
    int differing = 0, changed = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        differing += shown.GetPixel(x, y) != redrawn.GetPixel(x, y);
        changed += shown.GetPixel(x, y) != before.GetPixel(x, y);
      }
    EXPECT_EQ(differing, 0) << "the choice window is drawn at once";
    EXPECT_GT(changed, 1000) << "the choice window shows over the list";
    if (c.listState == 33) {
      ASSERT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / "menu_monster_sort.png").string()), 0);
    }
  }
}

TEST_F(CSceneMenuInfoTest, TheMonsterDictionaryListsDefeatedMonstersInItsOrderAndEntriesGrowWithDefeats) {
  PrepareImages();
  testsupport::CFakeAppServices app;
  SGameResource& game = NewRun(0);
  CCharacterControl& roster = CharactersOf(game);
  const CMonsterTable& table = *roster.GetMonsterTable();

  // Nothing defeated: the notice alone, and only cancel acts.
  {
    auto menu = Open(game, kNoMenu);
    menu->OpenMonsterDictionary();
    ASSERT_EQ(menu->GetState(), 33);
    EXPECT_EQ(Lines(game, 1), std::vector<std::string>{SJ("未発見")});
    EXPECT_EQ(Selectable(game, 1), std::vector<bool>{false});
    // The notice is a line that can't be selected, so confirm has to leave the state alone and not
    // open an entry page for a monster that isn't there.
    Press(*menu, kOk);
    EXPECT_EQ(menu->GetState(), 33);
    Press(*menu, kBack);
    EXPECT_EQ(menu->GetState(), 0);
  }

  // Three monsters of the table defeated 1, 51 and 301 times; the first one's soul is registered.
  // The most defeated one has innate abilities the ability table knows, so its page shows
  // their labels.
  const CAbilityControl& abilities = *CharactersOf(game).GetAbilities();
  // Collects the innate abilities up to the first empty slot or the first id the ability table
  // doesn't know. It stops there and doesn't skip ahead, so abilities after a gap are not counted.
  auto knownInnate = [&](uint16_t type) {
    std::vector<uint16_t> known;
    for (uint16_t id : table.GetMonsterRecord(type).skills) {
      if (id == kNoId || !abilities.HasAbility(CAbilityControl::kCharacterTable, id)) break;
      known.push_back(id);
    }
    return known;
  };
  std::vector<uint16_t> types;
  for (int type = 24; type < table.GetTypeCount() && types.size() < 3; ++type) {
    const uint16_t t = static_cast<uint16_t>(type);
    if (!table.GetMonsterRecord(type, true).present) continue;
    // The condition applies to the third monster alone, the one defeated 301 times, because its
    // page is where the ability labels are checked. An empty list there would make that check pass
    // with nothing drawn.
    if (types.size() == 2 && knownInnate(t).empty()) continue;
    types.push_back(t);
  }
  ASSERT_EQ(types.size(), 3u);
  // One defeat shows the least, 51 adds the experience, and 301 is past the 150 from which the
  // level, the figures and the ability labels are expected.
  const int defeats[3] = {1, 51, 301};
  for (size_t i = 0; i < 3; ++i)
    for (int n = 0; n < defeats[i]; ++n) game.floorPlayData->IncrementIdCount(IPlayData::kDefeatedMonsters, types[i]);
  // Setting the growth class to 0 is what makes the soul count as registered here; the list then
  // marks this monster with a star and the green colour.
  ItemsOf(game).GetSoulData(types[0]).growthClass = 0;

  std::vector<uint16_t> order;
  // The expected order comes from the table's own sorting with the game's defeat counts, so the
  // test checks that the menu passes on that order and filter, not what the order is.
  table.SortMonsterCatalogue(order, 0, [&game](int type) { return game.CountDefeatedMonster(type); });
  ASSERT_EQ(order.size(), 3u) << "only the defeated monsters";
  auto menu = Open(game, kNoMenu);
  menu->OpenMonsterDictionary();
  EXPECT_EQ(menu->GetMonsterEntries(), order);
  std::vector<std::string> expected;
  for (uint16_t type : order)
    expected.push_back(type == types[0] ? table.GetMonsterName(type) + SJ(" ★") : table.GetMonsterName(type));
  EXPECT_EQ(Lines(game, 1), expected);
  // The sorted position of the first monster need not be 0, so its line is searched for before its
  // colour is read.
  const size_t registered = static_cast<size_t>(std::find(order.begin(), order.end(), types[0]) - order.begin());
  EXPECT_EQ(SelectWindowOf(game).Windows().at(SelectWindowOf(game).Windows().size() - 2).items[registered].color,
            0x80FF80u);
  // Four types in a row form a family and the remainder is the rank. Type 26 would have remainder
  // 2, so the line names the family after type 24 and shows rank 3.
  const int rank = order[0] % 4;
  EXPECT_EQ(Lines(game).at(0),
            table.GetMonsterName(order[0] - rank) + SJ("系　ランク ") + ToFullWidthNumber(rank + 1));
  Shoot(*menu, "menu_monster_dictionary.png");

  // The entry page of each: what shows grows with the defeats.
  std::vector<std::pair<int, int>> labelsAt;  // the ability labels of the page opened last
  // Opens the dictionary anew, walks down to the monster and returns the page's text as one
  // string, leaving the positions of its labels in labelsAt. The walk presses down once a line,
  // which is enough as the three monsters fit on one page.
  auto entryOf = [&](uint16_t type) {
    const size_t at = static_cast<size_t>(std::find(order.begin(), order.end(), type) - order.begin());
    auto m = Open(game, kNoMenu);
    m->OpenMonsterDictionary();
    for (size_t i = 0; i < at; ++i) Press(*m, kDown);
    Press(*m, kOk);
    EXPECT_EQ(m->GetState(), 34);
    std::string text;
    for (const std::string& line : Lines(game, 1)) text += line + "\n";
    // Cleared on every call, so labelsAt describes the page opened last. The checks on it
    // therefore have to come before the next call.
    labelsAt.clear();
    for (const auto& window : SelectWindowOf(game).Windows())
      for (const auto& label : window.labels) labelsAt.emplace_back(label.x, label.y);
    return text;
  };
  const std::string once = entryOf(types[0]);
  EXPECT_NE(once.find(SJ("タイプ")), std::string::npos);
  EXPECT_EQ(once.find(SJ("経験値：")), std::string::npos);
  const std::string fifty = entryOf(types[1]);
  EXPECT_NE(fifty.find(SJ("経験値：") + ToFullWidthNumber(table.GetMonsterRecord(types[1]).experience)), std::string::npos);
  EXPECT_EQ(fifty.find(SJ("基本レベル：")), std::string::npos);
  EXPECT_EQ(fifty.find(SJ("ＨＰ：")), std::string::npos);
  EXPECT_TRUE(labelsAt.empty()) << "innate abilities show only past 150 defeats";
  const std::string all = entryOf(types[2]);
  for (const char* label : {"経験値：", "基本レベル：", "ＨＰ：", "攻撃力：", "防御力："})
    EXPECT_NE(all.find(SJ(label)), std::string::npos) << label;
  // Past 150 defeats the innate abilities stand as labels in a row under the numbers.
  std::vector<std::pair<int, int>> innateAt;
  // The labels start at x = 40 and stand 16 apart at y = 121, so two abilities are expected at 40
  // and 56.
  for (size_t i = 0; i < knownInnate(types[2]).size(); ++i) innateAt.emplace_back(40 + 16 * static_cast<int>(i), 121);
  EXPECT_EQ(labelsAt, innateAt);
  EXPECT_EQ(Lines(game).at(0), table.GetMonsterName(types[2]));

  // The sort choice opens on the current order; experience order rebuilds the list.
  {
    auto m = Open(game, kNoMenu);
    m->OpenMonsterDictionary();
    Press(*m, kSort);
    ASSERT_EQ(m->GetState(), 51);
    EXPECT_EQ(SelectWindowOf(game).GetCursor(), 0);
    Press(*m, kDown);
    Press(*m, kDown);
    Press(*m, kOk);
    EXPECT_EQ(m->GetState(), 33);
    EXPECT_EQ(CSceneMenu::MonsterSortOrder(), 2);
    std::vector<uint16_t> byExperience;
    table.SortMonsterCatalogue(byExperience, 2, [&game](int type) { return game.CountDefeatedMonster(type); });
    EXPECT_EQ(m->GetMonsterEntries(), byExperience);
    EXPECT_EQ(Lines(game, 1).size(), 3u);
    Press(*m, kSort);
    // Opened again, the choice starts on the order in use, and cancelling it leaves that order as
    // it is.
    EXPECT_EQ(SelectWindowOf(game).GetCursor(), 2);
    Press(*m, kBack);
    EXPECT_EQ(m->GetState(), 33);
    // The order is static and would carry over into the next block, which compares with the list
    // made for order 0.
    CSceneMenu::MonsterSortOrder() = 0;
  }

  // Browsing down from the last monster wraps to the first; cancel goes back to the list.
  {
    auto m = Open(game, kNoMenu);
    m->OpenMonsterDictionary();
    Press(*m, kDown);
    Press(*m, kDown);
    Press(*m, kOk);
    Press(*m, kDown);
    EXPECT_EQ(m->GetState(), 34);
    EXPECT_EQ(Lines(game).at(0).find(table.GetMonsterName(order[0])), order[0] == types[0] ? 0u : 0u);
    Press(*m, kBack);
    EXPECT_EQ(m->GetState(), 33);
    EXPECT_EQ(SelectWindowOf(game).GetCursor(), 0);
  }
}

// Every monster the dictionary can list has a text of its own, not a family's sentence
// with a rank's phrase after it, and its entry page, with every line shown, stays inside
// the entry window.
TEST_F(CSceneMenuInfoTest, EveryMonsterEntryHasItsOwnTextAndFitsTheEntryWindow) {
  PrepareImages();
  testsupport::CFakeAppServices app;
  platform::EnsureGuiApplication();  // the game's own text width
  SGameResource& game = NewRun(0);
  const CMonsterTable& table = *CharactersOf(game).GetMonsterTable();
  std::vector<uint16_t> listed;
  for (int type = 20; type < table.GetTypeCount(); ++type) {
    if (!table.GetMonsterRecord(type, true).present) continue;
    listed.push_back(static_cast<uint16_t>(type));
    // 301 defeats for every type bring up the parts of the page that depend on the count, so the
    // fit is tested with the fullest page of each monster.
    for (int n = 0; n < 301; ++n) game.floorPlayData->IncrementIdCount(IPlayData::kDefeatedMonsters, type);
  }
  ASSERT_GT(listed.size(), 140u);
  // Every ordered pair is compared, so a text is caught when it begins with that of another,
  // whichever comes first. An empty text is caught too, since every string begins with it.
  for (uint16_t a : listed)
    for (uint16_t b : listed) {
      if (a == b) continue;
      const std::string& first = table.GetMonsterDescription(a);
      EXPECT_NE(table.GetMonsterDescription(b).rfind(first, 0), 0u)
          << sjis::ToUtf8(table.GetMonsterName(b)) << " repeats the text of " << sjis::ToUtf8(table.GetMonsterName(a));
    }

  auto menu = Open(game, kNoMenu);
  menu->OpenMonsterDictionary();
  const std::vector<uint16_t> entries = menu->GetMonsterEntries();
  ASSERT_EQ(entries.size(), listed.size());
  // Opens the first entry once. From there the loop goes from page to page with down, without
  // returning to the list, and the entries copied above say which monster each page should show.
  Press(*menu, kOk);
  for (size_t i = 0; i < entries.size(); ++i) {
    ASSERT_EQ(menu->GetState(), 34);
    const auto& windows = SelectWindowOf(game).Windows();
    const auto entry = std::find_if(windows.begin(), windows.end(),
                                    [](const SWindowRecord& w) { return w.type == kWindowInset; });
    ASSERT_NE(entry, windows.end());
    const std::string name = sjis::ToUtf8(table.GetMonsterName(entries[i]));
    // Adds a failure without stopping, so one run reports every line that is too long in all the
    // entries.
    for (const std::string& overflow : window_text_fit::Overflows(*entry)) ADD_FAILURE() << name << ": " << overflow;
    if (i == 0) Shoot(*menu, "menu_monster_entry.png");
    // Each line of the text is an item of the window.
    std::string shown;
    // The items are joined with line breaks so that a description of several lines can be found in
    // the text as a whole.
    for (const SWindowItem& item : entry->items) shown += item.text + "\n";
    EXPECT_NE(shown.find(table.GetMonsterDescription(entries[i])), std::string::npos) << name;
    Press(*menu, kDown);
  }
}

// ------------------------------------------------------------------ item catalogues

// The chooser's label and the category its slot opens agree for every category: with one
// kind known, its category's name is the only white slot beside "すべて", and choosing it
// lists that kind.
TEST_F(CSceneMenuInfoTest, EachCatalogueChooserSlotIsNamedAfterTheCategoryItOpens) {
  SGameResource& game = NewRun(0);
  CItemControl& items = ItemsOf(game);
  // Indexed by category number, not by position in the chooser, whose order differs. Position 0 of
  // the chooser, and of this array, is the entry for all categories.
  static const char* const kNames[14] = {"すべて", "武器", "盾", "矢", "食料　", "水薬", "巻物",
                                         "杖", "ペン", "魔法石", "壺", "お守り", "心", "魂の壺"};
  for (int category = 1; category <= 11; ++category) {
    SCOPED_TRACE(category);
    const std::vector<int> kinds = KindsOf(items, category);
    if (kinds.empty()) continue;
    // Known kinds are cleared on every pass; a kind left from the previous category would give the
    // chooser a second white slot.
    for (int k = 0; k < items.GetDefinitionCount(); ++k) SetBit(items.knownKinds, k, false);
    SetBit(items.knownKinds, kinds[0], true);
    auto menu = Open(game, kNoMenu);
    menu->OpenCatalogueCategories(24);
    const auto& chooser = SelectWindowOf(game).Windows().back().items;
    int white = -1;
    // Starts at 1 to leave out the entry for all categories, which is open as soon as anything is
    // known. The position found is also the one the test then opens.
    for (size_t slot = 1; slot < chooser.size(); ++slot)
      if (chooser[slot].selectable) {
        EXPECT_EQ(white, -1) << "one category is known";
        white = static_cast<int>(slot);
      }
    ASSERT_GE(white, 1);
    EXPECT_EQ(chooser[static_cast<size_t>(white)].text, SJ(kNames[category])) << "the white slot is named after the known kind's category";
    SelectWindowOf(game).SetCursor(white);
    Press(*menu, kOk);
    ASSERT_EQ(menu->GetState(), 25);
    ASSERT_EQ(menu->GetCatalogueEntries().size(), 1u);
    EXPECT_EQ(menu->GetCatalogueEntries()[0].first, kinds[0]);
  }
}

TEST_F(CSceneMenuInfoTest, TheCataloguesListTheKindsTheDictionariesHoldAndHideTheOthers) {
  SGameResource& game = NewRun(0);
  CItemControl& items = ItemsOf(game);
  // Three potion kinds: the first met in this run but not identified, the second known
  // from earlier games only, the third known and met and identified.
  const std::vector<int> potions = KindsOf(items, 5);
  ASSERT_GE(potions.size(), 3u);
  // The bits are cleared for the whole category first, so that kinds the new run already knows
  // can't add lines to the expected lists.
  for (int k : potions) {
    SetBit(items.seenKinds, k, false);
    SetBit(items.knownKinds, k, false);
    SetBit(items.identifiedKinds, k, false);
  }
  const int p1 = potions[0], p2 = potions[1], p3 = potions[2];
  SetBit(items.seenKinds, p1, true);
  SetBit(items.knownKinds, p2, true);
  SetBit(items.knownKinds, p3, true);
  SetBit(items.seenKinds, p3, true);
  SetBit(items.identifiedKinds, p3, true);
  const int position = CItemControl::GetCategorySortOrder(5);

  struct SCase {
    int state;
    std::vector<std::pair<int, uint32_t>> rows;  // kind, colour
  };
  // Each catalogue reads a different set: the dictionary lists what is in knownKinds, so p1 is
  // missing, and the catalogue of this run lists what is in seenKinds, so p2 is missing. p3 is in
  // both, with a different colour in each.
  const std::vector<SCase> cases = {
      {24, {{p2, 0xFFFFFF}, {p3, 0x80FF80}}},   // dictionary: this run's kind in green
      {26, {{p3, 0xFFFFFF}, {p1, 0x80FFFF}}},   // this run: identified first, the unknown one yellow
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.state);
    auto menu = Open(game, kNoMenu);
    menu->OpenCatalogueCategories(c.state);
    ASSERT_EQ(menu->GetState(), c.state);
    SelectWindowOf(game).SetCursor(position);
    ASSERT_TRUE(SelectWindowOf(game).IsCursorItemSelectable());
    Press(*menu, kOk);
    // The list of each catalogue has the state number after its chooser: 24 leads to 25 and 26 to
    // 27.
    ASSERT_EQ(menu->GetState(), c.state + 1);
    const auto& list = SelectWindowOf(game).Windows().at(SelectWindowOf(game).Windows().size() - 2);
    ASSERT_EQ(list.items.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const int kind = c.rows[i].first;
      // The unidentified kind has to appear under its unknown name; showing the real one would
      // give the potion away.
      const std::string name = kind == p1 ? items.GetUnknownKindName(kind) : items.KindName(kind);
      EXPECT_EQ(list.items[i].text, name);
      EXPECT_EQ(list.items[i].color, c.rows[i].second);
    }
    ASSERT_EQ(menu->GetCatalogueEntries().size(), c.rows.size());
    EXPECT_EQ(menu->GetCatalogueEntries()[0].first, c.rows[0].first);
    // Confirm opens the entry of an identified kind; stepping on wraps over the list.
    Press(*menu, kOk);
    EXPECT_EQ(menu->GetState(), c.state == 24 ? 30 : 31);
    Press(*menu, kBack);
    EXPECT_EQ(menu->GetState(), c.state + 1);
  }
  // The unknown kind of this run opens the naming entry instead.
  auto menu = Open(game, kNoMenu);
  menu->OpenCatalogueCategories(26);
  SelectWindowOf(game).SetCursor(position);
  Press(*menu, kOk);
  Press(*menu, kDown);
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 6);
}

// ------------------------------------------------------------------ advice book

// Every page of every shipped advice entry stays inside the reading window.
TEST_F(CSceneMenuInfoTest, EveryAdvicePageFitsTheReadingWindow) {
  PrepareImages();
  testsupport::CFakeAppServices app;
  platform::EnsureGuiApplication();  // the game's own text width
  SGameResource& game = NewRun(0);
  CAdviceControl& book = game.advice;
  ASSERT_EQ(book.ReadText(&game), 0);
  const int count = static_cast<int>(book.GetEntries().size());
  ASSERT_GT(count, 30);
  // Every entry is obtained first, so the book lists them all and none of the shipped texts
  // escapes the check.
  for (int e = 0; e < count; ++e) book.Obtain(e);
  auto menu = Open(game, kNoMenu);
  menu->OpenAdviceBook();
  // A copy in the order the book was opened with. Reading entries changes which come first the
  // next time the book is opened, so the loop keeps to this order.
  const std::vector<int> entries = menu->GetAdviceEntries();
  ASSERT_EQ(static_cast<int>(entries.size()), count);
  int pagesRead = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int entry = entries[i];
    const std::string title = sjis::ToUtf8(book.GetEntries()[static_cast<size_t>(entry)].title);
    const int pages = static_cast<int>(book.GetEntries()[static_cast<size_t>(entry)].pages.size());
    Press(*menu, kOk);
    ASSERT_EQ(menu->GetState(), 55) << title;
    for (int p = 0; p < pages; ++p) {
      const auto& windows = SelectWindowOf(game).Windows();
      const auto text = std::find_if(windows.begin(), windows.end(),
                                     [](const SWindowRecord& w) { return w.type == kWindowText; });
      ASSERT_NE(text, windows.end()) << title;
      for (const std::string& overflow : window_text_fit::Overflows(*text))
        ADD_FAILURE() << title << " page " << p + 1 << ": " << overflow;
      if (entry == 0 && p == 0) Shoot(*menu, "menu_advice_page.png");
      ++pagesRead;
      // Turns one page for each page of the entry. The last press wraps to the first page, which
      // does no harm because the entry is closed right after.
      Press(*menu, kRight);
    }
    Press(*menu, kBack);
    ASSERT_EQ(menu->GetState(), 54);
    // The list holds ten titles a page, so after each tenth entry the list is moved on with right
    // and not with down.
    if (i % 10 == 9) Press(*menu, kRight);
    else Press(*menu, kDown);
  }
  // More pages than entries have been read, which shows that the inner loop really got past first
  // pages.
  EXPECT_GT(pagesRead, count);
}

TEST_F(CSceneMenuInfoTest, TheAdviceBookListsUnreadTitlesFirstAndPagesThroughAnEntry) {
  PrepareImages();
  testsupport::CFakeAppServices app;
  SGameResource& game = NewRun(0);
  CAdviceControl& book = game.advice;
  ASSERT_EQ(book.ReadText(&game), 0) << "the shipped advice book";
  // An entry of more than one page, obtained with two more.
  int longEntry = -1;
  for (size_t i = 0; i < book.GetEntries().size() && longEntry < 0; ++i)
    if (book.GetEntries()[i].pages.size() >= 2) longEntry = static_cast<int>(i);
  // Found only for the message of the assertion below, which tells how long the longest entry is
  // if none has two pages.
  size_t most = 0;
  for (const auto& e : book.GetEntries()) most = std::max(most, e.pages.size());
  ASSERT_GE(longEntry, 0) << book.GetEntries().size() << " entries, at most " << most << " pages";
  book.Obtain(longEntry);
  book.Obtain(1);
  book.Obtain(2);
  std::vector<int> obtained;
  book.ListObtained(obtained);
  ASSERT_FALSE(obtained.empty());
  // The place of the long entry among the obtained ones, which is the number of steps down the
  // test needs to reach its title.
  const auto unreadAt = std::find(obtained.begin(), obtained.end(), longEntry) - obtained.begin();

  auto menu = Open(game, kNoMenu);
  menu->OpenAdviceBook();
  ASSERT_EQ(menu->GetState(), 54);
  EXPECT_EQ(menu->GetAdviceEntries(), obtained);
  const std::vector<std::string> titles = Lines(game);
  ASSERT_EQ(titles.size(), std::min<size_t>(obtained.size(), 10));
  Shoot(*menu, "menu_advice_book.png");

  for (int i = 0; i < unreadAt; ++i) Press(*menu, kDown);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 55);
  EXPECT_EQ(menu->GetReadPage(), 0);
  // Opening the first page is enough to mark the entry as read; the remaining pages need not be
  // turned.
  EXPECT_TRUE(book.IsRead(longEntry));
  // Back from the first page shows the last.
  Press(*menu, kUp);
  const int pages = static_cast<int>(book.GetEntries()[static_cast<size_t>(longEntry)].pages.size());
  EXPECT_EQ(menu->GetReadPage(), pages - 1);
  Press(*menu, kRight);
  EXPECT_EQ(menu->GetReadPage(), 0);
  Press(*menu, kBack);
  EXPECT_EQ(menu->GetState(), 54);
  Press(*menu, kBack);

  // Read now, the entry stands behind the unread ones.
  menu = Open(game, kNoMenu);
  menu->OpenAdviceBook();
  std::vector<int> after;
  book.ListObtained(after);
  EXPECT_EQ(menu->GetAdviceEntries(), after);
  const auto readAt = std::find(after.begin(), after.end(), longEntry) - after.begin();
  // Unread entries stand before the read ones, so behind the entry just read there can be none
  // that is unread.
  for (size_t i = static_cast<size_t>(readAt) + 1; i < after.size(); ++i) EXPECT_TRUE(book.IsRead(after[i]));
}

TEST_F(CSceneMenuInfoTest, TheCompositionHistoryPagesByEightAndAPageOfOneClampsTheCursor) {
  SGameResource& game = NewRun(0);
  CItemControl& items = ItemsOf(game);
  // Nine weapon kinds whose granted ability is known.
  const std::vector<int> weapons = KindsOf(items, 1);
  ASSERT_GE(weapons.size(), 9u);
  // Exactly the first nine kinds are set and the others cleared, so the list has one full page of
  // eight and one line left over.
  for (size_t i = 0; i < weapons.size(); ++i) SetBit(items.weaponGrantKnown, weapons[i], i < 9);
  auto menu = Open(game, kNoMenu);
  menu->OpenCatalogueCategories(28);
  SelectWindowOf(game).SetCursor(CItemControl::GetCategorySortOrder(1));
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 29);
  EXPECT_EQ(menu->GetCatalogueEntries().size(), 9u);
  EXPECT_EQ(Lines(game, 1).size(), 8u);
  for (int i = 0; i < 5; ++i) Press(*menu, kDown);
  Press(*menu, kRight);
  EXPECT_EQ(Lines(game, 1).size(), 1u) << "the second page holds the ninth";
  EXPECT_EQ(SelectWindowOf(game).GetCursor(), 0) << "clamped to the page's one line";
  Press(*menu, kLeft);
  EXPECT_EQ(Lines(game, 1).size(), 8u);
  // Confirm opens the composition entry; any button closes it.
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 32);
}

TEST_F(CSceneMenuInfoTest, ElevenEntriesMakeTwoPagesInTheSkillListAndTheMonsterDictionary) {
  SGameResource& game = NewRun(2);
  const CAbilityControl& rules = *CharactersOf(game).GetAbilities();
  game.skills.clear();
  // Takes ids upward from 463 and skips those without a name, until there is one more than the ten
  // lines a page holds.
  for (uint16_t id = 463; id <= 512 && game.skills.size() < 11; ++id)
    if (!rules.GetSkillName(id).empty()) game.skills.push_back(id);
  ASSERT_EQ(game.skills.size(), 11u);
  auto menu = Open(game, kNoMenu);
  menu->OpenSkillMenu(false);
  ASSERT_EQ(menu->GetState(), 38);
  EXPECT_EQ(Lines(game, 1).size(), 10u);
  Press(*menu, kLeft);
  EXPECT_EQ(menu->GetSkillPage(), 1) << "left from the first page turns to the last";
  EXPECT_EQ(Lines(game, 1), std::vector<std::string>{rules.GetAbilityName(game.skills[10], false)});
  Press(*menu, kRight);
  EXPECT_EQ(menu->GetSkillPage(), 0);

  const CMonsterTable& table = *CharactersOf(game).GetMonsterTable();
  int defeated = 0;
  for (int type = 24; type < table.GetTypeCount() && defeated < 11; ++type)
    if (table.GetMonsterRecord(type, true).present) {
      game.floorPlayData->IncrementIdCount(IPlayData::kDefeatedMonsters, static_cast<uint32_t>(type));
      ++defeated;
    }
  ASSERT_EQ(defeated, 11);
  menu = Open(game, kNoMenu);
  menu->OpenMonsterDictionary();
  ASSERT_EQ(menu->GetMonsterEntries().size(), 11u);
  for (int i = 0; i < 3; ++i) Press(*menu, kDown);
  Press(*menu, kRight);
  EXPECT_EQ(Lines(game, 1).size(), 1u);
  EXPECT_EQ(SelectWindowOf(game).GetCursor(), 0);
  // Browsing up from the first entry wraps to the last, on the second page.
  Press(*menu, kLeft);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 34);
  // Up from entry 0 goes to entry 10, which crosses from the first page to the second. Cancelling
  // must then show the second page with its single line, not the page from which the entry was
  // opened.
  Press(*menu, kUp);
  EXPECT_EQ(Lines(game).at(0), table.GetMonsterName(menu->GetMonsterEntries().back()));
  Press(*menu, kBack);
  EXPECT_EQ(Lines(game, 1).size(), 1u) << "back on the page of the entry shown last";
}

TEST_F(CSceneMenuInfoTest, TheTriggerWindowNamesLaidTrapsAndDeletesAnEntryInDeleteMode) {
  SGameResource& game = NewRun(0);
  CMapControl& map = MapOf(game);
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  // A trap laid on the heroine's cell, and one whose cell no longer holds it.
  SMapCell& cell = map.GetCell(heroine.x, heroine.y);
  cell.object = IMapControl::kObjectTrap;
  cell.objectValue = item_kind::kSplashTrap;
  // Any column other than the heroine's will do, so that this entry doesn't point at the trap laid
  // under her. The cell holds no such trap, and the entry is listed as lost.
  const int gone = heroine.x == 1 ? 2 : 1;
  game.triggers.fill(0);
  // A trap entry has 2 above its low 16 bits, the column in the upper byte of those and the row in
  // the lower one. The cell (12, 7) is packed as 0x20C07.
  game.triggers[0] = 0x20000u | static_cast<uint32_t>(heroine.x << 8 | heroine.y);
  game.triggers[1] = 0x20000u | static_cast<uint32_t>(gone << 8 | 1);
  game.triggers[2] = 0x30000u | 470;
  auto menu = Open(game, 102);
  ASSERT_EQ(menu->GetState(), 79);
  // The line shows the converted coordinates, not the map's own, so the expected text goes through
  // the same conversion.
  const SPoint shown = map.ToScreenCell(heroine.x, heroine.y);
  const auto& list = SelectWindowOf(game).Windows().at(SelectWindowOf(game).Windows().size() - 2);
  ASSERT_EQ(list.items.size(), 3u);
  // The trap's plain name in the trap colour: no markup shows in the line.
  SItemDefFields trap;
  game.GetItemDef(item_kind::kSplashTrap, false, trap);
  ASSERT_FALSE(trap.name.empty());
  EXPECT_EQ(list.items[0].text, trap.name + "[" + std::to_string(shown.x) + "," + std::to_string(shown.y) + "]");
  EXPECT_EQ(list.items[0].color, GetMarkupColor('6'));
  EXPECT_EQ(list.items[1].text, "--");
  EXPECT_FALSE(list.items[1].selectable);

  // The support button switches delete mode on; confirm then asks to remove the entry.
  Press(*menu, kDown);
  Press(*menu, kDown);
  Press(*menu, 0x80);
  EXPECT_EQ(Lines(game), std::vector<std::string>{SJ("削除")});
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 0);
  ASSERT_EQ(game.commandQueue.size(), 1u);
  EXPECT_EQ(game.commandQueue.front().kind, 30);
  EXPECT_EQ(game.commandQueue.front().b, 2);
  // Confirming a deletion switches the mode off again; as the setting is static, the next trigger
  // window would otherwise open in delete mode.
  EXPECT_FALSE(CSceneMenu::TriggerDeleteMode());
}

TEST_F(CSceneMenuInfoTest, LearnedSkillsAndTheSkillDetailShowWhatTheRecordsMenuAndTheListDescribe) {
  SGameResource& game = NewRun(1);
  const CAbilityControl& rules = *CharactersOf(game).GetAbilities();
  // Learned skills 463 and 470 (bits 0 and 7), shown without the red of used skills.
  game.learnedBits.assign(7, 0);
  // Bit n of the byte stands for skill 463 + n, so 0x81 with bits 0 and 7 set gives 463 and 470.
  game.learnedBits[0] = 0x81;
  // 463 counts as used on this floor, which turns its line red in the skill list. The list of
  // learned skills has to show it in white all the same.
  game.floorSkillFlags[0] = 1;
  auto menu = Open(game, kNoMenu);
  menu->OpenLearnedSkills();
  ASSERT_EQ(menu->GetState(), 56);
  EXPECT_EQ(Lines(game, 1), (std::vector<std::string>{rules.GetAbilityName(463, false), rules.GetAbilityName(470, false)}));
  const auto& list = SelectWindowOf(game).Windows().at(SelectWindowOf(game).Windows().size() - 2);
  EXPECT_EQ(list.items[0].color, 0xFFFFFFu);
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 57);
  EXPECT_EQ(Lines(game).at(0), rules.GetAbilityName(463, false)) << "the detail's title";

  // A skill of the attack group shows its attack power in place of a cost.
  game.skills = {460};
  menu = Open(game, kNoMenu);
  menu->OpenSkillMenu(false);
  Press(*menu, kOk);
  // Two steps down pass the release and the trigger entry and reach the third line, which opens
  // the detail.
  Press(*menu, kDown);
  Press(*menu, kDown);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 40);
  EXPECT_EQ(Lines(game, 1).at(0).rfind(SJ("#g攻撃力：") +
                                           ToFullWidthNumber(game.GetAbilityValue(CAbilityControl::kCharacterTable, 460)),
                                       0),
            0u);
}

TEST_F(CSceneMenuInfoTest, TheTacticForEveryAllySetsEachAllyAndQueuesOneRecordEach) {
  SGameResource& game = NewRun(0);
  CCharacterControl& roster = CharactersOf(game);
  const uint16_t a = roster.AddCompanion(4, game);
  const uint16_t b = roster.AddCompanion(8, game);
  // A value outside the tactic list, to show that the command overwrites whatever an ally had
  // before and that the list still opens on its first line.
  roster.GetSlot(b).allyTactic = 99;
  auto menu = Open(game, 109);
  ASSERT_EQ(menu->GetState(), 21);
  EXPECT_EQ(SelectWindowOf(game).GetCursor(), 0);
  Press(*menu, kDown);
  Press(*menu, kDown);
  EXPECT_EQ(Lines(game).at(0), SJ("フロア内を自由に探索する"));
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 0);
  EXPECT_EQ(roster.GetSlot(a).allyTactic, 14);
  EXPECT_EQ(roster.GetSlot(b).allyTactic, 14);
  ASSERT_EQ(game.commandQueue.size(), 2u);
  for (const SActionRecord& r : game.commandQueue) {
    EXPECT_EQ(r.kind, 22);
    EXPECT_EQ(r.c, 14);
  }
  // The records follow the order in which the allies were added, with the slot in b.
  EXPECT_EQ(game.commandQueue[0].b, a);
  EXPECT_EQ(game.commandQueue[1].b, b);
}

TEST_F(CSceneMenuInfoTest, TheMemberMenuOffersTheAllysEntriesAndItsTacticChangeReturnsToTheList) {
  SGameResource& game = NewRun(0);
  CCharacterControl& roster = CharactersOf(game);
  const uint16_t slot = roster.AddCompanion(4, game);
  roster.GetSlot(slot).allyTactic = 99;
  auto menu = Open(game, kNoMenu);
  menu->OpenPartyList();
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 16);
  EXPECT_EQ(Lines(game), (std::vector<std::string>{SJ("能力値"), SJ("状態"), SJ("作戦変更"), SJ("状況確認")}))
      << "a companion is not released";
  // The second line is greyed here, and the last follows the floor's own setting, so its expected
  // value is read from the game and not written out.
  EXPECT_EQ(Selectable(game), (std::vector<bool>{true, false, true, game.dungeonData.floor.lookAroundPossible}));
  // A tactic outside the list starts the list on 一緒に行動.
  while (SelectWindowOf(game).GetCursor() < 2) Press(*menu, kDown);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 17);
  EXPECT_EQ(SelectWindowOf(game).GetCursor(), 0);
  Press(*menu, kDown);
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 15) << "back past the member menu";
  EXPECT_EQ(roster.GetSlot(slot).allyTactic, 13);
  ASSERT_EQ(game.commandQueue.size(), 1u);
  EXPECT_EQ(game.commandQueue.front().kind, 22);
  EXPECT_EQ(game.commandQueue.front().c, 13);
  EXPECT_EQ(SelectWindowOf(game).Windows().back().items.at(0).text, SJ("作戦：") + characters::GetAllyTacticName(13));

  // The status page names the species and the tactic.
  Press(*menu, kOk);
  // The first confirm opens the member menu and the second takes its first line, the status page.
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 19);
  std::string status;
  for (const std::string& line : Lines(game, 1)) status += line + "\n";
  EXPECT_EQ(status.rfind(SJ("種族:") + game.characters->GetMonsterName(static_cast<uint16_t>(roster.GetSlot(slot).monsterType)), 0), 0u);
  EXPECT_NE(status.find(SJ("[作戦:") + characters::GetAllyTacticName(13) + "]"), std::string::npos);
}

TEST_F(CSceneMenuInfoTest, ForgettingAnAbilityAndReleasingAnAllyAreAskedAndQueued) {
  SGameResource& game = NewRun(3);
  CCharacterControl& roster = CharactersOf(game);
  const CMonsterTable& table = *roster.GetMonsterTable();
  std::vector<uint16_t> types;
  for (int type = 24; type < table.GetTypeCount() && types.size() < 2; ++type)
    if (table.GetMonsterRecord(type).present) types.push_back(static_cast<uint16_t>(type));
  ASSERT_EQ(types.size(), 2u);
  game.learnedAbilities.fill(0xFFFF);
  game.learnedAbilities[0] = types[0];
  game.learnedAbilities[1] = types[1];
  auto menu = Open(game, kNoMenu);
  menu->OpenSkillMenu(false);
  // The second ability is chosen so that its line, 1, can be told from an index left at 0 in the
  // queued command.
  Press(*menu, kDown);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 42);
  while (SelectWindowOf(game).GetCursor() < 3) Press(*menu, kDown);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 44);
  EXPECT_EQ(Lines(game, 1), (std::vector<std::string>{game.characters->GetMonsterName(types[1]) + SJ("の能力を忘れます。"),
                                                      SJ("よろしいですか？")}));
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 44) << "nothing before the cursor is placed";
  // Moves up until the cursor is on the line that agrees. The limit of three presses makes a
  // cursor that can't get there fail the assertion below and not loop for ever.
  for (int i = 0; i < 3 && SelectWindowOf(game).GetCursor() != 0; ++i) Press(*menu, kUp);
  ASSERT_EQ(SelectWindowOf(game).GetCursor(), 0);
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 0);
  ASSERT_EQ(game.commandQueue.size(), 1u);
  EXPECT_EQ(game.commandQueue.front().kind, 25);
  // In this use of kind 25, b is 0 and c names the line to forget. The monster types these tests
  // take start at 24, so 0 in b can't be mistaken for the type of a form to release.
  EXPECT_EQ(game.commandQueue.front().b, 0);
  EXPECT_EQ(game.commandQueue.front().c, 1) << "the line of the ability";
  game.commandQueue.clear();

  // An ally of an ordinary monster type without a heart can be released.
  const uint16_t slot = roster.AddCompanion(4, game);
  ASSERT_LT(slot, ICharacterControl::kAllySlots);
  // With the type of an ordinary monster the member menu has a fifth line for letting the ally go,
  // which a companion doesn't get.
  roster.GetSlot(slot).monsterType = types[0];
  menu = Open(game, kNoMenu);
  menu->OpenPartyList();
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 16);
  ASSERT_EQ(Lines(game).size(), 5u);
  EXPECT_EQ(Lines(game).at(4), SJ("開放する"));
  while (SelectWindowOf(game).GetCursor() < 4) Press(*menu, kDown);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 20);
  for (int i = 0; i < 3 && SelectWindowOf(game).GetCursor() != 0; ++i) Press(*menu, kUp);
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 0);
  ASSERT_EQ(game.commandQueue.size(), 1u);
  EXPECT_EQ(game.commandQueue.front().kind, 34);
  // The command names the ally by its slot, not by its line in the party list.
  EXPECT_EQ(game.commandQueue.front().b, slot);
}

}  // namespace
