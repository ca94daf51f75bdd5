// The run's flow: dungeon identity and records, the gates of the action log, play time,
// and the steps from the set-up of a run to the return to the base.
#include <array>
#include <cstdio>
#include <string_view>

#include "game/game_resource.h"
#include "game/command_kinds.h"
#include "game/death_causes.h"
#include "game/item_flags.h"
#include "game/rand.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "shell/app_services.h"
#include "shell/error_log.h"
#include "shell/settings_file.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"

namespace {

const char* const kBuiltinNames[kBuiltinDungeonCount] = {
    "倉庫",       "初心の迷宮", "試練の迷宮",         "初学の迷宮",    "武力の迷宮", "歩縛の迷宮", "終式の迷宮",
    "変化の迷宮", "薄魔の迷宮", "仕掛の迷宮",         "御魂の迷宮",    "発掘の迷宮", "魔窟の迷宮", "混沌の迷宮",
    "知識の迷宮", "勇気の迷宮", "共存の迷宮",         "深遠の迷宮",    "凝縮の迷宮", "既知の迷宮", "封魔の迷宮",
    "強者の迷宮", "絆の迷宮",   "複数要素ダンジョン", "罠師の迷宮",    "魂魄の迷宮", "団結の迷宮", "時限の迷宮",
    "決闘の迷宮", "経験の迷宮", "予備ダンジョン4",    "基本ダンジョン"};

std::string FullWidthNumber(int value) {
  static const char* const kDigits[] = {"０", "１", "２", "３", "４",
                                        "５", "６", "７", "８", "９"};
  int64_t v = value;
  std::string sign = v < 0 ? "-" : "";
  if (v < 0) v = -v;
  std::string body;
  do {
    body.insert(0, SJ(kDigits[v % 10]));
    v /= 10;
  } while (v > 0);
  return sign + body;
}

// The name after the last "\" (or "/").
std::string FileNameOf(const std::string& path) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (sjis::IsLeadByte(c) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') cut = i;
  }
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

const std::string& GetBuiltinDungeonTableName(int number) {
  static const std::string empty;
  if (number < 0 || number >= kBuiltinDungeonCount) return empty;
  // Converted once: the storage test asks for the first name several times a turn.
  static const std::array<const std::string*, kBuiltinDungeonCount> names = [] {
    std::array<const std::string*, kBuiltinDungeonCount> converted{};
    for (int i = 0; i < kBuiltinDungeonCount; ++i) converted[static_cast<size_t>(i)] = &SJ(kBuiltinNames[i]);
    return converted;
  }();
  return *names[static_cast<size_t>(number)];
}

std::string FormatPlayTime(uint32_t seconds) {
  char text[64];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, SJ("%2d秒").c_str(), static_cast<int>(seconds));
  } else if (seconds < 3600) {
    std::snprintf(text, sizeof text, SJ("%2d分%2d秒").c_str(), static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60));
  } else {
    uint32_t rest = seconds % 3600;
    std::snprintf(text, sizeof text, SJ("%d時間%2d分%2d秒").c_str(),
                  static_cast<int>(seconds / 3600), static_cast<int>(rest / 60),
                  static_cast<int>(rest % 60));
  }
  return text;
}

// ------------------------------------------------------------------ identity

bool SGameResource::IsStorageRun() const { return dungeonName == GetBuiltinDungeonTableName(0); }

int SGameResource::GetDungeonNumber(const std::string& name) {
  for (int i = 0; i < kBuiltinDungeonCount; ++i)
    if (name == GetBuiltinDungeonTableName(i)) return i;
  // "Ex" and a built-in name: the rest is compared in place, as every table load of a
  // run asks this and building each such name cost more than the load's own work.
  if (name.size() > 2 && name.compare(0, 2, "Ex") == 0) {
    const std::string_view rest = std::string_view(name).substr(2);
    for (int i = 0; i < kBuiltinDungeonCount; ++i)
      if (rest == GetBuiltinDungeonTableName(i)) return i + 32;
  }
  return -1;
}

