/*
 * Checks the stacked menu windows: how a window's text becomes items and a size, how keys move its
 * cursor, how levels open and close, and what reaches the pixels. SelectWindowTest works on the
 * records in Windows() and on the sounds noted by a fake game; the cursor settings it changes are
 * global, so the fixture restores them. Cursor movement, name tags and condition lines are also
 * tested as free functions. SelectWindowDrawTest installs the game folder's images and follows the
 * drawing path, where DrawAll or DrawActive paints the windows into a plane and Draw then copies
 * that plane to a screen.
 */
#include "game/markup_text.h"
#include "platform/text_plane.h"
#include "game/select_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/input_buttons.h"
#include "support/fake_game_services.h"
#include "game/condition_lines.h"
#include "platform/game_window.h"
#include "platform/sjis.h"
#include "shell/image_loader.h"
#include "support/game_folder_images.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"

namespace select_window_test {

// Window texts are Shift-JIS, so expected strings are converted before comparing. Kana and kanji
// take two bytes each there, which the substr lengths in the tests count on.
std::string Cp(const char* utf8) { return sjis::FromUtf8(utf8); }

class SelectWindowTest : public ::testing::Test {
 protected:
  // All three settings are saved before the one that must be off is changed; without the restore
  // in TearDown a test's choice would leak into the next one.
  void SetUp() override {
    saved_ = GetGameConfig().hiddenCursorReset;
    savedShow_ = GetGameConfig().showCursorFromStart;
    savedSimple_ = GetGameConfig().simpleMenuStatus;
    GetGameConfig().showCursorFromStart = false;
  }
  void TearDown() override {
    GetGameConfig().hiddenCursorReset = saved_;
    GetGameConfig().showCursorFromStart = savedShow_;
    GetGameConfig().simpleMenuStatus = savedSimple_;
  }
  std::vector<int>& Sounds() { return g.sound().effects; }

