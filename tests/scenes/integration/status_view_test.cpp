// The character status view with its pages, opened from the party menu and from a soul's
// description; the ability labels beside the item lists and in the ability-removal scroll;
// the floor's spell circles from the party list; the two-column item command window; and
// a named item's new name in the list below, all through the menu scene over a recorded run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "characters/monster_table.h"
#include "game/image_ids.h"
#include "items/spell_circle_control.h"
#include "game/ability_control.h"
#include "game/message_texts.h"
#include "game/select_window.h"
#include "items/item_control.h"
#include "platform/game_window.h"
#include "platform/sjis.h"
#include "records/recorded_run.h"
#include "scenes/item_list_rules.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/game_config.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "shell/text_input.h"
#include "support/game_folder_images.h"
#include "support/menu_run_fixture.h"
#include "support/screen_checks.h"

namespace status_view_test {

// Opens views with key presses and reads back the recorded windows: their text lines, labels at
// exact pixel positions, sprites and colours. Expected texts come largely from the run's own
// ability and item rules, so the checks follow the game data instead of fixed names. Some tests
// also draw the menu on a 320 by 240 plane and count pixels, which needs PrepareImages first. The
// configuration, the support window switch and the text input outlive a single test, so the
// fixture sets or restores them around it. Within a test the run must be filled before the menu is
// opened, and a window is fetched again once keys have changed it.
constexpr uint16_t kNone = 0xFFFF;

// Holds the shared set-up and the small readers that the tests use on window records. The readers
// that search game data or labels report a miss with ADD_FAILURE and return 0 or null, so a caller
// has to check before it relies on the result.
class StatusViewTest : public menu_run_fixture::CMenuRunTest {
 protected:
  void SetUp() override {
    CMenuRunTest::SetUp();
    GetGameConfig().twoLineItemMenu = false;
    // The support window beside the lists is a process-wide switch: off unless a test
    // turns it on.
    CSceneMenu::ShowSupportWindowByDefault(false);
  }
  void TearDown() override {
    // Puts the switch back on for whatever test runs next in the same process, as SetUp had turned
    // it off.
    CSceneMenu::ShowSupportWindowByDefault(true);
    // Drops the scripted input that the naming test installs; otherwise it would answer text
    // requests in later tests.
    SetTextInput(nullptr);
    CMenuRunTest::TearDown();
  }
  // A run of the quiet dungeon for character `pc`, with an empty bag and no command queued.
  SGameResource& NewRun(int pc) {
    SGameResource& game = CMenuRunTest::NewRun(pc);
    // kNone in a slot means empty, so each test's own items start at the first line of the list.
    game.bag.fill(kNone);
    game.commandQueue.clear();
    return game;
  }
  // Joins a window's lines, each closed by a newline, so one search covers the whole window.
  // fromTop counts windows downwards from the topmost, which is 0; on the status view the name
  // window is 0 and the page itself is 1.
  static std::string Joined(SGameResource& game, size_t fromTop) {
    std::string out;
    for (const std::string& line : Lines(game, fromTop)) out += line + "\n";
    return out;
  }
  // Compares bytes, so both texts must be in the same encoding; window texts are matched against
  // literals passed through SJ. An empty part counts as contained.
  static bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  // The first abilities of a table, in id order.
  static std::vector<uint16_t> AbilitiesOfTable(const CAbilityControl& rules, int table, size_t count, int below = 458) {
    std::vector<uint16_t> ids;
    // Id 0 is left out and below is exclusive. Abilities without a cost are skipped, so those
    // returned add weight to what carries them. The result can be shorter than count, which is why
    // callers assert its size.
    for (int id = 1; id < below && ids.size() < count; ++id)
      if (rules.HasAbility(table, static_cast<uint16_t>(id)) && rules.GetAbility(table, static_cast<uint16_t>(id)).cost > 0)
        ids.push_back(static_cast<uint16_t>(id));
    return ids;
  }
  // An ordinary monster type with innate abilities.
  static uint16_t MonsterWithInnate(SGameResource& game) {
    const CMonsterTable& table = *CharactersOf(game).GetMonsterTable();
    const CAbilityControl& rules = *CharactersOf(game).GetAbilities();
    // Stops at the first type that qualifies, so the choice stays the same for the same data.
    for (uint16_t t = 24; t < table.GetTypeCount(); ++t) {
      const MonsterRecord& r = table.GetMonsterRecord(t);
      // The order matters: presence and the empty marker are tested before the ability is looked
      // up, so HasAbility is not asked about kNone.
      if (r.present && r.skills[0] != kNone && rules.HasAbility(CAbilityControl::kCharacterTable, r.skills[0])) return t;
    }
    ADD_FAILURE() << "no monster type with innate abilities";
    return 0;
  }
  // Matches the exact position and returns a pointer into the window's own labels, so it must not
  // be kept once that window changes. On a miss it lists the positions that do exist, which shows
  // at once whether a label is shifted or absent.
  static const SWindowLabel* LabelAt(const SWindowRecord& w, int x, int y) {
    for (const SWindowLabel& l : w.labels)
      if (l.x == x && l.y == y) return &l;
    std::string where;
    for (const SWindowLabel& l : w.labels) where += " (" + std::to_string(l.x) + "," + std::to_string(l.y) + ")";
    ADD_FAILURE() << "no label at (" << x << "," << y << "); labels at" << where;
    return nullptr;
  }
  // Compares only the image and the top left corner of the source; a sprite cut to another width
  // or height from the same corner is counted too.
  static int SpritesOf(const SWindowRecord& w, int image, const platform::Rect& source) {
    return static_cast<int>(std::count_if(w.sprites.begin(), w.sprites.end(), [&](const SWindowSprite& s) {
      return s.image == image && s.source.left == source.left && s.source.top == source.top;
    }));
  }
  static platform::CPlane Shoot(CSceneMenu& menu, const std::string& file) {
    platform::CPlane shown(320, 240);
    menu.OnDraw(&shown);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void, and this one hands the plane back for pixel checks.
    EXPECT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / file).string()), 0);
    return shown;
  }
};

