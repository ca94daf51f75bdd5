// The item command window's lines as a rule of the item, the situation and the four game
// settings: the labels, which lines are grey or red, the codes behind them and where the
// window stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "scenes/menu_item_command_layout.h"

namespace {

using namespace item_command;

// Each value stands for the facts Place changes on an item in the dungeon. A failure in the
// combination test prints the number, from 0 for kDungeon to 6 for kUnderfoot; a new value also
// has to go into that test's list by hand.
enum class ESituation { kDungeon, kCamp, kReplay, kStorageRun, kMonsterForm, kPotOpen, kUnderfoot };

// One representative item per category (19 stands for "nothing"), as it lies in the bag.
SItemCommandFacts ItemOf(int category) {
  SItemCommandFacts f;
  f.category = category;
  // The kinds 101 to 118 keep clear of the pot kinds the tests use, 270 to 276. A pot gets 270
  // further down, and single cases replace it with 273 for the water pot.
  f.kind = 100 + category;
  f.value = 3;
  f.canNameKind = category >= 5 && category <= 11;
  if (category == 13) f.holdsMonster = true;
  if (category == 10) f.kind = 270;
  return f;
}

// Works on a copy, and the caller may put With around it to change a fact again. A trap underfoot
// needs that, because kUnderfoot fills in 9, an item, as the object in the cell.
SItemCommandFacts Place(SItemCommandFacts f, ESituation s) {
  switch (s) {
    case ESituation::kDungeon: break;
    case ESituation::kCamp: f.inCamp = true; break;
    case ESituation::kReplay: f.playMode = 2; break;
    case ESituation::kStorageRun: f.storageRun = true; break;
    case ESituation::kMonsterForm: f.monsterForm = true; break;
    case ESituation::kPotOpen:
      f.potOpen = true;
      f.openPotKind = 274;
      f.position = 2;
      break;
    case ESituation::kUnderfoot:
      f.position = kUnderfoot;
      f.cellObject = 9;
      f.underfootCategory = f.category;
      break;
  }
  return f;
}

SItemCommandSettings SettingsOf(int bits) {
  SItemCommandSettings s;
  s.twoRowMenu = (bits & 1) != 0;
  s.useFirst = (bits & 2) != 0;
  s.cursorOnSecond = (bits & 4) != 0;
  s.secondRowOnly = (bits & 8) != 0;
  return s;
}

// The window's lines in UTF-8, "|"-separated, the colour prefixes kept.
std::string Lines(const SItemCommandLayout& layout) {
  // The layout's text is Shift-JIS while the expected strings are UTF-8, so it is converted before
  // comparing. Grey empty slots keep their "#n " and are not lost with the line breaks at the end.
  std::string out = sjis::ToUtf8(layout.text);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  for (char& c : out)
    if (c == '\n') c = '|';
  return out;
}

// lines and codes run in parallel: the first code belongs to the text before the first "|", and so
// on. A code above 0 is the command, 0 a grey line with nothing behind it and -1 a command that is
// blocked.
struct SCase {
  const char* what;
  SItemCommandFacts facts;
  int settings;
  const char* lines;
  std::vector<int> codes;
};

// Takes a plain function pointer, so the lambda passed in must not capture. The change comes last
// and therefore wins over what ItemOf and Place have set.
SItemCommandFacts With(SItemCommandFacts f, void (*change)(SItemCommandFacts&)) {
  change(f);
  return f;
}

TEST(ItemCommandLayoutTest, LabelsFollowTheCodeTheCategoryAndTheFlag) {
  struct SLabel {
    int code, category;
    bool flag;
    const char* label;
  };
  // Code 3 is the use command, and its word comes from the category. The flag matters for 1, where
  // it turns equip into take off, and for 14, where without it only "？" shows. Code 10 is blank
  // for a soul, category 13, which gets its naming line from 16 instead; the tables below rely on
  // that. Pairs without a word, such as 3 with a weapon, and the code 21 give a single space.
  const SLabel table[] = {
      {0, 1, false, " "},        {1, 1, false, "装備"},     {1, 1, true, "外す"},
      {2, 5, false, "投げる"},   {2, 3, false, "撃つ"},     {3, 4, false, "食べる"},
      {3, 5, false, "飲む"},     {3, 6, false, "読む"},     {3, 7, false, "振る"},
      {3, 8, false, "描く"},     {3, 9, false, "使う"},     {3, 12, false, "使う"},
      {3, 14, false, "使う"},    {3, 10, false, "入れる"},  {3, 13, false, "入れる"},
      {3, 17, false, "踏む"},    {3, 1, false, " "},        {4, 10, false, "見る"},
      {5, 10, false, "出す"},    {5, 13, false, "放つ"},    {6, 10, false, "割る"},
      {7, 1, false, "置く"},     {8, 1, false, "拾う"},     {9, 1, false, "交換"},
      {10, 5, false, "命名"},    {10, 13, false, " "},      {11, 1, false, "説明　"},
      {12, 13, false, "呼ぶ"},   {13, 13, false, "捕獲"},   {14, 13, true, "憑依"},
      {14, 13, false, "？"},     {15, 13, false, "作戦"},   {16, 5, false, "メモ"},
      {16, 13, false, "命名"},   {17, 1, false, "吸収"},    {18, 5, false, "捨てる"},
      {18, 17, false, "壊す"},   {18, 18, false, "消す"},   {19, 1, false, "合成"},
      {20, 6, false, "変化"},    {21, 1, false, " "},
  };
  for (const SLabel& l : table)
    EXPECT_EQ(sjis::ToUtf8(GetItemCommandLabel(l.code, l.category, l.flag)), l.label)
        << "code " << l.code << " category " << l.category;
}

// One item per category in the dungeon, one column: what each category is offered.
TEST(ItemCommandLayoutTest, EachCategoryInTheBagGetsItsCommands) {
  // All cases use settings 0, one column, where a staff shows the order: use, equip, throw, put
  // down, name, memo, explain. The soul shows how facts choose the commands: with a monster and
  // value 3 it gets 5, 3 and 15, with value 0 it gets 12 instead, and without a monster 13.
  const SCase cases[] = {
      {"weapon", ItemOf(1), 0, "装備|投げる|置く|メモ|説明　", {1, 2, 7, 16, 11}},
      {"shield", ItemOf(2), 0, "装備|投げる|置く|メモ|説明　", {1, 2, 7, 16, 11}},
      {"arrow", ItemOf(3), 0, "装備|撃つ|置く|メモ|説明　", {1, 2, 7, 16, 11}},
      {"food", ItemOf(4), 0, "食べる|投げる|置く|メモ|説明　", {3, 2, 7, 16, 11}},
      {"potion", ItemOf(5), 0, "飲む|投げる|置く|命名|メモ|説明　", {3, 2, 7, 10, 16, 11}},
      {"scroll", ItemOf(6), 0, "読む|投げる|置く|命名|メモ|説明　", {3, 2, 7, 10, 16, 11}},
      {"staff", ItemOf(7), 0, "振る|装備|投げる|置く|命名|メモ|説明　", {3, 1, 2, 7, 10, 16, 11}},
      {"pen", ItemOf(8), 0, "描く|装備|投げる|置く|命名|メモ|説明　", {3, 1, 2, 7, 10, 16, 11}},
      {"stone", ItemOf(9), 0, "使う|装備|投げる|置く|命名|メモ|説明　", {3, 1, 2, 7, 10, 16, 11}},
      {"pot", ItemOf(10), 0, "見る|入れる|投げる|置く|命名|メモ|説明　", {4, 3, 2, 7, 10, 16, 11}},
      {"charm", ItemOf(11), 0, "装備|投げる|置く|命名|メモ|説明　", {1, 2, 7, 10, 16, 11}},
      {"heart", ItemOf(12), 0, "使う|投げる|置く|メモ|説明　", {3, 2, 7, 16, 11}},
      {"soul holding a monster", ItemOf(13), 0, "放つ|入れる|作戦|投げる|置く|命名|説明　",
       {5, 3, 15, 2, 7, 16, 11}},
      {"wing", ItemOf(14), 0, "使う|投げる|置く|メモ|説明　", {3, 2, 7, 16, 11}},
      {"medal", ItemOf(15), 0, "装備|投げる|置く|メモ|説明　", {1, 2, 7, 16, 11}},
      {"money", ItemOf(16), 0, "投げる|置く|メモ|説明　", {2, 7, 16, 11}},
      {"trap in the bag", ItemOf(17), 0, "投げる|置く|メモ|説明　", {2, 7, 16, 11}},
      {"equipped sword", With(ItemOf(1), [](SItemCommandFacts& f) { f.equipped = true; }), 0,
       "外す|投げる|置く|メモ|説明　", {1, 2, 7, 16, 11}},
      {"empty soul", With(ItemOf(13), [](SItemCommandFacts& f) { f.holdsMonster = false; }), 0,
       "捕獲|投げる|置く|命名|説明　", {13, 2, 7, 16, 11}},
      {"soul resting at 0", With(ItemOf(13), [](SItemCommandFacts& f) { f.value = 0; }), 0,
       "呼ぶ|投げる|置く|命名|説明　", {12, 2, 7, 16, 11}},
      {"water pot with water", With(ItemOf(10), [](SItemCommandFacts& f) {
         f.kind = 273;
         f.firstContentFilled = true;
       }), 0, "見る|入れる|出す|投げる|置く|命名|メモ|説明　", {4, 3, 5, 2, 7, 10, 16, 11}},
      {"an item underfoot: exchange instead of put down", With(ItemOf(4), [](SItemCommandFacts& f) {
         f.cellObject = 9;
       }), 0, "食べる|投げる|交換|メモ|説明　", {3, 2, 9, 16, 11}},
      {"a trap underfoot blocks putting down only where traps are picked up",
       With(ItemOf(4), [](SItemCommandFacts& f) {
         f.cellObject = 10;
         f.trapsPickable = true;
       }), 0, "食べる|投げる|交換|メモ|説明　", {3, 2, 9, 16, 11}},
      {"a warp underfoot leaves the cell free", With(ItemOf(4), [](SItemCommandFacts& f) {
         // trapsPickable stays set as in the case before, so the object alone, 11 for 10, brings
         // back put down, 7 for 9.
         f.cellObject = 11;
         f.trapsPickable = true;
       }), 0, "食べる|投げる|置く|メモ|説明　", {3, 2, 7, 16, 11}},
  };
  for (const SCase& c : cases) {
    const SItemCommandLayout l = BuildItemCommandLayout(c.facts, SettingsOf(c.settings));
    EXPECT_EQ(Lines(l), c.lines) << c.what;
    EXPECT_EQ(l.codes, c.codes) << c.what;
  }
}

// The same items in the other situations.
TEST(ItemCommandLayoutTest, TheSituationChangesTheCommands) {
  // Sets both facts the spells go by. The family picks the command: the heroine gets compose, 19,
  // on food, while Zid gets absorb, 17, on a sword and change, 20, on a scroll. It stands just
  // before the explanation. A sword for Zid also has no equip line.
  auto magic = [](SItemCommandFacts f, int family) {
    f.magicUsed = true;
    f.family = family;
    return f;
  };
  // Replay and monster form take commands away, and camp offers discarding, 18, in place of
  // throwing and putting down. The storage run adds 18 to the full list, and an open pot of kind
  // 274 adds take out, 5. In an unknown pot even the explanation is grey with code 0, and the
  // two-column setting still gives that single line.
  const SCase cases[] = {
      {"camp: pot", Place(ItemOf(10), ESituation::kCamp), 0, "見る|捨てる|説明　", {4, 18, 11}},
      {"camp: pot, two columns", Place(ItemOf(10), ESituation::kCamp), 1, "見る|捨てる|説明　",
       {4, 18, 11}},
      {"camp: sword", Place(ItemOf(1), ESituation::kCamp), 0, "捨てる|説明　", {18, 11}},
      {"replay: potion", Place(ItemOf(5), ESituation::kReplay), 0, "説明　", {11}},
      {"replay: pot", Place(ItemOf(10), ESituation::kReplay), 0, "見る|説明　", {4, 11}},
      {"monster form: potion", Place(ItemOf(5), ESituation::kMonsterForm), 0, "命名|メモ|説明　",
       {10, 16, 11}},
      {"monster form: food", Place(ItemOf(4), ESituation::kMonsterForm), 0, "メモ|説明　", {16, 11}},
      {"monster form: soul holding a monster", Place(ItemOf(13), ESituation::kMonsterForm), 0,
       "命名|説明　", {16, 11}},
      {"monster form: food underfoot is picked up", With(Place(ItemOf(4), ESituation::kUnderfoot),
                                                         [](SItemCommandFacts& f) { f.monsterForm = true; }),
       0, "拾う|メモ|説明　", {8, 16, 11}},
      {"storage run: food", Place(ItemOf(4), ESituation::kStorageRun), 0,
       "食べる|投げる|置く|メモ|捨てる|説明　", {3, 2, 7, 16, 18, 11}},
      {"pot open (a pot whose contents act as the bag): food", Place(ItemOf(4), ESituation::kPotOpen), 0,
       "食べる|投げる|出す|置く|メモ|説明　", {3, 2, 5, 7, 16, 11}},
      {"pot open: an ordinary pot's content", With(Place(ItemOf(4), ESituation::kPotOpen),
                                                   [](SItemCommandFacts& f) { f.openPotKind = 270; }),
       0, "説明　", {11}},
      {"pot open: an unknown pot's content", With(Place(ItemOf(4), ESituation::kPotOpen),
                                                  [](SItemCommandFacts& f) { f.openPotKind = 276; }),
       1, "#n説明　", {0}},
      {"underfoot: scroll", Place(ItemOf(6), ESituation::kUnderfoot), 0,
       "拾う|読む|投げる|交換|命名|メモ|説明　", {8, 3, 2, 9, 10, 16, 11}},
      {"underfoot: trap", With(Place(ItemOf(17), ESituation::kUnderfoot), [](SItemCommandFacts& f) {
         // Place has put an item, 9, into the cell. For a trap the object becomes 10 and isItem
         // false, and with traps not pickable only stepping on it, 3, and the explanation remain.
         f.isItem = false;
         f.cellObject = 10;
       }), 0, "踏む|説明　", {3, 11}},
      {"underfoot: trap where traps are picked up, in the storage run",
       With(Place(ItemOf(17), ESituation::kUnderfoot), [](SItemCommandFacts& f) {
         f.isItem = false;
         f.cellObject = 10;
         f.trapsPickable = true;
         f.storageRun = true;
       }), 0, "拾う|踏む|交換|壊す|説明　", {8, 3, 9, 18, 11}},
      {"underfoot: spell circle", With(Place(ItemOf(18), ESituation::kUnderfoot), [](SItemCommandFacts& f) {
         f.isItem = false;
         f.cellObject = 12;
       }), 0, "説明　", {11}},
      {"magic: compose for the heroine", magic(ItemOf(4), monster_family::kHeroine), 0, "食べる|投げる|置く|メモ|合成|説明　",
       {3, 2, 7, 16, 19, 11}},
      {"magic: absorb a sword for zid", magic(ItemOf(1), monster_family::kZid), 0, "投げる|置く|メモ|吸収|説明　",
       {2, 7, 16, 17, 11}},
      {"magic: change a scroll for zid", magic(ItemOf(6), monster_family::kZid), 0,
       "読む|投げる|置く|命名|メモ|変化|説明　", {3, 2, 7, 10, 16, 20, 11}},
      {"magic: a wet scroll cannot be changed", With(magic(ItemOf(6), monster_family::kZid), [](SItemCommandFacts& f) {
         f.wetOrFrozen = true;
       }), 0, "読む|投げる|置く|命名|メモ|説明　", {3, 2, 7, 10, 16, 11}},
      {"magic: souls are not composed", magic(ItemOf(13), monster_family::kHeroine), 0, "放つ|入れる|作戦|投げる|置く|命名|説明　",
       {5, 3, 15, 2, 7, 16, 11}},
      {"possessing souls", With(ItemOf(13), [](SItemCommandFacts& f) { f.soulsPossess = true; }), 0,
       "放つ|入れる|作戦|憑依|投げる|置く|命名|説明　", {5, 3, 15, 14, 2, 7, 16, 11}},
  };
  for (const SCase& c : cases) {
    const SItemCommandLayout l = BuildItemCommandLayout(c.facts, SettingsOf(c.settings));
    EXPECT_EQ(Lines(l), c.lines) << c.what;
    EXPECT_EQ(l.codes, c.codes) << c.what;
  }
}

TEST(ItemCommandLayoutTest, SealsMakeUseLinesRedAndACircleGreysLettingGo) {
  auto sealed = [](SItemCommandFacts f) {
    f.sealed = true;
    return f;
  };
  auto circle = [](SItemCommandFacts f) {
    f.blockedByCircle = true;
    return f;
  };
  // A seal turns the commands that use the item red with code -1: 3, 5 and 13, but not look,
  // strategy or equip. A circle greys taking off, throwing, putting down and exchanging, also with
  // -1. Grey with -1 is a command refused for now; grey with 0 is an empty slot of the two-column
  // form, as the last case shows beside its red line.
  const SCase cases[] = {
      {"sealed staff", sealed(ItemOf(7)), 0, "#r振る|装備|投げる|置く|命名|メモ|説明　",
       {-1, 1, 2, 7, 10, 16, 11}},
      {"sealed soul", sealed(ItemOf(13)), 0, "#r放つ|#r入れる|作戦|投げる|置く|命名|説明　",
       {-1, -1, 15, 2, 7, 16, 11}},
      {"sealed empty soul", With(sealed(ItemOf(13)), [](SItemCommandFacts& f) { f.holdsMonster = false; }),
       0, "#r捕獲|投げる|置く|命名|説明　", {-1, 2, 7, 16, 11}},
      {"sealed water pot", With(sealed(ItemOf(10)), [](SItemCommandFacts& f) {
         f.kind = 273;
         f.firstContentFilled = true;
       }), 0, "見る|#r入れる|#r出す|投げる|置く|命名|メモ|説明　", {4, -1, -1, 2, 7, 10, 16, 11}},
      {"circle: equipped sword", With(circle(ItemOf(1)), [](SItemCommandFacts& f) { f.equipped = true; }),
       0, "#n外す|#n投げる|#n置く|メモ|説明　", {-1, -1, -1, 16, 11}},
      {"circle: unequipped sword can still be equipped", circle(ItemOf(1)), 0,
       "装備|#n投げる|#n置く|メモ|説明　", {1, -1, -1, 16, 11}},
      {"circle: exchange", With(circle(ItemOf(4)), [](SItemCommandFacts& f) { f.cellObject = 9; }), 0,
       "食べる|#n投げる|#n交換|メモ|説明　", {3, -1, -1, 16, 11}},
      {"sealed staff, two columns", sealed(ItemOf(7)), 1,
       "#r振る|置く|#n出す|命名|説明　|装備|投げる|#n |メモ|#n ", {-1, 7, 0, 10, 11, 1, 2, 0, 16, 0}},
  };
  for (const SCase& c : cases) {
    const SItemCommandLayout l = BuildItemCommandLayout(c.facts, SettingsOf(c.settings));
    EXPECT_EQ(Lines(l), c.lines) << c.what;
    EXPECT_EQ(l.codes, c.codes) << c.what;
  }
}

TEST(ItemCommandLayoutTest, TheFourSettingsArrangeTheLinesAndTheCursor) {
  const SItemCommandFacts scroll = Place(ItemOf(6), ESituation::kUnderfoot);
  const SItemCommandFacts potion = ItemOf(5);
  // Only the family is set and no magic, so the case shows Zid's missing equip command by itself:
  // in two columns its slot holds a grey equip line with code 0.
  SItemCommandFacts zidsSword = ItemOf(1);
  zidsSword.family = monster_family::kZid;
  struct SArranged {
    const char* what;
    SItemCommandFacts facts;
    int settings;  // 1 two columns, 2 use first, 4 cursor second, 8 only with two columns
    const char* lines;
    std::vector<int> codes;
    // rows is the length of one column, or -1 for a single column. The text runs down the left
    // column first, so with 6 rows codes[0] and codes[6] stand side by side.
    int x, y, cursor, rows;
  };
  // In the scroll's plain order 8 comes before 3; use first swaps the two, giving 3, 8. Cursor
  // second moves the cursor from 0 to 1 and y from 20 to 4. With bit 8 both wait for two columns,
  // so 14 changes nothing in one column. Without a pick-up line the potion ignores both, and the
  // camp pot stays in one column although 7 asks for two.
  const SArranged cases[] = {
      {"scroll underfoot, plain", scroll, 0, "拾う|読む|投げる|交換|命名|メモ|説明　",
       {8, 3, 2, 9, 10, 16, 11}, 236, 20, 0, -1},
      {"use first: pick up second", scroll, 2, "読む|拾う|投げる|交換|命名|メモ|説明　",
       {3, 8, 2, 9, 10, 16, 11}, 236, 20, 0, -1},
      {"use first and cursor second", scroll, 2 | 4, "読む|拾う|投げる|交換|命名|メモ|説明　",
       {3, 8, 2, 9, 10, 16, 11}, 236, 4, 1, -1},
      {"use first only with two columns: one column stays", scroll, 2 | 4 | 8,
       "拾う|読む|投げる|交換|命名|メモ|説明　", {8, 3, 2, 9, 10, 16, 11}, 236, 20, 0, -1},
      {"cursor second without use first", scroll, 4, "拾う|読む|投げる|交換|命名|メモ|説明　",
       {8, 3, 2, 9, 10, 16, 11}, 236, 4, 1, -1},
      // Two columns start from the rows (use, equip), (put down, throw), (take out, -),
      // (name, memo): what an item lacks stands grey in its place.
      {"two columns", scroll, 1, "拾う|読む|交換|#n出す|命名|説明　|#n |#n装備|投げる|#n |メモ|#n ",
       {8, 3, 9, 0, 10, 11, 0, 0, 2, 0, 16, 0}, 196, 20, 0, 6},
      {"two columns, use first", scroll, 1 | 2 | 8,
       "読む|拾う|交換|#n出す|命名|説明　|#n |#n装備|投げる|#n |メモ|#n ",
       {3, 8, 9, 0, 10, 11, 0, 0, 2, 0, 16, 0}, 196, 20, 0, 6},
      {"two columns, cursor second counts with only-two-columns", scroll, 1 | 4 | 8,
       "拾う|読む|交換|#n出す|命名|説明　|#n |#n装備|投げる|#n |メモ|#n ",
       {8, 3, 9, 0, 10, 11, 0, 0, 2, 0, 16, 0}, 196, 4, 1, 6},
      {"potion in the bag, two columns: five rows, throw beside put down, grey equip and take out",
       potion, 1, "飲む|置く|#n出す|命名|説明　|#n装備|投げる|#n |メモ|#n ",
       {3, 7, 0, 10, 11, 0, 2, 0, 16, 0}, 196, 20, 0, 5},
      {"food in the bag, two columns: the same five rows, naming grey", ItemOf(4), 1,
       "食べる|置く|#n出す|#n命名|説明　|#n装備|投げる|#n |メモ|#n ",
       {3, 7, 0, 0, 11, 0, 2, 0, 16, 0}, 196, 20, 0, 5},
      {"zid equips no sword: the equip slot shown grey", zidsSword, 1,
       "#n装備|置く|#n出す|#n命名|説明　|#n |投げる|#n |メモ|#n ", {0, 7, 0, 0, 11, 0, 2, 0, 16, 0},
       196, 20, 0, 5},
      {"potion in the bag, use first without pick-up changes nothing", potion, 2 | 4,
       "飲む|投げる|置く|命名|メモ|説明　", {3, 2, 7, 10, 16, 11}, 236, 20, 0, -1},
      {"camp pot, two columns: one column", Place(ItemOf(10), ESituation::kCamp), 1 | 2 | 4,
       "見る|捨てる|説明　", {4, 18, 11}, 236, 20, 0, -1},
  };
  for (const SArranged& c : cases) {
    const SItemCommandLayout l = BuildItemCommandLayout(c.facts, SettingsOf(c.settings));
    EXPECT_EQ(Lines(l), c.lines) << c.what;
    EXPECT_EQ(l.codes, c.codes) << c.what;
    EXPECT_EQ(l.x, c.x) << c.what;
    EXPECT_EQ(l.y, c.y) << c.what;
    EXPECT_EQ(l.cursor, c.cursor) << c.what;
    EXPECT_EQ(l.rows, c.rows) << c.what;
    EXPECT_EQ(l.twoColumns, c.rows != -1) << c.what;
  }
}

// Every category in every situation under every combination of the four settings: the
// lines and codes agree, red lines only come from a seal, grey lines are never chosen,
// and the lines one column offers are the ones two columns offer as usable.
TEST(ItemCommandLayoutTest, EveryCombinationKeepsLinesCodesAndColoursInStep) {
  const ESituation situations[] = {ESituation::kDungeon,     ESituation::kCamp,    ESituation::kReplay,
                                   ESituation::kStorageRun,  ESituation::kMonsterForm,
                                   ESituation::kPotOpen,     ESituation::kUnderfoot};
  for (int category = 1; category <= 18; ++category) {
    for (ESituation s : situations) {
      for (int sealedCircle = 0; sealedCircle < 4; ++sealedCircle) {
        SItemCommandFacts f = Place(ItemOf(category), s);
        f.sealed = (sealedCircle & 1) != 0;
        f.blockedByCircle = (sealedCircle & 2) != 0;
        if (category >= 17 && s == ESituation::kUnderfoot) f.isItem = false;
        std::vector<int> usableOneColumn, usableTwoColumns;
        for (int bits = 0; bits < 16; ++bits) {
          const SItemCommandLayout l = BuildItemCommandLayout(f, SettingsOf(bits));
          const std::string what = "category " + std::to_string(category) + " situation " +
                                   std::to_string(static_cast<int>(s)) + " settings " + std::to_string(bits);
          std::vector<std::string> lines;
          size_t start = 0;
          // Splitting the Shift-JIS bytes at a line break cannot cut a character in two, because
          // second bytes start at 0x40. Text after the last line break is not collected, so a last
          // line without one shows as a count that differs from the codes.
          for (size_t i = 0; i < l.text.size(); ++i)
            if (l.text[i] == '\n') {
              lines.push_back(l.text.substr(start, i - start));
              start = i + 1;
            }
          // Has to be fatal: the loop below reads codes[i] for each line.
          ASSERT_EQ(lines.size(), l.codes.size()) << what;
          ASSERT_FALSE(lines.empty()) << what;
          std::vector<int> usable;
          for (size_t i = 0; i < lines.size(); ++i) {
            const bool red = lines[i].rfind("#r", 0) == 0;
            const bool grey = lines[i].rfind("#n", 0) == 0;
            if (red) {
              EXPECT_TRUE(f.sealed) << what;
              EXPECT_EQ(l.codes[i], kUnusable) << what;
            }
            if (grey) {
              // Grey covers both meanings, -1 for a command refused by the circle and 0 for an
              // empty slot, so only codes above 0 are ruled out.
              EXPECT_LE(l.codes[i], 0) << what;
            }
            if (!red && !grey) {
              EXPECT_GE(l.codes[i], 0) << what;
            }
            if (l.codes[i] > 0) usable.push_back(l.codes[i]);
          }
          // The two forms list the commands in different orders, so they are sorted first: the
          // potion's 3, 2, 7, 10, 16, 11 and 3, 7, 10, 11, 2, 16 both become 2, 3, 7, 10, 11, 16.
          std::sort(usable.begin(), usable.end());
          // Only the settings 0 and 1 are kept, one and two columns with nothing else switched on;
          // the other 14 are checked line by line but not compared with each other.
          if (bits == 0) usableOneColumn = usable;
          if (bits == 1) usableTwoColumns = usable;
        }
        EXPECT_EQ(usableOneColumn, usableTwoColumns)
            << "category " << category << " situation " << static_cast<int>(s);
      }
    }
  }
}

}  // namespace
