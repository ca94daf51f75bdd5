#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/file.h"
#include "shell/lzss.h"
#include "shell/pack_writer.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

uint32_t Le32(const std::string& s, size_t at) {
  return uint32_t{static_cast<uint8_t>(s[at])} | (uint32_t{static_cast<uint8_t>(s[at + 1])} << 8) |
         (uint32_t{static_cast<uint8_t>(s[at + 2])} << 16) |
         (uint32_t{static_cast<uint8_t>(s[at + 3])} << 24);
}

void PutLe32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

std::string Distinct(size_t n, int seed) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(seed * 37 + i * 11));
  return s;
}

// Builds a pack by hand so the reader meets layouts our writers never make.
struct RawRecord {
  std::string name;
  uint32_t offset;
  uint32_t size;
  uint32_t stored;
};
std::string BuildPack(const char* magic, size_t nameField, bool hasStored,
                      const std::vector<RawRecord>& records, int32_t count,
                      const std::string& data) {
  std::string s(magic, 8);
  PutLe32(s, static_cast<uint32_t>(count));
  for (const RawRecord& r : records) {
    std::string name = r.name;
    name.resize(nameField, '\0');
    s += name;
    PutLe32(s, r.offset);
    PutLe32(s, r.size);
    if (hasStored) PutLe32(s, r.stored);
  }
  return s + data;
}

class PackTest : public ::testing::Test {
 protected:
  void SetUp() override { SetBaseFolder(dir.path().string()); }
  std::string Read(const std::string& name, int* code = nullptr) {
    CFile f;
    int c = f.Read(name);
    if (code) *code = c;
    if (c != 0) return "<" + std::to_string(c) + ">";
    EXPECT_TRUE(f.IsFromPack()) << name;
    return std::string(reinterpret_cast<const char*>(f.GetMemory()), f.GetSize());
  }
  testsupport::TempDir dir;
};

TEST_F(PackTest, TwoRawMembersGiveTheDocumentedLayout) {
  dir.Write("run/a.bin", Distinct(10, 1));
  dir.Write("run/b.bin", Distinct(20, 2));
  ASSERT_EQ(WritePackOrld("run"), 0);
  std::string pack = dir.Read("run.dat");
  ASSERT_EQ(pack.size(), 578u);
  EXPECT_EQ(pack.substr(0, 8), "packOrld");
  EXPECT_EQ(Le32(pack, 8), 2u);
  EXPECT_EQ(pack.substr(12, 6), std::string("a.bin\0", 6));
  EXPECT_EQ(Le32(pack, 12 + 256), 552u);      // real position 548, stored plus 4
  EXPECT_EQ(Le32(pack, 12 + 260), 10u);
  EXPECT_EQ(Le32(pack, 12 + 264), 10u);
  EXPECT_EQ(Le32(pack, 280 + 256), 562u);
  EXPECT_EQ(Le32(pack, 280 + 260), 20u);
  EXPECT_EQ(Le32(pack, 280 + 264), 20u);
  EXPECT_EQ(pack.substr(548, 10), Distinct(10, 1));
  EXPECT_EQ(pack.substr(558, 20), Distinct(20, 2));
}

TEST_F(PackTest, DxPacksStoreRealOffsets) {
  dir.Write("d/a.bin", Distinct(10, 3));
  WritePackDx("d");
  std::string pack = dir.Read("d.dat");
  EXPECT_EQ(pack.substr(0, 8), "yanepkDx");
  EXPECT_EQ(Le32(pack, 12 + 256), 280u);
  fs::remove_all(dir.path() / "d");
  EXPECT_EQ(Read("d/a.bin"), Distinct(10, 3));
}

