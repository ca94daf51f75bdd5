// The turn of an ally or monster: the speed gauge, the skill it means to use, waking up,
// the behaviour code of this turn and the steps it takes. Attacks and skills are only
// recorded (act flag and action count); the action phase carries them out.
#include <algorithm>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/character_movement.h"
#include "characters/monster_definition.h"
#include "characters/monster_table.h"
#include "characters/thinking_support.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/geometry.h"
#include "game/item_flags.h"
#include "game/sound_ids.h"
#include "game/terrain_ids.h"
#include "game/monster_families.h"
#include "items/item_kinds.h"
#include "tables/no_id.h"
#include "tables/system_records.h"

using namespace characters;

namespace characters {

bool IsOnFloor(SGameResource& game, int id) {
  CCharacterControl& roster = CharactersOf(game);
  if (IsNone16(id)) return false;
  if (id == roster.GetPlayer().id) return true;
  const int slot = roster.FindSlotById(id);
  return slot >= 0 && roster.GetSlot(slot).IsPresent() && roster.GetSlot(slot).IsLiving();
}

uint16_t ItemOnCell(const SGameResource& game, int x, int y) {
  const SMapCell& cell = game.map->GetCell(x, y);
  return cell.object == IMapControl::kObjectItem ? cell.objectValue : kNoId;
}

bool MoneyOnCell(const SGameResource& game, int x, int y) {
  const uint16_t item = ItemOnCell(game, x, y);
  return item != kNoId && game.items.Lower().GetCategory(item) == 16;
}

bool FreeItemOnCell(const SGameResource& game, int x, int y) {
  const uint16_t item = ItemOnCell(game, x, y);
  return item != kNoId && (game.items.Lower().GetFlags(item) & item_flag::kShopGoods) == 0;
}

bool IsSupport(const SCharacter& c, uint16_t skill) {
  const CCharacterControl* roster = c.GetOwner();
  if (IsNone16(skill) || roster == nullptr || roster->GetAbilities() == nullptr) return false;
  return IsSupportSkill(skill, *roster->GetAbilities());
}

}  // namespace characters

namespace {

constexpr int kPointsPerStep = 72;

bool SeesClearly(const SCharacter& c) {
  return c.bad.confusion == 0 && c.bad.blindness == 0 && c.bad.hallucination == 0;
}

// Whether a character near the clever monster's target keeps it from being clever: awake
// and free of every state that would stop it from fighting.
bool IsAlertGuard(const SMonster& c, const SGameResource& game) {
  return c.sleepDepth == 0 && c.bad.sleep == 0 && c.bad.blindness == 0 && c.bad.frozen == 0 &&
         c.bad.hallucination == 0 && !c.IsStill() && c.bad.confusion == 0 &&
         !c.IsInvisibleTo(game) && c.bad.paralysis == 0 && c.bad.substitute == 0;
}

}  // namespace

// ------------------------------------------------------------------ gauge, skill, waking

void SMonster::ChargeSpeedGauge(SGameResource& game) {
  const int s = GetSpeed(game);
  if (s != lastSpeedLevel) {
    speedGauge = 0;
    lastSpeedLevel = s;
  }
  const int p = std::max(0, CharactersOf(game).GetPlayer().GetSpeed(game));
  int c = 6 * (s + 1);
  if (c == 0) c = 3;
  speedGauge += c * 12 / (p + 1);
}

void SMonster::ChooseSkill(SGameResource& game) {
  chosenSkill = kNoId;
  const int family = GetFamilyOf(false);
  if (!game.dungeonData.floor.magicUsed && (family == monster_family::kVaz || family == monster_family::kVoz)) return;
  if (GetFamilyOf(true) == monster_family::kVoz) {
    // One of the learned monsters, drawn among the filled rows, lends its form for the
    // turn, and its skills are the ones to choose from.
    game.formIndex = -1;
    const int count = static_cast<int>(std::count_if(game.learnedAbilities.begin(), game.learnedAbilities.end(),
                                                     [](uint16_t type) { return !IsNone16(type); }));
    if (count == 0) return;
    const int row = static_cast<int>(game.rand.Get(static_cast<uint32_t>(count)));
    const uint16_t type = game.learnedAbilities[static_cast<size_t>(row)];
    if (!IsNone16(type)) {
      good.acting = 1;
      ApplyTransformation(1, type, game);
      game.formIndex = row;
    }
  }
  // Every monster chooses every turn: the list's room is kept between choices.
  thread_local std::vector<uint16_t> skills;
  skills.clear();
  CharactersOf(game).CollectUsableSkills(*this, skills, skill402Flag);
  if (skills.size() == 1) chosenSkill = skills[0];
  else if (skills.size() > 1) chosenSkill = skills[game.rand.Get(static_cast<uint32_t>(skills.size()))];
}

