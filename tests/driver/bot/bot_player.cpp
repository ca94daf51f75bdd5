#include "bot/bot_player.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/monster_definition.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/terrain_ids.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_menu.h"
#include "shell/input_buttons.h"
#include "shell/scene_control.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/throwing.h"

namespace bot {

namespace {

constexpr int kDx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr int kDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};

// Frames a player waits for the game to take a command before trying keys.
constexpr int kPatienceFrames = 180;
// One idle moment in this many gives a key that is no step or blow (a map, look mode, the
// message history, ...) in place of a step.
constexpr int kOtherKeyOdds = 6;

bool Walkable(const SGameResource& game, int x, int y) {
  if (x < 0 || y < 0 || x >= IMapControl::kWidth || y >= IMapControl::kHeight) return false;
  return game.map->GetCell(x, y).terrain > 4;
}

// A diagonal step (and blow) is only tried with both corner cells open floor.
bool CornersOpen(const SGameResource& game, int x, int y, int d) {
  if ((d & 1) == 0) return true;
  return Walkable(game, x + kDx[d], y) && Walkable(game, x, y + kDy[d]);
}

bool IsHostile(const SMonster& c) { return c.kind == characters::kKindMonster && c.hp > 0; }

std::string Plain(const std::string& text);

// A command line's label as the coverage names it (UTF-8, no blanks around it).
std::string CommandLabel(const std::string& line) {
  std::string label = sjis::ToUtf8(Plain(line));
  while (!label.empty() && label.back() == ' ') label.pop_back();
  while (label.size() >= 3 && label.compare(label.size() - 3, 3, "　") == 0) label.resize(label.size() - 3);
  return label;
}

int BagCount(const SBotView& view) {
  int n = 0;
  if (view.game != nullptr)
    for (uint16_t item : view.game->bag)
      if (item != kNoId) ++n;
  return n;
}

std::string Plain(const std::string& text) {
  // Leading blanks (half and full width) do not count.
  size_t i = 0;
  const std::string& wide = SJ("　");
  for (;;) {
    if (i < text.size() && text[i] == ' ') ++i;
    else if (text.compare(i, wide.size(), wide) == 0) i += wide.size();
    else break;
  }
  return text.substr(i);
}

}  // namespace

std::string KeyNames(const std::vector<int>& codes) {
  std::string out;
  for (int code : codes) {
    if (!out.empty()) out += "+";
    switch (code) {
      case key::kZ: out += "Z"; break;
      case key::kX: out += "X"; break;
      case key::kC: out += "C"; break;
      case key::kV: out += "V"; break;
      case key::kA: out += "A"; break;
      case key::kS: out += "S"; break;
      case key::kD: out += "D"; break;
      case key::kF: out += "F"; break;
      case key::kW: out += "W"; break;
      case key::kSpace: out += "Space"; break;
      case key::kL: out += "L"; break;
      case key::kUp: out += "Up"; break;
      case key::kDown: out += "Down"; break;
      case key::kLeft: out += "Left"; break;
      case key::kRight: out += "Right"; break;
      case key::kPad7: out += "Num7"; break;
      case key::kPad9: out += "Num9"; break;
      case key::kPad1: out += "Num1"; break;
      case key::kPad3: out += "Num3"; break;
      case key::kPad8: out += "Num8"; break;
      case key::kPad4: out += "Num4"; break;
      case key::kPad2: out += "Num2"; break;
      case key::kPad6: out += "Num6"; break;
      case key::kTab: out += "Tab"; break;
      case key::kEscape: out += "Esc"; break;
      default: out += "key" + std::to_string(code); break;
    }
  }
  return out.empty() ? "none" : out;
}

const char* KeyUseName(EKeyUse use) {
  static constexpr std::array<const char*, kKeyUseCount> kNames = {
      "walk",         "walk-numpad",    "walk-two-arrows", "dash",        "auto-dash",    "diagonal-only",
      "act",          "turn",           "rest",            "trigger",     "menu",         "ally-tactics",
      "message-next", "message-skip",   "history",         "history-scroll", "history-close", "look",
      "look-cursor",  "look-fast",      "look-map",        "look-end",    "full-map",     "map-guide",
      "map-cursor",   "map-fast",       "map-origin",      "map-diagonal", "map-close",   "map-hold",
      "small-map",    "bag",            "bag-page",        "bag-cursor",  "bag-tidy",     "bag-turn",
      "bag-mark",     "bag-support",    "bag-close",       "double-speed"};
  const int at = static_cast<int>(use);
  return at >= 0 && at < kKeyUseCount ? kNames[static_cast<size_t>(at)] : "?";
}

int DirectionKey(int direction) {
  static constexpr int kKeys[8] = {key::kDown, key::kPad1, key::kLeft, key::kPad7,
                                   key::kUp,   key::kPad9, key::kRight, key::kPad3};
  return kKeys[direction & 7];
}

std::vector<int> ArrowKeys(int direction) {
  switch (direction & 7) {
    case 0: return {key::kDown};
    case 1: return {key::kDown, key::kLeft};
    case 2: return {key::kLeft};
    case 3: return {key::kUp, key::kLeft};
    case 4: return {key::kUp};
    case 5: return {key::kUp, key::kRight};
    case 6: return {key::kRight};
    default: return {key::kDown, key::kRight};
  }
}

int NumpadKey(int direction) {
  static constexpr int kKeys[8] = {key::kPad2, key::kPad1, key::kPad4, key::kPad7,
                                   key::kPad8, key::kPad9, key::kPad6, key::kPad3};
  return kKeys[direction & 7];
}

CBotPlayer::CBotPlayer(uint64_t seed) : rng_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

uint64_t CBotPlayer::Next() {
  // splitmix64: the bot's own choices never draw from the game's generator.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

bool CBotPlayer::IsDungeonIdle(const SBotView& view, std::string* why) {
  auto no = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  if (view.dungeon == nullptr || view.game == nullptr) return no("no dungeon");
  SGameResource& game = *view.game;
  CSceneGameMain& scene = *view.dungeon;
  if (game.playMode != SGameResource::kPlayModeNormal || game.floor <= 0) return no("not in normal play");
  if (scene.GetFade().IsRunning() || scene.IsFloorChangePending() || scene.IsFadedOut() ||
      scene.IsReturningToTitle())
    return no("fade or floor change");
  if (game.menuPending != 0 || game.goToCampRequest != 0 || game.endOfReplayRequest != 0) return no("scene request");
  if (game.consequenceStack->Size() != 0) return no("consequence stack");
  if (game.turnStack->Size() != 0) return no("turn stack");
  if (game.messages.IsBusy()) return no("messages");
  if (!game.effectList1.empty()) return no("effects");
  if (game.IsAnyoneAnimating()) return no("motions");
  const CTurnEngine& engine = scene.GetEngine();
  if (engine.turn.turnPhase != 0) return no("turn phase");
  if (engine.turn.current.kind == 7 || engine.turn.itemPrompt || engine.turn.stairsPrompt)
    return no("dash or prompt");
  if (!game.commandQueue.empty() || game.forcedCommand.kind > 0) return no("commands queued");
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  if (heroine.viewLock != 0 || engine.input.fullMap) return no("look or full map");
  if (heroine.bad.sleep != 0 || heroine.bad.paralysis != 0 || heroine.bad.frozen != 0) return no("helpless");
  if (game.inputInt > 0) return no("input pause");
  return true;
}

bool CBotPlayer::Decide(const SBotView& view, SKeyPress& press) {
  press = SKeyPress{};
  lastReason.clear();
  // The patience with a busy dungeon counts only while the dungeon is in play: a wait that
  // began before a suspension must not run on through the title and the continue, or the
  // bot tries keys on a continued run that is still fading in and moves her before the
  // continued state is compared with the suspended one.
  if (view.sceneId != OrlendGameBase::kSceneGameMain || view.game == nullptr ||
      view.game->playMode != SGameResource::kPlayModeNormal)
    busySince_ = -1;
  if (view.sceneId != OrlendGameBase::kSceneMenu) menuPresses_ = 0;
  switch (view.sceneId) {
    case OrlendGameBase::kSceneMenu:
      if (view.menu != nullptr) return DecideMenu(view, press);
      return false;
    case OrlendGameBase::kSceneGameMain:
      return DecideDungeon(view, press);
    case OrlendGameBase::kSceneTitle:
    case OrlendGameBase::kSceneCamp:
    case OrlendGameBase::kSceneRanking:
    default:
      // The walkthrough, the fades and the camp's story wait for the confirm key.
      press.codes = {key::kZ};
      press.hold = 2;
      press.gap = 6;
      lastReason = "confirm on scene " + std::to_string(view.sceneId);
      return true;
  }
}

// ------------------------------------------------------------------ menus

const SWindowRecord* CBotPlayer::Interactive(const SBotView& view) {
  const auto& windows = SelectWindowOf(*view.game).Windows();
  if (windows.empty()) return nullptr;
  const int top = windows.back().level;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (it->level != top) break;
    if (it->cursor >= 0 && !it->items.empty()) return &*it;
  }
  return nullptr;
}