  gamefake::FakeGame g;
  CSelectWindow w;
  int32_t saved_ = 1;
  bool savedShow_ = false, savedSimple_ = false;
};

TEST_F(SelectWindowTest, ItemTextsAndColourPrefixes) {
  // The arguments are x, y, whether to open a new level, the text, width, height in lines,
  // starting cursor and whether line prefixes are read; -1 asks for a centred position or an
  // automatic size. A newline after the last item adds no item, and an empty line ends the list.
  w.CreateWindow(0, 0, false, "A\nB\n", -1, -1, 0, false);
  EXPECT_EQ(w.Windows().back().items.size(), 2u);
  w.CreateWindow(0, 0, false, "A\n\nB", -1, -1, 0, false);
  ASSERT_EQ(w.Windows().back().items.size(), 1u);
  EXPECT_EQ(w.Windows().back().items[0].text, "A");
  // The prefix #r colours a line, while #n greys it and makes it unselectable; both are removed
  // from the item text.
  w.CreateWindow(0, 0, false, "#rA\n#nB\n#\nC", -1, -1, 0, true);
  const auto& items = w.Windows().back().items;
  ASSERT_EQ(items.size(), 2u) << "a line holding only # ends the list";
  EXPECT_EQ(items[0].text, "A");
  EXPECT_EQ(items[0].color, 0x8080FFu);
  EXPECT_TRUE(items[0].selectable);
  EXPECT_EQ(items[1].color, 0xA0A0A0u);
  EXPECT_FALSE(items[1].selectable);
  w.CreateWindow(0, 0, false, "#rA", -1, -1, 0, false);
  EXPECT_EQ(w.Windows().back().items[0].text, "#rA") << "without prefixes the markup stays";
}

TEST_F(SelectWindowTest, SizesCuttingAndCentring) {
  w.CreateWindow(-1, -1, false, "0123456789\nab\nc\nd\ne", -1, 5, 0, false);
  const SWindowRecord& a = w.Windows().back();
  EXPECT_EQ(a.width, 98);
  EXPECT_EQ(a.height, 102);
  EXPECT_EQ(a.x, (320 - 98) / 2);
  EXPECT_EQ(a.y, (240 - 102) / 2);
  const std::string longest(16, 'x');  // (16 + 4) * 7 = 140
  // Both lists start from 140 pixels and have 320 - 200 = 120 to the right edge; only the width
  // passed in gains 16 after the cut.
  w.CreateList(200, 0, false, longest, 140, -1, 0);
  EXPECT_EQ(w.Windows().back().width, 136) << "cut to 120, then widened by 16";
  w.CreateList(200, 0, false, longest, -1, -1, 0);
  EXPECT_EQ(w.Windows().back().width, 120) << "an automatic width is not widened";
  // Three lines would need 3 * 18 + 12 = 66 pixels, but 240 - 200 leaves 40.
  w.CreateWindow(0, 200, false, "a\nb\nc", 50, -1, 0, false);
  EXPECT_EQ(w.Windows().back().height, 40) << "cut at the bottom of the screen";
  w.CreateIconList(0, 0, false, "a\nb", -1, -1, 7);
  EXPECT_EQ(w.Windows().back().width, 200);
  EXPECT_EQ(w.Windows().back().cursor, 1) << "clamped to the last item";
  EXPECT_EQ(w.Windows().back().indent, 24);
}

TEST_F(SelectWindowTest, CursorMovesByType) {
  // Visible rows follow from the height: (height - 12) / 18 gives 4 for 84, 5 for 102 and 3 for
  // 66. The grids number their cells down the left column first, so with three rows right goes
  // from 1 to 4, and up from 3, the top of the second column, wraps to 5. In the two-line and
  // three-line kinds n counts text lines: 9 lines are three entries, so down from 2 wraps to 0.
  struct SCase {
    const char* name;
    int32_t type, n, height, c;
    uint32_t key;
    int32_t expected;
  } cases[] = {
      {"list down wraps", kWindowList, 4, 84, 3, button::kDown, 0},
      {"list up wraps", kWindowList, 4, 84, 0, button::kUp, 3},
      {"list ignores right", kWindowList, 4, 84, 2, button::kRight, 2},
      {"paged down wraps in the page", kWindowPagedList, 12, 102, 4, button::kDown, 0},
      {"grid down to the empty cell", kWindowTwoColumn, 5, 66, 4, button::kDown, 5},
      {"grid right", kWindowCommandGrid, 6, 66, 1, button::kRight, 4},
      {"grid left wraps", kWindowCommandGrid, 6, 66, 1, button::kLeft, 4},
      {"grid up in column", kWindowCommandGrid, 6, 66, 3, button::kUp, 5},
      {"category down", kWindowItemCategory, 12, 102, 4, button::kDown, 0},
      {"category right", kWindowItemCategory, 12, 102, 2, button::kRight, 7},
      {"category of three: left never negative", kWindowItemCategory, 3, 102, 0, button::kLeft, 1},
      {"category of three: right", kWindowItemCategory, 3, 102, 1, button::kRight, 0},
      {"three-line entries", kWindowThreeLine, 9, 102, 2, button::kDown, 0},
      {"two-line entries", kWindowTwoLine, 8, 102, 0, button::kUp, 3},
      {"hidden start mode 2 down on a grid wraps into range", kWindowTwoColumn, 4, 66, -2, button::kDown, 1},
  };
  for (const auto& c : cases) {
    const int32_t got = MoveWindowCursor(c.type, c.n, c.height, c.c, c.key);
    EXPECT_EQ(got, c.expected) << c.name;
  }
  // Three items do not fill a five-row column, so each starting item is tried with each direction;
  // a negative result could not index the items.
  for (int32_t c = 0; c < 3; ++c)
    for (uint32_t key : {button::kUp, button::kDown, button::kLeft, button::kRight})
      EXPECT_GE(MoveWindowCursor(kWindowItemCategory, 3, 102, c, key), 0);
}

// Five items in three rows leave cell 5 empty. The cursor may rest there, so the record holds 5
// while GetCursor reports -1, and the move still plays its one sound.
TEST_F(SelectWindowTest, TwoColumnGridEmptyCellIsNoSelection) {
  w.CreateTwoColumnList(0, 0, false, "a\nb\nc\nd\ne", -1, 3, 4);
  EXPECT_EQ(w.GetCursor(), 4);
  w.HandleKeys(button::kDown, g.game);
  EXPECT_EQ(w.Windows().back().cursor, 5);
  EXPECT_EQ(w.GetCursor(), -1);
  EXPECT_FALSE(w.IsCursorItemSelectable());
  EXPECT_EQ(Sounds(), std::vector<int>{1});
}

TEST_F(SelectWindowTest, YesNoHiddenCursorModes) {
  // From the hidden state the first key decides by mode: in mode 2 down gives item 1 and up gives
  // item 0, while in mode 1 up gives item 1. CloseAll before each new window lets the case start
  // afresh.
  GetGameConfig().hiddenCursorReset = 2;
  w.CreateYesNo(-1, -1, false, 0);
  EXPECT_EQ(w.GetCursor(), -1) << "hidden at first";
  w.HandleKeys(0, g.game);
  EXPECT_EQ(w.GetCursor(), -1) << "no key keeps it hidden";
  w.HandleKeys(button::kDown, g.game);
  EXPECT_EQ(w.GetCursor(), 1) << "mode 2: the first down selects the second item";
  w.CloseAll();
  w.CreateYesNo(-1, -1, false, 0);
  w.HandleKeys(button::kUp, g.game);
  EXPECT_EQ(w.GetCursor(), 0);
  GetGameConfig().hiddenCursorReset = 1;
  w.CloseAll();
  w.CreateYesNo(-1, -1, false, 0);
  w.HandleKeys(button::kUp, g.game);
  EXPECT_EQ(w.GetCursor(), 1) << "mode 1: up goes to the bottom";
  // Sounds recorded for the earlier key presses would spoil the check for silence at the end.
  Sounds().clear();
  GetGameConfig().showCursorFromStart = true;
  w.CloseAll();
  w.CreateYesNo(-1, -1, false, 0);
  // One call without a key is made first, and the cursor then stands on item 0.
  w.HandleKeys(0, g.game);
  EXPECT_EQ(w.GetCursor(), 0);
  EXPECT_TRUE(Sounds().empty()) << "no sound for the shown-from-the-start cursor";
}

TEST_F(SelectWindowTest, CategoryChooserWithThreeItemsStaysUsable) {
  // The mask 0x7 has three bits set and gives three items. The keys all go to one window, so each
  // step starts where the last one ended. The upper bound is 5 and not 3, so positions past the
  // last item are accepted here.
  w.CreateItemCategoryWindow(0x7, -1, -1, false, g.game);
  ASSERT_EQ(w.Windows().back().items.size(), 3u);
  for (uint32_t key : {button::kLeft, button::kLeft, button::kRight, button::kUp, button::kLeft, button::kDown, button::kRight}) {
    w.HandleKeys(key, g.game);
    EXPECT_GE(w.Windows().back().cursor, 0);
    EXPECT_LT(w.Windows().back().cursor, 5);
  }
}

TEST_F(SelectWindowTest, InteractiveWindowAndLevels) {
  // The second window opens level 1 and the third joins it. A starting cursor of -1 gives the
  // third window none, so it is passed over and the second one answers.
  w.CreateWindow(0, 0, false, "a\nb", -1, -1, 1, false);
  w.CreateWindow(50, 0, true, "c\nd\ne", -1, -1, 2, false);
  w.CreateWindow(100, 0, false, "info", -1, -1, -1, false);
  EXPECT_EQ(w.GetCursor(), 2) << "the last window of the top level with a cursor";
  w.SetCursor(9);
  EXPECT_EQ(w.GetCursor(), 2) << "clamped to the last item";
  EXPECT_EQ(w.GetTopWindowType(), kWindowList);
  // Closing the level removes both of its windows at once, and the window of level 0 answers again
  // with its own cursor, 1. A close that finds no window returns 1 instead of 0.
  EXPECT_EQ(w.CloseTopLevel(false, nullptr), 0);
  EXPECT_EQ(w.Windows().size(), 1u);
  EXPECT_EQ(w.GetCursor(), 1);
  EXPECT_EQ(w.CloseTopWindow(false, nullptr), 0);
  EXPECT_EQ(w.CloseTopLevel(false, nullptr), 1) << "empty stack";
  EXPECT_EQ(w.GetCursor(), -1);
  EXPECT_EQ(w.GetTopWindowType(), -1);
  EXPECT_EQ(w.DrawActive(g.game, nullptr), 1);
}

TEST_F(SelectWindowTest, DrawActiveRedrawsTheTopTwoLevelsAndDirtyOnes) {
  // The first window lies on level 0 and each later one opens a level of its own, so index and
  // level agree. The 10-pixel steps let the left edge of a drawn rectangle tell its window: 40 is
  // level 4.
  for (int level = 0; level <= 5; ++level)
    w.CreateWindow(level * 10, level * 10, level > 0, "x", 40, 1, 0, false);
  std::vector<platform::Rect> drawn;
  // With all flags down, a window drawn next is drawn because of its level and not because it is
  // dirty.
  for (auto& window : w.Windows()) window.dirty = false;
  w.DrawActive(g.game, &drawn);
  ASSERT_EQ(drawn.size(), 2u) << "levels 4 and 5";
  EXPECT_EQ(drawn[0].left, 40);
  // Level 3 is outside the top two, so the flag alone brings it in, and drawing it clears the
  // flag.
  w.Windows()[3].dirty = true;
  drawn.clear();
  w.DrawActive(g.game, &drawn);
  EXPECT_EQ(drawn.size(), 3u) << "a dirty window of level 3 is redrawn under top level 5";
  EXPECT_FALSE(w.Windows()[3].dirty);
  // Clearing the top window marks the overlapped ones dirty.
  w.CloseTopWindow(true, &drawn);
  EXPECT_TRUE(w.Windows()[4].dirty);
  EXPECT_FALSE(w.Windows()[0].dirty) << "(0,0)-(40,28) does not overlap (50,50)-(90,78)";
}

TEST_F(SelectWindowTest, CommandGridLabelsByFeetKind) {
  // Item 1 is named by the feet value: 足元 (at one's feet), 罠 (trap) or 階段 (stairs). Value 14 greys
  // it like a #n line. Being blocked gives it the colour of a #r line and also disables item 0,
  // but the label stays.
  struct SCase {
    int32_t feet;
    bool blocked;
    const char* label;
    uint32_t color;
    bool selectable;
  } cases[] = {{9, false, "足元", 0xFFFFFF, true},  {12, false, "足元", 0xFFFFFF, true},
               {10, false, "罠", 0xFFFFFF, true},   {11, false, "罠", 0xFFFFFF, true},
               {13, false, "階段", 0xFFFFFF, true}, {14, false, "足元", 0xA0A0A0, false},
               {13, true, "階段", 0x8080FF, false}};
  for (const auto& c : cases) {
    w.CloseAll();
    w.CreateCommandGrid(-1, -1, false, true, c.feet, 0, 0, c.blocked, 0, false, true);
    const auto& items = w.Windows().back().items;
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[1].text, Cp(c.label)) << c.feet;
    EXPECT_EQ(items[1].color, c.color) << c.feet;
    EXPECT_EQ(items[1].selectable, c.selectable) << c.feet;
    EXPECT_EQ(items[0].selectable, !c.blocked);
    EXPECT_FALSE(items[3].selectable) << "skills flag off";
    EXPECT_TRUE(items[2].selectable) << "dictionary flag on";
  }
  // These look at the window of the last case, the only one left, since CloseAll runs before each
  // creation.
  EXPECT_EQ(w.Windows().back().width, 136);
  EXPECT_FALSE(w.Windows().back().proportionalFont);
}