bool SMonster::IsReadySkill(const SGameResource&) const {
  switch (chosenSkill) {
    case ability::kGroupWarp:
    case ability::kDashStrike:
    case ability::kTakeItemUnderfoot:
    case ability::kFireWhirl:
    case ability::kHealFriend:
    case ability::kSpeedUpFriend:
    case ability::kHideFriend: return true;
    case ability::kThunder: return CountAbilityUnsealed(ability::kThunder) > 3;
    case ability::kSplits: return CountAbilityUnsealed(ability::kSplits) >= 2;
    default: return false;
  }
}

bool SMonster::TryWakeUp(CRand& rand, bool skip, bool provoked, double factor) {
  if (skip || sleepDepth == 0) return false;
  if (sleepDepth == 1) {
    sleepDepth = 0;
    return true;
  }
  if (sleepDepth == 7 || (sleepDepth == 6 && !provoked)) return false;
  int base = sleepDepth == 4 ? 11 : sleepDepth == 3 ? 51 : sleepDepth == 2 ? 91 : 0;
  if (provoked && base > 0) base += 255;
  if (provoked && sleepDepth == 6) base += 255;
  const int chance = static_cast<int>((base - 1) * factor);
  if (chance > 0 && static_cast<int>(rand.Get(100)) < chance) {
    sleepDepth = 0;
    return true;
  }
  return false;
}

void SCharacter::ClearSleep() {
  bad.sleep = 0;
  if (sleepDepth != 7) sleepDepth = 0;
}

void SMonster::CheckGiveUpTarget(SGameResource& game, uint16_t before) {
  if (kind != kKindAlly) return;
  if (targetId == before && IsOnFloor(game, targetId)) {
    const SCharacter& t = TargetOf(game, *this);
    const int d = Chebyshev(x, y, t.x, t.y);
    if (lastTargetDistance == -1) lastTargetDistance = d;
    if (d >= lastTargetDistance) ++turn.giveUpCount;
    lastTargetDistance = d;
    if (turn.giveUpCount > 5) {
      givenUpTargets.insert(targetId);
      turn.giveUpCount = 0;
      lastTargetDistance = -1;
    }
    return;
  }
  turn.giveUpCount = 0;
  lastTargetDistance = -1;
}

// ------------------------------------------------------------------ the turn

namespace {

// One turn of an ally or monster, phase by phase. The speed gauge buys steps; each step
// goes through the phases below until one of them ends the step (the next step follows)
// or the whole turn.
class CMonsterTurn {
 public:
  CMonsterTurn(SMonster& self, SGameResource& game, bool dash, int forcedTarget, double wakeFactor)
      : m_(self), game_(game), roster_(CharactersOf(game)), map_(MapOf(game)), dash_(dash),
        forcedTarget_(forcedTarget), wakeFactor_(wakeFactor), ally_(self.kind == kKindAlly),
        shopkeeper_(self.kind == kKindShopkeeper || self.kind == kKindShopkeeper2),
        previousTarget_(&roster_.GetPlayer()), tx_(roster_.GetPlayer().x), ty_(roster_.GetPlayer().y) {}

  void Run() {
    Begin();
    while (m_.speedGauge >= kPointsPerStep) {
      ++m_.actionCount;
      m_.speedGauge -= kPointsPerStep;
      if (!m_.CanAct()) {
        --m_.actionCount;
        continue;
      }
      if (SpendStep() == EFlow::kEndTurn) break;
    }
    Finish();
  }

 private:
  // What a phase leaves to the step: go on with the next phase, end this step (the gauge
  // may buy another), or end the whole turn.
  enum class EFlow { kGoOn, kNextStep, kEndTurn };