int CBotPlayer::FindLine(const SWindowRecord& window, const std::string& text) {
  for (size_t i = 0; i < window.items.size(); ++i)
    if (window.items[i].selectable && Plain(window.items[i].text).find(text) != std::string::npos)
      return static_cast<int>(i);
  return -1;
}

std::vector<int> CBotPlayer::Reachable(const SWindowRecord& window) {
  const int n = static_cast<int>(window.items.size());
  std::vector<int> lines;
  if (n == 0) return lines;
  std::vector<bool> seen(static_cast<size_t>(n), false);
  const int start = window.cursor >= 0 && window.cursor < n ? window.cursor : 0;
  seen[static_cast<size_t>(start)] = true;
  std::deque<int> queue{start};
  while (!queue.empty()) {
    const int c = queue.front();
    queue.pop_front();
    lines.push_back(c);
    for (uint32_t bit : {button::kDown, button::kUp, button::kRight, button::kLeft}) {
      const int next = MoveWindowCursor(window.type, n, window.height, c, bit);
      if (next < 0 || next >= n || seen[static_cast<size_t>(next)]) continue;
      seen[static_cast<size_t>(next)] = true;
      queue.push_back(next);
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool CBotPlayer::ChooseLine(const SWindowRecord& window, int target, SKeyPress& press) {
  const int n = static_cast<int>(window.items.size());
  if (target < 0 || target >= n) return false;
  const int cursor = window.cursor;
  if (cursor == target) {
    press.codes = {key::kZ};
    press.hold = 1;
    press.gap = 3;
    lastReason += " confirm line " + std::to_string(target);
    return true;
  }
  // The shortest key sequence by the windows' own cursor rule; the first key is pressed.
  static constexpr std::array<std::pair<uint32_t, int>, 4> kMoves = {
      {{button::kDown, key::kDown}, {button::kUp, key::kUp}, {button::kRight, key::kRight}, {button::kLeft, key::kLeft}}};
  std::vector<int> firstKey(static_cast<size_t>(n), -1);
  std::deque<int> queue;
  std::vector<bool> seen(static_cast<size_t>(n), false);
  const int start = cursor >= 0 && cursor < n ? cursor : 0;
  seen[static_cast<size_t>(start)] = true;
  queue.push_back(start);
  while (!queue.empty()) {
    const int c = queue.front();
    queue.pop_front();
    for (const auto& [bit, code] : kMoves) {
      const int next = MoveWindowCursor(window.type, n, window.height, c, bit);
      if (next < 0 || next >= n || seen[static_cast<size_t>(next)]) continue;
      seen[static_cast<size_t>(next)] = true;
      firstKey[static_cast<size_t>(next)] = c == start ? code : firstKey[static_cast<size_t>(c)];
      queue.push_back(next);
    }
  }
  int code = firstKey[static_cast<size_t>(target)];
  if (code == -1) {
    // A line the cursor never reaches from a line it stands on (a second column of a
    // list, say) cannot be chosen; a cursor off the lines is brought in first.
    if (cursor >= 0 && cursor < n) return false;
    code = target > cursor ? key::kDown : key::kUp;
  }
  press.codes = {code};
  press.hold = 1;
  press.gap = 2;
  lastReason += " move toward line " + std::to_string(target);
  return true;
}

bool CBotPlayer::DecideTextEntry(const SBotView& view, SKeyPress& press) {
  const CTextEntry& entry = view.menu->GetTextEntry();
  press.hold = 1;
  press.gap = 3;
  if (entry.position < 4) {
    if (entry.row == 0) {
      press.codes = {key::kDown};
      lastReason = "name entry: down to the letters";
    } else {
      press.codes = {key::kZ};
      lastReason = "name entry: a letter";
    }
    return true;
  }
  if (entry.row == 0 && entry.column == CTextEntry::kDone) {
    press.codes = {key::kZ};
    lastReason = "name entry: done";
  } else {
    // The button that jumps to "done".
    press.codes = {key::kF};
    lastReason = "name entry: to done";
  }
  return true;
}

bool CBotPlayer::DecideMenu(const SBotView& view, SKeyPress& press) {
  CSceneMenu& menu = *view.menu;
  const int state = menu.GetState();
  if (state == kMenuStateNameItemKind || state == kMenuStateItemMemo || state == kMenuStatePasswordEntry ||
      state == kMenuStateRenameEntry || state == kMenuStatePlayerNameEntry)
    return DecideTextEntry(view, press);
  const SWindowRecord* window = Interactive(view);
  lastReason = "menu " + std::to_string(state);
  // The title, the camp and the command menu are where the bot starts from.
  if (state == kMenuStateTitleMenu || state == kMenuStateCampMenu || state == kMenuStateCommandMenu) menuPresses_ = 0;
  ++menuPresses_;

  // A screen that takes the same key over and over without changing is left.
  const int cursor = window ? window->cursor : -2;
  if (state == menuState_ && cursor == menuCursor_) ++menuRepeats_;
  else menuRepeats_ = 0;
  menuState_ = state;
  menuCursor_ = cursor;

  auto choose = [&](const std::string& text) {
    if (window == nullptr) return false;
    const int at = FindLine(*window, sjis::FromUtf8(text));
    if (at < 0) return false;
    return ChooseLine(*window, at, press);
  };
  auto cancel = [&] {
    press.codes = {key::kX};
    press.hold = 1;
    press.gap = 3;
    lastReason += " cancel";
    return true;
  };
  auto confirm = [&] {
    press.codes = {key::kZ};
    press.hold = 1;
    press.gap = 3;
    lastReason += " confirm";
    return true;
  };
  auto line = [&](int target) { return window != nullptr && ChooseLine(*window, target, press); };

  const bool titleTrip = campPlan_ == ECampPlan::kRankings || campPlan_ == ECampPlan::kReplays;
  if (titleTrip && !campPlanDone_ && tripPresses_ > 0 && state != kMenuStateTitleMenu) {
    // On the title's rankings or replays: a look at a few screens, then back to the title.
    ++tripPresses_;
    if (tripPresses_ > 6) return cancel();
    if (window != nullptr && FindLine(*window, SJ("直近の冒険のリプレイデータを保存する")) >= 0)
      return choose("直近の冒険のリプレイデータを保存する");
  }
  switch (state) {
    case kMenuStateTitleMenu:
      if (titleTrip && !campPlanDone_ && window != nullptr) {
        const char* place = campPlan_ == ECampPlan::kRankings ? "ランキング" : "リプレイ";
        const int at = FindLine(*window, sjis::FromUtf8(place));
        if (tripPresses_ == 0 && at >= 0) {
          if (window->cursor == at) {
            tripPresses_ = 1;
            campPlacesVisited.insert(place);
          }
          return choose(place);
        }
        // Back from the trip (or the title offers no such place): into the save again.
        campPlanDone_ = true;
      }
      if (window != nullptr && FindLine(*window, SJ("冒険の続きから")) >= 0) return choose("冒険の続きから");
      return choose("新しくデータを作る") || confirm();
    case kMenuStateLoadList: return confirm();
    case kMenuStateContinueOrGiveUp:
      return choose(goal == EGoal::kGiveUp ? "冒険を諦めて拠点に戻る" : "ダンジョンの続きから") || confirm();
    case kMenuStateGiveUpRunQuestion: return choose("はい") || confirm();
    case kMenuStateNewDataDifficulty: {
      // A newcomer's save (the default): its story opens the first dungeon, and the second
      // once the first is cleared. The other two count the first as cleared and open the
      // second at once, so short runs go through both.
      static const char* const kNames[3] = {"ビギナー", "ノーマル", "エキスパート"};
      return choose(kNames[difficulty < 0 || difficulty > 2 ? 0 : difficulty]) || confirm();
    }
    case kMenuStateNameNotice: return confirm();
    case kMenuStateYesNo:
      // The walkthrough's question about checking for a new version: no network here.
      if (view.titleSetup) return choose("いいえ") || line(1);
      return choose("はい") || line(0);
    case kMenuStateCampMenu: {
      keeperTalked_ = false;
      keeperServices_ = 0;
      circleDrawn_ = false;
      // The next floor is a new one, even a storage floor after a storage floor.
      floorSeen_ = -1;
      underfootTried_.clear();
      underfootCommand_.clear();
      if (emptyBag_ && campTrips && !bagStored_ && BagCount(view) > 0) {
        // What the dungeons refused goes into the storage, kept for a later run.
        bagStored_ = true;
        emptyBag_ = false;
        refusedInARow_ = 0;
        campPlan_ = ECampPlan::kStorage;
        campPlanDone_ = false;
      }
      if (emptyBag_) {
        // One item after another is let go of (its camp window names that 捨てる, or 壊す
        // for a trap, 消す for a circle); an item that stays where it was after a few tries
        // ends the emptying.
        const int bag = BagCount(view);
        if (bag == emptyBagSeen_) ++emptyTries_;
        else emptyTries_ = 0;
        emptyBagSeen_ = bag;
        if (view.game != nullptr && view.game->bag[0] != kNoId && emptyTries_ < 3) {
          itemSlot_ = 0;
          itemCommand_ = "捨てる";
          return choose("持ち物の確認") || confirm();
        }
        emptyBag_ = false;
        emptyTries_ = 0;
        emptyBagSeen_ = -1;
      }
      // Who plays: changed before the dungeon when another is wanted.
      if (wantedPlayer_ >= 0 && view.game != nullptr && view.game->playerCharacter != wantedPlayer_ &&
          window != nullptr && FindLine(*window, SJ("プレイヤー変更")) >= 0) {
        if (window->cursor == FindLine(*window, SJ("プレイヤー変更"))) campPlacesVisited.insert("プレイヤー変更");
        return choose("プレイヤー変更");
      }
      // The form of the next dungeon: a round through the list in each.
      if (bothForms && window != nullptr && FindLine(*window, SJ("ゲーム難易度を変更する")) >= 0) {
        const int size = listSize_ > 0 ? listSize_ : 29;
        wantedMode_ = (dungeonTurn / size) % 2 == 0 ? 1 : 2;
        if (view.game != nullptr && static_cast<int>(view.game->flag.mode) != wantedMode_) {
          if (window->cursor == FindLine(*window, SJ("ゲーム難易度を変更する"))) campPlacesVisited.insert("難易度変更");
          return choose("ゲーム難易度を変更する");
        }
      }
      // A run that came home alive brings its bag: it goes into the storage first.
      if (campTrips && campPlan_ == ECampPlan::kNone && !campPlanDone_ && BagCount(view) > 0 && Below(2) == 0)
        campPlan_ = ECampPlan::kStorage;
      if (campTrips && campPlan_ == ECampPlan::kNone && !campPlanDone_) {
        // Now and then the next runs are played by another: a companion's form offers item
        // commands the heroine's does not (drawing magic power from a weapon, changing a
        // scroll).
        if (Below(3) == 0) wantedPlayer_ = Below(4);
        // One place of the camp before some of the dungeons.
        switch (Below(12)) {
          case 0:
          case 4:
          case 5:
          case 6: campPlan_ = ECampPlan::kStorage; break;
          case 1: campPlan_ = ECampPlan::kSave; break;
          case 2: campPlan_ = ECampPlan::kRankings; break;
          case 3: campPlan_ = ECampPlan::kReplays; break;
          default: campPlan_ = ECampPlan::kDungeon; break;
        }
        tripPresses_ = 0;
      }
      if (!campPlanDone_ && window != nullptr) {
        const char* line = nullptr;
        switch (campPlan_) {
          case ECampPlan::kStorage: line = "倉庫に入る"; break;
          case ECampPlan::kSave: line = "セーブ"; break;
          case ECampPlan::kRankings:
          case ECampPlan::kReplays: line = "セーブして中断"; break;
          default: break;
        }
        if (line != nullptr) {
          // "セーブ" is also the start of "セーブして中断": the exact line is looked for.
          int at = -1;
          for (size_t i = 0; i < window->items.size(); ++i)
            if (window->items[i].selectable && Plain(window->items[i].text) == sjis::FromUtf8(line))
              at = static_cast<int>(i);
          if (at >= 0) {
            if (window->cursor == at) {
              campPlacesVisited.insert(line);
              // The storage visit and the save are done once chosen; a title trip once the
              // title is back.
              if (campPlan_ == ECampPlan::kStorage || campPlan_ == ECampPlan::kSave) campPlanDone_ = true;
            }
            return ChooseLine(*window, at, press);
          }
          campPlanDone_ = true;
        }
      }
      return choose("ダンジョンへ向かう") || confirm();
    }
    case kMenuStateCompanionChoice:
      // The list holds everyone in the order of their codes.
      if (wantedPlayer_ < 0 || window == nullptr || wantedPlayer_ >= static_cast<int>(window->items.size()) ||
          menuRepeats_ > 4)
        return cancel();
      return line(wantedPlayer_);
    case kMenuStateDifficultyChoice:
      if (wantedMode_ == 2) return choose("エキスパート") || cancel();
      if (wantedMode_ == 1) return choose("ノーマル") || cancel();
      return cancel();
    case kMenuStateKeeperMenu: {
      // The storage keeper's services: what the bag brought home is deposited, then a few
      // things are withdrawn (they go into the next dungeon), then away.
      if (menuRepeats_ > 4) return cancel();
      const int bag = BagCount(view);
      const char* service = nullptr;
      if (keeperServices_ == 0 && bag > 0) service = "持ち物を預ける";
      // (Nothing is withdrawn on a visit that stores what the dungeons refused.)
      else if (keeperServices_ <= 1 && !bagStored_) service = "アイテムを引き出す";
      if (service == nullptr || window == nullptr) return cancel();
      const int at = FindLine(*window, sjis::FromUtf8(service));
      if (at < 0) {
        keeperServices_ = 2;
        return cancel();
      }
      if (window->cursor == at) {
        keeperServices_ = std::string(service) == "持ち物を預ける" ? 1 : 2;
        campPlacesVisited.insert(service);
        // Everything deposited; one to four things withdrawn.
        movesLeft_ = service == std::string("持ち物を預ける") ? bag : 1 + Below(4);
      }
      return ChooseLine(*window, at, press);
    }
    case kMenuStateDepositList:
    case kMenuStateWithdrawList: {
      // One item a press, a line of the list drawn at random, until enough have moved.
      if (window == nullptr || movesLeft_ <= 0 || menuRepeats_ > 6) return cancel();
      if (pickedLine_ < 0 || pickedLine_ >= static_cast<int>(window->items.size()) ||
          !window->items[static_cast<size_t>(pickedLine_)].selectable) {
        std::vector<int> lines;
        for (int i : Reachable(*window))
          if (window->items[static_cast<size_t>(i)].selectable) lines.push_back(i);
        if (lines.empty()) return cancel();
        pickedLine_ = state == kMenuStateDepositList ? lines.front()
                                                      : lines[static_cast<size_t>(Below(static_cast<int>(lines.size())))];
      }
      if (window->cursor == pickedLine_) {
        --movesLeft_;
        pickedLine_ = -1;
        return confirm();
      }
      return line(pickedLine_);
    }
    case kMenuStateDungeonList: {
      if (window == nullptr) return confirm();
      entryRefused_ = false;
      // The bag to empty, or another player to choose: back to the camp's menu first.
      if (emptyBag_) return cancel();
      if (wantedPlayer_ >= 0 && view.game != nullptr && view.game->playerCharacter != wantedPlayer_) return cancel();
      // The dungeons' names: the lines the cursor reaches (the records beside them are
      // a column of their own).
      std::vector<int> lines;
      for (int i : Reachable(*window))
        if (window->items[static_cast<size_t>(i)].selectable) lines.push_back(i);
      if (lines.empty()) return cancel();
      for (size_t i = 0; i < window->items.size(); ++i)
        lastReason += std::string(" [") + (window->items[i].selectable ? "" : "#") +
                      sjis::ToUtf8(Plain(window->items[i].text)) + "]";
      // The list is paged (five a page): the dungeon's page first, then its line.
      const int count = static_cast<int>(menu.GetDungeonNames().size());
      if (count > 0 && menu.GetDungeonNames()[0].compare(0, 2, "#n") != 0) {
        listSize_ = count;
        if (bothForms && wantedMode_ != 0 && view.game != nullptr && static_cast<int>(view.game->flag.mode) != wantedMode_)
          return cancel();
        const int entry = dungeonTurn % count;
        const int page = entry / 5;
        if (menu.GetDungeonPage() != page) {
          press.codes = {key::kRight};
          press.hold = 1;
          press.gap = 3;
          lastReason += " next page";
          return true;
        }
        const int row = entry % 5;
        if (std::find(lines.begin(), lines.end(), row) != lines.end()) return line(row);
      }
      return line(lines[static_cast<size_t>(dungeonTurn) % lines.size()]);
    }
    case kMenuStateDungeonEntryMenu:
      if (entryRefused_) return cancel();
      return choose("ダンジョンに入る") || confirm();
    case kMenuStateAllySelection:
    case kMenuStatePlayerSelection: {
      if (entryRefused_) return cancel();
      if (window == nullptr) return confirm();
      if (state == kMenuStatePlayerSelection && menuRepeats_ <= 4) {
        // Who plays: the heroine or one of the companions (their forms have commands of
        // their own, such as drawing magic power from an item), drawn once a screen.
        if (pickedLine_ < 0 || pickedLine_ >= static_cast<int>(window->items.size()) ||
            !window->items[static_cast<size_t>(pickedLine_)].selectable) {
          std::vector<int> lines;
          for (int i : Reachable(*window))
            if (window->items[static_cast<size_t>(i)].selectable) lines.push_back(i);
          if (!lines.empty()) pickedLine_ = lines[static_cast<size_t>(Below(static_cast<int>(lines.size())))];
        }
        if (pickedLine_ >= 0) {
          if (window->cursor == pickedLine_) {
            pickedLine_ = -1;
            return confirm();
          }
          return line(pickedLine_);
        }
      }
      // The first line (the decision, or the first player) when it can be chosen; else a
      // companion not yet in the party is added (a dungeon that wants three of them); a
      // screen that still will not let her in is left, and the next dungeon tried.
      if (!window->items.empty() && window->items[0].selectable) return line(0);
      if (menuRepeats_ <= 4)
        for (size_t i = 1; i < window->items.size(); ++i)
          if (window->items[i].selectable && window->items[i].text.find(SJ("●")) == std::string::npos)
            return line(static_cast<int>(i));
      ++dungeonTurn;
      entryRefused_ = true;
      return cancel();
    }
    case kMenuStateDungeonEntryQuestion:
      listRunStarted = true;
      refusedInARow_ = 0;
      bagStored_ = false;
      refusedItems_.clear();
      return choose("はい") || line(0);
    case kMenuStateDungeonEntryNotice: {
      // Refused. For what the bag holds: the bag is taken to the storage (and what the
      // storage cannot take is let go of) and the same dungeon tried again; for who leads:
      // the one it names is made the player and the same dungeon tried again; for anything
      // else, or a dungeon that still refuses after that, the next dungeon of the list.
      entryRefused_ = true;
      std::string notice;
      const auto& windows = SelectWindowOf(*view.game).Windows();
      if (!windows.empty())
        for (const SWindowItem& item : windows.back().items) notice += item.text + "\n";
      ++refusedInARow_;
      const size_t leader = notice.find(SJ("がリーダー"));
      if (refusedInARow_ <= 4 && notice.find(SJ("持ち込")) != std::string::npos && BagCount(view) > 0) {
        emptyBag_ = true;
        lastReason += " refused for the bag";
      } else if (refusedInARow_ <= 4 && leader != std::string::npos) {
        // "...には\n<name>がリーダーのときのみ入れます": the name's code is its line in the
        // camp's player list.
        const size_t start = notice.rfind('\n', leader);
        const std::string name = notice.substr(start == std::string::npos ? 0 : start + 1,
                                               leader - (start == std::string::npos ? 0 : start + 1));
        wantedPlayer_ = -1;
        for (int code = 0; code < 4; ++code)
          if (GetCompanionName(code) == name) wantedPlayer_ = code;
        if (wantedPlayer_ < 0) ++dungeonTurn;
        lastReason += " refused for the leader";
      } else {
        ++dungeonTurn;
        refusedInARow_ = 0;
        lastReason += " refused; the next dungeon";
      }
      return cancel();
    }
    case kMenuStateRetryMenu:
      if (window != nullptr && FindLine(*window, SJ("拠点に戻る")) >= 0) return choose("拠点に戻る");
      return choose("再び挑戦する") || confirm();
    case kMenuStateCommandMenu:
      if (goal != EGoal::kPlay) return choose("その他") || cancel();
      if (itemSlot_ >= 0) return choose("持ち物") || cancel();
      if (!underfootCommand_.empty()) {
        if (choose("足元")) return true;
        underfootCommand_.clear();
        return cancel();
      }
      if (descend_) return choose("階段") || cancel();
      return cancel();
    case kMenuStateOthersMenu:
      if (goal == EGoal::kSuspend) {
        if (window != nullptr && window->cursor >= 0 && FindLine(*window, SJ("中断")) == window->cursor)
          suspendStarted = true;
        return choose("中断") || cancel();
      }
      if (goal == EGoal::kGiveUp) return choose("冒険を諦める") || cancel();
      return cancel();
    case kMenuStateGiveUpQuestion:
      if (goal == EGoal::kGiveUp) {
        if (window != nullptr && window->cursor == 0) giveUpStarted = true;
        return line(0);
      }
      return cancel();
    case kMenuStateStairsMenu:
      // The way down is a line that cannot be chosen while a boss is on the floor: the
      // stairs are left alone then, as a player does.
      if (descend_ && goal == EGoal::kPlay && window != nullptr && !window->items.empty() &&
          window->items[0].selectable)
        return line(0);
      return cancel();
    case kMenuStateBagList: {
      // Opened to look: a few of the list's keys, then away.
      if (itemSlot_ < 0 && bagKeys_ > 0 && window != nullptr && menuRepeats_ <= 8) return BagKeys(view, press);
      if (itemSlot_ < 0 || window == nullptr || menuRepeats_ > 6) {
        itemSlot_ = -1;
        return cancel();
      }
      const int page = itemSlot_ / 10, row = itemSlot_ % 10;
      if (menu.GetOpenPot() != 0xFFFF) return cancel();
      if (menu.GetOrderPage() != page) {
        press.codes = {page > menu.GetOrderPage() ? key::kRight : key::kLeft};
        press.hold = 1;
        press.gap = 3;
        lastReason += " page";
        return true;
      }
      itemListOpened_ = true;
      return line(row);
    }
    case kMenuStateItemCommand: {
      if (itemSlot_ >= 0 && itemCommand_ == "*" && window != nullptr) {
        // Any command the item offers: the line is drawn once, then walked to.
        std::vector<int> offered;
        for (int i : Reachable(*window))
          if (window->items[static_cast<size_t>(i)].selectable) offered.push_back(i);
        // Half the time a command the bot has not chosen yet, where the window offers one:
        // the rare ones (a trap's 壊す on the storage floor, a soul's 憑依) come up seldom.
        // (Only while the bot goes round the camp as well: the coverage sessions.)
        std::vector<int> fresh;
        if (campTrips)
          for (int i : offered)
            if (itemCommandsChosen.count(CommandLabel(window->items[static_cast<size_t>(i)].text)) == 0)
              fresh.push_back(i);
        const std::vector<int>& from = !fresh.empty() && Below(2) == 0 ? fresh : offered;
        if (!from.empty()) itemCommand_ = sjis::ToUtf8(Plain(window->items[static_cast<size_t>(
                               from[static_cast<size_t>(Below(static_cast<int>(from.size())))])].text));
      }
      if (itemSlot_ >= 0 && !itemCommand_.empty() && itemCommand_ != "*") {
        std::string wanted = itemCommand_;
        // Letting go of an item is named after what it is: a trap is broken, a circle erased.
        if (wanted == "捨てる" && window != nullptr && FindLine(*window, SJ("捨てる")) < 0)
          for (const char* other : {"壊す", "消す"})
            if (FindLine(*window, sjis::FromUtf8(other)) >= 0) wanted = other;
        if (window != nullptr && FindLine(*window, sjis::FromUtf8(wanted)) >= 0) {
          if (window->cursor == FindLine(*window, sjis::FromUtf8(wanted))) {
            // Confirmed now: the intent is spent whatever follows.
            itemCommandsChosen.insert(CommandLabel(window->items[static_cast<size_t>(window->cursor)].text));
            itemSlot_ = -1;
            itemCommand_.clear();
          }
          return choose(wanted);
        }
      }
      itemSlot_ = -1;
      itemCommand_.clear();
      return choose("拾う") || cancel();
    }
    case kMenuStateMessageHistory:
      // A few lines up and down (and to its first and last), then closed.
      press.hold = 1;
      press.gap = 3;
      if (historyKeys_ > 0) {
        --historyKeys_;
        static constexpr int kScroll[] = {key::kUp, key::kDown, key::kLeft, key::kRight, key::kA, key::kS};
        Use(EKeyUse::kHistoryScroll);
        press.codes = {kScroll[Below(6)]};
        lastReason += " history: scroll with " + KeyNames(press.codes);
        return true;
      }
      Use(EKeyUse::kHistoryClose);
      press.codes = {Below(2) == 0 ? key::kX : key::kC};
      lastReason += " history: close";
      return true;
    case kMenuStateTriggerWindow:
    case kMenuStateAllAllyTactics: {
      // A line drawn once a screen and chosen, or (one time in three) the window left.
      if (window == nullptr || menuRepeats_ > 4) return cancel();
      if (pickedLine_ < 0 || pickedLine_ >= static_cast<int>(window->items.size()) ||
          !window->items[static_cast<size_t>(pickedLine_)].selectable) {
        std::vector<int> lines;
        for (int i : Reachable(*window))
          if (window->items[static_cast<size_t>(i)].selectable) lines.push_back(i);
        if (lines.empty() || Below(3) == 0) return cancel();
        pickedLine_ = lines[static_cast<size_t>(Below(static_cast<int>(lines.size())))];
      }
      if (window->cursor == pickedLine_) {
        lastReason += " \"" + sjis::ToUtf8(Plain(window->items[static_cast<size_t>(pickedLine_)].text)) + "\"";
        pickedLine_ = -1;
        return confirm();
      }
      return line(pickedLine_);
    }
    case kMenuStateUnderfootList:
      if (!underfootCommand_.empty() && window != nullptr && menuRepeats_ <= 4) {
        const int at = FindLine(*window, sjis::FromUtf8(underfootCommand_));
        if (at >= 0) {
          if (window->cursor == at) {
            itemCommandsChosen.insert(CommandLabel(window->items[static_cast<size_t>(at)].text));
            underfootCommand_.clear();
          }
          return ChooseLine(*window, at, press);
        }
      }
      underfootCommand_.clear();
      return menuRepeats_ > 4 ? cancel() : confirm();
    default:
      break;
  }
  // Any other screen: a question is answered yes, a list takes its first line, a notice
  // is closed; a screen that does not react is backed out of, and so are screens that
  // lead round in a circle.
  if (menuPresses_ > 60) return cancel();
  if (menuRepeats_ > 8) return menuRepeats_ % 2 == 0 ? cancel() : confirm();
  if (window == nullptr) return menuRepeats_ > 3 ? cancel() : confirm();
  if (window->type == kWindowYesNo) return choose("はい") || line(0);
  if (menuRepeats_ > 3) return cancel();
  return confirm();
}

// ------------------------------------------------------------------ the dungeon

bool CBotPlayer::DecideDungeon(const SBotView& view, SKeyPress& press) {
  SGameResource& game = *view.game;
  if (game.playMode != SGameResource::kPlayModeNormal) return false;
  if (!IsDungeonIdle(view)) {
    // Look mode and the full map wait for their own keys.
    if (CharactersOf(game).GetPlayer().viewLock != 0 && game.floor > 0) {
      busySince_ = -1;
      return LookKeys(view, press);
    }
    if (view.dungeon->GetEngine().input.fullMap && game.floor > 0) {
      busySince_ = -1;
      return MapKeys(view, press);
    }
    if (busySince_ < 0) busySince_ = view.frame;
    // A message waiting for its key is moved on (now and then with the key that skips
    // the messages); anything else is watched.
    if (game.messages.IsBusy() && game.consequenceStack->Size() == 0 && game.turnStack->Size() == 0) {
      const bool skip = Below(4) == 0;
      Use(skip ? EKeyUse::kMessageSkip : EKeyUse::kMessageNext);
      press.codes = {skip ? key::kF : key::kZ};
      press.hold = 1;
      press.gap = 2;
      lastReason = skip ? "message, skipped" : "message";
      return true;
    }
    // Three seconds and more of a game that takes no command: a player tries the keys.
    if (view.frame - busySince_ > kPatienceFrames) {
      static constexpr int kTried[] = {key::kZ, key::kX, key::kV, key::kW, key::kUp, key::kDown, key::kLeft, key::kRight};
      press.codes = {kTried[Below(static_cast<int>(std::size(kTried)))]};
      press.hold = 4;
      press.gap = 4;
      lastReason = "the game takes no command; trying keys";
      return true;
    }
    return false;
  }
  busySince_ = -1;
  // Back from a menu the scene takes no key for a few frames: a press then would be lost.
  if (view.dungeon->IsStartGuarded()) return false;
  if (!PlayTurn(view, press)) return false;
  lastCommand = lastReason;
  return true;
}

bool CBotPlayer::PlayTurn(const SBotView& view, SKeyPress& press) {
  SGameResource& game = *view.game;
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  if (game.floor != floorSeen_ || game.dungeonName != dungeonSeen_) {
    floorSeen_ = game.floor;
    dungeonSeen_ = game.dungeonName;
    turnsOnFloor_ = 0;
    storageSteps_ = 0;
    descend_ = false;
    lastFloorTurns_ = game.floorTurns;
    itemCellsVisited_.clear();
    trapsThrownAt_.clear();
    turnedToTrap_ = false;
    // On some floors she goes out of her way to throw things onto the traps she finds.
    trapHunt_ = Below(2) == 0;
  }
  if (game.map->GetCell(heroine.x, heroine.y).object == IMapControl::kObjectItem)
    itemCellsVisited_.insert(heroine.x + 64 * heroine.y);
  if (game.floorTurns != lastFloorTurns_) {
    lastFloorTurns_ = game.floorTurns;
    ++turnsOnFloor_;
  }
  press.hold = 1;
  press.gap = 1;
  // The item list or the history opened to look has closed.
  bagKeys_ = 0;
  historyKeys_ = 0;
  if (!game.IsStorageRun()) {
    // In a dungeon: the next camp visit plans afresh.
    campPlan_ = ECampPlan::kNone;
    campPlanDone_ = false;
  } else if (TalkToKeeper(view, press)) {
    return true;
  } else if (CircleOnStorageFloor(view, press)) {
    return true;
  } else {
    // The storage floor counts no turns, so the floor's turn count never sends her away:
    // once the keeper was spoken to (or after enough steps without reaching him) she makes
    // for the stairs, past floor items she cannot reach.
    if (keeperTalked_ || ++storageSteps_ > 150) descend_ = true;
  }
  if (goal != EGoal::kPlay && !game.IsStorageRun()) {
    itemSlot_ = -1;
    Use(EKeyUse::kMenu);
    press.codes = {key::kV};
    press.gap = 4;
    lastReason = goal == EGoal::kSuspend ? "menu to suspend" : "menu to give up";
    return true;
  }
  // An item action chosen at the last idle moment goes through the bag list.
  if (itemSlot_ >= 0) {
    if (itemListOpened_) {
      // The list was open and the action is done (or was refused).
      itemListOpened_ = false;
      itemSlot_ = -1;
      itemCommand_.clear();
    } else {
      Use(EKeyUse::kBag);
      press.codes = {key::kW};
      press.gap = 4;
      lastReason = "item list for slot " + std::to_string(itemSlot_) + " " + itemCommand_;
      return true;
    }
  }
  // The way down stays shut while a boss is on the floor: the bot fights or explores
  // instead of going back to the stairs.
  if (game.bossOnFloor != 0) descend_ = false;
  if (descend_) {
    const SMapCell& cell = game.map->GetCell(heroine.x, heroine.y);
    if (cell.object == IMapControl::kObjectStairs && Below(3) == 0) {
      Use(EKeyUse::kMenu);
      press.codes = {key::kV};
      press.gap = 4;
      lastReason = "menu for the stairs";
      return true;
    }
  }
  if (UseAnItem(view, press, true)) return true;
  if (AttackNeighbour(view, press)) return true;
  if ((turnedToTrap_ || trapHunt_ || Below(3) == 0) && ThrowOntoTrap(view, press)) return true;
  turnedToTrap_ = false;
  if (Below(5) == 0 && UseAnItem(view, press, false)) return true;
  // Now and then a key that gives no step: look mode, the maps, the message history, the
  // item list to look, the trigger, a turn or a rest, the speed.
  if (Below(kOtherKeyOdds) == 0 && OtherKey(view, press)) return true;
  // A floor is left after a while: the runs go deep, and a newcomer reaches the first
  // dungeon's goal, which opens the next dungeon.
  if (turnsOnFloor_ > 25 + Below(50) && game.bossOnFloor == 0) descend_ = true;
  return Walk(view, press);
}

bool CBotPlayer::AttackNeighbour(const SBotView& view, SKeyPress& press) {
  SGameResource& game = *view.game;
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  for (int d = 0; d < 8; ++d) {
    const int x = heroine.x + kDx[d], y = heroine.y + kDy[d];
    const int slot = roster.FindLivingSlotAt(x, y);
    if (slot < 0 || !IsHostile(roster.GetSlot(slot))) continue;
    if (!CornersOpen(game, heroine.x, heroine.y, d)) continue;
    if (heroine.direction != d) {
      // Turning in place: the turn button with the direction.
      Use(EKeyUse::kTurn);
      press.codes = {key::kC, DirectionKey(d)};
      press.hold = 3;
      press.gap = 1;
      lastReason = "turn to the monster in slot " + std::to_string(slot);
      return true;
    }
    Use(EKeyUse::kAct);
    press.codes = {key::kZ};
    press.hold = 4;
    press.gap = 1;
    lastReason = "attack slot " + std::to_string(slot);
    return true;
  }
  return false;
}

namespace {

// Where an item thrown from (x, y) toward the direction comes down, as far as the floor
// shows it: ten cells on, or the cell before the wall that stops it; (-1, -1) when a
// character or a fire pillar is in the way, or the wall stands right in front.
SPoint ThrowLanding(SGameResource& game, int x, int y, int d) {
  const CCharacterControl& roster = CharactersOf(game);
  for (int i = 1; i <= kThrowRange; ++i) {
    const int cx = x + kDx[d] * i, cy = y + kDy[d] * i;
    if (!CMapControl::IsInGrid(cx, cy)) return {-1, -1};
    const SMapCell& cell = game.map->GetCell(cx, cy);
    if (cell.terrain <= 2) return i == 1 ? SPoint{-1, -1} : SPoint{cx - kDx[d], cy - kDy[d]};
    if (roster.FindCharacterAt(cx, cy) != -1 || cell.object == IMapControl::kObjectPillar) return {-1, -1};
  }
  return {x + kDx[d] * kThrowRange, y + kDy[d] * kThrowRange};
}

// The known trap (or fixed warp) an item thrown from (x, y) toward the direction comes down
// on, when it was thrown at fewer than twice on this floor; (-1, -1) none.
SPoint KnownTrapToThrowAt(SGameResource& game, int x, int y, int d, const std::map<int, int>& thrownAt) {
  const SPoint at = ThrowLanding(game, x, y, d);
  if (at.x < 0) return at;
  const SMapCell& cell = game.map->GetCell(at.x, at.y);
  const bool trap = cell.object == IMapControl::kObjectTrap || cell.object == IMapControl::kObjectWarp;
  const auto it = thrownAt.find(at.x + 64 * at.y);
  if (!trap || cell.objectKnown == 0 || (it != thrownAt.end() && it->second >= 2)) return {-1, -1};
  return at;
}

}  // namespace

std::vector<int> CBotPlayer::SpareBagSlots(SGameResource& game) const {
  // Not worn, not an arrow (those are shot), not one the game turned down.
  std::vector<int> spare;
  for (int slot = 0; slot < SGameResource::kBagSize; ++slot) {
    const uint16_t item = game.bag[static_cast<size_t>(slot)];
    if (item == kNoId || item == game.weapon || item == game.shield || refusedItems_.count(item) != 0) continue;
    if (ItemsOf(game).Get(item).category == item_category::kArrow) continue;
    spare.push_back(slot);
  }
  return spare;
}

bool CBotPlayer::ThrowOntoTrap(const SBotView& view, SKeyPress& press) {
  if (itemSlot_ >= 0) return false;
  SGameResource& game = *view.game;
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const std::vector<int> spare = SpareBagSlots(game);
  if (spare.empty()) return false;
  // The direction she faces first, so that a turn toward a trap is followed by the throw.
  for (int k = 0; k < 8; ++k) {
    const int d = (heroine.direction + k) & 7;
    const SPoint at = KnownTrapToThrowAt(game, heroine.x, heroine.y, d, trapsThrownAt_);
    if (at.x < 0) continue;
    if (heroine.direction != d) {
      Use(EKeyUse::kTurn);
      press.codes = {key::kC, DirectionKey(d)};
      press.hold = 3;
      press.gap = 1;
      turnedToTrap_ = true;
      lastReason = "turn to throw onto the trap at " + std::to_string(at.x) + "," + std::to_string(at.y);
      return true;
    }
    turnedToTrap_ = false;
    ++trapsThrownAt_[at.x + 64 * at.y];
    ++trapThrows;
    itemSlot_ = spare[static_cast<size_t>(Below(static_cast<int>(spare.size())))];
    itemCommand_ = "投げる";
    itemListOpened_ = false;
    Use(EKeyUse::kBag);
    press.codes = {key::kW};
    press.hold = 1;
    press.gap = 4;
    lastReason = "item list to throw slot " + std::to_string(itemSlot_) + " onto the trap at " +
                 std::to_string(at.x) + "," + std::to_string(at.y);
    return true;
  }
  turnedToTrap_ = false;
  return false;
}

bool CBotPlayer::TalkToKeeper(const SBotView& view, SKeyPress& press) {
  if (keeperTalked_) return false;
  SGameResource& game = *view.game;
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  for (int d = 0; d < 8; ++d) {
    const int x = heroine.x + kDx[d], y = heroine.y + kDy[d];
    const int slot = roster.FindLivingSlotAt(x, y);
    if (slot < 0) continue;
    const int kind = roster.GetSlot(slot).kind;
    if (kind != characters::kKindShopkeeper && kind != characters::kKindShopkeeper2 &&
        kind != characters::kKindResident)
      continue;
    if (!CornersOpen(game, heroine.x, heroine.y, d)) continue;
    if (heroine.direction != d) {
      Use(EKeyUse::kTurn);
      press.codes = {key::kC, DirectionKey(d)};
      press.hold = 3;
      press.gap = 1;
      lastReason = "turn to the keeper in slot " + std::to_string(slot);
      return true;
    }
    keeperTalked_ = true;
    Use(EKeyUse::kAct);
    press.codes = {key::kZ};
    press.hold = 4;
    press.gap = 1;
    lastReason = "talk to slot " + std::to_string(slot);
    return true;
  }
  return false;
}

bool CBotPlayer::CircleOnStorageFloor(const SBotView& view, SKeyPress& press) {
  // Once the keeper was spoken to: a pen with ink draws a circle where she stands (once a
  // visit), and a circle under her is erased (once a cell) -- the only floor whose
  // circles can be erased.
  if (!keeperTalked_ || itemSlot_ >= 0) return false;
  SGameResource& game = *view.game;
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const int cell = heroine.x + 64 * heroine.y;
  const uint8_t object = game.map->GetCell(heroine.x, heroine.y).object;
  if (object == IMapControl::kObjectCircle && underfootTried_.insert(cell).second) {
    underfootCommand_ = "消す";
    Use(EKeyUse::kMenu);
    press.codes = {key::kV};
    press.gap = 4;
    lastReason = "menu to erase the circle underfoot";
    return true;
  }
  if (circleDrawn_ || object != 0) return false;
  CItemControl& items = ItemsOf(game);
  for (int slot = 0; slot < SGameResource::kBagSize; ++slot) {
    const uint16_t item = game.bag[static_cast<size_t>(slot)];
    if (item == kNoId || refusedItems_.count(item) != 0) continue;
    const SItem& record = items.Get(item);
    if (record.category != item_category::kPen || record.value <= 0) continue;
    circleDrawn_ = true;
    itemSlot_ = slot;
    itemCommand_ = "描く";
    itemListOpened_ = false;
    Use(EKeyUse::kBag);
    press.codes = {key::kW};
    press.gap = 4;
    lastReason = "item list to draw a circle with slot " + std::to_string(slot);
    return true;
  }
  return false;
}

bool CBotPlayer::UseAnItem(const SBotView& view, SKeyPress& press, bool urgent) {
  SGameResource& game = *view.game;
  CItemControl& items = ItemsOf(game);
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  const int maxHp = std::max(1, heroine.GetMaxHP(game));
  const bool weak = heroine.hp * 10 < maxHp * 4;
  const bool hungry = heroine.fullness < 20.0;
  std::vector<std::pair<int, std::string>> choices;
  const long long turn = static_cast<long long>(game.floor) * 100000 + game.floorTurns;
  for (int slot = 0; slot < SGameResource::kBagSize; ++slot) {
    const uint16_t item = game.bag[static_cast<size_t>(slot)];
    if (item == kNoId || refusedItems_.count(item) != 0) continue;
    const int category = items.Get(item).category;
    const bool equipped = item == game.weapon || item == game.shield;
    switch (category) {
      case item_category::kFood:
        if (!urgent || hungry) choices.emplace_back(slot, "食べる");
        break;
      case item_category::kPotion:
        if (!urgent || weak) choices.emplace_back(slot, "飲む");
        break;
      case item_category::kScroll:
        if (!urgent) choices.emplace_back(slot, "読む");
        break;
      case item_category::kStaff:
        if (!urgent) choices.emplace_back(slot, "振る");
        break;
      case item_category::kWeapon:
      case item_category::kShield: {
        // Empty hands are filled at once; a second weapon or shield is no reason to swap.
        const bool handFree = (category == item_category::kWeapon ? game.weapon : game.shield) == kNoId;
        if (urgent && handFree) choices.emplace_back(slot, "装備");
        else if (!urgent && !equipped) choices.emplace_back(slot, Below(4) == 0 ? "装備" : "*");
        else if (!urgent && Below(3) == 0) choices.emplace_back(slot, "*");
        break;
      }
      case item_category::kArrow:
        if (!urgent) choices.emplace_back(slot, "撃つ");
        break;
      case item_category::kWing:
        // The way home with the bag: in need, or now and then once a floor has been seen.
        if ((urgent && weak) || (!urgent && turnsOnFloor_ > 10 && Below(4) == 0)) choices.emplace_back(slot, "使う");
        break;
      case item_category::kStone:
      case item_category::kHeart:
        if (!urgent) choices.emplace_back(slot, "使う");
        break;
      default:
        break;
    }
    // Now and then any command the item's window offers (置く, 投げる, 見る, 合成, 命名 ...),
    // so that every command of every kind of item gets chosen.
    if (!urgent && (category != item_category::kWeapon && category != item_category::kShield) && Below(2) == 0)
      choices.emplace_back(slot, "*");
  }
  if (choices.empty()) return false;
  const auto& [slot, command] = choices[static_cast<size_t>(Below(static_cast<int>(choices.size())))];
  const uint16_t chosen = game.bag[static_cast<size_t>(slot)];
  if (chosen == lastTriedItem_ && turn == lastTriedTurn_) {
    if (++triesWithoutATurn_ >= 2) refusedItems_.insert(chosen);
  } else {
    triesWithoutATurn_ = 0;
  }
  lastTriedItem_ = chosen;
  lastTriedTurn_ = turn;
  itemSlot_ = slot;
  itemCommand_ = command;
  itemListOpened_ = false;
  Use(EKeyUse::kBag);
  press.codes = {key::kW};
  press.hold = 1;
  press.gap = 4;
  lastReason = "item list to " + command + " slot " + std::to_string(slot);
  return true;
}

namespace {

struct SWalkGoal {
  int kind = 0;  // 0 unexplored, 1 item, 2 stairs, 3 beside the keeper, 4 a throw onto a trap
  const std::set<int>* visited = nullptr;
  const std::map<int, int>* trapsThrownAt = nullptr;
};

bool WantedCell(const SBotView& view, int x, int y, void* data) {
  const SGameResource& game = *view.game;
  const SMapCell& cell = game.map->GetCell(x, y);
  const SWalkGoal& goal = *static_cast<SWalkGoal*>(data);
  if (goal.kind == 2) return cell.object == IMapControl::kObjectStairs;
  if (goal.kind == 3) {
    // A cell next to the storage's keeper.
    const CCharacterControl& roster = CharactersOf(const_cast<SGameResource&>(game));
    for (int d = 0; d < 8; ++d) {
      const int slot = roster.FindLivingSlotAt(x + kDx[d], y + kDy[d]);
      if (slot < 0) continue;
      const int kind = roster.GetSlot(slot).kind;
      if (kind == characters::kKindShopkeeper || kind == characters::kKindShopkeeper2 ||
          kind == characters::kKindResident)
        return true;
    }
    return false;
  }
  if (goal.kind == 1)
    return cell.object == IMapControl::kObjectItem && cell.terrain != terrain::kShopFloor &&
           goal.visited->count(x + 64 * y) == 0;
  if (goal.kind == 4) {
    // A cell from which a throw comes down on a trap she knows and has not thrown at enough.
    for (int d = 0; d < 8; ++d)
      if (KnownTrapToThrowAt(const_cast<SGameResource&>(game), x, y, d, *goal.trapsThrownAt).x >= 0) return true;
    return false;
  }
  return cell.explored == 0;
}

}  // namespace

int CBotPlayer::StepToward(const SBotView& view, bool (*wanted)(const SBotView&, int, int, void*), void* data,
                           bool throughTraps) {
  const SGameResource& game = *view.game;
  const CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  constexpr int kW = IMapControl::kWidth, kH = IMapControl::kHeight;
  std::vector<int> first(kW * kH, -2);
  std::deque<int> queue;
  first[static_cast<size_t>(heroine.y * kW + heroine.x)] = -1;
  queue.push_back(heroine.y * kW + heroine.x);
  // Directions are tried in a shuffled order so that equal paths vary between runs.
  std::array<int, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
  for (int i = 7; i > 0; --i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(Below(i + 1))]);
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop_front();
    const int x = at % kW, y = at / kW;
    if (first[static_cast<size_t>(at)] >= 0 && wanted(view, x, y, data)) return first[static_cast<size_t>(at)];
    for (int d : order) {
      const int nx = x + kDx[d], ny = y + kDy[d];
      if (!Walkable(game, nx, ny) || !CornersOpen(game, x, y, d)) continue;
      const int next = ny * kW + nx;
      if (first[static_cast<size_t>(next)] != -2) continue;
      const SMapCell& cell = game.map->GetCell(nx, ny);
      if (!throughTraps && cell.object == IMapControl::kObjectTrap && cell.objectKnown != 0) continue;
      if (roster.FindCharacterAt(nx, ny) != -1) continue;
      first[static_cast<size_t>(next)] = first[static_cast<size_t>(at)] == -1 ? d : first[static_cast<size_t>(at)];
      queue.push_back(next);
    }
  }
  return -1;
}

bool CBotPlayer::Walk(const SBotView& view, SKeyPress& press) {
  SGameResource& game = *view.game;
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  if (heroine.x == lastX_ && heroine.y == lastY_) ++stillWalks_;
  else stillWalks_ = 0;
  lastX_ = heroine.x;
  lastY_ = heroine.y;
  const bool traps = Below(8) == 0;
  int direction = -1;
  SWalkGoal target;
  target.visited = &itemCellsVisited_;
  if (game.IsStorageRun() && !keeperTalked_) {
    target.kind = 3;
    direction = StepToward(view, &WantedCell, &target, traps);
  }
  if (direction < 0 && descend_) {
    target.kind = 2;
    direction = StepToward(view, &WantedCell, &target, traps);
  }
  if (direction < 0 && trapHunt_ && !game.IsStorageRun() && !SpareBagSlots(game).empty()) {
    target.kind = 4;
    target.trapsThrownAt = &trapsThrownAt_;
    direction = StepToward(view, &WantedCell, &target, traps);
  }
  if (direction < 0) {
    target.kind = 1;
    direction = StepToward(view, &WantedCell, &target, traps);
  }
  if (direction < 0 && !descend_) {
    target.kind = 0;
    direction = StepToward(view, &WantedCell, &target, traps);
    if (direction < 0) descend_ = true;
  }
  if (direction < 0 || stillWalks_ > 3) {
    direction = Below(8);
    if (stillWalks_ > 6) {
      // Nowhere to go: a turn's rest (act and dash together).
      press.codes = {key::kZ, key::kX};
      press.hold = 1;
      press.gap = 2;
      lastReason = "rest";
      stillWalks_ = 0;
      return true;
    }
  }
  // The step is pressed as a player does, with any of the keys that give it: an arrow or
  // the numpad, a diagonal with two arrows or with the diagonal-only button held, or a
  // dash with X or the auto-dash with F (which runs on by itself through corridors and
  // rooms).
  const bool diagonal = (direction & 1) != 0;
  const int style = Below(20);
  const char* how = "walk ";
  press.hold = 1;
  if (style < 2) {
    Use(EKeyUse::kDash);
    press.codes = {key::kX, DirectionKey(direction)};
    press.hold = 2;
    how = "dash ";
  } else if (style < 4) {
    Use(EKeyUse::kAutoDash);
    press.codes = {key::kF, DirectionKey(direction)};
    press.hold = 2;
    how = "auto-dash ";
  } else if (diagonal && style < 7) {
    Use(EKeyUse::kDiagonalOnly);
    press.codes = {key::kS};
    if (style == 6) press.codes.push_back(DirectionKey(direction));
    else for (int code : ArrowKeys(direction)) press.codes.push_back(code);
    how = "diagonal-only walk ";
  } else if (diagonal && style < 10) {
    Use(EKeyUse::kWalkTwoArrows);
    press.codes = ArrowKeys(direction);
  } else if (diagonal || style < 7) {
    Use(EKeyUse::kWalkNumpad);
    press.codes = {NumpadKey(direction)};
  } else {
    Use(EKeyUse::kWalk);
    press.codes = {DirectionKey(direction)};
  }
  press.gap = 1;
  lastReason = how + std::to_string(direction) + " from " + std::to_string(heroine.x) + "," +
               std::to_string(heroine.y) +
               (target.kind == 2 ? " to the stairs" : target.kind == 1 ? " to an item" : " exploring");
  return true;
}

bool CBotPlayer::OtherKey(const SBotView& view, SKeyPress& press) {
  SGameResource& game = *view.game;
  CCharacterControl& roster = CharactersOf(game);
  bool ally = false;
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot)
    if (roster.GetCharacter(slot).GetKind() == characters::kKindAlly) ally = true;
  std::vector<EKeyUse> uses = {EKeyUse::kTurn,    EKeyUse::kRest,     EKeyUse::kTrigger,
                               EKeyUse::kHistory, EKeyUse::kLook,     EKeyUse::kFullMap,
                               EKeyUse::kSmallMap, EKeyUse::kBag,     EKeyUse::kDoubleSpeed};
  if (ally) uses.push_back(EKeyUse::kAllyTactics);
  // The one chosen least often so far (a draw among equals): each gets its share.
  long long fewest = -1;
  std::vector<EKeyUse> least;
  for (EKeyUse use : uses) {
    const long long n = otherKeysChosen[static_cast<size_t>(use)];
    if (fewest < 0 || n < fewest) {
      fewest = n;
      least.clear();
    }
    if (n == fewest) least.push_back(use);
  }
  const EKeyUse use = least[static_cast<size_t>(Below(static_cast<int>(least.size())))];
  ++otherKeysChosen[static_cast<size_t>(use)];
  Use(use);
  press.hold = 1;
  press.gap = 3;
  switch (use) {
    case EKeyUse::kTurn: {
      const int d = Below(8);
      press.codes = {key::kC, DirectionKey(d)};
      press.hold = 3;
      press.gap = 1;
      lastReason = "turn " + std::to_string(d);
      break;
    }
    case EKeyUse::kRest:
      // Held, the turns pass one after another.
      press.codes = {key::kZ, key::kX};
      press.hold = 1 + Below(40);
      lastReason = "rest for " + std::to_string(press.hold) + " frames";
      break;
    case EKeyUse::kTrigger:
      press.codes = {key::kA};
      press.gap = 4;
      lastReason = "trigger";
      break;
    case EKeyUse::kHistory:
      historyKeys_ = Below(5);
      press.codes = {key::kSpace};
      press.gap = 4;
      lastReason = "message history";
      break;
    case EKeyUse::kLook:
      lookKeys_ = 1 + Below(6);
      press.codes = {key::kL};
      lastReason = "look around";
      break;
    case EKeyUse::kFullMap:
      if (Below(4) == 0) {
        // Held long, the map shows until the key is let go.
        Use(EKeyUse::kMapHold);
        mapKeys_ = 0;
        press.codes = {key::kD};
        press.hold = (view.dungeon->GetEngine().input.doubleSpeed ? 120 : 60) + 5 + Below(20);
        lastReason = "full map held";
      } else {
        mapKeys_ = 1 + Below(7);
        press.codes = {key::kD};
        lastReason = "full map";
      }
      break;
    case EKeyUse::kSmallMap:
      press.codes = {key::kC, key::kD};
      lastReason = "small map on or off";
      break;
    case EKeyUse::kBag:
      bagKeys_ = 2 + Below(5);
      itemSlot_ = -1;
      press.codes = {key::kW};
      press.gap = 4;
      lastReason = "item list to look";
      break;
    case EKeyUse::kDoubleSpeed:
      press.codes = {key::kTab};
      lastReason = "double speed on or off";
      break;
    case EKeyUse::kAllyTactics:
      press.codes = {key::kV, key::kS};
      press.gap = 4;
      lastReason = "every ally's tactics";
      break;
    default:
      return false;
  }
  return true;
}

