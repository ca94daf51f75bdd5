/*
 * Holds the state of a game and moves it between memory and a save. Construction takes the
 * services from an IGameServiceFactory and then clears the state through InitNewGame, which ends
 * in ResetRun; SetupNewRunPlayer later gives the player and companions their starting values. One
 * set of Serialize methods handles both reading and writing, so the order of calls in them is the
 * save format. WriteSaveBody and ReadSaveBody wrap that body with a version word in front and a
 * check value behind. Table lookups go to the installed definitions when there are some and
 * otherwise fall back to the base class.
 */
#include "game/game_resource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <mutex>
#include <string>

#include "game/advice_bit_array.h"
#include "game/trigger_kinds.h"
#include "game/monster_families.h"
#include "platform/sjis.h"
#include "shell/check_value.h"
#include "tables/no_id.h"

namespace {

// The static sits inside the function so that it is built on first use. A factory can then be
// installed during the start-up of another source file, whatever order the globals are initialised
// in.
std::shared_ptr<IGameServiceFactory>& InstalledFactory() {
  static std::shared_ptr<IGameServiceFactory> factory;
  return factory;
}

// A monotonic clock does not jump when the user sets the wall clock. The result is cut to 32 bits
// and wraps after about 49.7 days, so subtract two readings as uint32_t rather than comparing them
// by size.
uint32_t MonotonicMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// The formula variables every battle formula may name, in declaration order.
const char* const kFormulaVariables[] = {
    "レベル", "ちから", "まもり", "武器", "盾", "強化値", "攻撃力", "防御力",
    "Lv",     "power",  "hardness", "weapon", "shield", "plus", "attack", "defense"};

// A set of bytes as a u32 count and one byte per element; reading empties it first.
void SerializeByteSet(CSerialize& archive, std::set<uint8_t>& set) {
  // While storing, this is the number of elements to write; while loading, the value is
  // overwritten by the count found in the archive.
  uint32_t count = static_cast<uint32_t>(set.size());
  archive.Serialize(count);
  if (archive.IsStoring()) {
    for (uint8_t v : set) archive.Serialize(v);
    return;
  }
  if (archive.IsFailed()) return;
  // Elements are gathered in a local set and moved over at the end, so a read that breaks off
  // leaves the caller's set as it was. Repeated bytes collapse, which can make the set smaller
  // than the stored count.
  std::set<uint8_t> read;
  // Testing for failure on each pass ends the loop soon after the data runs out, even when a
  // damaged count claims billions of elements.
  for (uint32_t i = 0; i < count && !archive.IsFailed(); ++i) {
    uint8_t v = 0;
    archive.Serialize(v);
    if (!archive.IsFailed()) read.insert(v);
  }
  if (!archive.IsFailed()) set = std::move(read);
}

// An ordered map of short pairs as a u32 count and the pairs in key order.
void SerializeShortMap(CSerialize& archive, std::map<int16_t, int16_t>& map) {
  uint32_t count = static_cast<uint32_t>(map.size());
  archive.Serialize(count);
  if (archive.IsStoring()) {
    for (auto& [key, value] : map) {
      // Keys of a map are const, while Serialize needs a variable it could also read into, so
      // copies are passed.
      int16_t k = key;
      int16_t v = value;
      archive.Serialize(k);
      archive.Serialize(v);
    }
    return;
  }
  if (archive.IsFailed()) return;
  std::map<int16_t, int16_t> read;
  for (uint32_t i = 0; i < count && !archive.IsFailed(); ++i) {
    int16_t k = 0, v = 0;
    archive.Serialize(k);
    archive.Serialize(v);
    // A pair counts only when both halves were read. If a key comes twice, the later value wins.
    if (!archive.IsFailed()) read[k] = v;
  }
  if (!archive.IsFailed()) map = std::move(read);
}

// The save time as the local date and time of the moment of writing.
void LocalSaveTime(std::array<int16_t, 6>& time) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0, so tm_year 124 with tm_mon 2 is stored
  // as 2024 and 3.
  time = {static_cast<int16_t>(local.tm_year + 1900), static_cast<int16_t>(local.tm_mon + 1),
          static_cast<int16_t>(local.tm_mday),        static_cast<int16_t>(local.tm_hour),
          static_cast<int16_t>(local.tm_min),         static_cast<int16_t>(local.tm_sec)};
}

}  // namespace

// Hands back the factory that was installed before, so a caller can put it back afterwards.
// Installing null is allowed, but the default constructor of SGameResource aborts while none is
// set.
std::shared_ptr<IGameServiceFactory> SetGameServiceFactory(
    std::shared_ptr<IGameServiceFactory> factory) {
  std::shared_ptr<IGameServiceFactory> previous = InstalledFactory();
  InstalledFactory() = std::move(factory);
  return previous;
}

std::shared_ptr<IGameServiceFactory> GetGameServiceFactory() { return InstalledFactory(); }

// A quarter wave in 64 steps, scaled so that 65536 stands for 1.0. Entry 0 is 0 and entry 32 is
// sin(0.785) * 65536 cut to 46322, where true pi would give 46340. The table is built once, on the
// first call.
const std::array<int32_t, 64>& GetQuarterSineTable() {
  static const std::array<int32_t, 64> table = [] {
    std::array<int32_t, 64> t{};
    // The table was always built with 3.14, not pi; positions drawn from it rely on it.
    for (int i = 0; i < 64; ++i)
      t[i] = static_cast<int32_t>(std::trunc(std::sin(i * 3.14 / 128.0) * 65536.0));
    return t;
  }();
  return table;
}