  SMonster& m_;
  SGameResource& game_;
  CCharacterControl& roster_;
  CMapControl& map_;
  const bool dash_;
  const int forcedTarget_;
  const double wakeFactor_;
  const bool ally_;
  const bool shopkeeper_;
  // The target of the previous step (the heroine before the first) and where it stands.
  const SCharacter* previousTarget_;
  int tx_, ty_;
  // This step's behaviour record and code, and whether the target was in sight before
  // this step looked again.
  int record_ = 0;
  int code_ = 0;
  uint8_t wasInSight_ = 0;

  EFlow SpendStep();
  void Begin();
  EFlow ResidentStep();
  EFlow ShopWatchStep();
  void DecideAction();
  int BehaviourCode();
  void Think();
  void RetrySkillOnTarget(SCharacter& target);
  void WakeQuickly();
  void SleepStep();
  void ClearStuck(bool blind);
  EFlow SeekOnTheWay();
  void PlanDestination(bool blind, CStepTester& steps);
  void MoveRandomly(bool blind, bool confused, CStepTester& steps);
  EFlow HoldStill(bool blind, bool confused);
  void DigAhead(bool blind, bool confused);
  EFlow WalkStep(CStepTester& steps);
  void Finish();
};

CMonsterTurn::EFlow CMonsterTurn::SpendStep() {
  if (m_.kind == kKindResident) return ResidentStep();
  if (shopkeeper_ && m_.KeepShopWatch(game_)) return ShopWatchStep();
  if (m_.turnDone != 0 || m_.turn.act != 0) return EFlow::kNextStep;

  DecideAction();
  code_ = BehaviourCode();
  m_.behaviourCode = code_;
  Think();
  WakeQuickly();
  if (m_.sleepDepth != 0) {
    SleepStep();
    return EFlow::kNextStep;
  }
  if (!ally_ && m_.newlyJoined != 0) {
    m_.newlyJoined = 0;
    --m_.actionCount;
    return EFlow::kEndTurn;
  }
  if (m_.turn.act != 0 || m_.turnDone != 0) {
    m_.ChooseDestination(game_, code_);
    return EFlow::kNextStep;
  }
  const bool blind = m_.bad.blindness != 0;
  const bool confused = m_.bad.confusion != 0;
  if (ally_ && m_.allyTactic != 14) m_.noProgress = 0;
  ClearStuck(blind);
  if (SeekOnTheWay() == EFlow::kNextStep) return EFlow::kNextStep;
  // The wandering choice, the step choice, the random moves and the walk test steps from
  // the same cell while nothing moves (until the walk itself): they share one tester, so
  // its limits and who stands around are looked up once.
  CStepTester steps(m_, game_);
  PlanDestination(blind, steps);
  if (!blind && !confused) m_.ChooseStep(game_, tx_, ty_, code_, &steps);
  MoveRandomly(blind, confused, steps);
  if (HoldStill(blind, confused) == EFlow::kNextStep) return EFlow::kNextStep;
  DigAhead(blind, confused);
  return WalkStep(steps);
}

// Clears this turn's thinking, lets go of a hold that no longer applies and takes the
// forced target (a substitute on the floor) or a shopkeeper's retaliation target.
void CMonsterTurn::Begin() {
  m_.ChargeSpeedGauge(game_);
  m_.ChooseSkill(game_);
  m_.turn.startX = m_.x;
  m_.turn.startY = m_.y;
  m_.turnDone = 0;
  m_.turn.act = m_.turn.actCopy = m_.turn.needsRoomPath = 0;
  m_.movedThisTurn = 0;
  m_.turn.trapStop = 0;
  m_.turn.woke = 0;
  m_.turn.cameToHeroine = 0;
  m_.actionCount = 0;
  m_.turn.actionLimit = std::max(1, m_.GetActionSpeed(game_) + 1);

  SBadCondition& bad = m_.bad;
  if (bad.hold != 0 && bad.hold != SBadCondition::kHeldByCharacter && (bad.holdX != m_.x || bad.holdY != m_.y)) {
    bad.hold = 0;
    bad.holdX = bad.holdY = 255;
  }
  if (!IsNone16(m_.retaliationTarget) && !IsOnFloor(game_, m_.retaliationTarget)) m_.retaliationTarget = kNoId;
  if (!shopkeeper_ && forcedTarget_ != -1) {
    if (m_.targetId != static_cast<uint16_t>(forcedTarget_)) m_.DropDestination();
    m_.targetId = static_cast<uint16_t>(forcedTarget_);
  } else if (shopkeeper_ && !IsNone16(m_.retaliationTarget)) {
    if (m_.targetId != m_.retaliationTarget) m_.DropDestination();
    m_.targetId = m_.retaliationTarget;
  }
}

// A resident walks to its destination and spends nothing more of the turn.
CMonsterTurn::EFlow CMonsterTurn::ResidentStep() {
  --m_.actionCount;
  if (!m_.OnDestination()) {
    m_.ChooseStep(game_, -1, -1, 0);
    if (m_.CanStep(m_.direction, game_, false)) m_.Walk(game_, dash_, -1, -1, 0);
  }
  return EFlow::kEndTurn;
}

// A shopkeeper on watch faces whom it watches, or the shop floor when it cannot see them,
// once it stands at its guard post; otherwise it walks toward the post.
CMonsterTurn::EFlow CMonsterTurn::ShopWatchStep() {
  --m_.actionCount;
  if (!SeesClearly(m_)) return EFlow::kNextStep;
  const SCharacter& watched = forcedTarget_ != -1 ? roster_.GetById(forcedTarget_) : roster_.GetPlayer();
  m_.turn.inSight = m_.CanSee(game_, watched) ? 1 : 0;
  if (m_.StepShopGuard(game_)) {
    if (m_.turn.inSight != 0) {
      m_.FaceToward(watched.x, watched.y);
    } else {
      for (int d = 0; d < 8; ++d) {
        const SCell n = NeighbourOf(m_.x, m_.y, d);
        if (m_.CanStep(d, game_, false) && map_.GetCell(n.x, n.y).terrain == terrain::kShopFloor) {
          m_.direction = d;
          break;
        }
      }
    }
  } else if (m_.CanStep(m_.direction, game_, false)) {
    m_.Walk(game_, dash_, -1, -1, 0);
  }
  return EFlow::kNextStep;
}

// Whether this step uses the chosen skill; a form taken for a skill it will not use ends.
void CMonsterTurn::DecideAction() {
  m_.turn.needsRoomPath = m_.NeedsRoomPath(game_) ? 1 : 0;
  m_.turn.act = m_.DecideSkillUse(game_) ? 1 : 0;
  if (ally_ && m_.newlyJoined != 0 && !IsSupport(m_, m_.chosenSkill)) {
    m_.newlyJoined = 0;
    m_.turn.act = 1;
  }
  if (ally_ && m_.turn.act == 0) m_.chosenSkill = kNoId;
  m_.turn.actCopy = m_.turn.act;
  if (m_.GetFamilyOf(true) == monster_family::kVoz && m_.turn.act == 0) {
    game_.formIndex = -1;
    if (m_.good.acting != 0) {
      m_.good.transformTurns = 0;
      m_.good.transformForm = -1;
      m_.good.acting = 0;
      m_.good.forcedTransform = 0;
    }
  }
  record_ = m_.OwnRecord().behaviour;
}

// This step's behaviour code: the record's, the ally's tactic, or what conditions, held
// items and seals make of it; a clever monster plays plain against a weakened target or
// one with an alert guard beside it.
int CMonsterTurn::BehaviourCode() {
  int code = record_;
  if (record_ != kBehaviourStill) {
    if (ally_) {
      const int maxHp = m_.GetMaxHP(game_);
      code = m_.allyTactic;
      const bool heroineOrNone = IsNone16(m_.targetId) || m_.targetId == roster_.GetPlayer().id;
      if (!heroineOrNone && maxHp > 0 && static_cast<int64_t>(m_.hp) * 100 / maxHp < 30) {
        if (m_.behaviourCode != kBehaviourFlee) m_.DropDestination();
        code = kBehaviourFlee;
      }
      if (m_.bad.hallucination != 0) code = kBehaviourFlee;
      if (m_.bad.confusion != 0 || m_.bad.blindness != 0) code = kBehaviourNormal;
    } else {
      if (code == kBehaviourNormal && m_.FrequentCounts().throwsGold > 0) code = kBehaviourGold;
      if (m_.kind == kKindMonster && m_.HasHeldItem() && m_.FrequentCounts().swallows == 0)
        code = kBehaviourFlee;
      if (code == kBehaviourRetreat && !IsNone16(m_.retaliationTarget)) code = kBehaviourNormal;
      if (m_.IsSealedOrSubstitute()) code = kBehaviourNormal;
      if (m_.bad.hallucination != 0) code = kBehaviourFlee;
      if (m_.bad.confusion != 0 || m_.bad.blindness != 0) code = kBehaviourNormal;
    }
  }
  if (code == kBehaviourClever) {
    const SCharacter& p = *previousTarget_;
    bool plain = p.hp <= p.GetMaxHP(game_) / 2;
    for (int i = 0; i < roster_.GetUsedCount() && !plain; ++i) {
      const SMonster& c = roster_.GetSlot(i);
      if (c.IsPresent() && c.IsLiving() && Chebyshev(c.x, c.y, p.x, p.y) <= 1 && IsAlertGuard(c, game_))
        plain = true;
    }
    if (plain) code = kBehaviourNormal;
  }
  return code;
}

// The target of this step, whether it is in sight, and whether the skill reaches it.
void CMonsterTurn::Think() {
  const uint16_t before = m_.targetId;
  int sight = -1;
  m_.ChooseTarget(game_, 0, &sight);
  // Giving a target up moves no one: what the choice saw still holds.
  m_.CheckGiveUpTarget(game_, before);
  if (IsNone16(m_.targetId)) m_.turn.act = 0;
  SCharacter& target = TargetOf(game_, m_);
  previousTarget_ = &target;
  tx_ = target.x;
  ty_ = target.y;
  wasInSight_ = m_.turn.inSight;
  m_.turn.inSight = !IsNone16(m_.targetId) && m_.SeesChosenTarget(game_, target, sight) ? 1 : 0;
  if (m_.turn.inSight != 0) m_.noProgress = 0;
  if (m_.turn.act != 0) RetrySkillOnTarget(target);
}

// A skill that does not reach the target is dropped; a special monster draws again, up to
// eight times, for one that does.
void CMonsterTurn::RetrySkillOnTarget(SCharacter& target) {
  int n = -1;
  if (m_.CanUseSkillOn(game_, target, n)) return;
  m_.turn.act = 0;
  if (CMonsterTable::IsOrdinaryMonsterType(m_.monsterType)) return;
  for (int retry = 0; retry < 8; ++retry) {
    m_.ChooseSkill(game_);
    if (IsNone16(m_.chosenSkill)) break;
    int again = -1;
    if (m_.CanUseSkillOn(game_, target, again)) {
      m_.turn.act = 1;
      break;
    }
  }
}

// Quick waking (ability 393): a sleeper with its target beside it and open to a blow wakes
// and spends the ability's count of actions on it.
void CMonsterTurn::WakeQuickly() {
  const int quick = m_.FrequentCounts().lightSleeper;
  if ((m_.sleepDepth != 0 || m_.bad.sleep != 0) && quick > 0 && IsAdjacentCell(m_.x, m_.y, tx_, ty_) &&
      !(tx_ == m_.x && ty_ == m_.y) &&
      m_.CanAttackInDirection(DirectionToward(m_.x, m_.y, tx_, ty_), game_, false)) {
    m_.sleepDepth = 0;
    m_.bad.sleep = 0;
    m_.turnDone = 1;
    m_.turn.act = 0;
    m_.turn.actionLimit += quick;
    m_.actionCount = quick;
  }
}

// A sleeper sees its target: beside it (provoked) or newly in sight in its room it may
// wake; waking, it turns toward the target. The step and the gauge are spent either way.
void CMonsterTurn::SleepStep() {
  const bool heroine = previousTarget_ == &roster_.GetPlayer();
  const double factor = heroine ? wakeFactor_ : 1.0;
  bool wokeNow = false;
  if (m_.turn.inSight != 0) {
    const bool adjacent = Chebyshev(m_.x, m_.y, tx_, ty_) <= 1;
    const bool sameRoom = !InCorridor(game_, m_.x, m_.y) && RoomOf(game_, tx_, ty_) == RoomOf(game_, m_.x, m_.y);
    if (!adjacent) {
      if (m_.sleepDepth == 6) {
        if (sameRoom) {
          m_.sleepDepth = 0;
          wokeNow = true;
        }
      } else if (sameRoom && wasInSight_ == 0) {
        wokeNow = m_.TryWakeUp(game_.rand, false, false, factor);
      }
    } else {
      wokeNow = m_.TryWakeUp(game_.rand, false, true, factor);
    }
  }
  if (wokeNow) {
    m_.turn.woke = 1;
    m_.ChooseDestination(game_, code_);
    m_.FaceToward(tx_, ty_);
  }
  --m_.actionCount;
  m_.speedGauge = 0;
}

// Gives up a destination it makes no progress toward (turning back), one far away while
// in a corridor, and a fleeing destination someone else now stands on.
void CMonsterTurn::ClearStuck(bool blind) {
  const int stuckLimit = blind ? 2 : InCorridor(game_, m_.x, m_.y) ? 5 : 10;
  if (m_.noProgress >= stuckLimit) {
    if (blind) {
      m_.direction = (m_.direction + 4) & 7;
      m_.MaybeTurnRandomly(game_);
      m_.turnDone = 1;
    } else {
      m_.direction = (m_.direction - 4) & 7;
    }
    m_.DropDestination();
    m_.noProgress = 0;
  }
  if (!blind && InCorridor(game_, m_.x, m_.y) && m_.HasDestination() &&
      !IsAdjacentCell(m_.x, m_.y, m_.destinationX, m_.destinationY)) {
    m_.DropDestination();
    m_.noProgress = 0;
  }
  const bool fleeing = code_ == kBehaviourFlee || code_ == kBehaviourRetreat;
  if (fleeing && m_.HasDestination()) {
    const int who = roster_.FindCharacterAt(m_.destinationX, m_.destinationY);
    if (who != -1 && !(who >= 0 && &roster_.GetSlot(who) == &m_)) {
      if (!ally_ || (who >= 0 && who < CCharacterControl::kSlots && roster_.GetSlot(who).kind == kKindMonster))
        m_.DropDestination();
    }
  }
}

// Gold seekers head for money (and pick it up standing on it), circle seekers for a spell
// circle. Ends the step when that gave it something to do.
CMonsterTurn::EFlow CMonsterTurn::SeekOnTheWay() {
  if (code_ == kBehaviourGold) {
    if (!m_.HasDestination() || m_.OnDestination()) m_.SeekGold(game_);
    if (m_.OnDestination() && MoneyOnCell(game_, m_.x, m_.y)) m_.turn.act = 1;
  }
  if (code_ == kBehaviourCircle) m_.SeekSpellCircle(game_);
  return m_.turn.act != 0 || m_.turnDone != 0 ? EFlow::kNextStep : EFlow::kGoOn;
}

// Where to go: the ally's tactic, or the monster's item, target, wandering and digging.
void CMonsterTurn::PlanDestination(bool blind, CStepTester& steps) {
  if (blind) {
    if (steps.CanStep(m_.direction)) m_.noProgress = 0;
    return;
  }
  if (ally_) {
    m_.ChooseAllyDestination(game_, code_);
    return;
  }
  if (code_ == kBehaviourItem) m_.SeekItem(game_);
  m_.ChooseDestination(game_, code_);
  if (!m_.HasDestination() || m_.OnDestination()) m_.ChooseWanderDestination(game_, tx_, ty_, code_, &steps);
  if (code_ == kBehaviourDigger && m_.turn.inSight == 0) m_.SeekDigCell(game_);
}

// Random moves: confused, a substitute, a random walker's coin, or nowhere to go. Tries
// the directions around its facing until one can be stepped on or walked into.
void CMonsterTurn::MoveRandomly(bool blind, bool confused, CStepTester& steps) {
  bool random = false;
  if (record_ == kBehaviourRandom && !m_.IsSealedOrSubstitute()) random = game_.RandomChance(1, 2);
  if (blind || !(confused || m_.bad.substitute != 0 || random || !m_.HasDestination())) return;
  static constexpr int kRetry[8] = {0, -1, 1, -2, 2, -3, 3, -4};
  m_.noProgress = 0;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int d = m_.direction;
    m_.MaybeTurnRandomly(game_);
    if (steps.CanStep(m_.direction)) {
      m_.turn.act = 0;
      m_.turnDone = 0;
      if (code_ == kBehaviourRandom) {
        m_.direction = d;
        m_.MaybeTurnRandomly(game_);
        if (!steps.CanStep(m_.direction)) m_.turnDone = 1;
      }
      break;
    }
    if (steps.CanStepTerrain(m_.direction)) {
      m_.turnDone = 1;
      break;
    }
    m_.direction = (d + kRetry[attempt]) & 7;
  }
  if (ally_ && confused) m_.turnDone = 0;
}