TEST_F(StatusViewTest, TheAllysStatusPagesShowTheCapacityLineTheAbilityLabelsAndPageBoxes) {
  PrepareImages();
  SGameResource& game = NewRun(0);
  CCharacterControl& roster = CharactersOf(game);
  const CAbilityControl& rules = *roster.GetAbilities();
  const uint16_t slot = roster.AddCompanion(4, game);
  SMonster& ally = roster.GetSlot(slot);
  const std::vector<uint16_t> learned = AbilitiesOfTable(rules, CAbilityControl::kCharacterTable, 2);
  ASSERT_EQ(learned.size(), 2u);
  // Learned slots 0 and 2 are filled and 1 is left empty, so the tests can see how a gap is
  // treated: page 0 draws an empty box for it, page 2 skips it.
  ally.SetAbility(0, learned[0]);
  ally.SetAbility(2, learned[1]);
  // A capacity below what the two learned abilities weigh: the line turns and says so.
  ally.magic = 1;
  // Taken after the abilities are set, since the expected costs and slot texts below are worked
  // out from this copy.
  const SCharacterAbilities set = ally.GetAbilitySet();
  // With false the result is the figure set against the capacity, with true the full weight shown
  // after it.
  const int learnedCost = rules.GetCharacterAbilityCost(set, false);
  const int totalCost = rules.GetCharacterAbilityCost(set, true);
  // The capacity was set to 1, so the overrun text can only be expected if the learned cost is
  // higher.
  ASSERT_GT(learnedCost, 1);
  int innate = 0;
  // Counts the innate abilities up to the first empty or unknown slot. The bound of 8 is tested
  // first, which keeps the index inside the array.
  while (innate < 8 && set.innate[static_cast<size_t>(innate)] != kNone &&
         rules.HasAbility(CAbilityControl::kCharacterTable, set.innate[static_cast<size_t>(innate)]))
    ++innate;

  auto menu = Open(game, kNoMenu);
  menu->OpenPartyList();
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 16);
  Press(*menu, kOk);  // 能力値
  ASSERT_EQ(menu->GetState(), 19);

  // Page 0: the figures and the capacity line; the name window on top.
  EXPECT_EQ(Lines(game, 0).at(0), ally.name);
  const std::string page0 = Joined(game, 1);
  // With a learned cost of 12 and a total of 20 the line would read 12/1, then the overrun words,
  // then 20.
  const std::string capacity = SJ("#p器:") + std::to_string(learnedCost) + "/1" + SJ("  !限界突破! 重さ:") + std::to_string(totalCost);
  EXPECT_TRUE(Contains(page0, capacity)) << sjis::ToUtf8(page0);
  EXPECT_TRUE(Contains(page0, SJ("経験値 "))) << sjis::ToUtf8(page0);
  EXPECT_TRUE(Contains(page0, SJ("[作戦:"))) << sjis::ToUtf8(page0);
  const SWindowRecord& view = Window(game, 1);
  // The ability row across at x 23: the innate ones, a gap, then the ten learned slots.
  const int learnedX = 23 + 16 * innate + 8;
  // Every label takes 16 pixels and the gap 8: with three innate abilities the learned row starts
  // at 23 + 48 + 8 = 79, its empty second slot is at 95 and its third at 111.
  const SWindowLabel* first = LabelAt(view, learnedX, 66);
  ASSERT_NE(first, nullptr) << "the first learned slot's label";
  EXPECT_EQ(first->text, rules.GetAbility(CAbilityControl::kCharacterTable, learned[0]).Mark());
  EXPECT_NE(LabelAt(view, learnedX + 32, 66), nullptr) << "the third learned slot's label";
  // Ten learned slots less the two filled ones.
  EXPECT_EQ(SpritesOf(view, 10, {128, 352, 144, 368}), 8) << "the eight empty learned slots";
  itemlist::SPageBoxes boxes;
  ASSERT_TRUE(itemlist::PageBoxesFor(315, 0, 2, boxes)) << "two more pages";
  EXPECT_EQ(SpritesOf(view, image::kSystemSheet, boxes.strip), 1) << "the page boxes";
  {
    const platform::CPlane shown = Shoot(*menu, "status_view_page_0.png");
    EXPECT_GT(testsupport::SpriteShownFraction(shown, image::kSystemSheet, boxes.strip, boxes.stripX, 40), 0.5)
        << "the page boxes are drawn";
    // The area is drawn in by one pixel on each side of the 16 pixel label, so that its edge is
    // not taken for the glyph.
    EXPECT_GT(testsupport::CountColour(shown, {first->x + 1, 67, first->x + 15, 81}, 0xFFFFFF, 40), 3)
        << "the first learned label's glyph";
    EXPECT_GT(testsupport::SpriteShownFraction(shown, 10, {128, 352, 144, 368}, learnedX + 16, 66), 0.9)
        << "the empty second learned slot";
  }

  // Page 1: the first used slot's detail, with its weight and state word.
  Press(*menu, kRight);
  const std::string page1 = Joined(game, 1);
  // Innate abilities come before learned ones, so the page opens on the first innate one if there
  // is any.
  const uint16_t firstShown = innate > 0 ? set.innate[0] : learned[0];
  // The bracket ties the match to the heading of the detail, not to a mention of the name further
  // down.
  EXPECT_TRUE(Contains(page1, "[" + rules.GetAbilityName(firstShown, false))) << sjis::ToUtf8(page1);
  // The consumption line is only expected for ids below 458, the same limit AbilitiesOfTable uses
  // by default.
  if (firstShown < 458) { EXPECT_TRUE(Contains(page1, SJ("#g器消費数:"))) << sjis::ToUtf8(page1); }
  EXPECT_TRUE(Contains(page1, SJ("重複:")) || Contains(page1, SJ("無効"))) << sjis::ToUtf8(page1);
  Shoot(*menu, "status_view_page_1.png");
  // With two used slots right and left move over the slots, not the pages.
  Press(*menu, kRight);
  EXPECT_EQ(menu->GetState(), 19);
  EXPECT_TRUE(Contains(Joined(game, 1), "[" + rules.GetAbilityName(learned[1], false))) << sjis::ToUtf8(Joined(game, 1));

  // Page 2 (down turns the page): one line per learned ability, their labels down the side.
  Press(*menu, kDown);
  const std::vector<std::string> page2 = Lines(game, 1);
  ASSERT_EQ(page2.size(), 2u);
  // Slots are numbered across both groups, eight innate ones first: learned slot 0 is 8 and
  // learned slot 2 is 10. The empty slot 9 gives no line, hence two lines in all.
  EXPECT_EQ(page2[0], rules.GetCharacterSlotText(set, 8, true));
  EXPECT_EQ(page2[1], rules.GetCharacterSlotText(set, 10, true));
  const SWindowRecord& list = Window(game, 1);
  // The text is moved in by 32 to leave room for the labels at x 23.
  EXPECT_EQ(list.indent, 32);
  ASSERT_NE(LabelAt(list, 23, 48), nullptr);
  // One text line further down, 18 pixels below the label at 48.
  ASSERT_NE(LabelAt(list, 23, 66), nullptr);
  EXPECT_EQ(LabelAt(list, 23, 66)->text, rules.GetAbility(CAbilityControl::kCharacterTable, learned[1]).Mark());
  {
    const platform::CPlane shown = Shoot(*menu, "status_view_page_2.png");
    // The glyph may be drawn in white or in grey, so the two counts are added and either one can
    // satisfy the check.
    EXPECT_GT(testsupport::CountColour(shown, {24, 49, 38, 63}, 0xFFFFFF, 40) +
                  testsupport::CountColour(shown, {24, 49, 38, 63}, 0x808080, 40),
              3)
        << "the first label down the side";
  }
  // The pages turn round to the first.
  Press(*menu, kRight);
  EXPECT_TRUE(Contains(Joined(game, 1), SJ("#p器:")));
  Press(*menu, kBack);
  EXPECT_EQ(menu->GetState(), 16);
}

