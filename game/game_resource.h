// The master game state: the whole state of the running game and of the current run.
// The application creates one instance when its frame loop starts; every scene, rule,
// handler and drawing routine takes it as its context. It is reset, never recreated:
// InitNewGame once per player's game, ResetRun and SetupNewRunPlayer once per run,
// BeginFloor once per floor.
//
// How it is put together. Everything that lives in `game/` or below (the generator, the
// advice book, the formula evaluator, the nine dungeon tables, the special rules, the
// error log, the run's scalars, the bag, the triggers, the records of the dungeons, the
// message window with its select windows) is a member by value. The game state answers
// the table loaders' services itself (its floor and base tables) and forwards the
// definition services to the ones the application installs in `definitions`. The map,
// the roster, the item control, traps and spell circles, the action stacks, the action
// log, the play records, the ranking entry and the save files belong to folders that link
// above `game/`, and the state owns each of them. Those with one implementation (the map,
// the roster, the item control, traps, circles, the stacks, the log, the play records and
// the ranking entry) are held as their own classes through a CServicePtr
// (game/service_ptr.h; the class is forward-declared here and complete above); the save
// files through a std::unique_ptr to an interface of `game/game_services.h`. All of them
// are created in the constructor by a factory (the one passed in, else the one installed
// with SetGameServiceFactory; the application installs records/game_service_factory.h), in
// the member order of the state, and destroyed in reverse. Serialization stays byte-exact
// because the save body is written here field by field in a fixed order, and the services
// with bytes of their own (roster, item control, play records) write them through their
// Serialize operation at their fixed place in that order; no pointer or interface detail
// reaches the stream.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/action_record.h"
#include "game/advice_control.h"
#include "game/battle_math.h"
#include "game/battle_services.h"
#include "game/condition_setters.h"
#include "game/corner_notice.h"
#include "game/draw_report.h"
#include "game/character_conditions.h"
#include "game/game_services.h"
#include "game/message_window.h"
#include "game/object_base.h"
#include "game/portrait_slots.h"
#include "game/talk_event.h"
#include "game/rand.h"
#include "game/stat_changes.h"
#include "shell/archive.h"
#include "shell/blt_support.h"
#include "shell/error_log.h"
#include "shell/special_rule.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"
#include "tables/dungeon_tables.h"
#include "tables/formula_evaluator.h"
#include "tables/no_id.h"

// The built-in dungeons' names by number; "Ex" + name is the expert form (number + 32).
inline constexpr int kBuiltinDungeonCount = 32;
const std::string& GetBuiltinDungeonTableName(int number);

// "%2d秒", "%2d分%2d秒" or "%d時間%2d分%2d秒".
std::string FormatPlayTime(uint32_t seconds);

// The experience needed to reach `level` with growth value `growth` and step limit
// `limit`. Summed in 64 bits and saturated at INT32_MAX so the curve stays monotonic.
int32_t ExpCurve(int level, int growth, int limit);

// The shared quarter-sine table: entry i = trunc(sin(i * 3.14 / 128) * 65536).
const std::array<int32_t, 64>& GetQuarterSineTable();