// Held in place, or an ally with nowhere to walk this step: the step ends here.
CMonsterTurn::EFlow CMonsterTurn::HoldStill(bool blind, bool confused) {
  if (m_.IsHeldAtCell() || m_.bad.shadowBind != 0) return EFlow::kNextStep;
  if (ally_ && m_.bad.hallucination == 0 && m_.bad.substitute == 0 && code_ != kBehaviourFlee) {
    if (!m_.HasDestination() || m_.OnDestination()) return EFlow::kNextStep;
    if (m_.allyTactic == 16 && map_.GetCell(m_.x, m_.y).object != IMapControl::kObjectPillar)
      return EFlow::kNextStep;
    if (confused || blind) return EFlow::kNextStep;
  }
  return EFlow::kGoOn;
}

// A digger (ability 434) facing a wall uses its skill on it.
void CMonsterTurn::DigAhead(bool blind, bool confused) {
  if (!confused && m_.bad.substitute == 0 && m_.bad.seal == 0 && !blind && m_.bad.hallucination == 0 &&
      m_.sleepDepth == 0 && m_.FrequentCounts().wallDigger > 0) {
    const SCell front = NeighbourOf(m_.x, m_.y, m_.direction);
    if (map_.GetCell(front.x, front.y).terrain == 2) {
      m_.chosenSkill = 434;
      m_.turnDone = 1;
    }
  }
}