bool CBotPlayer::LookKeys(const SBotView& view, SKeyPress& press) {
  const SPlayer& heroine = CharactersOf(*view.game).GetPlayer();
  press.hold = 1;
  press.gap = 3;
  // The view moves to the cursor's cell before the next key counts.
  if (heroine.lockedView[2] != 0 || heroine.lockedView[3] != 0) return false;
  if (lookKeys_ > 0) {
    --lookKeys_;
    const int d = Below(8);
    switch (Below(6)) {
      case 0:
        Use(EKeyUse::kLookMap);
        press.codes = {key::kD};
        lastReason = "look: the map on or off";
        return true;
      case 1:
        Use(EKeyUse::kLookFast);
        press.codes = {key::kX, DirectionKey(d)};
        lastReason = "look: the cursor fast " + std::to_string(d);
        return true;
      default:
        Use(EKeyUse::kLookCursor);
        press.codes = {DirectionKey(d)};
        lastReason = "look: the cursor " + std::to_string(d);
        return true;
    }
  }
  // Any of the keys that end it (X pressed and let go alone).
  static constexpr int kEnd[] = {key::kZ, key::kX, key::kC, key::kV};
  Use(EKeyUse::kLookEnd);
  press.codes = {kEnd[Below(4)]};
  lastReason = "look: end with " + KeyNames(press.codes);
  return true;
}

