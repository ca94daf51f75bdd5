// The monster and item dictionary files: the binary id lists read field by field, the
// text lines and their order, and reading back.
#include "game/dictionary_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sjis.h"
#include "shell/file.h"
#include "support/temp_dir.h"
#include "support/numbered_name.h"

namespace {

// Points the global base folder at a temporary directory for each test, and clears it again
// afterwards so that later tests do not write into a removed folder.
class CDictionaryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir.path().string() + "/");
    std::filesystem::create_directories(dir.path() / "dictionary");
  }
  void TearDown() override { SetBaseFolder(""); }
  testsupport::TempDir dir;
};

SMonsterDictionaryEntry Monster(uint16_t id) {
  SMonsterDictionaryEntry e;
  e.name = testsupport::NumberedName("m", id);
  if (id == 3) {
    e.typeFlags = 0x3F;
    // Each flag bit and each of 382 to 384 adds a character to the text line, repeats included;
    // ability 1 and the empty 0xFFFF places add none.
    e.abilities = {382, 1, 383, 384, 382, 0xFFFF, 0xFFFF};
  }
  e.sortNumber = id == 9 ? 1 : 5;  // 9 first, then 3 and 4 by id
  return e;
}

SItemDictionaryEntry Item(uint16_t id) {
  if (id == 70) return {};  // no definition
  // The key puts 60 before 50 in the text, against the order of their ids.
  return {testsupport::NumberedName("i", id), id == 50 ? (2u << 16) : (1u << 16) | 7u};
}

TEST_F(CDictionaryFileTest, BothDictionariesAreWrittenAsIdsAndSortedLines) {
  ASSERT_EQ(SaveDictionaries({4, 3, 9}, Monster, {50, 60, 70}, Item), 0);
  const std::string dat = dir.Read("dictionary/monster.dat");
  // A little-endian 32-bit count, then 16-bit ids in ascending order: 3, 4, 9, not the sorted
  // order of the text file.
  EXPECT_EQ(dat, std::string("\x03\x00\x00\x00\x03\x00\x04\x00\x09\x00", 10));
  EXPECT_EQ(dir.Read("dictionary/monster.txt"),
            "m9\t\r\nm3\t" + SJ("獣人飛吸死水火氷雷火") + "\r\nm4\t\r\n");
  EXPECT_EQ(dir.Read("dictionary/item.dat"), std::string("\x03\x00\x00\x00\x32\x00\x3C\x00\x46\x00", 10));
  // No definition: key 0 and an empty line, first.
  EXPECT_EQ(dir.Read("dictionary/item.txt"), "\r\ni60\r\ni50\r\n");

  // The sets start with other ids to show that loading replaces their contents.
  std::set<uint16_t> monsters = {1}, items = {2};
  ASSERT_EQ(LoadDictionaries(monsters, items), 0);
  EXPECT_EQ(monsters, (std::set<uint16_t>{3, 4, 9}));
  EXPECT_EQ(items, (std::set<uint16_t>{50, 60, 70}));
}

TEST_F(CDictionaryFileTest, EmptyDictionariesAndDamagedOrMissingFiles) {
  ASSERT_EQ(SaveDictionaries({}, Monster, {}, Item), 0);
  EXPECT_EQ(dir.Read("dictionary/monster.dat"), std::string(4, '\0'));
  EXPECT_EQ(dir.Read("dictionary/monster.txt"), "");

  // The header promises five ids but only one follows; the load must fail and leave both sets as
  // they were.
  dir.Write("dictionary/monster.dat", std::string("\x05\x00\x00\x00\x01\x00", 6));
  std::set<uint16_t> monsters = {7}, items = {8};
  EXPECT_EQ(LoadDictionaries(monsters, items), 1);
  EXPECT_EQ(monsters, (std::set<uint16_t>{7}));
  EXPECT_EQ(items, (std::set<uint16_t>{8}));  // not read when monster.dat failed

  std::filesystem::remove_all(dir.path() / "dictionary");
  EXPECT_EQ(SaveDictionaries({1}, Monster, {2}, Item), 1);  // monster.txt cannot be made
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "dictionary"));
}

}  // namespace
