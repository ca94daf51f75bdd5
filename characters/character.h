// The character records of the roster: SCharacter (every character on a floor), SPlayer
// (the heroine, with her fullness and view) and SMonster (the 37 roster slots). A record
// holds its fields, resets to its defaults, copies itself and writes or reads the saved
// part of itself; its condition setters (character_conditions.cpp), stats
// (character_stats.cpp) and movement rules (character_movement.cpp) live beside it.
//
// A record reaches the monster table and the ability tables through the roster that owns
// it; a record outside a roster (a copy, the blank record) answers as one of a monster
// type without a record.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "characters/monster_table.h"
#include "game/ability_control.h"
#include "game/cache_check.h"
#include "game/character_conditions.h"
#include "game/character_kinds.h"
#include "game/game_services.h"
#include "game/geometry.h"
#include "game/motion_ids.h"
#include "game/object_base.h"
#include "tables/no_id.h"

struct SHeartSoul;

class CCharacterControl;
class CSerialize;
struct MonsterRecord;

// The tables a roster reads its records' figures and abilities from. The roster holds
// them; each of its records keeps a pointer to them, so an ability count reads the tables
// a record belongs to without a call into the roster.
struct SRosterTables {
  const CMonsterTable* monsters = nullptr;
  const CAbilityControl* abilities = nullptr;
};

namespace characters {

class CStepTester;

// "None" in a 16-bit field: -1 and 0xFFFF are one value.
inline bool IsNone16(int value) { return value == -1 || value == kNoId; }

// Growth factors of the growth classes 0-7 (0 for any other class).
double GetGrowthHpFactor(int growthClass);
double GetGrowthAttackFactor(int growthClass);
double GetGrowthDefenceFactor(int growthClass);

// Name of an ally tactic 12-17; empty for any other code.
std::string GetAllyTacticName(int tactic);

// Growth choices of a level-up bonus: 0 keep it for later, 1 max HP, 2 attack, 3 defence,
// 4 max fullness, 5 magic, 6 + g learn a skill of learning group g.
enum GrowthChoice : int {
  kGrowthKeep = 0,
  kGrowthMaxHp = 1,
  kGrowthAttack = 2,
  kGrowthDefence = 3,
  kGrowthFullness = 4,
  kGrowthMagic = 5,
  kGrowthFirstGroup = 6,
};

// A value moved toward a form's record value f by at most a quarter, rounding up.
int ScaleTowardForm(int v, int f);

}  // namespace characters

// One queued step of the walk animation.
// One step a character took during its turn, kept for the walk animation: the step's
// motion and length, the cell it led to, the facing it left, and the cell it started from.
// Steps only move the picture: the character already stands on its last step's cell.
struct SStepRecord {
  int motion = 1;
  int length = 0;
  int x = 0;
  int y = 0;
  int direction = 0;
  int fromX = -1;
  int fromY = -1;
  bool operator==(const SStepRecord&) const = default;
};

struct SCharacter : public SObjectBase, public ICharacter {
  // ---------------------------------------------------------------- fields (saved ones
  // are written by Serialize in the record order, the rest only copied)
  int sizeClass = 0;  // 0 normal, 1 small, 2 large, 4 heroine-sized
  int jumpHeight = 0;
  int animationPhase = 0;
  int animationPeriod = 0xFFFF;