TEST_F(PackTest, EmptyFolderEmptyFileAndSubFolders) {
  fs::create_directories(dir.path() / "empty");
  ASSERT_EQ(WritePackOrld("empty"), 0);
  EXPECT_EQ(dir.Read("empty.dat"), std::string("packOrld\0\0\0\0", 12));

  dir.Write("one/nothing.txt", "");
  ASSERT_EQ(WritePackOrld("one"), 0);
  std::string pack = dir.Read("one.dat");
  ASSERT_EQ(pack.size(), 12u + 268u);
  EXPECT_EQ(Le32(pack, 12 + 260), 0u);
  EXPECT_EQ(Le32(pack, 12 + 264), 0u);

  dir.Write("tree/sub/file.txt", std::string(4096, '\0'));
  dir.Write("tree/short.txt", std::string(16, 'a'));
  ASSERT_EQ(WritePackOrld("tree"), 0);
  pack = dir.Read("tree.dat");
  ASSERT_EQ(Le32(pack, 8), 2u);
  EXPECT_EQ(pack.substr(12, 15), std::string("short.txt\0", 10) + std::string(5, '\0'));
  EXPECT_EQ(Le32(pack, 12 + 264), 16u) << "16 bytes are stored raw";
  EXPECT_EQ(pack.substr(280, 13), std::string("sub\\file.txt\0", 13));
  EXPECT_EQ(Le32(pack, 280 + 260), 4096u);
  EXPECT_LT(Le32(pack, 280 + 264), 4096u) << "zeros are stored coded";
  fs::remove_all(dir.path() / "tree");
  EXPECT_EQ(Read("tree\\sub\\file.txt"), std::string(4096, '\0'));
  EXPECT_EQ(Read("tree/short.txt"), std::string(16, 'a'));
}

TEST_F(PackTest, MembersAreFoundInAPackOfAFolderAbove) {
  std::string text = "header line\r\n";
  for (int i = 0; i < 50; ++i) text += "row " + std::to_string(i % 7) + "\tcell\r\n";
  dir.Write("dungeon/folder/Sub/File.txt", text);
  dir.Write("dungeon/folder/top.txt", "top");
  ASSERT_EQ(WritePackOrld("dungeon/folder"), 0);
  fs::remove_all(dir.path() / "dungeon" / "folder");
  EXPECT_EQ(Read("dungeon/folder/Sub/FILE.txt"), text);
  EXPECT_EQ(Read("dungeon\\FOLDER\\sub\\file.TXT"), "<1>") << "folder names on disk keep their case";
  EXPECT_EQ(Read("dungeon/folder/TOP.TXT"), "top");
  // Reading line by line works on a pack member like on a plain file.
  CFile f;
  ASSERT_EQ(f.Read("dungeon/folder/Sub/file.txt"), 0);
  std::string line;
  ASSERT_EQ(f.ReadLine(line), 0);
  EXPECT_EQ(line, "header line");
  int code = 0;
  Read("dungeon/folder/none.txt", &code);
  EXPECT_EQ(code, 1);
}

TEST_F(PackTest, ScrambledMembersReadBackLikePlainFiles) {
  std::string content = "scrambled line\r\n" + std::string(100, 's');
  CFile f;
  ASSERT_EQ(f.ReadFromMemory(content.data(), content.size()), 0);
  ASSERT_EQ(f.Scramble(), 0);
  ASSERT_EQ(f.WriteImage("sc/data.txt"), 1) << "the folder does not exist yet";
  fs::create_directories(dir.path() / "sc");
  ASSERT_EQ(f.WriteImage("sc/data.txt"), 0);
  ASSERT_EQ(WritePackOrld("sc"), 0);
  fs::remove_all(dir.path() / "sc");
  CFile g;
  ASSERT_EQ(g.Read("sc/data.txt"), 0);
  EXPECT_TRUE(g.IsFromPack());
  EXPECT_TRUE(g.IsScrambled());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.GetMemory()), g.GetSize()), content);
}

TEST_F(PackTest, PlainFileWinsOverThePack) {
  dir.Write("x/a.txt", "packed");
  ASSERT_EQ(WritePackOrld("x"), 0);
  dir.Write("x/a.txt", "plain");
  CFile f;
  ASSERT_EQ(f.Read("x/a.txt"), 0);
  EXPECT_FALSE(f.IsFromPack());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.GetMemory()), f.GetSize()), "plain");
}

