/*
 * Tests finding and replacing text in table cells on three levels: matching inside one CP932
 * string, walking through the cells of a table, and CFindReplace working on a whole document. On
 * the last level a Request call stores the task and RunPending carries it out once: it moves the
 * view's anchor, changes cells through the history and reports to the host. The tests read the
 * anchor, the cells, the history size and the recorded boxes afterwards. Expected positions are
 * written as column, then row.
 */
#include "editor/core/find_replace.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/core/edit_history.h"
#include "editor/core/table_find.h"
#include "editor/core/text_match.h"
#include "platform/sjis.h"

namespace {

class RecordingHost : public IFindHost {
 public:
  // The caption comes first in the pair, so `second` is the text of the box.
  void ShowMessage(const std::string& caption, const std::string& text) override {
    messages.emplace_back(caption, text);
  }
  void ShowSelection() override { ++shown; }
  void Repaint() override { ++repaints; }

  std::vector<std::pair<std::string, std::string>> messages;
  int shown = 0;
  int repaints = 0;
};

// The rows are given as [row][column], while SetCell takes the column first. Rows may differ in
// length, which the search tests rely on.
STableData Grid(const std::vector<std::vector<std::string>>& rows) {
  STableData t;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      t.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
  return t;
}

TEST(TextMatchTest, NeverMatchesAcrossOrInsideATwoByteCharacter) {
  // "ア" is 0x83 0x41: its trail byte is 'A'. "ボ" 0x83 0x7B, "ン" 0x83 0x93.
  std::string text = SJ("アA");
  // The bytes are 83 41 41. The 41 at index 1 belongs to ア, so the match is at index 2.
  EXPECT_EQ(FindWholeChars(text, "A"), 2u) << "the trail byte of ア is not an A";
  std::string lead = "\x83";
  EXPECT_EQ(FindWholeChars(SJ("ボン"), lead), std::string::npos) << "half a character";
  EXPECT_EQ(FindWholeChars(SJ("xボン"), "x" + lead), std::string::npos);
  std::string s = SJ("ボン") + "A" + SJ("アA");
  EXPECT_EQ(ReplaceAllInText(s, "A", "-"), 2);
  EXPECT_EQ(s, SJ("ボン") + "-" + SJ("ア") + "-");
  std::string none = "abc";
  EXPECT_EQ(ReplaceAllInText(none, "", "x"), 0);
  EXPECT_EQ(none, "abc");
  std::string repeated = "aaaa";
  // Matches do not overlap, and replaced text is not searched again: "aa" is taken at 0 and at 2,
  // giving "bb".
  EXPECT_EQ(ReplaceAllInText(repeated, "aa", "b"), 2);
  EXPECT_EQ(repeated, "bb");
}

TEST(TableFindTest, FindNextWrapsAndVisitsTheStartCellLast) {
  STableData t = Grid({{"x", "key"}, {"a", "b", "c"}, {"d", "e"}});
  // Receives the column and row of the match; -1 is no valid cell, so a search that sets nothing
  // shows up.
  int c = -1, r = -1;
  // From the last cell of the table down: wraps to the first row.
  ASSERT_EQ(t.FindNext("key", 1, 2, {}, c, r), kFindFound);
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(1, 0));
  // A text only in the start cell is found there after a full pass.
  ASSERT_EQ(t.FindNext("key", 1, 0, {}, c, r), kFindFound);
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(1, 0));
  EXPECT_EQ(t.FindNext("zzz", 0, 0, {}, c, r), kFindNotFound);
  EXPECT_EQ(t.FindNext("", 0, 0, {}, c, r), kFindEmptyText);
  // A table without cells gives an ordinary "not found".
  EXPECT_EQ(STableData().FindNext("a", 0, 0, {}, c, r), kFindNotFound);
  // Start beyond the table is clamped to the last cell.
  ASSERT_EQ(t.FindNext("x", 40, 99, {}, c, r), kFindFound);
  // Column 40, row 99 becomes the last cell, (1, 2). The next cell after it wraps to (0, 0), which
  // holds "x".
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(0, 0));
}