  uint16_t id = kNoId;
  int direction = 0;
  int reservedWord = 0;
  int motionCode = 0;
  int motionFrame = 0;
  int motionLength = 0;
  int speedClass = 1;
  int animationPhase2 = 0;
  int kind = 0;
  int monsterType = kNoId;
  int level = 1;
  double maxHp = 20.0;  // stored max HP
  int hp = 20;
  int hpFraction = 0;
  int attack = 0;
  int maxAttack = 0;
  int defence = 0;
  int maxDefence = 0;
  uint32_t experience = 0;
  int pendingExperience = 0;
  std::string name;
  uint8_t growthClass = 0;
  uint8_t allyTactic = 12;
  uint8_t lookByte = 0;  // the registered mark carried from a heart item
  std::array<uint16_t, 10> abilities{kNoId, kNoId, kNoId, kNoId, kNoId,
                                     kNoId, kNoId, kNoId, kNoId, kNoId};
  int16_t magic = 0;
  uint16_t heartItem = kNoId;
  uint8_t newlyJoined = 0;
  uint8_t captured = 0;
  SGoodCondition good;
  SBadCondition bad;
  int reservedWord2 = 0;
  uint16_t soulLink = kNoId;
  uint16_t transformMarker = kNoId;  // the heroine's own type while she wears a heart's form
  std::deque<SStepRecord> motionQueue;
  // The cell a sliding motion ends on in the picture (the character's own cell, or the
  // cell of the step being shown while queued steps play back).
  int motionToX = -1, motionToY = -1;
  uint8_t bossFlag = 0;
  int heldItem = -1;
  uint16_t dropItem = kNoId;
  // Its defeat always leaves an item when it holds none (the drop roll is not made).
  uint8_t alwaysDrop = 0;
  uint8_t sleepDepth = 0;
  uint8_t turnByte2 = 0;
  int turnCounter = 0;
  uint16_t retaliationTarget = kNoId;
  std::array<uint16_t, 2> rememberedOpponents{kNoId, kNoId};
  uint16_t targetId = kNoId;
  uint16_t chosenSkill = kNoId;
  int rememberedTargetX = -1, rememberedTargetY = -1;
  int destinationX = -1, destinationY = -1;
  uint8_t skill402Flag = 0;
  // Per-turn and per-frame flags.
  uint8_t visibleFlag = 0;
  uint8_t motionFinished = 1;
  uint8_t invisibleThisTurn = 0;
  uint8_t raisedDraw = 0;
  uint8_t floating = 0;
  uint8_t hovering = 0;
  std::array<int, 4> equipmentView{kNoId, 0, kNoId, 0};
  // The special look: 1 not drawn (a soul just caught), any other non-zero value the soul
  // marker (its join is being asked).
  uint8_t drawByte = 0;
  std::array<int, 2> drawInts{};
  std::array<uint8_t, 4> drawBytes{};
  // What the heroine and companion allies hold in the drawing, refreshed at the start of
  // each turn (not saved): weapon overlay (0xFFFF none), grip style, shield overlay (0xFFFF
  // none) and grip flag.
  int weaponOverlay = kNoId;
  int gripStyle = 2;
  int shieldOverlay = kNoId;
  int gripFlag = 1;
  // The heroine's blow whose swing is drawn: the directions it sweeps (1, 3 or 8); 0 none.
  int swingSpan = 0;
  int drawAdjustY = 0;
  // Set by the step test when a move was made this turn (Walk), cleared by the turn.
  uint8_t movedThisTurn = 0;
  uint8_t turnDone = 0;
  int noProgress = 0;  // kept here so the step rules of every character can count it

  // The members start at their defaults (the common reset's values).
  SCharacter() = default;
  SCharacter(const SCharacter& other) = default;
  SCharacter& operator=(const SCharacter& other) = default;
  ~SCharacter() override = default;

  // The common defaults.
  virtual void Reset();
  // The drawing surface of a size class's frame (0 32x32, 1 24x24, 2 40x40, 3 48x48,
  // 4 32x40), made on first use and kept; any other class gives one shared empty surface.
  // With `release` every kept surface is destroyed and null is returned.
  static platform::CPlane* GetWorkPlane(int sizeClass, bool release);
  // The saved part of the record, in the save format's order.
  void SerializeRecord(CSerialize& archive);
  // Whether the values just read can be used: kind 0-8 and a monster type inside the
  // table (or none); a size class outside 0-5 reads as 0.
  bool ValidateLoaded(int typeCount);

  // The roster the record belongs to (null for a copy or a record on its own).
  const CCharacterControl* GetOwner() const { return owner_.roster; }
  // `slot` is the record's roster slot (-1 for the heroine and the roster's other records).
  void SetOwner(const CCharacterControl* roster, int slot = -1);
  // Tells the owning roster that the motion, the steps to show or the kind of this record
  // changed, so its next question whether a motion holds the turn looks at this slot again.
  // Every change that could make a motion hold the turn comes with this call.
  void NoteMotionChange() const;
  // Tells the owning roster that this record may now hold pending experience
  // (CCharacterControl::AnyPendingExp).
  void NotePendingExp() const;