TEST_F(PackTest, DatHidesRplAtTheSameLevelButTheWalkGoesUp) {
  // X.dat lacks the member, X.rpl has it: only X.dat is searched at that level.
  dir.Write("top/X/other.txt", "o");
  ASSERT_EQ(WritePackOrld("top/X"), 0);
  dir.Write("rpl/X/wanted.txt", "from rpl");
  ASSERT_EQ(WritePackOrld("rpl/X"), 0);
  fs::rename(dir.path() / "rpl" / "X.dat", dir.path() / "top" / "X.rpl");
  fs::remove_all(dir.path() / "top" / "X");
  EXPECT_EQ(Read("top/X/wanted.txt"), "<1>");
  // Without X.dat the .rpl is searched.
  fs::remove(dir.path() / "top" / "X.dat");
  EXPECT_EQ(Read("top/X/wanted.txt"), "from rpl");
  // A pack of the folder above holds "X\wanted.txt" and is found after X.dat fails.
  dir.Write("top2/X/again.txt", "a");
  ASSERT_EQ(WritePackOrld("top2/X"), 0);
  dir.Write("outer/top2/X/wanted.txt", "from above");
  ASSERT_EQ(WritePackOrld("outer/top2"), 0);
  fs::rename(dir.path() / "outer" / "top2.dat", dir.path() / "top2.dat");
  fs::remove_all(dir.path() / "top2" / "X");
  fs::remove_all(dir.path() / "top2");
  // top2 is now missing as a folder: top2/X.dat is gone with it, top2.dat holds X\wanted.txt.
  EXPECT_EQ(Read("top2/X/wanted.txt"), "from above");
}

TEST_F(PackTest, UnstorableMemberFailsTheWholePack) {
  std::string longFolder(200, 'f');
  dir.Write("bad/" + longFolder + "/" + std::string(100, 'n'), "x");
  dir.Write("bad/fine.txt", "fine");
  EXPECT_EQ(WritePackOrld("bad"), 1);
  EXPECT_FALSE(fs::exists(dir.path() / "bad.dat"));
  EXPECT_NE(PackErrorFlag(), 0);
  for (auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  // The flag stays raised after a later success.
  dir.Write("good/a.txt", "a");
  EXPECT_EQ(WritePackOrld("good"), 0);
  EXPECT_NE(PackErrorFlag(), 0);
}

TEST_F(PackTest, APackIsReplacedByRenamingAndAFailedOneKeepsTheOld) {
  dir.Write("p/a.txt", "first");
  ASSERT_EQ(WritePackOrld("p"), 0);
  const std::string first = dir.Read("p.dat");
  // A second name for the old pack keeps its bytes only when the new pack is renamed over.
  fs::create_hard_link(dir.path() / "p.dat", dir.path() / "p.old");
  dir.Write("p/a.txt", "second");
  ASSERT_EQ(WritePackOrld("p"), 0);
  EXPECT_EQ(dir.Read("p.old"), first);
  EXPECT_NE(dir.Read("p.dat"), first);
  // A member that cannot be stored fails the new pack and leaves the last good one.
  const std::string second = dir.Read("p.dat");
  dir.Write("p/" + std::string(200, 'f') + "/" + std::string(100, 'n'), "x");
  EXPECT_EQ(WritePackOrld("p"), 1);
  EXPECT_EQ(dir.Read("p.dat"), second);
}

TEST_F(PackTest, OutputThatCannotBeCreatedReturnsTwo) {
  EXPECT_EQ(WritePackOrld("no/such/folder"), 2);
}

TEST_F(PackTest, ReadsOlderPackKinds) {
  // "yanepack": 32-byte names, never coded.
  std::string data = "hello";
  dir.Write("old1.dat", BuildPack("yanepack", 32, false, {{"Greet.txt", 12 + 40, 5, 0}}, 1, data));
  EXPECT_EQ(Read("old1/greet.txt"), "hello");
  // "yanepkEx": a coded member.
  std::string plain(300, 'z');
  CLZSS codec;
  std::vector<uint8_t> coded;
  ASSERT_EQ(codec.Encode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), coded), 0);
  std::string codedText(coded.begin(), coded.end());
  dir.Write("old2.dat", BuildPack("yanepkEx", 32, true,
                                  {{"z.txt", 12 + 44, 300, static_cast<uint32_t>(coded.size())}}, 1,
                                  codedText));
  EXPECT_EQ(Read("old2/z.txt"), plain);
  // "Orldpack" (the editor's export) stores offsets plus 4 like "packOrld".
  dir.Write("ed.dat", BuildPack("Orldpack", 256, true, {{"t.txt", 12 + 268 + 4, 2, 2}}, 1, "ok"));
  EXPECT_EQ(Read("ed/t.txt"), "ok");
}

