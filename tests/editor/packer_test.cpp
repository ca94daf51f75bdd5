/*
 * Writes small source folders and a list.txt into a temporary folder, runs the packer on them and
 * judges the result by its return value, the first eight bytes of each pack and the texts the host
 * has collected. A bad line in the list goes to the host's errors without failing the run, while a
 * missing list or a pack that cannot be written makes it return 1.
 */
#include "editor/core/packer.h"

#include <gtest/gtest.h>

#include "editor_files_fixture.h"
#include "platform/sjis.h"

namespace {

using PackerTest = EditorFilesTestBase;

TEST_F(PackerTest, ListEntriesByType) {
  dir_.Write("a/one.txt", "1");
  dir_.Write("a/sub/two.txt", "2");
  dir_.Write("b/x.txt", "x");
  dir_.Write("c/y.txt", "y");
  // Folder c is packed several times into the same c.dat, so the check below sees only what the
  // last line, "c,abc", left there.
  dir_.Write("list.txt",
             "// comment\r\n\r\na\r\nb,1\r\nc,2\r\nc, 3\r\nc,7\r\nc,-1\r\nc,abc");
  EXPECT_EQ(RunPacker(host_), 0);
  EXPECT_EQ(Read("a.dat").substr(0, 8), "Orldpack");
  EXPECT_EQ(Read("b.dat").substr(0, 8), "yanepkDx");
  // "c,abc" has no digits: type 0.
  EXPECT_EQ(Read("c.dat").substr(0, 8), "Orldpack");
  ASSERT_EQ(host_.errors.size(), 1u);  // only the -1 line complains
  EXPECT_EQ(host_.errors[0], sjis::FromUtf8("形式の指定が不正です : ") + "c,-1");
  EXPECT_TRUE(host_.messages.empty());
  std::vector<SPackEntry> entries;
  // Names are relative to the packed folder, with a backslash between folders.
  CollectPackEntries("a", "", entries);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "one.txt");
  EXPECT_EQ(entries[1].name, "sub\\two.txt");
  EXPECT_EQ(entries[1].size, 1u);
}

TEST_F(PackerTest, ShortListingWritesNothing) {
  dir_.Write("s/short.txt", "1");
  dir_.Write("s/" + std::string(40, 'n') + ".txt", "2");
  EXPECT_EQ(CollectShortPackEntries("s"), 1);
  dir_.Write("list.txt", "s,3");
  EXPECT_EQ(RunPacker(host_), 0);
  EXPECT_FALSE(Exists("s.dat"));
}

TEST_F(PackerTest, MissingListAndFailedPacks) {
  EXPECT_EQ(RunPacker(host_), 1);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], sjis::FromUtf8("list.txtが読み込めませんでした"));

  // The pack cannot be written where a folder of its name stands.
  dir_.Write("p/m.txt", "m");
  // The folder inside keeps p.dat from being empty, so removing it as an empty folder would fail
  // too.
  std::filesystem::create_directories(dir_.path() / "p.dat" / "x");
  dir_.Write("list.txt", "p");
  EXPECT_EQ(RunPacker(host_), 1);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], sjis::FromUtf8("ダンジョンファイルの出力に失敗しました|エラー"));
  // A later run with a good entry succeeds.
  std::filesystem::remove_all(dir_.path() / "p.dat");
  EXPECT_EQ(RunPacker(host_), 0);
}

}  // namespace
