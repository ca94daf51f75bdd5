/*
 * The tests create files in a temporary folder, reach them through CFile and the free path
 * functions, and compare contents, return codes and what is left on disk. The file object takes a
 * whole file, or a block of memory, as an image, and the line, quoted text and byte readers then
 * move one read position through it. Names are given the way the program writes them, in CP932
 * with backslashes, and are resolved against the base folder that the fixture sets. Writing is
 * checked for replacing a target whole or leaving it as it was.
 */
#include "shell/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Sets the base folder before each test, so relative names land in the temporary folder. Bytes
// goes by the size and not by a terminating zero, so contents with zeros compare in full.
class CFileTest : public ::testing::Test {
 protected:
  void SetUp() override { SetBaseFolder(dir.path().string()); }
  std::string Bytes(const CFile& f) {
    return std::string(reinterpret_cast<const char*>(f.GetMemory()), f.GetSize());
  }
  testsupport::TempDir dir;
};

TEST_F(CFileTest, ReadsWholeFileWithTerminatingZero) {
  dir.Write("data/ten.bin", "0123456789");
  CFile f;
  ASSERT_EQ(f.Read("data\\ten.bin"), 0);
  EXPECT_EQ(f.GetSize(), 10u);
  EXPECT_EQ(Bytes(f), "0123456789");
  // The zero after the last byte is extra and not counted in the size, so text code can run over
  // the image without a length check.
  EXPECT_EQ(f.GetMemory()[10], 0);
  EXPECT_FALSE(f.IsFromPack());
  EXPECT_EQ(f.GetName(), "data\\ten.bin");
  EXPECT_EQ(f.GetFileName(), "ten.bin");
  EXPECT_EQ(f.GetSuffix(), "bin");
}

// An empty name gives -1 and a name that cannot be read gives 1, so callers can tell the two
// apart.
TEST_F(CFileTest, ReadFailureCodes) {
  CFile f;
  EXPECT_EQ(f.Read(""), -1);
  EXPECT_EQ(f.Read("missing.txt"), 1);
  EXPECT_FALSE(f.HasImage());
  // A "!" name is only a file name, never an address.
  EXPECT_EQ(f.Read("!zz"), 1);
  EXPECT_EQ(f.Read("!1000,10"), 1);
  dir.Write("!bang.txt", "ok");
  ASSERT_EQ(f.Read("!bang.txt"), 0);
  EXPECT_EQ(Bytes(f), "ok");
  // A folder is not a file.
  fs::create_directories(dir.path() / "sub");
  EXPECT_EQ(f.Read("sub"), 1);
}

TEST_F(CFileTest, ReadFromMemoryCopiesTheBytes) {
  std::string src = "abc\r\ndef";
  CFile f;
  ASSERT_EQ(f.ReadFromMemory(src.data(), src.size(), "pic.yga"), 0);
  // Changing the source afterwards must not show in the image: the object has its own copy, and
  // the caller may reuse the block at once.
  src[0] = 'X';
  std::string line;
  ASSERT_EQ(f.ReadLine(line), 0);
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(f.GetSuffix(), "yga");
}

TEST_F(CFileTest, FullNamesResolveAgainstTheBase) {
  std::string base = GetBaseFolder();
  ASSERT_EQ(base.back(), '/');
  EXPECT_EQ(GetFullName("a\\b.txt"), base + "a/b.txt");
  EXPECT_EQ(GetFullName(".\\a.txt"), base + "a.txt");
  EXPECT_EQ(GetFullName("\\a.txt"), base + "a.txt");
  // Each leading ".." takes one folder off the base, which is why the expected values apply
  // GetParentDirectory once and twice.
  EXPECT_EQ(GetFullName("..\\x.txt"), GetParentDirectory(base) + "x.txt");
  EXPECT_EQ(GetFullName("../../x.txt"), GetParentDirectory(GetParentDirectory(base)) + "x.txt");
  EXPECT_EQ(GetFullName("/abs/x.txt"), "/abs/x.txt");
  // Drive and share names mean nothing here and stay inside the base folder.
  EXPECT_EQ(GetFullName("C:\\x.txt"), base + "C:/x.txt");
  EXPECT_EQ(GetFullName("\\\\server\\x.txt"), base + "server/x.txt");
  // The trail byte 0x5C of a two-byte character is not a separator.
  std::string so = "\x83\x5C" "a\\b";
  // The literal is split after \x5C because the letter a is a hex digit too and would be taken
  // into the escape.
  EXPECT_EQ(GetFullName(so), base + "\x83\x5C" "a/b");
}

