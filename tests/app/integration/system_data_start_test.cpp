// The real program (the headless driver on a copy of the built game folder) with the
// shipped system tables, and with one of them missing or without its header line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/global_config.h"
#include "support/driver_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::SDriverRun;

std::vector<std::string> LinesStartingWith(const std::string& out, const std::string& key) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + " ", 0) == 0) lines.push_back(line.substr(key.size() + 1));
  return lines;
}

class SystemDataStartTest : public testsupport::DriverFolderTest {
 protected:
  fs::path Table(const char* utf8Name) const {
    return dir.path() / "data" / "text" / fs::path(reinterpret_cast<const char8_t*>(utf8Name));
  }
  // The run of a folder whose system data fails: one box, no frame, the start-up's code.
  void ExpectFailedStart(const std::string& what) {
    const SDriverRun run = testsupport::RunDriver(Game() + " --frames 600");
    EXPECT_EQ(run.code, 0) << what << "\n" << run.out;
    const std::vector<std::string> frames = LinesStartingWith(run.out, "frames");
    ASSERT_EQ(frames.size(), 1u) << run.out;
    EXPECT_EQ(frames[0], "0") << what;
    EXPECT_NE(LinesStartingWith(run.out, "scene").at(0), "2") << "the title never opened: " << what;
    const std::vector<std::string> boxes = LinesStartingWith(run.out, "box");
    ASSERT_EQ(boxes.size(), 1u) << what << "\n" << run.out;
    EXPECT_NE(boxes[0].find("システムデータが読み込めませんでした。"), std::string::npos) << boxes[0];
  }
};

TEST_F(SystemDataStartTest, ShippedTablesRunTheTitleForSixHundredFramesWithoutABox) {
  const SDriverRun run = testsupport::RunDriver(Game() + " --frames 600");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(LinesStartingWith(run.out, "frames"), std::vector<std::string>{"600"});
  EXPECT_EQ(LinesStartingWith(run.out, "scene"), std::vector<std::string>{"2"});
  EXPECT_TRUE(LinesStartingWith(run.out, "box").empty()) << run.out;
  // Quitting without a recorded run stores no resume stamp: the settings file keeps the
  // folder's own resume slot alone.
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "graphic.cfg"));
  SGlobalConfig kept;
  ASSERT_EQ(kept.Load((dir.path() / "save" / "main.cfg").string()), 0);
  EXPECT_GE(kept.registrySlot, 0);
  EXPECT_TRUE(kept.ResumeStamps.empty());
  EXPECT_TRUE(fs::is_directory(dir.path() / "temp"));
}

TEST_F(SystemDataStartTest, AMissingTableShowsOneBoxAndOpensNoTitle) {
  for (const char* name : {"モンスター.txt", "拠点店.txt"}) {
    SCOPED_TRACE(name);
    const fs::path table = Table(name);
    const fs::path kept = dir.path() / "kept.txt";
    ASSERT_TRUE(fs::exists(table));
    fs::rename(table, kept);
    ExpectFailedStart(std::string("without ") + name);
    fs::rename(kept, table);
  }
}

TEST_F(SystemDataStartTest, ATableWithoutItsHeaderShowsOneBoxAndOpensNoTitle) {
  const fs::path table = Table("能力.txt");
  std::string text;
  {
    std::ifstream in(table, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  ASSERT_EQ(text.rfind("QRPX2", 0), 0u);
  text.erase(0, text.find('\n') + 1);
  {
    std::ofstream out(table, std::ios::binary | std::ios::trunc);
    out << text;
  }
  ExpectFailedStart("能力.txt without its header");
}

}  // namespace
