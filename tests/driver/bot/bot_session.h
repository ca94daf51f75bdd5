// The bot's session: it runs the game's frames, lets the bot press keys, checks every
// frame, suspends and continues, and replays every finished run in a process of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CApp;
class CGameHooks;
namespace platform {
class CScriptedInput;
class CHeadlessMessageBox;
}  // namespace platform

namespace bot {

struct SSessionOptions {
  uint64_t seed = 1;
  int runs = 1;
  // Suspend every K turns and continue from the title (0 never).
  int suspendEvery = 0;
  // A run is given up after this many turns.
  int turnsPerRun = 500;
  // The new save's difficulty: 0 beginner, 1 normal, 2 expert.
  int difficulty = 0;
  // No run may take more frames than this (a safety net behind the stuck check).
  long long framesPerRun = 400000;
  // The simulator that replays the runs (empty: no replay).
  std::string simulator;
  std::string gameFolder;
  bool verbose = false;
  // Every K turns in a dungeon the screen is saved as PNG under this folder (0: never), so
  // a person can look at what the runs showed.
  int shotsEvery = 0;
  std::string shotFolder;
};

struct SSessionDevices {
  CApp* app = nullptr;
  CGameHooks* hooks = nullptr;
  platform::CScriptedInput* input = nullptr;
  platform::CHeadlessMessageBox* boxes = nullptr;
  // Advances the virtual clock by one frame.
  std::function<void()> tick;
};

// The seed of run R of the bot's session with seed S (what the run line prints).
uint32_t RunSeedOf(uint64_t botSeed, int run);

// Plays the session; prints the run lines and the summary. 0 when every check passed,
// 1 on the first failure (its line printed).
int RunSession(const SSessionDevices& devices, const SSessionOptions& options);

}  // namespace bot
