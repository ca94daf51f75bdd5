// Runs the headless driver program (tests/driver) on a copy of the built game folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace testsupport {

struct SDriverRun {
  int code = -1;  // the exit code; -1 when it did not start or did not exit normally
  std::string out;
};

std::filesystem::path DriverProgram();

// Runs the driver with `arguments`, quoted for the shell; what it writes to stderr is dropped.
SDriverRun RunDriver(const std::string& arguments);

// A copy of the built game folder's data in `dir`; skips the test when the driver is not built.
class DriverFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // The driver's argument that points it at `dir`.
  std::string Game() const { return "--game '" + dir.path().string() + "'"; }
  TempDir dir;
};

}  // namespace testsupport