TEST_F(CFileTest, APathShownToThePlayerUsesThePlatformsSeparator) {
  struct SCase {
    std::string path, shown;
  };
  const SCase cases[] = {
      {"replay\\0000a0002.rpl", "replay/0000a0002.rpl"},
      {"temp\\0003\\000100.ply", "temp/0003/000100.ply"},
      {"already/forward", "already/forward"},
      // The trail byte 0x5C of a two-byte character (ソ) is part of the name.
      {"replay\\\x83\x5C" "a.rpl", "replay/\x83\x5C" "a.rpl"},
  };
  // Unlike GetFullName, this leaves the base folder out; just the separators change.
  for (const SCase& c : cases) EXPECT_EQ(ShownPath(c.path), c.shown) << c.path;
}

TEST_F(CFileTest, ParentDirectoryAndLowerAscii) {
  // The result keeps its trailing separator, so a file name can be appended directly. Where there
  // is no folder above, as for "/" or "x/", the input comes back unchanged.
  EXPECT_EQ(GetParentDirectory("/a/b/"), "/a/");
  EXPECT_EQ(GetParentDirectory("C:\\game\\"), "C:\\");
  EXPECT_EQ(GetParentDirectory("/"), "/");
  EXPECT_EQ(GetParentDirectory("x/"), "x/");
  EXPECT_EQ(LowerAscii("Header.TXT"), "header.txt");
  // 0x83 0x41 is a pair: its trail byte "A" must stay.
  EXPECT_EQ(LowerAscii("\x83\x41Z"), "\x83\x41z");
}

TEST_F(CFileTest, ReadsCp932NamesThroughUtf8Paths) {
  std::string name = SJ("ダンジョン") + "\\" + SJ("表.txt");
  // The helper writes with the UTF-8 name that the disk uses, while the read below passes the
  // CP932 name. It succeeds just when the conversion in between is right.
  dir.Write(sjis::ToUtf8(SJ("ダンジョン")) + "/" + sjis::ToUtf8(SJ("表.txt")), "x");
  CFile f;
  ASSERT_EQ(f.Read(name), 0);
  EXPECT_EQ(Bytes(f), "x");
}

// A lone CR or LF stays part of the line. The last line counts even without a line end, but a CR
// LF at the very end does not add an empty line: "a\r\nb\r\n" has two lines and "\r\n" one empty
// one. After the last line the result is 1, and an object without an image gives 3.
TEST_F(CFileTest, LinesEndOnlyAtCrLf) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a\nb"}},
      {"a\rb\r", {"a\rb\r"}},
      {"\r\n", {""}},
      {"x\r\n\r\ny", {"x", "", "y"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    CFile f;
    ASSERT_EQ(f.ReadFromMemory(c.content.data(), c.content.size()), 0);
    std::vector<std::string> got;
    std::string line;
    while (f.ReadLine(line) == 0) got.push_back(line);
    EXPECT_EQ(got, c.lines) << testing::PrintToString(c.content);
    EXPECT_EQ(f.ReadLine(line), 1);
  }
  CFile none;
  std::string line;
  EXPECT_EQ(none.ReadLine(line), 3);
}

