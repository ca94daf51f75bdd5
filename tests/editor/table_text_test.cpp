#include "editor/core/table_text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/core/editor_file.h"
#include "editor/core/table_data.h"
#include "fake_editor_host.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace table_text_test {

const std::string kFixtures = VELMIRA_FIXTURES "/editor";

std::string ReadFixture(const std::string& rel) {
  std::string bytes;
  EXPECT_EQ(EditorReadPlainFile(EditorPath(kFixtures + "/" + rel), bytes), 0) << rel;
  return bytes;
}

class TableTextTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEditorRoot(dir_.path()); }
  void TearDown() override { SetEditorRoot({}); }
  testsupport::TempDir dir_;
};

TEST_F(TableTextTest, FixtureTableRoundTripsByteForByte) {
  std::string original = ReadFixture("tables/roundtrip.txt");
  STableData t;
  ASSERT_EQ(t.ReadText(EditorPath(kFixtures + "/tables/roundtrip")), 0);
  ASSERT_EQ(t.GetRowCount(), 8);
  // The cells as the editor holds them.
  EXPECT_EQ(t.GetCell(0, 0), sjis::FromUtf8("名前"));
  EXPECT_EQ(t.GetCell(1, 1), "x\ty");
  EXPECT_EQ(t.GetCell(2, 1), "");
  EXPECT_EQ(t.GetCell(3, 1), "\"q\"");
  EXPECT_EQ(t.GetCell(0, 2), "line1\nline2");
  EXPECT_EQ(t.GetCell(1, 2), "say \"hi\"\nbye");
  EXPECT_EQ(t.GetCell(2, 2), sjis::FromUtf8("表示ソフト"));
  EXPECT_TRUE(t.rows[3].empty());
  EXPECT_EQ(t.rows[6].size(), 1u);

  ASSERT_EQ(t.WriteText("out", false), 0);
  EXPECT_EQ(dir_.Read("out.txt"), original);
  // And once more through the bytes just written.
  STableData again;
  ASSERT_EQ(again.ReadText("out"), 0);
  EXPECT_EQ(again, t);
}

TEST_F(TableTextTest, ExportFormBlanksSwitchedOffRowsAndCellsAndIsRefused) {
  STableData t;
  ASSERT_EQ(t.ReadText(EditorPath(kFixtures + "/tables/roundtrip")), 0);
  ASSERT_EQ(t.WriteText("exp", true), 0);
  std::string exported = dir_.Read("exp.txt");
  EXPECT_EQ(exported, ReadFixture("tables/roundtrip_export.txt"));
  EXPECT_EQ(exported.rfind("ORLDPRJK_TESSARK\r\n", 0), 0u);

  STableData back;
  back.SetCell(0, 0, "kept");
  EXPECT_EQ(back.ReadText("exp"), 1);
  EXPECT_EQ(back.GetRowCount(), 1);  // untouched
  EXPECT_EQ(back.GetCell(0, 0), "kept");
}

TEST_F(TableTextTest, EmptyTablesAndMissingFiles) {
  STableData empty;
  ASSERT_EQ(empty.WriteText("e", false), 0);
  EXPECT_EQ(dir_.Read("e.txt"), "");
  ASSERT_EQ(empty.WriteText("x", true), 0);
  EXPECT_EQ(dir_.Read("x.txt"), "ORLDPRJK_TESSARK\r\n");
  STableData t;
  EXPECT_EQ(t.ReadText("e"), 0);
  EXPECT_EQ(t.GetRowCount(), 0);
  EXPECT_EQ(t.ReadText("missing"), -1);
  // Reading appends to what the table holds.
  dir_.Write("two.txt", "a\r\nb");
  t.SetCell(0, 0, "z");
  ASSERT_EQ(t.ReadText("two"), 0);
  EXPECT_EQ(t.GetRowCount(), 3);
  EXPECT_EQ(t.GetCell(0, 2), "b");
}

TEST_F(TableTextTest, WriteFailureIsReportedAndLeavesTheOldFile) {
  dir_.Write("keep.txt", "old");
  STableData t;
  t.SetCell(0, 0, "new");
  EXPECT_EQ(t.WriteText("no_such_folder/keep", false), 1);
  EXPECT_EQ(dir_.Read("keep.txt"), "old");
}

