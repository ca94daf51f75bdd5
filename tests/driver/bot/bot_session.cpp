#include "bot/bot_session.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>

#include "platform/game_window.h"
#include "app/app.h"
#include "app/game_hooks_impl.h"
#include "bot/bot_checks.h"
#include "bot/bot_player.h"
#include "bot/picture_hash.h"
#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "records/state_hash.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_menu.h"
#include "scenes/scene_title.h"
#include "shell/scene_control.h"
#include "game/story_flags.h"
#include "items/item_control.h"
#include "scenes/story_progress.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/run_events.h"

namespace fs = std::filesystem;

namespace bot {

namespace {

constexpr int kGiveUpCause = 2;
constexpr int kStuckFrames = 300;
constexpr int kKeyLog = 20;
// Frames from the end of a run (or the start) to the start of the next at most.
constexpr long long kFramesBetweenRuns = 20000;
// The logical state is hashed for the stuck check every few frames; between them the last
// hash stands.
constexpr int kStuckHashEvery = 4;

uint64_t Mix(uint64_t h, uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 1099511628211ull;
  }
  return h;
}

// One finished run as its line reports it.
struct SRunRecord {
  int number = 0;
  uint32_t seed = 0;
  std::string dungeon;
  int floors = 0;
  int turns = 0;
  std::string result;
  uint64_t state = 0;
};

class CSession {
 public:
  CSession(const SSessionDevices& devices, const SSessionOptions& options)
      : d_(devices), o_(options), player_(options.seed) {
    player_.difficulty = options.difficulty;
    player_.bothForms = options.allDungeons;
    player_.campTrips = options.allDungeons;
    // Sessions with other seeds start at other places of the list, so that a few sessions
    // side by side spread over the dungeons.
    if (options.allDungeons) player_.dungeonTurn = static_cast<int>(options.seed % 58);
  }

  int Run();

 private:
  SGameResource& Game() { return *d_.hooks->GetGame(); }
  SBotView View();
  // Every check of the frame just run; false after a failure (printed).
  bool CheckFrame(const SBotView& view);
  bool Fail(const std::string& what);
  std::string Where();
  std::string LastKeys() const;
  // The screen the keys go to: the scene, the menu's state stack and state, the top
  // window's cursor and lines.
  std::string DescribeScreen(const SBotView& view);
  uint64_t ScreenSignature(const SBotView& view);
  void OnRunEnd();
  // The replay of the finished run in the simulator: false after a failure.
  bool ReplayFinishedRun();
  // Where the replay's final state (written to the file) first parts from the run's.
  std::string FirstDifference(const std::string& replayedFile);
  // Where two states' bytes first part, by the parts of the played one's layout.
  static std::string DescribeParting(const std::string& replayed, const std::string& played,
                                     const SStateLayout& layout);
  // The log's last lines and the roster, for a failure's report.
  std::string DescribeFloor();
  void NoteTurn(const SBotView& view);
  std::string NewestPackage();
  // What the frame shows counted into the coverage.
  void NoteCoverage(const SBotView& view);
  void PrintCoverage();
  // The session's knowledge handed to the process that continues the suspended run.
  bool WriteHandoff();
  bool ReadHandoff();

  SSessionDevices d_;
  SSessionOptions o_;
  CBotPlayer player_;

  long long frame_ = 0;
  // The press under way.
  SKeyPress press_;
  int holdLeft_ = 0, gapLeft_ = 0;
  bool heldThisFrame_ = false;
  std::deque<std::string> keys_;

  // Runs.
  int runsStarted_ = 0;
  int runsDone_ = 0;
  bool inRun_ = false;
  bool runEnded_ = false;
  SRunRecord current_;
  // The frame of this process the run started in (or was continued in, after a handoff),
  // and the frames the run has taken in all processes together: the per-run limit counts
  // only the run's own frames, not the camp's, the title's or another run's.
  long long runStartFrame_ = 0;
  long long runFrames_ = 0;
  // The run under way is a visit to the storage floor: it ends with no run line when the
  // camp is back, and the frames after it count as between runs.
  bool storageVisit_ = false;
  // Processes the session has run in (1 + the handoffs so far).
  int process_ = 1;
  long long betweenRunsSince_ = 0;
  int maxFloor_ = 0;
  int turns_ = 0;
  int32_t lastFloorTurns_ = -1;
  int lastFloor_ = -1;
  std::set<std::string> packagesSeen_;

  // Suspensions.
  int turnsSinceSuspend_ = 0;
  bool suspendPending_ = false;  // suspended, the continue not yet compared
  uint64_t suspendHash_ = 0;
  std::string suspendBytes_;
  SStateLayout suspendLayout_;
  std::string suspendScene_;
  int resumes_ = 0;
  // The state in which the bot gave the run up.
  bool giveUpPending_ = false;
  uint64_t giveUpHash_ = 0;
  std::string giveUpBytes_;
  SStateLayout giveUpLayout_;
  // The state in which a goal event that ends the run began.
  bool eventPending_ = false;
  uint64_t eventHash_ = 0;
  std::string eventBytes_;
  SStateLayout eventLayout_;
  std::string eventScene_;
  // What the screen's log and the roster showed when the run was given up.
  std::string giveUpScene_;
  std::string endScene_;
  SStateLayout endLayout_;
  // The bytes of the state the finished run ended in (for a replay that parts from it).
  std::string endBytes_;

  // Checks.
  uint32_t characterPasses_ = 0;
  uint32_t menuPasses_ = 0;
  uint32_t statusPasses_ = 0;
  int menuUndrawn_ = 0;
  size_t boxesSeen_ = 0;
  long long monstersDrawn_ = 0;
  // Floors that gave way under the heroine in the played runs (the collapse entry seen at
  // work), and whether the one under way was counted.
  int collapses_ = 0;
  bool collapseSeen_ = false;
  // Runs that ended while the heroine could not act (asleep, say): their logs end before
  // the turns she took unasked, which a replay and a continue must play too.
  int helplessEnds_ = 0;
  bool helplessSinceCommand_ = false;
  bool wasIdle_ = false;
  botcheck::CStuckWatch stuck_{kStuckFrames};
  uint64_t stuckState_ = 0;