  // ---------------------------------------------------------------- roster rules
  bool IsPresent() const { return GetKind() != 0; }
  bool IsLiving() const { return !IsDefeated(); }
  // The effective monster type: the own type while heart-transformed, else the timed
  // form while it runs, else the own type; 0xFFFF none.
  int GetEffectiveType() const {
    if (IsHeartTransformed() || good.transformTurns == 0) return monsterType;
    return static_cast<uint16_t>(good.transformForm);
  }
  int GetFamilyOf(bool ownType) const;
  bool IsFamily(int family, bool ownType) const;
  int GetRank(bool ownType) const;
  bool IsTopOfFamily(bool ownType) const;
  bool HasHeldItem() const { return heldItem != -1 && heldItem != kNoId; }
  // The monster record of a type (the blank record without a roster or a table).
  const MonsterRecord& RecordOf(int type) const;
  const MonsterRecord& OwnRecord() const { return RecordOf(monsterType); }
  // The abilities as the ability rules see them (the effective form's innate ones).
  SCharacterAbilities GetAbilitySet() const;
  // Counts of an ability: 0 without a type or the tables; an unsealed count is 0 too
  // while sealed or a substitute. They read what is kept of the abilities (KeptAbilityCounts)
  // while it is current, as they mostly are.
  int CountAbilityUnsealed(uint16_t id) const {
    if (bad.seal == 0 && bad.substitute == 0)
      if (const SCharacterAbilityCounts* kept = CurrentAbilityCounts()) {
        const int count = owner_.tables->abilities->CountPrepared(*kept, id);
        if (cachecheck::On()) CheckUnsealedCount(id, count);
        return count;
      }
    return CountAbilityUnsealedAnew(id);
  }
  int CountAbilityAny(uint16_t id) const;
  // CountAbilityUnsealed of `n` abilities at once, with one look at what is kept.
  void CountAbilitiesUnsealed(const uint16_t* ids, int* counts, int n) const;
  // The unsealed counts the movement, speed, sight and thinking rules ask of every
  // character many times a turn, kept with the preparation they come from (made again
  // when it is) so that a question costs one test of the preparation.
  struct SFrequentCounts {
    int16_t wallWalker = 0, swims = 0, flies = 0, wallDigger = 0;
    int16_t slower = 0, faster = 0, muchFaster = 0, extraActions = 0;
    int16_t invisible = 0, oneDamageTenth = 0, hovers = 0, fireNature = 0;
    int16_t iceNature = 0, lightSleeper = 0, throwsGold = 0, swallows = 0;
  };
  // In place in every caller: it is asked hundreds of times a turn, and the call was a good
  // part of its cost.
  [[gnu::always_inline]] const SFrequentCounts& FrequentCounts() const {
    if (!cachecheck::On()) {
      // Without a type (the heroine in her own body) nothing counts: her maximum HP, asked
      // on every pass of a turn, reads these, and nothing is kept to look at.
      if (characters::IsNone16(monsterType)) return kNoFrequentCounts;
      if (bad.seal == 0 && bad.substitute == 0)
        if (const SCharacterAbilityCounts* kept = CurrentAbilityCounts(); kept != nullptr && kept->made == frequentCounts_.made)
          return frequentCounts_.counts;
    }
    return FrequentCountsAnew();
  }
  static const SFrequentCounts kNoFrequentCounts;
  // The cost of the learned abilities (with the innate ones too), kept between calls as
  // the counts are; 0 without the ability tables.
  int GetAbilityCost(bool withInnate) const;
  bool IsFireNatured() const;
  bool IsIceNatured() const;
  bool IsHeartTransformed() const { return transformMarker != kNoId; }
  bool IsHeroineId(const SGameResource& game) const;

  // ---------------------------------------------------------------- conditions
  bool ApplyConfusion(int n, SGameResource& game);
  bool ApplySleep(int n, SGameResource& game);
  bool ApplySeal(int n, SGameResource& game);
  bool ApplyParalysis(int n, SGameResource& game);
  bool ApplyBlindness(int n, SGameResource& game);
  bool ApplyHallucination(int n, SGameResource& game);
  bool ApplyFreeze(int n, SGameResource& game);
  bool ApplyRooted(int n, SGameResource& game);
  bool HoldAtCell(int n, SGameResource& game);
  bool HoldByCharacter(int slot, SGameResource& game);
  bool ApplySubstitute(int n, SGameResource& game);
  bool ApplyPowerDown(int n, SGameResource& game);
  bool ApplyInvisibility(int n, SGameResource& game);
  bool ApplyPowerUp(int n, SGameResource& game);
  bool ApplyPotStay(int n, SGameResource& game);
  bool ApplyAnger(int n, SGameResource& game);
  bool ApplyRecklessness(int n, SGameResource& game);
  bool SpeedUp(int n, SGameResource& game);
  bool SlowDown(int n, SGameResource& game);
  bool ApplyTransformation(int n, int type, SGameResource& game);
  bool AttackUp(int n);
  bool AttackDownBy(int n);
  bool DefenceUp(int n);
  bool DefenceDownBy(int n);
  bool LevelUpBoost(int n);
  bool LevelDownDrain(int n);
  bool MaxHpUp(int n);
  bool MaxHpDown(int n);
  bool IsInvisibleTo(const SGameResource& game) const;
  int GetSpeed(const SGameResource& game) const;
  int GetActionSpeed(const SGameResource& game) const;
  bool HasGoodStatus(const SGameResource& game) const;
  bool HasAnyStatus(const SGameResource& game) const;
  // The actions the character still has this turn (the monster turn sets it).
  int actionCount = 0;

