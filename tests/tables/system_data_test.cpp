/*
 * Checks the common rules for reading system tables: the header word that must open a data file,
 * the scan of decimal numbers, and the base shop list with its defaults. Header cases run from
 * memory through CheckHeaderOf. Shop cases write a file into a temporary game folder and install a
 * name lookup first, since the reader turns item names into kinds.
 */
#include "tables/system_data.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "shell/file.h"
#include "tables/system_fixture_files.h"

namespace {

// Reads `bytes` as the named file and applies the header rule; `next` gets the line the
// reader would go on with.
int CheckHeaderOf(const std::string& name, const std::string& bytes, std::string* next) {
  CFile file;
  EXPECT_EQ(0, file.ReadFromMemory(bytes.data(), bytes.size(), name));
  const int result = CheckDataHeader(file);
  // Read after the header check, so this is the first line the check left unread. A failed read
  // clears the string, so no old text passes for a line.
  if (next != nullptr && file.ReadLine(*next) != 0) next->clear();
  return result;
}

TEST(SystemDataHeaderTest, FirstWordMustBeTheToken) {
  struct SCase {
    const char* bytes;
    int result;
  } cases[] = {
      {"QRPX2\r\ndata\r\n", 0},
      {"QRPX2 comment after a blank\r\ndata\r\n", 0},
      {"QRPX2\tcomment after a tab\r\ndata\r\n", 0},
      {"QRPX2\ndata\r\n", 0},  // a lone LF ends the word, not the line
      {" QRPX2\r\ndata\r\n", -1},
      {"QRPX2x\r\ndata\r\n", -1},
      {"qrpx2\r\ndata\r\n", -1},
      {"QRPX\r\ndata\r\n", -1},
      {"data\r\n", -1},
      {"", -1},
  };
  // The word must start at the first byte, match in case and end at a blank, TAB, CR or LF. The
  // file name lies outside a dungeon folder, where the header is required.
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, CheckHeaderOf("data\\text\\a.txt", c.bytes, nullptr)) << c.bytes;
  }
}

TEST(SystemDataHeaderTest, ReadingGoesOnWithTheSecondLine) {
  std::string next;
  ASSERT_EQ(0, CheckHeaderOf("data\\text\\a.txt", "QRPX2 x\r\nfirst row\r\n", &next));
  EXPECT_EQ("first row", next);
}

TEST(SystemDataHeaderTest, DungeonFilesNeedNoHeaderAndKeepTheirFirstLine) {
  for (const char* name : {"dungeon\\abc\\monster.txt", "dungeon/abc/monster.txt"}) {
    std::string next;
    // The result is 0 without a header, and the line looked at must still be there for the caller,
    // with either separator in the path.
    EXPECT_EQ(0, CheckHeaderOf(name, "first row\r\nsecond\r\n", &next)) << name;
    EXPECT_EQ("first row", next) << name;
  }
  // Only the folder name followed by a separator counts.
  EXPECT_EQ(-1, CheckHeaderOf("data\\text\\dungeon.txt", "first row\r\n", nullptr));
}

TEST(SystemDataDecimalTest, ScansSignAndDigitsUpToTheFirstOtherCharacter) {
  struct SCase {
    const char* text;
    int value;
    bool digits;
  } cases[] = {
      {"42", 42, true},      {"-7", -7, true},     {"12abc", 12, true}, {"", 0, false},
      {"abc", 0, false},     {"-", 0, false},      {" 5", 0, false},    {"+5", 0, false},
      {"99999999999", 2147483647, true},           {"-99999999999", -2147483647 - 1, true},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected flag, so a scan that leaves it unset fails. Numbers
    // beyond the int range stop at its limits.
    bool digits = !c.digits;
    EXPECT_EQ(c.value, ScanDecimal(c.text, &digits)) << c.text;
    EXPECT_EQ(c.digits, digits) << c.text;
  }
}

TEST(BaseShopListTest, ReadsEntriesWithDefaultsAndSkipsUnknownItems) {
  CSystemTextFolder folder;
  folder.WriteFixture("拠点店.txt", "base_shop.txt");
  CMapNameLookup names(FixtureItemKinds());
  // The list starts with one entry, so a size of 3 below shows that old contents are replaced, not
  // added to.
  std::vector<SBaseShopEntry> list{SBaseShopEntry{}};
  ASSERT_EQ(0, ReadBaseShopList(CSystemTextFolder::Path("拠点店.txt"), list));
  ASSERT_EQ(3u, list.size());
  EXPECT_EQ(12, list[0].item);  // パン 3 50 0
  EXPECT_EQ(3, list[0].count);
  EXPECT_EQ(50, list[0].cost);
  EXPECT_EQ(0, list[0].stockMark);
  EXPECT_EQ(10, list[1].item);  // only a name
  EXPECT_EQ(1, list[1].count);
  EXPECT_EQ(100, list[1].cost);
  // A missing mark gives -1, while the 0 written in the first row is kept as 0.
  EXPECT_EQ(-1, list[1].stockMark);
  EXPECT_EQ(14, list[2].item);  // 0 and 0
  EXPECT_EQ(1, list[2].count);
  EXPECT_EQ(100, list[2].cost);
  EXPECT_EQ(-1, list[2].stockMark);
  // The count is asked for without the list, so it reflects the table read last.
  EXPECT_EQ(3, GetBaseShopEntryCount());
}

TEST(BaseShopListTest, NegativeValuesAreRaisedAndNoHeaderIsExpected) {
  CSystemTextFolder folder;
  folder.Write("拠点店.txt", "パン\t-4\t-1\t-3\n");
  CMapNameLookup names(FixtureItemKinds());
  std::vector<SBaseShopEntry> list;
  ASSERT_EQ(0, ReadBaseShopList(CSystemTextFolder::Path("拠点店.txt"), list));
  ASSERT_EQ(1u, list.size());
  // -4 becomes 1 and -1 becomes 100, the same values as for missing cells, but the mark -3 is kept
  // as written.
  EXPECT_EQ(1, list[0].count);
  EXPECT_EQ(100, list[0].cost);
  EXPECT_EQ(-3, list[0].stockMark);
}

TEST(BaseShopListTest, MissingFileKeepsTheList) {
  CSystemTextFolder folder;
  std::vector<SBaseShopEntry> list(2);
  list[1].item = 77;
  // Nothing was written to the folder, so the read returns 1 and must leave both entries alone;
  // the 77 shows they were not reset.
  EXPECT_EQ(1, ReadBaseShopList(CSystemTextFolder::Path("拠点店.txt"), list));
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(77, list[1].item);
}

}  // namespace