// ------------------------------------------------------------------ records

void SGameResource::SRecord::Reset() { *this = SRecord(); }

// Adds one to the overall count for the floor and, when the family lies between kHeroine and kVoz,
// to that family's own count. Any other family value touches the overall count only.
void SGameResource::SRecord::CountGoal(int16_t floorNumber, int family) {
  auto raise = [floorNumber](std::map<int16_t, int16_t>& counts) {
    // A floor seen for the first time gets an entry of 0 here and so ends at 1. The count stops at
    // INT16_MAX instead of wrapping to a negative number.
    int16_t& count = counts[floorNumber];
    if (count < INT16_MAX) ++count;
  };
  raise(goalCounts);
  if (family >= monster_family::kHeroine && family <= monster_family::kVoz) {
    // The vector may still be empty, so it is brought to four entries before being indexed; at
    // four already, this changes nothing.
    familyGoalCounts.resize(4);
    raise(familyGoalCounts[family]);
  }
}

// Covers only the fields stored for every version. The per-family counts go through
// SerializeExtension, which the save body calls right after this for each record.
void SGameResource::SRecord::Serialize(CSerialize& archive) {
  archive.Serialize(playCount);
  archive.Serialize(deepestFloor);
  SerializeShortMap(archive, goalCounts);
}

void SGameResource::SRecord::SerializeExtension(CSerialize& archive, int version) {
  // Bodies below version 66 have no bytes for the family counts, so nothing may be read or written
  // for them. Writer and reader pass the same version, which keeps the two sides in step.
  if (version < 66) return;
  familyGoalCounts.resize(4);
  for (int i = 0; i < 4; ++i) {
    archive.Serialize(familyPlayCount[i]);
    SerializeShortMap(archive, familyGoalCounts[i]);
  }
}

bool SGameResource::SRecord::operator==(const SRecord& other) const {
  return playCount == other.playCount && goalCounts == other.goalCounts &&
         deepestFloor == other.deepestFloor && familyPlayCount == other.familyPlayCount &&
         familyGoalCounts == other.familyGoalCounts;
}

// Sizes the stock list to the shop table and marks each entry -1. The ranking position kept in the
// same struct is not touched here; InitNewGame sets it separately.
void SGameResource::SFlag::Clear(size_t shopEntries) {
  mode = 0;
  storyEvents.clear();
  storyFlags.clear();
  values.fill(0);
  switches.fill(false);
  delivery.clear();
  stock.assign(shopEntries, -1);
}

// The story events and story flags are left out because SerializeSaveHeader stores them. The mode
// and values[0] are in both places, and on loading the copy read here comes later and stands.
void SGameResource::SFlag::Serialize(CSerialize& archive) {
  archive.Label("flag.mode");
  archive.Serialize(mode);
  for (size_t i = 0; i < std::size(values); ++i) {
    // The label text is put together only when labels are wanted, which spares a string for each
    // value in ordinary saves and loads.
    if (archive.IsLabelling()) archive.Label("flag.values[" + std::to_string(i) + "]");
    archive.Serialize(values[i]);
  }
  archive.Label("flag.switches");
  for (bool& b : switches) archive.Serialize(b);
  archive.Label("flag.stock");
  archive.Serialize(stock);
  archive.Label("flag.delivery");
  archive.Serialize(delivery);
}

void SGameResource::SFloorLists::Reset() {
  timedSkills.fill(0);
  deferredTrapSteps.clear();
  deferredLandings.clear();
}

// ------------------------------------------------------------------ construction

SGameResource::SGameResource() {
  // The local shared pointer keeps the factory alive until Construct returns, even if another one
  // is installed meanwhile.
  std::shared_ptr<IGameServiceFactory> factory = GetGameServiceFactory();
  if (!factory) {
    std::fprintf(stderr, "SGameResource: no game service factory installed\n");
    std::abort();
  }
  Construct(*factory);
}

SGameResource::SGameResource(IGameServiceFactory& factory) { Construct(factory); }

// The services are released by hand so that their order does not hang on the order in which the
// members are declared. A service added to Construct needs its matching reset here.
SGameResource::~SGameResource() {
  // Reverse of the construction order.
  abilities.reset();
  records.reset();
  sound.reset();
  actionLog.reset();
  ranking.reset();
  // The array is walked backwards so that the play data made last is also released first.
  for (auto it = characterPlayData.rbegin(); it != characterPlayData.rend(); ++it) it->reset();
  floorPlayData.reset();
  runPlayData.reset();
  turnStack.reset();
  consequenceStack.reset();
  spellCircles.reset();
  traps.reset();
  items.reset();
  characters.reset();
  map.reset();
}