  // ---------------------------------------------------------------- stats
  int GetStoredMaxHpWhole() const { return static_cast<int>(maxHp); }
  int SetHP(int n, const SGameResource& game);
  int SetStoredMaxHP(int n, const SGameResource& game);
  int GetAttackBonus(const SGameResource& game) const;
  int GetDefenceBonus(const SGameResource& game) const;
  int GetMaxAttackTotal(const SGameResource& game) const;
  int GetMaxDefenceTotal(const SGameResource& game) const;
  int GetPossessedAttack(int v) const;
  int GetPossessedDefence(int v) const;
  int GetPossessedMaxHP(int v) const;

  // ---------------------------------------------------------------- movement
  // The step test: whether a step in direction d is allowed; with `checkOccupants` the
  // characters on the target count, and with `swapAllowed` the heroine may swap places
  // (the partner is left in the roster's swap-partner output).
  bool TestStep(int d, SGameResource& game, bool swapAllowed, bool checkOccupants) const;
  bool CanStepTerrain(int d, SGameResource& game) const;
  bool CanStep(int d, SGameResource& game, bool swapAllowed) const;
  bool CanStepOnto(int d, SGameResource& game, bool swapAllowed) const;
  bool AttacksThroughCorners(const SGameResource& game) const;
  bool IsFloatingOnWater(const SGameResource& game) const;
  bool IsInsideWall(const SGameResource& game) const;
  // Whether the target's position allows a fight; the three flags are computed on the
  // first call and reused after.
  bool CanReachTarget(const SCharacter& target, const SGameResource& game, bool& wallReach,
                      bool& swimmer, bool& longReach, bool firstCall) const;
  bool CanAttackInDirection(int d, SGameResource& game, bool ignoreCorners) const;
  bool CanAttack(const SCharacter& target, SGameResource& game, bool ignoreCorners) const;
  bool IsImmovable(const SGameResource& game, bool strict) const;
  void RefreshTurnFlags(const SGameResource& game);
  void AdvanceCell();
  void FaceToward(int tx, int ty);
  // One draw of 12: 0-7 turn to that direction, 8-11 keep it; the draw.
  int MaybeTurnRandomly(SGameResource& game);
  void StepForward(bool fast);
  void StepAndQueue(int d);
  // Queues a step for the walk animation; the picture stays where it was.
  void QueueStep(const SStepRecord& step);
  // The monster turn's step in the facing direction with the walk record it queues; with
  // behaviour 7 the record faces the target (targetX -1 while no target is in sight).
  void Walk(SGameResource& game, bool dash, int targetX, int targetY, int behaviour);
  // Stands in a special room (anywhere on a fixed map) and must keep to the room's paths.
  bool NeedsRoomPath(const SGameResource& game) const;
  // The neighbour cell in a direction; the own cell for a direction outside 0-7.
  void GetNeighbourCell(int d, int& nx, int& ny) const;
  bool IsHeldAtCell() const;
  bool IsStill() const { return good.potStay != 0 || sleepDepth == 7; }
  bool CanAct() const;

  // ---------------------------------------------------------------- motions
  // Starts a motion; length -1 keeps the table's length. A motion the character's table
  // does not support only restarts the frame counter.
  void SetMotion(int motion, int length);
  // One frame of the motion; true when an exit motion ended (remove the character).
  bool AdvanceMotion(const SGameResource& game);
  // The frames a shown floor still plays of the current motion before it ends (one for a
  // character out of the heroine's view, whose motion ends at once); what an unshown floor
  // ends in a single frame is ordered by it.
  int ShownMotionFramesLeft(const SGameResource& game) const;
  // Times this turn's queued steps to fit one walk; the picture then shows the character
  // on the cell its first step started from until the steps have played over the next
  // frames. Its own cell is not touched: an animation never moves a character.
  void PrepareMotionPlayback();
  // Lifts a character floating on water 8 pixels, unless it is hopping or attacks from a
  // hover toward dry land.
  void ApplyFloatOffset(const SGameResource& game);
  void ResetAnimationPhase();

  // Base statistics from the record of its type: max HP and HP, max attack and attack,
  // max defence and defence.
  void LoadBaseStats();
  // Makes the character an ally of the heart's monster: 0 done, 1 not a heart or empty,
  // 2 the monster type is not in the table.
  int InitFromHeartItem(SGameResource& game, const SHeartSoul& heart);