TEST_F(CFileTest, ReadLineIntoSplitsLongLines) {
  std::string content = "abcdefg\r\nxy";
  CFile f;
  ASSERT_EQ(f.ReadFromMemory(content.data(), content.size()), 0);
  // Four bytes hold three characters and the zero. Result 2 means that the line goes on, so
  // "abcdefg" comes as "abc", "def" and then "g" with 0. A caller has to join the pieces until it
  // gets 0.
  char buf[4];
  EXPECT_EQ(f.ReadLineInto(buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(f.ReadLineInto(buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "def");
  EXPECT_EQ(f.ReadLineInto(buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "g");
  EXPECT_EQ(f.ReadLineInto(buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "xy");
  EXPECT_EQ(f.ReadLineInto(buf, sizeof buf), 1);
}

TEST_F(CFileTest, QuotedTextsSpanLinesUntilEnd) {
  std::string content = "\"one\"\r\n\"two\r\nlines\"\r\n\"END\"\r\n\"after\"";
  CFile f;
  ASSERT_EQ(f.ReadFromMemory(content.data(), content.size()), 0);
  std::string t;
  ASSERT_EQ(f.ReadQuotedText(t), 0);
  EXPECT_EQ(t, "one");
  ASSERT_EQ(f.ReadQuotedText(t), 0);
  // The CR LF inside a quoted text arrives as a single line feed.
  EXPECT_EQ(t, "two\nlines");
  // The text END closes the list and is not handed out; "after" behind it is not returned.
  EXPECT_EQ(f.ReadQuotedText(t), 1);
  // An unterminated text at the end of the image, and an over-long line, end the list.
  std::string bad = "\"open\r\nstill open";
  ASSERT_EQ(f.ReadFromMemory(bad.data(), bad.size()), 0);
  EXPECT_EQ(f.ReadQuotedText(t), 1);
  std::string longLine = "\"" + std::string(300, 'x') + "\"";
  ASSERT_EQ(f.ReadFromMemory(longLine.data(), longLine.size()), 0);
  EXPECT_EQ(f.ReadQuotedText(t), 1);
}

TEST_F(CFileTest, ReadBytesStaysInsideTheImage) {
  std::string content = "12345";
  CFile f;
  char buf[8] = {};
  EXPECT_EQ(f.ReadBytes(buf, 1), 2);
  ASSERT_EQ(f.ReadFromMemory(content.data(), content.size()), 0);
  EXPECT_EQ(f.ReadBytes(buf, 3), 0);
  EXPECT_EQ(std::string(buf, 3), "123");
  // A refused request does not move the read position either, so the next two bytes are still
  // "45".
  EXPECT_EQ(f.ReadBytes(buf, 3), 1);  // only two left: nothing copied
  EXPECT_EQ(f.ReadBytes(buf, 2), 0);
  EXPECT_EQ(std::string(buf, 2), "45");
  EXPECT_EQ(f.ReadBytes(buf, 1), 1);
  f.Rewind();
  EXPECT_EQ(f.ReadBytes(buf, 5), 0);
}

// Scrambling puts the mark YPK1 in front and changes the bytes behind it, so 12 bytes of text
// become 16. Read recognises the mark, removes it and restores the text, so size and line reading
// work as for a plain file. The object remembers where its content came from: scrambling it a
// second time, or after such a read, returns 1.
TEST_F(CFileTest, ScrambledFilesReadBackUnscrambled) {
  std::string content = "secret\r\nline";
  CFile f;
  ASSERT_EQ(f.ReadFromMemory(content.data(), content.size()), 0);
  ASSERT_EQ(f.Scramble(), 0);
  EXPECT_EQ(f.Scramble(), 1);
  EXPECT_EQ(f.GetSize(), content.size() + 4);
  EXPECT_EQ(std::memcmp(f.GetMemory(), "YPK1", 4), 0);
  EXPECT_NE(Bytes(f).substr(4), content);
  ASSERT_EQ(f.WriteImage("s.bin"), 0);
  EXPECT_EQ(dir.Read("s.bin").size(), content.size() + 4);

  CFile g;
  ASSERT_EQ(g.Read("s.bin"), 0);
  EXPECT_TRUE(g.IsScrambled());
  EXPECT_EQ(g.GetSize(), content.size());
  EXPECT_EQ(Bytes(g), content);
  std::string line;
  ASSERT_EQ(g.ReadLine(line), 0);
  EXPECT_EQ(line, "secret");
  g.Rewind();
  ASSERT_EQ(g.ReadLine(line), 0);
  EXPECT_EQ(line, "secret");
  EXPECT_EQ(g.Scramble(), 1);
  // Every byte value survives the transform.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(UnscrambleByte(ScrambleByte(static_cast<uint8_t>(b))), b);
}

TEST_F(CFileTest, AtomicWriteReplacesAndLeavesNoTemporaryFiles) {
  dir.Write("out.txt", "old content that is long");
  ASSERT_EQ(WriteFileAtomic("out.txt", "new", 3), 0);
  EXPECT_EQ(dir.Read("out.txt"), "new");
  ASSERT_EQ(WriteFileAtomic("empty.txt", "", 0), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "empty.txt"));
  EXPECT_EQ(WriteFileAtomic("nofolder/x.txt", "x", 1), 1);
  // Counting the folder's entries shows that the failed write and the two good ones left no helper
  // files: out.txt and empty.txt are what remains.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2);
}

TEST_F(CFileTest, AtomicWriteKeepsTheTargetWhenTheFolderIsReadOnly) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  dir.Write("ro/keep.txt", "keep");
  // Without write permission on the folder no new file can be made in it, so the replacement has
  // to fail before the old file is touched.
  fs::permissions(dir.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(WriteFileAtomic("ro/keep.txt", "lost", 4), 1);
  // The permission is given back before the content check, so that the temporary folder can be
  // removed afterwards.
  fs::permissions(dir.path() / "ro", fs::perms::owner_all);
  EXPECT_EQ(dir.Read("ro/keep.txt"), "keep");
}

TEST_F(CFileTest, AtomicWriteKeepsTheTargetsPermissions) {
  dir.Write("private.cfg", "old");
  // The target is replaced by a new file, which would come with default permissions. A settings
  // file that its owner alone may read must not become readable by others through a save, so the
  // old mode has to be carried over.
  fs::permissions(dir.path() / "private.cfg", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(WriteFileAtomic("private.cfg", "new", 3), 0);
  EXPECT_EQ(fs::status(dir.path() / "private.cfg").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(WriteFileAtomic("fresh.cfg", "x", 1), 0);
  EXPECT_EQ(fs::status(dir.path() / "fresh.cfg").permissions() & fs::perms::others_read,
            fs::perms::others_read);
}

// A folder in the target's place cannot be replaced by a file. The call returns 1, and the helper
// file it may have made by then must be gone, which the search for ".tmp" checks.
TEST_F(CFileTest, AtomicWriteOverAFolderFailsAndLeavesItAlone) {
  dir.Write("target/inside.txt", "i");
  EXPECT_EQ(WriteFileAtomic("target", "data", 4), 1);
  EXPECT_EQ(dir.Read("target/inside.txt"), "i");
  for (auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Mode "w" collects the output aside and puts it in place at Close, so a program that stops
// halfway leaves the earlier file readable. Mode "a" keeps the old text and adds to it. Printing
// after Close returns -1, and an open that fails returns 1.
TEST_F(CFileTest, StreamWritesReplaceOnCloseAndAppend) {
  dir.Write("log.txt", "previous");
  CFile f;
  ASSERT_EQ(f.Open("log.txt", "w"), 0);
  EXPECT_EQ(f.Print("first\r\n"), 0);
  // Until Close the old content is still what readers see.
  EXPECT_EQ(dir.Read("log.txt"), "previous");
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(dir.Read("log.txt"), "first\r\n");
  ASSERT_EQ(f.Open("log.txt", "a"), 0);
  EXPECT_NE(f.GetStream(), nullptr);
  EXPECT_EQ(f.Print("second"), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(dir.Read("log.txt"), "first\r\nsecond");
  EXPECT_EQ(f.Print("x"), -1);
  EXPECT_EQ(f.Open("missing/folder.txt", "w"), 1);
  EXPECT_EQ(f.Open("missing.txt", "r"), 1);
}

TEST_F(CFileTest, WholeFileHelpers) {
  CFile f;
  // The lines are written one after the other without added line ends, so "b" runs into "c".
  ASSERT_EQ(f.WriteLines("lines.txt", {"a\r\n", "b", "c\r\n"}), 0);
  EXPECT_EQ(dir.Read("lines.txt"), "a\r\nbc\r\n");
  ASSERT_EQ(f.WriteBytes("bytes.bin", {1, 2, 0, 3}), 0);
  std::vector<uint8_t> v = {7};
  EXPECT_EQ(f.ReadInto("nope.bin", v), 1);
  // A failed read keeps the vector's old content, while an empty file, read further down, empties
  // it and counts as success.
  EXPECT_EQ(v, (std::vector<uint8_t>{7}));
  ASSERT_EQ(f.ReadInto("bytes.bin", v), 0);
  EXPECT_EQ(v, (std::vector<uint8_t>{1, 2, 0, 3}));
  ASSERT_EQ(f.WriteBytes("zero.bin", {}), 0);
  ASSERT_EQ(f.ReadInto("zero.bin", v), 0);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(f.DeleteFile(""), -1);
  EXPECT_EQ(f.DeleteFile("zero.bin"), 0);
  EXPECT_EQ(f.DeleteFile("zero.bin"), 1);
}

// For an image that came from memory, MakeTempFile writes the bytes to a file, drops the image and
// takes over the new file's name, so that code needing a real path can open it. Without an image
// it returns 1. Close deletes that file, so readers have to be done with it before.
TEST_F(CFileTest, TempFilesForMemoryImagesAreDeletedOnClose) {
  std::string content = "image bytes";
  CFile f;
  EXPECT_EQ(f.MakeTempFile(false), 1);
  ASSERT_EQ(f.ReadFromMemory(content.data(), content.size()), 0);
  ASSERT_EQ(f.MakeTempFile(false), 0);
  EXPECT_FALSE(f.HasImage());
  std::string temp = f.GetName();
  // A reverse search limited to position 0 can match just at the start, so this checks that the
  // name begins with YNE.
  EXPECT_NE(fs::path(temp).filename().string().rfind("YNE", 0), std::string::npos);
  CFile g;
  ASSERT_EQ(g.Read(temp), 0);
  EXPECT_EQ(Bytes(g), content);
  f.Close();
  EXPECT_FALSE(fs::exists(temp));

  // A plain file serves as it is: only the image goes.
  dir.Write("plain.txt", "p");
  // The content already has a path on disk, so no copy is made and the name stays. Close must then
  // delete nothing, or it would remove the user's own file.
  ASSERT_EQ(f.Read("plain.txt"), 0);
  ASSERT_EQ(f.MakeTempFile(false), 0);
  EXPECT_EQ(f.GetName(), "plain.txt");
  f.Close();
  EXPECT_TRUE(fs::exists(dir.path() / "plain.txt"));
}

}  // namespace