struct SGameResource : public OrlendGameBase::CBltSupport,
                       public IArchive,
                       public IDungeonTableHost,
                       public IDungeonTableServices {
  static constexpr int kBagSize = 20;
  static constexpr int kTriggerCount = 10;
  static constexpr int kAbilitySlots = 10;
  static constexpr int32_t kMoneyMax = 999999999;
  static constexpr uint32_t kExpMax = 999999999;
  static constexpr int kStorageDungeon = 0;
  static constexpr int kPlayModeNormal = 0;
  static constexpr int kPlayModeResume = 1;
  static constexpr int kPlayModeReplay = 2;
  static constexpr int kResultMenuKind = 7;
  // The body layout this program writes for a new game; newer bodies are refused.
  static constexpr uint32_t kSaveVersion = 100;
  static constexpr size_t kPasswordLimit = 100;

  // Result record of one dungeon.
  struct SRecord : public IArchive {
    uint32_t playCount = 0;
    std::map<int16_t, int16_t> goalCounts;
    uint32_t deepestFloor = 0;
    std::array<uint32_t, 4> familyPlayCount{};
    std::vector<std::map<int16_t, int16_t>> familyGoalCounts =
        std::vector<std::map<int16_t, int16_t>>(4);

    void Reset();
    // One more goal reached at the floor, in the totals and for the player character
    // (family 0-3); a count stops at 32767.
    void CountGoal(int16_t floor, int family);
    void Serialize(CSerialize& archive) override;
    // The per-character part, written from body version 66 on.
    void SerializeExtension(CSerialize& archive, int version);
    bool operator==(const SRecord& other) const;
  };

  // Run flags of the player's game.
  struct SFlag : public IArchive {
    uint32_t mode = 0;  // 0 initial, 1 normal, 2 expert
    std::set<uint8_t> storyEvents;
    std::set<uint8_t> storyFlags;
    std::array<uint32_t, 5> values{};  // scenario state, floor counter, deposit, two more
    std::array<bool, 3> switches{};
    std::vector<int16_t> stock;     // one per base-shop entry, -1 none
    std::vector<int16_t> delivery;  // item kinds created in storage at the next set-up
    int32_t lastRankingPosition = 0;

    void Clear(size_t shopEntries);
    void Serialize(CSerialize& archive) override;
  };

  struct SFloorLists {
    std::array<uint8_t, 12> timedSkills{};
    std::vector<std::pair<int, int>> deferredTrapSteps;
    struct SLanding {
      uint16_t item = kNoId;
      int x = 0, y = 0, direction = 0;
    };
    std::vector<SLanding> deferredLandings;
    // The time-stop byte: its expiry and a floor start restart the music.
    static constexpr int kTimeStop = 7;
    void Reset();
  };

  // A base-shop entry: its item kind and the stock mark read from the base-shop table;
  // the order counters also take its units per order and its cost in order points.
  struct SBaseShopEntry {
    int32_t kind = 0;
    int32_t stockAtNewGame = -1;
    int32_t count = 1;
    int32_t cost = 100;
  };

  // ------------------------------------------------------------------ construction
  SGameResource();
  explicit SGameResource(IGameServiceFactory& factory);
  ~SGameResource() override;
  SGameResource(const SGameResource&) = delete;
  SGameResource& operator=(const SGameResource&) = delete;

  void InitNewGame();
  void ResetRun();
  void SetupNewRunPlayer();
  void RequestMenu(uint8_t hasKind, int kind);
  void SwapUnlockedDungeons(int a, int b);
  int CountDefeatedMonster(int monsterKind) const;

  // ------------------------------------------------------------------ run flow
  bool IsStorageRun() const;
  // From a run's set-up to its end. The end sends the heroine back to the base (floor 0);
  // the dungeon's name stays for the result screen and the retry, so the name alone does
  // not tell a run that is over from one under way.
  bool IsRunUnderWay() const { return !dungeonName.empty() && floor != 0; }
  static int GetDungeonNumber(const std::string& name);
  static bool IsBuiltinDungeonName(const std::string& name) { return GetDungeonNumber(name) != -1; }
  std::string GetDungeonName(unsigned number) const;
  SRecord& GetDungeonRecord(int number);
  SRecord& GetRecordByName(const std::string& name);
  void UnlockDungeon(uint8_t number);
  bool IsGoalFloor(int floor = -1, int sub = -1) const;

  int RecordAction(const SActionRecord& record);
  // In normal play outside the storage run the log's words go to its file: 0 all are there
  // (and always outside it), else non-zero (IActionLog::Flush).
  int FlushActionLog();
  void FlushPendingActions();
  void RecordPlayTime(bool force);

  void AccumulatePlayTime();
  std::string GetPlayTimeText() const;

  void SetupRun(const std::string& name, int seed, uint16_t secondSeed);
  // What a new run's set-up does after its save (the file names, the run's first advice):
  // also taken by a continue that enters the run's first floor from that save.
  void OpenSetUpRun();
  void StartStorageRun();
  void StartRun();
  void ReloadCreatureTables();
  // The per-floor reset of a floor start. A state read back from a floor start (a resumed
  // slot, a replay's snapshot) was saved after its end-of-floor item pass: with `restored`
  // that pass is not run a second time, as it would undo its own work (goods carried off
  // unpaid are shop goods again only once, a temporary enhancement is lost only once).
  void BeginFloor(bool restored = false);
  // Marks the shop goods she carries (in the bag and in its pots) unpaid as she leaves a floor.
  void MarkCarriedShopGoodsUnpaid();
  // The end of a run: ranking, play records, replay package, pending list, the return to
  // the base with the slot's save, and only then the run folder goes. A kill at any moment
  // leaves either a run that resumes and ends again (every step before the save takes
  // care not to count the run twice) or a run that is over in every file. A run that has
  // ended is not ended again.
  void EndRun();
  // Back at the base; gives the save's result (0 saved).
  int ReturnToBase();
  void RequestReturnToCamp();

  // ------------------------------------------------------------------ status
  int AddGold(int amount);
  void AddBalance(int amount);
  void AddSavings(int amount);
  int GetMagicPower() const;
  void AddMagicPower(int amount, bool show);
  void SpendMagicPower(int amount);
  bool ToggleLearnedAbility(uint16_t monsterKind);
  // The monster type in the stored row (`formIndex`) of the form list, 0xFFFF when no row
  // is stored or the row is empty.
  uint16_t GetStoredForm() const;
  bool LearnMonsterAbility(ICharacter& character, uint16_t monsterKind);
  void LearnRandomSkill(ICharacter& character, int skillClass);
  void CatchUpSkills(ICharacter& character);
  int32_t GetExpForLevel(int level, const ICharacter& character) const;
  int GetLevelForExp(uint32_t exp, const ICharacter& character) const;
  void AddPlayerExp(int amount, bool show);
  void AddCharacterExp(ICharacter& character, int amount, bool show, bool quiet);
  int ChangePlayerLevel(int delta, int cap = -1, bool show = true);
  int ChangeCharacterLevel(ICharacter& character, int delta, int cap = -1, bool show = true);
  int ChangeMonsterRank(int slot, int delta);
  int ChangeMonsterLevel(int slot, int delta);
  void GrantPendingExp();

  // ------------------------------------------------------------------ bag and triggers
  int AddTrigger(int kind, uint16_t id);
  int RemoveTriggerAt(int index);
  int RemoveTrigger(int kind, uint16_t id);
  int SwapTriggers(int i, int j);
  bool IsTriggerRegistered(int kind, uint16_t id) const;
  void ValidateTriggers();
  void DropTrapTriggers();
  int SwapAbilities(int i, int j);
  int SwapSkills(int i, int j);
  int CountBagItems() const;
  void FindBagItemByKind(uint16_t kind, int& slot, int16_t& pot, bool usableOnly) const;
  int CountBagItemsOfKind(uint16_t kind, bool usableOnly) const;
  bool BagHoldsShopGoods() const;
  bool BagHasNoneOfCategories(const std::set<int>& categories) const;
  int IdentifyBagItems(bool full);
  void RevealShopGoodRanks();
  int GetShopGoodsOnFloorValue() const;
  void WetItemsOnWater();
  int TriggerTrapUnder(int character, bool force);
  int TakeTrapAsItem(uint16_t& item, int x, int y);
  // A heroine of family 2 uses her first skill on her own when she can (the dig handler).
  void UseFirstSkillAutomatically();
  // Puts the item into the first free bag slot; 0 added, 1 the bag is full.
  int AddToBag(uint16_t item);
  // Fire, water, cold, curses, seals and blasts reaching into the heroine's bag (only in
  // her own body): each picks bag items in a replayable shuffled order, changes at most
  // n of them, tells each change and answers how many changed.
  void GetShuffledBagSlots(std::vector<int>& slots);
  int WetBagItems(int n);
  int BurnBagItems(int n);
  int FreezeBagItems(int n);
  int ThawBagItems(int n);
  int CurseBagItems(int n, bool equippedOnly);
  int SealBagItems(int n, int levels);
  // Rolls a crack on the first n pots of the shuffled bag; the number of pots rolled.
  int CrackBagPots(int n, int x, int y);
  void IdentifyItemWithMessage(uint16_t item, bool quick);
  // The bag for the item tool window: a line per item in bag order up to the first empty
  // slot, each pot followed by its contents ("┗" before the first, two blanks before the
  // others). Clears the window's refresh mark.
  std::string GetBagListText();
  // Equipment that cannot be taken off now (cursed; the charm 293 on water, lava or in a
  // wall); tells why when asked.
  bool IsEquipmentStuck(uint16_t item, bool show);
  // The item selection the menus left in the command queue, without stuck equipment;
  // empties the queue (the records go to the pending list with `keep`).
  void CollectSelectedItems(std::vector<uint16_t>& out, bool keep);
  void SellItemsToShop(bool keep);
  // After payment, goods no longer lying in the shop stop being shop goods.
  void ReleasePaidShopGoods();
  // An equipped, unsealed charm of the kind in the bag protects the heroine (rolled
  // against its chance with `roll`), wearing down and breaking at value 0.
  bool TryCharm(int kind, bool roll);
  // Without a roll: an equipped charm of the kind is worn (nothing wears down).
  bool HasEquippedCharm(int kind) const;
  // Set while a dash only probes its next move: charms stay silent.
  bool probingMove = false;
  // Fires trigger entry n (a bag item, a laid trap, a skill, an ability) by queueing its
  // command; 1 for an entry number outside the list, else 0.
  int UseTrigger(int n);
  // The skill a trigger asked the item menu for (0xFFFF none).
  uint16_t pendingMenuSkill = kNoId;
  // Sells the storage items the menus selected: their price to the gold, then gone.
  void SellStorageItems();

  // ------------------------------------------------------------------ messages
  void PostMessage(const std::string& text, int sound, int wait);
  void PlaySE(int number);
  void ShowNotice(const std::string& text);
  std::string GetCharacterNameText(const ICharacter& character) const;
  static std::string GetNumberText(int value);
  std::string GetAbilityNameText(uint16_t id) const;
  // Posts the text, or only records it in the history while `historyOnly` is set.
  void PostOrRecord(const std::string& text, bool historyOnly);
  // Draws the corner notice while its timer runs (game/corner_notice.h).
  void DrawCornerNotice(platform::CPlane& screen) { cornerNotice.Draw(screen, noticeText, noticeCountdown); }
  // Message names (game/message_texts.cpp): "" for slot -1 and for no character.
  std::string GetPlayerNameText() const;
  std::string GetSlotNameText(int slot) const;

  // ------------------------------------------------------------------ stat changes
  // (game/stat_changes.cpp) Strength and protection, or their maximum; the change made.
  int ChangeStrength(ICharacter& character, int delta, bool ofMaximum);
  int ChangeStrengthOf(int slot, int delta, bool ofMaximum);
  int ChangeDefense(ICharacter& character, int delta, bool ofMaximum);
  int ChangeDefenseOf(int slot, int delta, bool ofMaximum);
  void RestoreStrength(int slot);
  void RestoreDefense(int slot, bool show);
  // A stat drop after the character's drop resistance (ability 58).
  int ApplyDropResistance(const ICharacter& character, int amount) const;
  // The temporary modifiers; false (and silence) when nothing changed.
  bool IncreaseAttack(int slot, int amount, bool show);
  bool DecreaseAttack(int slot, int amount, bool show);
  bool IncreaseDefense(int slot, int amount, bool show);
  bool DecreaseDefense(int slot, int amount, bool show);
  bool IncreaseLevelBonus(int slot, int amount, bool show);
  bool DecreaseLevelBonus(int slot, int amount, bool show);
  bool IncreaseMaxHp(int slot, int amount, bool show);
  bool DecreaseMaxHp(int slot, int amount, bool show);

  // ------------------------------------------------------------------ condition setters
  // (game/condition_setters.cpp) The configured duration of a condition slot for the
  // character (the monsters' row for kind 3).
  int GetConditionDuration(const ICharacter& character, int slot) const;
  // One setter of the family for the slot (-1 the heroine): the duration times the
  // factor, the character's take, the sound near the heroine and the report for the
  // heroine and her allies. `monsterType` names a transformation's form. True when the
  // condition took hold.
  bool SetCondition(int slot, EConditionSetter setter, double factor, const ConditionTake& take,
                    uint16_t monsterType = kNoId);
  // The change effect: the heroine or an ally takes the change staff's form for the turns
  // (`takeChangeForm`, marked forced); a monster becomes another of its rank drawn from the
  // floor's monster table (`reinitialise` makes it that type), its conditions cleared;
  // boxes and objects are not affected. Puff and sound within hearing; no message.
  void MorphCharacter(int slot, int turns, const ConditionTake& takeChangeForm,
                      const std::function<void(ICharacter&, uint16_t)>& reinitialise);

  // ------------------------------------------------------------------ saves
  // The game-state record (run header and scalars), both directions.
  void Serialize(CSerialize& archive) override;
  void SerializeSaveHeader(CSerialize& archive);
  // The whole body with its check value; 0.
  int WriteSaveBody(CSerialize& archive, bool snapshot);
  // 0 read, 2 bad check value or a damaged body (the state is left as it was), 3 a newer
  // version (only the version and the check value are taken).
  int ReadSaveBody(CSerialize& archive, bool snapshot);
  [[nodiscard]] int Save() { return records->Save(*this); }

  // ------------------------------------------------------------------ training passwords
  // Stores the pair as the newest (an equal pair moves to the end; at most 100 kept): 0.
  int AddTrainingPassword(uint32_t seed, uint32_t packed);
  // 0 stored; 1 a choice outside 1..7 (such a pair would never decode).
  int AddTrainingPasswordFromValues(int choice, uint32_t seed, uint32_t number);
  // 0 stored; 1 the text does not decode.
  int AddTrainingPasswordText(const std::string& text);

  // ------------------------------------------------------------------ play counters
  // Count into the floor's play record; an argument of 0xFFFF counts nothing.
  void CountInitialItem(uint16_t index) { CountItemInto(IPlayData::kInitialItems, index); }
  void CountShopItem(uint16_t index) { CountItemInto(IPlayData::kShopItems, index); }
  void CountDroppedItem(uint16_t index) { CountItemInto(IPlayData::kDroppedItems, index); }
  void CountInitialMonster(uint16_t slot) { CountMonsterInto(IPlayData::kInitialMonsters, slot); }
  void CountSpawnedMonster(uint16_t slot) { CountMonsterInto(IPlayData::kSpawnedMonsters, slot); }
  void CountInitialTrap(uint16_t type) { CountTrapInto(IPlayData::kInitialTraps, type); }
  void CountSpawnedTrap(uint16_t type) { CountTrapInto(IPlayData::kSpawnedTraps, type); }
  void FinishFloorPlayData() { records->FinishFloorPlayData(*this); }

  // ------------------------------------------------------------------ table host
  std::string GetDungeonName() const override { return dungeonName; }
  int GetFloor() const override { return floor; }
  int GetSubFloor() const override { return subFloor; }
  std::string GetBaseDungeonName() const override { return headerData.baseDungeon; }
  bool IsBuiltinDungeon(const std::string& name) const override {
    return IsBuiltinDungeonName(name);
  }
  // Where the run's tables are read from instead of the dungeon's own files: the replay's
  // package, or the copies a continued run wrote when it started.
  std::string GetReplayFolder() const override { return TableCopyFolder(); }
  const std::string& TableCopyFolder() const {
    return replayFolder.empty() ? runTablesFolder : replayFolder;
  }
  CErrorLog& GetErrorLog() override { return errorLog; }
  void ShowErrorBox(const std::string& text) override;
  // The game state is its tables' services itself.
  IDungeonTableServices& TableServices() override { return *this; }

  // The tables read the run's other tables through these.
  const SDungeonFloorData* GetFloorTable() const override { return &dungeonData.floor; }
  const SDungeonBaseData* GetBaseTable() const override { return &dungeonData.base; }

  // The rest of the table services (item and monster definitions, abilities, overrides)
  // belong to the definitions loaded at start-up; they are forwarded to `definitions`
  // when the application installed it, else the neutral defaults answer.
  bool GetItemDef(uint16_t kind, bool builtinOnly, SItemDefFields& out) const override;
  bool GetItemAppearance(uint16_t kind, uint16_t& category, uint16_t& appearWeight) const override;
  int GetMapImageNumber(const std::string& name) const override;
  const std::set<int>& GetFloorShopCategories() const override { return shopCategories; }
  void ClearItemOverrides() override;
  void SetItemOverride(uint16_t kind, const SItemDefFields& def) override;
  void ClearAbilityOverrides() override;
  bool GetAbility(EAbilityKind kind, uint16_t id, SAbilityFields& out) const override;
  void SetAbilityOverride(EAbilityKind kind, uint16_t id, const SAbilityFields& rec) override;
  uint16_t ParseAbilityMark(std::string_view& cursor, CErrorLog* log) const override;
  void ClearMonsterOverrides() override;
  bool GetMonsterRecord(uint16_t id, SMonsterFields& out) const override;
  void SetMonsterOverride(uint16_t id, const SMonsterFields& rec) override;
  int ParseBehaviour(const std::string& keyword, CErrorLog& log) const override;
  // Not owned; must outlive the game state or be reset to null first.
  IDungeonTableServices* definitions = nullptr;

  SFloorRules GetFloorRules() const;
  ICharacter& GetPlayer() { return characters.Lower().GetCharacter(-1); }
  const ICharacter& GetPlayer() const { return characters.Lower().GetCharacter(-1); }
  // Within 6 columns and 6 rows of the heroine: effects there are heard.
  bool IsNearPlayer(int x, int y) const;
  // Same column, row or diagonal (nothing between the cells is examined).
  bool IsInLine(int x1, int y1, int x2, int y2) const;

  // Milliseconds since start-up; tests and the headless driver replace it.
  uint32_t (*timeSource)() = nullptr;
  uint32_t Now() const;
  // The local date and time a save header is stamped with; tests replace it.
  void (*saveTimeSource)(std::array<int16_t, 6>& time) = nullptr;
  // The seeds of a fresh run: from the clock (MakeRunSeed) unless the headless driver
  // fixes them, so that a script plays the same run every time.
  std::function<void(int& seed, uint16_t& secondSeed)> runSeedSource;
  void DrawRunSeed(int& seed, uint16_t& secondSeed) const;
  // Called as a run in normal play ends (the heroine fell, gave up or reached the goal),
  // before the end writes its records and takes her back to the base, and as a replay ends
  // (where the run it recorded ended, or where the player stopped it): the headless driver
  // and the simulator note the run's final state there, since what follows the end (the
  // base, or a replay's last frames in normal play) is no part of the run. Empty in the game.
  std::function<void()> runEndObserver;
  // The check value of the state the run's replay ends in (records/state_hash.h), taken as
  // the end begins: a give-up before her fall, a game-ending event as it starts (its replay
  // stops there), any other end where the end itself starts. The run folder's ranking
  // entry carries it for the replays of the run's package. Cleared with the run.
  uint64_t runEndCheck = 0;
  bool runEndCheckTaken = false;

  // ================================================================== members
  // In construction order.
  uint32_t saveVersion = kSaveVersion;
  std::vector<SBaseShopEntry> baseShop;
  CRand rand;
  MapService map;
  CharacterService characters;
  ItemService items;
  TrapService traps;
  SpellCircleService spellCircles;
  CMessageWindow messages;
  ActionQueueService consequenceStack;
  ActionQueueService turnStack;
  CAdviceControl advice;
  CFormulaEvaluator formula;
  // The nine tables of the run's dungeon; the header and the base table by name too.
  SDungeonTables dungeonData;
  SDungeonHeaderData& headerData = dungeonData.header;
  SDungeonBaseData& baseData = dungeonData.base;
  SSpecialRule specialRule;
  PlayDataService runPlayData;
  PlayDataService floorPlayData;
  std::array<PlayDataService, 4> characterPlayData;
  CErrorLog errorLog;
  std::map<int, SRecord> dungeonRecords;
  std::map<std::string, SRecord> editRecords;
  std::vector<uint8_t> unlockedDungeons;
  SFlag flag;
  RankingService ranking;
  std::deque<std::pair<uint32_t, uint32_t>> passwords;

  // Run header.
  uint8_t trainingRun = 0;
  int32_t passwordMenuCount = 5;
  uint8_t editDungeon = 0;
  std::array<int16_t, 6> saveTime{};  // year, month, day, hour, minute, second
  std::string dungeonName;
  int32_t floor = 1;
  int32_t subFloor = 0;
  int32_t branchLength = 0;
  int32_t branchExitFloor = 0;
  uint32_t runSeed = 0;
  uint16_t secondSeed = 0;
  uint8_t broughtIn = 0;
  int32_t points = 0;
  int32_t bannedMonsterType = kNoId;

  uint8_t playerCharacter = 0;
  std::set<uint8_t> party;
  std::array<uint16_t, kBagSize> bag{};
  int32_t gold = 0;
  int32_t balance = 0;
  int32_t magicPower = 0;
  int32_t secondPower = 0;
  int32_t levelMark = 0;
  uint16_t weapon = kNoId;
  uint16_t shield = kNoId;
  std::array<uint32_t, kTriggerCount> triggers{};
  std::vector<uint16_t> skills;
  std::array<uint16_t, kAbilitySlots> learnedAbilities{};
  std::array<uint16_t, kAbilitySlots> baseAbilities{};
  int32_t monsterSkillMemory = -1;
  std::vector<uint8_t> learnedBits;
  int32_t defaultAllyTactic = 12;
  int32_t savings = 0;
  int32_t bringInCost = 0;
  int32_t pendingFloorBonus = 0;
  int32_t deathCause = 0;
  uint16_t killerType = 0;
  uint16_t deathDetail = 0;
  int32_t houseRequest = -1;
  int32_t floorOptionRequest = -1;
  // Item categories the current floor's shop sells (empty: all); chosen while the floor
  // is generated and read by the item table.
  std::set<int> shopCategories;

  // Floor bookkeeping.
  uint8_t floorFlag = 0;
  int32_t floorTurns = 0;
  int32_t runTurns = 0;
  int32_t positionChecks = 0;
  uint16_t floorMark1 = kNoId;
  uint16_t floorMark2 = kNoId;
  int32_t turnDamage = 0;
  uint8_t triggerMode = 1;
  // The goal event of the current floor, chosen at its start in normal play from the
  // player's records of the dungeon (6, 7 or 8, the scenario event's kinds; any other value,
  // such as the 1 a run start sets, is none). It travels in the floor's snapshot and save,
  // so that a continue and a replay, which start from those and not from the player's
  // records, play the event the run played.
  int32_t goalEvent = 1;
  int32_t runInt2 = 1;
  std::vector<int> attackers;
  // Turning toward those who struck her at the end of a turn: 0 never, 1 unless a monster
  // stands in front of her, 2 only when at most one monster stands around her. Set by the
  // settings menu's logged record (and shown at once by the menu). Not saved.
  int32_t autoTurn = 0;

  uint8_t display1 = 1;
  uint8_t showStatusLine = 1;
  // Where the run that last went back to the base ended (floor, sub-floor, magic power):
  // the goal and result screens drawn after it still show them on the status line, though
  // the state itself is back at the base (floor 0). Not saved; a new run and the camp
  // forget them.
  struct SEndedRun {
    int32_t floor = 0;
    int32_t subFloor = 0;
    int32_t magicPower = 0;
  } endedRun;
  int32_t talkPicture = -1;
  // Set when a run ends by clearing the game (the goal of the first dungeon, the final
  // event); cleared while the final event's last picture is prepared and by the next run.
  // Not saved.
  uint8_t gameCleared = 0;
  std::array<uint8_t, 3> foodEffects{};
  int32_t displayToggle = 1;
  // The small map over the floor view: on at run start, flipped in the dungeon by the full
  // map button with the turn button. The full-map setting (displayToggle) must be on too.
  uint8_t automapOverlay = 1;
  // What the dungeon scene shows over the floor while a story event wants it: the item the
  // heroine holds up (0xFFFF none) and a caption line (empty none). Reset with the run.
  uint16_t heldUpItem = kNoId;
  std::string caption;

  // Play time (milliseconds).
  uint32_t playTimeTotal = 0;
  uint32_t floorStart = 0;
  uint32_t floorAccumulated = 0;
  uint32_t lastPlayTimeRecord = 0;

  int32_t playMode = kPlayModeNormal;
  // Set by the modes that run the rules without a window or past the pictures (headless
  // turns of the simulator, recorded runs and replay checks; a hurried replay): effects
  // and motions end on their first frame, sounds, music and number pop-ups are left out.
  // Not saved.
  bool presentationOff = false;
  // The one switch the presentation code reads: a resume re-executing its log, or the
  // switch above.
  bool SkipsPresentation() const { return playMode == kPlayModeResume || presentationOff; }
  // The draws of presentation (falling rocks, meteor strikes and the like): a generator of
  // its own, never saved, hashed or reseeded with the run, so that a mode which skips the
  // pictures draws exactly what the shown run drew from `rand`.
  CRand presentationRand;

  // Scene requests and per-floor bookkeeping.
  uint8_t returnRequest = 0;
  int32_t musicRequest = -1;
  uint8_t floorChangePending = 0;
  uint8_t goToCampRequest = 0;
  std::array<int32_t, 5> sceneRequests{};
  // Fades the dungeon scene starts at its next update (frames, 0 none; the scene clears
  // them), the next fade at half strength, and the turn's stop-the-dash flag (a skill
  // aimed at the heroine or an ally).
  // fadeInRequest and fadeOutRequest fade from and to white; blackFadeOutRequest fades to
  // black (the black fade-in is pendingFadeFrames).
  int32_t fadeOutRequest = 0;
  int32_t fadeInRequest = 0;
  int32_t blackFadeOutRequest = 0;
  uint8_t fadeHalfFlag = 0;
  uint8_t stopDashFlag = 0;
  int32_t lastRoom = -1;
  std::array<uint8_t, 4> roomEvents{};  // house announced, shop greeted, goods, alarm
  // The alarm of roomEvents: the heroine left a shop without paying on this floor.
  static constexpr size_t kRoomEventAlarm = 3;
  int32_t shopBookkeeping = 0;
  uint8_t defeatFlag = 0;
  uint16_t dashTarget = kNoId;
  std::array<uint8_t, 3> dashBytes{};
  std::array<uint8_t, 2> townBytes{};
  int32_t townInt = -1;
  uint16_t townId = kNoId;
  std::array<uint8_t, 2> skillState{};
  // The cells (x + 65536 * y) whose fire pillar burnt someone this turn.
  std::set<int> firePillars;
  // An item that came down on a cell it cannot lie on (a trap, a fixed warp, a wall)
  // waits here, over its landing cell, until the end of the turn's actions lets it fall
  // beside it; meanwhile the trap that went off under it acts on it. Lives only inside a
  // turn: a floor's start and a run's reset clear it, and no save is written while it
  // holds an item.
  struct SThrowItem : public SObjectBase {
    // The map object code of an item.
    int GetKind() const override { return 9; }
    bool Holds() const { return item != kNoId; }
    bool HoldsAt(int cellX, int cellY) const { return Holds() && x == cellX && y == cellY; }
    // Nothing waits: no item, no cells, no offset, shown.
    void Clear() {
      item = kNoId;
      x = y = previousX = previousY = -1;
      offsetX = offsetY = 0;
      frameCount = 1;
    }
    uint16_t item = kNoId;
  } thrownItem;
  // The pot that last received items (0xFFFF none); the item menu opens it again.
  uint16_t lastUsedPot = kNoId;
  SFloorLists floorLists;
  struct SPopup {
    int32_t values[8] = {};
  };
  std::vector<SPopup> popups;

  int32_t inputInt = 0;
  uint8_t menuPending = 0;
  uint8_t menuHasKind = 0;
  int32_t menuKind = 0;
  uint8_t inputFlag = 0;
  uint8_t itemWindowRefresh = 0;
  uint8_t menuFlag = 0;
  std::array<int32_t, 4> campMenu{};

  int32_t saveSlot = -1;
  std::string playerName;
  int32_t replayCounter = 1;
  int32_t editReplayCounter = 1;
  ActionLogService actionLog;
  std::string replayFolder;
  // The run folder holding the copies of the tables a continued run started with (empty:
  // the dungeon's own files, as read when the run started in this process).
  std::string runTablesFolder;
  int32_t replayFloorA = -1;
  int32_t replayFloorB = -1;
  std::set<uint32_t> recordedFloors;
  uint8_t editRecordsDirty = 0;
  std::deque<SActionRecord> commandQueue;
  // The command the heroine is made to take at her next command (kind 0 none); not saved.
  SActionRecord forcedCommand;
  std::vector<SActionRecord> pendingCommands;
  std::array<int32_t, 4> monsterSkillInts{};
  std::vector<uint8_t> monsterSkillBuffer;
  uint8_t endOfReplayRequest = 0;
  // The black fade-in request: frames of the fade-in from black the dungeon scene starts at
  // its next update outside a resume (set when a resume ends), then 0.
  int32_t pendingFadeFrames = 0;
  // Raised once the display and message options were applied to the windows.
  uint8_t optionsApplied = 0;
  uint8_t wingOrCollapseRequest = 0;
  uint8_t pitRequest = 0;
  uint8_t campFlag = 0;
  std::vector<std::pair<uint16_t, uint16_t>> seenItems;
  uint32_t lastSaveCrc = 0;
  int32_t animationA = 0;
  int32_t animationB = 0;
  int32_t noticeCountdown = 0;
  std::string noticeText;
  CCornerNotice cornerNotice;
  // What the drawing put on the screen (game/draw_report.h); not part of any save.
  SDrawReport drawReport;

  std::unique_ptr<ISoundOutput> sound;
  std::unique_ptr<IAbilityCatalog> abilities;
  std::unique_ptr<IGameRecords> records;

  // ================================================================== battle and turn
  // Battle arithmetic (game_resource_battle.cpp), damage and defeat
  // (game_resource_damage.cpp), per-turn services (turn_services.cpp), screen drawing and
  // talk scripts (game_resource_draw.cpp).
  battle::CBattleFormulas Formulas(bool recordErrors = false);
  // False when either is 0, else a draw below b is below a.
  bool RandomChance(int a, int b);
  bool IsPlayer(const ICharacter& character) const { return &character == &GetPlayer(); }
  int32_t GetAbilityValue(int table, uint16_t id) const;
  int CountWeaponAbility(uint16_t id) const;
  int CountShieldAbility(uint16_t id) const;
  bool IsFloorSkillActive(uint16_t skill) const;
  bool IsCoveredByCircle(int kind, const ICharacter& character) const;
  int32_t ScaleByPlayerForm(int32_t power) const;
  void ApplyAttackConditions(int32_t& value, const ICharacter& character) const;
  void ApplyDefenseConditions(int32_t& value, const ICharacter& character) const;
  int32_t GetWeaponPower(uint16_t item, bool shownValue);
  int32_t GetShieldPower(uint16_t item, bool shownValue);
  int32_t CalcAttack(ICharacter& character);
  int32_t CalcDefense(ICharacter& character);
  int32_t CalcThrowAttack(uint16_t item, ICharacter& thrower);
  bool CheckAttackHits(ICharacter& attacker, ICharacter& target);
  bool CheckThrowHits(uint16_t item, ICharacter& thrower, ICharacter& target);
  bool RollCriticalHit(ICharacter& attacker, ICharacter& defender);
  // `roll` given: the floor's damage range is taken at that value instead of drawn (the
  // heaviest blow a foe can deal, for instance).
  int32_t CalcMeleeDamage(ICharacter& attacker, ICharacter& defender, bool critical,
                          const int32_t* roll = nullptr);
  int32_t CalcThrowDamage(uint16_t item, ICharacter& thrower, ICharacter& target, bool boost);
  int32_t CalcDirectDamage(int32_t damage, bool randomize, ICharacter& target);
  int32_t CalcFireDamage(int32_t damage, bool randomize, ICharacter& target);
  int32_t CalcColdDamage(int32_t damage, bool randomize, ICharacter& target);
  int32_t CalcThunderDamage(int32_t damage, bool randomize, ICharacter& target);
  int32_t CalcExplosionDamage(int32_t damage, bool randomize, ICharacter& target);
  int32_t CalcTrapDamage(int32_t damage, ICharacter& target);
  // The heroine's damage when the floor collapses under her ("地震ダメージ計算式").
  int32_t EvalEarthquakeDamageFormula();
  int32_t RandomizeDamage(int32_t damage);
  void FinishDamage(int32_t& damage, bool randomize);
  int32_t GetWeaponAbilityBonus(uint8_t attributeFlags) const;
  int32_t GetCharacterAbilityBonus(const ICharacter& character, uint8_t attributeFlags) const;

  void SetDeathCause(int code, int characterOrValue);
  int GetTrapOwnerId() const;
  void ApplyDamage(int target, int damage, int source, int damageType, bool effects,
                   bool trap, bool noPrefix);
  int DefeatCharacter(int target, int killer, bool effects, bool trap);
  void RecoverHp(int target, int amount, int source, bool quiet);
  // The two ways a defeated monster is caught; true when it was.
  bool CaptureIntoSoulItem(int target);
  bool CaptureByForm(int target);

  // True when its last change to the heroine was fitting her HP to her maximum (her
  // level settled, and no room event followed): fitting it again at once changes nothing.
  bool CheckRoomEntry();
  void TickTimedSkills();
  bool ProcessDeferred();
  void TickPresentation();
  // The map's blind view follows the fighting side's blindness and hallucination; when it
  // changes the heroine's surroundings are explored again. Part of the floor's frame in
  // every mode (the rooms explored are part of the run), not of its presentation.
  void UpdateSightState();
  // A floor is about to be built: the blind view and the remembered sight state are taken
  // from the fighting side as it is now, without exploring, so that the new floor is first
  // seen as she sees it (blind, she sees no room) whatever this game state last showed: a
  // replay or a continue starts from a snapshot with no frame before it.
  void AdoptSightState();
  void UpdateEffectObjects();
  void AddEffect(int x, int y, int variant);
  // An effect of its own kind on a cell (flames, a splash, a shatter), started by the
  // battle services; without them (no floor is played) nothing is shown.
  void StartCellEffect(int kind, int x, int y);
  void AddPlayerAttacker(uint16_t id);
  void MarkItemSeen(uint16_t item, bool buying);
  void MarkBagItemsSeen();
  void FlushSeenItems();
  void RecordShopTrade();
  void PunishFailedTheft();
  void PlayAttackSound(const ICharacter& character);
  bool IsAnyoneAnimating() const;
  void EnqueueWarp(uint16_t slot, int scratch, bool trap, bool turnStack);
  void ScatterCharacters(bool turnStack);
  void WarpNearby(uint16_t slot);
  bool IsTargetExposed(const ICharacter& monster, const ICharacter& target) const;

  // `covers`: the windows shown over the line; what of it they would cut is left out.
  void DrawStatusLine(platform::CPlane& plane, const std::vector<platform::Rect>& covers = {});
  void DrawNumber(platform::CPlane& plane, int x, int y, int value, int digits, int row);
  void DrawGauge(platform::CPlane& plane, int x, int y, int value, int maximum, int top, int bottom);
  void DrawPopups(platform::CPlane& plane);
  int DrawMapIcon(platform::CPlane& plane, int x, int y, int index, int sizeType);
  void SetPortrait(int slot, int image) { portraitSlots.Set(slot, image); }
  int StepPortraitFades() { return portraitSlots.Step(); }
  void ClearPortraits() { portraitSlots.Clear(); }
  bool IsPortraitFading() const { return portraitSlots.IsFading(); }
  void FinishPortraitFades() { portraitSlots.Finish(); }
  void DrawPortraits(platform::CPlane& plane, bool withOutgoing);
  // The held-up item's icon over the heroine's head; nothing when none is held up.
  void DrawHeldItem(platform::CPlane& plane);
  // The caption line, centred in a dark band under the status line; nothing when empty.
  void DrawCaption(platform::CPlane& plane);
  void MarkPortraitsDirty(std::vector<platform::Rect>& list) const { portraitSlots.MarkDirty(list); }
  // Effect objects of both lists below kind 54, drawn at the heroine's view origin, with
  // the items that wait in the air among them.
  void DrawEffects(platform::CPlane& plane);
  // The icon of the item waiting over its landing cell; nothing when none waits.
  void DrawThrownItem(platform::CPlane& plane);
  void DrawActionSprite(platform::CPlane& plane, const SObjectBase& object, int direction);
  void DrawCornerMarks(platform::CPlane& plane);
  bool RunTalkScript();
  int RunTalkScriptLine(const std::string& line);

  // The battle rules' calls into the turn engine (game/battle_services.h): the services the
  // factory made for this state, unless a caller installs others; null without them.
  IBattleServices* battleServices = nullptr;
  std::unique_ptr<IBattleServices> ownBattleServices;
  // HP the heroine regains at the start of her next turn.
  int32_t pendingRecovery = 0;
  // Set when the heroine ran out of HP to a thief that failed; the run flow settles it.
  uint8_t failedTheftSurvival = 0;
  // The heroine's wall strike of the turn: her step or her blow passed a wall cell (or
  // her long reach struck past one) with the charm that lets her. The end of the turn
  // wears that charm for it, then clears the flag; a new turn starts without it.
  uint8_t wallStrike = 0;
  // Set by the end of a turn that found her inside a wall; cleared once she stands on
  // floor again (the step out of the wall then wears nothing).
  uint8_t insideWallMark = 0;
  // A monster's blow went at the heroine or an ally this turn.
  uint8_t friendAttacked = 0;
  // The row of `learnedAbilities` whose monster a companion of the form-taking family took
  // the form of for its turn; -1 none. The learned monster types are that family's list
  // of forms.
  int32_t formIndex = -1;
  // A boss is on the floor: set when the floor is built and refreshed at every end of a
  // turn; the stairs menu reads it.
  uint8_t bossOnFloor = 0;
  // Flags of the skills usable once per floor (CAbilityControl::GetOncePerFloorFlagIndex).
  std::array<uint8_t, 11> floorSkillFlags{};
  std::vector<SEffectObject> effectList1;
  std::vector<SEffectObject> effectList2;
  CPortraitSlots portraitSlots;
  CTalkScript talkScript;
  // Screen origin of the heroine's view (pixels), kept by the dungeon scene.
  int viewOriginX = 0;
  int viewOriginY = 0;
  // The heroine's blindness and hallucination as the last frame saw them (bit 0, bit 1).
  uint8_t lastSightState = 0;
  // The ability-erase menu's exchange: the target item before the menu opens, then the
  // chosen ability slot (0-9), or 0xFFFF when none is under way or the player cancelled.
  uint16_t abilityChoice = kNoId;

 private:
  void Construct(IGameServiceFactory& factory);
  // The configuration tables, then the header and the base table.
  void LoadRunTables();
  void ObtainAdvice(int number) { advice.Obtain(number); }
  void ObtainAdviceIfEnabled(int number) { advice.ObtainIfEnabled(number); }
  // 1 when it went through to the end, whose last change is fitting the character's HP
  // to its maximum; 0 when it stopped early (no HP, or the level held by a circle).
  int AddExpCommon(ICharacter& character, bool isPlayer, int amount, bool show, bool quiet);
  // The level that experience `exp` makes of level `old` (capped at `cap`) after a change
  // of `amount`; only reads.
  int LevelForExpChange(const ICharacter& character, uint32_t exp, int amount, int old, int cap) const;
  void GrowStockToShop();
  int ChangeStat(ICharacter& character, int delta, bool ofMaximum, bool protection);
  bool ChangeModifier(int slot, EStatModifier which, int amount, bool show);
  // 1 when a value read was refused.
  int SerializeSaveBody(CSerialize& archive, bool snapshot);
  void CountItemInto(int map, uint16_t index);
  void CountMonsterInto(int map, uint16_t slot);
  void CountTrapInto(int map, uint16_t type);
};
