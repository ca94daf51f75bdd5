// The record texts of a ranking entry: its rank line, the cut of a long dungeon name, the
// end of the run in words, and the extra pages of party, rules and forbidden items.
#include "scenes/record_view.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "support/numbered_name.h"

namespace {

// Each lookup answers its own prefix and the number it was asked for, so the expected text shows
// which lookup ran and with what: C2 is companion 2, K7 the category at position 7, while item
// kinds read Item and whole items Full.
SRecordNames Names() {
  SRecordNames n;
  n.companion = [](int code) { return testsupport::NumberedName("C", code); };
  n.categoryAt = [](int position) { return testsupport::NumberedName("K", position); };
  n.itemKind = [](int kind) { return testsupport::NumberedName("Item", kind); };
  n.monster = [](int type) { return testsupport::NumberedName("M", type); };
  n.item = [](const SItem& item) { return testsupport::NumberedName("Full", item.kind); };
  return n;
}

SRankingView Entry() {
  SRankingView e;
  e.SlotNumber = 1;
  e.PlayerName = "Aki";
  e.ReplayNumber = 3;
  e.DungeonName = SJ("初心の迷宮");
  e.Floor = 5;
  e.Score = 1234;
  e.EndCause = 4;
  e.CauseValue = 30;
  e.CauseLevel = 2;
  return e;
}

// Line n counts from 0. The text needs at least n line ends, as a failed search gives npos, and
// npos + 1 wraps to 0, back at the top. A last line without a line end is returned whole.
std::string LineOf(const std::string& text, int n) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
  return text.substr(at, text.find('\n', at) - at);
}

int Lines(const std::string& page) {
  int n = 0;
  for (char c : page) n += c == '\n';
  return n;
}

TEST(RecordViewTest, TheFirstLineShowsTheRankOrOutsideAndTheScore) {
  const SRankingView e = Entry();
  // The rank is passed from 0 and printed from 1, so 11 gives １２; -1 stands for outside the
  // ranking.
  EXPECT_EQ(LineOf(ComposeRecordText(e, 0, true, 0, {}, Names()), 0), SJ("第１位  Aki  スコア 1234"));
  EXPECT_EQ(LineOf(ComposeRecordText(e, 11, true, 0, {}, Names()), 0), SJ("第１２位  Aki  スコア 1234"));
  EXPECT_EQ(LineOf(ComposeRecordText(e, -1, true, 0, {}, Names()), 0), SJ("順位外  Aki  スコア 1234"));
  EXPECT_EQ(LineOf(ComposeRecordText(e, 0, false, 0, {}, Names()), 0), SJ("  Aki  スコア 1234"))
      << "a replay's score has no rank";
  // A long line drops the word before the score.
  SRankingView longName = e;
  // With the word the line would take 8 + 30 + 2 + 7 + 4 = 51 bytes, without it 44.
  longName.PlayerName = std::string(30, 'x');
  EXPECT_EQ(LineOf(ComposeRecordText(longName, 0, true, 0, {}, Names()), 0),
            SJ("第１位  ") + std::string(30, 'x') + "  1234");
}