TEST_F(TableTextTest, LineEdgeCases) {
  struct Case {
    const char* bytes;
    std::vector<STableData::Row> rows;
  } cases[] = {
      {"a\tb\t", {{"a", "b"}}},                       // one trailing TAB adds no cell
      {"\"a\"\t\"b\"", {{"a", "b"}}},                  // adjacent quoted cells
      {"a\nb\tc", {{"a", "b", "c"}}},                 // a bare LF separates cells in a line
      {"x\r\n\r\ny", {{"x"}, {}, {"y"}}},             // an empty line is a row without cells
      {"x\r\n", {{"x"}, {}}},                         // a trailing CR LF is a last empty row
      {"\"ab\"c\"", {{"abc"}}},                       // a lone quote inside is dropped
      {"\"open", {{"open"}}},                         // an unterminated quote ends at the end
      {"a\rb", {{"ab"}}},                             // a CR alone is never stored
  };
  for (const auto& c : cases) {
    STableData t;
    ASSERT_EQ(t.ReadTextBytes(c.bytes), 0) << c.bytes;
    EXPECT_EQ(t.rows, c.rows) << c.bytes;
  }
}

TEST(CellSyntaxTest, QuoteCellText) {
  EXPECT_EQ(QuoteCellText("a\tb"), "\"a\tb\"");
  EXPECT_EQ(QuoteCellText("x\"y\nz"), "\"x\"\"y\nz\"");
  EXPECT_EQ(QuoteCellText("say \"hi\""), "say \"hi\"");  // no TAB or LF: unchanged
  EXPECT_EQ(QuoteCellText("\"lead"), "\"\"\"lead\"");      // a leading quote would be lost
  std::string so = sjis::FromUtf8("ソ");
  EXPECT_EQ(QuoteCellText(so), so);
  // Every form reads back as the cell it came from.
  for (std::string cell : {std::string("a\tb"), std::string("x\"y\nz"), std::string("\"lead"),
                           std::string("\"\""), std::string("\""), std::string("plain")}) {
    std::string quoted = QuoteCellText(cell);
    size_t pos = 0;
    EXPECT_EQ(ParseCellText(quoted, pos), cell) << quoted;
    EXPECT_EQ(pos, quoted.size());
  }
}

TEST_F(TableTextTest, CellsThatWouldBreakTheFileStayWhole) {
  STableData t;
  // A lead byte followed by TAB is no double-byte character; the TAB still splits cells
  // when read, so the cell must be quoted.
  t.SetCell(0, 0, std::string("\x81\tx"));
  t.SetCell(1, 0, std::string("\x81\"y"));
  // A table starting with the export header's text is still read back.
  STableData h;
  h.SetCell(0, 0, kExportHeader);
  h.SetCell(0, 1, "next");
  for (const STableData* table : {&t, &h}) {
    ASSERT_EQ(table->WriteText("w", false), 0);
    STableData back;
    ASSERT_EQ(back.ReadText("w"), 0);
    EXPECT_EQ(back, *table);
  }
}

TEST(CellSyntaxTest, ParseTableTextClipboardRows) {
  STableData t;
  t.SetCell(5, 5, "old");
  ParseTableText("a\tb\r\n\nc\t\n\"d\ne\"", t);
  ASSERT_EQ(t.GetRowCount(), 4);
  EXPECT_EQ(t.rows[0], (STableData::Row{"a", "b\r"}));  // the CR goes when a cell is stored
  EXPECT_EQ(t.rows[1], (STableData::Row{""}));          // an empty line: one empty cell
  EXPECT_EQ(t.rows[2], (STableData::Row{"c", ""}));
  EXPECT_EQ(t.rows[3], (STableData::Row{"d\ne"}));
  ParseTableText("x\n", t);
  EXPECT_EQ(t.rows, (std::vector<STableData::Row>{{"x"}}));  // a final LF adds no row
}

TEST(CellSyntaxTest, EditTextConversions) {
  EXPECT_EQ(ToEditText("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(FromEditText("a\r\nb\rc"), "a\nbc");
}

}  // namespace

namespace table_text_test {

// Every table of every shipped dungeon, as the build converted it, opens in the editor and
// is saved back byte for byte.
TEST_F(TableTextTest, EveryShippedDungeonTableSavesBackUnchanged) {
  const std::filesystem::path root = std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "text" / "dungeon_traofajd";
  ASSERT_TRUE(std::filesystem::exists(root)) << "the game's data folder has not been built";
  int tables = 0;
  for (const auto& folder : std::filesystem::directory_iterator(root))
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      if (file.path().extension() != ".txt") continue;
      SCOPED_TRACE(file.path().string());
      std::filesystem::copy_file(file.path(), dir_.path() / "in.txt", std::filesystem::copy_options::overwrite_existing);
      const std::string original = dir_.Read("in.txt");
      ASSERT_FALSE(original.empty());
      STableData t;
      ASSERT_EQ(t.ReadText("in"), 0);
      ASSERT_EQ(t.WriteText("out", false), 0);
      EXPECT_EQ(dir_.Read("out.txt"), original);
      ++tables;
    }
  EXPECT_GT(tables, 9) << "the shipped dungeons' tables were read";
}

}  // namespace table_text_test