  // Coverage: the dungeons entered (UTF-8 names), the menu states seen, the storage visits,
  // the runs that took items from the camp into the dungeon.
  std::set<std::string> dungeons_;
  std::set<int> menuStates_;
  int storageVisits_ = 0;
  bool inStorage_ = false;
  // Thrown items that came down where they cannot lie (a trap, a warp, a wall, another
  // item) and waited over the cell for their fall; those that waited over a trap; and those
  // that never fell (a trap burnt, swallowed or blew them up).
  long long itemsWaited_ = 0;
  long long itemsOverTraps_ = 0;
  long long itemsTakenByTraps_ = 0;
  uint16_t waitingItem_ = 0xFFFF;
  int campBag_ = 0;
  bool bagChecked_ = false;
  int broughtIn_ = 0;
  // Suspensions made, continues done by a new process, and whether the pending one is.
  int suspensions_ = 0;
  int newProcessContinues_ = 0;
  bool pendingInNewProcess_ = false;
};

int BagCount(const SGameResource& game) {
  int n = 0;
  for (uint16_t item : game.bag)
    if (item != kNoId) ++n;
  return n;
}

// Everything the built-in list has, for a save that is to reach every dungeon.
void OpenEveryDungeon(SGameResource& game) {
  if (game.unlockedDungeons.size() < 29) {
    // Once, as the dungeons are opened: things in the storage for the bot to take out and
    // into a dungeon, chosen so that their command windows offer what a bag of floor finds
    // seldom does: two foods and two pots; wings (使う, and a way home alive with the bag);
    // magic stones and a heart (使う); two souls holding a monster (放つ, 作戦, and 憑依
    // where the dungeon allows it; 呼ぶ once its monster has fallen); a water pot with its water (出す);
    // a trap (壊す on the storage floor); a pen.
    CItemControl& items = ItemsOf(game);
    auto store = [&](uint16_t kind, uint16_t monster, int value) {
      const uint16_t index = items.CreateItem(game, kind);
      if (index == kNoId) return;
      if (monster != kNoId) items.GetItem(index).monsterKind = monster;
      if (value >= 0) items.GetItem(index).value = static_cast<int16_t>(value);
      if (items.MoveToStorage(game, index) == kNoId) items.DeleteItem(game, index);
    };
    for (uint16_t kind : {106, 107, 266, 270, 310, 310, 310, 250, 255, 325}) store(kind, kNoId, -1);
    // A pen with ink (描く, and the circle it draws erased again on the storage floor: 消す).
    store(220, kNoId, 5);
    store(300, 40, -1);
    // (A soul whose monster has fallen, value 0, is one the storage does not take.)
    store(305, 40, 20);
    store(305, 40, 20);
    const uint16_t pot = items.CreateItem(game, 273);
    const uint16_t water = items.CreateItem(game, 355);
    if (pot != kNoId && water != kNoId) {
      if (items.PutIntoPot(game, items.GetItem(pot), water) != 0) items.DeleteItem(game, water);
      if (items.MoveToStorage(game, pot) == kNoId) items.DeleteItem(game, pot);
    }
  }
  for (uint8_t n = 1; n <= 29; ++n) game.UnlockDungeon(n);
  // The first dungeon counts as cleared, as the normal and expert saves count it: until it
  // is, the camp puts the title over itself, and a newcomer's save whose first run failed
  // would go from the title's continue back to the title with no retry (its retry belongs
  // to the newcomer's form this save no longer has).
  if (!story::IsGoalReached(game.flag, 1)) game.flag.storyEvents.insert(1);
  story::PlayerChoiceEnabled(game.flag) = true;
  // All three companions: a dungeon that takes them all along (団結) is open to the party.
  if (story::UnlockedCompanions(game.flag) < 3) story::UnlockedCompanions(game.flag) = 3;
  if (game.flag.mode == 0) game.flag.mode = 1;
  // The last chapter of the story waits for every goal: no scenario interrupts the camp.
  if (story::Stage(game.flag) < story::kLastStage) story::Stage(game.flag) = story::kLastStage;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

SBotView CSession::View() {
  SBotView view;
  view.game = &Game();
  OrlendGameBase::CSceneControl* scenes = d_.app->GetSceneControl();
  view.sceneId = scenes->GetCurrentId();
  OrlendGameBase::IScene* scene = scenes->GetCurrentScene();
  view.menu = view.sceneId == OrlendGameBase::kSceneMenu ? dynamic_cast<CSceneMenu*>(scene) : nullptr;
  view.dungeon = view.sceneId == OrlendGameBase::kSceneGameMain ? dynamic_cast<CSceneGameMain*>(scene) : nullptr;
  // The walkthrough's question is asked over the title before the first save exists.
  view.titleSetup = !GetGlobalConfig().setupDone;
  view.frame = frame_;
  return view;
}

std::string CSession::Where() {
  SGameResource& game = Game();
  std::ostringstream out;
  out << "(run " << runsStarted_ << " seed " << current_.seed << " frame " << frame_ << " scene "
      << d_.app->GetSceneControl()->GetCurrentId();
  if (game.floor > 0 && !game.dungeonName.empty())
    out << " dungeon " << sjis::ToUtf8(game.dungeonName) << " floor " << game.floor << " turn " << turns_;
  out << ")";
  return out.str();
}

std::string CSession::LastKeys() const {
  std::string keys;
  for (const std::string& k : keys_) keys += (keys.empty() ? "" : " ") + k;
  return keys;
}

std::string CSession::DescribeScreen(const SBotView& view) {
  SGameResource& game = *view.game;
  std::string stack;
  if (view.menu != nullptr) {
    for (int s : view.menu->GetStateStack()) stack += std::to_string(s) + " ";
    stack += std::to_string(view.menu->GetState());
  } else {
    stack = "none";
  }
  // The window the keys go to, its lines (a "-" before one that cannot be chosen) and cursor.
  std::string window;
  const auto& windows = SelectWindowOf(game).Windows();
  if (windows.empty()) {
    window = ", no window";
  } else {
    const SWindowRecord& top = windows.back();
    window = ", the top window's cursor " + std::to_string(top.cursor) + " and lines:";
    for (const SWindowItem& item : top.items)
      window += std::string(" ") + (item.selectable ? "" : "-") + "\"" + sjis::ToUtf8(item.text) + "\"";
  }
  std::string dungeon;
  if (view.dungeon != nullptr) {
    std::string waiting = "nothing";
    CBotPlayer::IsDungeonIdle(view, &waiting);
    dungeon = ", the dungeon waits for: " + waiting + ", the heroine's last command: " + player_.lastCommand;
  }
  return "scene " + std::to_string(view.sceneId) + ", menu states " + stack + window + dungeon;
}

bool CSession::Fail(const std::string& what) {
  std::printf("FAIL %s %s\n", what.c_str(), Where().c_str());
  std::fflush(stdout);
  return false;
}

uint64_t CSession::ScreenSignature(const SBotView& view) {
  SGameResource& game = *view.game;
  uint64_t h = 1469598103934665603ull;
  h = Mix(h, static_cast<uint64_t>(view.sceneId));
  if (view.menu != nullptr) {
    h = Mix(h, static_cast<uint64_t>(view.menu->GetState()));
    for (int s : view.menu->GetStateStack()) h = Mix(h, static_cast<uint64_t>(s));
    const CTextEntry& entry = view.menu->GetTextEntry();
    h = Mix(h, static_cast<uint64_t>(entry.position * 1000 + entry.row * 10 + entry.column));
    h = Mix(h, static_cast<uint64_t>(view.menu->GetOrderPage()));
  }
  for (const SWindowRecord& w : SelectWindowOf(game).Windows()) {
    h = Mix(h, static_cast<uint64_t>(w.cursor));
    h = Mix(h, w.items.size());
    for (const SWindowItem& item : w.items) h = Mix(h, std::hash<std::string>{}(item.text));
  }
  const CMessageWindow& messages = MessageWindowOf(game);
  h = Mix(h, messages.History().size());
  h = Mix(h, messages.Queue().size());
  for (const SMessageLine& line : messages.ShownLines()) h = Mix(h, std::hash<std::string>{}(line.text));
  h = Mix(h, messages.IsShown() ? 1 : 0);
  h = Mix(h, messages.IsBusy() ? 1 : 0);
  if (view.sceneId == OrlendGameBase::kSceneTitle)
    if (auto* title = dynamic_cast<CSceneTitle*>(d_.app->GetSceneControl()->GetCurrentScene()))
      h = Mix(h, static_cast<uint64_t>(title->GetSetupStep() * 1000 + title->GetFadeCounter()));
  if (view.dungeon != nullptr) {
    const SPlayer& heroine = CharactersOf(game).GetPlayer();
    h = Mix(h, static_cast<uint64_t>(heroine.x * 1000 + heroine.y));
    h = Mix(h, static_cast<uint64_t>(heroine.direction));
    h = Mix(h, static_cast<uint64_t>(heroine.viewLock));
    // Look mode's cursor and map, the full map's cursor and guides, the small map.
    h = Mix(h, static_cast<uint64_t>((heroine.lockedView[0] + 1) * 1000 + heroine.lockedView[1] + 1));
    h = Mix(h, heroine.viewLockBytes[1]);
    h = Mix(h, static_cast<uint64_t>(view.dungeon->GetEngine().input.fullMapMode));
    h = Mix(h, static_cast<uint64_t>(MapOf(game).automapCursor.x * 1000 + MapOf(game).automapCursor.y));
    h = Mix(h, game.automapOverlay);
    h = Mix(h, static_cast<uint64_t>(view.dungeon->GetEngine().turn.turnPhase));
    h = Mix(h, view.dungeon->GetEngine().input.fullMap ? 1 : 0);
    h = Mix(h, view.dungeon->GetFade().IsRunning() ? 1 : 0);
  }
  return h;
}

void CSession::NoteTurn(const SBotView& view) {
  SGameResource& game = *view.game;
  if (game.floor != lastFloor_) {
    lastFloor_ = game.floor;
    lastFloorTurns_ = game.floorTurns;
    maxFloor_ = std::max(maxFloor_, game.floor);
    return;
  }
  if (game.floorTurns != lastFloorTurns_) {
    lastFloorTurns_ = game.floorTurns;
    ++turns_;
    ++turnsSinceSuspend_;
    if (o_.shotsEvery > 0 && turns_ % o_.shotsEvery == 0) {
      const std::string file = o_.shotFolder + "/run" + std::to_string(current_.number) + "_floor" + std::to_string(game.floor) +
                               "_turn" + std::to_string(turns_) + ".png";
      if (platform::SavePlanePng(d_.app->GetBackSurface(), file) != 0) std::fprintf(stderr, "cannot write %s\n", file.c_str());
    }
  }
}

std::string CSession::NewestPackage() {
  std::error_code ec;
  std::string newest;
  fs::file_time_type newestTime{};
  for (fs::directory_iterator it(fs::path(o_.gameFolder) / "temp", ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".rpl") continue;
    const std::string name = it->path().string();
    if (packagesSeen_.count(name) != 0) continue;
    const auto time = it->last_write_time(ec);
    if (newest.empty() || time > newestTime) {
      newest = name;
      newestTime = time;
    }
  }
  return newest;
}

void CSession::OnRunEnd() {
  if (!inRun_ || runEnded_) return;
  SGameResource& game = Game();
  runEnded_ = true;
  current_.state = LogicalStateHash(game);
  endBytes_ = LogicalStateBytes(game);
  endLayout_ = LogicalStateLayout(game);
  endScene_ = DescribeFloor();
  // Giving up makes her fall before the run ends: the run's last state is the one she
  // gave up in, as its replay ends there.
  if (game.deathCause == kGiveUpCause && giveUpPending_) {
    current_.state = giveUpHash_;
    endBytes_ = giveUpBytes_;
    endLayout_ = giveUpLayout_;
    endScene_ = giveUpScene_;
  }
  if (game.deathCause == 0 && eventPending_) {
    current_.state = eventHash_;
    endBytes_ = eventBytes_;
    endLayout_ = eventLayout_;
    endScene_ = eventScene_;
  }
  giveUpPending_ = false;
  eventPending_ = false;
  current_.dungeon = sjis::ToUtf8(game.dungeonName);
  current_.floors = std::max(maxFloor_, game.floor);
  current_.turns = turns_;
  current_.result = game.deathCause == 0 ? "goal" : game.deathCause == kGiveUpCause ? "gave-up" : "dead";
  if (game.deathCause != 0 && game.deathCause != kGiveUpCause && helplessSinceCommand_) ++helplessEnds_;
}

std::string CSession::DescribeFloor() {
  SGameResource& game = Game();
  std::string out = "log:";
  const auto& history = MessageWindowOf(game).History();
  for (size_t i = history.size() > 6 ? history.size() - 6 : 0; i < history.size(); ++i)
    out += " \"" + sjis::ToUtf8(history[i]) + "\"";
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  out += "; heroine at " + std::to_string(heroine.x) + "," + std::to_string(heroine.y) + "; roster:";
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& c = roster.GetSlot(slot);
    if (c.kind == 0) continue;
    out += " " + std::to_string(slot) + "(kind " + std::to_string(c.kind) + " type " + std::to_string(c.monsterType) +
           " at " + std::to_string(c.x) + "," + std::to_string(c.y) + " hp " + std::to_string(c.hp) + " motion " +
           std::to_string(c.motionCode) + ")";
  }
  return out;
}

std::string CSession::FirstDifference(const std::string& replayedFile) {
  std::ifstream in(replayedFile, std::ios::binary);
  const std::string replayed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (replayed.empty()) return "";
  // The run's own bytes are kept beside the replay's, so that the two can be compared.
  std::ofstream(replayedFile + ".run", std::ios::binary).write(endBytes_.data(),
                                                                 static_cast<std::streamsize>(endBytes_.size()));
  return "; " + DescribeParting(replayed, endBytes_, endLayout_) + " (files " + replayedFile +
         " and .run); the run's end: " + endScene_;
}

std::string CSession::DescribeParting(const std::string& replayed, const std::string& played,
                                      const SStateLayout& layout) {
  size_t at = 0;
  while (at < replayed.size() && at < played.size() && replayed[at] == played[at]) ++at;
  std::string part = at < layout.cells ? "the save body" : at < layout.roster ? "the map cells"
                     : at < layout.generator ? "the roster" : "the generator and floor";
  if (at < layout.cells) {
    // The field of the save body the byte belongs to.
    const std::pair<size_t, std::string>* field = nullptr;
    for (const auto& f : layout.bodyFields)
      if (f.first <= at) field = &f;
    if (field != nullptr) part += ", field " + field->second + " at its byte " + std::to_string(at - field->first);
  }
  if (at >= layout.cells && at < layout.roster &&
      layout.roster - layout.cells == 14u * IMapControl::kWidth * IMapControl::kHeight) {
    // The cell and its field, in the order the state lists each cell's logical fields
    // (records/state_hash.cpp; the size check above notices a change of their number).
    static constexpr const char* kCellFields[] = {"terrain",      "room",        "pendingTerrain", "explored",
                                                  "seen",         "visited",     "objectKnown",    "object",
                                                  "objectValue",  "objectValue", "objectCounter",  "playerTrap",
                                                  "monsterZone",  "touched"};
    constexpr size_t kPerCell = std::size(kCellFields);
    const size_t cell = (at - layout.cells) / kPerCell;
    part += ", cell " + std::to_string(cell % IMapControl::kWidth) + "," + std::to_string(cell / IMapControl::kWidth) +
            " field " + kCellFields[(at - layout.cells) % kPerCell];
  }
  if (at >= layout.roster && at < layout.generator) {
    int slot = -1;
    for (size_t i = 0; i < layout.slots.size() && layout.slots[i] <= at; ++i) slot = static_cast<int>(i);
    part += slot < 0 ? ", the heroine" : ", slot " + std::to_string(slot) + " at its byte " +
                                             std::to_string(at - layout.slots[static_cast<size_t>(slot)]);
  }
  return "the states first part at byte " + std::to_string(at) + " of " + std::to_string(played.size()) + " (" +
         part + ")";
}

bool CSession::ReplayFinishedRun() {
  if (o_.simulator.empty()) return true;
  const std::string package = NewestPackage();
  if (package.empty()) return Fail("run " + std::to_string(current_.number) + " left no replay package");
  packagesSeen_.insert(package);
  const std::string replayedBytes = package + ".state";
  const std::string command = "'" + o_.simulator + "' replay '" + package + "' --game '" + o_.gameFolder +
                              "' --state-file '" + replayedBytes + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return Fail("the replay process cannot be started");
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int status = pclose(pipe);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string state;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("state ", 0) == 0) state = line.substr(6);
  const std::string expected = FormatStateHash(current_.state);
  if (code != 0 || state != expected) {
    std::string last = out;
    if (last.size() > 600) last = "..." + last.substr(last.size() - 600);
    for (char& c : last)
      if (c == '\n') c = '|';
    return Fail("the replay of run " + std::to_string(current_.number) + " (" + package + ") ends in state " +
                (state.empty() ? std::string("none") : state) + ", the run ended in " + expected + " (exit " +
                std::to_string(code) + ": " + last + ")" + FirstDifference(replayedBytes));
  }
  std::error_code ec;
  fs::remove(replayedBytes, ec);
  return true;
}