std::string SGameResource::GetDungeonName(unsigned number) const {
  if (number > 31) return {};
  const std::string& name = GetBuiltinDungeonTableName(static_cast<int>(number));
  return flag.mode == 2 ? "Ex" + name : name;
}

SGameResource::SRecord& SGameResource::GetDungeonRecord(int number) {
  if (static_cast<unsigned>(number) > 63) {
    static SRecord outside;
    return outside;
  }
  return dungeonRecords[number];
}

SGameResource::SRecord& SGameResource::GetRecordByName(const std::string& name) {
  int number = GetDungeonNumber(name);
  if (number != -1) return GetDungeonRecord(number);
  if (editDungeon != 0) {
    editRecordsDirty = 1;
    return editRecords[name];
  }
  // Changes to this record are not kept anywhere.
  static SRecord unknown;
  return unknown;
}

void SGameResource::UnlockDungeon(uint8_t number) {
  for (uint8_t n : unlockedDungeons)
    if (n == number) return;
  unlockedDungeons.push_back(number);
}

bool SGameResource::IsGoalFloor(int floorNumber, int sub) const {
  if (floorNumber < 0) floorNumber = floor;
  if (sub < 0) sub = subFloor;
  if (sub != 0) return false;
  for (int32_t goal : baseData.goalFloors)
    if (goal == floorNumber) return true;
  return false;
}

// ------------------------------------------------------------------ action log gates

int SGameResource::RecordAction(const SActionRecord& record) {
  if (playMode == kPlayModeNormal && !IsStorageRun()) actionLog.Lower().RecordAction(record);
  return 0;
}

int SGameResource::FlushActionLog() {
  if (playMode == kPlayModeNormal && !IsStorageRun()) return actionLog.Lower().Flush();
  return 0;
}

void SGameResource::FlushPendingActions() {
  for (const SActionRecord& record : pendingCommands) RecordAction(record);
  pendingCommands.clear();
}

void SGameResource::RecordPlayTime(bool force) {
  if (saveSlot == -1 || playMode != kPlayModeNormal || IsStorageRun()) return;
  uint32_t now = Now();
  if (!force && now - lastPlayTimeRecord < 5000) return;
  SActionRecord record;
  record.kind = command_kind::kPlayTime;
  // The time rides in the third integer, where the action log's encoding of the mark keeps it.
  record.c = static_cast<int>((now + floorAccumulated - floorStart) / 100u);
  lastPlayTimeRecord = now;
  actionLog.Lower().RecordAction(record);
  actionLog.Lower().AddCheckpoint();
}

// ------------------------------------------------------------------ play time

void SGameResource::AccumulatePlayTime() { playTimeTotal += Now() + floorAccumulated - floorStart; }

std::string SGameResource::GetPlayTimeText() const {
  uint32_t ms = playTimeTotal + floorAccumulated;
  if (replayFolder.empty()) ms += Now() - floorStart;
  return FormatPlayTime(ms / 1000u);
}

// ------------------------------------------------------------------ run flow

// The header goes first: the configuration and base tables include the base dungeon it
// names, which must be this run's and not the previous dungeon's.
void SGameResource::LoadRunTables() {
  for (int index : {SDungeonTables::kHeader, SDungeonTables::kItemConfig,
                    SDungeonTables::kAbilityConfig, SDungeonTables::kMonsterConfig,
                    SDungeonTables::kBase})
    dungeonData.Table(index).Load(*this, TableCopyFolder());
}

void SGameResource::DrawRunSeed(int& seed, uint16_t& second) const {
  if (runSeedSource) runSeedSource(seed, second);
  else MakeRunSeed(seed, second);
}