TEST_F(StatusViewTest, ASoulsDescriptionIsTheStatusOfItsAllyAndTheSupportWindowShowsItsFigures) {
  SGameResource& game = NewRun(0);
  CItemControl& items = ItemsOf(game);
  const uint16_t type = MonsterWithInnate(game);
  const uint16_t soul = items.CreateSoulPot(game, type);
  // CreateSoulPot can fail with kNone, which in the bag would pass for an empty slot.
  ASSERT_NE(soul, kNone);
  game.bag[0] = soul;

  // Turned on before the menu opens, so the window is there without a key press; SetUp had
  // switched it off.
  CSceneMenu::ShowSupportWindowByDefault(true);
  auto menu = Open(game, 103);
  ASSERT_EQ(menu->GetState(), 2);
  const std::string support = Joined(game, 0);
  // Searching with rfind from position 0 only accepts a match at the very start, so this is a
  // prefix test.
  EXPECT_EQ(Lines(game, 0).at(0).rfind("Lv  ", 0), 0u) << sjis::ToUtf8(support);
  // The window's items are searched instead of its joined text because the colour of the line is
  // wanted as well.
  const auto capacity = std::find_if(Window(game, 0).items.begin(), Window(game, 0).items.end(),
                                     [](const SWindowItem& item) { return item.text.rfind(SJ("器:"), 0) == 0; });
  ASSERT_NE(capacity, Window(game, 0).items.end()) << sjis::ToUtf8(support);
  EXPECT_EQ(capacity->color, 0x80FF80u) << "the capacity line within its limit";
  EXPECT_TRUE(Contains(capacity->text, SJ(" 重さ:"))) << sjis::ToUtf8(support);
  EXPECT_TRUE(Contains(support, SJ("【成長:"))) << sjis::ToUtf8(support);
  // The switch hides it.
  Press(*menu, kSupport);
  EXPECT_FALSE(CSceneMenu::IsSupportWindowShown());
  // With the support window gone, another window is topmost, and that one does not stand at x 200.
  EXPECT_NE(Window(game, 0).x, 200);

  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 4);
  const auto& codes = menu->GetCommandCodes();
  // Code 11 is the describing command; its position in the list is the line the cursor has to
  // reach.
  const auto describe = std::find(codes.begin(), codes.end(), 11);
  ASSERT_NE(describe, codes.end());
  CursorTo(*menu, game, static_cast<int>(describe - codes.begin()));
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 19) << "a soul with a monster is described by its ally's status";
  EXPECT_EQ(Lines(game, 0).at(0), game.characters->GetMonsterName(type));
  const std::string page0 = Joined(game, 1);
  EXPECT_EQ(page0.rfind(SJ("種族:") + game.characters->GetMonsterName(type), 0), 0u) << sjis::ToUtf8(page0);
  EXPECT_TRUE(Contains(page0, SJ("器:"))) << sjis::ToUtf8(page0);
  // Its innate abilities stand in the row; the innate page follows.
  const MonsterRecord& record = CharactersOf(game).GetMonsterTable()->GetMonsterRecord(type);
  // The innate labels begin at x 23, the same row start as on a companion's page, and the first
  // one must match the monster record's first skill.
  const SWindowLabel* innate = LabelAt(Window(game, 1), 23, 66);
  ASSERT_NE(innate, nullptr);
  EXPECT_EQ(innate->text, CharactersOf(game).GetAbilities()->GetAbility(CAbilityControl::kCharacterTable, record.skills[0]).Mark());
  Press(*menu, kRight);
  EXPECT_TRUE(Contains(Joined(game, 1), "[" + CharactersOf(game).GetAbilities()->GetAbilityName(record.skills[0], false)));
}

