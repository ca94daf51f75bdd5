// The game started after a table editor was killed half-way through replacing a dungeon's
// nine tables: the start completes the set, so the game never reads old and new tables of
// one dungeon together.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "records/data_folder.h"
#include "records_fixture.h"
#include "shell/temp_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTables[] = {"header", "base", "floor", "item", "monster",
                                   "house", "itemset", "equipset", "monsterset"};
constexpr int kCount = 9;

int g_killAt = -2;
void KillAtStep(int step) {
  if (step == g_killAt) ::raise(SIGKILL);
}

// The parameter is the step at which the writer is killed (see SetReplaceStepHook).
class CDungeonSetKillTest : public recordstest::CGameFolderTest, public ::testing::WithParamInterface<int> {
 protected:
  std::vector<std::string> Tables() const {
    std::vector<std::string> out;
    for (const char* t : kTables) out.push_back(dir.Read(std::string("dungeon/mine/") + t + ".txt"));
    return out;
  }
  static std::string Old(int i) { return "old table " + std::to_string(i); }
  static std::string New(int i) { return "new table " + std::to_string(i) + " and more"; }
};

TEST_P(CDungeonSetKillTest, TheGameStartCompletesASetAKillLeftHalfReplaced) {
  const int step = GetParam();
  // The writes skip flushing to the disk, which only a crash of the whole system needs and
  // which costs most of a save's time on a busy machine; the kill is a process's.
  SetScratchFolder(fs::absolute(dir.path()).string());
  struct SScratchEnd {
    ~SScratchEnd() { SetScratchFolder(""); }
  } scratchEnd;
  std::vector<std::string> before, after;
  for (int i = 0; i < kCount; ++i) {
    before.push_back(Old(i));
    after.push_back(New(i));
  }
  {
    fs::remove_all(dir.path() / "dungeon" / "mine");
    for (int i = 0; i < kCount; ++i) dir.Write(std::string("dungeon/mine/") + kTables[i] + ".txt", Old(i));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_killAt = step;
      SetReplaceStepHook(KillAtStep);
      CReplaceGroup group;
      for (int i = 0; i < kCount; ++i) {
        const std::string text = New(i);
        if (group.Add(std::string("dungeon\\mine\\") + kTables[i] + ".txt", text.data(), text.size()) != 0)
          ::_exit(3);
      }
      (void)group.Commit();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << step;
    const std::vector<std::string> left = Tables();
    int replaced = 0;
    for (int i = 0; i < kCount; ++i) replaced += left[i] == after[i] ? 1 : 0;
    ASSERT_EQ(replaced, std::max(step, 0)) << "the kill fell at step " << step;

    for (const auto& e : fs::directory_iterator(dir.path() / "dungeon" / "mine"))
      fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::seconds(5));
    RemoveStaleTemporaryFiles();  // what the game does at start
    EXPECT_EQ(Tables(), step < 0 ? before : after) << "step " << step;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "dungeon" / "mine"), fs::directory_iterator()), kCount)
        << "no temporary file and no record stays, step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CDungeonSetKillTest, ::testing::Range(-1, kCount + 1));

}  // namespace
