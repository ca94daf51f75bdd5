#include "turn/floor_entry.h"

#include <algorithm>
#include <string>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/floor_generator.h"
#include "floor/map_control.h"
#include "game/death_causes.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "game/story_flags.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "tables/dungeon_data.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/equipment_view.h"
#include "turn/game_floor_population.h"
#include "turn/run_events.h"

SFloorPosition NextFloorPosition(const SFloorPosition& now) {
  SFloorPosition next = now;
  if (now.subFloor < now.count) {
    ++next.subFloor;
    return next;
  }
  next.floor = now.floor + 1;
  if (now.subFloor > 0) next.floor = std::max(next.floor, now.exitFloor);
  next.subFloor = 0;
  next.count = 0;
  next.exitFloor = 0;
  return next;
}

SFloorPosition FloorPositionOf(const SGameResource& game) {
  return {game.floor, game.subFloor, game.branchLength, game.branchExitFloor};
}

void SetFloorPosition(SGameResource& game, const SFloorPosition& position) {
  game.floor = position.floor;
  game.subFloor = position.subFloor;
  game.branchLength = position.count;
  game.branchExitFloor = position.exitFloor;
}

void AdvanceFloor(SGameResource& game) { SetFloorPosition(game, NextFloorPosition(FloorPositionOf(game))); }

void FinishFloor(SGameResource& game) {
  // The magic power a floor grants is worked out as it is left and granted at the next
  // floor that is not a goal floor.
  if (!game.IsGoalFloor())
    game.secondPower = game.Formulas().FloorMagicGain(game.dungeonData.floor.floorMagicGainFormula, false,
                                                      game.floorTurns / 6, game.baseData.floorTurnLimit);
  const int limit = game.baseData.turnLimit;
  if (limit != 0)
    game.pendingFloorBonus += static_cast<int32_t>(
        (static_cast<int64_t>(limit) - game.floorTurns / 6) * 5000 / limit);
  if (game.playMode == SGameResource::kPlayModeNormal) game.records->FinishFloorPlayData(game);
  AdvanceFloor(game);
}

void StartDetour(SGameResource& game, int length, int exitFloor) {
  game.branchLength = std::clamp(length, 1, 99);
  game.branchExitFloor = exitFloor;
}

EStairs TakeStairs(SGameResource& game) {
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  const SMapCell& cell = game.map->GetCell(heroine.x, heroine.y);
  if (cell.object != IMapControl::kObjectStairs) return EStairs::kNone;
  const bool goal = game.IsGoalFloor();
  if (goal && cell.objectValue != 0) {
    if (game.trainingRun == 0 && !game.baseData.debugMode) {
      SGameResource::SRecord& record = game.GetRecordByName(game.dungeonName);
      record.deepestFloor = std::max<uint32_t>(record.deepestFloor, static_cast<uint32_t>(game.floor));
    }
    const std::vector<int32_t>& goals = game.baseData.goalFloors;
    const bool beforeLast =
        goals.size() > 1 && std::find(goals.begin(), goals.end() - 1, game.floor) != goals.end() - 1;
    if (!beforeLast)
      for (const std::string& line : game.baseData.clearMessages) game.messages.AddWrappedText(line);
    if (game.trainingRun == 0) game.AddSavings(game.floor * 50000);
    game.SetDeathCause(death_cause::kGoalReached, 0);
    game.EndRun();
    heroine.StartMotion(characters::kMotionIdle);
    return EStairs::kRunEnded;
  }
  if (!goal && cell.objectValue == 2)
    StartDetour(game, game.dungeonData.floor.bonusFloorCount, game.dungeonData.floor.bonusExitFloor);
  return EStairs::kLeave;
}

int HungerLevelOf(double fullness) {
  const int full = static_cast<int>(fullness);
  if (full <= 0) return 3;
  if (full < 10) return 2;
  if (full < 20) return 1;
  return 0;
}

std::string PathFileName(const std::string& path) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (sjis::IsLeadByte(c) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') cut = i;
  }
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

