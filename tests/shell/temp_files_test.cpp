// Temporary files of replacing writes: a group of files replaced together (all or none),
// and the clean-up at start that removes what killed writers left behind while a writer
// that is still at work keeps its file.
#include "shell/temp_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace temp_files_test {

class TempFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetBaseFolder(dir.path().string() + "/"); }
  void TearDown() override { SetBaseFolder(""); }

  // Files of the folder whose names a replacing write leaves.
  int TemporariesIn(const fs::path& folder) const {
    int n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (IsTemporaryFileName(entry.path().filename().string())) ++n;
    return n;
  }
  // Makes a file look as old as a leftover of an earlier run.
  static void Age(const fs::path& file) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(30));
  }

  testsupport::TempDir dir;
};

TEST_F(TempFilesTest, TheNamesOfTemporaryFiles) {
  EXPECT_TRUE(IsTemporaryFileName(".main.cfg.tmpAb3xY9"));
  EXPECT_TRUE(IsTemporaryFileName("0001.dat.tmp000000"));
  EXPECT_FALSE(IsTemporaryFileName("main.cfg"));
  EXPECT_FALSE(IsTemporaryFileName("notes.tmp"));
  EXPECT_FALSE(IsTemporaryFileName(".tmpAbcdef"));
  EXPECT_FALSE(IsTemporaryFileName("a.tmpAb-cd9"));
  EXPECT_FALSE(IsTemporaryFileName("a.tmpAbcd9"));
}

TEST_F(TempFilesTest, AGroupReplacesEveryFileOrNone) {
  dir.Write("d/one.txt", "old one");
  dir.Write("d/two.txt", "old two");
  fs::create_directories(dir.path() / "d" / "four.txt" / "inside");  // cannot be replaced
  {
    CReplaceGroup group;
    ASSERT_EQ(group.Add("d\\one.txt", "new one", 7), 0);
    ASSERT_EQ(group.Add("d\\two.txt", "new two", 7), 0);
    ASSERT_EQ(group.Add("d\\three.txt", "new three", 9), 0);
    ASSERT_EQ(group.Add("d\\four.txt", "new four", 8), 0);
    EXPECT_EQ(dir.Read("d/one.txt"), "old one") << "nothing changes before the commit";
    EXPECT_EQ(TemporariesIn(dir.path() / "d"), 4);
    EXPECT_EQ(group.Commit(), 3) << "the fourth could not be renamed";
  }
  EXPECT_EQ(dir.Read("d/one.txt"), "old one");
  EXPECT_EQ(dir.Read("d/two.txt"), "old two");
  EXPECT_FALSE(fs::exists(dir.path() / "d" / "three.txt")) << "a file that was not there is gone again";
  EXPECT_EQ(TemporariesIn(dir.path() / "d"), 0);

  fs::remove_all(dir.path() / "d" / "four.txt");
  CReplaceGroup group;
  ASSERT_EQ(group.Add("d\\one.txt", "new one", 7), 0);
  ASSERT_EQ(group.Add("d\\three.txt", "new three", 9), 0);
  EXPECT_EQ(group.Commit(), -1);
  EXPECT_EQ(dir.Read("d/one.txt"), "new one");
  EXPECT_EQ(dir.Read("d/three.txt"), "new three");
  EXPECT_EQ(TemporariesIn(dir.path() / "d"), 0);
}

TEST_F(TempFilesTest, AGroupThatIsNotCommittedLeavesNothingBehind) {
  dir.Write("d/one.txt", "old one");
  {
    CReplaceGroup group;
    ASSERT_EQ(group.Add("d\\one.txt", "new one", 7), 0);
    EXPECT_EQ(group.Add("missing\\folder\\x.txt", "x", 1), 1) << "no temporary file can be made there";
    EXPECT_EQ(group.Size(), 1u);
  }
  EXPECT_EQ(dir.Read("d/one.txt"), "old one");
  EXPECT_EQ(TemporariesIn(dir.path() / "d"), 0);
}