bool CBotPlayer::MapKeys(const SBotView& view, SKeyPress& press) {
  (void)view;
  press.hold = 1;
  press.gap = 3;
  if (mapKeys_ > 0) {
    --mapKeys_;
    // The map's cursor takes the straight directions.
    static constexpr int kStraight[] = {0, 2, 4, 6};
    const int d = kStraight[Below(4)];
    switch (Below(6)) {
      case 0:
        Use(EKeyUse::kMapGuide);
        press.codes = {key::kZ};
        lastReason = "full map: the guides' mode";
        return true;
      case 1:
        Use(EKeyUse::kMapOrigin);
        press.codes = {key::kC};
        lastReason = "full map: the guides from the heroine";
        return true;
      case 2:
        Use(EKeyUse::kMapDiagonal);
        press.codes = {key::kS, DirectionKey(d)};
        press.hold = 2 + Below(12);
        lastReason = "full map: diagonal guides, the cursor " + std::to_string(d);
        return true;
      case 3:
        Use(EKeyUse::kMapFast);
        press.codes = {key::kX, DirectionKey(d)};
        press.hold = 2 + Below(20);
        lastReason = "full map: the cursor fast " + std::to_string(d);
        return true;
      default:
        Use(EKeyUse::kMapCursor);
        press.codes = {DirectionKey(d)};
        press.hold = 1 + Below(24);
        lastReason = "full map: the cursor " + std::to_string(d);
        return true;
    }
  }
  Use(EKeyUse::kMapClose);
  press.codes = {key::kD};
  lastReason = "full map: close";
  return true;
}

