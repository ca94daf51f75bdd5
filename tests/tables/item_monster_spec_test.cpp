/*
 * Parses item and monster cells into SItemSpec and SMonsterSpec and checks the fields together
 * with the exact log entries. A cell's name part decides whether Parse accepts it (0) or refuses
 * it (1), while a faulty option is only logged and the other options still apply. Names are
 * resolved through the one installed INameLookup, and numbers in options through the evaluator
 * passed in. That lookup is shared by the whole process, so whatever installs one has to put the
 * earlier one back, which the last test checks.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "name_lookup_fixture.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "support/temp_dir.h"
#include "tables/formula_evaluator.h"
#include "tables/item_spec.h"
#include "tables/monster_spec.h"
#include "tables/spec_text.h"

namespace {

// The names are looked up as CP932, while the literals here are UTF-8.
std::string U(const char* utf8) { return sjis::FromUtf8(utf8); }

// Parses specs with the fixture names and a real error log in a temp folder, so that
// what the user would read in the log can be checked.
class CSpecCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetLogFile(dir / "ErrorLog.txt");
    log.SetSource(12, "item.txt");
    eval.SetFloor(6, 0);
  }

  // The entries written so far, without the date line.
  std::vector<std::string> Logged() const {
    // The log holds UTF-8; converting it lets the entries be compared with CP932 text.
    const std::string text = sjis::FromUtf8(dir.Read("ErrorLog.txt"));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      // A last line without CR LF still counts: its end is the end of the text, and the step of
      // two then ends the loop.
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    // The check matters when nothing was logged, as erasing from an empty vector is undefined.
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }
  // The message is given in UTF-8 and converted here, but the detail must already be CP932.
  std::string Entry(const char* message, const std::string& detail) const {
    return "item.txt line 12:" + U(message) + "(" + detail + ")";
  }

  // Constructing this installs the fixture names and destroying it restores the previous lookup,
  // so each test has them for its whole length. Members are destroyed in reverse order, so the log
  // goes before its folder.
  CFixtureNameLookup names;
  testsupport::TempDir dir;
  CErrorLog log;
  CFormulaEvaluator eval;
};

// ---------------------------------------------------------------- item specs

TEST_F(CSpecCellTest, ItemNamesKindsHeartsAndPots) {
  struct SCase { const char* spec; uint16_t item; uint16_t monster; };
  // A heart or pot keeps its own kind in item and its monster beside it: "スライムの心" is item 300 with
  // monster 28. The split is at the last の, so "石の巨人の心" gives the monster "石の巨人", 44.
  const std::vector<SCase> cases = {
      {"薬草", 200, 0xFFFF},
      {"ただの壷", 320, 0xFFFF},          // 壷 is read as 壺
      {"スライムの心", 300, 28},
      {"スライムの壺", 305, 28},
      {"スライムの壷", 305, 28},
      {"石の巨人の心", 300, 44},          // the monster name holds a の itself
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.spec);
    SItemSpec spec;
    EXPECT_EQ(spec.Parse(U(c.spec), "", eval, log), 0);
    EXPECT_EQ(spec.item, c.item);
    EXPECT_EQ(spec.monster, c.monster);
    EXPECT_FALSE(spec.typeFlag);
    EXPECT_EQ(spec.GetFixedItemId(), c.item);
  }
  EXPECT_TRUE(Logged().empty());
}

TEST_F(CSpecCellTest, ItemCategoryAndAppearKeywords) {
  SItemSpec spec;
  EXPECT_EQ(spec.Parse("@" + U("盾"), "", eval, log), 0);
  // With typeFlag set, item holds a category number instead of a kind, which is why no fixed item
  // is reported.
  EXPECT_EQ(spec.item, 2);
  EXPECT_TRUE(spec.typeFlag);
  EXPECT_EQ(spec.GetFixedItemId(), -1);

  const std::vector<std::pair<const char*, int>> keywords = {
      {"フロア出現", 1}, {"店出現", 2}, {"変化出現", 3}, {"宝出現", 4}};
  for (const auto& [text, appear] : keywords) {
    SItemSpec k;
    EXPECT_EQ(k.Parse(U(text), "", eval, log), 0);
    EXPECT_EQ(k.appear, appear);
    EXPECT_EQ(k.item, 0xFFFF);
    EXPECT_EQ(k.GetFixedItemId(), -1);
  }

  SItemSpec off;
  // The name text may carry options of its own after a tab; "off" disables the entry but its
  // keyword is still read.
  EXPECT_EQ(off.Parse(U("フロア出現") + "\toff", "", eval, log), 0);
  EXPECT_EQ(off.appear, 1);
  EXPECT_FALSE(off.enabled);
  EXPECT_TRUE(Logged().empty());
}

TEST_F(CSpecCellTest, RefusedItemSpecsAreLogged) {
  SItemSpec a, b, c, d, e;
  // The category is logged without its "@", whereas a failed heart is logged as the whole name and
  // not just the monster's part.
  EXPECT_EQ(a.Parse("@" + U("宝石"), "", eval, log), 1);
  EXPECT_EQ(b.Parse(U("きのこ"), "", eval, log), 1);
  EXPECT_EQ(c.Parse(U("ゴーストの心"), "", eval, log), 1);  // unknown monster
  EXPECT_EQ(d.Parse(U("封印の巻物"), "", eval, log), 1);    // kind 355 or more
  EXPECT_EQ(e.Parse(U("スライムの剣"), "", eval, log), 1);  // a monster, but no heart or pot
  const std::vector<std::string> expected = {
      Entry("存在しないタイプ名です", U("宝石")),
      Entry("存在しないアイテム名です", U("きのこ")),
      Entry("存在しないアイテム名です", U("ゴーストの心")),
      Entry("存在しないアイテム名です", U("封印の巻物")),
      Entry("存在しないアイテム名です", U("スライムの剣")),
  };
  // The whole list is compared, so a second entry for the same cell would fail too.
  EXPECT_EQ(Logged(), expected);
}

TEST_F(CSpecCellTest, ItemOptionsFillListsAndMarks) {
  SItemSpec spec;
  // Both ";" and a tab separate options. "+=2" becomes an add of 2, and ":=floor" a set to the
  // evaluated floor, 6. The marks are joined in the order given, each followed by a comma.
  const std::string options = "count:+=2;" + U("呪") + "\tcapacity:=floor;" + U("炎の息") +
                              ";" + U("未識別");
  EXPECT_EQ(spec.Parse(U("木の盾"), options, eval, log), 0);
  EXPECT_EQ(spec.item, 50);
  ASSERT_EQ(spec.count.items.size(), 1u);
  EXPECT_EQ(spec.count.items[0], SValueModifier(SValueModifier::kAdd, 2));
  ASSERT_EQ(spec.capacity.items.size(), 1u);
  EXPECT_EQ(spec.capacity.items[0], SValueModifier(SValueModifier::kSet, 6));
  EXPECT_EQ(spec.marks, U("呪") + "," + U("炎の息") + "," + U("未識別") + ",");
  EXPECT_TRUE(spec.enabled);
  EXPECT_TRUE(Logged().empty());
}

TEST_F(CSpecCellTest, ItemCountBaseKeepsTheEarlierOption) {
  SItemSpec spec;
  // "count:base" adds no modifier and removes none, so the set to 2 from the first option is what
  // remains.
  EXPECT_EQ(spec.Parse(U("薬草"), "count:2\tcount:base", eval, log), 0);
  ASSERT_EQ(spec.count.items.size(), 1u);
  EXPECT_EQ(spec.count.items[0], SValueModifier(SValueModifier::kSet, 2));
}

TEST_F(CSpecCellTest, ItemOptionErrorsDoNotRefuse) {
  SItemSpec spec;
  const std::string options = "weight:3;count:4;" + U("飛行") + ";color";
  // The item name is good, so the result is 0 in spite of the unknown "weight", the unknown
  // special and the bare "color".
  EXPECT_EQ(spec.Parse(U("薬草"), options, eval, log), 0);
  ASSERT_EQ(spec.count.items.size(), 1u);  // the good part still applies
  EXPECT_EQ(spec.marks, "");
  // The cell's option fault is found twice (the bad special, then the last option); the
  // log names it once.
  const std::vector<std::string> expected = {
      Entry("アイテム指定のオプションが不正です", options),
      Entry("存在しない特技です", U("飛行")),
  };
  EXPECT_EQ(Logged(), expected);
}

TEST_F(CSpecCellTest, ItemKindKeywords) {
  // 20 stands for all kinds and 0 for none, in either spelling; -1 means the text is no usable
  // kind. No log is passed here, so reporting is left to ApplyItemKindCell.
  EXPECT_EQ(ParseItemKind(U("全て")), 20);
  EXPECT_EQ(ParseItemKind(U("すべて")), 20);
  EXPECT_EQ(ParseItemKind(U("無し")), 0);
  EXPECT_EQ(ParseItemKind(U("なし")), 0);
  EXPECT_EQ(ParseItemKind(U("魔法陣")), 18);
  EXPECT_EQ(ParseItemKind(U("謎")), -1);  // a category beyond the 19 kinds
  EXPECT_EQ(ParseItemKind(U("宝石")), -1);

  // Cells build on the same set: a kind is added, an empty cell changes nothing, "なし" empties the
  // set and "全て" fills it with 0 to 19. An unknown kind is logged.
  std::set<int> kinds;
  ApplyItemKindCell(kinds, U("武器"), log);
  ApplyItemKindCell(kinds, "", log);
  ApplyItemKindCell(kinds, U("盾"), log);
  EXPECT_EQ(kinds, (std::set<int>{1, 2}));
  ApplyItemKindCell(kinds, U("なし"), log);
  EXPECT_TRUE(kinds.empty());
  ApplyItemKindCell(kinds, U("全て"), log);
  EXPECT_EQ(kinds.size(), 20u);
  EXPECT_EQ(*kinds.begin(), 0);
  EXPECT_EQ(*kinds.rbegin(), 19);
  ApplyItemKindCell(kinds, U("宝石"), log);
  EXPECT_EQ(Logged(), std::vector<std::string>{Entry("存在しないアイテムの種類です", U("宝石"))});
}

// ---------------------------------------------------------------- monster specs

TEST_F(CSpecCellTest, MonsterNameFamilyAttributeAndFloorForms) {
  SMonsterSpec named;
  EXPECT_EQ(named.Parse(U("大スライム"), "", eval, log), 0);
  EXPECT_EQ(named.monster, 29);
  EXPECT_EQ(named.level, -1);
  EXPECT_FALSE(named.familyFlag);
  EXPECT_FALSE(named.attributeFlag);
  // Four ids make a family: 29 / 4 is 7, with remainder 1.
  EXPECT_TRUE(named.IsFixedOfFamily(7));

  SMonsterSpec family;
  // The "@" keeps the named monster's id and marks it as standing for its family.
  EXPECT_EQ(family.Parse("@" + U("ドラゴン"), "", eval, log), 0);
  EXPECT_EQ(family.monster, 40);
  EXPECT_TRUE(family.familyFlag);

  SMonsterSpec attribute;
  // The comma makes this an attribute, not a family. Levels are written from 1 and stored from 0,
  // so 3 becomes 2.
  EXPECT_EQ(attribute.Parse("@" + U("獣") + ",3", "", eval, log), 0);
  EXPECT_EQ(attribute.monster, 2);
  EXPECT_EQ(attribute.level, 2);
  EXPECT_TRUE(attribute.attributeFlag);
  EXPECT_FALSE(attribute.familyFlag);
  // The 2 in monster is an attribute flag here; taken as an id it would wrongly belong to family
  // 0.
  EXPECT_FALSE(attribute.IsFixedOfFamily(0));

  SMonsterSpec anyLevel;
  // The "@" may be left out before an attribute, and an empty level after the comma leaves it at
  // -1, any level.
  EXPECT_EQ(anyLevel.Parse(U("飛") + ",", "", eval, log), 0);
  EXPECT_EQ(anyLevel.monster, 4);
  EXPECT_EQ(anyLevel.level, -1);

  SMonsterSpec floor;
  EXPECT_EQ(floor.Parse(U("フロア出現"), "", eval, log), 0);
  EXPECT_TRUE(floor.floorFlag);
  EXPECT_EQ(floor.monster, 0xFFFF);
  EXPECT_TRUE(Logged().empty());

  SMonsterSpec unknown;
  // Only the attribute is logged, without the level after the comma.
  EXPECT_EQ(unknown.Parse(U("ゴースト") + ",2", "", eval, log), 1);
  EXPECT_EQ(Logged(),
            std::vector<std::string>{Entry("存在しないモンスター属性です", U("ゴースト"))});
}

TEST_F(CSpecCellTest, MonsterOptions) {
  SMonsterSpec spec;
  // An earlier modifier is put in first to show that the "Lv" option starts its list afresh: just
  // the +1 is left, not +9 and +1.
  spec.levelChange.Push(SValueModifier(SValueModifier::kAdd, 9));
  // The bare 3 is passed over without a log entry. "drop:1,4" is read as numerator and
  // denominator, and the held item goes through the item names to 200.
  const std::string options = "3;Lv:+=1;boss\tsleep:" + U("深い") + ";" + U("炎の息") + ";" +
                              U("回復") + "\titem:" + U("薬草") + ";drop:1,4;capacity:base";
  EXPECT_EQ(spec.Parse(U("スライム"), options, eval, log), 0);
  ASSERT_EQ(spec.levelChange.items.size(), 1u);  // replaced, the 3 ignored
  EXPECT_EQ(spec.levelChange.items[0], SValueModifier(SValueModifier::kAdd, 1));
  EXPECT_TRUE(spec.boss);
  EXPECT_EQ(spec.sleep, 4);
  EXPECT_EQ(spec.abilities, U("炎の息") + "," + U("回復") + ",");
  EXPECT_EQ(spec.heldItem.item, 200);
  EXPECT_EQ(spec.drop.numerator, 1u);
  EXPECT_EQ(spec.drop.denominator, 4);
  EXPECT_TRUE(spec.capacity.items.empty());  // a fresh list: base inherits nothing
  EXPECT_TRUE(Logged().empty());
}

TEST_F(CSpecCellTest, MonsterOptionErrorsAreLoggedAndOthersApply) {
  SMonsterSpec spec;
  // Option names ignore case, so "LV" works like "Lv". The unknown "speed" logs the full option
  // text, while a bad value logs only itself.
  const std::string options = "speed:2;LV:+=2;sleep:" + U("うとうと") + ";" + U("歌う") +
                              ";item:" + U("きのこ") + ";drop:50";
  EXPECT_EQ(spec.Parse(U("スライム"), options, eval, log), 0);
  ASSERT_EQ(spec.levelChange.items.size(), 1u);
  EXPECT_EQ(spec.sleep, 0);
  EXPECT_EQ(spec.abilities, "");
  EXPECT_EQ(spec.heldItem.item, 0xFFFF);  // a refused held item is not taken
  // A drop with a single number is taken out of 100.
  EXPECT_EQ(spec.drop.numerator, 50u);
  EXPECT_EQ(spec.drop.denominator, 100);
  const std::vector<std::string> expected = {
      Entry("モンスター指定のオプションが不正です", options),
      Entry("存在しない初期眠りです", U("うとうと")),
      Entry("存在しない特技です", U("歌う")),
      Entry("存在しないアイテム名です", U("きのこ")),
  };
  EXPECT_EQ(Logged(), expected);
}

TEST_F(CSpecCellTest, ResetRestoresTheDefaults) {
  SMonsterSpec spec;
  // Sets fields away from their defaults first, so that Reset has something to undo.
  spec.Parse(U("スライム"), "boss;item:" + U("薬草"), eval, log);
  spec.Reset();
  EXPECT_EQ(spec.monster, 0xFFFF);
  EXPECT_FALSE(spec.boss);
  EXPECT_EQ(spec.heldItem.item, 0xFFFF);
  EXPECT_EQ(spec.drop.numerator, 0u);
  EXPECT_EQ(spec.drop.denominator, 1);

  SItemSpec item(200);
  item.Parse(U("薬草"), "off;count:3", eval, log);
  item.Reset();
  // Comparing with a fresh spec also covers the item number given to the constructor and the "off"
  // switch.
  EXPECT_EQ(item, SItemSpec());
}

TEST(SpecTextTest, TextBeforeLastNoAndReplace) {
  // The cut is made at the last の. Text without one comes back whole, and so does text that starts
  // with its only one, rather than an empty name.
  EXPECT_EQ(spectext::TextBeforeLastNo(U("石の巨人の心")), U("石の巨人"));
  EXPECT_EQ(spectext::TextBeforeLastNo(U("スライム")), U("スライム"));
  EXPECT_EQ(spectext::TextBeforeLastNo(U("の心")), U("の心"));
  // "ノ" (0x83 0x6D) and similar pairs never match across a character boundary.
  EXPECT_EQ(spectext::TextBeforeLastNo(U("ソの")), U("ソ"));
  EXPECT_EQ(spectext::ReplaceAll(U("壷と壷"), U("壷"), U("壺")), U("壺と壺"));
}

}  // namespace

namespace {

TEST(NameLookupTest, WithoutAnInstalledLookupEveryNameIsUnknown) {
  // Keeps the lookup that was installed, to be put back at the end for the tests that run after
  // this one.
  const INameLookup* before = SetNameLookup(nullptr);
  {
    // Even with nothing installed there is an object to call; it answers with each method's own
    // "unknown" value, such as 0xFFFF, 255 or -1.
    const INameLookup& none = GetNameLookup();
    EXPECT_EQ(none.GetItemKindByName(U("薬草")), 0xFFFF);
    EXPECT_EQ(none.GetItemCategoryNumber(U("武器")), 0);
    EXPECT_EQ(none.FindMonsterIdByName(U("スライム")), 0xFFFF);
    EXPECT_EQ(none.LookupAbilityId(U("回復")), 0xFFFF);
    EXPECT_EQ(none.GetCompanionCode("vaz"), 255);
    EXPECT_EQ(none.ParseMonsterAttribute(U("獣")), 0u);
    EXPECT_EQ(none.ParseInitialSleep(U("深い")), -1);
    {
      CFixtureNameLookup names;
      // The lookup is fetched again because the reference above still names the earlier object.
      EXPECT_EQ(GetNameLookup().GetItemKindByName(U("薬草")), 200);
      EXPECT_EQ(GetNameLookup().GetCompanionCode("vaz"), 1);
    }
    // The fixture put back what was installed before it.
    EXPECT_EQ(GetNameLookup().GetItemKindByName(U("薬草")), 0xFFFF);
  }
  SetNameLookup(before);
}

}  // namespace
