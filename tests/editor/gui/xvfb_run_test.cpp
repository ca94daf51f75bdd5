// The window tests run on Qt's offscreen platform under CTest. Here the tests that drive
// the window with keys and the mouse run once more on a real X server (Xvfb), where window
// sizes, exposure, focus and input come from the X server rather than from Qt itself.
#include <gtest/gtest.h>

#include <string>

#include "support/xvfb_run.h"

namespace {

TEST(TessarkXvfbTest, WindowTestsPassOnAnXServer) {
  if (const char* why = testsupport::XvfbSkipReason()) GTEST_SKIP() << why;
  std::string out;
  ASSERT_NO_FATAL_FAILURE(
      out = testsupport::RunSelfUnderXvfb(
          "TessarkWindowTest.*:TessarkChartTest.*:TessarkExportTest.*:TessarkXServerTest.*:"
          "TessarkCellLimitTest.*"));
  EXPECT_NE(out.find("TessarkWindowTest.F3ShowsTheFloorPageWithItsDefaultCaptions"), std::string::npos)
      << "the filter still names the window tests";
  // Keys made by the X server itself, typed into a cell (x_server_typing_test.cpp).
  EXPECT_NE(out.find("[       OK ] TessarkXServerTest.TextTypedOnTheKeyboardIsStoredWhole"),
            std::string::npos)
      << out;
  // x Tab y Tab z Enter at 12 ms a key: every key in its own cell; and the open dialog
  // gives the keyboard back.
  for (const char* test : {"TessarkXServerTest.KeysTypedTwelveMillisecondsApartLandInTheirOwnCells",
                           "TessarkXServerTest.TheSheetHasTheKeyboardAgainAfterTheOpenDialog",
                           "TessarkCellLimitTest.KeysTypedRightAfterTabAndEnterGoToTheNextCellsInOrder",
                           "TessarkCellLimitTest.TheLinefeedKeyEndsACellAsEnterDoes"})
    EXPECT_NE(out.find(std::string("[       OK ] ") + test), std::string::npos) << test << "\n" << out;
}

}  // namespace