void SGameResource::SetupRun(const std::string& name, int seed, uint16_t second) {
  records->DeleteRunFolder(*this);
  // The run's floor starts are compared with the save body as a load reads it back, and a
  // load lengthens the order points to the catalogue: the run starts from that same state.
  GrowStockToShop();
  ranking.Lower().Clear();
  runPlayData.Lower().Clear();
  floorPlayData.Lower().Clear();
  specialRule.Reset();

  for (int16_t kind : flag.delivery) {
    uint16_t index = items.Lower().CreateItem(*this, static_cast<uint16_t>(kind));
    if (index == kNoId) continue;
    items.Lower().SetValue(index, items.Lower().GetCategory(index) == item_category::kPot ? 5 : 0);
    items.Lower().MoveToStorage(*this, index);
  }
  flag.delivery.clear();

  if (GetSpecialRule().rulesEnabled) specialRule = GetSpecialRule();
  items.Lower().ClearBoxes();

  dungeonName = name;
  floor = 1;
  subFloor = 0;
  branchLength = 0;
  branchExitFloor = 0;

  // A dungeon saved again since its tables were read (an author testing an edit in the
  // table editor) is read again for a new run; a run in progress keeps what it read.
  dungeonData.ForgetChangedTexts();
  runTablesFolder.clear();
  LoadRunTables();
  floor = baseData.startFloor;
  dungeonData.floor.Load(*this, TableCopyFolder());

  if (trainingRun == 0 && !baseData.debugMode) {
    SRecord& record = GetRecordByName(name);
    ++record.playCount;
    if (playerCharacter <= 3) ++record.familyPlayCount[playerCharacter];
  }

  runSeed = static_cast<uint32_t>(seed);
  secondSeed = second;

  const int32_t moneyLimit = headerData.carryInMoney;
  if (moneyLimit < 0) {
    if (gold > 0) broughtIn = 1;
  } else if (gold > moneyLimit) {
    AddBalance(gold - moneyLimit);
    gold = moneyLimit;
    broughtIn = 1;
  }

  if (headerData.carryInCount == 0) {
    // The bag is emptied first: each item then leaves the current pool as it is stored.
    const auto carried = bag;
    bag.fill(kNoId);
    for (uint16_t index : carried)
      if (index != kNoId) items.Lower().MoveToStorage(*this, index);
  }
  if (headerData.carryInCount == 0 && moneyLimit == 0 && !IsStorageRun())
    learnedAbilities.fill(kNoId);
  else
    learnedAbilities = baseAbilities;

  items.Lower().CompactPool(*this);
  items.Lower().SettleStorageForRun();
  rand.SetSeed(runSeed);
  items.Lower().InitIdentification(*this);
  items.Lower().ShuffleUnknownNames(rand);

  // Only the items decide the flag in the end: the money check above is overruled here.
  bringInCost = 0;
  broughtIn = 0;
  for (uint16_t index : bag) {
    if (index == kNoId) break;
    items.Lower().Identify(*this, index, 0);
    if (items.Lower().GetCategory(index) == item_category::kPot) {
      for (int s = 0; s < 10; ++s) {
        uint16_t content = items.Lower().GetContent(index, s);
        if (content == kNoId) break;
        items.Lower().Identify(*this, content, 0);
      }
    }
    int64_t cost = static_cast<int64_t>(bringInCost) - 50 - items.Lower().GetPrice(*this, index, true);
    bringInCost = static_cast<int32_t>(std::max<int64_t>(cost, INT32_MIN));
    broughtIn = 1;
  }

  if (playerCharacter == 2) {
    weapon = kNoId;
    shield = kNoId;
  }

  if (playMode == kPlayModeNormal && !IsStorageRun()) {
    for (const SItemSpec& spec : baseData.startingItems) {
      uint16_t index = items.Lower().CreateFromAppearEntry(*this, spec);
      if (index == kNoId) continue;
      items.Lower().Identify(*this, index, 0);
      if (AddToBag(index) != 0) items.Lower().DeleteItem(*this, index);
    }
  }

  SetupNewRunPlayer();
  playMode = kPlayModeNormal;
  // A failed save has shown its error box; the run starts all the same.
  if (Save() != 0) LogFailure("the save of slot %d failed", saveSlot);
  OpenSetUpRun();
}

