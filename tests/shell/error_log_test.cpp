/*
 * The tests write entries through a log object and compare the resulting text, in a file of a
 * temporary folder or in a string. The first successful write of a log object replaces what was
 * there and puts a date line in front; later entries are appended. Because the date changes from
 * run to run, it is matched by a pattern and the rest is compared exactly. The remaining tests
 * cover the message boxes, the standard error stream and the bounded text formatter.
 */
#include "shell/error_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/message_box.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "support/temp_dir.h"

namespace {

// Relative log names resolve against the base folder, so setting it to the test's own temporary
// folder keeps the entries there.
class CErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override { SetBaseFolder(dir.path().string()); }
  testsupport::TempDir dir;
};

// The hour may have one digit; the other parts have a fixed width. The line end belongs to the
// pattern, so callers pass the text up to and including it, hence firstEnd + 2.
const std::regex kDateLine(R"(\d{4}/\d{2}/\d{2} \d{1,2}:\d{2}:\d{2}\r\n)");

TEST_F(CErrorLogTest, FirstEntryStartsWithDateThenAppends) {
  // Text from an earlier run has to disappear with the first entry; were it kept, the first line
  // would not match the date pattern.
  dir.Write("ErrorLog.txt", "left over from last run\r\n");
  CErrorLog log;
  log.SetSource(12, "floor.txt");
  log.Report("bad");
  log.ReportDetail("m", "d");
  std::string text = dir.Read("ErrorLog.txt");
  size_t firstEnd = text.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos);
  EXPECT_TRUE(std::regex_match(text.substr(0, firstEnd + 2), kDateLine)) << text;
  EXPECT_EQ(text.substr(firstEnd + 2), "floor.txt line 12:bad\r\nfloor.txt line 12:m(d)\r\n");
  EXPECT_FALSE(log.IsFirstWrite());
}

// The detail in brackets is written only when a source is set, so "dropped" is missing here.
// WriteLine leaves out the file and line prefix even with a source set.
TEST_F(CErrorLogTest, WithoutSourceTheMessageStandsAlone) {
  CErrorLog log;
  log.Report("plain");
  log.ReportDetail("message", "dropped");
  log.SetSource(3, "a.txt");
  log.WriteLine("no prefix");
  std::string text = dir.Read("ErrorLog.txt");
  std::string body = text.substr(text.find("\r\n") + 2);
  EXPECT_EQ(body, "plain\r\nmessage\r\nno prefix\r\n");
}

TEST_F(CErrorLogTest, AMemoryLogGetsTheFilesTextAndLeavesTheFileAlone) {
  dir.Write("ErrorLog.txt", "left over\r\n");
  // The old content of the string is replaced by the first entry, just as a file's would be.
  std::string memory = "from before";
  CErrorLog log;
  log.KeepInMemory(&memory);
  log.SetSource(4, "map.txt");
  log.Report("bad");
  log.WriteLine("plain");
  const size_t firstEnd = memory.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos) << memory;
  EXPECT_TRUE(std::regex_match(memory.substr(0, firstEnd + 2), kDateLine)) << memory;
  EXPECT_EQ(memory.substr(firstEnd + 2), "map.txt line 4:bad\r\nplain\r\n");
  EXPECT_EQ(dir.Read("ErrorLog.txt"), "left over\r\n");
  // Back to the file: the entry goes there again, after the file's own date line.
  log.KeepInMemory(nullptr);
  // Setting the file name again makes the next write a first one, so the old text goes and a date
  // line is written.
  log.SetLogFile("ErrorLog.txt");
  log.WriteLine("on disk");
  const std::string text = dir.Read("ErrorLog.txt");
  EXPECT_EQ(text.substr(text.find("\r\n") + 2), "on disk\r\n");
}

// Whether the next write is the first is remembered by the log object and not by the file. A new
// name resets that mark and the source, and a second object given the same name overwrites what
// the first one wrote.
TEST_F(CErrorLogTest, SetLogFileStartsANewFileAndClearsTheSource) {
  CErrorLog log;
  log.SetSource(1, "x.txt");
  log.Report("one");
  log.SetLogFile("ErrorLogMap.txt");
  EXPECT_EQ(log.GetLine(), -1);
  EXPECT_TRUE(log.GetSourceFile().empty());
  EXPECT_TRUE(log.IsFirstWrite());
  log.Report("map error");
  std::string map = dir.Read("ErrorLogMap.txt");
  EXPECT_EQ(map.substr(map.find("\r\n") + 2), "map error\r\n");
  // A second log object for the same file starts it anew.
  CErrorLog again;
  again.SetLogFile("ErrorLogMap.txt");
  again.Report("second map");
  map = dir.Read("ErrorLogMap.txt");
  EXPECT_EQ(map.substr(map.find("\r\n") + 2), "second map\r\n");
}

