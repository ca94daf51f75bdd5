/*
 * Takes a view's state through its file format and back: SaveViewState and ViewFileBytes turn an
 * SDrawData into bytes, and LoadViewState fills one from a file. The fixture sets the editor root
 * to a temporary folder, so a bare name such as "v" ends up there as v.edt, while the golden file
 * is reached by its own path. After a refused load the view is compared with an unchanged copy,
 * because a damaged file must not leave half of its values behind.
 */
#include "editor/core/view_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/core/editor_file.h"
#include "fake_editor_host.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace view_file_test {

// VELMIRA_FIXTURES has to expand to a string literal, since it is joined to "/editor" by literal
// concatenation.
const std::string kFixtures = VELMIRA_FIXTURES "/editor";

// The view the golden file was computed for.
SDrawData GoldenView() {
  SDrawData v;
  v.fontSize = 11;
  v.columnUnit = 16;
  v.margin = 20;
  v.rowHeight = 18;
  v.scrollColumn = 1;
  v.scrollRow = 2;
  v.anchorColumn = 3;
  v.anchorRow = 4;
  v.extentColumns = 9;
  v.extentRows = 10;
  v.columnWidths = {64, -1, 80};
  v.rowHeights = {-1, 36};
  v.otherModePosition = {5, 6, 7, 8, 12, 13};
  v.chartMode = true;
  v.sortOrder = {2, 0, 1};
  v.captions = {sjis::FromUtf8("名前"), "", sjis::FromUtf8("値")};
  v.sortKeys = {14, -1, 15};
  v.sortAscending = {true, true, false};
  return v;
}

class ViewFileTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEditorRoot(dir_.path()); }
  // gtest runs this before the fixture's members are destroyed, so the root stops naming the
  // folder while dir_ still exists.
  void TearDown() override { SetEditorRoot({}); }
  testsupport::TempDir dir_;
};

TEST_F(ViewFileTest, WritesTheGoldenBytesAndReadsThemBack) {
  std::string golden;
  ASSERT_EQ(EditorReadPlainFile(EditorPath(kFixtures + "/golden/view.edt"), golden), 0);
  ASSERT_EQ(SaveViewState(GoldenView(), "v"), 0);
  EXPECT_EQ(dir_.Read("v.edt"), golden);

  SDrawData read;
  read.sortFirstRow = 3;  // not stored: keeps its value
  read.sortLastRow = 7;
  ASSERT_EQ(LoadViewState(read, EditorPath(kFixtures + "/golden/view")), 0);
  // The two sort rows are repeated here because loading leaves them as the caller had them.
  SDrawData expected = GoldenView();
  expected.sortFirstRow = 3;
  expected.sortLastRow = 7;
  EXPECT_EQ(read, expected);
}

TEST_F(ViewFileTest, SavingRenamesANewFileOverTheOldOne) {
  ASSERT_EQ(SaveViewState(SDrawData(), "v"), 0);
  const std::string first = dir_.Read("v.edt");
  // The hard link is a second name for the first file's data. A rename over v.edt leaves that data
  // reachable as v.old, while writing in place would change it under both names.
  std::filesystem::create_hard_link(dir_.path() / "v.edt", dir_.path() / "v.old");
  ASSERT_EQ(SaveViewState(GoldenView(), "v"), 0);
  EXPECT_EQ(dir_.Read("v.old"), first) << "the old file was rewritten in place";
  EXPECT_EQ(dir_.Read("v.edt"), ViewFileBytes(GoldenView()));
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 2u) << "no temporary file is left behind";
}

TEST_F(ViewFileTest, DefaultViewLayout) {
  // version, 10 ints, two empty vectors, six ints, chart byte, two empty vectors, 3 x 5.
  std::string bytes = ViewFileBytes(SDrawData());
  // The last 2 bytes are the byte sum, which makes 102 bytes in all.
  EXPECT_EQ(bytes.size(), 4u + 40 + 8 + 24 + 1 + 8 + 15 + 2);
  EXPECT_EQ(bytes.substr(4, 4), std::string("\xFF\xFF\xFF\xFF", 4));  // fontSize -1
}

