// Suspended runs the game keeps across what happens outside it: a second game folder of the
// same user that saves its own runs, and a program ended between the stairs and the next
// floor's start. Each continue goes through the real program (the headless driver).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "records/game_records.h"
#include "records/recorded_run.h"
#include "records/replay_playback.h"
#include "records/state_hash.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "shell/settings_file.h"
#include "support/driver_save_folder.h"
#include "support/run_folder_fixture.h"
#include "turn/floor_entry.h"

namespace fs = std::filesystem;

namespace resume_kept_driver_test {

using testsupport::CKeyScript;
using testsupport::DriverLine;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ResumeKeptDriverTest : public testsupport::DriverSaveFolderTest {
 protected:
  // Continues the suspended run of the folder from the title: the driver's output.
  testsupport::SDriverRun ContinueIn(const fs::path& folder, int frames, const std::string& extra = "") {
    CKeyScript script;
    script.Continue();
    const fs::path input = folder / "continue.txt";
    std::ofstream(input) << script.Text();
    return testsupport::RunDriver("--game '" + folder.string() + "' --frames " + std::to_string(frames) +
                                  " --input '" + input.string() + "' " + extra);
  }
  // The slot's header as the title reads it, in the folder.
  int HeaderFloor(const fs::path& folder) {
    SetBaseFolder(folder.string() + "/");
    runtest::CRunFolderTest::SGame read;
    runtest::CRunFolderTest::Boot(read);
    if (!read.game || CGameRecords::LoadSaveHeader(*read.game, 1, "Aki", false) != 0) return -1;
    return read.game->dungeonName.empty() ? 0 : static_cast<int>(read.game->floor);
  }
};

// Two game folders of one user (a backup copy, another version): each keeps its resume
// stamps apart, so the other's first start (closed during its walkthrough) and the runs
// suspended and continued there never cost the first folder its own suspended run.
TEST_F(ResumeKeptDriverTest, TwoGameFoldersOfOneUserKeepTheirSuspendedRuns) {
  ASSERT_TRUE(SuspendARun(2024, 8));
  const testsupport::SDriverRun first = ContinueIn(dir.path(), 400);
  ASSERT_EQ(first.code, 0) << first.out;
  EXPECT_EQ(DriverLine(first.out, "scene"), "3") << first.out;
  EXPECT_EQ(first.out.find("box "), std::string::npos) << first.out;

  // The second folder: the same data. Its first start is closed while the walkthrough
  // shows (the driver's end is the close signal's normal exit), then a run of its own is
  // suspended there.
  testsupport::TempDir other;
  fs::create_directory_symlink(dir.path() / "data", other.path() / "data");
  const testsupport::SDriverRun firstStart =
      testsupport::RunDriver("--game '" + other.path().string() + "' --frames 200");
  ASSERT_EQ(firstStart.code, 0) << firstStart.out;
  EXPECT_EQ(DriverLine(firstStart.out, "scene"), "2") << "the title with its walkthrough\n" << firstStart.out;
  for (const char* sub : {"save", "temp", "ranking", "replay", "dictionary", "dungeon"})
    fs::create_directories(other.path() / sub);
  ASSERT_TRUE(SuspendARunIn(other.path(), 77, 6));

  // Continued in turn, each twice: every continue finds its run as it was left.
  for (int round = 0; round < 2; ++round) {
    for (const fs::path& folder : {other.path(), dir.path()}) {
      const testsupport::SDriverRun run = ContinueIn(folder, 400);
      ASSERT_EQ(run.code, 0) << run.out;
      EXPECT_EQ(DriverLine(run.out, "scene"), "3") << folder << " round " << round << "\n" << run.out;
      EXPECT_EQ(run.out.find("box "), std::string::npos)
          << folder << " round " << round << ": the suspended run was lost\n" << run.out;
    }
  }
  // Each folder's settings name a slot of their own.
  SGlobalConfig mine, theirs;
  SetBaseFolder(dir.path().string() + "/");
  ASSERT_EQ(mine.Load("save\\main.cfg"), 0);
  SetBaseFolder(other.path().string() + "/");
  ASSERT_EQ(theirs.Load("save\\main.cfg"), 0);
  EXPECT_GE(mine.registrySlot, 0);
  EXPECT_GE(theirs.registrySlot, 0);
  EXPECT_NE(mine.registrySlot, theirs.registrySlot);
  EXPECT_EQ(mine.ResumeStamps.count(1), 1u);
  EXPECT_EQ(theirs.ResumeStamps.count(1), 1u);
}

// The program ended (killed, or closed while the floor faded out) after the heroine took
// the stairs and before the next floor's start was written: its snapshot, its log, the
// save and the stamp. The continue re-executes the floor's log down the stairs and goes on
// into the next floor as the run would have, whatever part of that floor's start the end
// cut short.
TEST_F(ResumeKeptDriverTest, AnEndBetweenTheStairsAndTheNextFloorsStartLosesNothing) {
  // Slot 1 walked down the stairs of its first floor; the stairs' turn is in the floor's
  // log, flushed as the end of a turn flushes it, and nothing of floor 2 is written.
  SGlobalConfig& config = UseFolderConfig();
  runtest::CRunFolderTest::Boot(g_);
  ASSERT_TRUE(g_.game);
  SGameResource& game = *g_.game;
  CRecordedRun run(game);
  // A seed whose first floor has no foe between the heroine and the stairs.
  ASSERT_EQ(run.Start(1, "Aki", SJ("初心の迷宮"), 2025, 5), 0);
  bool down = false;
  for (int i = 0; i < 400 && !down; ++i) {
    const SActionRecord step = runtest::CRunFolderTest::TowardStairs(game);
    if (step.kind == 9) {
      run.turns.Play(step);
      ASSERT_TRUE(LeftFloor(game, run.turns));
      down = true;
    } else {
      ASSERT_EQ(step.kind, 6) << "a free walk to the stairs";
      run.Play(step);
      ASSERT_EQ(game.floor, 1);
    }
  }
  ASSERT_TRUE(down);
  game.FlushActionLog();
  ASSERT_EQ(config.Save(), 0);
  ASSERT_EQ(HeaderFloor(dir.path()), 1);

  // What the ended program left, kept to be put back before each continue.
  const fs::path kept = dir.path().parent_path() / (dir.path().filename().string() + "-kept");
  fs::remove_all(kept);
  fs::create_directories(kept);
  for (const char* sub : {"save", "temp", "config"})
    fs::copy(dir.path() / sub, kept / sub, fs::copy_options::recursive);
  // The run as it would have gone on: floor 2 entered and its start written, then
  // continued there by the game. That state is what every continue must reach.
  FinishFloor(game);
  ASSERT_TRUE(run.Enter());
  ASSERT_EQ(game.floor, 2);
  const std::string snapshot = ReadBytes(dir.path() / "temp" / "0001" / "000200.flr");
  ASSERT_FALSE(snapshot.empty());
  const fs::path state = dir.path() / "continued.bin";
  const testsupport::SDriverRun reference = ContinueIn(dir.path(), 420, "--state-file 410:'" + state.string() + "'");
  ASSERT_EQ(reference.code, 0) << reference.out;
  ASSERT_EQ(reference.out.find("box "), std::string::npos) << reference.out;
  const std::string expected = ReadBytes(state);
  ASSERT_FALSE(expected.empty());

  struct SCut {
    const char* what;
    bool listed;        // the floor index already lists floor 2
    bool snapshotFile;  // floor 2's snapshot is there
    bool temporary;     // a temporary file of its write is left
  } cuts[] = {{"nothing of floor 2 written", false, false, false},
              {"the index lists floor 2, its snapshot only begun", true, false, true},
              {"the snapshot written, not yet listed", false, true, false}};
  for (const SCut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    for (const char* sub : {"save", "temp", "config"}) {
      fs::remove_all(dir.path() / sub);
      fs::copy(kept / sub, dir.path() / sub, fs::copy_options::recursive);
    }
    const fs::path folder = dir.path() / "temp" / "0001";
    if (cut.listed) {
      const uint8_t word[4] = {0, 0, 2, 0};  // (2 << 16) | 0
      std::ofstream(folder / "floor", std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(word), 4);
    }
    if (cut.snapshotFile) std::ofstream(folder / "000200.flr", std::ios::binary) << snapshot;
    if (cut.temporary) std::ofstream(folder / ".000200.flr.tmp4711", std::ios::binary) << snapshot.substr(0, 100);

    fs::remove(state);
    const testsupport::SDriverRun continued = ContinueIn(dir.path(), 420, "--state-file 410:'" + state.string() + "'");
    ASSERT_EQ(continued.code, 0) << continued.out;
    EXPECT_EQ(continued.out.find("box "), std::string::npos) << "the run was given up:\n" << continued.out;
    EXPECT_EQ(DriverLine(continued.out, "scene"), "3") << continued.out;
    EXPECT_TRUE(ReadBytes(state) == expected) << "the continued run is not the run that went down the stairs";
    // Floor 2's start is written now: the save stands on it, and (tried once) a second
    // continue resumes it there.
    EXPECT_EQ(HeaderFloor(dir.path()), 2);
    EXPECT_TRUE(fs::exists(folder / "000200.flr"));
    EXPECT_TRUE(fs::exists(folder / "000200.act"));
    if (&cut != &cuts[0]) continue;
    const testsupport::SDriverRun again = ContinueIn(dir.path(), 400);
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(again.out.find("box "), std::string::npos) << again.out;
    EXPECT_EQ(DriverLine(again.out, "scene"), "3") << again.out;
  }
  fs::remove_all(kept);
}

// What the ended program left in the folder, kept aside and put back before each start, so
// each start meets the same suspended run in the same folder (a copy of the folder elsewhere
// would be another folder whose stamps are not its own).
class CKeptFolder {
 public:
  explicit CKeptFolder(const fs::path& folder)
      : folder_(folder), kept_(folder.parent_path() / (folder.filename().string() + "-kept")) {
    fs::remove_all(kept_);
    fs::create_directories(kept_);
    for (const char* sub : kSubs) fs::copy(folder_ / sub, kept_ / sub, fs::copy_options::recursive);
  }
  ~CKeptFolder() { fs::remove_all(kept_); }
  void PutBack() const {
    for (const char* sub : kSubs) {
      fs::remove_all(folder_ / sub);
      fs::copy(kept_ / sub, folder_ / sub, fs::copy_options::recursive);
    }
  }