void CSession::NoteCoverage(const SBotView& view) {
  SGameResource& game = *view.game;
  if (view.menu != nullptr) {
    menuStates_.insert(view.menu->GetState());
    if (view.menu->GetState() == kMenuStateDungeonEntryQuestion) {
      campBag_ = BagCount(game);
      bagChecked_ = false;
    }
  }
  // A visit counts once, menus opened on the storage floor within it.
  const bool storage = game.IsStorageRun() && game.floor > 0;
  if (storage && !inStorage_) ++storageVisits_;
  inStorage_ = storage;
  // An item waiting over its landing cell, counted once; gone before it fell, a trap took it.
  const SGameResource::SThrowItem& waiting = game.thrownItem;
  if (waiting.Holds() && waiting.item != waitingItem_) {
    ++itemsWaited_;
    const uint8_t object = game.map->GetCell(waiting.x, waiting.y).object;
    if (object == IMapControl::kObjectTrap || object == IMapControl::kObjectWarp) ++itemsOverTraps_;
  } else if (!waiting.Holds() && waitingItem_ != 0xFFFF && ItemsOf(game).Get(waitingItem_).IsFree()) {
    ++itemsTakenByTraps_;
  }
  waitingItem_ = waiting.Holds() ? waiting.item : 0xFFFF;
  if (view.dungeon != nullptr && game.floor > 0 && !game.dungeonName.empty()) {
    dungeons_.insert(sjis::ToUtf8(game.dungeonName));
    if (!storage && !bagChecked_ && inRun_ && CBotPlayer::IsDungeonIdle(view)) {
      // The first look at the bag in the dungeon: anything the camp's bag held came along.
      bagChecked_ = true;
      if (campBag_ > 0 && BagCount(game) > 0) ++broughtIn_;
      campBag_ = 0;
    }
  }
}