// The services must exist before InitNewGame runs, since it calls into the map, characters, items,
// play data, ranking and action log.
void SGameResource::Construct(IGameServiceFactory& factory) {
  map = factory.CreateMapControl();
  characters = factory.CreateCharacterControl();
  items = factory.CreateItemControl();
  traps = factory.CreateTrapControl();
  spellCircles = factory.CreateSpellCircleControl();
  consequenceStack = factory.CreateActionQueue();
  turnStack = factory.CreateActionQueue();
  runPlayData = factory.CreatePlayData();
  floorPlayData = factory.CreatePlayData();
  for (auto& p : characterPlayData) p = factory.CreatePlayData();
  ranking = factory.CreateRankingData();
  actionLog = factory.CreateActionLog();
  sound = factory.CreateSoundOutput();
  records = factory.CreateRecords();
  abilities = factory.CreateAbilityCatalog();
  // Comes after the other services because the factory is handed this object and may look at them.
  // ownBattleServices holds the ownership and battleServices is a plain pointer to it, which is
  // null when the factory makes none.
  ownBattleServices = factory.CreateBattleServices(*this);
  battleServices = ownBattleServices.get();
  flag.Clear(baseShop.size());

  InitNewGame();
  ResetRun();
  editReplayCounter = 1;
  // Called only for its side effect: the table is filled now rather than at the first lookup
  // during play.
  GetQuarterSineTable();
}

// An installed timeSource replaces the system clock, so the play-time marks set in
// SetupNewRunPlayer follow it too.
uint32_t SGameResource::Now() const {
  return timeSource != nullptr ? timeSource() : MonotonicMilliseconds();
}

// Clears what outlives a single run, such as unlocked dungeons, learned abilities, passwords and
// dungeon records, and then lets ResetRun clear the rest. A new field belongs here if it must
// survive from one run to the next, and in ResetRun if it must not.
void SGameResource::InitNewGame() {
  lastSaveCrc = 0;
  saveVersion = 100;
  actionLog.Lower().Reset();
  messages.Reset();
  portraitSlots.Clear();

  unlockedDungeons.clear();
  displayToggle = 1;
  learnedAbilities.fill(kNoId);
  baseAbilities.fill(kNoId);
  monsterSkillMemory = -1;
  defaultAllyTactic = 12;
  learnedBits.assign(50, 0);

  editDungeon = 0;
  saveSlot = -1;
  replayCounter = 1;
  flag.lastRankingPosition = 0;
  ranking.Lower().Clear();

  wingOrCollapseRequest = 0;
  pitRequest = 0;
  replayFolder.clear();
  runTablesFolder.clear();
  replayFloorA = -1;
  replayFloorB = -1;
  passwords.clear();
  passwordMenuCount = 5;
  trainingRun = 0;
  inputFlag = 0;
  endOfReplayRequest = 0;
  pendingFadeFrames = 0;
  returnRequest = 0;

  items.Lower().Reset();
  characters.Lower().Clear();
  map.Lower().Clear();

  playerCharacter = 0;
  party.clear();

  // Each name is entered with the value 0.0. The list holds eight Japanese names followed by eight
  // Latin ones, and both halves go through SJ.
  for (const char* name : kFormulaVariables) formula.SetVariable(SJ(name), 0.0, true);

  dungeonRecords.clear();
  flag.Clear(baseShop.size());
  // Runs after flag.Clear has set each entry to -1. Rows with a stockAtNewGame of 0 or more are
  // raised to 0, so shop rows with 3, -1 and 0 give a stock of 0, -1 and 0.
  for (size_t i = 0; i < baseShop.size() && i < flag.stock.size(); ++i)
    if (baseShop[i].stockAtNewGame >= 0) flag.stock[i] = 0;

  savings = 0;
  bringInCost = 0;
  pendingFloorBonus = 0;
  itemWindowRefresh = 0;
  menuFlag = 0;
  recordedFloors.clear();
  campMenu.fill(0);
  campFlag = 0;

  ResetRun();
}

// Brings the fields of one run to their starting values without touching the chosen character, the
// party, the story flags, the learned abilities or the dungeon records. SetupNewRunPlayer fills in
// the player's real values afterwards.
void SGameResource::ResetRun() {
  runEndCheck = 0;
  runEndCheckTaken = false;
  runPlayData.Lower().Clear();
  floorPlayData.Lower().SetIntegerWidth(2);
  floorPlayData.Lower().Clear();
  for (auto& p : characterPlayData) p.Lower().Clear();

  dungeonName.clear();
  floor = 1;
  subFloor = 0;
  branchLength = 0;
  branchExitFloor = 0;
  runSeed = 0;
  secondSeed = 0;
  broughtIn = 0;

  roomEvents.fill(0);
  defeatFlag = 0;
  shopBookkeeping = 0;
  lastRoom = -1;
  failedTheftSurvival = 0;
  wallStrike = 0;
  insideWallMark = 0;
  friendAttacked = 0;
  formIndex = -1;
  bossOnFloor = 0;

  // Id fields are emptied with kNoId rather than 0, while counters and flags go to 0.
  bag.fill(kNoId);
  points = 0;
  gold = 0;
  balance = 0;
  magicPower = 0;
  secondPower = 0;
  levelMark = 0;
  bannedMonsterType = kNoId;
  weapon = kNoId;
  shield = kNoId;
  triggers.fill(0);

  skills.clear();

  savings = 0;
  bringInCost = 0;
  pendingFloorBonus = 0;
  deathCause = 0;
  killerType = 0;
  deathDetail = 0;
  // Here -1 means that no request is waiting; loading a body that lacks the two requests sets the
  // same value.
  houseRequest = -1;
  floorOptionRequest = -1;
  shopCategories.clear();

  floorFlag = 0;
  floorTurns = 0;
  runTurns = 0;
  turnDamage = 0;
  triggerMode = 1;
  goalEvent = 1;
  runInt2 = 1;
  floorMark1 = kNoId;
  floorMark2 = kNoId;
  attackers.clear();

  display1 = 1;
  showStatusLine = 1;
  talkPicture = -1;
  gameCleared = 0;
  automapOverlay = 1;
  heldUpItem = kNoId;
  caption.clear();
  dashTarget = kNoId;
  dashBytes.fill(0);
  foodEffects.fill(0);
  playMode = kPlayModeNormal;
  musicRequest = -1;
  floorChangePending = 0;
  goToCampRequest = 0;
  sceneRequests.fill(0);
  fadeOutRequest = 0;
  fadeInRequest = 0;
  blackFadeOutRequest = 0;
  fadeHalfFlag = 0;
  stopDashFlag = 0;
  wingOrCollapseRequest = 0;

  animationA = 0;
  animationB = 0;
  noticeCountdown = 0;
  noticeText.clear();

  townBytes.fill(0);
  townInt = -1;
  townId = kNoId;
  lastUsedPot = kNoId;
  thrownItem.Clear();
  skillState.fill(0);
  inputInt = 0;
  menuPending = 0;
  menuHasKind = 0;
  menuKind = 0;
  inputFlag = 0;
  playTimeTotal = 0;
  floorStart = 0;
  floorAccumulated = 0;
  lastPlayTimeRecord = 0;
  endedRun = {};

  // InitNewGame clears the whole roster, whereas a run reset asks only for the allies to be
  // cleared.
  characters.Lower().ClearAllies();

  commandQueue.clear();
}

