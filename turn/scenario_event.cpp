// Kind 70, the scenario events of the built-in dungeons' goal floors: the first goal of the
// first dungeon (the scroll of identification comes down and the game is cleared), the
// first goal of any other dungeon (one more star on the heroine's scroll), the final
// dungeon's first goal (the scroll's last words, the camp picture, the game cleared), and
// the scenario scripts 0-5, which no rule chooses today.
//
// The event counts its own steps in the queue's frame counter; a step that waits (a walk
// being shown, a script line) holds the counter. Its light effects are pictures only and
// draw nothing from the game's random generator.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/character_movement.h"
#include "floor/map_control.h"
#include "game/death_causes.h"
#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_texts.h"
#include "game/story_flags.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/effect_object.h"
#include "turn/run_events.h"

namespace runevents {
namespace {

constexpr int kFirstDungeon = 1;
constexpr int kFinalDungeon = 13;
constexpr int kMostStars = 9;
constexpr int kUp = 4;
constexpr int kResumeFadeFrames = 120;
constexpr int kWhiteFadeFrames = 15;

// The steps of the events.
constexpr int kBeginnerWalk = 6;    // 8: frames 1-6 a step up each
constexpr int kStarWalk = 5;        // 6 and 7: frames 1-5
constexpr int kBeginnerLight = 8;   // 8: a light every 8 frames from frame 7
constexpr int kStarLight = 7;       // 6 and 7: a light every 7 frames
constexpr int kScrollFrame = 120;   // the white flash (and the scroll of event 8)
constexpr int kBeginnerDark = 180;  // 8: the long fade to black
constexpr int kFinalFlash2 = 240;
constexpr int kFinalFlash3 = 360;
constexpr int kFinalWords = 361;
constexpr int kFinalDark = 362;
constexpr int kFinalScript = 363;
constexpr int kFinalPictureFrame = 364;

bool EndsTheGame(int event) { return event == kEventFinal || event == kEventBeginnerGoal; }

// The entry waits at this step: the next call sees the same frame.
int Hold(CActionQueue& queue) {
  queue.SetFrame(queue.GetFrame() - 1);
  return 1;
}

// A glowing light rising from the heroine to the cell above her, the longer the stronger
// it is; a picture only.
void AddLight(SGameResource& game, int strength) {
  if (game.SkipsPresentation() || strength <= 0) return;
  const ICharacter& heroine = game.GetPlayer();
  SEffectObject light;
  effects::StartSoulFlash(light, game, heroine.GetX(), heroine.GetY(), heroine.GetX(), heroine.GetY() - 1);
  light.frameCount = std::clamp(strength / 2, 8, 48);
  AddEffectNearPlayerB(game, light, -1);
}

// The heroine turns up and takes a step up where she can.
void HeroineStepsUp(SGameResource& game) {
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  heroine.SetDirection(kUp);
  if (!heroine.CanStep(kUp, game, false)) return;
  heroine.StepForward(false);
  MapOf(game).UpdateExplored(heroine.x, heroine.y);
}

// Every ally turns to the heroine and steps toward her: its facing first, then the next
// directions on either side.
void AlliesGather(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
    SMonster& ally = roster.GetSlot(slot);
    if (ally.GetKind() != characters::kKindAlly || ally.IsDefeated()) continue;
    const int toward = characters::DirectionToward(ally.x, ally.y, heroine.x, heroine.y);
    for (int turn : {0, 1, -1, 2, -2}) {
      const int d = (toward + turn + 8) & 7;
      if (!ally.CanStep(d, game, false)) continue;
      ally.SetDirection(d);
      ally.StepForward(false);
      break;
    }
    ally.FaceToward(heroine.x, heroine.y);
  }
}

bool AnyoneWalks(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  if (roster.GetPlayer().IsMotionRunning()) return true;
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
    const SMonster& ally = roster.GetSlot(slot);
    if (ally.GetKind() == characters::kKindAlly && ally.IsMotionRunning()) return true;
  }
  return false;
}