void CSession::PrintCoverage() {
  int dungeons = 0;
  std::string names, states, commands, places;
  for (const std::string& name : dungeons_) {
    if (name != "倉庫") ++dungeons;
    names += (names.empty() ? "" : ",") + name;
  }
  for (int state : menuStates_) states += (states.empty() ? "" : ",") + std::to_string(state);
  for (const std::string& c : player_.itemCommandsChosen) commands += (commands.empty() ? "" : ",") + c;
  for (const std::string& p : player_.campPlacesVisited) places += (places.empty() ? "" : ",") + p;
  std::printf("coverage dungeons %d storage_visits %d menu_states %zu item_commands %zu camp_places %zu "
              "runs_bringing_items %d suspensions %d new_process_continues %d\n",
              dungeons, storageVisits_, menuStates_.size(), player_.itemCommandsChosen.size(),
              player_.campPlacesVisited.size(), broughtIn_, suspensions_, newProcessContinues_);
  std::printf("coverage-dungeons %s\n", names.c_str());
  std::printf("coverage-menu-states %s\n", states.c_str());
  std::printf("coverage-item-commands %s\n", commands.c_str());
  std::printf("coverage-camp %s\n", places.c_str());
  std::printf("coverage-thrown trap_throws %lld items_waited %lld over_traps %lld taken_by_traps %lld\n",
              player_.trapThrows, itemsWaited_, itemsOverTraps_, itemsTakenByTraps_);
  // The presses of every dungeon key, each name with its count (none left out, so that a
  // key never pressed shows as 0).
  std::string presses;
  for (int use = 0; use < kKeyUseCount; ++use)
    presses += std::string(" ") + KeyUseName(static_cast<EKeyUse>(use)) + " " +
               std::to_string(player_.keyUses[static_cast<size_t>(use)]);
  std::printf("coverage-key-presses%s\n", presses.c_str());
  std::fflush(stdout);
}