TEST_F(SelectWindowTest, KanaGridPagesAndYesNo) {
  // A refused page returns 1 and must leave the stack as it was, here empty.
  EXPECT_EQ(w.CreateKanaGrid(0, 0, false, 3, false), 1);
  EXPECT_TRUE(w.Windows().empty());
  EXPECT_EQ(w.CreateKanaGrid(-1, 0, false, 1, true), 0);
  const SWindowRecord& k = w.Windows().back();
  EXPECT_EQ(k.rows, 7);
  // The seven rows get 24 extra pixels here, twice the 12 of an ordinary list, which makes 150.
  EXPECT_EQ(k.height, 7 * 18 + 24);
  EXPECT_EQ(k.cursor, -1);
  EXPECT_EQ(k.items[0].color, 0x80FFFFu);
  // Four bytes are two characters, a full-width space and the kana.
  EXPECT_EQ(k.items[1].text.substr(0, 4), Cp("　ア"));
  w.CreateYesNo(-1, -1, true, 0);
  EXPECT_EQ(w.Windows().back().level, 1);
  // Position 2 is one past the two items, so neither answer is selected yet.
  EXPECT_EQ(w.Windows().back().cursor, 2);
}

// The short form keeps bytes up to index 11, the full form up to index 18. A name that reaches
// that index gets the dots even when nothing is lost: 11 bytes end in "]", 12 already in "..]".
// Only the full form starts with "[". In the last row あ fills bytes 11 and 12, so 13 bytes are
// kept rather than half a character.
TEST(StatusNameTagTest, CutAfterTheLastIndex) {
  struct SCase {
    std::string name;
    bool full;
    std::string tag;
  } cases[] = {
      {std::string(11, 'a'), false, std::string(11, 'a') + "]"},
      {std::string(12, 'a'), false, std::string(12, 'a') + "..]"},
      {std::string(15, 'a'), false, std::string(12, 'a') + "..]"},
      {std::string(18, 'a'), true, "[" + std::string(18, 'a') + "]"},
      {std::string(19, 'a'), true, "[" + std::string(19, 'a') + "..]"},
      // A two-byte character that covers index 11 is kept whole.
      {std::string(11, 'a') + Cp("あ") + "b", false, std::string(11, 'a') + Cp("あ") + "..]"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeStatusNameTag(c.name, c.full), c.tag) << c.name;
}

TEST_F(SelectWindowTest, StatusPanelLines) {
  // The expected turn counts are a sixth of the stored ones, rounded down: 61 gives 10. The full
  // panel's second number also takes in the current floor: (600 + 61) / 6 = 110.
  GetGameConfig().simpleMenuStatus = true;
  g.game.dungeonName = "dungeon";
  g.game.floorTurns = 61;
  w.CreateStatusWindow(false, g.game);
  const SWindowRecord& s = w.Windows().back();
  EXPECT_EQ(s.x, 40);
  EXPECT_EQ(s.width, 240);
  EXPECT_EQ(s.cursor, -1);
  ASSERT_EQ(s.items.size(), 4u);
  EXPECT_EQ(s.items[0].text.substr(0, 16), "[dungeon]       ");
  EXPECT_EQ(s.items[3].text.substr(0, 10), "  10" + Cp("ターン"));
  GetGameConfig().simpleMenuStatus = false;
  g.game.dungeonData.floor.levelLimit = 30;
  g.player().level = 30;
  g.player().exp = 1234;
  g.game.runTurns = 600;
  w.CreateStatusWindow(false, g.game);
  const SWindowRecord& full = w.Windows().back();
  EXPECT_EQ(full.x, 10);
  EXPECT_EQ(full.width, 300);
  ASSERT_EQ(full.items.size(), 4u);
  // The 25 bytes are 9 for the bracketed name, 15 of padding and the first byte of 満, so only half
  // of that character is compared.
  EXPECT_EQ(full.items[0].text.substr(0, 25), "[dungeon]" + std::string(15, ' ') + Cp("満").substr(0, 1));
  EXPECT_EQ(full.items[3].text, "  10/ 110" + Cp("ターン  経験値 ") + "    1234/0")
      << "at the level cap the next level's experience shows 0";
}

TEST(ConditionLinesTest, OrderColoursAndPermanence) {
  // With no condition set one line still comes back, 異常なし (nothing wrong), so the list is not
  // empty.
  SConditionView v;
  EXPECT_EQ(BuildConditionLines(v).size(), 1u);
  EXPECT_EQ(BuildConditionLines(v)[0].text, sjis::FromUtf8("異常なし"));
  // The value 255 means permanent and is shown as 永続 in place of a turn count. Speed level 2 reads
  // as ３倍速, threefold, one more than the level. The speed-up line comes before sleep although it
  // is set after it, and charging comes last.
  v.sleep = 255;
  v.speedUpTurns = 5;
  v.speedLevel = 2;
  v.attackDown = 25;
  v.charging = true;
  const auto lines = BuildConditionLines(v);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, sjis::FromUtf8(" ３倍速  残り5ターン"));
  EXPECT_EQ(lines[0].color, kConditionGood);
  EXPECT_EQ(lines[1].text, sjis::FromUtf8("   睡眠  永続"));
  EXPECT_EQ(lines[1].color, kConditionBad);
  EXPECT_EQ(lines[2].text, sjis::FromUtf8("攻撃力減少 -25%"));
  EXPECT_EQ(lines[3].color, kConditionSkill);
}