 private:
  static constexpr const char* kSubs[] = {"save", "temp", "config"};
  fs::path folder_, kept_;
};

// The player renames the save of a suspended run at the title (データの名前を変える, the
// save, 直接入力 "Bea") and continues it (冒険の続きから, the save, ダンジョンの続きから):
// the run comes back as a continue without the rename brings it back.
TEST_F(ResumeKeptDriverTest, ASaveRenamedAtTheTitleContinuesItsSuspendedRun) {
  ASSERT_TRUE(SuspendARun(2024, 8));
  const CKeptFolder kept(dir.path());
  const fs::path reference = dir.path() / "reference.bin";
  const testsupport::SDriverRun plain = ContinueIn(dir.path(), 400, "--state-file 390:'" + reference.string() + "'");
  ASSERT_EQ(plain.code, 0) << plain.out;
  ASSERT_EQ(DriverLine(plain.out, "scene"), "3") << plain.out;
  ASSERT_EQ(plain.out.find("box "), std::string::npos) << plain.out;
  const std::string expected = ReadBytes(reference);
  ASSERT_FALSE(expected.empty());

  kept.PutBack();
  CKeyScript script;
  script.Press(60, CKeyScript::kDown)    // データの名前を変える
      .Press(90, CKeyScript::kZ)         // the save list
      .Press(120, CKeyScript::kZ)        // the save: the kana grid
      .Press(150, CKeyScript::kRight)    // 直接入力
      .Press(180, CKeyScript::kZ)        // the typed name is taken; back to the title menu
      .Press(260, CKeyScript::kZ)        // 冒険の続きから
      .Press(300, CKeyScript::kZ)        // the save, now "Bea"
      .Press(340, CKeyScript::kZ);       // ダンジョンの続きから
  const fs::path state = dir.path() / "renamed.bin";
  const testsupport::SDriverRun renamed =
      Drive(script, 600, "--text Bea --state-file 590:'" + state.string() + "'");
  ASSERT_EQ(renamed.code, 0) << renamed.out;
  EXPECT_EQ(DriverLine(renamed.out, "text-input"), "1 0") << renamed.out;
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0001Bea.main"));
  EXPECT_FALSE(fs::exists(dir.path() / "save" / "0001Aki.main"));
  EXPECT_EQ(renamed.out.find("box "), std::string::npos) << "the suspended run was lost:\n" << renamed.out;
  EXPECT_EQ(DriverLine(renamed.out, "scene"), "3") << renamed.out;
  // The player's name is no part of the run's state: the run is the suspended one.
  const std::string continued = ReadBytes(state);
  ASSERT_FALSE(continued.empty());
  EXPECT_TRUE(continued == expected) << "the renamed save's run is not the run that was suspended";
}

// "save/main.cfg" removed, its copy "main.cfg.bak" whole: the start reads the copy and says
// so, naming the file, with no first-start walkthrough; the continue brings the run back as
// it does with the file in place.
TEST_F(ResumeKeptDriverTest, AMissingMainConfigIsReadFromItsCopyAndTheRunContinues) {
  ASSERT_TRUE(SuspendARun(2024, 8));
  ASSERT_TRUE(fs::exists(dir.path() / "save" / "main.cfg.bak"));
  const CKeptFolder kept(dir.path());
  const fs::path reference = dir.path() / "reference.bin";
  const testsupport::SDriverRun plain = ContinueIn(dir.path(), 400, "--state-file 390:'" + reference.string() + "'");
  ASSERT_EQ(plain.code, 0) << plain.out;
  ASSERT_EQ(plain.out.find("box "), std::string::npos) << plain.out;

  kept.PutBack();
  fs::remove(dir.path() / "save" / "main.cfg");
  const fs::path state = dir.path() / "continued.bin";
  const testsupport::SDriverRun run = ContinueIn(dir.path(), 400, "--state-file 390:'" + state.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("box " + sjis::ToUtf8(SJ("エラー")) + "|save/main.cfg" +
                         sjis::ToUtf8(SJ("が見つからなかったため、\n最後に正しく保存された写しから読み込みました。"))),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find(sjis::ToUtf8(SJ("中断データのロードに失敗しました。"))), std::string::npos) << run.out;
  EXPECT_EQ(DriverLine(run.out, "scene"), "3") << "the continue, not the walkthrough\n" << run.out;
  EXPECT_TRUE(ReadBytes(state) == ReadBytes(reference)) << "the run continued elsewhere than it was suspended";
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "main.cfg")) << "written again from what was read";
}

}  // namespace resume_kept_driver_test