// Gives the player the starting values from baseData within the limits of the current floor rules,
// then adds the party. The maxima come first, then the refill, then the level.
void SGameResource::SetupNewRunPlayer() {
  const SFloorRules rules = GetFloorRules();
  characters.Lower().ClearAllies();
  magicPower = 0;
  secondPower = 0;

  ICharacter& player = GetPlayer();
  // Form numbers go up in steps of four per character, so characters 0, 1 and 2 use 0, 4 and 8.
  // The companions below follow the same rule.
  player.InitSpecialForm(playerCharacter * 4, *this);

  // These calls take a change, not a target, so the present value is subtracted first: with 15
  // wanted and 10 held, 5 is passed.
  player.AddStoredMaxHP(baseData.initialHp - player.GetStoredMaxHP(), *this);
  player.AddMaxAttack(baseData.initialStrength - player.GetMaxAttack(), *this);
  player.AddMaxDefence(baseData.initialDefence - player.GetMaxDefence(), *this);
  double fullness = baseData.initialFullness;
  // The starting fullness may not exceed the floor's own limit: 100 with a limit of 80 becomes 80.
  if (fullness > rules.maxFullnessLimit) fullness = rules.maxFullnessLimit;
  // The difference is cut towards zero, so a wanted 100 over a held 50.5 adds 49 and not 50.
  player.AddMaxFullness(static_cast<int>(std::trunc(fullness - player.GetMaxFullness())),
                        static_cast<int>(rules.maxFullnessLimit));

  // The amounts are far larger than needed so that the current values end up full, with the Add
  // methods relied on to stop at the maxima. This has to follow the lines that set those maxima.
  player.AddHP(100000, *this);
  player.AddAttack(100000);
  player.AddDefence(100000);
  player.AddFullness(100000.0, false);

  // The first argument is the number of levels to gain, so a starting level of 1 passes 0.
  // levelMark is read afterwards to record the level actually reached.
  ChangePlayerLevel(baseData.initialLevel - 1, rules.levelCap, false);
  levelMark = player.GetLevel();

  AddMagicPower(baseData.initialMagic, false);
  // The limit is applied while the amount is still unsigned, so a very large table value cannot
  // turn negative in the cast to int.
  AddGold(static_cast<int>(std::min<uint32_t>(baseData.initialMoney, kMoneyMax)));

  skills.clear();
  // Character 1 starts with skill 463 and learned bit 0, and character 2 with skills 459 to 462
  // and a trigger for each. Any other character starts with an empty skill list.
  if (playerCharacter == 1) {
    skills.push_back(463);
    SetBit(learnedBits, 0, true);
  } else if (playerCharacter == 2) {
    for (uint16_t id = 459; id <= 462; ++id) {
      skills.push_back(id);
      AddTrigger(trigger_kind::kSkill, id);
    }
  }

  // The party is an ordered set, so companions join in rising number, whatever order they were
  // chosen in.
  for (uint8_t companion : party) {
    // The returned slot is kNoId when the companion could not be placed. It must be tested before
    // GetCharacter is given the slot.
    uint16_t slot = characters.Lower().AddCompanion(companion * 4, *this);
    if (slot != kNoId)
      ChangeCharacterLevel(characters.Lower().GetCharacter(slot), baseData.allyInitialLevel - 1, -1,
                           false);
  }

  runTurns = 0;
  floorTurns = 0;
  points = 0;
  bannedMonsterType = kNoId;
  savings = 0;
  pendingFloorBonus = 0;
  attackers.clear();

  // ResetRun leaves the clock marks at 0; they get the present moment here, so time spent before
  // the run began is not counted.
  playTimeTotal = 1;
  floorStart = Now();
  floorAccumulated = 0;
  lastPlayTimeRecord = Now();
}