namespace {

// A replay reads a floor drawn by hand from the package first (the run copied every map it
// used into its folder), then from the dungeon's own folder; false when neither has it
// (the replay must not build another floor there). The package comes first: the dungeon
// may be missing on this machine, or its map changed since the run.
bool FindReplayFixedMap(SGameResource& game) {
  std::string& path = game.dungeonData.floor.fixedMap;
  if (path.empty()) return true;
  CFile file;
  const std::string name = PathFileName(path);
  if (!name.empty()) {
    const std::string packaged = game.replayFolder + "\\" + name;
    if (file.Read(packaged) == 0) {
      path = packaged;
      return true;
    }
  }
  if (file.Read(path) == 0) return true;
  for (const char* folder : {SDungeonData::kUserFolder, SDungeonData::kBuiltinFolder}) {
    const std::string candidate = std::string(folder) + game.dungeonName + "\\" + name;
    if (file.Read(candidate) == 0) {
      path = candidate;
      return true;
    }
  }
  return false;
}

// The floor line of the message history: "#g[<dungeon>  <F>F(B<S>F)]#".
std::string FloorLine(const SGameResource& game) {
  std::string line = SJ("#g[") + game.dungeonName + "  " + std::to_string(game.floor) + "F";
  if (game.subFloor > 0) line += "(B" + std::to_string(game.subFloor) + "F)";
  return line + "]#";
}

// The monsters that see the heroine as she arrives may wake and turn to her.
void FirstLook(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    SMonster& c = roster.GetSlot(slot);
    if (c.kind == 0) continue;
    const bool sees = c.CanSee(game, heroine);
    c.turn.inSight = sees ? 1 : 0;
    if (!sees) continue;
    c.TryWakeUp(game.rand, false, false, 1.0);
    if (c.sleepDepth == 0) c.FaceToward(heroine.x, heroine.y);
  }
}

// The items lying in the storage room (cells 10..18 both ways) become the storage floor's
// grid; each ally goes back into its soul (a new soul pot for one that has none); then
// the allies leave the roster and both pools are compacted. Items elsewhere are lost.
void EndStorageRun(SGameResource& game) {
  constexpr int kRoomFirst = 10;
  CItemControl& items = ItemsOf(game);
  CMapControl& map = MapOf(game);
  for (int x = kRoomFirst; x < kRoomFirst + CItemControl::kStorageFloorSize; ++x)
    for (int y = kRoomFirst; y < kRoomFirst + CItemControl::kStorageFloorSize; ++y) {
      const SMapCell& cell = map.GetCell(x, y);
      uint16_t stored = kNoId;
      if (cell.object == IMapControl::kObjectItem && !items.IsFree(cell.objectValue))
        stored = static_cast<uint16_t>(items.MoveToStorage(game, cell.objectValue));
      items.SetStorageFloor(x - kRoomFirst, y - kRoomFirst, stored);
    }
  CCharacterControl& roster = CharactersOf(game);
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
    const SMonster& ally = roster.GetSlot(slot);
    if (ally.kind == 0) continue;
    const uint16_t heart = ally.heartItem;
    if (heart != kNoId && !items.IsFree(heart)) {
      items.CaptureIntoSoul(game, heart, slot);
      continue;
    }
    const uint16_t pot = items.CreateRandomizedItem(game, item_kind::kSoul);
    if (pot != kNoId && items.CaptureIntoSoul(game, pot, slot) == 0) items.MoveToStorage(game, pot);
  }
  roster.ClearAllies();
  items.CompactPool(game);
  items.CompactStorage();
}

}  // namespace

