// The window tests run on Qt's offscreen platform under CTest. Here the tests that drive
// the window with keys and the mouse run once more on a real X server (Xvfb), where window
// sizes, exposure, focus and input come from the X server rather than from Qt itself.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(TessarkXvfbTest, WindowTestsPassOnAnXServer) {
  if (std::getenv("VELMIRA_UNDER_XVFB")) GTEST_SKIP() << "already running on the X server";
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // X client libraries keep allocations until exit; leak reports of theirs are not ours.
  const std::string command =
      "VELMIRA_UNDER_XVFB=1 QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "
      "xvfb-run -a -s '-screen 0 1280x1024x24' '" + self +
      "' --gtest_filter='TessarkWindowTest.*:TessarkChartTest.*:TessarkExportTest.*' 2>&1";
  std::string out;
  int status = 0;
  // "xvfb-run -a" takes the first free display number; an X server another test program
  // starts at the same moment can take it first, and ours then fails to start. Try again.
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
  EXPECT_NE(out.find("TessarkWindowTest.F3ShowsTheFloorPageWithItsDefaultCaptions"), std::string::npos)
      << "the filter still names the window tests";
}

}  // namespace