void SGameResource::OpenSetUpRun() {
  records->UpdateSaveFileNames(*this);
  messages.historyOnly = false;

  if (baseData.debugMode) PostMessage(SJ("デバッグモード"), -1, 1);

  const int number = GetDungeonNumber(dungeonName);
  if (number == 2) {
    ObtainAdvice(19);
    ObtainAdvice(18);
  } else if (number == 25) {
    ObtainAdvice(28);
  }
  static const int kCompanionAdvice[4] = {30, 31, 33, 35};
  static const int kPlayerAdvice[4] = {29, 32, 34, 36};
  for (uint8_t companion : party) {
    if (companion < 4) ObtainAdvice(kCompanionAdvice[companion]);
    ObtainAdvice(24);
  }
  if (playerCharacter < 4) ObtainAdvice(kPlayerAdvice[playerCharacter]);
}

void SGameResource::StartStorageRun() {
  specialRule.Reset();
  messages.historyOnly = false;
  dungeonName = GetBuiltinDungeonTableName(0);
  floor = 1;
  subFloor = 0;
  branchLength = 0;
  branchExitFloor = 0;
  runTablesFolder.clear();
  LoadRunTables();
  dungeonData.floor.Load(*this, TableCopyFolder());
  items.Lower().InitIdentification(*this);
  party.clear();
  uint8_t chosen = playerCharacter;
  playerCharacter = 0;
  SetupNewRunPlayer();
  playerCharacter = chosen;
  for (uint16_t index : items.Lower().GetUsedStorage()) items.Lower().IdentifyStorageItem(index);
  learnedAbilities = baseAbilities;
  ObtainAdvice(17);
}

void SGameResource::StartRun() {
  ranking.Lower().Clear();
  specialRule.Load(GetRuleConfigPath(replayFolder));
  LoadRunTables();
  dungeonData.floor.Load(*this, TableCopyFolder());
  rand.SetSeed(runSeed);
  items.Lower().ShuffleUnknownNames(rand);
  endedRun = {};
  floorStart = Now();
  floorAccumulated = 0;
  lastPlayTimeRecord = Now();
  actionLog.Lower().SetWritePath(saveSlot, floor, subFloor, editDungeon != 0);
}

void SGameResource::ReloadCreatureTables() {
  dungeonData.ReloadCreatureTables(*this, TableCopyFolder());
}

// Shop goods still in the bag (or in a pot in it) when the heroine leaves the floor were
// never paid for: they leave as unpaid goods, so that the floor pass names her a thief
// whichever way she left (stairs, a trap, a fall, the debug key, a collapsing floor).
void SGameResource::MarkCarriedShopGoodsUnpaid() {
  const auto mark = [this](uint16_t index) {
    const uint16_t flags = items.Lower().GetFlags(index);
    if ((flags & item_flag::kShopGoods) != 0) items.Lower().SetFlags(index, flags | item_flag::kUnpaid);
  };
  for (uint16_t held : bag) {
    if (held == kNoId) continue;
    mark(held);
    if (items.Lower().GetCategory(held) != item_category::kPot) continue;
    for (int slot = 0; slot < 10; ++slot) {
      const uint16_t inside = items.Lower().GetContent(held, slot);
      if (inside != kNoId) mark(inside);
    }
  }
}

