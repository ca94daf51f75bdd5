// The entry rules of a dungeon on header fixtures: the rule text, every refusal, the notes
// of the entry question and the ally choice's limits.
#include <gtest/gtest.h>

#include "characters/monster_definition.h"
#include "platform/sjis.h"
#include "scenes/dungeon_entry_rules.h"
#include "tables/dungeon_header_data.h"

namespace {

// Checks the dungeon entry rules as plain functions. A test builds a header and, where needed, a
// bag view by hand, passes them to the entry functions and compares the returned text, flag or
// line count, with no game object behind them. Header fills just the two carry-in limits, so a
// test about leaders, allies, categories or difficulty sets those fields on the copy it gets back.
// The tests share no state, so their order does not matter.
SDungeonHeaderData Header(int count, int money) {
  SDungeonHeaderData header;
  header.carryInCount = count;
  header.carryInMoney = money;
  return header;
}

// The count is read from the view after the move, because the parameter may no longer hold its
// elements by then. Bag({1, 2, 10, 4}) gives a count of 4.
entry::SBagView Bag(std::vector<int> categories) {
  entry::SBagView bag;
  bag.categories = std::move(categories);
  bag.count = static_cast<int>(bag.categories.size());
  return bag;
}

// Both refusal functions answer with the text to show, or with an empty string when nothing stands
// in the way, so a passing case compares with "".
TEST(DungeonEntryRules, EachRefusalTextAppearsForItsRule) {
  // Too many items (pot contents count too).
  EXPECT_EQ(entry::CarryInRefusal(Header(3, 0), Bag({1, 2, 10, 4})),
            SJ("このダンジョンには３個までしか\nアイテムを持ち込めません。"));
  // The limit is inclusive: the same four items are refused under 3 and pass under 4.
  EXPECT_EQ(entry::CarryInRefusal(Header(4, 0), Bag({1, 2, 10, 4})), "");
  // A category outside the allowed ones.
  SDungeonHeaderData kinds = Header(-1, 0);
  // A count of -1 sets no limit, so in this header the categories alone can cause the refusal.
  kinds.carryInKinds = {1, 2};
  EXPECT_EQ(entry::CarryInRefusal(kinds, Bag({1, 7})), SJ("このダンジョンに\n持ち込めないアイテムを所持しています。"));
  // Two items of category 2 pass, since the rule asks whether a category is allowed and not how
  // often it occurs.
  EXPECT_EQ(entry::CarryInRefusal(kinds, Bag({1, 2, 2})), "");
  // No limit of items and none carried: nothing to refuse.
  EXPECT_EQ(entry::CarryInRefusal(Header(0, 0), Bag({1, 2})), "") << "0 stores the bag instead";

  // A required leader who is locked, or another than the player.
  SDungeonHeaderData leader = Header(0, 0);
  leader.player = 2;
  // The lock is told before the wrong leader. Player 0 is not the required 2 in either call, but
  // with 1 as the last argument number 2 is still locked; with 3 it is unlocked and the text names
  // the leader needed.
  EXPECT_EQ(entry::PartyRefusal(leader, 0, 1), SJ("このダンジョンにはまだ入ることができません。"));
  EXPECT_EQ(entry::PartyRefusal(leader, 0, 3),
            SJ("このダンジョンには\n") + GetCompanionName(2) + SJ("がリーダーのときのみ入れます"));
  EXPECT_EQ(entry::PartyRefusal(leader, 2, 3), "");
  // A forced ally not yet unlocked.
  SDungeonHeaderData forced = Header(0, 0);
  // The last argument works as the highest unlocked number: ally 3 is refused at 2 and accepted at
  // 3.
  forced.forcedCompanions = {3};
  EXPECT_EQ(entry::PartyRefusal(forced, 0, 2), SJ("このダンジョンにはまだ入ることができません。"));
  EXPECT_EQ(entry::PartyRefusal(forced, 0, 3), "");
}

TEST(DungeonEntryRules, TheQuestionAddsTheStorageAndGoldNotesAndPlacesItsAnswerBelow) {
  struct Case {
    int count, money, gold;
    std::vector<int> bag;
    bool storageNote, goldNote;
    int lines;
  };
  // The expected line count is 2 for the opening line and the final question, plus 2 for the
  // storage note and 1 for the gold note, so the row with both notes has 5. Gold is compared with
  // the limit inclusively: 101 over 100 brings the note, 100 does not, and a limit of -1 never
  // does.
  const Case cases[] = {
      {0, -1, 500, {1}, true, false, 4},   // nothing may be carried: the bag is stored
      {0, -1, 500, {}, false, false, 2},   // an empty bag has nothing to store
      {5, 0, 1, {1}, false, true, 3},      // no gold at all, some carried
      {5, 0, 0, {1}, false, false, 2},
      {0, 100, 101, {2}, true, true, 5},
      {-1, 100, 100, {2}, false, false, 2},
  };
  for (const Case& c : cases) {
    int lines = 0;
    const std::string text =
        entry::EntryQuestion(Header(c.count, c.money), SJ("初心の迷宮"), Bag(c.bag), c.gold, lines);
    // A search backwards from position 0 can match nowhere but at the very start, so this is a
    // test of the prefix.
    EXPECT_EQ(text.rfind(SJ("初心の迷宮に挑戦します。\n"), 0), 0u);
    EXPECT_EQ(text.find(SJ("持っているアイテムは倉庫に預けられます。\n#g(倉庫に入りきらない分は消えてしまいます)\n")) !=
                  std::string::npos,
              c.storageNote)
        << c.count << " " << c.bag.size();
    EXPECT_EQ(text.find(SJ("持ち込めないお金は自動的に預けられます。\n")) != std::string::npos, c.goldNote)
        << c.money << " " << c.gold;
    EXPECT_EQ(lines, c.lines);
    // If the text were shorter than the question, the start position would wrap around and substr
    // would throw, which also fails the test.
    EXPECT_EQ(text.substr(text.size() - SJ("よろしいですか？").size()), SJ("よろしいですか？"));
  }
}

TEST(DungeonEntryRules, AllowedCategoriesBreakOnceAfterSixSevenOrEightNames) {
  auto countBefore = [](const std::string& text) {
    // The names on the first line are counted by their separators, so five slashes mean six names;
    // without a break the whole text counts. The second byte of a Shift-JIS character is 0x40 or
    // higher, so no half of a character can pass for a slash or a newline.
    const size_t cut = text.find("\n#g");
    const std::string head = cut == std::string::npos ? text : text.substr(0, cut);
    return static_cast<int>(std::count(head.begin(), head.end(), '/')) + 1;
  };
  auto breaks = [](const std::string& text) {
    int n = 0;
    // The search resumes one past the last hit, or it would find the same newline forever.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) ++n;
    return n;
  };
  std::set<int> eleven, twelve, fourteen;
  for (int c = 1; c <= 11; ++c) eleven.insert(c);
  for (int c = 1; c <= 12; ++c) twelve.insert(c);
  for (int c = 1; c <= 14; ++c) fourteen.insert(c);
  EXPECT_EQ(countBefore(entry::JoinCategoryNames(eleven)), 6);
  EXPECT_EQ(countBefore(entry::JoinCategoryNames(twelve)), 7) << "twelve show as 7 + 5";
  EXPECT_EQ(countBefore(entry::JoinCategoryNames(fourteen)), 8);
  EXPECT_EQ(breaks(entry::JoinCategoryNames(twelve)), 1);
  EXPECT_EQ(breaks(entry::JoinCategoryNames({1, 2, 3})), 0);
}

// One header and one context are changed step by step, so later expectations build on the values
// set before them. Difficulty 1 shows two stars, while 20 is held at sixteen.
TEST(DungeonEntryRules, TheRuleTextShowsStarsLimitsAndAlliesAsTheHeaderSays) {
  entry::SRulesContext context;
  SDungeonHeaderData header = Header(-1, 0);
  header.difficulty = 1;
  std::string text = entry::DescribeEntryRules(header, context);
  EXPECT_EQ(text, SJ("難易度：★★\nアイテムをいくらでも持ち込める\nゴールドを持ち込めない\n"));
  header.difficulty = 20;
  header.carryInCount = 12;
  header.carryInMoney = 3000;
  text = entry::DescribeEntryRules(header, context);
  EXPECT_NE(text.find(SJ("難易度：★★★★★★★★★★★★★★★★\n")), std::string::npos) << "sixteen stars at most";
  EXPECT_NE(text.find(SJ("アイテム持ち込み制限：１２個まで\n")), std::string::npos);
  EXPECT_NE(text.find(SJ("ゴールド持ち込み制限：3000Ｇまで\n")), std::string::npos);

  // The allies' line only once a companion can come along; names only in detail.
  header.companionCount = 2;
  header.minCompanionCount = 1;
  header.forbiddenCompanions = {1};
  EXPECT_EQ(entry::DescribeEntryRules(header, context).find(SJ("仲間：")), std::string::npos);
  context.unlockedCompanions = 3;
  text = entry::DescribeEntryRules(header, context);
  EXPECT_NE(text.find(SJ("仲間：１人以上　２人まで\n")), std::string::npos);
  EXPECT_EQ(text.find(SJ("は連れて行けない")), std::string::npos);
  context.detailed = true;
  EXPECT_NE(entry::DescribeEntryRules(header, context).find("#b" + GetCompanionName(1) + SJ("は連れて行けない\n")),
            std::string::npos);
  // An unloaded header gives a single space, even though the header and context are still filled
  // from the steps above.
  context.loaded = false;
  EXPECT_EQ(entry::DescribeEntryRules(header, context), " ");
}

TEST(DungeonEntryRules, TheAllyChoiceKeepsTheAllowedCountAndTheForcedAllies) {
  SDungeonHeaderData header = Header(0, 0);
  header.companionCount = 2;
  header.minCompanionCount = 1;
  header.forcedCompanions = {3};
  header.forbiddenCompanions = {2};
  // The choice starts from the forced allies. That one ally already meets the minimum of 1, so the
  // decision line is not grey.
  std::set<uint8_t> party = header.forcedCompanions;
  EXPECT_EQ(entry::PartyDecisionLine(header, party), SJ("決定\n"));
  EXPECT_TRUE(entry::ToggleCompanion(header, party, 1));
  EXPECT_EQ(party, (std::set<uint8_t>{1, 3}));
  // Ally 0 is neither forced nor forbidden; the party {1, 3} has simply reached the limit of 2.
  EXPECT_FALSE(entry::ToggleCompanion(header, party, 0)) << "a third ally stays unchosen";
  EXPECT_FALSE(entry::ToggleCompanion(header, party, 3)) << "a forced ally cannot be removed";
  EXPECT_FALSE(entry::ToggleCompanion(header, party, 2)) << "a forbidden ally cannot be added";
  EXPECT_EQ(party, (std::set<uint8_t>{1, 3}));
  // Removing an ally works in a full party, as the limit holds back additions alone.
  EXPECT_TRUE(entry::ToggleCompanion(header, party, 1));
  EXPECT_EQ(party, (std::set<uint8_t>{3}));

  // Below the minimum the decision line is grey; alone it offers to go alone.
  SDungeonHeaderData open = Header(0, 0);
  open.companionCount = 3;
  open.minCompanionCount = 1;
  std::set<uint8_t> none;
  EXPECT_EQ(entry::PartyDecisionLine(open, none), SJ("#n一人で入る\n"));
  // One ally reaches the minimum of 1, which turns the grey line into the plain decision.
  entry::ToggleCompanion(open, none, 2);
  EXPECT_EQ(entry::PartyDecisionLine(open, none), SJ("決定\n"));
}

}  // namespace