TEST_F(TempFilesTest, LeftoversOfKilledWritersGoAndFilesInUseStay) {
  fs::create_directories(dir.path() / "save");
  fs::create_directories(dir.path() / "temp" / "0001" / "deeper");
  // A writer killed in the middle of its write: its temporary file stays, unlocked.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string temp;
    if (MakeSiblingTemp((dir.path() / "save" / "main.cfg").string(), &temp) < 0) _exit(1);
    for (;;) pause();
  }
  const fs::path save = dir.path() / "save";
  for (int i = 0; i < 500 && TemporariesIn(save) == 0; ++i) usleep(10000);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(TemporariesIn(save), 1);
  for (const auto& entry : fs::directory_iterator(save)) Age(entry.path());

  // A writer at work in this process holds its file.
  std::string held;
  const int heldFd = MakeSiblingTemp((dir.path() / "save" / "game.cfg").string(), &held);
  ASSERT_GE(heldFd, 0);
  Age(held);
  // Leftovers in a run folder and one level deeper; a fresh one; a name of the user's.
  dir.Write("temp/0001/.000101.act.tmpQwErTy", "x");
  Age(dir.path() / "temp/0001/.000101.act.tmpQwErTy");
  dir.Write("temp/0001/deeper/.x.tmpQwErTy", "x");
  Age(dir.path() / "temp/0001/deeper/.x.tmpQwErTy");
  dir.Write("temp/0001.dat.tmp123456", "fresh");
  dir.Write("save/notes.tmp", "mine");
  Age(dir.path() / "save/notes.tmp");

  EXPECT_EQ(RemoveStaleTemporaries((dir.path() / "save").string(), 0), 1);
  EXPECT_TRUE(fs::exists(held)) << "the file being written stays";
  EXPECT_TRUE(fs::exists(dir.path() / "save/notes.tmp"));
  EXPECT_EQ(RemoveStaleTemporaries((dir.path() / "temp").string(), 1), 1);
  EXPECT_TRUE(fs::exists(dir.path() / "temp/0001/deeper/.x.tmpQwErTy")) << "deeper than asked";
  EXPECT_TRUE(fs::exists(dir.path() / "temp/0001.dat.tmp123456")) << "too young to judge";
  EXPECT_EQ(RemoveStaleTemporaries((dir.path() / "temp").string(), 2), 1);
  close(heldFd);
  EXPECT_EQ(RemoveStaleTemporaries((dir.path() / "save").string(), 0), 1) << "its writer is done";
}

}  // namespace temp_files_test

namespace temp_files_test {

// Whether a write is flushed shows on a descriptor that cannot be flushed: only a write
// that skips the flush reports success on it.
TEST(ScratchFolderTest, OnlyWritesBelowTheScratchFolderSkipTheFlush) {
  struct SCase {
    const char* scratch;
    const char* target;
    bool flushed;
  };
  const SCase cases[] = {
      {"", "/work/game/save/0001.main", true},
      {"/tmp/sim.1", "/tmp/sim.1/save/0001.main", false},
      {"/tmp/sim.1/", "/tmp/sim.1/temp/0001/000100.act", false},
      {"/tmp/sim.1", "/tmp/sim.10/save/0001.main", true},  // a sibling whose name starts alike
      {"/tmp/sim.1", "/tmp/sim.1", true},                  // the folder itself is no file in it
      {"/tmp/sim.1", "/work/game/save/0001.main", true},
  };
  for (const SCase& c : cases) {
    SetScratchFolder(c.scratch);
    EXPECT_EQ(FlushReplacement(-1, c.target) != 0, c.flushed) << c.scratch << " " << c.target;
    EXPECT_EQ(IsInScratchFolder(c.target), !c.flushed) << c.scratch << " " << c.target;
  }
  SetScratchFolder("");
}

TEST_F(TempFilesTest, AFileWrittenInTheScratchFolderIsWhole) {
  SetScratchFolder(dir.path().string());
  const std::string text = "scratch content";
  EXPECT_EQ(WriteFileAtomic("note.txt", text.data(), text.size()), 0);
  SetScratchFolder("");
  CFile file;
  ASSERT_EQ(file.Read("note.txt"), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetMemory()), file.GetSize()), text);
  EXPECT_EQ(TemporariesIn(dir.path()), 0);
}