bool CSession::WriteHandoff() {
  std::ofstream out(o_.handoff, std::ios::binary | std::ios::trunc);
  out << "runsStarted " << runsStarted_ << "\nrunsDone " << runsDone_ << "\nresumes " << resumes_
      << "\nmonstersDrawn " << monstersDrawn_ << "\ncollapses " << collapses_ << "\nhelplessEnds " << helplessEnds_
      << "\nsuspensions " << suspensions_
      << "\nnewProcessContinues " << newProcessContinues_ << "\nstorageVisits " << storageVisits_
      << "\nbroughtIn " << broughtIn_ << "\ntrapThrows " << player_.trapThrows << "\nitemsWaited "
      << itemsWaited_ << "\nitemsOverTraps " << itemsOverTraps_ << "\nitemsTakenByTraps " << itemsTakenByTraps_
      << "\nrunFrames " << runFrames_ << "\nprocess " << process_
      << "\nrunNumber " << current_.number << "\nrunSeed " << current_.seed
      << "\nmaxFloor " << maxFloor_ << "\nturns " << turns_ << "\nlastFloor " << lastFloor_
      << "\nlastFloorTurns " << lastFloorTurns_ << "\nrandom " << player_.RandomState() << "\ndungeonTurn "
      << player_.dungeonTurn << "\nlistRun " << (player_.listRunStarted ? 1 : 0)
      << "\nsuspendHash " << suspendHash_ << "\nsuspendScene " << OneLine(suspendScene_)
      << "\n";
  for (const std::string& p : packagesSeen_) out << "package " << p << "\n";
  for (const std::string& d : dungeons_) out << "dungeon " << d << "\n";
  for (int m : menuStates_) out << "menuState " << m << "\n";
  for (const std::string& c : player_.itemCommandsChosen) out << "command " << c << "\n";
  for (const std::string& p : player_.campPlacesVisited) out << "place " << p << "\n";
  for (int use = 0; use < kKeyUseCount; ++use)
    out << "keyUse " << KeyUseName(static_cast<EKeyUse>(use)) << " " << player_.keyUses[static_cast<size_t>(use)]
        << " " << player_.otherKeysChosen[static_cast<size_t>(use)] << "\n";
  out.close();
  std::ofstream bytes(o_.handoff + ".state", std::ios::binary | std::ios::trunc);
  bytes << suspendBytes_;
  bytes.close();
  if (!out || !bytes) return Fail("the handoff file " + o_.handoff + " cannot be written");
  return true;
}

