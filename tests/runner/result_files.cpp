// Linked into every test program. When VELMIRA_TEST_RESULTS names a folder, the program
// writes one small file per test there: "STARTED" when the test begins, then "PASSED",
// "SKIPPED" or "FAILED" followed by the failure messages when it ends. CTest runs a whole
// program once and reports each test from its file (tests/runner/run_program.cmake), so a
// test that brings the program down is left at "STARTED" and is run again on its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class CResultFiles : public ::testing::EmptyTestEventListener {
 public:
  explicit CResultFiles(std::string folder) : folder_(std::move(folder)) {}

  void OnTestStart(const ::testing::TestInfo& info) override { Write(info, "STARTED\n"); }

  void OnTestEnd(const ::testing::TestInfo& info) override {
    const ::testing::TestResult& result = *info.result();
    std::string text = result.Skipped() ? "SKIPPED\n" : result.Failed() ? "FAILED\n" : "PASSED\n";
    for (int i = 0; i < result.total_part_count(); ++i) {
      const ::testing::TestPartResult& part = result.GetTestPartResult(i);
      if (part.type() == ::testing::TestPartResult::kSuccess) continue;
      if (part.file_name()) text += std::string(part.file_name()) + ":" + std::to_string(part.line_number()) + ": ";
      text += part.type() == ::testing::TestPartResult::kSkip ? "Skipped\n" : "Failure\n";
      text += part.message();
      text += "\n";
    }
    Write(info, text);
  }

 private:
  // The file of a test is its full name with '/' (parameterised names) as '~'.
  void Write(const ::testing::TestInfo& info, const std::string& text) const {
    std::string name = std::string(info.test_suite_name()) + "." + info.name();
    for (char& c : name)
      if (c == '/') c = '~';
    std::ofstream(folder_ + "/" + name, std::ios::binary | std::ios::trunc) << text;
  }

  std::string folder_;
};

const bool kRegistered = [] {
  const char* folder = std::getenv("VELMIRA_TEST_RESULTS");
  if (folder && *folder)
    ::testing::UnitTest::GetInstance()->listeners().Append(new CResultFiles(folder));
  return true;
}();

}  // namespace
