// A copy of the game folder for the headless driver that also holds a run written by the
// game itself: the work folders, the per-user store in the folder (where the driver's own
// processes find the resume stamps), and a run of the first dungeon in slot 1 suspended
// where the test says.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sjis.h"
#include "platform/user_store.h"
#include "records/recorded_run.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "shell/settings_file.h"
#include "support/driver_run.h"
#include "support/run_folder_fixture.h"

namespace testsupport {

class DriverSaveFolderTest : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    // The driver's processes find the stamps' mirror in the store of the folder.
    platform::SetUserStore(platform::MakeFileUserStore());
    for (const char* sub : {"save", "temp", "ranking", "replay", "dictionary", "dungeon"})
      std::filesystem::create_directories(dir.path() / sub);
  }
  void TearDown() override {
    platform::SetUserStore(platform::MakeMemoryUserStore());
    SetBaseFolder("");
    DriverFolderTest::TearDown();
  }

  // A run of the first dungeon in slot 1 of "Aki" walked up to `steps` steps toward the
  // stairs and suspended, written into the folder as the game writes it. False (and not
  // suspended) when the walk left the first floor or the heroine fell.
  bool SuspendARun(uint32_t seed, int steps) {
    return Walk(seed, steps, [](SGameResource&) { return false; }) >= 0;
  }
  // The same in another game folder (holding its "data"), with the same per-user store.
  bool SuspendARunIn(const std::filesystem::path& folder, uint32_t seed, int steps) {
    return Walk(seed, steps, [](SGameResource&) { return false; }, folder) >= 0;
  }
  // The same, stopped and suspended as soon as `stop` says so; false when it never did.
  template <typename Stop>
  bool SuspendARunWhen(uint32_t seed, int steps, Stop stop) {
    return Walk(seed, steps, stop) == 1;
  }

  // The game state the run was played in.
  runtest::CRunFolderTest::SGame g_;

  // The folder becomes the game's base folder, with a main.cfg whose set-up is done and
  // whose first run number is taken; the caller saves it when it is complete.
  SGlobalConfig& UseFolderConfig(const std::filesystem::path& folder = {}) {
    SetBaseFolder((folder.empty() ? dir.path() : folder).string() + "/");
    SGlobalConfig& config = GetGlobalConfig();
    config = SGlobalConfig();
    config.FilePath = "save\\main.cfg";
    config.setupDone = true;
    config.lastRunNumber = 1;
    config.nextRunNumber = 2;
    return config;
  }

 private:
  // -1 not suspended, 0 suspended after the steps, 1 suspended where `stop` said so.
  template <typename Stop>
  int Walk(uint32_t seed, int steps, Stop stop, const std::filesystem::path& folder = {}) {
    SGlobalConfig& config = UseFolderConfig(folder);
    runtest::CRunFolderTest::Boot(g_);
    if (!g_.game) return -1;
    CRecordedRun run(*g_.game);
    if (run.Start(1, "Aki", SJ("初心の迷宮"), seed, 5) != 0) {
      ADD_FAILURE() << "the run did not start";
      return -1;
    }
    bool stopped = false;
    for (int i = 0; i < steps && !stopped; ++i) {
      const SActionRecord step = runtest::CRunFolderTest::TowardStairs(*g_.game);
      if (step.kind != 6) break;
      run.Play(step);
      if (g_.game->floor != 1 || CharactersOf(*g_.game).GetPlayer().hp <= 0) return -1;
      stopped = stop(*g_.game);
    }
    run.Suspend();
    EXPECT_EQ(config.Save(), 0);
    return stopped ? 1 : 0;
  }
};

}  // namespace testsupport