bool CSession::ReadHandoff() {
  std::ifstream in(o_.handoff, std::ios::binary);
  std::ifstream bytes(o_.handoff + ".state", std::ios::binary);
  if (!in || !bytes) return Fail("the handoff file " + o_.handoff + " cannot be read");
  suspendBytes_.assign(std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>());
  std::map<std::string, long long> numbers;
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string key = line.substr(0, space), value = line.substr(space + 1);
    if (key == "package") packagesSeen_.insert(value);
    else if (key == "dungeon") dungeons_.insert(value);
    else if (key == "menuState") menuStates_.insert(std::atoi(value.c_str()));
    else if (key == "command") player_.itemCommandsChosen.insert(value);
    else if (key == "place") player_.campPlacesVisited.insert(value);
    else if (key == "keyUse") {
      std::istringstream fields(value);
      std::string name;
      long long presses = 0, chosen = 0;
      fields >> name >> presses >> chosen;
      for (int use = 0; use < kKeyUseCount; ++use)
        if (name == KeyUseName(static_cast<EKeyUse>(use))) {
          player_.keyUses[static_cast<size_t>(use)] = presses;
          player_.otherKeysChosen[static_cast<size_t>(use)] = chosen;
        }
    }
    else if (key == "suspendScene") suspendScene_ = value;
    else if (key == "suspendHash" || key == "random") numbers[key] = static_cast<long long>(std::stoull(value));
    else numbers[key] = std::atoll(value.c_str());
  }
  runsStarted_ = static_cast<int>(numbers["runsStarted"]);
  runsDone_ = static_cast<int>(numbers["runsDone"]);
  resumes_ = static_cast<int>(numbers["resumes"]);
  monstersDrawn_ = numbers["monstersDrawn"];
  collapses_ = static_cast<int>(numbers["collapses"]);
  helplessEnds_ = static_cast<int>(numbers["helplessEnds"]);
  suspensions_ = static_cast<int>(numbers["suspensions"]);
  newProcessContinues_ = static_cast<int>(numbers["newProcessContinues"]);
  storageVisits_ = static_cast<int>(numbers["storageVisits"]);
  broughtIn_ = static_cast<int>(numbers["broughtIn"]);
  player_.trapThrows = numbers["trapThrows"];
  itemsWaited_ = numbers["itemsWaited"];
  itemsOverTraps_ = numbers["itemsOverTraps"];
  itemsTakenByTraps_ = numbers["itemsTakenByTraps"];
  runFrames_ = numbers["runFrames"];
  process_ = static_cast<int>(numbers["process"]) + 1;
  runStartFrame_ = 0;
  current_ = SRunRecord{};
  current_.number = static_cast<int>(numbers["runNumber"]);
  current_.seed = static_cast<uint32_t>(numbers["runSeed"]);
  maxFloor_ = static_cast<int>(numbers["maxFloor"]);
  turns_ = static_cast<int>(numbers["turns"]);
  lastFloor_ = static_cast<int>(numbers["lastFloor"]);
  lastFloorTurns_ = static_cast<int32_t>(numbers["lastFloorTurns"]);
  player_.SetRandomState(static_cast<uint64_t>(numbers["random"]));
  player_.dungeonTurn = static_cast<int>(numbers["dungeonTurn"]);
  player_.listRunStarted = numbers["listRun"] != 0;
  suspendHash_ = static_cast<uint64_t>(numbers["suspendHash"]);
  // The run goes on where the last process suspended it: continued from the title.
  inRun_ = true;
  runEnded_ = false;
  suspendPending_ = true;
  pendingInNewProcess_ = true;
  bagChecked_ = true;
  player_.goal = EGoal::kPlay;
  return true;
}

bool CSession::CheckFrame(const SBotView& view) {
  SGameResource& game = *view.game;
  // An error box in a bot's run is a failure of the game.
  if (d_.boxes->ShownCount() > boxesSeen_) {
    const auto shown = d_.boxes->Shown();
    boxesSeen_ = shown.size();
    const auto& box = shown.back();
    return Fail("message box \"" + sjis::ToUtf8(box.caption) + "\": " + sjis::ToUtf8(box.text));
  }
  const SDrawReport& report = game.drawReport;
  const bool charactersDrawn = report.characterPasses != characterPasses_;
  characterPasses_ = report.characterPasses;
  const bool menuDrawn = report.menuPasses != menuPasses_;
  menuPasses_ = report.menuPasses;
  const bool statusDrawn = report.statusPasses != statusPasses_;
  statusPasses_ = report.statusPasses;

  const bool idle = CBotPlayer::IsDungeonIdle(view);
  if (view.dungeon != nullptr && game.playMode == SGameResource::kPlayModeNormal && game.floor > 0) {
    if (idle && charactersDrawn) {
      const std::string fault = botcheck::CheckMonstersDrawn(game, report, true);
      if (!fault.empty()) return Fail(fault);
      if (!wasIdle_) monstersDrawn_ += static_cast<long long>(botcheck::MonstersInView(game).size());
    }
    if (idle && statusDrawn) {
      const std::string fault = botcheck::CheckStatusLine(game, report);
      if (!fault.empty()) return Fail(fault);
    }
  }
  const bool collapsing = view.dungeon != nullptr && game.playMode == SGameResource::kPlayModeNormal &&
                          ConsequenceQueueOf(game).Current().kind == runevents::kFloorCollapse;
  if (collapsing && !collapseSeen_) ++collapses_;
  collapseSeen_ = collapsing;
  if (view.menu != nullptr) {
    const int state = view.menu->GetState();
    const bool live = state > kMenuStateNone && state <= kMenuStateLast && state != kMenuStateEnd;
    if (menuDrawn) {
      menuUndrawn_ = 0;
      const std::string fault = botcheck::CheckMenuDrawn(report);
      if (!fault.empty()) return Fail(fault);
    } else if (live && ++menuUndrawn_ > 3) {
      return Fail("menu state " + std::to_string(state) + " is live but the menu scene drew nothing for " +
                  std::to_string(menuUndrawn_) + " frames");
    }
  } else {
    menuUndrawn_ = 0;
  }
  const bool onFloor = (view.dungeon != nullptr || view.menu != nullptr) && game.floor > 0 &&
                       !game.dungeonName.empty() && game.playMode == SGameResource::kPlayModeNormal;
  if (onFloor) {
    // A knock-back into a character stops on that character's cell and a queued placement
    // then moves the flung one beside it, so two characters may share a cell while an action
    // is still being carried out; once both queues are empty nobody may.
    if (game.consequenceStack->Size() == 0 && game.turnStack->Size() == 0) {
      const std::string fault = botcheck::CheckSharedCells(game);
      if (!fault.empty()) return Fail(fault + "; " + DescribeFloor());
    }
    std::string fault = botcheck::CheckItemLedger(game, idle);
    if (!fault.empty()) return Fail(fault);
  }
  if (idle && !wasIdle_) NoteTurn(view);
  // Turns she takes unasked since her last command (asleep, say).
  if (view.dungeon != nullptr && game.playMode == SGameResource::kPlayModeNormal && game.floor > 0) {
    if (idle) helplessSinceCommand_ = false;
    else if (CTurnEngine::HeroinePassesUnasked(game)) helplessSinceCommand_ = true;
  }
  wasIdle_ = idle;

  // The stuck check: keys pressed, nothing changes.
  if (frame_ % kStuckHashEvery == 0) stuckState_ = LogicalStateHash(game);
  if (stuck_.Frame(heldThisFrame_, stuckState_, ScreenSignature(view))) {
    return Fail("stuck: " + std::to_string(kStuckFrames) + " frames of pressed keys changed nothing; " +
                DescribeScreen(view) + (game.bossOnFloor != 0 ? ", a boss on the floor" : "") +
                ", last keys: " + LastKeys());
  }
  return true;
}