TEST(RecordViewTest, ALongDungeonNameIsCutWholeCharactersAndEndsInDots) {
  EXPECT_EQ(FitDungeonName("abc", 20), "abc");
  const std::string longName = SJ("とてもとても長い名前の迷宮です");  // 30 bytes
  const std::string cut = FitDungeonName(longName, 20);
  ASSERT_GE(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  // The 20 counts as the bytes of the rest of the line: at most 21 are left for the cut name,
  // three of them dots, so at most 18 bytes of the name itself stay.
  EXPECT_LT(20 + cut.size(), 42u);
  EXPECT_EQ(cut.substr(0, cut.size() - 3), longName.substr(0, cut.size() - 3));
  EXPECT_EQ((cut.size() - 3) % 2, 0u) << "no half of a double-byte character";

  SRankingView e = Entry();
  e.DungeonName = longName;
  e.ItemsBroughtIn = true;
  // The name gives way, not the floor and the brought-in mark after it.
  const std::string line = LineOf(ComposeRecordText(e, 0, true, 0, {}, Names()), 1);
  EXPECT_LT(line.size(), 42u);
  EXPECT_NE(line.find("..."), std::string::npos);
  EXPECT_NE(line.find(SJ("５階[持込]")), std::string::npos);
}

TEST(RecordViewTest, TheEndOfTheRunInWords) {
  struct SCase {
    int cause;
    int value;
    int level;
    const char* words;
  };
  // The value is read by cause: for 4 a monster type, or -1 for the player's own doing; for 5 a
  // monster or a companion (9 names C2, not M9); for 23 the turns. With cause 4 a level of 1 is
  // not printed, 3 is.
  const SCase cases[] = {
      {0, 0, 0, "最深階へ到達した！"},
      {4, -1, 0, "自滅した。"},
      {4, 30, 1, "M30に倒された。"},
      {4, 30, 3, "M30Lv３に倒された。"},
      {5, 30, 0, "味方のM30に倒された。"},
      {5, 9, 0, "味方のC2に倒された。"},
      {23, 500, 0, "５００ターンが経過した。"},
      {7, 0, 0, "other。"},
  };
  for (const SCase& c : cases) {
    SRankingView e = Entry();
    e.EndCause = c.cause;
    e.CauseValue = static_cast<int16_t>(c.value);
    e.CauseLevel = static_cast<int16_t>(c.level);
    e.OtherCauseText = "other";
    EXPECT_EQ(LineOf(ComposeRecordText(e, 0, true, 0, {}, Names()), 2), SJ(c.words)) << c.cause;
  }
}

TEST(RecordViewTest, PartyRulesAndForbiddenItemsFillPagesOfNineLines) {
  SRankingView e = Entry();
  EXPECT_TRUE(BuildRecordPages(e, Names()).empty()) << "only the main page";

  e.PartyAtStart = {1, 2};
  e.RuleEnabled = true;
  e.Rule.monsterSkillRate = 150;
  e.Rule.deleteHouseItems = true;
  for (uint16_t k = 1; k <= 12; ++k) e.Rule.forbiddenKinds.insert(k);
  for (uint16_t k = 100; k < 130; ++k) e.Rule.forbiddenItems.insert(k);
  const auto pages = BuildRecordPages(e, Names());
  ASSERT_GE(pages.size(), 2u);
  for (const std::string& page : pages) EXPECT_LE(Lines(page), 9);
  EXPECT_EQ(LineOf(pages[0], 0), SJ("#8連れて行った仲間:"));
  EXPECT_EQ(LineOf(pages[0], 1), "#8C1  C2  ");
  EXPECT_EQ(LineOf(pages[0], 2), SJ("#7モンスターの特殊攻撃倍率：１５０％"));
  EXPECT_EQ(LineOf(pages[0], 3), SJ("#7モンスターハウスのアイテムを削除"));
  // Twelve categories break once, as seven and five.
  EXPECT_EQ(LineOf(pages[0], 5), "#gK1/K2/K3/K4/K5/K6/K7");
  EXPECT_EQ(LineOf(pages[0], 6), "#gK8/K9/K10/K11/K12");
  // Item lines stay within 40 bytes and go on in the next page.
  std::string all;
  for (const std::string& page : pages) all += page;
  // The length counts the #9 as well. A line without an end would give npos - at, far over 40, so
  // the last item line must be closed too.
  for (size_t at = 0; (at = all.find("#9Item", at)) != std::string::npos; ++at)
    EXPECT_LE(all.find('\n', at) - at, 40u);
  // 129 is the highest forbidden item, so the list was not cut short at its end.
  EXPECT_NE(pages.back().find("Item129"), std::string::npos);

  // A later page replaces the main page's statistics below the three head lines.
  const std::string second = ComposeRecordText(e, 0, true, 2, pages, Names());
  // Page 0 is the main page, so page 2 shows pages[1].
  EXPECT_EQ(second.substr(second.size() - pages[1].size()), pages[1]);
  EXPECT_EQ(second.find(SJ("ちから")), std::string::npos);
}

TEST(RecordViewTest, CategoryBreaksFollowTheCount) {
  // These rows fit count / 2 + 1, but at least 6: 13 / 2 + 1 = 7, while a count of 1 stays at 6.
  const std::pair<size_t, int> cases[] = {{1, 6}, {11, 6}, {12, 7}, {13, 7}, {14, 8}, {15, 8}};
  for (const auto& [count, after] : cases) EXPECT_EQ(CategoryBreakAfter(count), after) << count;
}

TEST(RecordViewTest, TheMainPageShowsTheHeroineAndHerEquipment) {
  SRankingView e = Entry();
  e.Turns = 120;
  e.PlaySeconds = 65;
  e.Level = 7;
  e.Gold = 300;
  e.Weapon.kind = 12;
  const std::string text = ComposeRecordText(e, 0, true, 0, {}, Names());
  EXPECT_NE(LineOf(text, 3).find(SJ("120ターン ")), std::string::npos);
  EXPECT_EQ(LineOf(text, 3).front(), ' ') << "right-aligned";
  // The heroine's name comes from the companion lookup with code 0.
  EXPECT_EQ(LineOf(text, 4).substr(0, 8), "C0 Lv " + SJ("７"));
  EXPECT_EQ(LineOf(text, 7), SJ("３００Ｇ"));
  EXPECT_EQ(LineOf(text, 8), "    Full12");
  EXPECT_EQ(LineOf(text, 10), "    ") << "no shield";
}

}  // namespace