TEST_F(PackTest, DamagedPacksAreRefusedWithoutReadingOutside) {
  // Unknown magic: skipped like no pack at all.
  dir.Write("m1.dat", BuildPack("notapack", 256, true, {{"a", 280, 1, 1}}, 1, "A"));
  EXPECT_EQ(Read("m1/a"), "<1>");
  // A count the file cannot hold.
  dir.Write("m2.dat", BuildPack("packOrld", 256, true, {{"a", 284, 1, 1}}, 1000000, "A"));
  EXPECT_EQ(Read("m2/a"), "<1>");
  // Zero and negative counts.
  dir.Write("m3.dat", BuildPack("packOrld", 256, true, {}, -5, ""));
  EXPECT_EQ(Read("m3/a"), "<1>");
  // Data beyond the end of the file.
  dir.Write("m4.dat", BuildPack("packOrld", 256, true, {{"a", 284, 50, 50}}, 1, "short"));
  EXPECT_EQ(Read("m4/a"), "<4>");
  // An offset below the +4 bias.
  dir.Write("m5.dat", BuildPack("packOrld", 256, true, {{"a", 2, 1, 1}}, 1, "A"));
  EXPECT_EQ(Read("m5/a"), "<4>");
  // A coded member claiming a size its stored bytes can never decode to.
  dir.Write("m6.dat", BuildPack("packOrld", 256, true, {{"a", 284, 0xFFFFFFF0u, 4}}, 1, "\x00\x00\x00\x00"));
  EXPECT_EQ(Read("m6/a"), "<4>");
  // A coded stream that ends before the member does.
  dir.Write("m7.dat", BuildPack("packOrld", 256, true, {{"a", 284, 100, 3}}, 1, "\xFF" "ab"));
  EXPECT_EQ(Read("m7/a"), "<4>");
  // A name filling its whole field with no terminator still compares by its field only.
  std::string full(256, 'n');
  dir.Write("m8.dat", BuildPack("packOrld", 256, true, {{full, 284, 1, 1}}, 1, "N"));
  EXPECT_EQ(Read("m8/" + full), "N");
  // A record with an empty name never answers for a folder name.
  dir.Write("m10.dat", BuildPack("packOrld", 256, true, {{"", 284, 1, 1}}, 1, "E"));
  EXPECT_EQ(Read("m10/"), "<1>");
  // A truncated directory.
  std::string cut = BuildPack("packOrld", 256, true, {{"a", 284, 1, 1}, {"b", 285, 1, 1}}, 2, "AB");
  dir.Write("m9.dat", cut.substr(0, 300));
  EXPECT_EQ(Read("m9/b"), "<1>");
}

TEST_F(PackTest, PacksAboveTheGameFolderAreNeverSearched) {
  // The game folder is game/; a pack beside it ("game.dat") holding game/x.txt must not
  // stand in for a missing file, while a pack inside the game folder still does.
  dir.Write("game/keep.txt", "");
  dir.Write("game/x.txt", "outside");
  ASSERT_EQ(WritePackOrld("game"), 0);
  fs::remove(dir.path() / "game" / "x.txt");
  SetBaseFolder((dir.path() / "game").string());
  int code = 0;
  EXPECT_EQ(Read("x.txt", &code), "<1>");

  dir.Write("game/sub/y.txt", "inside");
  ASSERT_EQ(WritePackOrld("sub"), 0);
  fs::remove_all(dir.path() / "game" / "sub");
  EXPECT_EQ(Read("sub/y.txt"), "inside");
}

TEST_F(PackTest, AReplayPackageIsFoundWhateverTheCaseOfItsSuffix) {
  dir.Write("replay/Run/000100.flr", "snapshot");
  ASSERT_EQ(WritePackOrld("replay/Run"), 0);
  fs::remove_all(dir.path() / "replay" / "Run");
  fs::rename(dir.path() / "replay" / "Run.dat", dir.path() / "replay" / "Run.RpL");
  EXPECT_EQ(Read("replay/Run/000100.flr"), "snapshot");
  // Only the suffix may differ in case: the folder's own name must match.
  EXPECT_EQ(Read("replay/run/000100.flr"), "<1>");
  // A name that only begins like the package is no package of the folder.
  fs::rename(dir.path() / "replay" / "Run.RpL", dir.path() / "replay" / "Run.RpLx");
  EXPECT_EQ(Read("replay/Run/000100.flr"), "<1>");
}

// The folder is read in several steps when its entries do not fit in one: the package is
// found after a hundred long names.
TEST_F(PackTest, AReplayPackageIsFoundAfterManyEntriesOfItsFolder) {
  for (int i = 0; i < 100; ++i)
    dir.Write("replay/" + std::string(60, 'a') + std::to_string(i) + ".txt", "x");
  dir.Write("replay/Run/000100.flr", "snapshot");
  ASSERT_EQ(WritePackOrld("replay/Run"), 0);
  fs::remove_all(dir.path() / "replay" / "Run");
  fs::rename(dir.path() / "replay" / "Run.dat", dir.path() / "replay" / "Run.rPL");
  EXPECT_EQ(Read("replay/Run/000100.flr"), "snapshot");
}

