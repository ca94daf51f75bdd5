/*
 * Drives a message window update by update against a fake game and checks what it queues, shows,
 * keeps as history and paints. Text enters through AddMessage or AddWrappedText as queued lines,
 * each with its own wait, sound and new-page mark. Update then moves lines from the queue into the
 * window as waits, scrolling and keys allow, while TickIdle runs the fade. Drawing is checked by
 * reading pixels from an off-screen plane, and the wrap tests measure glyphs themselves to place a
 * chosen glyph at the limit.
 */
#include "game/message_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/fake_game_services.h"
#include "game/markup_text.h"
#include "platform/game_window.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"
#include "support/numbered_name.h"

namespace message_window_test {

std::string Word(char c) { return std::string(10, c); }

class MessageWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
  // Runs `frames` updates with the mask; answers the last answer.
  bool Run(int frames, uint32_t mask = 0) {
    // Stays false when `frames` is 0, and each answer replaces the one before, so only the last
    // survives.
    bool answer = false;
    for (int i = 0; i < frames; ++i) answer = w.Update(mask, g.game, nullptr);
    return answer;
  }
  std::vector<int>& Sounds() { return g.sound().effects; }

  gamefake::FakeGame g;
  CMessageWindow w;
};

TEST_F(MessageWindowTest, LongLineSplitsIntoTwoWithTheirWaits) {
  const std::string six = Word('a') + " " + Word('b') + " " + Word('c') + " " + Word('d') + " " +
                          Word('e') + " " + Word('f');
  // The 65 characters break after the fourth word: 4 × 10 letters plus 4 spaces make 44, the
  // trailing space staying on the first line, and 2 × 10 plus 1 make the remaining 21.
  w.AddMessage(six, 7, 1, true);
  ASSERT_EQ(w.Queue().size(), 2u);
  EXPECT_EQ(w.Queue()[0].text.size(), 44u);
  EXPECT_EQ(w.Queue()[0].wait, 0);
  EXPECT_EQ(w.Queue()[0].sound, 7);
  EXPECT_TRUE(w.Queue()[0].newPage);
  EXPECT_EQ(w.Queue()[1].text.size(), 21u);
  EXPECT_EQ(w.Queue()[1].wait, 18) << "the argument's wait: the default delay";
  EXPECT_EQ(w.Queue()[1].sound, -1) << "only the first line carries the sound";
  EXPECT_FALSE(w.Queue()[1].newPage);
  EXPECT_EQ(w.History().size(), 2u);
}

TEST_F(MessageWindowTest, WaitArgumentsAndHistory) {
  // Wait arguments are not stored as given: 1 becomes 18 frames in the queue and -1 becomes -2, a
  // negative value that waits for a key. Only the last line of a text gets the wait; the lines
  // before it get 0 and do not pause.
  w.AddMessage("A\nB", 3, -1, true);
  ASSERT_EQ(w.Queue().size(), 2u);
  EXPECT_EQ(w.Queue()[0].wait, 0);
  EXPECT_EQ(w.Queue()[0].sound, 3);
  EXPECT_EQ(w.Queue()[1].wait, -2) << "a key wait";
  w.AddMessage("C\n", -1, -1, false);
  EXPECT_EQ(w.Queue()[2].wait, 0) << "a text ending in a break gives its last line no wait";
  EXPECT_EQ(w.History().size(), 2u) << "not kept without the history flag";
  w.historyOnly = true;
  w.StartNewPage();
  w.AddMessage("D", -1, 1, true);
  EXPECT_EQ(w.Queue().size(), 3u) << "history only: nothing queued";
  EXPECT_EQ(w.History().back(), "D");
  EXPECT_FALSE(w.NewPageFlag()) << "the new-page flag is consumed anyway";
  w.historyOnly = false;
  w.SetHistoryCap(100);
  // A, B and D are already kept, so 104 entries pass through a cap of 100. The four oldest, those
  // three and h0, are dropped and h1 becomes the front.
  for (int i = 0; i < 101; ++i) w.AddToHistory(testsupport::NumberedName("h", i));
  EXPECT_EQ(w.History().size(), 100u);
  EXPECT_EQ(w.History().front(), "h1");
  w.AddToHistory("x\ny\n\nz");
  EXPECT_EQ(w.History().back(), "y") << "up to the first empty line";
}