void SGameResource::RequestMenu(uint8_t hasKind, int kind) {
  menuPending = 1;
  menuHasKind = hasKind;
  menuKind = kind;
}

void SGameResource::SwapUnlockedDungeons(int a, int b) {
  // The size is made signed so that it compares properly with the int positions. A position
  // outside the list makes the call do nothing.
  int size = static_cast<int>(unlockedDungeons.size());
  if (a < 0 || b < 0 || a >= size || b >= size) return;
  std::swap(unlockedDungeons[a], unlockedDungeons[b]);
}

int SGameResource::CountDefeatedMonster(int monsterKind) const {
  uint16_t kind = static_cast<uint16_t>(monsterKind);
  if (items.Lower().IsMonsterKindSeen(kind, 13)) return kNoId;
  // The counts of the characters, the floor and the run are added in 64 bits and capped at
  // INT32_MAX, so a large total cannot come out negative.
  uint64_t sum = 0;
  for (const auto& p : characterPlayData) sum += p.Lower().GetDefeatCount(kind);
  sum += floorPlayData.Lower().GetDefeatCount(kind);
  sum += runPlayData.Lower().GetDefeatCount(kind);
  return static_cast<int>(std::min<uint64_t>(sum, INT32_MAX));
}

// Copies the six values used here out of the floor data; any other field of SFloorRules keeps its
// default. The result is a copy, so later changes to the floor data do not reach it.
SFloorRules SGameResource::GetFloorRules() const {
  const SDungeonFloorData& f = dungeonData.floor;
  SFloorRules rules;
  rules.magicUsed = f.magicUsed;
  rules.maxMagic = f.magicLimit;
  rules.levelCap = f.levelLimit;
  rules.resetAllStrength = f.resetAllStrength;
  rules.maxFullnessLimit = f.maxFullnessLimit;
  rules.trapsTakeable = f.trapsPickable;
  return rules;
}

// ------------------------------------------------------------------ table services

bool SGameResource::GetItemDef(uint16_t kind, bool builtinOnly, SItemDefFields& out) const {
  // Installed definitions answer alone, and the base class is asked only when none are installed.
  // The lookups below follow the same pattern.
  return definitions ? definitions->GetItemDef(kind, builtinOnly, out)
                     : IDungeonTableServices::GetItemDef(kind, builtinOnly, out);
}

bool SGameResource::GetItemAppearance(uint16_t kind, uint16_t& category,
                                      uint16_t& appearWeight) const {
  return definitions ? definitions->GetItemAppearance(kind, category, appearWeight)
                     : IDungeonTableServices::GetItemAppearance(kind, category, appearWeight);
}
// Map images are the floor view's own list; installed definitions may add names of their
// own.
int SGameResource::GetMapImageNumber(const std::string& name) const {
  // A number of 0 or more from the definitions wins. On -1 the map is asked, and the base class
  // only when there is no map.
  const int own = definitions ? definitions->GetMapImageNumber(name) : -1;
  if (own >= 0) return own;
  return map ? map.Lower().GetMapImageNumber(name) : IDungeonTableServices::GetMapImageNumber(name);
}
void SGameResource::ClearItemOverrides() {
  if (definitions) definitions->ClearItemOverrides();
}
void SGameResource::SetItemOverride(uint16_t kind, const SItemDefFields& def) {
  if (definitions)
    definitions->SetItemOverride(kind, def);
  else
    IDungeonTableServices::SetItemOverride(kind, def);
}
void SGameResource::ClearAbilityOverrides() {
  if (definitions) definitions->ClearAbilityOverrides();
}
bool SGameResource::GetAbility(EAbilityKind kind, uint16_t id, SAbilityFields& out) const {
  return definitions ? definitions->GetAbility(kind, id, out)
                     : IDungeonTableServices::GetAbility(kind, id, out);
}
void SGameResource::SetAbilityOverride(EAbilityKind kind, uint16_t id, const SAbilityFields& rec) {
  if (definitions)
    definitions->SetAbilityOverride(kind, id, rec);
  else
    IDungeonTableServices::SetAbilityOverride(kind, id, rec);
}
uint16_t SGameResource::ParseAbilityMark(std::string_view& cursor, CErrorLog* log) const {
  return definitions ? definitions->ParseAbilityMark(cursor, log)
                     : IDungeonTableServices::ParseAbilityMark(cursor, log);
}
void SGameResource::ClearMonsterOverrides() {
  if (definitions) definitions->ClearMonsterOverrides();
}
bool SGameResource::GetMonsterRecord(uint16_t id, SMonsterFields& out) const {
  return definitions ? definitions->GetMonsterRecord(id, out)
                     : IDungeonTableServices::GetMonsterRecord(id, out);
}
void SGameResource::SetMonsterOverride(uint16_t id, const SMonsterFields& rec) {
  if (definitions)
    definitions->SetMonsterOverride(id, rec);
  else
    IDungeonTableServices::SetMonsterOverride(id, rec);
}
int SGameResource::ParseBehaviour(const std::string& keyword, CErrorLog& log) const {
  return definitions ? definitions->ParseBehaviour(keyword, log)
                     : IDungeonTableServices::ParseBehaviour(keyword, log);
}