// A read of the file itself finds the plain file only: a pack of its folder never stands
// in for it.
TEST_F(PackTest, APlainReadTakesNoMemberOfAPack) {
  dir.Write("x/a.txt", "packed");
  ASSERT_EQ(WritePackOrld("x"), 0);
  fs::remove_all(dir.path() / "x");
  CFile packed;
  ASSERT_EQ(packed.Read("x/a.txt"), 0);
  EXPECT_TRUE(packed.IsFromPack());
  CFile plain;
  EXPECT_EQ(plain.ReadPlain("x/a.txt"), kFileReadNotFound);
  EXPECT_FALSE(plain.HasImage());
  dir.Write("x/a.txt", "plain");
  ASSERT_EQ(plain.ReadPlain("x/a.txt"), 0);
  EXPECT_FALSE(plain.IsFromPack());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.GetMemory()), plain.GetSize()), "plain");
  EXPECT_EQ(plain.GetMemory()[plain.GetSize()], 0);
}

// A caller that holds some members' bytes packs them without their files being read: the
// pack is the one the folder gives when those files hold the bytes. A held member stands in
// for a file of its name whatever that file holds (here an empty one), a held member the
// folder lacks is packed in its place in the name order, and sub-folders are still walked.
TEST_F(PackTest, HeldMembersPackAsTheFilesHoldingTheirBytesWould) {
  const std::string table(600, 'x');  // codes to far fewer bytes
  const std::string listing = "\x82\xa0 list";  // a CP932 name's bytes as content
  struct SCase {
    const char* label;
    bool placeholder;  // the folder holds an empty file of the held member's name
  } cases[] = {{"held over an empty file", true}, {"held and absent", false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(dir.path() / "whole");
    fs::remove_all(dir.path() / "held");
    for (const char* folder : {"whole", "held"}) {
      const std::string f = folder;
      dir.Write(f + "/a.act", Distinct(40, 3));
      dir.Write(f + "/sub/inner.bin", Distinct(30, 4));
      dir.Write(f + "/zz.flr", std::string(300, '\0'));
    }
    dir.Write("whole/m.txt", table);
    dir.Write("whole/b.cfg", listing);
    if (c.placeholder) dir.Write("held/m.txt", "");
    ASSERT_EQ(WritePackOrld("whole"), 0);
    std::vector<SFolderEntry> listed;
    ASSERT_TRUE(ListFolder((dir.path() / "held").string(), listed));
    const std::vector<SPackMemberBytes> held = {
        {"m.txt", std::vector<uint8_t>(table.begin(), table.end())},
        {"b.cfg", std::vector<uint8_t>(listing.begin(), listing.end())}};
    ASSERT_EQ(WritePack("held", PackMagic::kPackOrld, listed, held), 0);
    EXPECT_EQ(dir.Read("held.dat"), dir.Read("whole.dat"));
    fs::remove_all(dir.path() / "held");
    EXPECT_EQ(Read("held\\sub\\inner.bin"), Distinct(30, 4));
    EXPECT_EQ(Read("held\\m.txt"), table);
  }
}

// One listing of a folder: every entry but "." and "..", with the type the system gives.
TEST_F(PackTest, AFolderIsListedWithItsEntriesTypes) {
  dir.Write("f/one.txt", "1");
  fs::create_directories(dir.path() / "f" / "inner");
  std::vector<SFolderEntry> entries = {{"stale", 0}};
  ASSERT_TRUE(ListFolder((dir.path() / "f").string(), entries));
  std::sort(entries.begin(), entries.end(),
            [](const SFolderEntry& a, const SFolderEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "inner");
  EXPECT_TRUE(entries[0].type == DT_DIR || entries[0].type == DT_UNKNOWN);
  EXPECT_EQ(entries[1].name, "one.txt");
  EXPECT_TRUE(entries[1].type == DT_REG || entries[1].type == DT_UNKNOWN);
  EXPECT_FALSE(ListFolder((dir.path() / "missing").string(), entries));
  EXPECT_TRUE(entries.empty());
}

}  // namespace
