/*
 * Checks the way between table pages and the clipboard in both directions: a selection becomes
 * text with tabs between cells and CR LF between rows, and such text becomes an edit operation
 * that a page set can take. The tests place a selection in a view, run the copy or paste code
 * against an in-memory clipboard and compare exact strings.
 */
#include "editor/core/clipboard_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/edit_history.h"
#include "editor/core/page_set.h"

namespace {

// Stands in for the system clipboard. With available off both calls fail, and has tells "no text
// at all" from an empty text; a failed GetText leaves its argument alone.
class FakeClipboard : public IClipboard {
 public:
  bool SetText(const std::string& t) override {
    if (!available) return false;
    text = t;
    has = true;
    return true;
  }
  bool GetText(std::string& t) override {
    if (!available || !has) return false;
    t = text;
    return true;
  }
  bool available = true;
  bool has = false;
  std::string text;
};

using Rows = std::vector<std::vector<std::string>>;

// The extents count the cells beyond the anchor: 2 and 1 cover three columns and two rows, 0 and 0
// a single cell.
void Select(SDrawData& v, int column, int row, int columns, int rows) {
  v.anchorColumn = column;
  v.anchorRow = row;
  v.extentColumns = columns;
  v.extentRows = rows;
}

TEST(ClipboardTextTest, BlockWithLineBreakRoundTrips) {
  SDocument doc;
  STableData& t = doc.document.tables[0];
  const char* cells[2][3] = {{"a", "q\"uote", "two\nlines"}, {"", "tab\there", "z"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) t.SetCell(1 + c, 1 + r, cells[r][c]);
  Select(doc.document.views[0], 1, 1, 2, 1);
  FakeClipboard clipboard;
  ASSERT_TRUE(CopyToClipboard(doc.document, 0, clipboard));
  // Cells with a tab or line break are quoted, while a quote inside a word stays bare. The last
  // row gets no line end.
  EXPECT_EQ(clipboard.text, "a\tq\"uote\t\"two\nlines\"\r\n\t\"tab\there\"\tz");

  CEditHistory history;
  history.ClearAll(doc);
  Select(doc.document.views[0], 4, 6, 0, 0);
  SEditOperation op;
  ASSERT_TRUE(MakePasteOperation(clipboard, EditKind::Paste, op));
  history.ApplyEdit(doc, op);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t.GetCell(4 + c, 6 + r), cells[r][c]) << r << "," << c;
  ASSERT_TRUE(history.Undo(doc));
  // Cells set in rows 1 and 2 gave three rows; the paste at row 6 made them eight. Undo must take
  // the added rows away, not just empty them.
  EXPECT_EQ(t.GetRowCount(), 3);
}

TEST(ClipboardTextTest, TextFromAnotherProgramPastesWithoutCR) {
  std::string text = "a\tb\r\nc\t\"d\r\ne\"\r\n";
  // The CR LF inside the quoted cell shrinks to LF, and the final line end adds no empty row.
  EXPECT_EQ(ParseClipboardText(text), (Rows{{"a", "b"}, {"c", "d\ne"}}));
  FakeClipboard clipboard;
  ASSERT_TRUE(clipboard.SetText(text + "f\t\"g\"\r\n"));
  SEditOperation op;
  ASSERT_TRUE(MakePasteOperation(clipboard, EditKind::Paste, op));
  SPageSet set;
  DispatchEdit(set, 2, op, nullptr);
  EXPECT_EQ(set.tables[2].rows, (std::vector<STableData::Row>{{"a", "b"}, {"c", "d\ne"}, {"f", "g"}}));
}

TEST(ClipboardTextTest, WholeRowsCopyEveryCellOfEachRow) {
  SPageSet set;
  STableData& t = set.tables[1];
  t.SetCell(0, 0, "a");
  t.SetCell(2, 0, "c");
  t.SetCell(0, 1, "x");
  // Anchor column -1 selects whole rows, each copied to its own length: three cells, then one.
  Select(set.views[1], -1, 0, 0, 1);
  EXPECT_EQ(BuildClipboardText(set, 1), "a\t\tc\r\nx");
}

TEST(ClipboardTextTest, ChartCopyWritesWholeMonsterRowsWithNumbers) {
  SPageSet set;
  STableData& t = set.tables[4];
  // name, rate, start, end, bonus, lane, option
  t.rows = {{"slime", "5", "1", "3", "", "", "opt\tx"},
            {"//bat", "5", "1", "3", "", "0"},
            {"orc", "7", "2", "04", "x", "1", "", "extra"},
            {"ghost", "5", "9", "9", "", "0"}};
  SDrawData& v = set.views[4];
  v.chartMode = true;
  Select(v, 0, 0, 4, 1);  // floors 0..4, lanes 0..1
  // The commented-out row is skipped and ghost starts at floor 9, outside the selection. An empty
  // lane counts as lane 0 and is written as 0, "04" becomes 4, and slime's seven cells are filled
  // up to eight.
  EXPECT_EQ(BuildClipboardText(set, 4),
            "slime\t5\t1\t3\t\t0\t\"opt\tx\"\t\r\n"
            "orc\t7\t2\t4\tx\t1\t\textra");
  // Floor 2 lies within both slime (1..3) and orc (2..4); lane 1 leaves only orc.
  Select(v, 2, 1, 0, 0);  // one cell: the first monster there only
  EXPECT_EQ(BuildClipboardText(set, 4), "orc\t7\t2\t4\tx\t1\t\textra");
}

TEST(ClipboardTextTest, PasteNeedsText) {
  FakeClipboard clipboard;
  SEditOperation op;
  EXPECT_FALSE(MakePasteOperation(clipboard, EditKind::Paste, op));
  clipboard.has = true;
  clipboard.text = "";
  EXPECT_FALSE(MakePasteOperation(clipboard, EditKind::Paste, op));
  // The explicit length keeps the NUL in the string; the paste must then stop at it and yield
  // "ab".
  clipboard.text = std::string("ab\0cd", 5);
  ASSERT_TRUE(MakePasteOperation(clipboard, EditKind::PasteIntoSelection, op));
  EXPECT_EQ(op.kind, EditKind::PasteIntoSelection);
  EXPECT_EQ(op.texts, (std::vector<std::string>{"ab"}));
  clipboard.available = false;
  EXPECT_FALSE(MakePasteOperation(clipboard, EditKind::Paste, op));
  EXPECT_FALSE(CopyToClipboard(SPageSet(), 0, clipboard));
}

}  // namespace