TEST(TableFindTest, AMatchInTheStartCellComesAfterEveryOtherMatch) {
  // Both cells hold the text: from either one the search moves to the other, in both
  // directions, and never stays where it started.
  STableData t = Grid({{"key", "x"}, {"y", "key"}});
  int c = -1, r = -1;
  ASSERT_EQ(t.FindNext("key", 0, 0, {}, c, r), kFindFound);
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(1, 1));
  ASSERT_EQ(t.FindNext("key", 1, 1, {}, c, r), kFindFound);
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(0, 0));
  ASSERT_EQ(t.FindPrevious("key", 0, 0, {}, c, r), kFindFound);
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(1, 1));
  ASSERT_EQ(t.FindPrevious("key", 1, 1, {}, c, r), kFindFound);
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(0, 0));
}

TEST(TableFindTest, VisitingOrderFollowsDisplayRows) {
  STableData t = Grid({{"m0"}, {"m1"}, {"m2"}});
  // Maps a display row to a stored row: display row 0 shows "m2" and display row 1 shows "m0".
  // Starting at display row 0, the next match is display row 1, and the row returned is the
  // display row.
  std::vector<int> perm = {2, 0, 1};
  int c = -1, r = -1;
  ASSERT_EQ(t.FindNext("m", 0, 0, perm, c, r), kFindFound);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(t.GetCell(c, r, perm), "m0");
}

TEST(TableFindTest, FindPreviousVisitsTrailingCellsOfLongerRows) {
  // The rows have 4, 1 and 2 cells. Going up from row 1 must enter row 0 at its own last cell,
  // column 3, not at the width of the row it came from.
  STableData t = Grid({{"a", "b", "c", "hit"}, {"a"}, {"a", "b"}});
  int c = -1, r = -1;
  ASSERT_EQ(t.FindPrevious("hit", 0, 1, {}, c, r), kFindFound);
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(3, 0));
  // Upward from row 0 wraps to the last row, visiting its cells right to left.
  ASSERT_EQ(t.FindPrevious("b", 0, 0, {}, c, r), kFindFound);
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(1, 2));
  ASSERT_EQ(t.FindPrevious("hit", 3, 0, {}, c, r), kFindFound) << "start cell comes last";
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(3, 0));
}

class FindReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.currentPage = 0;
    doc.document.tables[0] = Grid({{"cat", "dog"}, {"bird", "cat cat"}, {"fish"}});
    // Comes after the grid is set, so that the grid is the starting state and the edit counts
    // begin at 0.
    history.ClearAll(doc);
  }
  // Page 0, the same page that SetUp makes current.
  SDrawData& View() { return doc.document.views[0]; }

  SDocument doc;
  CEditHistory history;
  RecordingHost host;
  CFindReplace find;
};

TEST_F(FindReplaceTest, FindMovesTheSelectionToTheNextMatch) {
  find.RequestFind("cat", "", false);
  EXPECT_TRUE(find.RunPending(doc, history, host));
  EXPECT_FALSE(find.RunPending(doc, history, host)) << "a request runs once";
  EXPECT_EQ(View().anchorColumn, 1);
  EXPECT_EQ(View().anchorRow, 1);
  // Goes on from (1, 1): "fish" does not match, so the search wraps to (0, 0).
  find.RequestFind("cat", "", false);
  find.RunPending(doc, history, host);
  EXPECT_EQ(View().anchorColumn, 0);
  EXPECT_EQ(View().anchorRow, 0);
  // One call for each of the two matches found.
  EXPECT_EQ(host.shown, 2);
  EXPECT_TRUE(host.messages.empty());
  find.RequestFind("cow", "", true);
  find.RunPending(doc, history, host);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], std::make_pair(SJ("検索"), SJ("文字列が見つかりませんでした")));
}