// A replacing write keeps the permissions the target had; a new file gets the usual ones,
// whatever the temporary file was made with.
TEST_F(TempFilesTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
  struct SCase {
    const char* name;
    int before;  // -1: no file yet
    fs::perms after;
  } cases[] = {
      {"new.txt", -1, fs::perms(0644)},
      {"private.txt", 0600, fs::perms(0600)},
      {"shared.txt", 0664, fs::perms(0664)},
      {"script.sh", 0755, fs::perms(0755)},
      {"readonly.txt", 0444, fs::perms(0444)},
  };
  for (const SCase& c : cases) {
    if (c.before >= 0) {
      dir.Write(c.name, "old");
      fs::permissions(dir.path() / c.name, fs::perms(c.before));
    }
    ASSERT_EQ(WriteFileAtomic(c.name, "new", 3), 0) << c.name;
    EXPECT_EQ(dir.Read(c.name), "new") << c.name;
    EXPECT_EQ(fs::status(dir.path() / c.name).permissions() & fs::perms::all, c.after) << c.name;
  }
  EXPECT_EQ(TemporariesIn(dir.path()), 0);
}

// An empty file put in a name's place: the name holds nothing afterwards, and where it
// cannot be put nothing is left.
TEST_F(TempFilesTest, AnEmptyFileTakesANamesPlaceAndLeavesNothingBehind) {
  dir.Write("d/full.txt", "content");
  EXPECT_EQ(ReplaceWithEmptyFile((dir.path() / "d" / "full.txt").string()), 0);
  EXPECT_EQ(ReplaceWithEmptyFile((dir.path() / "d" / "fresh.txt").string()), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "d" / "full.txt"));
  EXPECT_EQ(fs::file_size(dir.path() / "d" / "full.txt"), 0u);
  EXPECT_EQ(fs::file_size(dir.path() / "d" / "fresh.txt"), 0u);
  fs::create_directories(dir.path() / "d" / "folder" / "inside");
  EXPECT_EQ(ReplaceWithEmptyFile((dir.path() / "d" / "folder").string()), 1);
  EXPECT_EQ(ReplaceWithEmptyFile((dir.path() / "missing" / "x.txt").string()), 1);
  EXPECT_TRUE(fs::is_directory(dir.path() / "d" / "folder" / "inside"));
  EXPECT_EQ(TemporariesIn(dir.path()), 0);
}

// Temporary files beside one target never share a name: many made and held at once are
// all distinct, and each name is one a leftover clean-up recognises.
TEST_F(TempFilesTest, TemporaryFilesBesideOneTargetHaveDistinctRecognisedNames) {
  std::vector<int> fds;
  std::set<std::string> names;
  for (int i = 0; i < 200; ++i) {
    std::string temp;
    const int fd = MakeSiblingTemp((dir.path() / "t.cfg").string(), &temp);
    ASSERT_GE(fd, 0);
    fds.push_back(fd);
    names.insert(temp);
    EXPECT_TRUE(IsTemporaryFileName(fs::path(temp).filename().string())) << temp;
    EXPECT_EQ(fs::path(temp).parent_path(), dir.path());
  }
  EXPECT_EQ(names.size(), 200u);
  for (int fd : fds) close(fd);
}

}  // namespace temp_files_test

