/*
 * Checks how dictionary text files become lookups: monster marks turn into attribute codes, flag
 * names into column numbers, and item and monster names into the first column of their pages. The
 * parser tests pass text in directly. The loader tests write files into a temporary game folder
 * with the editor's folder inside it, so that the base path "..\\" leads from the editor to the
 * game.
 */
#include "editor/core/dictionaries.h"

#include <gtest/gtest.h>

#include "editor/core/editor_file.h"
#include "editor/core/page_set.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace {

// The literals here are UTF-8, while the parsers and tables work on Shift-JIS bytes.
std::string Cp(const char* utf8) { return sjis::FromUtf8(utf8); }

class DictionariesTest : public ::testing::Test {
 protected:
  // The program folder is a subfolder of the game's folder, as installed.
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "editor");
    SetEditorRoot(dir_.path() / "editor");
  }
  void TearDown() override { SetEditorRoot({}); }
  testsupport::TempDir dir_;
};

TEST_F(DictionariesTest, MonsterAttributeLines) {
  MonsterAttributeMap map;
  // Each character after the name is one mark, and a tab or a space may separate them. The first
  // two marks give the pair, with 0 for a missing second; an unknown first mark drops the line
  // even though the second one is known.
  ParseMonsterAttributes(Cp("スライム\t飛吸\r\nこうもり\t水\r\nおばけ\t謎死\r\nだれか\t\r\n"
                            "スライム\t獣\r\nひと 人火"),
                         map);
  EXPECT_EQ(GetMonsterAttribute(map, Cp("スライム")), std::make_pair(4, 5));  // first wins
  EXPECT_EQ(GetMonsterAttribute(map, Cp("こうもり")), std::make_pair(6, 0));
  EXPECT_EQ(map.count(Cp("おばけ")), 0u);  // unknown first mark
  EXPECT_EQ(map.count(Cp("だれか")), 0u);  // no marks
  EXPECT_EQ(GetMonsterAttribute(map, Cp("ひと")), std::make_pair(2, 7));
  EXPECT_EQ(GetMonsterAttribute(map, "none"), std::make_pair(0, 0));
  const char* marks[] = {"獣", "人", "死", "飛", "吸", "水", "火", "氷", "雷", "竜", "a"};
  // The first nine marks have codes 1 to 9 in this order; the last two are unknown and give 0.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(MonsterAttributeCode(Cp(marks[i])), i < 9 ? i + 1 : 0);
}

TEST_F(DictionariesTest, FlagDictionaryLines) {
  FlagDictionary flags;
  // Lines with the same name add up, so one flag can have several columns, and text behind the
  // number is ignored.
  ParseFlagDictionary(Cp("罠が壊れる,3\r\nデバッグモード\r\n二列,2\r\n二列,4 後ろは無視\r\n負,-2\r\n空,x"),
                      flags);
  EXPECT_TRUE(IsFlagColumn(flags, Cp("罠が壊れる"), 3));
  EXPECT_FALSE(IsFlagColumn(flags, Cp("罠が壊れる"), 1));
  EXPECT_TRUE(IsFlagColumn(flags, Cp("デバッグモード"), 1));  // no number: column 1
  EXPECT_TRUE(IsFlagColumn(flags, Cp("二列"), 2));
  EXPECT_TRUE(IsFlagColumn(flags, Cp("二列"), 4));
  EXPECT_TRUE(IsFlagColumn(flags, Cp("負"), -2));
  EXPECT_TRUE(IsFlagColumn(flags, Cp("空"), 1));  // no digit: 1
}

TEST_F(DictionariesTest, GameDictionariesAreLookedForInTheGamesFolderFirst) {
  MonsterAttributeMap map;
  LoadMonsterAttributes("..\\", map);
  EXPECT_TRUE(map.empty());
  testsupport::TempDir& d = dir_;
  d.Write("editor/dictionary/monster.txt", Cp("自分\t雷"));
  LoadMonsterAttributes("..\\", map);
  EXPECT_EQ(GetMonsterAttribute(map, Cp("自分")), std::make_pair(9, 0));
  d.Write("dictionary/monster.txt", Cp("ゲーム\t氷"));
  LoadMonsterAttributes("..\\", map);
  // A size of 1 shows two things: loading replaces the earlier entries, and the editor's own file
  // is not merged in once the game's folder has one.
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(GetMonsterAttribute(map, Cp("ゲーム")), std::make_pair(8, 0));
}

TEST_F(DictionariesTest, NameDictionariesFillTheFirstColumnOnly) {
  SPageSet pages;
  pages.tables[3].SetCell(0, 0, "old");
  pages.tables[3].SetCell(1, 0, "kept");
  // This row lies beyond the 300 names. It must survive, since loading overwrites only as many
  // rows as the dictionary has and neither clears nor shortens the page.
  pages.tables[3].SetCell(0, 400, "beyond");
  std::string items;
  for (int i = 0; i < 300; ++i) items += "item" + std::to_string(i) + "\r\n";
  dir_.Write("dictionary/item.txt", items);
  // Leading blanks are skipped, quotes keep a blank inside a name, the marks are dropped, and the
  // last line needs no line end.
  dir_.Write("dictionary/monster.txt", Cp("  スライム\t飛\r\n\"二 語\" 吸\r\nこうもり"));
  LoadNameDictionaries("..\\", pages);
  EXPECT_EQ(pages.tables[3].GetCell(0, 0), "item0");
  EXPECT_EQ(pages.tables[3].GetCell(1, 0), "kept");
  EXPECT_EQ(pages.tables[3].GetCell(0, 299), "item299");
  EXPECT_EQ(pages.tables[3].GetCell(0, 300), "");
  EXPECT_EQ(pages.tables[3].GetCell(0, 400), "beyond");
  EXPECT_EQ(pages.tables[4].GetCell(0, 0), Cp("スライム"));
  EXPECT_EQ(pages.tables[4].GetCell(0, 1), Cp("二 語"));
  EXPECT_EQ(pages.tables[4].GetCell(0, 2), Cp("こうもり"));
}

TEST_F(DictionariesTest, TheShippedFlagDictionaryIsWrittenOnceAndRead) {
  ASSERT_TRUE(EnsureFlagDictionary());
  std::string text;
  ASSERT_EQ(EditorReadPlainFile(kFlagDictionaryName, text), 0);
  EXPECT_EQ(text, DefaultFlagDictionaryText());
  FlagDictionary flags;
  LoadFlagDictionary(flags);
  EXPECT_TRUE(IsFlagColumn(flags, Cp("デバッグモード"), 1));
  EXPECT_TRUE(IsFlagColumn(flags, Cp("罠が壊れる"), 3));
  EXPECT_TRUE(IsFlagColumn(flags, Cp("階段をMHに配置する"), 3));
  EXPECT_FALSE(IsFlagColumn(flags, Cp("開始フロア"), 1));
  // A copy the user edited is kept.
  dir_.Write("editor/dictionary/flag.txt", "mine,2");
  // A file already there also counts as success. The single entry afterwards shows that the user's
  // text was left alone and that loading dropped the flags read before.
  ASSERT_TRUE(EnsureFlagDictionary());
  LoadFlagDictionary(flags);
  EXPECT_EQ(flags.size(), 1u);
}

}  // namespace