// The scroll of identification comes down on the cell above the heroine, or, when
// something lies there already, on the first cell around it where an item may lie.
void PlaceTheScroll(SGameResource& game) {
  CItemControl& items = ItemsOf(game);
  const uint16_t scroll = items.CreateItem(game, item_kind::kIdentifyScroll, false);
  if (scroll == kNoId) return;
  const ICharacter& heroine = game.GetPlayer();
  CMapControl& map = MapOf(game);
  std::vector<SPoint> cells;
  map.CollectAreaCells(cells, heroine.GetX(), heroine.GetY() - 1, 3, 2, -1);
  for (const SPoint& c : cells) {
    if (c.x == heroine.GetX() && c.y == heroine.GetY()) continue;  // not under her feet
    if (map.GetCell(c.x, c.y).object != 0 || !map.CanPlaceObject(c.x, c.y, IMapControl::kObjectItem)) continue;
    items.PutItemOnFloor(game, scroll, c.x, c.y, false);
    return;
  }
  items.DeleteItem(game, scroll);
}

// The last step of every event: the message window as the dungeon has it, and for the
// events that clear the game the end of the run.
int Ending(SGameResource& game, int event) {
  game.messages.SetLineCount(2);
  game.messages.StartNewPage();
  game.messages.HideNow();
  if (EndsTheGame(event)) {
    game.SetDeathCause(death_cause::kGoalReached, 0);
    game.EndRun();
    game.gameCleared = 1;
  }
  return 0;
}

int BeginnerGoal(CActionQueue& queue, SGameResource& game, int f) {
  if (f <= kBeginnerWalk) {
    if (AnyoneWalks(game)) return Hold(queue);
    HeroineStepsUp(game);
    return 1;
  }
  if (f < kScrollFrame) {
    if ((f - kBeginnerWalk - 1) % kBeginnerLight == 0) AddLight(game, 128 - f);
    return 1;
  }
  if (f == kScrollFrame) {
    game.fadeInRequest = kWhiteFadeFrames;
    PlaceTheScroll(game);
    return 1;
  }
  if (f == kBeginnerDark) {
    game.blackFadeOutRequest = 240;
    return 1;
  }
  if (f < kBeginnerDark) return 1;
  return Ending(game, kEventBeginnerGoal);
}

int StarOrFinal(CActionQueue& queue, SGameResource& game, int event, int f) {
  const bool final = event == kEventFinal;
  if (f <= kStarWalk) {
    if (AnyoneWalks(game)) return Hold(queue);
    HeroineStepsUp(game);
    AlliesGather(game);
    return 1;
  }
  if (f == kStarWalk + 1) CharactersOf(game).GetPlayer().SetMotion(characters::kMotionHeld, final ? 384 : 144);
  if (f % kStarLight == 0) {
    if (f < kScrollFrame) AddLight(game, 128 - f);
    else if (final && f < kFinalFlash2) AddLight(game, 248 - f);
    else if (final && f < kFinalFlash3) AddLight(game, 368 - f);
  }
  if (f == kScrollFrame) {
    game.fadeInRequest = kWhiteFadeFrames;
    if (!final) {
      game.messages.AddWrappedText(SJ("巻物に記された星が ") +
                                        ToFullWidthNumber(story::CountGoalsReached(game.flag)) +
                                        SJ("つになった。"),
                                    -1);
    }
    return 1;
  }
  if (!final) return f < kScrollFrame ? 1 : Ending(game, event);
  switch (f) {
    case kFinalFlash2:
    case kFinalFlash3:
      game.fadeInRequest = kWhiteFadeFrames;
      return 1;
    case kFinalWords:
      game.messages.SetLineCount(3);
      game.messages.AddWrappedText(SJ("巻物に文字が浮かび上がる……。"), -1);
      game.messages.AddWrappedText(SJ("『勇者よ\nよくぞ　数多の試練を乗り越えた\nその勇気と実力をここに称える』"), -1);
      game.messages.AddWrappedText(
          SJ("『しかし　試練の道に終わりはない\n今これより　すべての道を開く\n更なる迷宮にて　その心技を磨け』"), -1);
      return 1;
    case kFinalDark:
      game.gameCleared = 0;
      game.blackFadeOutRequest = 600;
      game.messages.StartNewPage();
      game.messages.HideNow();
      return 1;
    case kFinalScript:  // the script, when one is loaded, ran at the top of this frame
      return 1;
    case kFinalPictureFrame:
      game.talkPicture = image::kCampPicture;
      return 1;
    default:
      return f < kFinalPictureFrame ? 1 : Ending(game, event);
  }
}

