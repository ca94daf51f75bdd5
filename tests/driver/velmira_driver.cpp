// Headless driver: runs the real game's application object with a virtual clock, scripted
// input, a recording sound backend and scripted message boxes under Qt's offscreen
// platform; saves PNG screenshots of the back surface at given frames and prints a hash
// of the state it can serialize.
//
//   velmira_driver --game DIR [--frames N] [--input SCRIPT] [--shot FRAME:FILE.png]...
//                  [--answers yes,no,...] [--double on|off] [--text TEXT]...
//                  [--hash-every N] [--state-file FRAME:FILE]... [-- game arguments...]
//
// --text queues one answer (UTF-8) of the text-input dialog, in order; a request with the
// queue empty is cancelled. --hash-every N prints the state hash after every N-th frame,
// so two runs that part can be compared frame by frame. --state-file writes, after the given
// frame, what the run is apart from how and when it was shown: the save body in its
// snapshot form, the generator, the floor's turn counter and every character of the
// roster with its cell (nothing when no run is loaded), so a run continued in another
// process can be compared byte for byte with the one that was suspended.
//
// Output lines: "hash <frame> <hex>" while running (with --hash-every), then "frames <n>",
// "scene <id>", "state <hex>", "screen <hex>", "text-input <requests> <left>" (requests
// the game made, answers left unused), one "box <caption>|<text>" per message box shown and
// one "sound <name>" per effect played (texts in UTF-8). Exit code: the game's.
#include <array>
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
#include "characters/character.h"
#include "characters/character_control.h"
#include "game/game_resource.h"
#include "app/game_hooks_impl.h"
#include "app/game_main.h"
#include "shell/archive.h"
#include "shell/scene_control.h"
#include "shell/file.h"
#include "shell/settings_file.h"
#include "shell/text_input.h"

namespace {

uint64_t Fnv(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t HashRecord(uint64_t h, IArchive& record) {
  CSerialize ar;
  ar.Serialize(record);
  return Fnv(h, ar.GetBuffer().data(), ar.GetBuffer().size());
}

// The hash of what the run has built so far: the four settings records, the game state,
// the frame counter and the scene.
uint64_t StateHash(CGameHooks& hooks, int32_t counter, int scene) {
  uint64_t state = 1469598103934665603ull;
  state = HashRecord(state, GetGlobalConfig());
  state = HashRecord(state, GetGraphicConfig());
  state = HashRecord(state, GetGameConfig());
  state = HashRecord(state, GetSpecialRule());
  if (SGameResource* game = hooks.GetGame()) state = HashRecord(state, *game);
  state = Fnv(state, &counter, sizeof counter);
  state = Fnv(state, &scene, sizeof scene);
  return state;
}

// The run's logical state as bytes (see --state-file); empty without a run.
std::string LogicalStateBytes(SGameResource& game) {
  if (game.dungeonName.empty()) return {};
  const uint32_t crc = game.lastSaveCrc;
  CSerialize body;
  game.WriteSaveBody(body, true);
  game.lastSaveCrc = crc;
  std::string out(body.GetBuffer().begin(), body.GetBuffer().end());
  CSerialize rest;
  rest.SetStoring(true);
  game.rand.Serialize(rest);
  rest.Serialize(game.floor);
  rest.Serialize(game.subFloor);
  rest.Serialize(game.floorTurns);
  CCharacterControl& roster = CharactersOf(game);
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    SMonster& c = roster.GetSlot(slot);
    if (c.kind == 0) continue;
    rest.Serialize(slot);
    rest.Serialize(c.x);
    rest.Serialize(c.y);
    c.SerializeRecord(rest);
  }
  out.append(rest.GetBuffer().begin(), rest.GetBuffer().end());
  return out;
}

int Usage() {
  std::fprintf(stderr,
               "usage: velmira_driver --game DIR [--frames N] [--input SCRIPT] [--shot FRAME:FILE.png]...\n"
               "                      [--answers yes,no,...] [--double on|off] [--text TEXT]...\n"
               "                      [--hash-every N] [-- game arguments]\n");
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
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--") {
      for (++i; i < argc; ++i) start.args.emplace_back(argv[i]);
      break;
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
    } else if (a == "--hash-every") {
      hashEvery = std::atoi(v);
      if (hashEvery <= 0) return Usage();
    } else if (a == "--state-file") {
      const std::string s = v;
      const size_t colon = s.find(':');
      if (colon == std::string::npos) return Usage();
      stateFiles.emplace(std::atoi(s.substr(0, colon).c_str()), s.substr(colon + 1));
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
    graphic.Save();
  }

  auto hooks = std::make_unique<CGameHooks>();
  CGameHooks* gameHooks = hooks.get();
  hooks->timeSource = &VirtualMilliseconds;
  hooks->saveTimeSource = &FixedSaveTime;
  CApp app(devices, std::move(hooks));
  app.CreateMainWindow();
  app.Setup();
  int ran = 0;
  uint64_t screen = 0;
  uint64_t virtualUs = 0;
  for (; ran < frames; ++ran) {
    input->AdvanceTo(ran);
    // 60 or, at double speed, 120 frames a second.
    virtualUs += GetGameConfig().doubleSpeed != 0 ? 1000000 / 120 : 1000000 / 60;
    g_virtualMs = static_cast<uint32_t>(virtualUs / 1000);
    if (!app.Frame()) break;
    if (hashEvery > 0 && (ran + 1) % hashEvery == 0) {
      const uint64_t h = StateHash(*gameHooks, app.GetFrameCounter(), app.GetSceneControl()->GetCurrentId());
      std::printf("hash %d %016llx\n", ran + 1, static_cast<unsigned long long>(h));
    }
    auto states = stateFiles.equal_range(ran + 1);
    for (auto it = states.first; it != states.second; ++it) {
      std::ofstream out(it->second, std::ios::binary | std::ios::trunc);
      if (SGameResource* game = gameHooks->GetGame()) out << LogicalStateBytes(*game);
      if (!out) std::fprintf(stderr, "cannot write %s\n", it->second.c_str());
    }
    auto range = shots.equal_range(ran + 1);
    for (auto it = range.first; it != range.second; ++it) {
      if (platform::SavePlanePng(app.GetBackSurface(), it->second) != 0)
        std::fprintf(stderr, "cannot write %s\n", it->second.c_str());
    }
  }
  const platform::CPlane& back = app.GetBackSurface();
  screen = Fnv(1469598103934665603ull, back.Pixels(), static_cast<size_t>(back.Width()) * back.Height() * 4);
  const int scene = app.GetSceneControl()->GetCurrentId();
  const int32_t counter = app.GetFrameCounter();
  app.Shutdown();

  const uint64_t state = StateHash(*gameHooks, counter, scene);

  std::printf("frames %d\n", ran);
  std::printf("scene %d\n", scene);
  std::printf("state %016llx\n", static_cast<unsigned long long>(state));
  std::printf("screen %016llx\n", static_cast<unsigned long long>(screen));
  std::printf("text-input %d %d\n", texts->Requests(), textsQueued - texts->Requests() < 0 ? 0 : textsQueued - texts->Requests());
  printBoxes();
  SetTextInput(nullptr);
  for (const auto& e : sound->Events())
    if (e.kind == platform::CRecordingSoundBackend::EKind::kPlayEffect) std::printf("sound %s\n", e.name.c_str());
  return 0;
}
