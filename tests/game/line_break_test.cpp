/*
 * Exercises the two stages of fitting message text to lines. SplitMessageText cuts a whole message
 * into lines at spaces and line breaks, marking each with whether it runs on without a wait.
 * DecideOverflow then settles, for a single glyph that does not fit, whether it hangs, takes the
 * previous glyph along or starts the next line. Both work on Shift-JIS bytes, so lengths here are
 * bytes, not characters.
 */
#include "game/line_break.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sjis.h"

namespace {

std::string Word(char c) { return std::string(10, c); }

TEST(SplitMessageTextTest, LinesAndSplits) {
  // Four words and their spaces make 4 * 11 = 44 bytes; the fifth word would bring the line to 54,
  // so it moves down. The space at the cut stays on the upper line, which is why the sizes still
  // add up to 65.
  const std::string six = Word('a') + " " + Word('b') + " " + Word('c') + " " + Word('d') + " " +
                          Word('e') + " " + Word('f');
  ASSERT_EQ(six.size(), 65u);
  const std::string longWord(50, 'x');
  struct SCase {
    const char* name;
    std::string text;
    std::vector<SSplitLine> lines;
  } cases[] = {
      {"six words: 44 and 21 bytes", six,
       {{Word('a') + " " + Word('b') + " " + Word('c') + " " + Word('d') + " ", true},
        {Word('e') + " " + Word('f'), false}}},
      {"one long word stays whole", longWord, {{longWord, false}}},
      {"long first word takes its own line", longWord + " ab cd", {{longWord + " ", true}, {"ab cd", false}}},
      {"two lines", "A\nB", {{"A", true}, {"B", false}}},
      {"text ending in a break", "A\n", {{"A", true}}},
      {"empty line ends the text", "A\n\nB", {{"A", true}}},
      {"leading break posts nothing", "\nA", {}},
      {"remainder keeps the break", six + "\nZ",
       {{Word('a') + " " + Word('b') + " " + Word('c') + " " + Word('d') + " ", true},
        {Word('e') + " " + Word('f'), true},
        {"Z", false}}},
  };
  for (const auto& c : cases) {
    const std::vector<SSplitLine> lines = SplitMessageText(c.text);
    // A wrong count has to stop the test here, since the loop below indexes the expected lines by
    // the actual count.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, c.lines[i].text) << c.name << " line " << i;
      EXPECT_EQ(lines[i].forcedNoWait, c.lines[i].forcedNoWait) << c.name << " line " << i;
    }
  }
  EXPECT_EQ(SplitMessageText(six)[0].text.size(), 44u);
  EXPECT_EQ(SplitMessageText(six)[1].text.size(), 21u);
}

TEST(LineBreakRuleTest, ClosingHangsOpeningIsCarriedOthersBreak) {
  const CLineBreakSets sets;
  // The glyph sets hold Shift-JIS, so the UTF-8 literals must be converted before any lookup can
  // match.
  const auto cp = [](const char* u) { return sjis::FromUtf8(u); };
  struct SCase {
    std::string glyph, previous;
    EOverflow expected;
  } cases[] = {
      {cp("。"), cp("あ"), EOverflow::kHang},
      {cp("っ"), cp("あ"), EOverflow::kHang},
      {",", "a", EOverflow::kHang},
      {cp("あ"), cp("「"), EOverflow::kCarryPrevious},
      {"b", "(", EOverflow::kCarryPrevious},
      {cp("あ"), cp("い"), EOverflow::kBreakBefore},
      {cp("「"), cp("い"), EOverflow::kBreakBefore},
      {cp("」"), cp("「"), EOverflow::kHang},  // the closing glyph wins: it hangs
      {cp("あ"), "", EOverflow::kBreakBefore},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecideOverflow(sets, c.glyph, c.previous), c.expected) << sjis::ToUtf8(c.glyph);
  EXPECT_TRUE(sets.IsClosing(cp("ー")));
  EXPECT_FALSE(sets.IsOpening(cp("」")));
  // A two-byte character whose trail byte equals a closing ASCII byte is not that byte.
  EXPECT_FALSE(sets.IsClosing(std::string("\x81\x21", 2)));
}

}  // namespace