  // ---------------------------------------------------------------- damage and upkeep
  // Being hit (attacker: a slot 0-36, 0xFFFF the heroine, -1 nobody): the common side
  // effects here, the heroine's and the slots' own rules in their overrides; answers the
  // HP change (0 without a monster type).
  using ICharacter::TakeDamage;
  virtual int TakeDamage(int damage, int attacker, SGameResource& game);
  // The per-turn upkeep (regeneration, hunger, suffocation); nothing for a plain record.
  virtual void TurnUpkeep(SGameResource&) {}
  // Counts every condition counter down by one turn; the number of end messages posted.
  int CountDownConditions(SGameResource& game);
  // Stepping into water (strength n) and a rust effect; see character_water.cpp.
  int OnEnterWater(SGameResource& game, int n);
  int RustEquipment(SGameResource& game, int n);
  // Too weak to count as helpless: false at 20 % of the max HP or less; else whether a
  // sleep, confusion, hallucination, paralysis or frozen counter runs.
  bool IsIncapacitated(const SGameResource& game) const;

  // ---------------------------------------------------------------- ICharacter
  // One kind query for both bases (the map object's and the roster's).
  int GetKind() const override = 0;
  uint16_t GetMonsterType() const override { return static_cast<uint16_t>(monsterType); }
  uint16_t GetFamily(bool own) const override;
  int GetRankInFamily() const override;
  uint16_t GetFormType() const override;
  int GetX() const override { return x; }
  int GetY() const override { return y; }
  bool IsDefeated() const override {
    return GetKind() == 0 || id == kNoId || motionCode == characters::kMotionDefeated || hp < 1;
  }
  void MoveTo(int nx, int ny) override;
  void SetDirection(int d) override { direction = d & 7; }
  int GetDirection() const override { return direction; }
  int GetMotion() const override { return motionCode; }
  // A motion with frames left, or steps still to be shown.
  bool IsMotionRunning() const override { return motionFrame < motionLength || !motionQueue.empty(); }
  void StartMotion(int motion) override;
  void ResetMotion() override;

  int GetLevel() const override { return level; }
  void SetLevelClamped(int level, const SGameResource& game) override;
  int GetEffectiveLevel(const SGameResource& game, bool atLeastOne) const override;
  int GetMaxLevel(const SGameResource& game) const override;
  uint32_t GetExp() const override { return experience; }
  void SetExp(uint32_t exp) override { experience = exp; }
  int GetPendingExp() const override { return pendingExperience; }
  void SetPendingExp(int exp) override {
    pendingExperience = exp;
    if (exp != 0) NotePendingExp();
  }
  int GetGrowthClass() const override { return growthClass; }
  double GetHpGrowthFactor() const override;
  double GetAttackGrowthFactor() const override;
  double GetDefenceGrowthFactor() const override;
  int GetRecordGrowth() const override;
  int32_t GetRecordAttackGrowth() const override;
  uint8_t GetAttributeFlags() const override;
  uint16_t GetRecordItemKind() const override;
  int32_t GetRecordBaseLevel() const override;
  uint32_t GetExperienceValue() const override { return experience; }
  void SetExperienceValue(uint32_t value) override { experience = value; }

  int GetHP() const override { return hp; }
  int GetMaxHP(const SGameResource& game) const override;
  int AddHP(int amount, const SGameResource& game) override;
  int GetStoredMaxHP() const override { return GetStoredMaxHpWhole(); }
  int AddStoredMaxHP(int amount, const SGameResource& game) override;
  int GetMaxAttack() const override { return maxAttack; }
  int AddMaxAttack(int amount, const SGameResource& game) override;
  int AddAttack(int amount) override;
  int GetMaxDefence() const override { return maxDefence; }
  int AddMaxDefence(int amount, const SGameResource& game) override;
  int AddDefence(int amount) override;
  int32_t GetAttackTotal(const SGameResource& game) const override;
  int32_t GetDefenceTotal(const SGameResource& game) const override;
  int32_t AdjustForPossession(int32_t value, bool defence) const override;
  void TakeDamage(int32_t amount) override;
  int32_t Heal(int32_t amount, const SGameResource& game) override { return AddHP(amount, game); }
  double GetFullness() const override { return 0; }
  double GetMaxFullness() const override { return 0; }
  int AddMaxFullness(int, int) override { return 0; }
  double AddFullness(double, bool) override { return 0; }

  uint16_t GetAbility(int slot) const override;
  void SetAbility(int slot, uint16_t id) override;
  int CountAbility(uint16_t id, bool sealedToo) const override;
  bool IsSealedOrSubstitute() const override { return bad.seal != 0 || bad.substitute != 0; }
  uint16_t GetUsingSkill() const override { return chosenSkill; }
  void SetChosenSkill(uint16_t skill) override { chosenSkill = skill; }
  // A plain record aims at nobody; the heroine and the slots override it.
  uint16_t ChooseSkillTarget(SGameResource&) override { return kNoId; }
  // Whether the chosen skill reaches the target now (it may become 402 or 409, and the
  // user may turn toward the target); n is the copy count, -1 on the first call of a
  // search.
  bool CanUseSkillOn(SGameResource& game, SCharacter& target, int& n);
  bool HasMonsterAttribute(int flags) const;

