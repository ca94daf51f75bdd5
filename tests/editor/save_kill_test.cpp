// An editor killed between any two steps of a save's replacement of the dungeon's files:
// the next start of the editor, or the next open of the dungeon, finds the set either wholly
// as it was or wholly as saved, never old and new tables mixed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/core/document_files.h"
#include "editor_files_fixture.h"
#include "shell/temp_files.h"

namespace {

namespace fs = std::filesystem;

int g_killAt = -2;
void KillAtStep(int step) {
  if (step == g_killAt) ::raise(SIGKILL);
}

// The parameter is the step of the save at which the editor is killed: -1 when every
// temporary file is written and the set's record not yet in place, k when the record is in
// place and k of the 18 files (nine tables and their views) are renamed.
class SaveKillTest : public EditorFilesTestBase, public ::testing::WithParamInterface<int> {
 protected:
  // Every table and view of "d" as one text: page by page, table then view.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const char* name : TableName)
      for (const char* ext : {".txt", ".edt"}) files.push_back(Read(std::string("d/") + name + ext));
    return files;
  }
  int TemporariesAndRecords() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_.path() / "d")) {
      const std::string name = e.path().filename().string();
      if (IsTemporaryFileName(name) || IsReplaceSetRecordName(name)) ++n;
    }
    return n;
  }
  // The document as saved by the killed editor: a cell and the scroll row of every page.
  void ChangeEveryPage() {
    for (int page = 0; page < kPageCount; ++page) {
      doc_.document.tables[page].SetCell(0, 0, "new" + std::to_string(page));
      doc_.document.views[page].scrollRow = 3 + page;
    }
    doc_.changeCount.fill(1);
  }
};

TEST_P(SaveKillTest, AKillBetweenAnyTwoRenamesLeavesTheOldOrTheNewSetAfterTheNextStart) {
  const int step = GetParam();
  // The writes skip flushing to the disk, which only a crash of the whole system needs and
  // which costs most of a save's time on a busy machine; the kill is a process's.
  SetScratchFolder(fs::absolute(dir_.path()).string());
  struct SScratchEnd {
    ~SScratchEnd() { SetScratchFolder(""); }
  } scratchEnd;
  CopySampleDungeon("d");
  ASSERT_EQ(files_.Open("d.dat", true), CDocumentFiles::kOpenDone);
  const std::vector<std::string> before = Files();
  ChangeEveryPage();
  // What the save writes, seen in another folder.
  const std::string kept = doc_.filePath;
  doc_.filePath = "saved";
  ASSERT_EQ(files_.Save(false), CDocumentFiles::kSaveDone);
  std::vector<std::string> saved;
  for (const char* name : TableName)
    for (const char* ext : {".txt", ".edt"}) saved.push_back(Read(std::string("saved/") + name + ext));
  doc_.filePath = kept;
  ChangeEveryPage();
  const int count = static_cast<int>(saved.size());
  ASSERT_EQ(count, 18);
  for (int i = 0; i < count; ++i) ASSERT_NE(before[i], saved[i]) << "file " << i << " must change";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    g_killAt = step;
    SetReplaceStepHook(KillAtStep);
    (void)files_.Save(false);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const std::vector<std::string> left = Files();
  int renamed = 0;
  for (int i = 0; i < count; ++i) renamed += left[i] == saved[i] ? 1 : 0;
  ASSERT_EQ(renamed, std::max(step, 0)) << "where the kill fell";

  // A leftover of a killed writer is judged once it is no longer fresh.
  for (const auto& e : fs::directory_iterator(dir_.path() / "d"))
    fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::seconds(5));
  if (step % 2 == 0) {
    config_.recentDungeons = {"d"};
    files_.RemoveStaleTemporaries();  // what the editor does at start
  } else {
    doc_.changeCount.fill(0);  // the killed editor's changes are not this one's to ask about
    ASSERT_EQ(files_.Open("d.dat", false), CDocumentFiles::kOpenDone);
    EXPECT_EQ(doc_.document.tables[2].GetCell(0, 0) == "new2", step >= 0);
    files_.RemoveStaleTemporaries();
  }
  EXPECT_EQ(Files(), step < 0 ? before : saved);
  EXPECT_EQ(TemporariesAndRecords(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SaveKillTest, ::testing::Range(-1, 19));

}  // namespace
