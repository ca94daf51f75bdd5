// Runs the headless driver program (tests/driver) on a copy of the built game folder, with
// the key scripts it reads and the lines it answers with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace testsupport {

struct SDriverRun {
  int code = -1;  // the exit code; -1 when it did not start or did not exit normally
  std::string out;
};

std::filesystem::path DriverProgram();

// Runs the driver with `arguments`, quoted for the shell; what it writes to stderr is dropped.
// Every run the driver starts takes one fixed seed unless the arguments name their own.
SDriverRun RunDriver(const std::string& arguments);

// The value of the first line "key value" the driver wrote; empty when there is none.
std::string DriverLine(const std::string& out, const std::string& key);

// A key script for the driver's --input: lines "frame key code 1|0" of keys pressed and let
// go (the key codes are the key configuration's scan codes).
class CKeyScript {
 public:
  static constexpr int kZ = 44, kX = 45, kV = 47, kF = 33, kUp = 200, kDown = 208, kLeft = 203,
                       kRight = 205;
  CKeyScript() = default;
  // One press per entry (frame, key), each held three frames.
  explicit CKeyScript(const std::vector<std::pair<int, int>>& presses);
  // The key held from `frame` for `frames` frames.
  CKeyScript& Press(int frame, int key, int frames = 3);
  // The key goes down (or up) at the frame.
  CKeyScript& Key(int frame, int key, bool down);
  // A dash: X held, the direction pressed with it.
  CKeyScript& Dash(int frame, int direction);
  // On the title of a folder with save data: 冒険の続きから, the slot, ダンジョンの続きから.
  CKeyScript& Continue();
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

// The presses that take a fresh install through its walkthrough: its texts confirmed one
// by one and はい to the version-check question; the title menu is open by frame 900.
std::vector<std::pair<int, int>> WalkthroughPresses();

// A copy of the built game folder's data in `dir`; skips the test when the driver is not built.
// The per-user store of the driver's processes (and of this one's file store) lies in the
// folder too, so tests never share it with each other or with the user's own games.
class DriverFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The driver's argument that points it at `dir`.
  std::string Game() const { return "--game '" + dir.path().string() + "'"; }
  // Runs the driver on the folder for `frames` frames with the script as its input (written
  // to a file of its own in the folder) and the further arguments.
  SDriverRun Drive(const CKeyScript& script, int frames, const std::string& extra = "");
  TempDir dir;

 private:
  int scripts_ = 0;
  bool hadXdg_ = false;
  std::string keptXdg_;
};

}  // namespace testsupport