TEST_F(ViewFileTest, DamagedFilesLeaveTheViewAlone) {
  std::string good = ViewFileBytes(GoldenView());
  SDrawData untouched;
  untouched.margin = 9;

  SDrawData v = untouched;
  EXPECT_EQ(LoadViewState(v, "missing"), 1);
  EXPECT_EQ(v, untouched);

  std::string flipped = good;
  // Flipping the lowest bit changes the byte sum by exactly one, so the stored sum no longer fits.
  flipped[10] ^= 0x01;
  dir_.Write("sum.edt", flipped);
  EXPECT_EQ(LoadViewState(v, "sum"), 2);
  EXPECT_EQ(v, untouched);

  // Version 2 with a correct byte sum.
  std::string v2 = good.substr(0, good.size() - 2);
  v2[0] = 2;
  unsigned sum = 0;
  // Summing as unsigned char keeps bytes of 0x80 and above from counting as negative where char is
  // signed.
  for (unsigned char c : v2) sum += c;
  v2.push_back(static_cast<char>((sum >> 8) & 0xFF));
  v2.push_back(static_cast<char>(sum & 0xFF));
  dir_.Write("ver.edt", v2);
  EXPECT_EQ(LoadViewState(v, "ver"), 3);
  EXPECT_EQ(v, untouched);

  // A count that claims more entries than the file holds, with a correct byte sum.
  std::string body = good.substr(0, good.size() - 2);
  // The first count follows the version and ten ints, at 4 + 40 = 44. Stored low byte first, these
  // four bytes make 0x7FFFFFFF.
  body[44] = '\xFF';
  body[45] = '\xFF';
  body[46] = '\xFF';
  body[47] = '\x7F';
  sum = 0;
  for (unsigned char c : body) sum += c;
  body.push_back(static_cast<char>((sum >> 8) & 0xFF));
  body.push_back(static_cast<char>(sum & 0xFF));
  dir_.Write("count.edt", body);
  EXPECT_NE(LoadViewState(v, "count"), 0);
  EXPECT_EQ(v, untouched);

  // The explicit length gives a file of one zero byte; without it the string would be empty.
  dir_.Write("short.edt", std::string("\x00", 1));
  EXPECT_NE(LoadViewState(v, "short"), 0);
  EXPECT_EQ(v, untouched);
}

TEST_F(ViewFileTest, FontSizeOfZeroOrLessReadsAsUnset) {
  SDrawData w = GoldenView();
  w.fontSize = 0;
  ASSERT_EQ(SaveViewState(w, "f"), 0);
  SDrawData r;
  ASSERT_EQ(LoadViewState(r, "f"), 0);
  EXPECT_EQ(r.fontSize, -1);
}

TEST(ViewSortOrderTest, OnlyPermutationsOfTheRowsAreKept) {
  // An order must be a permutation of 0 to its own length minus one and no longer than the row
  // count. So {0, 3} is dropped although row 3 exists among 4 rows.
  struct Case {
    std::vector<int> order;
    int rows;
    bool kept;
  } cases[] = {
      {{}, 0, true},         {{2, 0, 1}, 3, true},  {{1, 0}, 5, true},  // a sort of the first rows
      {{0, 1, 2}, 2, false}, {{0, 0, 1}, 3, false}, {{0, 3}, 4, false},
      {{-1, 0}, 2, false},   {{1, 2}, 3, false},
  };
  for (const auto& c : cases) {
    SDrawData v;
    v.sortOrder = c.order;
    DropInvalidSortOrder(v, c.rows);
    EXPECT_EQ(v.sortOrder.empty(), c.order.empty() || !c.kept) << ::testing::PrintToString(c.order);
  }
}

// A folder where a file is looked for is no file: the read fails as for a missing file
// (it used to throw from the stream and end the editor).
TEST_F(ViewFileTest, AFolderInPlaceOfTheFileReadsAsMissing) {
  std::filesystem::create_directories(dir_.path() / "folder.edt");
  std::string bytes = "before";
  EXPECT_EQ(EditorReadPlainFile("folder.edt", bytes), 1);
  EXPECT_EQ(bytes, "before");
  SDrawData v;
  v.margin = 9;
  const SDrawData untouched = v;
  EXPECT_EQ(LoadViewState(v, "folder"), 1);
  EXPECT_EQ(v, untouched);
  // The zero byte in the middle shows that the read does not stop at a terminator.
  dir_.Write("plain.edt", std::string("a\0b", 3));
  EXPECT_EQ(EditorReadPlainFile("plain.edt", bytes), 0);
  EXPECT_EQ(bytes, std::string("a\0b", 3));
}

}  // namespace