TEST_F(MessageWindowTest, SecondLineFollowsAfterTheFirstLinesWait) {
  w.AddMessage("one", -1, 1, true);
  w.AddMessage("two", -1, 1, true);
  EXPECT_TRUE(w.Update(0, g.game, nullptr));
  EXPECT_TRUE(w.IsShown());
  ASSERT_EQ(w.ShownLines().size(), 1u);
  int frames = 1;
  while (w.ShownLines().size() < 2 && frames < 100) {
    w.Update(0, g.game, nullptr);
    ++frames;
  }
  // The first line's 18-frame wait starts counting in the update that showed it.
  EXPECT_EQ(frames, 18);
  EXPECT_EQ(w.PendingWait(), 18) << "the last line's wait waits for a next line";
  // With the queue empty the pending 18 is not counted down, so the window reports itself idle
  // instead of holding the caller up.
  EXPECT_FALSE(w.Update(0, g.game, nullptr));
}

TEST_F(MessageWindowTest, FiveLinesScrollAtTheStep) {
  w.SetScrollStep(16);
  for (int i = 0; i < 5; ++i) w.AddMessage("line" + std::to_string(i), -1, 0, true);
  w.Update(0, g.game, nullptr);
  EXPECT_EQ(w.ShownLines().size(), 2u) << "lines without a wait follow at once";
  EXPECT_EQ(w.ScrollCounter(), 14) << "then the oldest line starts to slide out";
  // From 14, seven updates bring the counter to 0 and let the next line in. That same update
  // begins the following scroll if more is queued, so each pass starts at 14 again and takes 7.
  for (int line = 2; line < 5; ++line) {
    int frames = 0;
    while (w.ShownLines().back().text != "line" + std::to_string(line) && frames < 50) {
      const bool busy = w.Update(0, g.game, nullptr);
      if (w.ShownLines().back().text != "line" + std::to_string(line)) { EXPECT_TRUE(busy) << "busy while scrolling"; }
      ++frames;
    }
    // 16 pixels at 2 a frame: 8 steps, the first in the update that started the scroll.
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(w.ShownLines().size(), 2u);
    EXPECT_EQ(w.ShownLines().front().text, "line" + std::to_string(line - 1));
  }
  w.SetScrollStep(32);
  w.AddMessage("more", -1, 0, true);
  w.Update(0, g.game, nullptr);
  EXPECT_EQ(w.ScrollCounter(), 30) << "a longer step scrolls slower";
}

TEST_F(MessageWindowTest, KeyWaitShowsTheBlinkingPromptAndEndsOnAKey) {
  w.AddMessage("press", -1, -1, true);
  w.Update(0, g.game, nullptr);
  EXPECT_LT(w.Wait(), 0) << "a key wait on the last line is served at once";
  std::vector<bool> prompt;
  for (int i = 0; i < 64; ++i) {
    EXPECT_TRUE(w.Update(0, g.game, nullptr));
    // Derived from the wait value and not from drawn pixels: -16 to -32 count as shown, 17 values,
    // and -1 to -15 as hidden, 15 values.
    prompt.push_back(w.Wait() <= -16);
  }
  // The wait counts -1 to -32 and round again: the prompt is on 17 frames, off 15.
  int on = 0;
  // Any 32 updates in a row cover one whole cycle, so the sum is 17 whatever the wait was at the
  // first sample.
  for (int i = 0; i < 32; ++i) on += prompt[static_cast<size_t>(i)];
  EXPECT_EQ(on, 17);
  Sounds().clear();
  EXPECT_TRUE(w.Update(0x1, g.game, nullptr)) << "a key ends the wait";
  EXPECT_EQ(w.Wait(), 0);
  EXPECT_EQ(Sounds(), std::vector<int>{2});
  EXPECT_FALSE(w.Update(0, g.game, nullptr));
}