TEST_F(StatusViewTest, AWeaponsAbilitiesStandAsLabelsInTheSupportWindowAndTheRemovalScroll) {
  SGameResource& game = NewRun(0);
  CItemControl& items = ItemsOf(game);
  const CAbilityControl& rules = *CharactersOf(game).GetAbilities();
  int kind = -1;
  for (int k = 1; k < items.GetDefinitionCount() && kind < 0; ++k)
    if (items.GetItemDef(k).category == item_category::kWeapon) kind = k;
  ASSERT_GE(kind, 0);
  // The limit of 370 replaces the default of 458 for the weapon table. Two abilities are needed so
  // that the second can be told from the first.
  const std::vector<uint16_t> ids = AbilitiesOfTable(rules, CAbilityControl::kWeaponTable, 2, 370);
  ASSERT_EQ(ids.size(), 2u);
  const uint16_t sword = items.CreateItem(game, static_cast<uint16_t>(kind), false);
  // Written straight into the slots, so the labels do not depend on what CreateItem may have put
  // there.
  items.GetItem(sword).slots[0] = ids[0];
  items.GetItem(sword).slots[1] = ids[1];
  game.bag[0] = sword;

  auto menu = Open(game, 103);
  // The switch is off after SetUp, so this one press turns it on.
  Press(*menu, kSupport);  // on
  const SWindowRecord& support = Window(game, 0);
  // At x 200 unless its lines need it further left to stay inside the screen.
  EXPECT_LE(support.x, 200);
  EXPECT_LE(support.x + support.width, 320);
  ASSERT_EQ(support.items.size(), 2u);
  // Measured from the window's own left edge, because the window may have been moved left to fit
  // its text.
  const int lx = support.x + 8;
  ASSERT_NE(LabelAt(support, lx, 38), nullptr);
  ASSERT_NE(LabelAt(support, lx, 56), nullptr);
  EXPECT_EQ(LabelAt(support, lx, 38)->text, rules.GetAbility(CAbilityControl::kWeaponTable, ids[0]).Mark());
  EXPECT_EQ(LabelAt(support, lx, 56)->text, rules.GetAbility(CAbilityControl::kWeaponTable, ids[1]).Mark());
  // The first menu is closed before another is opened on the same run; the support reference must
  // not be used after this.
  menu.reset();

  // The removal scroll: the labels down its list, and the chosen one in the question.
  game.abilityChoice = sword;
  auto scroll = Open(game, 5);
  ASSERT_EQ(scroll->GetState(), 75);
  const SWindowRecord& choice = Window(game, 0);
  EXPECT_EQ(choice.items.size(), 2u);
  ASSERT_NE(LabelAt(choice, 31, 48), nullptr);
  ASSERT_NE(LabelAt(choice, 31, 66), nullptr);
  // Moves to the second ability, so that a question which always named the first would fail.
  Press(*scroll, kDown);
  Press(*scroll, kOk);
  ASSERT_EQ(scroll->GetState(), 76);
  const SWindowLabel* asked = LabelAt(Window(game, 1), 70, 102);
  ASSERT_NE(asked, nullptr) << "the ability's label in the gap of the question";
  EXPECT_EQ(asked->text, rules.GetAbility(CAbilityControl::kWeaponTable, ids[1]).Mark());
}