void SGameResource::BeginFloor(bool restored) {
  if (GetFloorRules().resetAllStrength) {
    SetupNewRunPlayer();
    bag.fill(kNoId);
    gold = 0;
  }
  DropTrapTriggers();
  if (floorLists.timedSkills[SFloorLists::kTimeStop] > 0) sound->RestartMusic(16);

  floorLists.Reset();
  floorSkillFlags.fill(0);
  // Saves, floor snapshots and replays all begin at a floor start and none of them keeps
  // the heroine's pending recovery, so every mode drops it here alike.
  pendingRecovery = 0;
  pendingCommands.clear();
  monsterSkillInts.fill(0);
  monsterSkillBuffer.clear();

  runTurns += floorTurns;
  floorChangePending = 0;
  sceneRequests[0] = 0;
  sceneRequests[1] = 0;
  lastRoom = -1;
  roomEvents.fill(0);
  shopBookkeeping = 0;
  defeatFlag = 0;
  floorTurns = 0;
  // A thief who survived has paid for it by the time a floor begins.
  failedTheftSurvival = 0;
  // Neither saves nor floor snapshots keep the turn's marks: every mode starts the floor
  // without them.
  wallStrike = 0;
  insideWallMark = 0;
  friendAttacked = 0;
  formIndex = -1;
  positionChecks = 0;
  foodEffects.fill(0);
  menuPending = 0;
  menuHasKind = 0;
  menuKind = 0;
  floorMark1 = kNoId;

  characters.Lower().RevertPlayerTransformation();
  characters.Lower().ResetForNewFloor(saveVersion);
  map.Lower().Clear();
  if (!restored) {
    MarkCarriedShopGoodsUnpaid();
    items.Lower().LeaveFloor(*this);
  }
  spellCircles.Lower().ClearFloor();
  effectList1.clear();
  effectList2.clear();
  // An item still waiting over its landing cell belonged to the floor left behind.
  thrownItem.Clear();

  ICharacter& player = GetPlayer();
  for (int i = 0; i < 2; ++i)
    if (player.GetHP() <= 0) player.AddHP(1, *this);
  player.AddHP(0, *this);
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot)
    characters.Lower().GetCharacter(slot).AddHP(0, *this);
  player.ResetMotion();

  messages.SetLineCount(2);
  messages.HideNow();
  messages.CloseSelections();
  popups.clear();

  if (bannedMonsterType != kNoId && bannedMonsterType / 4 == 5) bannedMonsterType = kNoId;
  if (points < 65535) points += 30;

  floorStart = Now();
  floorAccumulated = 0;
}

void SGameResource::EndRun() {
  // A run that ended is back at the base, its run folder gone: a second end would count
  // it twice (its replay number, its play data) and write its last floor's record as
  // floor 0 into a folder that is no longer there.
  if (playMode != kPlayModeNormal || !IsRunUnderWay()) return;
  if (runEndObserver) runEndObserver();
  records->NoteRunEndState(*this);

  if (deathCause == death_cause::kGoalReached) {
    AddSavings(gold);
    for (uint16_t index : bag)
      if (index != kNoId) AddSavings(items.Lower().GetPrice(*this, index, false));
  }
  // Half the savings is set aside while the bring-in cost is paid, so the cost can take
  // at most the other half.
  const int half = static_cast<int>(static_cast<uint32_t>(savings) / 2u);
  AddSavings(-half);
  AddSavings(bringInCost);
  AddSavings(half);

  // The floor the run ends on counts, a goal floor too: a dungeon whose first floor is its
  // goal is played there from start to exit. Only the floor entry and this end add to the
  // total, and a continued run starts its floor from the time logged when it was
  // suspended, so no time is counted twice.
  playTimeTotal += Now() + floorAccumulated - floorStart;
  runTurns += floorTurns;

  ranking.Lower().FillFromRun(*this);
  // Every command up to the end is in the log on disk before the end writes any file, so a
  // restart after a kill in the middle of the end brings the run back to this very point.
  FlushActionLog();
  flag.lastRankingPosition = baseData.debugMode ? -1 : records->InsertRanking(*this, *ranking);

  RequestMenu(1, kResultMenuKind);

  const IRankingData& entry = ranking.Lower();
  floorPlayData.Lower().RecordEnding(entry.GetDeathCause(), killerType, entry.GetRankingValue());
  records->FinishFloorPlayData(*this);
  if (editDungeon == 0 && playerCharacter < 4)
    runPlayData.Lower().AddInto(*characterPlayData[playerCharacter]);

  std::string package = records->PackReplay(*this);
  if (!package.empty()) {
    // An edit run counts its runs apart from the slot's own: the number shown is the one
    // the package was named after, so the pending list tells the edit runs apart.
    std::string title = (editDungeon != 0 ? std::string("(edit)") : playerName) + " " +
                        FullWidthNumber(editDungeon != 0 ? editReplayCounter : replayCounter) + SJ("回目 ") +
                        dungeonName;
    if (records->AddPendingReplay(FileNameOf(package), title) != 0)
      LogFailure("the replay %s could not be listed as pending", package.c_str());
    if (IAppServices* app = GetAppServices()) app->SetPlayDataExport(package, true);
  }

  // The run folder goes only once the slot says the run is over: until then a restart
  // resumes the run from it and ends it again, and its package, pending line and ranking
  // entry are made again under the same names instead of twice.
  if (ReturnToBase() == 0) records->DeleteRunFolder(*this);
  // The end check belonged to this end: the next run takes its own.
  runEndCheckTaken = false;

  sound->FadeOutMusic(60);
  musicRequest = -1;
}

