// Headless driver: runs the real game's application object with a virtual clock, scripted
// input, a recording sound backend and scripted message boxes under Qt's offscreen
// platform; saves PNG screenshots of the back surface at given frames and prints the hash
// of the game's logical state (records/state_hash.h).
//
//   velmira_driver --game DIR [--frames N] [--input SCRIPT] [--shot FRAME:FILE.png]...
//                  [--answers yes,no,...] [--double on|off] [--text TEXT]...
//                  [--hash-every N] [--state-file FRAME:FILE]... [--run-seed S]
//                  [--scene-log] [--screen-every N] [--draw-every-frame] [-- game arguments...]
//   velmira_driver --game DIR --bot SEED [--runs N] [--suspend-every K] [--turns-per-run T]
//                  [--difficulty beginner|normal|expert] [--sim PATH] [--verbose]
//                  [--shots-every K:DIR]
//
// --text queues one answer (UTF-8) of the text-input dialog, in order; a request with the
// queue empty is cancelled. --hash-every N prints the logical state's hash after every N-th
// frame, so two runs that part can be compared frame by frame. --state-file writes, after
// the given frame, the bytes that hash is taken of (nothing when no run is loaded), so a run
// continued in another process can be compared byte for byte with the one that was
// suspended. --run-seed S gives every run the game starts the seed S in place of one drawn
// from the clock, so that a script plays the same run every time. --scene-log prints a line
// "at <frame> <scene id> <menu state>" after every frame in which the current scene or the
// menu scene's state changed (menu state -1 outside the menu scene), so a script can be
// checked against the way the game went. --screen-every N prints "screen <frame> <hex>", a
// hash of the back surface, after every N-th frame (in the bot's sessions too), so that the
// pictures of two builds can be compared frame by frame, and "drawn <frame> <pixels> <hex>":
// the pixels the frame drew (the whole screen for a frame drawn in full, fewer for one
// redrawn where it changed) and a hash of the picture the window shows. --draw-every-frame draws and shows
// every frame in full, still ones too (the game skips a frame that repeats the picture).
//
// Output lines: "hash <frame> <hex>" while running (with --hash-every), then "frames <n>",
// "scene <id>", "state <hex>", "screen <hex>", "shown <n>" (frames whose picture was drawn
// and shown; still frames are not), "text-input <requests> <left>" (requests
// the game made, answers left unused), one "box <caption>|<text>" per message box shown and
// one "sound <name>" per effect played and one "music <name>" per track started (texts in
// UTF-8). Exit code: the game's.
//
// --bot SEED plays the game from the given folder (a fresh one goes through the first-start
// walkthrough and makes new save data) by pressing keys, N runs (default 1) through the
// dungeons the camp offers in turn, each given up after T turns (default 500); every K
// turns (--suspend-every) it suspends from the command menu, continues from the title and
// compares the logical state; --difficulty chooses the new save's difficulty (beginner, the
// default, opens the second dungeon only once the first is cleared); every finished run is replayed by the simulator (--sim, by
// default tools/dungeon_sim of the driver's build) in a process of its own. In the dungeon
// the bot presses every key a player has there (steps by arrows, numpad, two arrows, the
// dash, the auto-dash and diagonal-only; blows, turns, rests, the trigger, the menus, look
// mode, the full and small map, the message history, the item list's keys, double speed).
// It prints "run R seed S dungeon D floors F turns T result X state HEX" per run and
// "bot runs N failures 0 monsters_drawn M resumes K collapses C helpless_ends H" at the end
// (exit 0; C the floors that gave way under the heroine, H the runs that ended in turns she
// took unasked), then the coverage lines below, or stops at the
// first failure with one line "FAIL <what> (<where>)" (exit 1). --verbose prints each key.
// --shots-every K:DIR saves the screen every K dungeon turns as DIR/run<R>_floor<F>_turn<T>.png.
// --all-dungeons opens every built-in dungeon in the save the walkthrough made (and the
// choice of difficulty), and the bot plays the list in turn, each round in the other form
// (normal, expert), choosing any command its bag's items offer and now and then visiting
// the storage, the save, and the title's rankings and replays. A "coverage ..." line,
// four "coverage-<what> a,b,..." lines (dungeons entered, menu states seen, item commands
// chosen, camp places visited) and "coverage-key-presses <key> <count> ..." (the presses of
// each dungeon key, every key named) follow the summary. --new-process-every K continues every
// K-th suspended run in a new process: this process supervises a row of session
// processes, each handing the suspended run and the session's counts to the next through
// the file "bot_handoff.txt" in the game folder.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frame_clock.h"
#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/sound_backend.h"
#include "platform/game_window.h"
#include "game/game_resource.h"
#include "app/game_hooks_impl.h"
#include "app/game_main.h"
#include "scenes/scene_menu.h"
#include "bot/bot_session.h"
#include "bot/picture_hash.h"
#include "records/state_hash.h"
#include "shell/archive.h"
#include "shell/scene_control.h"
#include "shell/file.h"
#include "shell/settings_file.h"
#include "shell/text_input.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: velmira_driver --game DIR [--frames N] [--input SCRIPT] [--shot FRAME:FILE.png]...\n"
               "                      [--answers yes,no,...] [--double on|off] [--text TEXT]...\n"
               "                      [--hash-every N] [--screen-every N] [--state-file FRAME:FILE]... [--run-seed S]\n"
               "                      [--scene-log] [-- game arguments]\n"
               "       velmira_driver --game DIR --bot SEED [--runs N] [--suspend-every K]\n"
               "                      [--turns-per-run T] [--difficulty beginner|normal|expert] [--sim PATH] [--verbose]\n"
               "                      [--shots-every K:DIR] [--all-dungeons] [--new-process-every K]\n");
  return 2;
}

bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// The game state's clock follows the virtual frames, and its save stamp is a fixed date,
// so the same input gives the same state.
uint32_t g_virtualMs = 0;
uint32_t VirtualMilliseconds() { return g_virtualMs; }
void FixedSaveTime(std::array<int16_t, 6>& time) { time = {2000, 1, 1, 0, 0, 0}; }

// The bot's session played by a row of processes: each plays until it hands a suspended
// run to the next (exit kHandoffExit) or the session ends. This process only starts them
// (the first with a fresh handoff file, which it has not written yet) and answers the last
// one's exit code; it never starts the game itself.
int SuperviseSession(int argc, char** argv, const std::string& gameFolder) {
  std::error_code ec;
  const std::string handoff = (std::filesystem::absolute(gameFolder, ec) / "bot_handoff.txt").string();
  std::filesystem::remove(handoff, ec);
  std::filesystem::remove(handoff + ".state", ec);
  std::vector<std::string> args(argv, argv + argc);
  args.emplace_back("--handoff");
  args.push_back(handoff);
  // The game arguments after "--" stay last.
  for (size_t i = 1; i + 2 < args.size(); ++i)
    if (args[i] == "--") {
      std::rotate(args.begin() + static_cast<std::ptrdiff_t>(i), args.end() - 2, args.end());
      break;
    }
  std::vector<char*> list;
  for (std::string& a : args) list.push_back(a.data());
  list.push_back(nullptr);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  for (int processes = 1;; ++processes) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
      std::printf("FAIL the session's process %d cannot be started\n", processes);
      return 1;
    }
    if (child == 0) {
      execv(self.empty() ? argv[0] : self.c_str(), list.data());
      _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (code != bot::kHandoffExit) {
      if (code != 0 && code != 1) std::printf("FAIL the session's process %d ended with %d\n", processes, code);
      return code;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  SGameStart start;
  int frames = 600;
  std::string inputPath;
  std::string doubleSize;
  std::multimap<int, std::string> shots;
  std::multimap<int, std::string> stateFiles;
  std::vector<platform::MessageBoxAnswer> answers;
  auto texts = std::make_shared<CScriptedTextInput>();
  int textsQueued = 0;
  int hashEvery = 0;
  int screenEvery = 0;
  bool drawEveryFrame = false;
  bool fixedSeed = false;
  uint32_t runSeed = 0;
  bool botMode = false;
  bot::SSessionOptions botOptions;
  bool sceneLog = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--") {
      for (++i; i < argc; ++i) start.args.emplace_back(argv[i]);
      break;
    }
    if (a == "--scene-log") {
      sceneLog = true;
      continue;
    }
    if (a == "--verbose") {
      botOptions.verbose = true;
      continue;
    }
    if (a == "--all-dungeons") {
      botOptions.allDungeons = true;
      continue;
    }
    if (a == "--draw-every-frame") {
      drawEveryFrame = true;
      continue;
    }
    const char* v = next();
    if (!v) return Usage();
    if (a == "--game") {
      start.gameFolder = v;
    } else if (a == "--frames") {
      frames = std::atoi(v);
    } else if (a == "--input") {
      inputPath = v;
    } else if (a == "--double") {
      doubleSize = v;
      if (doubleSize != "on" && doubleSize != "off") return Usage();
    } else if (a == "--text") {
      texts->Push(sjis::FromUtf8(v));
      ++textsQueued;
    } else if (a == "--screen-every") {
      screenEvery = std::atoi(v);
      if (screenEvery <= 0) return Usage();
      botOptions.screenEvery = screenEvery;
    } else if (a == "--hash-every") {
      hashEvery = std::atoi(v);
      if (hashEvery <= 0) return Usage();
    } else if (a == "--state-file") {
      const std::string s = v;
      const size_t colon = s.find(':');
      if (colon == std::string::npos) return Usage();
      stateFiles.emplace(std::atoi(s.substr(0, colon).c_str()), s.substr(colon + 1));
    } else if (a == "--run-seed") {
      fixedSeed = true;
      runSeed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    } else if (a == "--shots-every") {
      const std::string s = v;
      const size_t colon = s.find(':');
      if (colon == std::string::npos) return Usage();
      botOptions.shotsEvery = std::atoi(s.substr(0, colon).c_str());
      botOptions.shotFolder = s.substr(colon + 1);
    } else if (a == "--bot") {
      botMode = true;
      botOptions.seed = std::strtoull(v, nullptr, 10);
    } else if (a == "--runs") {
      botOptions.runs = std::atoi(v);
      if (botOptions.runs <= 0) return Usage();
    } else if (a == "--suspend-every") {
      botOptions.suspendEvery = std::atoi(v);
      if (botOptions.suspendEvery < 0) return Usage();
    } else if (a == "--turns-per-run") {
      botOptions.turnsPerRun = std::atoi(v);
      if (botOptions.turnsPerRun <= 0) return Usage();
    } else if (a == "--difficulty") {
      const std::string d = v;
      if (d == "beginner") botOptions.difficulty = 0;
      else if (d == "normal") botOptions.difficulty = 1;
      else if (d == "expert") botOptions.difficulty = 2;
      else return Usage();
    } else if (a == "--new-process-every") {
      botOptions.newProcessEvery = std::atoi(v);
      if (botOptions.newProcessEvery < 0) return Usage();
    } else if (a == "--handoff") {
      botOptions.handoff = v;
    } else if (a == "--sim") {
      botOptions.simulator = v;
    } else if (a == "--shot") {
      const std::string s = v;
      const size_t colon = s.find(':');
      if (colon == std::string::npos) return Usage();
      shots.emplace(std::atoi(s.substr(0, colon).c_str()), s.substr(colon + 1));
    } else if (a == "--answers") {
      std::stringstream list(v);
      std::string word;
      while (std::getline(list, word, ',')) {
        if (word == "yes") answers.push_back(platform::MessageBoxAnswer::kYes);
        else if (word == "no") answers.push_back(platform::MessageBoxAnswer::kNo);
        else if (word == "ok") answers.push_back(platform::MessageBoxAnswer::kOk);
        else if (word == "cancel") answers.push_back(platform::MessageBoxAnswer::kCancel);
        else return Usage();
      }
    } else {
      return Usage();
    }
  }
  if (start.gameFolder.empty()) return Usage();
  start.lockFolder = start.gameFolder;
  if (botMode && botOptions.newProcessEvery > 0 && botOptions.handoff.empty())
    return SuperviseSession(argc, argv, start.gameFolder);

  auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
  boxes->SetAnswers(answers);
  platform::SetMessageBox(boxes);
  auto input = std::make_shared<platform::CScriptedInput>();
  if (!inputPath.empty()) {
    std::string script;
    if (!ReadText(inputPath, script)) {
      std::fprintf(stderr, "cannot read %s\n", inputPath.c_str());
      return 2;
    }
    if (const int bad = input->LoadScript(script); bad != 0) {
      std::fprintf(stderr, "bad input script line %d\n", bad);
      return 2;
    }
  }
  auto sound = std::make_shared<platform::CRecordingSoundBackend>();

  SAppDevices devices;
  devices.headless = true;
  devices.showWindow = false;
  devices.clock = platform::MakeVirtualFrameClock(60);
  devices.sound = sound;
  devices.keyboard = input;
  devices.pads = input;

  auto printBoxes = [&] {
    for (const auto& box : boxes->Shown())
      std::printf("box %s|%s\n", sjis::ToUtf8(box.caption).c_str(), sjis::ToUtf8(box.text).c_str());
  };

  platform::CInstanceLock lock;
  const int early = PrepareGameStart(start, lock);
  if (early >= 0) {
    std::printf("frames 0\n");
    printBoxes();
    return early;
  }
  SetTextInput(texts);
  if (!doubleSize.empty()) {
    // The setting as a player would have left it in the settings file; a fresh game folder
    // has no save folder yet, and the file goes into it.
    std::error_code ec;
    std::filesystem::create_directories(ToNativePath("save"), ec);
    SGraphicConfig graphic;
    graphic.Load(kGraphicConfigPath);
    graphic.doubleSize = doubleSize == "on";
    graphic.windowWidth = graphic.doubleSize ? 640 : 320;
    if (graphic.Save() != 0) {
      std::fprintf(stderr, "velmira_driver: %s could not be written\n", kGraphicConfigPath);
      return 1;
    }
  }

  auto hooks = std::make_unique<CGameHooks>();
  CGameHooks* gameHooks = hooks.get();
  hooks->timeSource = &VirtualMilliseconds;
  hooks->saveTimeSource = &FixedSaveTime;
  if (fixedSeed)
    hooks->runSeedSource = [runSeed](int& seed, uint16_t& second) {
      seed = static_cast<int>(runSeed);
      second = static_cast<uint16_t>(runSeed >> 7);
    };
  CApp app(devices, std::move(hooks));
  app.SetStillFramesSkipped(!drawEveryFrame);
  app.CreateMainWindow();
  app.Setup();
  uint64_t virtualUs = 0;
  auto tick = [&virtualUs] {
    // 60 or, at double speed, 120 frames a second.
    virtualUs += GetGameConfig().doubleSpeed != 0 ? 1000000 / 120 : 1000000 / 60;
    g_virtualMs = static_cast<uint32_t>(virtualUs / 1000);
  };
  if (botMode) {
    std::error_code ec;
    botOptions.gameFolder = std::filesystem::absolute(start.gameFolder, ec).string();
    if (botOptions.simulator.empty()) {
      const std::filesystem::path self = std::filesystem::absolute(argv[0], ec);
      botOptions.simulator = (self.parent_path().parent_path() / "tools" / "dungeon_sim").string();
    } else if (botOptions.simulator == "none") {
      botOptions.simulator.clear();
    }
    bot::SSessionDevices botDevices;
    botDevices.app = &app;
    botDevices.hooks = gameHooks;
    botDevices.input = input.get();
    botDevices.boxes = boxes.get();
    botDevices.tick = tick;
    const int result = bot::RunSession(botDevices, botOptions);
    app.Shutdown();
    SetTextInput(nullptr);
    return result;
  }
  int ran = 0;
  uint64_t screen = 0;
  int loggedScene = -1;
  int loggedState = -1;
  for (; ran < frames; ++ran) {
    input->AdvanceTo(ran);
    tick();
    if (!app.Frame()) break;
    if (sceneLog) {
      const OrlendGameBase::CSceneControl& control = *app.GetSceneControl();
      const auto* menu = dynamic_cast<const CSceneMenu*>(control.GetCurrentScene());
      const int id = control.GetCurrentId();
      const int state = menu != nullptr ? menu->GetState() : -1;
      if (id != loggedScene || state != loggedState) std::printf("at %d %d %d\n", ran + 1, id, state);
      loggedScene = id;
      loggedState = state;
    }
    if (hashEvery > 0 && (ran + 1) % hashEvery == 0)
      std::printf("hash %d %s\n", ran + 1, FormatStateHash(LogicalStateHash(*gameHooks->GetGame())).c_str());
    if (screenEvery > 0 && (ran + 1) % screenEvery == 0) {
      const platform::CPlane& back = app.GetBackSurface();
      std::printf("screen %d %016llx\n", ran + 1,
                  static_cast<unsigned long long>(bot::PictureHash(back)));
      if (app.GetWindow() != nullptr) {
        const platform::CPlane& shown = app.GetWindow()->LastPresented();
        std::printf("drawn %d %lld %016llx\n", ran + 1, static_cast<long long>(back.LastFrameDrawnArea()),
                    static_cast<unsigned long long>(bot::PictureHash(shown)));
      }
    }
    auto states = stateFiles.equal_range(ran + 1);
    for (auto it = states.first; it != states.second; ++it) {
      std::ofstream out(it->second, std::ios::binary | std::ios::trunc);
      SGameResource* game = gameHooks->GetGame();
      if (game != nullptr && !game->dungeonName.empty()) out << LogicalStateBytes(*game);
      if (!out) std::fprintf(stderr, "cannot write %s\n", it->second.c_str());
    }
    auto range = shots.equal_range(ran + 1);
    for (auto it = range.first; it != range.second; ++it) {
      if (platform::SavePlanePng(app.GetBackSurface(), it->second) != 0)
        std::fprintf(stderr, "cannot write %s\n", it->second.c_str());
    }
  }
  const platform::CPlane& back = app.GetBackSurface();
  screen = bot::PictureHash(back);
  const int scene = app.GetSceneControl()->GetCurrentId();
  const unsigned long long shown = app.GetFramesShown();
  // The state as the run left it, before the shutdown writes its records.
  const uint64_t state = LogicalStateHash(*gameHooks->GetGame());
  app.Shutdown();

  std::printf("frames %d\n", ran);
  std::printf("scene %d\n", scene);
  std::printf("state %s\n", FormatStateHash(state).c_str());
  std::printf("screen %016llx\n", static_cast<unsigned long long>(screen));
  std::printf("shown %llu\n", shown);
  std::printf("text-input %d %d\n", texts->Requests(), textsQueued - texts->Requests() < 0 ? 0 : textsQueued - texts->Requests());
  printBoxes();
  SetTextInput(nullptr);
  for (const auto& e : sound->Events()) {
    if (e.kind == platform::CRecordingSoundBackend::EKind::kPlayEffect) std::printf("sound %s\n", e.name.c_str());
    if (e.kind == platform::CRecordingSoundBackend::EKind::kPlayMusic) std::printf("music %s\n", e.name.c_str());
  }
  return 0;
}
