// The game and the editor started as processes with arguments and environments a user or a
// script gives them: --help shows the usage, an unknown option is refused with status 2,
// and without a display each says so and ends instead of running where no one sees it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace program_arguments_test {

struct SProcess {
  int status = -1;  // exit status; -1 when it had to be killed
  std::string out, err;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `program` with the arguments in an environment where `drop` variables are removed
// and `add` ones set; waits up to 20 seconds.
SProcess RunProgram(const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& drop,
             const std::vector<std::string>& add, const fs::path& outputs) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool dropped = false;
    for (const std::string& name : drop) dropped = dropped || entry.rfind(name + "=", 0) == 0;
    for (const std::string& set : add) dropped = dropped || entry.rfind(set.substr(0, set.find('=') + 1), 0) == 0;
    if (!dropped) env.push_back(entry);
  }
  env.insert(env.end(), add.begin(), add.end());
  std::vector<char*> envp, argv;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  std::vector<std::string> words = args;
  argv.push_back(path.data());
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string out = (outputs / "out.txt").string(), err = (outputs / "err.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  SProcess result;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  bool done = false;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      done = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!done) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else {
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  return result;
}

// Each program in a folder of its own (the game's folder is where it would write).
class ProgramArgumentsTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const fs::path built = fs::path(VELMIRA_GAME_DIR) / GetParam();
    if (!fs::exists(built)) GTEST_SKIP() << GetParam() << " is not built";
    fs::copy_file(built, dir.path() / GetParam());
    fs::create_directory_symlink(fs::path(VELMIRA_GAME_DIR) / "data", dir.path() / "data");
    fs::create_directories(dir.path() / "outputs");
  }
  SProcess Start(const std::vector<std::string>& args, const std::vector<std::string>& drop = {},
                 const std::vector<std::string>& add = {}) {
    return RunProgram(dir.path() / GetParam(), args, drop, add, dir.path() / "outputs");
  }
  std::string Name() const { return GetParam(); }
  testsupport::TempDir dir;
};

TEST_P(ProgramArgumentsTest, HelpShowsTheUsageAndEnds) {
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    const SProcess p = Start({help});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out.rfind("usage: " + Name(), 0), 0u) << p.out;
    EXPECT_TRUE(p.err.empty()) << p.err;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "save")) << "nothing was started";
}

TEST_P(ProgramArgumentsTest, AnUnknownOptionIsRefusedWithStatusTwo) {
  for (const char* option : {"--bogus", "-x"}) {
    SCOPED_TRACE(option);
    const SProcess p = Start({option});
    EXPECT_EQ(p.status, 2) << p.out << p.err;
    EXPECT_NE(p.err.find(Name() + ": unknown option " + option), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("usage: " + Name()), std::string::npos) << p.err;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "save")) << "nothing was started";
}

TEST_P(ProgramArgumentsTest, WithoutADisplayTheProgramSaysSoAndEnds) {
  // Nothing names a window system.
  const SProcess none = Start({}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
  EXPECT_EQ(none.status, 1) << none.out << none.err;
  EXPECT_NE(none.err.find(Name() + ": no display"), std::string::npos) << none.err;
  // A display is named that no server answers for.
  const SProcess unreachable = Start({}, {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {"DISPLAY=:4711"});
  EXPECT_EQ(unreachable.status, 1) << unreachable.out << unreachable.err;
  EXPECT_NE(unreachable.err.find(Name() + ": the window system cannot be reached (DISPLAY=:4711)"),
            std::string::npos)
      << unreachable.err;
  EXPECT_FALSE(fs::exists(dir.path() / "save" / "main.cfg")) << "the game did not run";
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramArgumentsTest, ::testing::Values("velmira", "Tessark"),
                         [](const auto& info) { return std::string(info.param); });

// The game's own command line still reaches it after the options: "deletesave" ends the
// program once the (here empty) folders are dealt with, and a replay file named with a
// leading "-" after "--" is a file for the title to open, not an option: the game starts
// (it makes its folders), and a close signal ends it normally.
TEST(GameCommandLineTest, DeleteSaveAndAReplayFileStillReachTheGame) {
  const fs::path built = fs::path(VELMIRA_GAME_DIR) / "velmira";
  if (!fs::exists(built)) GTEST_SKIP() << "the game program is not built";
  testsupport::TempDir dir;
  fs::copy_file(built, dir.path() / "velmira");
  fs::create_directory_symlink(fs::path(VELMIRA_GAME_DIR) / "data", dir.path() / "data");
  const SProcess deleted = RunProgram(dir.path() / "velmira", {"deletesave"}, {}, {}, dir.path());
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_FALSE(fs::exists(dir.path() / "save")) << "deletesave ends without starting the game";

  std::string path = (dir.path() / "velmira").string();
  std::string end = "--", name = "-not-a-replay.rpl";
  char* argv[] = {path.data(), end.data(), name.data(), nullptr};
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  bool started = false;
  int status = 0;
  for (int i = 0; i < 1200 && !started; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    started = fs::is_directory(dir.path() / "save");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (started) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, SIGTERM);
    for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) != pid; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (kill(pid, 0) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the game did not end on the close signal";
  }
  EXPECT_TRUE(started) << "the game did not start";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace program_arguments_test