TEST_F(FindReplaceTest, ReplaceOnAMatchingCellReplacesAndMovesOn) {
  View().anchorColumn = 0;
  View().anchorRow = 0;
  find.RequestReplace("cat", "cow", false);
  find.RunPending(doc, history, host);
  EXPECT_EQ(doc.document.tables[0].GetCell(0, 0), "cow");
  EXPECT_EQ(View().anchorColumn, 1);
  EXPECT_EQ(View().anchorRow, 1);
  // The cursor now stands on "cat cat". One replace changes both texts in the cell, and with no
  // match left the cursor has nowhere to go.
  find.RequestReplace("cat", "cow", false);
  find.RunPending(doc, history, host);
  EXPECT_EQ(doc.document.tables[0].GetCell(1, 1), "cow cow");
  EXPECT_TRUE(host.messages.empty()) << "the last match was replaced where the cursor stood";
  // A cell without the text is left alone and the search moves to the next match.
  doc.document.tables[0].SetCell(0, 2, "cat");
  // The cursor is still on "cow cow", which has no "cat", so this request only moves to the new
  // cell in row 2.
  find.RequestReplace("cat", "cow", false);
  find.RunPending(doc, history, host);
  EXPECT_EQ(doc.document.tables[0].GetCell(0, 2), "cat");
  EXPECT_EQ(View().anchorRow, 2);
  // Three requests but two edits: the last one changed no cell, and the direct SetCell above does
  // not go through the history.
  EXPECT_EQ(history.GetHistorySize(0), 2) << "each replace that changed a cell is one edit";
}

TEST_F(FindReplaceTest, AReplaceThatChangesNothingRecordsNothingAndLeavesTheFileUnmodified) {
  struct SCase {
    const char* name;
    int column, row;  // the cursor
    bool all;
    std::string search, replacement;
    std::string message;  // the box shown by a replace all (UTF-8)
  };
  const SCase cases[] = {
      {"replace on a cell without the text", 0, 1, false, "cat", "cow", ""},
      {"replace of a text by itself", 0, 0, false, "cat", "cat", ""},
      {"replace with no cell selected", -1, -1, false, "cat", "cow", ""},
      {"replace all of an absent text", 0, 0, true, "zebra", "x", "文字列が見つかりませんでした"},
      // Replacing a text by itself still reports what it found.
      {"replace all of a text by itself", 0, 0, true, "cat", "cat", "3個の文字列を置換しました。"},
      {"replace all with an empty search text", 0, 0, true, "", "x", "文字列が見つかりませんでした"},
  };
  for (const SCase& c : cases) {
    // Called by hand to restore the grid and the history for each case. It leaves the change
    // counts and the recorded boxes alone, so those are reset below.
    SetUp();
    doc.changeCount.fill(0);
    doc.editsSinceBackup = 0;
    host.messages.clear();
    const STableData before = doc.document.tables[0];
    View().anchorColumn = c.column;
    View().anchorRow = c.row;
    if (c.all)
      find.RequestReplaceAll(c.search, c.replacement, false);
    else
      find.RequestReplace(c.search, c.replacement, false);
    find.RunPending(doc, history, host);
    EXPECT_EQ(doc.document.tables[0], before) << c.name;
    EXPECT_EQ(history.GetHistorySize(0), 0) << c.name;
    EXPECT_FALSE(history.CanUndo(0)) << c.name;
    EXPECT_FALSE(doc.IsModified()) << c.name;
    EXPECT_EQ(doc.editsSinceBackup, 0) << c.name;
    // The box is checked for a replace all only; the table leaves the message empty for the single
    // replaces.
    if (c.all) {
      ASSERT_EQ(host.messages.size(), 1u) << c.name;
      EXPECT_EQ(sjis::ToUtf8(host.messages[0].second), c.message) << c.name;
    }
  }
}

TEST_F(FindReplaceTest, ReplaceOnTheLastMatchGivesNoMessage) {
  View().anchorColumn = 0;
  View().anchorRow = 2;
  // "fish" occurs once, so after the replace there is no further match to move to, and this must
  // not be reported as a failed search.
  find.RequestReplace("fish", "eel", false);
  find.RunPending(doc, history, host);
  EXPECT_EQ(doc.document.tables[0].GetCell(0, 2), "eel");
  EXPECT_TRUE(host.messages.empty());
  ASSERT_TRUE(history.Undo(doc));
  EXPECT_EQ(doc.document.tables[0].GetCell(0, 2), "fish");
}