TEST_F(MessageWindowTest, KeyOnATimedWaitEndsItSilently) {
  w.AddMessage("a", -1, 1, true);
  w.AddMessage("b", -1, 1, true);
  w.Update(0, g.game, nullptr);
  // Emptied so that only the key press can add an effect; ending a key wait would record effect 2
  // here.
  Sounds().clear();
  EXPECT_TRUE(w.Update(0x1, g.game, nullptr));
  EXPECT_TRUE(Sounds().empty());
  w.Update(0, g.game, nullptr);
  EXPECT_EQ(w.ShownLines().size(), 2u);
}

TEST_F(MessageWindowTest, ReplayKeyWaitEndsByItselfAfter32Frames) {
  g.game.playMode = SGameResource::kPlayModeReplay;
  w.AddMessage("auto", -1, -1, true);
  w.Update(0, g.game, nullptr);
  int frames = 0;
  // The showing update leaves the wait at -3. After 29 more it is -32, and the 30th passes the end
  // and sets it to 0.
  while (w.Wait() != 0 && frames < 100) {
    w.Update(0, g.game, nullptr);
    ++frames;
  }
  // The key wait starts at -2 and falls once in the update that showed the line; in a
  // replay it ends when it passes -32: 31 updates with the line shown, 32 wait values.
  EXPECT_EQ(frames, 30);
  g.game.playMode = SGameResource::kPlayModeNormal;
  w.AddMessage("manual", -1, -1, true);
  Run(100);
  EXPECT_NE(w.Wait(), 0) << "outside a replay the wait goes on";
}

TEST_F(MessageWindowTest, SkipButtonNeverAnswersAKeyPress) {
  w.AddMessage("a", -1, -1, true);
  w.AddMessage("b", -1, -1, true);
  w.AddMessage("c", -1, -1, true);
  // One update with 0x80 brings in all three lines, although each has a key wait and the third
  // needs a scroll in the two-row window. Nothing is left to wait for, hence false.
  EXPECT_FALSE(w.Update(0x80, g.game, nullptr));
  EXPECT_EQ(w.ShownLines().back().text, "c") << "skip runs every wait and scroll out";
  EXPECT_TRUE(w.Queue().empty());
}

TEST_F(MessageWindowTest, FadeOutAndHide) {
  w.AddMessage("fade", -1, 0, true);
  w.Update(0, g.game, nullptr);
  // The checked values fit 8 × (300 − n) after n idle ticks: 120 at 285 and 0 at 300. The drawing
  // test further down expects 80 at 290, which lies on the same slope.
  for (int i = 0; i < 285; ++i) w.TickIdle();
  EXPECT_EQ(w.Opacity(), 120);
  for (int i = 0; i < 15; ++i) w.TickIdle();
  EXPECT_EQ(w.Opacity(), 0);
  // One more tick and an update turn a fully transparent window into a hidden one and set the
  // new-page flag. That flag makes the next line start on an empty window instead of below the old
  // line.
  w.TickIdle();
  w.Update(0, g.game, nullptr);
  EXPECT_FALSE(w.IsShown());
  EXPECT_TRUE(w.NewPageFlag());
  w.AddMessage("again", -1, 0, true);
  w.Update(0, g.game, nullptr);
  EXPECT_EQ(w.ShownLines().size(), 1u) << "the next line starts on a cleared window";
  w.keepShown = true;
  for (int i = 0; i < 400; ++i) w.TickIdle();
  EXPECT_EQ(w.Opacity(), 255) << "kept shown: no fade";
  w.keepShown = false;
  w.HideNow();
  EXPECT_EQ(w.Opacity(), 0);
}