bool CBotPlayer::BagKeys(const SBotView& view, SKeyPress& press) {
  press.hold = 1;
  press.gap = 3;
  // The last of its keys closes the list.
  if (--bagKeys_ > 0) {
    switch (Below(6)) {
      case 0:
        Use(EKeyUse::kBagPage);
        press.codes = {Below(2) == 0 ? key::kLeft : key::kRight};
        lastReason = "item list: a page";
        return true;
      case 1:
        Use(EKeyUse::kBagTidy);
        press.codes = {key::kC};
        lastReason = "item list: tidy";
        return true;
      case 2: {
        // The heroine turns while the list stays open.
        const int d = Below(8);
        Use(EKeyUse::kBagTurn);
        press.codes = {key::kS, DirectionKey(d)};
        press.hold = 2;
        lastReason = "item list: turn " + std::to_string(d);
        return true;
      }
      case 3:
        Use(EKeyUse::kBagMark);
        press.codes = {key::kA};
        lastReason = "item list: mark";
        return true;
      case 4:
        Use(EKeyUse::kBagSupport);
        press.codes = {key::kF};
        lastReason = "item list: the support window";
        return true;
      default:
        Use(EKeyUse::kBagCursor);
        press.codes = {Below(2) == 0 ? key::kUp : key::kDown};
        lastReason = "item list: the cursor";
        return true;
    }
  }
  (void)view;
  Use(EKeyUse::kBagClose);
  press.codes = {key::kX};
  lastReason = "item list: close";
  return true;
}

}  // namespace bot
