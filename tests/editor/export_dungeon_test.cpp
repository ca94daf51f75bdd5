/*
 * Exports a copied sample dungeon as a pack and checks the outcome from several sides: the raw
 * bytes through the small directory reader here, the tables through the game's CFile, and the
 * editor's refusal to open the pack. OpenSample puts a dungeon in the test's folder and enlarges
 * one table in memory; the tests then call ExportDungeon and look at its return value, the boxes
 * kept by the fake host and the files on disk. The last two tests cover refused exports and a move
 * that fails.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/core/document_files.h"
#include "editor/core/packer.h"
#include "editor_files_fixture.h"
#include "platform/sjis.h"
#include "shell/file.h"

namespace {

struct PackRecord {
  std::string name;
  uint32_t offset, size, stored;
};

// Builds the value from the lowest byte up, so 09 01 00 00 gives 265. Without the cast to unsigned
// char a byte of 0x80 or more could spread its sign into the higher bits. The caller must make
// sure that four bytes exist at `at`.
uint32_t U32At(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

// The count is at byte 8, after the magic. A record takes 268 bytes: 256 for the name and 4 each
// for offset, size and stored size. Record 1 thus starts at 280 and has its offset at 536.
std::vector<PackRecord> Directory(const std::string& pack) {
  std::vector<PackRecord> out;
  uint32_t count = U32At(pack, 8);
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = 12 + 268 * i;
    PackRecord r;
    // The limit of 256 keeps a name that fills its whole field from running on into the offset.
    r.name = std::string(pack.data() + at, strnlen(pack.data() + at, 256));
    r.offset = U32At(pack, at + 256);
    r.size = U32At(pack, at + 260);
    r.stored = U32At(pack, at + 264);
    out.push_back(r);
  }
  return out;
}

class ExportDungeonTest : public EditorFilesTestBase {
 protected:
  // Opens the fixture dungeon and gives its item page enough repetitive rows to be worth
  // coding.
  void OpenSample() {
    CopySampleDungeon("d");
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(files_.Open("d.dat", true), CDocumentFiles::kOpenDone);
    for (int r = 3; r < 300; ++r)
      doc_.document.tables[3].SetCell(0, r, sjis::FromUtf8("薬草\t10\t同じ行の繰り返し"));
  }
  // Taken from the tables in memory, so it includes the rows that OpenSample added and did not
  // save.
  std::string ExportForm(int page) { return doc_.document.tables[page].ToText(true); }
};

TEST_F(ExportDungeonTest, ThePackHoldsTheExportFormReadableThroughTheGamesFileAccess) {
  OpenSample();
  doc_.filePath.clear();  // an unnamed dungeon is named first
  std::filesystem::create_directory(dir_.path() / "out");
  host_.dialogAnswers.push_back(EditorPath((dir_.path() / "out" / "出力.dat").string()));
  // Marks the document as modified, so that IsModified below can show that the export did not
  // reset the count.
  doc_.changeCount[3] = 1;

  ASSERT_EQ(files_.ExportDungeon(), CDocumentFiles::kExportDone);
  EXPECT_TRUE(host_.errors.empty());
  ASSERT_EQ(host_.messages.size(), 1u);
  std::string target = EditorPath((dir_.path() / "out" / "出力.dat").string());
  EXPECT_EQ(host_.messages[0], target + sjis::FromUtf8("に\nダンジョンファイルを出力しました。|ダンジョンファイル出力"));
  // Exporting does not save: no folder, change counts kept.
  EXPECT_FALSE(Exists("out/出力"));
  EXPECT_TRUE(doc_.IsModified());

  std::string pack = Read("out/出力.dat");
  ASSERT_GE(pack.size(), 12u);
  EXPECT_EQ(pack.substr(0, 8), "Orldpack");
  std::vector<PackRecord> records = Directory(pack);
  ASSERT_EQ(records.size(), 9u);
  bool raw = false, coded = false;
  // Equal sizes mean a member stored as it is. The conditional picks which of the two flags is
  // set, and the test wants both kinds in one pack.
  for (const auto& r : records) {
    (r.stored == r.size ? raw : coded) = true;
    // Offsets in this pack count 4 more than the position in the file, hence the - 4.
    EXPECT_LE(r.offset - 4 + r.stored, pack.size()) << r.name;
  }
  EXPECT_TRUE(raw);
  EXPECT_TRUE(coded);

  // The game reads each table from the pack, since there is no folder of that name.
  for (int page = 0; page < kPageCount; ++page) {
    CFile file;
    std::string name = sjis::FromUtf8((dir_.path() / "out" / "出力").string()) + "\\" +
                       TableName[page] + ".txt";
    ASSERT_EQ(file.Read(name), 0) << TableName[page];
    EXPECT_TRUE(file.IsFromPack());
    std::string member(reinterpret_cast<const char*>(file.GetMemory()), file.GetSize());
    EXPECT_EQ(member, ExportForm(page)) << TableName[page];
  }
  // Rows and cells switched off with "//" do not reach the game.
  EXPECT_EQ(ExportForm(3).find("//"), std::string::npos);
  // The editor refuses the pack's tables.
  SDocument doc;
  // A new document and host keep the boxes of the export out of the count below.
  FakeEditorHost host;
  CDocumentFiles files(doc, config_, host);
  files.Open(target, false);
  ASSERT_EQ(host.errors.size(), 1u);
  // The box names the pack and says that a pack is written by the export, not opened.
  EXPECT_EQ(sjis::ToUtf8(host.errors[0]),
            "ファイルが読み込めませんでした。\n出力.dat\n"
            "これは「ダンジョンファイルを出力」で書き出したゲーム用のパックで、開くことはできません。\n"
            "開けるのは「名前を付けて保存」したダンジョンで、同じ名前のフォルダ「出力」に表があるものです。");
}

TEST_F(ExportDungeonTest, OnlyTheNineTablesArePackedAndTheUsersFilesStay) {
  OpenSample();
  std::filesystem::create_directory(dir_.path() / "temp");
  dir_.Write("temp/stray.txt", "not mine");
  dir_.Write("list.txt", "mylist,1");
  // No dialog answer is queued, so asking for a name would end in kExportNoName; the export has to
  // use the name left by Open.
  ASSERT_EQ(files_.ExportDungeon(), CDocumentFiles::kExportDone);
  std::vector<PackRecord> records = Directory(Read("d.dat"));
  ASSERT_EQ(records.size(), 9u);
  for (const auto& r : records) EXPECT_NE(r.name, "stray.txt");
  EXPECT_EQ(Read("list.txt"), "mylist,1");
  EXPECT_EQ(Read("temp/stray.txt"), "not mine");
  // Nothing of the export is left behind in "temp".
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path() / "temp")) {
    (void)e;
    ++entries;
  }
  // The one entry is the user's stray.txt.
  EXPECT_EQ(entries, 1u);
}

TEST_F(ExportDungeonTest, RefusalsAndFailures) {
  doc_.dungeonMode = false;
  EXPECT_EQ(files_.ExportDungeon(), CDocumentFiles::kExportNotDungeon);
  doc_.dungeonMode = true;
  host_.dialogAnswers.push_back("");
  EXPECT_EQ(files_.ExportDungeon(), CDocumentFiles::kExportNoName);
  EXPECT_TRUE(host_.messages.empty());

  dir_.Write("temp", "a file in the way");
  // With a name set the export gets past the naming step and reaches the temp folder, where the
  // file "temp" blocks it.
  doc_.filePath = "d";
  EXPECT_EQ(files_.ExportDungeon(), CDocumentFiles::kExportNoTempFolder);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], sjis::FromUtf8("一時フォルダが作成できませんでした。"));
}

TEST_F(ExportDungeonTest, AFailedMoveIsReportedAndTheNextExportSucceeds) {
  OpenSample();
  std::filesystem::create_directories(dir_.path() / "d.dat" / "blocker");  // cannot be replaced
  // The result is kExportDone even when the move fails; the error box and the lack of a message
  // tell the two apart.
  EXPECT_EQ(files_.ExportDungeon(), CDocumentFiles::kExportDone);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], sjis::FromUtf8("ダンジョンファイルの作成に失敗しました。"));
  EXPECT_TRUE(host_.messages.empty());

  std::filesystem::remove_all(dir_.path() / "d.dat");
  // Succeeds only if nothing left by the failed export gets in the way of a second one.
  EXPECT_EQ(files_.ExportDungeon(), CDocumentFiles::kExportDone);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(Read("d.dat").substr(0, 8), "Orldpack");
}

}  // namespace