TEST_F(StatusViewTest, ThePartyListsSpellCircleLineOpensTheFloorsCircles) {
  SGameResource& game = NewRun(0);
  auto menu = Open(game, kNoMenu);
  menu->OpenPartyList();
  // No circle: the line is grey.
  ASSERT_EQ(Window(game, 1).items.size(), 2u);
  EXPECT_EQ(Window(game, 1).items[1].text, SJ("魔法陣確認"));
  EXPECT_FALSE(Window(game, 1).items[1].selectable);
  // The menu is closed and opened again after the circle is placed, so the party list is built
  // from the new state of the floor.
  menu.reset();

  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  int circle = -1;
  const CItemControl& items = ItemsOf(game);
  // The number handed to Place as the circle is an item kind, here the first one of the pen
  // category.
  for (int k = 1; k < items.GetDefinitionCount() && circle < 0; ++k)
    if (items.GetItemDef(k).category == item_category::kPen) circle = k;
  ASSERT_GE(circle, 0);
  // Placed on the heroine's own tile; a result of 0 means it worked.
  ASSERT_EQ(SpellCirclesOf(game).Place(game, heroine.x, heroine.y, circle), 0);
  menu = Open(game, kNoMenu);
  menu->OpenPartyList();
  EXPECT_TRUE(Window(game, 1).items[1].selectable);
  CursorTo(*menu, game, 1);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 13);
  const std::string shown = Joined(game, 0);
  EXPECT_TRUE(Contains(shown, SJ("現存する魔法陣のリスト"))) << sjis::ToUtf8(shown);
  EXPECT_TRUE(Contains(shown, " [")) << "the circle's line with its range";
  Press(*menu, kBack);
  // Back leads to the party list it was opened from, not out of the menu.
  EXPECT_EQ(menu->GetState(), 15);
}