TEST_F(SelectWindowTest, ConditionWindowPages) {
  SConditionView v;
  // Eleven conditions are set, which fills a page of ten and leaves one for the second page.
  v.sleep = 3; v.frozen = 3; v.substitute = 3; v.paralysis = 3; v.slow = 3; v.confusion = 3;
  v.blind = 3; v.hallucination = 3; v.rooted = 3; v.powerDown = 3; v.anger = 2;
  int32_t pages = 0;
  w.CreateConditionWindowFrom(v, 10, 20, false, 150, false, &pages);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(w.Windows().back().items.size(), 10u);
  EXPECT_EQ(w.Windows().back().height, 192);
  EXPECT_EQ(w.Windows().back().y, 20);
  // The second page has a single line but keeps the ten-line height, 10 * 18 + 12 = 192, so the
  // window does not change size between pages.
  w.CreateConditionWindowFrom(v, 10, 20, false, 150, true, &pages);
  EXPECT_EQ(w.Windows().back().items.size(), 1u);
  EXPECT_EQ(w.Windows().back().height, 192);
  // One line needs 18 + 12 = 30 pixels, and the centring replaces the y of 20 that is passed in
  // with 105.
  w.CreateConditionWindowFrom(SConditionView{}, 10, 20, false, 150, false, &pages);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(w.Windows().back().height, 30);
  EXPECT_EQ(w.Windows().back().y, (240 - 30) / 2) << "a short list is centred vertically";
  EXPECT_EQ(w.Windows().back().items[0].color, 0xFFFFFFu);
}

}  // namespace