namespace {

// What the camp counts by the floors entered: every order row that is offered gains a
// point (two for a beginner); the story's floor count rises by one (two for a beginner
// early in the story) unless it is not counting; and a beginner learns one more piece of
// advice on each floor that is not a goal floor.
void CountFloorForTheCamp(SGameResource& game, bool goal) {
  const bool beginner = game.flag.mode == 0;
  for (int16_t& points : game.flag.stock) {
    const uint16_t value = static_cast<uint16_t>(points);
    if (value >= 0xFFFE) continue;
    points = static_cast<int16_t>(std::min<int>(value + (beginner ? 2 : 1), 0xFFFD));
  }
  int32_t& count = story::FloorCount(game.flag);
  if (count != -1 && count < 0xFFFF) {
    ++count;
    if (beginner && story::Stage(game.flag) < 9) ++count;
  }
  if (goal || !beginner) return;
  for (int number = 1; number <= 9; ++number) {
    if (game.advice.IsObtained(number)) continue;
    game.advice.ObtainIfEnabled(number);
    break;
  }
}

// A replay that starts from a floor's snapshot: the state as that floor's start left it.
int ReadReplayFloorStart(SGameResource& game) {
  const int floor = game.floor;
  const int sub = game.subFloor;
  game.ResetRun();
  game.playMode = SGameResource::kPlayModeReplay;
  const int code = game.records->ReadFloorSnapshot(game, floor, sub);
  if (code != 0) return code;
  // The storage as this floor's start left it, not as the floors played before (or after,
  // for a jump back) left it.
  game.items->ShapeStorageForReplay();
  game.rand.SetSeed(game.runSeed);
  game.items->ShuffleUnknownNames(game.rand);
  return 0;
}

// The goal floor reached: the player's records count it in normal play, and the run's
// flags mark the dungeon cleared in every mode.
void CountGoalReached(SGameResource& game, bool normal) {
  if (normal)
    game.GetRecordByName(game.dungeonName)
        .CountGoal(static_cast<int16_t>(game.floor), game.playerCharacter);
  // The camp's story reads which built-in dungeons were cleared, and which were cleared
  // beyond their first goal floor (the run flags' two byte sets, in that order). They
  // belong to the floor's snapshot, so a replay marks them as the run did.
  const int number = SGameResource::GetDungeonNumber(game.dungeonName);
  if (number >= 0) {
    game.flag.storyEvents.insert(static_cast<uint8_t>(number));
    const auto& goals = game.baseData.goalFloors;
    if (!goals.empty() && goals.front() < game.floor) game.flag.storyFlags.insert(static_cast<uint8_t>(number));
  }
}

// What a freshly built floor does to what she carries, her savings and records, and the
// lines it writes into the history.
void ArriveOnBuiltFloor(SGameResource& game) {
  CMapControl& map = MapOf(game);
  if (!game.IsStorageRun()) {
    if (map.lavaFloor != 0) ItemsOf(game).ThawAll();
    else if (map.iceFloor == 0) ItemsOf(game).AgeWetFrozen();
  }
  game.MarkBagItemsSeen();
  if (game.floor != 0 && game.subFloor == 0) {
    game.AddSavings(game.pendingFloorBonus);
    game.pendingFloorBonus = 0;
  }
  if (game.subFloor > 0) game.advice.Obtain(27);
  if (!game.baseData.debugMode) {
    SGameResource::SRecord& record = game.GetRecordByName(game.dungeonName);
    record.deepestFloor = std::max<uint32_t>(record.deepestFloor, static_cast<uint32_t>(game.floor));
  }
  game.messages.AddToHistory(FloorLine(game));
  if (game.displayToggle == 0 && map.darkFloor != 0)
    game.PostMessage(SJ("視界が悪く 遠くが確認できない。"), -1, 1);
}

}  // namespace