TEST_F(StatusViewTest, TheTwoColumnItemCommandWindowKeepsItsGreyDefaultRows) {
  PrepareImages();
  // Overrides the value from SetUp and must come before the menu opens; the next test's SetUp sets
  // it back.
  GetGameConfig().twoLineItemMenu = true;
  SGameResource& game = NewRun(0);
  CItemControl& items = ItemsOf(game);
  int food = -1;
  for (int k = 1; k < items.GetDefinitionCount() && food < 0; ++k)
    if (items.GetItemDef(k).category == item_category::kFood) food = k;
  ASSERT_GE(food, 0);
  game.bag[0] = items.CreateItem(game, static_cast<uint16_t>(food), false);
  auto menu = Open(game, 103);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 4);
  const SWindowRecord& window = Window(game, 0);
  EXPECT_EQ(window.x, 196);
  EXPECT_EQ(window.rows, 5) << "use, put down, take out, name and describe rows";
  const std::vector<std::string> lines = Lines(game, 0);
  std::string all;
  // Collected only for the failure messages, in UTF-8 so that they can be read.
  for (const SWindowItem& item : window.items) all += sjis::ToUtf8(item.text) + "|";
  // These two commands do not apply to food, yet they keep their places as grey lines that cannot
  // be chosen.
  for (const char* grey : {"装備", "出す"}) {
    const auto at = std::find_if(window.items.begin(), window.items.end(),
                                 [&](const SWindowItem& item) { return item.text == SJ(grey); });
    ASSERT_NE(at, window.items.end()) << grey << " in " << all;
    EXPECT_FALSE(at->selectable) << grey;
    EXPECT_EQ(at->color, 0xA0A0A0u) << grey;
  }
  const platform::CPlane shown = Shoot(*menu, "item_command_two_column.png");
  // The grey 装備 beside the use line, in the right column of the first row.
  const int rightX = window.x + window.columnWidths.at(0);
  EXPECT_GT(testsupport::CountColour(shown, {rightX, window.y, window.x + window.width, window.y + 24}, 0xA0A0A0, 24), 5)
      << "the grey equip line";
  EXPECT_GT(testsupport::CountColour(shown, {window.x, window.y, rightX, window.y + 24}, 0xFFFFFF, 24), 5)
      << "the white use line";
}