// The walk itself, then what the new cell does to it (traps, pillars, water) and a fresh
// look at the target; with no step possible the step counts as no progress.
CMonsterTurn::EFlow CMonsterTurn::WalkStep(CStepTester& steps) {
  if (code_ != kBehaviourStill && m_.turnDone == 0 && m_.turn.act == 0 && steps.CanStep(m_.direction)) {
    if (m_.turn.trapStop != 0) return EFlow::kNextStep;
    m_.Walk(game_, dash_, m_.turn.inSight != 0 ? tx_ : -1, ty_, code_);
    --m_.actionCount;
    const SMapCell& cell = map_.GetCell(m_.x, m_.y);
    const bool catches = (cell.object == IMapControl::kObjectTrap || cell.object == IMapControl::kObjectWarp) &&
                         game_.dungeonData.floor.enemiesTriggerTraps && m_.CanTriggerTraps(game_);
    if (catches || cell.object == IMapControl::kObjectPillar) m_.turn.trapStop = 1;
    if (cell.terrain == 4) m_.OnEnterWater(game_, 1);
    if (ally_ && m_.targetId == roster_.GetPlayer().id) m_.turn.cameToHeroine = 1;
    int sight = -1;
    m_.ChooseTarget(game_, 0, &sight);
    if (m_.OnDestination() && !IsNone16(m_.targetId)) {
      SCharacter& now = TargetOf(game_, m_);
      m_.turn.inSight = m_.SeesChosenTarget(game_, now, sight) ? 1 : 0;
      if (m_.turn.inSight != 0) m_.ChooseDestination(game_, code_);
    } else if (!InCorridor(game_, m_.turn.startX, m_.turn.startY) && InCorridor(game_, m_.x, m_.y)) {
      m_.DropDestination();
      m_.noProgress = 0;
    }
    return EFlow::kNextStep;
  }
  if (m_.turnDone == 0 && m_.turn.act == 0) {
    ++m_.noProgress;
    m_.turnDone = 1;
  }
  return EFlow::kNextStep;
}

