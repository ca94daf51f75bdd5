#include "support/driver_run.h"

#include <sys/wait.h>

#include <cstdio>

namespace fs = std::filesystem;

namespace testsupport {

fs::path DriverProgram() { return fs::path(VELMIRA_GAME_DIR).parent_path() / "tests" / "velmira_driver"; }

SDriverRun RunDriver(const std::string& arguments) {
  SDriverRun run;
  const std::string command = "'" + DriverProgram().string() + "' " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void DriverFolderTest::SetUp() {
  if (!fs::exists(DriverProgram())) GTEST_SKIP() << "velmira_driver is not built";
  fs::copy(fs::path(VELMIRA_GAME_DIR) / "data", dir.path() / "data", fs::copy_options::recursive);
}

}  // namespace testsupport