  SGoodCondition& Good() override { return good; }
  const SGoodCondition& Good() const override { return good; }
  SBadCondition& Bad() override { return bad; }
  const SBadCondition& Bad() const override { return bad; }
  int GetSleepDepth() const override { return sleepDepth; }
  void ClearSleep() override;
  bool HasBadStatus(const SGameResource& game) const override;
  void AttackDown(int32_t amount) override { AttackDownBy(amount); }
  void DefenceDown(int32_t amount) override { DefenceDownBy(amount); }

  bool IsShownToPlayer() const override;
  bool IsVisible() const override { return visibleFlag != 0; }
  bool IsInsidePot() const override { return good.potStay != 0; }
  bool CanSee(const SGameResource& game, const ICharacter& target) const override;
  void GetMoveLimits(const SGameResource& game, int& terrain, int& corner) const override;
  bool CanTriggerTraps(const SGameResource& game) const override;

  uint16_t GetSoulItem() const override { return heartItem; }
  uint16_t GetSoulLink() const override { return soulLink; }
  // -1 (nothing, never drops) and 0xFFFF (nothing yet) keep their own meanings in the
  // record; through the interface both read as 0xFFFF.
  uint16_t GetHeldItem() const override { return HasHeldItem() ? static_cast<uint16_t>(heldItem) : kNoId; }
  void SetHeldItem(uint16_t item) override { heldItem = item; }
  bool HasDoubleExperience() const override { return captured != 0; }
  bool IsPossessing() const override { return IsHeartTransformed(); }
  void ClearPossession() override;
  void InitSpecialForm(int type, const SGameResource& game) override;

  // ---------------------------------------------------------------- drawing (character_draw.cpp)
  // Whether the roster lists the character for drawing this frame.
  bool IsShownToPlayer(const SGameResource& game, bool showAll) const;
  // The per-character draw of a roster slot at its screen position: true when a picture
  // of the character was put on the screen (a shadow alone is none).
  bool DrawCharacter(platform::CPlane& plane, int sx, int sy, SGameResource& game);
  bool DrawMonster(platform::CPlane& plane, int sx, int sy, SGameResource& game);
  bool DrawCompanion(platform::CPlane& plane, int sx, int sy, SGameResource& game);
  // Drawn with the heroine's own sheet and frames (substitutes, hallucination).
  bool DrawAsHeroine(platform::CPlane& plane, int sx, int sy, SGameResource& game);
  void BlitSprite(platform::CPlane& plane, int x, int y, int image, const platform::Rect& frame);
  void DrawConditionIcons(platform::CPlane& plane, int fx, int fy, int sizeClass, SGameResource& game);
  // The orbiting marks of ice- and fire-natured characters behind the sprite.
  void DrawIceAura(platform::CPlane& plane, int fx, int fy, int width);
  void DrawFireAura(platform::CPlane& plane, int fx, int fy, int width, SGameResource& game);
  // The weapon and shield of the equipment view, before or behind the body by direction.
  void DrawHeldEquipment(platform::CPlane& plane, int bodyX, int bodyY, bool behind);
  // The heroine's weapon swing while a blow is shown (drawn with the effects).
  void DrawWithEquipment(platform::CPlane& plane, int sx, int sy);
  // The animation clock of walk cycles, blinking and orbits (SObjectBase::frame), one tick
  // per frame.
  int DrawClock() const { return frame; }