int SGameResource::ReturnToBase() {
  const bool storage = IsStorageRun();
  ICharacter& player = GetPlayer();
  const bool alive = player.GetHP() > 0;
  if (!alive) {
    bag.fill(kNoId);
    int share = flag.mode == 0 ? gold / 2 : gold / 4;
    AddBalance(share);
    gold = 0;
  }

  if (!storage) {
    if (editDungeon != 0) {
      ++editReplayCounter;
      editRecordsDirty = 1;
    } else {
      ++replayCounter;
    }
  }

  if (headerData.carryInCount != 0 || headerData.carryInMoney != 0 || storage)
    baseAbilities = learnedAbilities;

  if (alive) {
    for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
      ICharacter& ally = characters.Lower().GetCharacter(slot);
      if (ally.GetKind() == 0) continue;
      uint16_t soul = ally.GetSoulItem();
      if (soul != kNoId && !items.Lower().IsFree(soul) && items.Lower().GetCategory(soul) == item_category::kSoul) {
        items.Lower().CaptureIntoSoul(*this, soul, slot);
        continue;
      }
      uint16_t fresh = items.Lower().CreateRandomizedItem(*this, item_kind::kSoul);
      if (fresh == kNoId) continue;
      if (items.Lower().CaptureIntoSoul(*this, fresh, slot) == 0) items.Lower().MoveToStorage(*this, fresh);
    }
  }

  characters.Lower().ClearAllies();
  items.Lower().ClearBoxes();
  items.Lower().CompactPool(*this);
  for (uint16_t index : items.Lower().GetUsedItems()) {
    items.Lower().Identify(*this, index, 0);
    items.Lower().RecordSeenKind(*this, index);
    if (items.Lower().GetCategory(index) == item_category::kSoul) items.Lower().RestoreSoulHP(*this, index);
  }
  items.Lower().CommitSeenKinds();
  items.Lower().SaveDictionary(*this);

  std::string keptName = dungeonName;
  dungeonName.clear();
  endedRun = {floor, subFloor, magicPower};
  floor = 0;
  subFloor = 0;
  branchLength = 0;
  branchExitFloor = 0;
  magicPower = 0;
  secondPower = 0;
  levelMark = 0;
  runTurns = 0;
  floorTurns = 0;
  positionChecks = 0;
  weapon = kNoId;
  shield = kNoId;
  triggers.fill(0);
  playTimeTotal = 0;
  floorStart = 0;
  floorAccumulated = 0;
  lastPlayTimeRecord = 0;

  const int saved = Save();
  dungeonName = keptName;
  if (editRecordsDirty != 0) records->WriteEditRecords(*this);
  return saved;
}

void SGameResource::RequestReturnToCamp() {
  goToCampRequest = 1;
  playMode = kPlayModeNormal;
  items.Lower().RestoreRegisteredItems(*this);
}
