// Runs this test program once more on a real X server (Xvfb), so window tests that pass on
// Qt's offscreen platform are also checked where sizes, exposure, focus and input come from
// the X server rather than from Qt itself.
#pragma once

#include <string>

namespace testsupport {

// Why the run cannot happen here (already on the X server, or no xvfb-run); nullptr when it can.
const char* XvfbSkipReason();

// Runs this program under xvfb-run with --gtest_filter=`filter` and expects every test it
// picks to pass, none skipped or failed. Returns what the run printed. Use it inside
// ASSERT_NO_FATAL_FAILURE: a failure to start ends the calling test.
std::string RunSelfUnderXvfb(const std::string& filter);

}  // namespace testsupport