TEST_F(MessageWindowTest, WrappedTextKeepsColourAcrossLinesAndRevealsGlyphs) {
  // `#3` opens a colour run and a lone `#` closes it. Each wrapped line has to be complete by
  // itself, so the break adds a closing `#` and repeats `#3` on the next line.
  std::string text = sjis::FromUtf8("#3");
  for (int i = 0; i < 30; ++i) text += sjis::FromUtf8("あ");
  text += "#";
  w.AddWrappedText(text, -1);
  ASSERT_GE(w.Queue().size(), 2u);
  const std::string& first = w.Queue()[0].text;
  const std::string& second = w.Queue()[1].text;
  // Testing the last byte is enough: '#' is 0x23, below every trail byte of Shift JIS, so it
  // cannot be half of a two-byte glyph.
  EXPECT_EQ(first.back(), '#') << "the open run is closed on the first line";
  EXPECT_EQ(second.substr(0, 2), "#3") << "and opened again on the next";
  EXPECT_EQ(w.Queue()[0].wait, 0);
  EXPECT_EQ(w.Queue().back().wait, -2);
  EXPECT_TRUE(w.Queue()[0].wrapped);
  w.Update(0, g.game, nullptr);
  EXPECT_FALSE(w.RevealWidths().empty()) << "the line is revealed glyph by glyph";
  const int before = w.RevealedCount(0);
  w.Update(0, g.game, nullptr);
  EXPECT_EQ(w.RevealedCount(0), before + 1);
}

TEST_F(MessageWindowTest, WrappedQuoteIndentsContinuationLines) {
  std::string text = sjis::FromUtf8("「");
  for (int i = 0; i < 40; ++i) text += sjis::FromUtf8("い");
  w.AddWrappedText(text, 1);
  ASSERT_GE(w.Queue().size(), 2u);
  EXPECT_EQ(w.Queue()[0].text.substr(0, 2), sjis::FromUtf8("「"));
  EXPECT_EQ(w.Queue()[1].text.substr(0, 2), sjis::FromUtf8("　"));
}

TEST(MessageServiceTest, TheAccessorsReachTheGameStatesOwnWindowAndItsSelectWindows) {
  gamefake::FakeGame g;
  EXPECT_EQ(&MessageWindowOf(g.game), &g.game.messages);
  EXPECT_EQ(&SelectWindowOf(g.game), &g.game.messages.GetSelectWindow());
  g.game.PostMessage(sjis::FromUtf8("テスト"), -1, 1);
  EXPECT_EQ(MessageWindowOf(g.game).Queue().size(), 1u) << "what the rules post lands in it";
}

}  // namespace