SFloorEntryResult EnterFloor(SGameResource& game, const SFloorEntryOptions& options) {
  SFloorEntryResult result;
  game.AccumulatePlayTime();
  if (game.playMode == SGameResource::kPlayModeResume) game.messages.historyOnly = true;

  const bool replay = game.playMode == SGameResource::kPlayModeReplay && !game.replayFolder.empty();
  if (replay && options.fromSnapshot) {
    const int code = ReadReplayFloorStart(game);
    if (code != 0) {
      result.outcome = EFloorEntry::kSnapshotMissing;
      result.code = code;
      return result;
    }
  }
  // The floor's own table: in a replay the package's copy. The floor's build loads the
  // creature tables before it reads them; where no floor is built (the storage run's end,
  // a records-only entry, a missing map) they are loaded here as they always were.
  // The storage run is over once the heroine leaves its one floor.
  const bool storageRunEnds = game.IsStorageRun() && game.floor != 1;
  const bool builds = !options.recordsOnly && !storageRunEnds;
  bool creaturesLoaded = true;
  if (builds)
    game.dungeonData.LoadFloorBeforeBuild(game, game.TableCopyFolder(), creaturesLoaded);
  else
    game.dungeonData.LoadFloor(game, game.TableCopyFolder());
  if (replay && !FindReplayFixedMap(game)) {
    if (!creaturesLoaded) game.ReloadCreatureTables();
    game.PostMessage(SJ("固定マップのファイルが開けません"), -1, 1);
    result.outcome = EFloorEntry::kMapMissing;
    return result;
  }

  if (storageRunEnds) {
    // What lies in the storage room and the allies go back into the storage.
    EndStorageRun(game);
    game.floorChangePending = 0;
    game.RequestReturnToCamp();
    game.floor = 0;
    result.outcome = EFloorEntry::kStorageRunEnded;
    return result;
  }

  if (game.battleServices != nullptr) game.musicRequest = game.battleServices->GetFloorMusic();
  // A state read back from a floor start (a replay's snapshot, a resumed slot) has had its
  // floor's award of points and its end-of-floor item pass already; only its per-floor
  // reset runs again.
  const bool restored = (replay && options.fromSnapshot) ||
                        game.playMode == SGameResource::kPlayModeResume;
  const int32_t points = game.points;
  game.BeginFloor(restored);
  if (restored) game.points = points;

  const uint32_t seedA = FloorSeed(game.runSeed, game.floor, game.subFloor);
  const uint32_t seedB = SecondFloorSeed(game.secondSeed, game.floor, game.subFloor) & 0xFFFFu;
  const bool normal = game.playMode == SGameResource::kPlayModeNormal;
  const bool record = normal || (options.recordInReplay && options.floorStartRecords);
  auto floorStart = [&] {
    if (!record) return;
    if (options.floorStartRecords) options.floorStartRecords(game);
    else game.records->RecordFloorStart(game);
  };

  // A goal is counted before the goal floor's records are written, so its snapshot and
  // save already hold it.
  const bool goal = game.IsGoalFloor();
  if (goal && !game.baseData.debugMode) CountGoalReached(game, normal);
  // The goal event is chosen from the player's records, which neither the floor's snapshot
  // nor a replay holds: normal play chooses it here, after the goal is counted and before
  // the floor's records are written, and a continue or a replay takes it from those
  // records. A replay's floor start that is compared with the recorded one cannot choose it.
  if (normal) game.goalEvent = runevents::ChooseScenarioEvent(game);
  else if (!restored) game.goalEvent = -1;
  // A memo written on this floor takes the lowest id free of the bag's and the storage's
  // memos; the snapshot keeps only the storage's memo count, so the ids are settled from
  // the bag's here, in every mode alike, and a replay entering the floor finds them.
  if (!game.IsStorageRun()) ItemsOf(game).SettleStorageMemos();
  if (!game.IsStorageRun() || goal) floorStart();
  if (options.recordsOnly) {
    result.outcome = EFloorEntry::kRecordsOnly;
    return result;
  }

  // The floor is first seen as she sees it now (the start explores her room unless she is
  // blind), not as this game state's last frame showed the floor before.
  game.AdoptSightState();
  CGameFloorPopulation population(game);
  CFloorGenerator generator;
  int built = 0;
  if (goal) {
    built = generator.BuildPatternFloor(game, population);
  } else if (game.IsStorageRun()) {
    ItemsOf(game).CompactStorage();
    built = generator.BuildStorageFloor(game, population);
  } else {
    built = generator.BuildFloor(game, population, seedA, seedB, kFloorBuildCalls);
  }
  if (built != 0) {
    result.outcome = EFloorEntry::kNotBuilt;
    return result;
  }

  ArriveOnBuiltFloor(game);
  game.CheckRoomEntry();
  FirstLook(game);
  result.hungerLevel = HungerLevelOf(CharactersOf(game).GetPlayer().fullness);
  if (!goal && game.secondPower > 0) {
    game.AddMagicPower(game.secondPower, true);
    game.secondPower = 0;
  }
  game.floorChangePending = 0;
  // Counted after the floor's snapshot was written, so replays and resumes, which start
  // from that snapshot, count it again as the run did.
  if (!game.IsStorageRun()) CountFloorForTheCamp(game, goal);
  // The goal floor's scenario event plays before anything else on the floor, in a continue
  // and a replay too: the floor's commands were logged after it.
  ConsequenceQueueOf(game).PushScenarioEvent(game);
  CharactersOf(game).RefreshTurnState(game);
  // Who stands in view on arrival, before the first turn or the first picture.
  CharactersOf(game).UpdateVisibility(game);
  equipview::RefreshEquipmentView(game);
  return result;
}