// The turn's end: what the action phase gets to do (action count, act flag), the held
// trap's notice, and the skill a family-2 monster keeps ready.
void CMonsterTurn::Finish() {
  if (m_.turn.woke != 0) m_.actionCount = 0;
  if (!ally_ && (m_.bad.substitute != 0 || m_.behaviourCode == kBehaviourFlee)) {
    m_.turn.act = 0;
    m_.turnDone = 0;
    m_.actionCount = 0;
    m_.turn.inSight = 0;
    m_.targetId = kNoId;
  }
  if (m_.actionCount > 0) {
    m_.actionCount += std::max(0, m_.GetActionSpeed(game_) - m_.GetSpeed(game_));
    m_.actionCount = std::clamp(m_.actionCount, 1, std::max(1, m_.turn.actionLimit));
  }
  if (m_.IsHeldAtCell()) {
    const SMapCell& cell = map_.GetCell(m_.x, m_.y);
    if (cell.object == IMapControl::kObjectTrap && cell.objectValue == item_kind::kBearTrap) {
      SEffectObject effect;
      effect.effectKind = effect_kind::kBearTrapSnap;
      effect.x = m_.x;
      effect.y = m_.y;
      game_.effectList2.push_back(effect);
      game_.PlaySE(se::kCannotMove);
    }
  }
  if (m_.GetFamilyOf(false) == monster_family::kZid && m_.turnDone != 0 && !IsNone16(m_.targetId)) {
    int n = 0;
    if (m_.CanUseSkillOn(game_, TargetOf(game_, m_), n)) {
      m_.turnDone = 0;
      m_.turn.act = 1;
    }
  }
  if (ally_ && m_.turn.cameToHeroine != 0) {
    m_.turn.act = 0;
    m_.turnDone = 0;
    m_.actionCount = 0;
  }
}

}  // namespace