// The leading colons pick the global function. Without them the method would call itself without
// end.
void SGameResource::ShowErrorBox(const std::string& text) { ::ShowErrorBox(text); }

// ------------------------------------------------------------------ messages

void SGameResource::PostMessage(const std::string& text, int sound, int wait) {
  messages.AddMessage(text, sound, wait, true);
}

void SGameResource::PlaySE(int number) {
  if (SkipsPresentation()) return;  // fast re-execution and headless runs are silent
  sound->PlaySE(number);
}

// A new notice replaces the one before it and starts the countdown again at 240.
void SGameResource::ShowNotice(const std::string& text) {
  noticeText = text;
  noticeCountdown = 240;
}

void SGameResource::PostOrRecord(const std::string& text, bool historyOnly) {
  if (historyOnly)
    messages.AddToHistory(text);
  else
    messages.AddMessage(text, -1, 1, true);
}

// ------------------------------------------------------------------ saves
//
// The game-state record keeps the run header and the scalars of the run. Stored widths:
// unsigned and signed fields of one width share their bytes. The slots of the record
// hold, in this order: run seed, second seed, bring-in flag, monster-skill memory; gold,
// keeper balance, weapon, shield; savings, bring-in cost, pending floor bonus, run turns,
// the two run ints; training flag, password-menu count, banned monster type; player
// character, magic power, second power value, level mark; the run flags; skills and
// learned abilities; the party; triggers and bag; trigger mode, points, status-line flag,
// total play time; the special rules (their enabled byte, then the record while it is
// set); the unlocked dungeons. The body adds the base abilities (from version 12), the
// default ally tactic (20) and the learned-state bits (40) after the records.

void SGameResource::SerializeSaveHeader(CSerialize& archive) {
  // The time is stamped only on writing; on reading, saveTime is filled from the archive at the
  // end of the header. Any write therefore changes saveTime, which is why ReadSaveBody puts it
  // back after making its backup.
  if (archive.IsStoring()) {
    if (saveTimeSource != nullptr)
      saveTimeSource(saveTime);
    else
      LocalSaveTime(saveTime);
  }
  archive.Label("saveSlot");
  archive.Serialize(saveSlot);
  archive.Label("replayCounter");
  archive.Serialize(replayCounter);
  archive.Label("playerName");
  archive.Serialize(playerName);
  archive.Label("dungeonName");
  archive.Serialize(dungeonName);
  archive.Label("floor");
  archive.Serialize(floor);
  archive.Label("subFloor");
  archive.Serialize(subFloor);
  archive.Label("branchLength");
  archive.Serialize(branchLength);
  archive.Label("branchExitFloor");
  archive.Serialize(branchExitFloor);
  archive.Label("editDungeon");
  archive.Serialize(editDungeon);
  archive.Label("flag.values[0]");
  archive.Serialize(flag.values[0]);
  archive.Label("flag.mode");
  archive.Serialize(flag.mode);
  archive.Label("flag.storyEvents");
  // The two story sets are stored here and nowhere else in the body.
  SerializeByteSet(archive, flag.storyEvents);
  archive.Label("flag.storyFlags");
  SerializeByteSet(archive, flag.storyFlags);
  archive.Label("saveTime");
  for (int16_t& v : saveTime) archive.Serialize(v);
}

// A save made with a shorter shop table gets the missing entries as -1: a stock of 3 entries with
// 5 shop rows gains two. A longer stock is not cut.
void SGameResource::GrowStockToShop() {
  if (flag.stock.size() < baseShop.size()) flag.stock.resize(baseShop.size(), -1);
}

// Reading and writing take the same path, so the order and width of each call are the format. A
// field put in the middle would shift all that follow in existing saves; later additions go to the
// end of SerializeSaveBody behind a version test.
void SGameResource::Serialize(CSerialize& archive) {
  SerializeSaveHeader(archive);

  archive.Label("runSeed");
  archive.Serialize(runSeed);
  archive.Label("secondSeed");
  archive.Serialize(secondSeed);
  archive.Label("broughtIn");
  archive.Serialize(broughtIn);
  archive.Label("monsterSkillMemory");
  archive.Serialize(monsterSkillMemory);

  archive.Label("gold");
  archive.Serialize(gold);
  archive.Label("balance");
  archive.Serialize(balance);
  archive.Label("weapon");
  archive.Serialize(weapon);
  archive.Label("shield");
  archive.Serialize(shield);

  archive.Label("savings");
  archive.Serialize(savings);
  archive.Label("bringInCost");
  archive.Serialize(bringInCost);
  archive.Label("pendingFloorBonus");
  archive.Serialize(pendingFloorBonus);
  archive.Label("runTurns");
  archive.Serialize(runTurns);
  archive.Label("goalEvent");
  archive.Serialize(goalEvent);
  archive.Label("runInt2");
  archive.Serialize(runInt2);

  archive.Label("trainingRun");
  archive.Serialize(trainingRun);
  archive.Label("passwordMenuCount");
  archive.Serialize(passwordMenuCount);
  archive.Label("bannedMonsterType");
  archive.Serialize(bannedMonsterType);

  archive.Label("playerCharacter");
  archive.Serialize(playerCharacter);
  archive.Label("magicPower");
  archive.Serialize(magicPower);
  archive.Label("secondPower");
  archive.Serialize(secondPower);
  archive.Label("levelMark");
  archive.Serialize(levelMark);

  flag.Serialize(archive);
  GrowStockToShop();

  archive.Label("skills");
  archive.Serialize(skills);
  archive.Label("learnedAbilities");
  for (uint16_t& a : learnedAbilities) archive.Serialize(a);

  archive.Label("party");
  SerializeByteSet(archive, party);

  archive.Label("triggers");
  for (uint32_t& t : triggers) archive.Serialize(t);
  archive.Label("bag");
  for (uint16_t& b : bag) archive.Serialize(b);

  archive.Label("triggerMode");
  archive.Serialize(triggerMode);
  archive.Label("points");
  archive.Serialize(points);
  archive.Label("showStatusLine");
  archive.Serialize(showStatusLine);
  archive.Label("playTimeTotal");
  archive.Serialize(playTimeTotal);

  archive.Label("specialRule.rulesEnabled");
  archive.Serialize(specialRule.rulesEnabled);
  // The enabled byte handled just before decides whether the record follows, so on loading the
  // test uses the value just read. Full bodies store the record again further down, which keeps
  // the rules even while they are disabled.
  if (specialRule.rulesEnabled) specialRule.Serialize(archive);

  archive.Label("unlockedDungeons");
  archive.Serialize(unlockedDungeons);
}