namespace select_window_test {

TEST(ConditionWindowTest, ReadsTheCharacterRecordsAndTheFloorsTimedSkills) {
  gamefake::FakeGame g;
  CSelectWindow w;
  // The window is asked for slot 5, so the states go into that roster record. The lines come out
  // with the good state first, then the bad ones, then the floor's skill.
  gamefake::FakeCharacter& c = g.roster().slots[5];
  c.kind = 3;
  c.type = 40;
  c.bad.sleep = 255;
  c.good.anger = 4;
  c.bad.hold = 3;
  // The hold names a cell, and it must equal the position set below for this to be a hold at the
  // character's own cell.
  c.bad.holdX = 7;
  c.bad.holdY = 8;
  c.x = 7;
  c.y = 8;
  g.game.floorLists.timedSkills[6] = 9;
  int32_t pages = 0;
  w.CreateConditionWindow(5, 10, 10, false, 200, g.game, false, &pages);
  const auto& items = w.Windows().back().items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, sjis::FromUtf8(" イカリ  残り4ターン"));
  EXPECT_EQ(items[1].text, sjis::FromUtf8("   睡眠  永続"));
  EXPECT_EQ(items[2].text, sjis::FromUtf8("移動不可 残り3ターン")) << "held at its own cell";
  EXPECT_EQ(items[3].text, sjis::FromUtf8("精霊の加護 残り9ターン"));
  EXPECT_EQ(items[3].color, kConditionSkill);
  EXPECT_FALSE(items[0].selectable);
}