void SMonster::TakeTurn(SGameResource& game, bool dash, int forcedTarget, double wakeFactor) {
  CMonsterTurn(*this, game, dash, forcedTarget, wakeFactor).Run();
}

// ------------------------------------------------------------------ the roster's move phase

SCharacter& CCharacterControl::GetById(int id) {
  if (IsNone16(id) || id == player_.id) return player_;
  const int slot = FindSlotById(id);
  return slot >= 0 ? static_cast<SCharacter&>(slots_[static_cast<size_t>(slot)]) : player_;
}

int CCharacterControl::CountDownConditions(SGameResource& game, int slot) {
  SCharacter& c = GetRecord(slot);
  if (IsNone16(c.monsterType) && c.GetKind() != kKindObject) return 0;
  return c.CountDownConditions(game);
}

void CCharacterControl::TurnUpkeep(SGameResource& game, int slot) {
  SCharacter& c = GetRecord(slot);
  if (c.IsPresent() && !IsNone16(c.monsterType)) c.TurnUpkeep(game);
}

int CCharacterControl::GetForcedTarget(const SGameResource& game) const {
  for (int i = 0; i < usedCount_; ++i) {
    const SMonster& c = slots_[static_cast<size_t>(i)];
    if (c.IsPresent() && c.IsLiving() && c.bad.substitute != 0 && !c.IsInvisibleTo(game) &&
        c.good.potStay == 0 && c.sleepDepth != 7)
      return c.id;
  }
  return -1;
}