int CSession::Run() {
  SGameResource& game = Game();
  // Every run gets the session's next seed; the run starts with it.
  game.runSeedSource = [this](int& seed, uint16_t& second) {
    ++runsStarted_;
    const uint32_t s = RunSeedOf(o_.seed, runsStarted_);
    seed = static_cast<int>(s);
    second = static_cast<uint16_t>(s >> 7);
    current_ = SRunRecord{};
    current_.number = runsStarted_;
    current_.seed = s;
    inRun_ = true;
    runEnded_ = false;
    runStartFrame_ = frame_;
    runFrames_ = 0;
    storageVisit_ = false;
    maxFloor_ = 0;
    turns_ = 0;
    lastFloor_ = -1;
    turnsSinceSuspend_ = 0;
    player_.goal = EGoal::kPlay;
  };
  game.runEndObserver = [this] { OnRunEnd(); };
  if (!o_.handoff.empty() && fs::exists(o_.handoff) && !ReadHandoff()) return 1;

  for (;;) {
    // The keys of the press under way.
    d_.input->ReleaseAll();
    heldThisFrame_ = holdLeft_ > 0;
    if (holdLeft_ > 0) {
      for (int code : press_.codes) d_.input->SetKey(code, true);
      --holdLeft_;
    } else if (gapLeft_ > 0) {
      --gapLeft_;
    }
    d_.tick();
    if (!d_.app->Frame()) {
      Fail("the game closed");
      return 1;
    }
    ++frame_;
    if (o_.screenEvery > 0 && frame_ % o_.screenEvery == 0) {
      std::printf("screen %lld %016llx\n", static_cast<long long>(frame_),
                  static_cast<unsigned long long>(PictureHash(d_.app->GetBackSurface())));
    }
    const SBotView view = View();
    if (!CheckFrame(view)) return 1;
    NoteCoverage(view);
    // The save the walkthrough made opens every dungeon before the camp's menu is built.
    if (o_.allDungeons && view.sceneId == OrlendGameBase::kSceneCamp) OpenEveryDungeon(game);

    // A run that ended is replayed once the camp or the title is back.
    if (runEnded_ && view.dungeon == nullptr && view.sceneId != OrlendGameBase::kSceneMenu) {
      inRun_ = false;
      runEnded_ = false;
      if (!ReplayFinishedRun()) return 1;
      ++runsDone_;
      std::printf("run %d seed %u dungeon %s floors %d turns %d result %s state %s\n", current_.number,
                  current_.seed, current_.dungeon.c_str(), current_.floors, current_.turns, current_.result.c_str(),
                  FormatStateHash(current_.state).c_str());
      std::fflush(stdout);
      if (runsDone_ >= o_.runs) {
        std::printf("bot runs %d failures 0 monsters_drawn %lld resumes %d collapses %d helpless_ends %d\n",
                    runsDone_, monstersDrawn_, resumes_, collapses_, helplessEnds_);
        PrintCoverage();
        return 0;
      }
      // Only a run the bot chose from the list moves it on: a new save's first run is the
      // story's, and the dungeon the session starts at is still to come.
      if (player_.listRunStarted) ++player_.dungeonTurn;
      player_.listRunStarted = false;
    }
    // A visit to the storage floor draws a run seed as a run does but ends with no run line:
    // once the camp is back the visit is over, and the camp's time counts as between runs.
    // (Seen on the storage floor: the frame that starts the visit still shows the camp.)
    if (inRun_ && !runEnded_ && view.dungeon != nullptr && game.IsStorageRun()) storageVisit_ = true;
    if (storageVisit_ && (view.sceneId == OrlendGameBase::kSceneCamp ||
                          (view.menu != nullptr && view.menu->GetState() == kMenuStateCampMenu))) {
      storageVisit_ = false;
      inRun_ = false;
      betweenRunsSince_ = frame_;
    }
    // Between runs (the walkthrough, the camp, the title) a player gets into the next
    // run within a few minutes.
    if (!inRun_ && frame_ - betweenRunsSince_ > kFramesBetweenRuns) {
      Fail("no run started for " + std::to_string(kFramesBetweenRuns) + " frames (since frame " +
           std::to_string(betweenRunsSince_) + " of process " + std::to_string(process_) + " of the session); " +
           DescribeScreen(view) + "; the last keys: " + LastKeys());
      return 1;
    }
    if (inRun_) betweenRunsSince_ = frame_;
    if (inRun_ && !runEnded_ && ++runFrames_ > o_.framesPerRun) {
      Fail("run " + std::to_string(runsStarted_) + (storageVisit_ ? " (a storage visit)" : "") + " took more than " +
           std::to_string(o_.framesPerRun) + " frames of its own (started or continued at frame " +
           std::to_string(runStartFrame_) + " of process " + std::to_string(process_) + " of the session, " +
           std::to_string(runFrames_ - (frame_ - runStartFrame_)) + " frames in earlier processes); " +
           DescribeScreen(view) + "; the last keys: " + LastKeys());
      return 1;
    }

    const bool idle = CBotPlayer::IsDungeonIdle(view);
    // The continued run must be the run that was suspended: compared as soon as the run is
    // back and waits for the player, in the dungeon or in a menu the run opened (a run
    // suspended on the stairs comes back with the stairs menu, its last step re-executed).
    const bool runBack = idle || (view.menu != nullptr && view.menu->GetState() == kMenuStateStairsMenu &&
                                  game.playMode == SGameResource::kPlayModeNormal &&
                                  game.consequenceStack->Size() == 0 && game.turnStack->Size() == 0);
    if (suspendPending_ && runBack && player_.goal != EGoal::kSuspend) {
      suspendPending_ = false;
      const uint64_t now = LogicalStateHash(game);
      if (now != suspendHash_) {
        // Both states are left in the game folder for a reader of their bytes.
        std::ofstream(fs::path(o_.gameFolder) / "bot_suspended.state", std::ios::binary) << suspendBytes_;
        std::ofstream(fs::path(o_.gameFolder) / "bot_continued.state", std::ios::binary) << LogicalStateBytes(game);
        // A continue in a new process has no layout of the suspended state: the continued
        // one's stands in.
        if (pendingInNewProcess_) suspendLayout_ = LogicalStateLayout(game);
        Fail(std::string("the continued run is not the suspended one") +
             (pendingInNewProcess_ ? " (continued by a new process)" : "") + ": state " + FormatStateHash(now) +
             " after the continue, " + FormatStateHash(suspendHash_) + " before the suspension; " +
             DescribeParting(LogicalStateBytes(game), suspendBytes_, suspendLayout_) + "; before the suspension: " +
             suspendScene_ + "; after the continue: " + DescribeFloor());
        return 1;
      }
      ++resumes_;
      if (pendingInNewProcess_) ++newProcessContinues_;
      pendingInNewProcess_ = false;
      turnsSinceSuspend_ = 0;
    }
    if (inRun_ && !runEnded_ && !eventPending_) {
      // A goal event that ends the run (the first dungeon's first goal, the final
      // dungeon's) is where its replay ends: the run's last state to compare is the one it
      // began in, taken before its first step.
      const CActionQueue& consequences = ConsequenceQueueOf(game);
      const SActionEntry& entry = consequences.Current();
      if (entry.kind == runevents::kScenarioEvent &&
          (entry.E == runevents::kEventBeginnerGoal || entry.E == runevents::kEventFinal)) {
        if (consequences.GetFrame() > 1) {
          Fail("the goal event of run " + std::to_string(current_.number) + " was under way before the bot saw it");
          return 1;
        }
        eventHash_ = LogicalStateHash(game);
        eventBytes_ = LogicalStateBytes(game);
        eventLayout_ = LogicalStateLayout(game);
        eventScene_ = DescribeFloor();
        eventPending_ = true;
      }
    }
    if (idle && inRun_ && !runEnded_ && player_.goal == EGoal::kPlay && !game.IsStorageRun() &&
        !game.IsGoalFloor()) {
      // A suspension that is due comes before giving up, so the last turns are compared too.
      if (o_.suspendEvery > 0 && turnsSinceSuspend_ >= o_.suspendEvery) player_.goal = EGoal::kSuspend;
      else if (turns_ >= o_.turnsPerRun) player_.goal = EGoal::kGiveUp;
    }
    // Suspended: the title is back, and the run is to be continued.
    if (player_.goal == EGoal::kSuspend && suspendPending_ &&
        (view.sceneId == OrlendGameBase::kSceneTitle ||
         (view.menu != nullptr && view.menu->GetState() == kMenuStateTitleMenu))) {
      player_.goal = EGoal::kPlay;
      ++suspensions_;
      // Every K-th suspended run is continued by the next process, as a player who quit
      // the game and started it again.
      if (o_.newProcessEvery > 0 && !o_.handoff.empty() && suspensions_ % o_.newProcessEvery == 0) {
        if (!WriteHandoff()) return 1;
        std::printf("handoff run %d turn %d to a new process\n", current_.number, turns_);
        std::fflush(stdout);
        return kHandoffExit;
      }
    }

    if (o_.verbose && frame_ % 600 == 0) {
      std::string why = "idle";
      CBotPlayer::IsDungeonIdle(view, &why);
      std::printf("frame %lld scene %d dungeon: %s; state %s screen %s, %d pressed frames unchanged\n", frame_,
                  view.sceneId, why.c_str(), FormatStateHash(stuckState_).c_str(),
                  FormatStateHash(ScreenSignature(view)).c_str(), stuck_.PressedFramesWithoutChange());
      std::fflush(stdout);
    }
    if (holdLeft_ > 0 || gapLeft_ > 0) continue;
    SKeyPress next;
    player_.suspendStarted = false;
    player_.giveUpStarted = false;
    if (!player_.Decide(view, next)) continue;
    if (player_.giveUpStarted) {
      giveUpHash_ = LogicalStateHash(game);
      giveUpBytes_ = LogicalStateBytes(game);
      giveUpLayout_ = LogicalStateLayout(game);
      giveUpScene_ = DescribeFloor();
      giveUpPending_ = true;
    }
    if (player_.suspendStarted) {
      // The state the continue must come back to, taken before the key that suspends.
      suspendHash_ = LogicalStateHash(game);
      suspendBytes_ = LogicalStateBytes(game);
      suspendLayout_ = LogicalStateLayout(game);
      suspendScene_ = DescribeFloor();
      suspendPending_ = true;
    }
    press_ = next;
    holdLeft_ = std::max(1, next.hold);
    gapLeft_ = std::max(0, next.gap);
    keys_.push_back(KeyNames(next.codes));
    while (keys_.size() > static_cast<size_t>(kKeyLog)) keys_.pop_front();
    if (o_.verbose)
      std::printf("frame %lld scene %d press %s: %s\n", frame_, view.sceneId, KeyNames(next.codes).c_str(),
                  player_.lastReason.c_str());
  }
}

}  // namespace

uint32_t RunSeedOf(uint64_t botSeed, int run) {
  uint64_t z = botSeed * 1000003ull + static_cast<uint64_t>(run) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) & 0x7FFFFFFFu);
}

int RunSession(const SSessionDevices& devices, const SSessionOptions& options) {
  CSession session(devices, options);
  return session.Run();
}

}  // namespace bot