TEST(ConditionWindowTest, TheFloorsChargeAwakeningAndMindsEyeAreShownInGreen) {
  gamefake::FakeGame g;
  CSelectWindow w;
  // The lines follow the flag order 0, 5, 8. No roster slot is filled in, and -1 is passed in
  // place of one.
  g.game.floorSkillFlags[0] = 1;  // charge
  g.game.floorSkillFlags[5] = 1;  // awakening
  g.game.floorSkillFlags[8] = 1;  // the mind's eye
  int32_t pages = 0;
  w.CreateConditionWindow(-1, 10, 10, false, 200, g.game, false, &pages);
  const auto& items = w.Windows().back().items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, sjis::FromUtf8("気合ため中"));
  EXPECT_EQ(items[1].text, sjis::FromUtf8("覚醒中"));
  EXPECT_EQ(items[2].text, sjis::FromUtf8("心眼"));
  for (const auto& item : items) EXPECT_EQ(item.color, kConditionSkill);
}

}  // namespace

namespace select_window_test {

class SelectWindowDrawTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the application is ready before any text is
  // drawn.
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
  // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to draw when
  // the image list is empty.
  void SetUp() override { ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()); }
  void TearDown() override { GetImage(0, 1); }
  gamefake::FakeGame g;
};

TEST_F(SelectWindowDrawTest, ClipLimitsTheCompositeAndPlainPlanesKeyOnBlack) {
  CSelectWindow w;
  w.SetAlphaSurface(false);
  w.CreateWindow(10, 10, false, "a\nb", 60, -1, 0, false);
  w.CreateWindow(200, 100, false, "c", 60, -1, 0, false);
  w.DrawAll(g.game);
  platform::CPlane screen(320, 240, 0x00FF00);
  const platform::Rect clip{0, 0, 100, 100};
  // The clip ends at 100 both ways, so of the two windows only the one at (10, 10) may reach the
  // screen.
  w.Draw(screen, &clip);
  EXPECT_NE(screen.GetPixel(20, 20) & 0xFFFFFF, 0x00FF00u) << "inside the clip: the first window";
  EXPECT_EQ(screen.GetPixel(220, 110) & 0xFFFFFF, 0x00FF00u) << "outside the clip: untouched";
  EXPECT_EQ(screen.GetPixel(150, 50) & 0xFFFFFF, 0x00FF00u) << "cleared plane areas are keyed away";
  // The plane still holds both windows, so copying it again without a clip is enough; no second
  // DrawAll is needed.
  w.Draw(screen);
  EXPECT_NE(screen.GetPixel(220, 110) & 0xFFFFFF, 0x00FF00u);
}