 private:
  // Not copied with the record: a copy belongs to no roster until one adopts it.
  struct SOwnerLink {
    const CCharacterControl* roster = nullptr;
    const SRosterTables* tables = nullptr;
    int slot = -1;
    SOwnerLink() = default;
    SOwnerLink(const SOwnerLink&) {}
    // A roster's record written whole may bring in pending experience: the roster looks
    // at the slot again.
    SOwnerLink& operator=(const SOwnerLink&) {
      if (slot >= 0) WatchWhole();
      return *this;
    }
    void WatchWhole() const;
  };
  SOwnerLink owner_;
  // The ability counting's preparation of this character's abilities, kept between the
  // many counts of a turn and keyed by what it is made from (KeptAbilityCounts).
  mutable SCharacterAbilityCounts abilityCounts_;
  // FrequentCounts of the preparation made `made`-th (0: none yet).
  struct SKeptFrequentCounts {
    uint32_t made = 0;
    SFrequentCounts counts;
  };
  mutable SKeptFrequentCounts frequentCounts_;
  // FrequentCounts through the preparation, made again when needed, and checked while the
  // cache check is on.
  const SFrequentCounts& FrequentCountsAnew() const;
  // The preparation for the current form, learned list, capacity and tables, made again
  // when any of them changed; null without the ability tables.
  const SCharacterAbilityCounts* KeptAbilityCounts(const CAbilityControl& table) const;
  // The kept preparation when it is current (with a type and the tables): null otherwise,
  // and the counts are then read through KeptAbilityCounts, which makes it again.
  // Read in place by every count: as a call of its own it cost as much again as its test.
  [[gnu::always_inline]] const SCharacterAbilityCounts* CurrentAbilityCounts() const {
    const SRosterTables* tables = owner_.tables;
    if (tables == nullptr || tables->abilities == nullptr || characters::IsNone16(monsterType))
      return nullptr;
    const SCharacterAbilityCounts& kept = abilityCounts_;
    const uint64_t monsters = tables->monsters == nullptr ? 0 : tables->monsters->GetRevision();
    if (kept.abilityRevision != tables->abilities->GetRevision() || kept.monsterRevision != monsters ||
        kept.form != GetEffectiveType() || !kept.hasType || kept.capacity != magic ||
        !SameAbilitySlots(kept.learned, abilities))
      return nullptr;
    return &kept;
  }
  static bool SameAbilitySlots(const std::array<uint16_t, 10>& a, const std::array<uint16_t, 10>& b) {
    // Compared as plain words: this runs on every ability count.
    uint64_t a0, a1, b0, b1;
    uint32_t a2, b2;
    std::memcpy(&a0, a.data(), 8);
    std::memcpy(&a1, a.data() + 4, 8);
    std::memcpy(&a2, a.data() + 8, 4);
    std::memcpy(&b0, b.data(), 8);
    std::memcpy(&b1, b.data() + 4, 8);
    std::memcpy(&b2, b.data() + 8, 4);
    return ((a0 ^ b0) | (a1 ^ b1) | (a2 ^ b2)) == 0;
  }
  int CountAbilityUnsealedAnew(uint16_t id) const;
  // The check of an unsealed count read from what is kept against the rebuilt one.
  void CheckUnsealedCount(uint16_t id, int count) const;
  // Shared refusals of the harmful setters: immune kinds, the circle ward.
  bool RefusedByKindOrWard(SGameResource& game, bool ward) const;
  // The heroine's guards: the condition-proof flag, shield ability 74, the rolls, the
  // charm 288. True when one of them refuses.
  bool HeroineGuardsRefuse(SGameResource& game, int rollAbility, int rolls) const;
};

struct SPlayer final : public SCharacter {
  double fullness = 100.0;
  int maxFullness = 100;
  int lastDrawnX = -1, lastDrawnY = -1;
  uint8_t movedFlag = 0;
  int slowToggle = 0;
  int growthDraw = 0;
  uint8_t viewLock = 0;
  std::array<uint8_t, 3> viewLockBytes{};
  std::array<int, 4> lockedView{-1, -1, 0, 0};
  int viewShiftX = 0, viewShiftY = 0;

  SPlayer();
  void Reset() override;
  // Kind 1, or 2 while she wears a form.
  int GetKind() const override;

  double GetFullness() const override { return fullness; }
  double GetMaxFullness() const override { return maxFullness; }
  int AddMaxFullness(int amount, int cap) override;
  double AddFullness(double amount, bool allowOverMax) override;
  // The scroll origin of the floor view: her cell centred on the 320 x 240 screen, or the
  // locked cell while the view is locked.
  void GetViewOrigin(int& outX, int& outY) const;
  void SetViewShift(int shiftX, int shiftY) {
    viewShiftX = shiftX;
    viewShiftY = shiftY;
  }
  void LockView(int mode);
  // Fullness rounded up to a whole number.
  int GetFullnessWhole() const;
  bool IsOverfull() const { return fullness > maxFullness; }
  // The per-turn hunger.
  void ConsumeFullness(const SGameResource& game);

  using SCharacter::TakeDamage;
  int TakeDamage(int damage, int attacker, SGameResource& game) override;
  void TurnUpkeep(SGameResource& game) override;
  // Her target for her chosen skill: the character in front of her when the skill
  // reaches it, else the best aimed candidate ahead; herself for a support skill.
  uint16_t ChooseTarget(SGameResource& game);
  uint16_t ChooseSkillTarget(SGameResource& game) override { return ChooseTarget(game); }
  // Whether the cell lies on the side she faces.
  bool IsAhead(int cellX, int cellY) const;
};

struct SMonster final : public SCharacter {
  int speedGauge = 0;
  int lastSpeedLevel = 0;
  std::array<uint8_t, 2> visibilityBytes{};
  int behaviourCode = 0;
  std::array<uint8_t, 3> actionBytes{};
  std::array<uint8_t, 3> turnBytes{};
  std::set<uint16_t> givenUpTargets;
  int spareWord = 0;
  int lastTargetDistance = -1;

