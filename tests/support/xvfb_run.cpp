#include "support/xvfb_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

const char* XvfbSkipReason() {
  if (std::getenv("VELMIRA_UNDER_XVFB")) return "already running on the X server";
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return "xvfb-run is not installed";
  return nullptr;
}

namespace {

void Run(const std::string& filter, std::string& out) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // X client libraries keep allocations until exit; leak reports of theirs are not ours.
  // The run on the X server reports to this test alone: were it to write the result files
  // of the batch this program runs in, its results would stand for the same tests' own
  // runs here.
  const std::string command =
      "env -u VELMIRA_TEST_RESULTS VELMIRA_UNDER_XVFB=1 QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "
      "xvfb-run -a -s '-screen 0 1280x1024x24' '" + self + "' --gtest_filter='" + filter + "' 2>&1";
  int status = 0;
  // "xvfb-run -a" picks the first free display number; two X servers started at the same
  // moment by other test programs can pick the same one, and the loser fails to start.
  // That is the machine's business, not the window's: try again on another number.
  for (int attempt = 0; attempt < 3; ++attempt) {
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    out.clear();
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    status = pclose(pipe);
    if (out.find("Xvfb failed to start") == std::string::npos) break;
  }
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ]"), std::string::npos) << out;
  EXPECT_EQ(out.find("[  SKIPPED ]"), std::string::npos) << out;
  EXPECT_EQ(out.find("[  FAILED  ]"), std::string::npos) << out;
}

}  // namespace

std::string RunSelfUnderXvfb(const std::string& filter) {
  std::string out;
  Run(filter, out);
  return out;
}

}  // namespace testsupport