TEST_F(FindReplaceTest, ReplaceAllReportsItsCountAndUndoesInOneStep) {
  STableData before = doc.document.tables[0];
  // The grid holds "cat" once in (0, 0) and twice in (1, 1). The box counts texts, so it says 3
  // although two cells change.
  find.RequestReplaceAll("cat", "owl", false);
  find.RunPending(doc, history, host);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].first, SJ("置換"));
  EXPECT_EQ(host.messages[0].second, "3" + SJ("個の文字列を置換しました。"));
  EXPECT_EQ(doc.document.tables[0].GetCell(1, 1), "owl owl");
  EXPECT_EQ(history.GetHistorySize(0), 1);
  // A single undo must bring back both cells.
  ASSERT_TRUE(history.Undo(doc));
  EXPECT_EQ(doc.document.tables[0], before);

  find.RequestReplaceAll("zebra", "x", false);
  find.RunPending(doc, history, host);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1], std::make_pair(SJ("置換"), SJ("文字列が見つかりませんでした")));
}

TEST_F(FindReplaceTest, ReplaceAllNeverMatchesAcrossATwoByteCharacter) {
  // "ア" ends in the byte 'A'; "Aa" must not match its trail byte and the next 'a'.
  doc.document.tables[0] = Grid({{SJ("ア") + "a", "Aa"}});
  history.ClearAll(doc);
  // The first cell is 83 41 61 and the search text 41 61. A plain byte search would match from the
  // second byte and split ア.
  find.RequestReplaceAll("Aa", "#", false);
  find.RunPending(doc, history, host);
  EXPECT_EQ(doc.document.tables[0].GetCell(0, 0), SJ("ア") + "a");
  EXPECT_EQ(doc.document.tables[0].GetCell(1, 0), "#");
  EXPECT_EQ(host.messages.back().second, "1" + SJ("個の文字列を置換しました。"));
}

TEST_F(FindReplaceTest, TextsAreLimitedTo255Bytes) {
  // The replacement is 254 bytes plus a two-byte character, 256 in all. Cutting at 255 would keep
  // half of あ, so the whole character is dropped and 254 remain.
  find.RequestFind(std::string(300, 'a'), std::string(254, 'b') + SJ("あ"), true);
  EXPECT_EQ(find.state.searchText.size(), 255u);
  EXPECT_EQ(find.state.replacementText.size(), 254u) << "a character is never cut in half";
  EXPECT_TRUE(find.state.upward);
}

TEST_F(FindReplaceTest, ChartMatchInANameSelectsTheBarAndContinuesAfterIt) {
  // As the results below show, the third cell of a row is the bar's start floor and the sixth its
  // lane: row 0 lies at floor 3, lane 2, and row 2 at floor 7, lane 4.
  STableData& t = doc.document.tables[0];
  t = Grid({{"slime", "5", "3", "6", "", "2"}, {"bat", "5", "1", "2", "", ""},
            {"slime king", "5", "7", "9", "", "4"}});
  // In chart mode the anchor holds a floor and a lane instead of a table column and row.
  View().chartMode = true;
  View().anchorColumn = 0;
  View().anchorRow = 0;
  find.RequestFind("slime", "", false);
  find.RunPending(doc, history, host);
  // Found in row 2's name: start floor 7, lane 4.
  EXPECT_EQ(View().anchorColumn, 7);
  EXPECT_EQ(View().anchorRow, 4);
  // Starts from the bar just selected. No row follows row 2, so the search wraps to row 0 and
  // selects its bar at floor 3, lane 2.
  find.RequestFind("slime", "", false);
  find.RunPending(doc, history, host);
  EXPECT_EQ(View().anchorColumn, 3);
  EXPECT_EQ(View().anchorRow, 2);
}

}  // namespace