// A dimmed window's grey line dims as its white lines do: halved from grey it matched the
// panel over a light floor, and only its dark shadow showed, as a near-black line.
TEST_F(SelectWindowDrawTest, AGreyLineOfADimmedWindowDimsAsItsWhiteLinesDo) {
  for (const bool shadow : {false, true}) {
    SCOPED_TRACE(shadow ? "text shadow on" : "text shadow off");
    GetGraphicConfig().textShadow = shadow;
    const std::string text = sjis::FromUtf8("前のフロアを再生する");
    // The second window opens a level above, which dims the first. At y 120 it stays clear of the
    // text rows compared below.
    const auto draw = [&](const std::string& line) {
      CSelectWindow w;
      w.CreateWindow(10, 10, false, line, 200, -1, 0, true);
      w.CreateWindow(100, 120, true, "top", 60, -1, 0, false);
      w.DrawAll(g.game);
      platform::CPlane screen(320, 240, 0xA0A0A0);
      w.Draw(screen);
      return screen;
    };
    const platform::CPlane grey = draw("#n" + text), white = draw(text);
    int differ = 0, brightest = 0;
    for (int y = 18; y < 34; ++y)
      for (int x = 18; x < 200; ++x) {
        differ += (grey.GetPixel(x, y) & 0xFFFFFF) != (white.GetPixel(x, y) & 0xFFFFFF);
        // One colour byte serves as the brightness; the panel is read through the same byte, so
        // the two can be compared.
        brightest = std::max<int>(brightest, grey.GetPixel(x, y) & 0xFF);
      }
    EXPECT_EQ(differ, 0);
    // The panel's own brightness where no text is, right of the line.
    const int panel = static_cast<int>(grey.GetPixel(205, 26) & 0xFF);
    // Equal pixels alone would also pass if neither line could be seen, so the text must be
    // brighter than the panel by more than 24 as well.
    EXPECT_GT(brightest, panel + 24) << "the grey line stands out from the panel over a light floor";
  }
  // The graphic settings are shared, so the shadow is switched off again for the tests that
  // follow.
  GetGraphicConfig().textShadow = false;
}