  // This turn's thinking, cleared at the start of every turn (not saved).
  struct STurnState {
    uint8_t act = 0;            // wants to use its chosen skill or attack
    uint8_t actCopy = 0;        // act as first decided this turn
    uint8_t needsRoomPath = 0;  // NeedsRoomPath of this turn
    uint8_t inSight = 0;        // saw its target at the last check
    uint8_t woke = 0;           // woke up this turn
    uint8_t trapStop = 0;       // stopped by a trap: no more walking this turn
    uint8_t cameToHeroine = 0;  // an ally that walked toward the heroine
    int actionLimit = 1;
    int startX = -1, startY = -1;
    int giveUpCount = 0;
  };
  STurnState turn;

  SMonster();
  void Reset() override;
  int GetKind() const override { return kind; }

  // ---------------------------------------------------------------- the turn
  // One turn of an ally or monster: the speed gauge buys steps; sleep, conditions, the
  // behaviour code and the target decide what it does with them. Attacks and skills are
  // only recorded (act flag, actionCount) for the action phase.
  void TakeTurn(SGameResource& game, bool dash, int forcedTarget, double wakeFactor);
  void ChargeSpeedGauge(SGameResource& game);
  void ChooseSkill(SGameResource& game);
  bool IsReadySkill(const SGameResource& game) const;
  // True when it woke.
  bool TryWakeUp(CRand& rand, bool skip, bool provoked, double factor);
  void CheckGiveUpTarget(SGameResource& game, uint16_t before);

  // ---------------------------------------------------------------- targets and skills
  bool DecideSkillUse(SGameResource& game);
  // With `sight`, whether it sees the target it chose (CanSee) when the choice found that
  // out on the way: 1 or 0, else -1 (ask CanSee). Asked right after the choice, before
  // anything moves, it spares the caller the same look again.
  void ChooseTarget(SGameResource& game, int actionFlag, int* sight = nullptr);
  // CanSee of the target just chosen, read from `sight` when the choice found it out
  // (checked against CanSee while the cache check is on).
  bool SeesChosenTarget(const SGameResource& game, const SCharacter& target, int sight) const;
  uint16_t ChooseSkillTarget(SGameResource& game) override {
    ChooseTarget(game, 1);
    return targetId;
  }
  // Chosen skills 466-472: the one that fits the target's attributes, or no skill use.
  void ChooseAttributeSkill(SGameResource& game, const SCharacter* target);

  // ---------------------------------------------------------------- destinations and steps
  void ChooseDestination(SGameResource& game, int code);
  // `steps`, when given, is the step tester of this monster that the step choice after it
  // uses too (nothing moves between them): who stands around is then looked up once.
  void ChooseWanderDestination(SGameResource& game, int tx, int ty, int code,
                               characters::CStepTester* steps = nullptr);
  void ChooseAllyDestination(SGameResource& game, int code);
  // Following the heroine: a room exit or corridor cell on the shortest greedy walk to her.
  void ChooseExitTowardHeroine(SGameResource& game);
  // Whether a greedy walk from (fromX, fromY) reaches the heroine within 30 steps, and in
  // how many.
  bool CountStepsToHeroine(SGameResource& game, int fromX, int fromY, int& steps);
  // The cell whose greedy walk is shortest, the first among equals; (-1, -1) when none.
  SPoint PickCellNearestToHeroine(const std::vector<SPoint>& cells, SGameResource& game);
  // The shopkeeper's watch: true while it only guards (kinds 4 and 5).
  bool KeepShopWatch(SGameResource& game);
  // The shopkeeper's guard step: true when it already stands where it should.
  bool StepShopGuard(SGameResource& game);
  void SeekGold(SGameResource& game);
  void SeekItem(SGameResource& game);
  void SeekDigCell(SGameResource& game);
  void SeekSpellCircle(SGameResource& game);
  void ChooseStep(SGameResource& game, int tx, int ty, int code, characters::CStepTester* steps = nullptr);
  // The neighbour in direction `chosen` becomes the destination; with none chosen a
  // random entry of `kept` (one draw), and with none kept the no-progress counter grows.
  void TakeNeighbourDestination(int chosen, const std::vector<int>& kept, CRand& rand);

  using SCharacter::TakeDamage;
  int TakeDamage(int damage, int attacker, SGameResource& game) override;
  void TurnUpkeep(SGameResource& game) override;

  bool HasDestination() const { return destinationX != -1; }
  bool OnDestination() const { return destinationX == x && destinationY == y; }
  void DropDestination() { destinationX = -1; }
};