namespace temp_files_test {

int g_killAt = -2;
void KillAtStep(int step) {
  if (step == g_killAt) ::raise(SIGKILL);
}

// Big-endian fields, read apart from the code that writes the record.
uint32_t BigEndian(const std::string& bytes, size_t& pos) {
  uint32_t v = 0;
  for (int i = 0; i < 4 && pos < bytes.size(); ++i) v = (v << 8) | static_cast<uint8_t>(bytes[pos++]);
  return v;
}

// The record a killed commit leaves: its layout, and what the next clean-up makes of it
// when it is whole, damaged, or names a file outside its folder.
TEST_F(TempFilesTest, TheRecordOfASetNamesEachTemporaryAndItsTargetAndOnlyAWholeOneIsFollowed) {
  auto killedCommit = [&] {
    fs::remove_all(dir.path() / "d");
    dir.Write("d/a.txt", "old a");
    dir.Write("d/b.txt", "old b");
    const pid_t child = fork();
    if (child == 0) {
      g_killAt = 0;
      SetReplaceStepHook(KillAtStep);
      CReplaceGroup group;
      if (group.Add("d\\a.txt", "new a", 5) != 0 || group.Add("d\\b.txt", "new b", 5) != 0) _exit(3);
      (void)group.Commit();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
  };
  killedCommit();
  const fs::path record = dir.path() / "d" / ".a.txt.replaceset";
  ASSERT_TRUE(fs::exists(record));
  const std::string bytes = dir.Read("d/.a.txt.replaceset");
  ASSERT_EQ(bytes.substr(0, 8), "VRSET001");
  size_t pos = 8;
  ASSERT_EQ(BigEndian(bytes, pos), 2u);
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    const uint32_t n = BigEndian(bytes, pos);
    names.push_back(bytes.substr(pos, n));
    pos += n;
  }
  EXPECT_EQ(names[1], "a.txt");
  EXPECT_EQ(names[3], "b.txt");
  EXPECT_EQ(names[0].rfind(".a.txt.tmp", 0), 0u);
  EXPECT_TRUE(IsTemporaryFileName(names[2]));
  EXPECT_EQ(dir.Read("d/" + names[0]), "new a");
  EXPECT_EQ(pos + 4, bytes.size()) << "a check value of 4 bytes ends it";

  EXPECT_EQ(CompletePendingReplaceSets((dir.path() / "d").string()), 1);
  EXPECT_EQ(dir.Read("d/a.txt"), "new a");
  EXPECT_EQ(dir.Read("d/b.txt"), "new b");
  EXPECT_FALSE(fs::exists(record));

  // A flipped byte, and a record whose target leaves its folder: nothing is renamed and the
  // record goes, so that the clean-up can take the temporary files.
  struct SCase {
    const char* what;
    size_t at;  // byte to change
    std::string with;
  };
  const size_t target = 8 + 4 + 4 + names[0].size() + 4;
  const SCase cases[] = {{"flipped byte", 10, "\x7f"}, {"target leaves the folder", target, "../.."}};
  auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
  platform::SetMessageBox(boxes);
  for (const SCase& c : cases) {
    killedCommit();
    std::string damaged = dir.Read("d/.a.txt.replaceset");
    damaged.replace(c.at, c.with.size(), c.with);
    dir.Write("d/.a.txt.replaceset", damaged);
    boxes->ClearShown();
    CompletePendingReplaceSets((dir.path() / "d").string());
    EXPECT_EQ(dir.Read("d/a.txt"), "old a") << c.what;
    EXPECT_EQ(dir.Read("d/b.txt"), "old b") << c.what;
    EXPECT_FALSE(fs::exists(record)) << c.what;
    // Whoever edits the set is told which one could not be completed.
    ASSERT_EQ(boxes->ShownCount(), 1u) << c.what;
    const std::string text = boxes->Shown()[0].text;
    EXPECT_EQ(text.rfind(SJ("途中で中断された保存を完了できませんでした。") + "\n", 0), 0u) << c.what;
    EXPECT_NE(text.find(sjis::FromUtf8((dir.path() / "d" / "a.txt").string())), std::string::npos) << c.what;
  }
  platform::SetMessageBox(nullptr);
}

// The files of one set lie in one folder, beside its record.
TEST_F(TempFilesTest, AGroupTakesFilesOfOneFolderOnly) {
  dir.Write("d/a.txt", "a");
  dir.Write("e/b.txt", "b");
  CReplaceGroup group;
  ASSERT_EQ(group.Add("d\\a.txt", "x", 1), 0);
  EXPECT_EQ(group.Add("e\\b.txt", "y", 1), 1);
  EXPECT_EQ(group.Commit(), -1);
  EXPECT_EQ(dir.Read("d/a.txt"), "x");
  EXPECT_EQ(dir.Read("e/b.txt"), "b");
  EXPECT_EQ(TemporariesIn(dir.path()), 0);
}

}  // namespace temp_files_test