// A window stacked over another's line leaves out whole each character its edge would cut;
// the characters clear of it are drawn where and as the uncovered line draws them.
TEST_F(SelectWindowDrawTest, AWindowOverAnotherCutsNoCharacterInHalf) {
  // The text shadow (off by default) would reach into the next character's cell.
  GetGraphicConfig().textShadow = false;
  const std::string line = sjis::FromUtf8("冒険を諦めて拠点に戻る");
  // Must be the font the windows draw with, because the character edges are measured with it.
  const platform::FontSpec font{GetProportionalFace(), 14, 400};
  constexpr int kTextX = 18, kTextTop = 18;  // the first window's pen: its origin + 8
  std::vector<int> cells{0};  // the characters' left edges, then the line's end
  // Each character here is two bytes in Shift-JIS, so prefixes growing by 2 do not split one.
  // Eleven characters give twelve entries, and character i spans cells[i] to cells[i + 1].
  for (size_t i = 2; i <= line.size(); i += 2) cells.push_back(platform::MeasureText(line.substr(0, i), font));
  // The cover's right edge through the middle of "諦", the fourth character.
  const int edge = kTextX + (cells[3] + cells[4]) / 2;
  // The line under a window one level up (so dimmed alike), which crosses it at `edge` or
  // stands clear below it.
  const auto draw = [&](const std::string& text, bool crossing) {
    CSelectWindow w;
    w.CreateWindow(10, 10, false, text, 220, -1, 0, false);
    // This window is opened only to learn its final width and then closed, so the real one can be
    // placed with its right edge exactly at `edge`.
    w.CreateWindow(0, 0, true, "x", 40, -1, 0, false);
    const int32_t width = w.Windows().back().width;
    w.CloseTopWindow(false, nullptr);
    w.CreateWindow(crossing ? edge - width : 0, crossing ? 0 : 150, true, "x", 40, -1, 0, false);
    if (crossing) EXPECT_EQ(w.Windows().back().x + w.Windows().back().width, edge);
    w.DrawAll(g.game);
    // The lambda returns a copy, so the plane outlives the window object it came from.
    return w.Plane();
  };
  // `blank` has the same covering window but only a space as text, so it shows the bare panel to
  // compare with.
  const platform::CPlane uncovered = draw(line, false), covered = draw(line, true), blank = draw(" ", true);
  const auto differing = [](const platform::CPlane& a, const platform::CPlane& b, int left, int right) {
    int n = 0;
    for (int y = kTextTop; y < kTextTop + 16; ++y)
      for (int x = left; x < right; ++x) n += (a.GetPixel(x, y) & 0xFFFFFF) != (b.GetPixel(x, y) & 0xFFFFFF);
    return n;
  };
  // Without this check the next one would also pass for a character that has nothing to draw right
  // of the edge.
  ASSERT_NE(differing(uncovered, blank, edge, kTextX + cells[4]), 0) << "the cut character has ink right of the edge";
  EXPECT_EQ(differing(covered, blank, edge, kTextX + cells[4]), 0) << "no half of the cut character beside the window";
  EXPECT_EQ(differing(covered, uncovered, kTextX + cells[4], kTextX + cells.back()), 0) << "the rest drawn whole";
}

TEST_F(SelectWindowDrawTest, CursorBobsOnTheTopLevelOnly) {
  CSelectWindow w;
  w.CreateWindow(10, 10, false, "a\nb", 60, -1, 1, false);
  w.CreateWindow(100, 10, true, "c\nd", 60, -1, 0, false);
  // Has to come first: it paints the lower level's cursor into the plane, while DrawCursors puts
  // the top level's on the screen.
  w.DrawActive(g.game, nullptr);
  std::vector<platform::Rect> rects;
  platform::CPlane screen(320, 240, 0);
  EXPECT_EQ(w.DrawCursors(screen, &rects), 0);
  ASSERT_EQ(rects.size(), 1u) << "only the top level's cursor is drawn on the screen";
  // The cursor starts 6 pixels right of the window's left edge and 8 below its top: 100 + 6 and 10
  // + 8.
  EXPECT_EQ(rects[0].left, 106);
  EXPECT_EQ(rects[0].top, 18);
  // The cursor of the dimmed level was drawn into the plane at its second item, in the
  // two columns left of where the item texts start (x 18).
  const platform::CPlane& plane = w.Plane();
  // Counts the pixels in a strip 2 wide and 12 high whose green part is above 0x30, so dark ones
  // are ignored. An item's strip starts 8 pixels below the window's top, plus 18 for each item
  // before it.
  auto cursorColumns = [&](int top) {
    int lit = 0;
    for (int y = top; y < top + 12; ++y)
      for (int x = 16; x < 18; ++x) lit += (plane.GetPixel(x, y) & 0xFF00) > 0x3000;
    return lit;
  };
  EXPECT_GT(cursorColumns(10 + 18 + 8), 4) << "second item";
  EXPECT_EQ(cursorColumns(10 + 8), 0) << "not the first";
  std::vector<platform::Rect> pointer;
  w.DrawPointer(screen, 50, 60, &pointer);
  ASSERT_EQ(pointer.size(), 1u);
  EXPECT_EQ(pointer[0].right - pointer[0].left, 8);
}

}  // namespace