namespace message_window_test {

// The rows and columns of the screen where text was drawn (anything not the floor colour
// inside the window's text area, the panel aside: text is white here).
struct STextExtent {
  // The start values lie outside the screens used here, so the first white pixel replaces both. If
  // there is none they remain, and a `right` of -1 fails the lower bounds.
  int top = 1 << 20, right = -1;
};
STextExtent WhiteExtent(const platform::CPlane& screen) {
  STextExtent e;
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x)
      if ((screen.GetPixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        e.top = std::min(e.top, y);
        e.right = std::max(e.right, x);
      }
  return e;
}

TEST_F(MessageWindowTest, DrawRevealsFromTheLeftAndScrollsUp) {
  std::string text;
  for (int i = 0; i < 6; ++i) text += sjis::FromUtf8("あ");
  w.AddWrappedText(text, 0);
  w.Update(0, g.game, nullptr);
  ASSERT_EQ(w.RevealedCount(0), 1);
  platform::CPlane screen(320, 240, 0x102030);
  w.Draw(screen);
  // Copied now because the list is empty once the line is fully revealed, and the later check
  // still needs this width.
  const int firstGlyph = w.RevealWidths()[0];
  const STextExtent one = WhiteExtent(screen);
  ASSERT_GE(one.right, 24) << "the first glyph is drawn at the text origin";
  EXPECT_LT(one.right, 24 + firstGlyph) << "nothing past the revealed glyph";
  for (int i = 0; i < 10; ++i) w.Update(0, g.game, nullptr);
  EXPECT_TRUE(w.RevealWidths().empty()) << "fully revealed";
  screen = platform::CPlane(320, 240, 0x102030);
  w.Draw(screen);
  const STextExtent all = WhiteExtent(screen);
  EXPECT_GT(all.right, 24 + 5 * firstGlyph) << "the whole line now";

  // Two more lines into the 2-line window: the oldest slides up two pixels a frame.
  w.AddMessage("B", -1, 0, true);
  w.AddMessage("C", -1, 0, true);
  w.Update(0, g.game, nullptr);
  ASSERT_EQ(w.ScrollCounter(), 14);
  screen = platform::CPlane(320, 240, 0x102030);
  w.Draw(screen);
  const STextExtent scrolled = WhiteExtent(screen);
  EXPECT_GE(scrolled.top, 184 + 8) << "the sliding line is cut at the text area's top";
  EXPECT_LE(scrolled.top, all.top);
  w.Update(0, g.game, nullptr);
  w.Update(0, g.game, nullptr);  // scroll counter 10: six pixels up
  screen = platform::CPlane(320, 240, 0x102030);
  w.Draw(screen);
  int rowsBefore = 0, rowsAfter = 0;
  for (int y = all.top; y < all.top + 16; ++y) {
    bool any = false;
    for (int x = 24; x < 300; ++x) any |= (screen.GetPixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    rowsAfter += any;
  }
  platform::CPlane still(320, 240, 0x102030);
  // A second window with the same text and no further lines does not scroll. Twelve updates reveal
  // its six glyphs, so the line stands complete at its original height.
  CMessageWindow plain;
  plain.AddWrappedText(text, 0);
  for (int i = 0; i < 12; ++i) plain.Update(0, g.game, nullptr);
  plain.Draw(still);
  for (int y = all.top; y < all.top + 16; ++y) {
    bool any = false;
    for (int x = 24; x < 300; ++x) any |= (still.GetPixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    rowsBefore += any;
  }
  EXPECT_LT(rowsAfter, rowsBefore) << "rows of the first line have slid out of the top";
}

TEST_F(MessageWindowTest, FadedWindowBlendsAndHiddenWindowDrawsNothing) {
  platform::CPlane screen(320, 240, 0x102030);
  EXPECT_EQ(w.Draw(screen), 0);
  EXPECT_EQ(screen.GetPixel(20, 200) & 0xFFFFFF, 0x102030u) << "nothing before a line is shown";
  w.AddMessage("X", -1, 0, true);
  w.Update(0, g.game, nullptr);
  w.Draw(screen);
  // Row 190 lies above the text area, which starts at 184 + 8 = 192, so this pixel shows the panel
  // and no glyph.
  const uint32_t opaque = screen.GetPixel(40, 190) & 0xFFFFFF;
  EXPECT_NE(opaque, 0x102030u);
  for (int i = 0; i < 290; ++i) w.TickIdle();
  platform::CPlane faded(320, 240, 0x102030);
  w.Draw(faded);
  EXPECT_EQ(w.Opacity(), 80);
  EXPECT_NE(faded.GetPixel(40, 190) & 0xFFFFFF, opaque) << "blended weaker into the floor";
}

}  // namespace

namespace message_window_test {

// Where the first overflowing glyph of a wrapped line goes, measured with the face and
// size the window wraps with.
class WrapRuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
  int Width(const char* utf8) const {
    return platform::MeasureText(sjis::FromUtf8(utf8), {GetProportionalFace(), 14, 400});
  }
  std::string Repeat(const char* utf8, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += sjis::FromUtf8(utf8);
    return s;
  }
  CMessageWindow w;
};

TEST_F(WrapRuleTest, ClosingPunctuationHangsAndAnOpeningBracketMovesDown) {
  const int a = Width("あ");
  ASSERT_GT(a, 0);
  // If a glyph were 14 pixels wide, 18 would fit (252 pixels) and a nineteenth would reach 266.
  // The full stop after them is over the limit but stays on the line, and い starts the next.
  const int fit = 256 / a;  // glyphs of "あ" that fit in the limit
  w.AddWrappedText(Repeat("あ", fit) + sjis::FromUtf8("。い"), 0);
  ASSERT_EQ(w.Queue().size(), 2u);
  EXPECT_EQ(w.Queue()[0].text, Repeat("あ", fit) + sjis::FromUtf8("。")) << "the full stop hangs";
  EXPECT_EQ(w.Queue()[1].text, sjis::FromUtf8("い"));

  CMessageWindow other;
  // The bracket still fits; the glyph after it overflows and takes the bracket along.
  const int before = (256 - Width("「")) / a;
  other.AddWrappedText(Repeat("あ", before) + sjis::FromUtf8("「") + Repeat("い", 3), 0);
  ASSERT_GE(other.Queue().size(), 2u);
  EXPECT_EQ(other.Queue()[0].text, Repeat("あ", before)) << "no line ends with an opening bracket";
  EXPECT_EQ(other.Queue()[1].text, sjis::FromUtf8("　「いいい")) << "after a 「 lines start indented";

  CMessageWindow plain;
  plain.AddWrappedText(Repeat("あ", fit) + sjis::FromUtf8("いう"), 0);
  ASSERT_EQ(plain.Queue().size(), 2u);
  EXPECT_EQ(plain.Queue()[0].text, Repeat("あ", fit)) << "anything else breaks before the glyph";
  EXPECT_EQ(plain.Queue()[1].text, sjis::FromUtf8("いう"));
}

// Two closing glyphs over the limit ("！」"): the second may not start a line either, so
// the word glyph before them goes down with both.
TEST_F(WrapRuleTest, AClosingBracketAfterAHungGlyphNeverStartsALine) {
  const int a = Width("あ");
  ASSERT_GT(a, 0);
  for (const char* tail : {"！」", "。」"}) {
    SCOPED_TRACE(tail);
    const std::string first = sjis::FromUtf8(tail).substr(0, 2);
    const int closing = platform::MeasureText(first, {GetProportionalFace(), 14, 400});
    // Words up to the limit, so that the first closing glyph is the one that overflows.
    std::string words = Repeat("あ", 256 / a);
    int width = (256 / a) * a;
    std::string last = sjis::FromUtf8("あ");
    // Narrow letters fill the gap until the closing glyph no longer fits. The second condition
    // stops before the words themselves overflow, which would move the break; the assertion below
    // fails if the gap could not be closed.
    while (width + closing <= 256 && width + Width("a") <= 256) {
      words += "a";
      width += Width("a");
      last = "a";
    }
    ASSERT_GT(width + closing, 256) << "the first closing glyph overflows";
    CMessageWindow m;
    m.AddWrappedText(words + sjis::FromUtf8(tail) + sjis::FromUtf8("い"), 0);
    ASSERT_EQ(m.Queue().size(), 2u);
    const std::string second = m.Queue()[1].text;
    EXPECT_EQ(m.Queue()[0].text + second, words + sjis::FromUtf8(tail) + sjis::FromUtf8("い"))
        << "every glyph once, in order";
    // `rfind` with position 0 can match only at the start, so this asks whether the second line
    // begins with these two glyphs.
    EXPECT_EQ(second.rfind(last + first, 0), 0u) << "the word glyph goes down with them: " << sjis::ToUtf8(second);
  }
}


}  // namespace