double CCharacterControl::GetWakeFactor(const SGameResource& game) const {
  const int n = game.CountShieldAbility(ability::kSlowMonsters);
  if (n <= 0) return 1.0;
  const double v = game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kSlowMonsters) / 100.0;
  double f = 1.0;
  for (int i = 0; i < n; ++i) f *= v;
  return f;
}

void CCharacterControl::MoveCharacters(SGameResource& game, bool dash, int moved) {
  const int forced = GetForcedTarget(game);
  const double factor = GetWakeFactor(game);
  auto run = [&](int slot) {
    if (slot < 0 || slot >= kSlots || slot == moved) return;
    SMonster& c = slots_[static_cast<size_t>(slot)];
    if (!c.IsPresent() || IsNone16(c.monsterType) || c.IsDefeated()) return;
    c.TakeTurn(game, dash, forced, factor);
  };
  const std::vector<uint16_t> allies = allyOrder_;
  for (uint16_t slot : allies) run(slot);
  const std::vector<uint16_t> others = monsterOrder_;
  for (uint16_t slot : others)
    if (slot >= kFirstMonsterSlot) run(slot);
}

void CCharacterControl::CollectUsableSkills(SCharacter& c, std::vector<uint16_t>& out,
                                            uint8_t& has402) const {
  if (tables_.abilities == nullptr) {
    out.clear();
    has402 = 0;
    return;
  }
  int form = c.monsterType;
  if (!c.IsHeartTransformed() && c.good.transformTurns != 0 && c.good.transformForm >= 0)
    form = c.good.transformForm;
  if (c.GetAbilityCost(false) > c.magic) return;
  has402 = 0;
  out.clear();
  auto add = [&](uint16_t id) {
    if (!IsMonsterSkill(id, *tables_.abilities)) return;
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    if (id == ability::kThrowsGold) has402 = 1;
  };
  for (uint16_t id : GetMonsterRecord(form).skills) {
    if (IsNone16(id)) break;
    add(id);
  }
  if (c.good.transformTurns == 0)
    for (uint16_t id : c.abilities) {
      if (IsNone16(id)) break;
      add(id);
    }
}
