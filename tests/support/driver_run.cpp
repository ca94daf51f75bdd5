#include "support/driver_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "support/game_data_copy.h"

namespace fs = std::filesystem;

namespace testsupport {

fs::path DriverProgram() { return fs::path(VELMIRA_GAME_DIR).parent_path() / "tests" / "velmira_driver"; }

SDriverRun RunDriver(const std::string& arguments) {
  SDriverRun run;
  // Every run a script starts takes one fixed seed unless the test names its own (a later
  // --run-seed wins): the same keys then play the same run every time. With a seed drawn
  // from the clock, now and then the first floor laid an ice pillar before the heroine, and
  // breaking it outlasted the frames a script waited for her turns.
  std::string command = "'";
  command += DriverProgram().string() + "' --run-seed 1 " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string DriverLine(const std::string& out, const std::string& key) {
  // A line's key stands at the start of the output or after a line break.
  size_t at = out.rfind(key + " ", 0) == 0 ? 0 : out.find("\n" + key + " ");
  if (at == std::string::npos) return {};
  if (out[at] == '\n') ++at;
  const size_t end = out.find('\n', at);
  const size_t from = at + key.size() + 1;
  return out.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

CKeyScript::CKeyScript(const std::vector<std::pair<int, int>>& presses) {
  for (const auto& [frame, key] : presses) Press(frame, key);
}

CKeyScript& CKeyScript::Press(int frame, int key, int frames) {
  return Key(frame, key, true).Key(frame + frames, key, false);
}

CKeyScript& CKeyScript::Key(int frame, int key, bool down) {
  text_ << frame << " key " << key << " " << (down ? 1 : 0) << "\n";
  return *this;
}

CKeyScript& CKeyScript::Dash(int frame, int direction) {
  Key(frame, kX, true);
  Press(frame + 1, direction);
  return Key(frame + 5, kX, false);
}

CKeyScript& CKeyScript::Continue() { return Press(60, kZ).Press(100, kZ).Press(140, kZ); }

std::vector<std::pair<int, int>> WalkthroughPresses() {
  std::vector<std::pair<int, int>> p;
  for (int f = 40; f < 700; f += 25) p.push_back({f, CKeyScript::kZ});
  p.push_back({710, CKeyScript::kDown});
  p.push_back({730, CKeyScript::kZ});
  for (int f = 760; f <= 810; f += 25) p.push_back({f, CKeyScript::kZ});
  return p;
}

void DriverFolderTest::SetUp() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  hadXdg_ = xdg != nullptr;
  keptXdg_ = xdg != nullptr ? xdg : "";
  setenv("XDG_CONFIG_HOME", (dir.path() / "config").string().c_str(), 1);
  ASSERT_TRUE(fs::exists(DriverProgram())) << "velmira_driver is not built";
  CopyBuiltGameData(dir.path() / "data");
}

void DriverFolderTest::TearDown() {
  if (hadXdg_) setenv("XDG_CONFIG_HOME", keptXdg_.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

SDriverRun DriverFolderTest::Drive(const CKeyScript& script, int frames, const std::string& extra) {
  const std::string name = "input" + std::to_string(++scripts_) + ".txt";
  dir.Write(name, script.Text());
  return RunDriver(Game() + " --frames " + std::to_string(frames) + " --input '" + (dir.path() / name).string() +
                   "' " + extra);
}

}  // namespace testsupport