// Everything after the version, both directions: the game-state record, the characters and
// items, the training passwords, outside snapshots the dungeon records, play data and special
// rules, then the fields later versions added.
int SGameResource::SerializeSaveBody(CSerialize& archive, bool snapshot) {
  // Has to run first: on loading it brings in editDungeon, which decides below how the items are
  // read and whether the dungeon records follow.
  Serialize(archive);
  archive.Label("characters");
  // A roster with impossible values refuses the whole body.
  if (characters.Lower().Serialize(archive, saveVersion) != 0 && !archive.IsStoring()) return 1;
  archive.Label("items");
  items.Lower().Serialize(archive, snapshot || editDungeon != 0, saveVersion);

  // The training passwords: a loaded body replaces the list, keeping the newest 100.
  uint32_t count = static_cast<uint32_t>(passwords.size());
  archive.Label("passwords");
  archive.Serialize(count);
  if (archive.IsStoring()) {
    for (auto& [first, second] : passwords) {
      archive.Serialize(first);
      archive.Serialize(second);
    }
  } else if (!archive.IsFailed()) {
    std::deque<std::pair<uint32_t, uint32_t>> read;
    // Each pair takes 8 bytes, so 40 remaining bytes hold at most 5 pairs and a count of 6 must be
    // wrong. Reading one byte more than is left marks the archive as failed, and the loop below
    // then does not start.
    if (count > archive.Remaining() / 8) {
      std::vector<uint8_t> probe(archive.Remaining() + 1);  // fails the archive
      for (uint8_t& b : probe) archive.Serialize(b);
    }
    for (uint32_t i = 0; i < count && !archive.IsFailed(); ++i) {
      uint32_t first = 0, second = 0;
      archive.Serialize(first);
      archive.Serialize(second);
      read.emplace_back(first, second);
      // Dropping from the front as soon as the limit is passed keeps the last pairs read and never
      // holds many more than the limit in memory. With a limit of 100, a list of 103 loses its
      // first 3.
      if (read.size() > kPasswordLimit) read.pop_front();
    }
    if (!archive.IsFailed()) passwords = std::move(read);
  }

  if (!snapshot) {
    // Records and play data that span runs are stored only for ordinary dungeons; with editDungeon
    // set, neither the writer nor the reader handles them.
    if (editDungeon == 0) {
      archive.Label("dungeonRecords");
      uint32_t n = static_cast<uint32_t>(dungeonRecords.size());
      archive.Serialize(n);
      if (archive.IsStoring()) {
        for (auto& [number, record] : dungeonRecords) {
          // The dungeon number travels as an unsigned word and is cast back on loading, so a
          // negative number also survives: -1 is stored as 0xFFFFFFFF and returns as -1.
          uint32_t key = static_cast<uint32_t>(number);
          archive.Serialize(key);
          record.Serialize(archive);
          record.SerializeExtension(archive, saveVersion);
        }
      } else {
        std::map<int, SRecord> read;
        for (uint32_t i = 0; i < n && !archive.IsFailed(); ++i) {
          uint32_t key = 0;
          archive.Serialize(key);
          SRecord record;
          record.Serialize(archive);
          record.SerializeExtension(archive, saveVersion);
          if (!archive.IsFailed()) read[static_cast<int>(key)] = std::move(record);
        }
        // Unlike the passwords, the records are replaced even when the read failed. ReadSaveBody
        // depends on its backup to bring the earlier ones back.
        dungeonRecords = std::move(read);
      }
      archive.Label("characterPlayData");
      for (auto& p : characterPlayData) {
        // The width is set just before each use in either direction, so that writer and reader
        // agree on the size of the numbers.
        p.Lower().SetIntegerWidth(4);
        p.Lower().Serialize(archive);
      }
      archive.Label("runPlayData");
      runPlayData.Lower().Serialize(archive);
    }
    archive.Label("specialRule");
    specialRule.Serialize(archive);
  }
  archive.Label("baseAbilities");
  // A body of version 15 has the base abilities but neither the ally tactic nor the learned bits.
  // Fields that a body lacks keep the value they have in memory.
  if (saveVersion > 11)
    for (uint16_t& a : baseAbilities) archive.Serialize(a);
  archive.Label("defaultAllyTactic");
  if (saveVersion >= 20) archive.Serialize(defaultAllyTactic);
  archive.Label("learnedBits");
  if (saveVersion >= 40) {
    if (archive.IsStoring())
      WriteBitArray(archive, learnedBits);
    else
      ReadBitArray(archive, learnedBits);
  }
  // The requests a scroll read on the floor before made for this floor's build (a monster
  // house, a shop). A floor's start writes its records before the build that uses them, so
  // a continue or a replay, which builds the floor again from those records, needs them
  // there. A body of this version written before they were kept ends here: none.
  archive.Label("floorRequests");
  if (saveVersion >= 100) {
    // The remaining size is asked first because reading past the end would mark the archive as
    // failed, and ReadSaveBody would then refuse a good save. The test relies on the check value
    // having been stripped from the buffer already.
    if (!archive.IsStoring() && archive.Remaining() == 0) {
      houseRequest = -1;
      floorOptionRequest = -1;
    } else {
      archive.Serialize(houseRequest);
      archive.Serialize(floorOptionRequest);
    }
  }
  return 0;
}

