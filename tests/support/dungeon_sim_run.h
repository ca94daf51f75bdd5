// The dungeon simulator of the build run as its own process: its exit status and its
// standard output and error.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace testsupport {

struct SSimRun {
  int status = -1;
  std::string out;
};

inline SSimRun RunSim(const std::string& args) {
  const std::filesystem::path tool =
      std::filesystem::path(VELMIRA_GAME_DIR).parent_path() / "tools" / "dungeon_sim";
  SSimRun run;
  if (!std::filesystem::exists(tool)) {
    ADD_FAILURE() << "build the dungeon_sim target first: " << tool;
    return run;
  }
  FILE* pipe = popen((tool.string() + " " + args + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace testsupport