TEST_F(CErrorLogTest, DisabledLogChangesNothing) {
  CErrorLog log;
  log.enabled = false;
  log.Report("hidden");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ErrorLog.txt"));
  // A suppressed entry must not use up the first write, or the log would later start without its
  // date line and without replacing the old file.
  EXPECT_TRUE(log.IsFirstWrite());
  log.enabled = true;
  log.Report("shown");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "ErrorLog.txt"));
}

TEST_F(CErrorLogTest, UnwritableLogLosesEntriesAndRetriesWithAFreshStart) {
  CErrorLog log;
  log.SetLogFile("nofolder/ErrorLog.txt");
  log.Report("lost");
  // The mark is cleared once a write has succeeded. Since the folder is missing, it stays set, and
  // the next entry still begins the file with a date.
  EXPECT_TRUE(log.IsFirstWrite());
  std::filesystem::create_directory(dir.path() / "nofolder");
  log.Report("kept");
  std::string text = dir.Read("nofolder/ErrorLog.txt");
  size_t firstEnd = text.find("\r\n");
  EXPECT_TRUE(std::regex_match(text.substr(0, firstEnd + 2), kDateLine));
  EXPECT_EQ(text.substr(firstEnd + 2), "kept\r\n");
}

// The log is read on this platform: UTF-8 text, the source file named with "/" (a trail
// byte 0x5C of a name is no separator).
TEST_F(CErrorLogTest, EntriesAreWrittenInUtf8WithForwardSlashes) {
  CErrorLog log;
  // The source name goes in as CP932 with backslashes. The second byte of ソ is itself 0x5C, so
  // replacing bytes blindly would break the name; a change from "\" to "/" has to step over whole
  // characters.
  log.SetSource(7, SJ("dungeon\\表の迷宮\\ソ.txt"));
  log.ReportDetail(SJ("不明な名前"), SJ("スライム"));
  std::string text = dir.Read("ErrorLog.txt");
  EXPECT_EQ(text.substr(text.find("\r\n") + 2), "dungeon/表の迷宮/ソ.txt line 7:不明な名前(スライム)\r\n");
  std::string memory;
  log.KeepInMemory(&memory);
  log.WriteLine(SJ("ランダム設定はできません"));
  EXPECT_EQ(memory, "ランダム設定はできません\r\n") << "the log was started already: no date line";
}

// The standard error stream gets the same: a save path of the program ("\\" between
// folders, a CP932 player name) reads as the file's name on disk.
TEST(LogFailureTest, TheStreamNamesFilesInUtf8WithForwardSlashes) {
  // Capturing has to begin before the call, as it does not see what was written earlier.
  testing::internal::CaptureStderr();
  LogFailure("the save header of %s could not be written", SJ("save\\0000あソ.main").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "velmira: the save header of save/0000あソ.main could not be written\n");
}

TEST(ErrorBoxTest, BoxesGoThroughTheCurrentService) {
  auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
  platform::SetMessageBox(boxes);
  ShowErrorBox(SJ("ファイルがありません"));
  ShowErrorNumber(-42);
  ShowErrorString("text");
  // The service is taken away before the checks, so a failing one cannot leave the fake installed
  // for later tests. The local shared pointer keeps the recorded boxes alive.
  platform::SetMessageBox(nullptr);
  auto shown = boxes->Shown();
  ASSERT_EQ(shown.size(), 3u);
  for (const auto& b : shown) {
    EXPECT_EQ(b.caption, SJ("エラー"));
    EXPECT_EQ(b.buttons, platform::MessageBoxButtons::kOk);
    EXPECT_EQ(b.answer, platform::MessageBoxAnswer::kOk);
  }
  EXPECT_EQ(shown[0].text, SJ("ファイルがありません"));
  EXPECT_EQ(shown[1].text, "-42");
  EXPECT_EQ(shown[2].text, "text");
}

TEST(FormatText128Test, FitsAndNeverSplitsACharacter) {
  char buf[128];
  EXPECT_STREQ(FormatText128(buf, "%s %d", "floor", 3), "floor 3");
  std::string longText(200, 'x');
  FormatText128(buf, "%s", longText.c_str());
  // The buffer of 128 holds 127 characters and the terminating zero; the rest of the 200 is cut.
  EXPECT_EQ(std::strlen(buf), 127u);
  // 126 ASCII bytes and then a two-byte character: the pair would straddle the end.
  std::string mixed = std::string(126, 'a') + SJ("あ");
  // The text has 126 + 2 = 128 bytes and 127 fit. Keeping the first byte of the pair would leave
  // half a character, so both go and 126 remain.
  FormatText128(buf, "%s", mixed.c_str());
  EXPECT_EQ(std::string(buf), std::string(126, 'a'));
}

}  // namespace