// Whether the log being re-executed (a continue's, a replay's) holds more of the floor: a
// command already taken from it and waiting, or one still in it.
bool LogGoesOn(const SGameResource& game) {
  return !game.commandQueue.empty() || (game.actionLog && game.actionLog.Lower().PeekKind() != 0);
}

// The first frame. A continue or a replay whose log goes on past the event plays it as the
// run did, inside the re-execution, and goes on with the floor's commands, which were logged
// after it. One whose log ends here (the run ended in the event, or was left while it
// played): a continue ends and the event plays as it did (the continue is checked as at
// every end of a continue); a replay ends. A scenario script is loaded.
int Begin(SGameResource& game, int event) {
  const bool reExecuted = game.playMode == SGameResource::kPlayModeResume ||
                          game.playMode == SGameResource::kPlayModeReplay;
  if (reExecuted && !LogGoesOn(game)) {
    if (game.playMode == SGameResource::kPlayModeReplay) {
      game.records->EndReplay(game);
      return 0;
    }
    if (game.records->CheckResumeStamp(game) != 0) game.ShowErrorBox(SJ("中断データのロードに失敗しました。"));
    game.playMode = SGameResource::kPlayModeNormal;
    game.messages.historyOnly = false;
    game.pendingFadeFrames = kResumeFadeFrames;
  }
  // A replay of the run stops as an event that ends the game begins (in normal play only).
  if (EndsTheGame(event)) game.records->NoteRunEndState(game);
  if (event <= kLastScenarioScript) {
    if (game.talkScript.OpenFile(ScenarioScriptPath(event)) != 0) {
      game.talkScript.Close();
      game.ShowErrorBox(SJ("シナリオファイルが読み込めませんでした。"));
      return 0;
    }
    game.messages.SetLineCount(3);
    game.messages.StartNewPage();
    game.messages.HideNow();
  }
  return 1;
}

}  // namespace

std::string ScenarioScriptPath(int event) {
  // Formatted in CP932 into a buffer of 32 bytes, as the camp's scenario names are.
  char name[32];
  std::snprintf(name, sizeof name, SJ("シナリオ\\d%02d.txt").c_str(), event);
  return "data\\text\\" + std::string(name);
}

int ChooseScenarioEvent(const SGameResource& game) {
  if (!game.IsGoalFloor() || game.editDungeon != 0 || !SGameResource::IsBuiltinDungeonName(game.dungeonName))
    return -1;
  const auto found = game.dungeonRecords.find(SGameResource::GetDungeonNumber(game.dungeonName));
  if (found == game.dungeonRecords.end()) return -1;
  const std::map<int16_t, int16_t>& goals = found->second.goalCounts;
  const auto here = goals.find(static_cast<int16_t>(game.floor));
  const bool firstHere = here != goals.end() && here->second == 1;
  if (game.dungeonName == GetBuiltinDungeonTableName(kFirstDungeon)) return firstHere ? kEventBeginnerGoal : -1;
  if (game.dungeonName == GetBuiltinDungeonTableName(kFinalDungeon)) return firstHere ? kEventFinal : -1;
  if (story::CountGoalsReached(game.flag) > kMostStars) return -1;
  if (goals.size() != 1 || goals.begin()->second != 1) return -1;
  return kEventStar;
}

int PushScenarioEvent(CActionQueue& queue, SGameResource& game) {
  const int event = game.goalEvent;
  if (event != kEventStar && event != kEventFinal && event != kEventBeginnerGoal) return 1;
  // The room-entry events of the goal room run again after the star is counted.
  if (event == kEventStar) game.lastRoom = -1;
  SActionEntry entry;
  entry.kind = kScenarioEvent;
  entry.E = event;
  queue.Push(entry);
  return 0;
}

int RunScenarioEvent(CActionQueue& queue, SGameResource& game) {
  const int event = queue.Current().E;
  const int f = queue.GetFrame();
  if (f == 0) return Begin(game, event);
  // A script being played holds the event.
  if (game.RunTalkScript()) return Hold(queue);
  if (event <= kLastScenarioScript) return Ending(game, event);
  if (event == kEventBeginnerGoal) return BeginnerGoal(queue, game, f);
  return StarOrFinal(queue, game, event, f);
}

}  // namespace runevents
