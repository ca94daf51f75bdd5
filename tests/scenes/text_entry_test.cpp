#include "scenes/text_entry.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace {

// Puts the grid cursor on a character of the page and confirms it.
void Type(CTextEntry& e, int row, int column) {
  e.row = row;
  e.column = column;
  e.Press();
}

constexpr int kRowA = 1, kRowKa = 2, kRowMarks = 5;

TEST(TextEntryTest, VoicingMarksFromTheGridAndTheCyclingButton) {
  CTextEntry e;
  e.Reset(8);
  Type(e, kRowKa, 0);  // か
  Type(e, kRowMarks, 8);  // ゛ acts on the slot before the empty position
  EXPECT_EQ(e.Compose(), SJ("が"));
  Type(e, kRowMarks, 8);
  EXPECT_EQ(e.Compose(), SJ("か"));
  Type(e, kRowA, 5);  // は
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    seen += e.Compose().substr(2);
    e.ToggleVoicing(-1);
  }
  EXPECT_EQ(seen, SJ("はばぱは"));
  Type(e, kRowA, 0);  // あ
  Type(e, kRowMarks, 8);
  EXPECT_EQ(e.marks[2], 1) << "the mark is kept";
  EXPECT_EQ(e.Compose(), SJ("かばあ")) << "but あ has no voiced form";
}

TEST(TextEntryTest, TheEighthCharacterMovesTheCursorToDoneAndAFurtherOneReplacesIt) {
  CTextEntry e;
  e.Reset(8);
  for (int i = 0; i < 8; ++i) Type(e, kRowA, i % 5);
  EXPECT_EQ(e.position, 7);
  EXPECT_EQ(e.row, 0);
  EXPECT_EQ(e.column, CTextEntry::kDone);
  EXPECT_EQ(e.Press(), CTextEntry::kPressDone);
  Type(e, kRowKa, 0);
  EXPECT_EQ(e.Compose(), SJ("あいうえおあいか"));
}

TEST(TextEntryTest, BackAndEraseRemoveTheCharacterUnderThePosition) {
  CTextEntry e;
  e.Reset(8);
  Type(e, kRowA, 0);
  Type(e, kRowA, 1);
  Type(e, kRowA, 2);
  e.row = 0;
  e.column = CTextEntry::kBack;
  e.Press();
  e.Press();
  EXPECT_EQ(e.position, 1);
  e.Erase();
  EXPECT_EQ(e.Compose(), SJ("あう"));
  EXPECT_EQ(e.position, 1);
  // At the end of the text the character before the position goes.
  e.position = 2;
  e.Erase();
  EXPECT_EQ(e.Compose(), SJ("あ"));
  EXPECT_EQ(e.position, 1);
}

TEST(TextEntryTest, CursorWrapsAcrossAndMapsColumnsBetweenTheCommandRowAndTheGrid) {
  CTextEntry e;
  e.Reset(8);
  e.MoveAcross(true);
  EXPECT_EQ(e.column, 4) << "five commands";
  e.MoveDown(false);
  EXPECT_EQ(e.row, 1);
  EXPECT_EQ(e.column, 8) << "決定 stands over column 8";
  e.column = 9;
  e.MoveAcross(false);
  EXPECT_EQ(e.column, 0);
  e.column = 5;
  e.MoveDown(true);
  EXPECT_EQ(e.row, 0);
  EXPECT_EQ(e.column, 2);
  e.MoveDown(true);
  EXPECT_EQ(e.row, 7) << "up from the command row wraps to the digits";
  EXPECT_EQ(e.column, 4);
}

TEST(TextEntryTest, PasswordTextHasBlanksAfterTheThirdAndSixthCharacters) {
  CTextEntry e;
  e.Reset(9, true);
  for (int i = 0; i < 7; ++i) Type(e, 7, i);  // digits
  EXPECT_EQ(e.Compose(), SJ("０１２") + " " + SJ("３４５") + " " + SJ("６"));
  e.row = 0;
  e.column = CTextEntry::kAdvance;
  e.Press();
  EXPECT_EQ(e.position, 8);
  e.Press();
  EXPECT_EQ(e.position, 8) << "never past the last slot";
}

}  // namespace

namespace {

// Naming an item kind offers known names: the third command cycles through the offer,
// cancel hides it, and typing a character drops it; other entries use the command to
// step over a password slot or not at all.
TEST(TextEntryTest, CompletionsAreOfferedOnlyWhenNamingAKindAndCycle) {
  CTextEntry e;
  e.Reset(8, false, true);
  e.row = 0;
  e.column = CTextEntry::kAdvance;
  ASSERT_EQ(e.Press(), CTextEntry::kPressComplete);
  e.NextCompletion({40, 41, 42});
  EXPECT_EQ(e.CompletionKind(), 40);
  e.NextCompletion({7});  // an offer in hand is cycled, not replaced
  e.NextCompletion({7});
  e.NextCompletion({7});
  EXPECT_EQ(e.CompletionKind(), 40) << "wraps after the third";
  e.Erase();
  EXPECT_FALSE(e.IsCompletionShown()) << "cancel hides the offer first";
  EXPECT_EQ(e.position, 0);

  e.NextCompletion({9});
  ASSERT_EQ(e.CompletionKind(), 9);
  Type(e, kRowA, 0);
  EXPECT_FALSE(e.IsCompletionShown()) << "a typed character drops it";
  EXPECT_EQ(e.Compose(), SJ("あ"));
  e.NextCompletion({});
  EXPECT_EQ(e.CompletionKind(), -1) << "nothing known: nothing shown";

  CTextEntry name;
  name.Reset(8);
  name.row = 0;
  name.column = CTextEntry::kAdvance;
  EXPECT_EQ(name.Press(), CTextEntry::kPressTyped);
  EXPECT_EQ(name.position, 0);
}

}  // namespace