TEST_F(StatusViewTest, NamingAnItemShowsTheNewNameInTheListAtOnce) {
  SGameResource& game = NewRun(0);
  CItemControl& items = ItemsOf(game);
  int kind = -1;
  for (int k = 1; k < items.GetDefinitionCount() && kind < 0; ++k)
    if (items.GetItemDef(k).category == item_category::kPotion) kind = k;
  ASSERT_GE(kind, 0);
  const uint16_t potion = items.CreateItem(game, static_cast<uint16_t>(kind), false);
  game.bag[0] = potion;
  auto menu = Open(game, 103);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 4);
  const auto& codes = menu->GetCommandCodes();
  // Code 10 is the naming command, found by position like the others because the command list
  // depends on the item.
  const auto name = std::find(codes.begin(), codes.end(), 10);
  ASSERT_NE(name, codes.end());
  CursorTo(*menu, game, static_cast<int>(name - codes.begin()));
  auto input = std::make_shared<CScriptedTextInput>();
  input->Push(SJ("あおいくすり"));
  // Installed before the command is chosen, so the script is ready whenever the menu asks for
  // text.
  SetTextInput(input);
  Press(*menu, kOk);
  // Copied now, as later key presses change the state and the messages below still need it.
  const int entryState = menu->GetState();
  std::string top;
  for (const std::string& line : Lines(game, 0)) top += sjis::ToUtf8(line) + "|";
  SCOPED_TRACE(top);
  // Naming may open in either of two states, and the steps that follow work the same from both.
  ASSERT_TRUE(entryState == 6 || entryState == 10) << entryState;
  Press(*menu, CSceneMenu::kRight);  // 直接入力
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 2);
  // Exactly one request: the typed name is taken without asking a second time.
  EXPECT_EQ(input->Requests(), 1);
  std::string named;
  // The name is stored for the kind, not for the single item; the potion's full name then has to
  // pick it up.
  ASSERT_EQ(items.GetKindUserName(kind, named), 0) << "state " << entryState;
  ASSERT_TRUE(Contains(items.GetFullName(game, potion), SJ("あおいくすり"))) << sjis::ToUtf8(items.GetFullName(game, potion)) << " / " << sjis::ToUtf8(named);
  bool listed = false;
  std::string all;
  // All open windows are searched, because the position of the bag list among them is not what is
  // being tested.
  for (const SWindowRecord& w : SelectWindowOf(game).Windows())
    for (const SWindowItem& item : w.items) {
      listed = listed || Contains(item.text, SJ("あおいくすり"));
      all += sjis::ToUtf8(item.text) + "|";
    }
  EXPECT_TRUE(listed) << "the bag list shows the new name: " << all;
}

}  // namespace status_view_test
