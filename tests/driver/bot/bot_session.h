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
  // Print "screen <frame> <hash>" of the back surface after every N-th frame (0 never), so
  // that the pictures of two builds can be compared frame by frame.
  int screenEvery = 0;
  // Every K turns in a dungeon the screen is saved as PNG under this folder (0: never), so
  // a person can look at what the runs showed.
  int shotsEvery = 0;
  std::string shotFolder;
  // The save the walkthrough made gets every built-in dungeon opened (the test's own
  // doing, as a player who has come far would have them) and the choice of difficulty, and
  // the bot plays the list round after round, every other round in the expert forms, and
  // visits the camp's storage, save, rankings and replays on the way.
  bool allDungeons = false;
  // Every K-th suspension is continued by a new process (0 never): this one writes what
  // the session knows to the handoff file and ends with kHandoffExit; the driver's
  // supervisor starts the next, which reads it (`handoff`) and continues from the title.
  int newProcessEvery = 0;
  std::string handoff;
};

// The exit code of a session process that handed its suspended run to the next process.
inline constexpr int kHandoffExit = 3;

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