// Lays down the version word, the body and then the check value. The result of SerializeSaveBody
// can be ignored, since it reports a refusal only when loading.
int SGameResource::WriteSaveBody(CSerialize& archive, bool snapshot) {
  archive.Clear();
  archive.SetStoring(true);
  // The version tests in the body use this same saveVersion, so the word in front tells a reader
  // which optional fields to expect.
  archive.Serialize(saveVersion);
  SerializeSaveBody(archive, snapshot);

  // The check value is worked out once: the same pass gives the stamp and the bytes.
  lastSaveCrc = AppendSaveCrc(archive.GetBuffer());
  return 0;
}

// Returns 0 when the body was loaded, 2 when it is damaged or refused, and 3 when its version is
// newer than kSaveVersion. On success saveVersion stays at the version of the loaded body.
int SGameResource::ReadSaveBody(CSerialize& archive, bool snapshot) {
  std::vector<uint8_t>& buffer = archive.GetBuffer();
  // The last four bytes are the stored check value and are left out of the sum. This must come
  // before VerifyAndStripCrc, which takes them off the buffer.
  if (buffer.size() >= 4) lastSaveCrc = ComputeSaveCrc(buffer.data(), buffer.size() - 4);
  if (!VerifyAndStripCrc(buffer)) return 2;
  archive.SetStoring(false);
  uint32_t version = 0;
  archive.Serialize(version);
  if (archive.IsFailed()) return 2;
  const uint32_t keptVersion = saveVersion;
  saveVersion = version;
  if (version > kSaveVersion) {
    // The version word is unsigned: 2^31 and above are newer versions too.
    const uint64_t shown = static_cast<uint64_t>(version) + 100u;
    char text[256];
    // The shown number has 100 added and is split into hundreds and rest: version 104 becomes 204
    // and appears as 2.04.
    std::snprintf(text, sizeof text,
                  SJ("このデータのバージョンは[%d.%02d]です。\n読み込む場合は、最新バージョン"
                     "の実行ファイルを使用してください。")
                      .c_str(),
                  static_cast<int>(shown / 100u), static_cast<int>(shown % 100u));
    ShowErrorBox(text);
    return 3;
  }

  // A body that breaks off half-way must not leave half a game: the state as it was is
  // kept in full (storage and records included) and put back when the read fails.
  const std::array<int16_t, 6> keptTime = saveTime;
  const uint8_t keptEdit = editDungeon;
  const uint32_t readPosition = archive.ReadPosition();
  CSerialize backup;
  backup.SetStoring(true);
  // The backup is written with the version that was in force, so its optional fields match the
  // state being kept. A full body is requested even when the one being loaded is a snapshot.
  saveVersion = keptVersion;
  // With editDungeon at 0 the body includes the dungeon records and play data, which a run in an
  // edited dungeon would otherwise leave out of the backup.
  editDungeon = 0;
  SerializeSaveBody(backup, false);
  // Writing the backup needed editDungeon at 0 and stamped a new saveTime, so both are put back.
  // saveVersion then returns to the loaded version, which steers the version tests of the read
  // below.
  editDungeon = keptEdit;
  saveTime = keptTime;
  saveVersion = version;
  archive.ReadPosition() = readPosition;

  // A roster with impossible values refuses the body like a damaged one.
  const bool refused = SerializeSaveBody(archive, snapshot) != 0;
  if (!refused && !archive.IsFailed()) return 0;

  // The backup is read back with the version it was written with; under another version the
  // optional fields would be misread.
  backup.SetStoring(false);
  saveVersion = keptVersion;
  SerializeSaveBody(backup, false);
  // The backup holds editDungeon as 0 and the time at which it was made, so the real values have
  // to be set by hand after it has been read.
  editDungeon = keptEdit;
  saveTime = keptTime;
  saveVersion = keptVersion;
  return 2;
}

// Makes battle services optional for a factory: without an override, Construct ends up with a null
// battleServices.
std::unique_ptr<IBattleServices> IGameServiceFactory::CreateBattleServices(SGameResource&) { return nullptr; }
