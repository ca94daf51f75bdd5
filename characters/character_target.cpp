// Whom an ally or monster is after, whether it uses its special skill this turn, and
// whether the chosen skill reaches a given target.
#include <algorithm>
#include <array>
#include <bit>
#include <set>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/character_movement.h"
#include "characters/monster_definition.h"
#include "characters/thinking_support.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/cache_check.h"
#include "game/game_resource.h"
#include "game/geometry.h"
#include "game/monster_families.h"
#include "tables/no_id.h"
#include "tables/system_records.h"

using namespace characters;

bool SCharacter::IsIncapacitated(const SGameResource& game) const {
  // Most characters have none of these; the maximum HP costs far more to work out.
  if (bad.sleep == 0 && bad.confusion == 0 && bad.hallucination == 0 && bad.paralysis == 0 && bad.frozen == 0)
    return false;
  const int maxHp = GetMaxHP(game);
  return !(maxHp > 0 && static_cast<int64_t>(hp) * 100 / maxHp <= 20);
}

bool SMonster::DecideSkillUse(SGameResource& game) {
  if (bad.confusion != 0 || IsSealedOrSubstitute() || bad.blindness != 0 || bad.hallucination != 0 ||
      sleepDepth != 0 || HasHeldItem())
    return false;
  if (FreeItemOnCell(game, x, y) && CountAbilityUnsealed(ability::kTakeItemUnderfoot) > 0) return true;
  if (good.anger != 0) return true;
  if (kind == kKindAlly) {
    if (IsSupport(*this, chosenSkill) && game.rand.Get(2) == 0) return false;
    if (GetFamilyOf(false) == monster_family::kZid &&
        static_cast<int>(game.rand.Get(100)) < GetEffectiveLevel(game, true) / 2 + 50)
      return true;
    return game.dungeonData.floor.allySkillChance.Test(game.rand);
  }
  int c = OwnRecord().skillChance;
  if (c == 0) return false;
  if (game.specialRule.rulesEnabled) {
    const int scaled = std::min(75, c * static_cast<int>(game.specialRule.monsterSkillRate) / 100);
    if (scaled > c) c = scaled;
  }
  return static_cast<int>(game.rand.Get(100)) < c;
}

namespace {

// Whether the target is on the user's own side.
bool SameSide(const SCharacter& user, const SCharacter& target) {
  if (user.GetKind() == kKindMonster) return target.GetKind() == kKindMonster && target.bad.substitute == 0;
  return target.GetKind() == kKindHeroine || target.GetKind() == kKindAlly;
}

int Range396(int n) {
  if (n <= 1) return 2;
  if (n == 2) return 3;
  if (n == 3) return 5;
  if (n == 4) return 10;
  return 2 * n + 2;
}

// No heroine and no ally on the cells from the user toward the target (the target's cell
// left out).
bool LineFreeOfFriends(SGameResource& game, const SCharacter& u, const SCharacter& t) {
  const int d = DirectionToward(u.x, u.y, t.x, t.y);
  CCharacterControl& roster = CharactersOf(game);
  SCell c{u.x, u.y};
  for (int i = 0; i < 64; ++i) {
    c = NeighbourOf(c.x, c.y, d);
    if (c.x == t.x && c.y == t.y) return true;
    if (roster.GetPlayer().x == c.x && roster.GetPlayer().y == c.y) return false;
    if (roster.FindLivingAllyAt(c.x, c.y) >= 0) return false;
  }
  return true;
}

}  // namespace

bool SCharacter::CanUseSkillOn(SGameResource& game, SCharacter& t, int& n) {
  if (n == -1 && FreeItemOnCell(game, x, y) && !HasHeldItem() &&
      CountAbilityUnsealed(ability::kTakeItemUnderfoot) > 0) {
    chosenSkill = 409;
    return true;
  }
  if (IsNone16(chosenSkill)) return false;
  if (&t == this || IsSealedOrSubstitute() || IsFloatingOnWater(game) || IsInsideWall(game) ||
      t.IsFloatingOnWater(game) || t.IsInsideWall(game))
    return false;
  const int family = GetFamilyOf(false);
  if (!game.dungeonData.floor.magicUsed && (family == monster_family::kVaz || family == monster_family::kVoz)) return false;
  if (bad.hallucination == 0 && IsSupport(*this, chosenSkill) != SameSide(*this, t)) return false;
  const bool sees = CanSee(game, t);
  if (n == -1) {
    n = CountAbilityUnsealed(chosenSkill);
    if (chosenSkill == ability::kFireWhirl && GetKind() == kKindMonster) {
      for (int i = 0; i < 8; ++i) {
        const int d = (direction + i) & 7;
        const SCell c = NeighbourOf(x, y, d);
        if (game.map->GetCell(c.x, c.y).object == IMapControl::kObjectCircle &&
            CanAttackInDirection(d, game, false))
          return true;
      }
    }
    if (skill402Flag != 0 && MoneyOnCell(game, x, y) && sees && game.IsInLine(x, y, t.x, t.y)) {
      chosenSkill = 402;
      return true;
    }
  }
  if (t.IsStill()) return false;
  if (t.IsInvisibleTo(game) && !sees) return false;

  const int d = Chebyshev(x, y, t.x, t.y);
  const bool inLine = game.IsInLine(x, y, t.x, t.y);
  auto adjacentStrike = [&]() {
    if (d > 1) return false;
    FaceToward(t.x, t.y);
    return CanAttackInDirection(direction, game, false);
  };
  const int s = chosenSkill;
  if (s < 392 || s > 472) return false;
  switch (s) {
    case ability::kLightSleeper:
    case ability::kThrowsGold:
    case ability::kTakeItemUnderfoot:
    case ability::kExplodesAtDeath:
    case ability::kSplitsWhenHit:
    case ability::kHovers:
    case ability::kWallDigger:
    case ability::kHoldsBack:
    case ability::kFixedDamage:
    case ability::kShrugsOffConditions:
    case ability::kWaterSpeedsUp:
    case ability::kSwallows:
    case ability::kChangesHeldItem:
    case ability::kCharge: return false;
    case ability::kStealItems:
      if (t.x == x && t.y == y) return false;
      return adjacentStrike();
    case ability::kGroupWarp: {
      if (GetKind() == kKindAlly && (!sees || allyTactic == 16)) return false;
      if (d > 3) return false;
      if (t.GetKind() == kKindHeroine) return true;
      if (d <= 1) {
        FaceToward(t.x, t.y);
        return !CanAttackInDirection(direction, game, false);
      }
      return true;
    }
    case ability::kPull: {
      if (d <= 1) return false;
      if (GetKind() == kKindMonster) {
        CCharacterControl& roster = CharactersOf(game);
        for (int i = 0; i < 8; ++i) {
          const SCell c = NeighbourOf(t.x, t.y, i);
          const int slot = roster.FindLivingSlotAt(c.x, c.y);
          if (slot >= 0 && roster.GetSlot(slot).GetFamilyOf(false) == monster_family::kCreepers) return false;
        }
      }
      const int range = n <= 1 ? 2 : n == 2 ? 4 : 255;
      return sees && d <= range;
    }
    case ability::kDashStrike: return d <= Range396(n);
    case ability::kFireMagic: return sees && d <= Range396(n);
    case ability::kBomb: {
      const int range = n <= 3 ? std::max(n, 0) : n == 4 ? 5 : n + 1;
      return sees && d <= range;
    }
    case ability::kShootsArrows:
    case ability::kConjuresStaff:
      if (!sees || !inLine) return false;
      return GetKind() != kKindAlly || LineFreeOfFriends(game, *this, t);
    case ability::kThunder:
      if (n <= 0) return false;
      if (n == 1) return d <= 1;
      if (n == 2) return sees && inLine;
      if (n == 3) return sees;
      return true;
    case ability::kBreath: return sees && inLine;
    case ability::kSplits: return sees || game.rand.Get(4) < 2;
    case ability::kHealFriend:
    case ability::kAngerFriend:
    case ability::kSpeedUpFriend:
    case ability::kHideFriend:
      if (GetKind() != kKindHeroine &&
          (t.CountAbilityUnsealed(ability::kMagicProof) > 0 || t.CountAbilityUnsealed(ability::kReflectsMagic) > 0))
        return false;
      if (s == ability::kHealFriend &&
          (t.hp == t.GetMaxHP(game) || (GetKind() == kKindAlly && (t.GetAttributeFlags() & kAttrUndead) != 0)))
        return false;
      if (s == ability::kAngerFriend && t.good.anger != 0) return false;
      if (s == ability::kSpeedUpFriend && t.GetSpeed(game) >= 1) return false;
      return sees && d <= 1;
    case ability::kHatching: return true;
    case ability::kDisguise: return false;
    case ability::kFireSpell: return !t.IsFireNatured() && sees && d <= 3;
    case ability::kColdSpell: return !t.IsIceNatured() && sees && inLine && d <= 5;
    case ability::kBlastSpell:
    case ability::kSkillBlow: return IsAdjacentCell(x, y, t.x, t.y);
    case ability::kThunderSpell: return sees && d <= 2;
    case ability::kShootArrow:
      if (!sees || !inLine) return false;
      if (t.GetKind() == kKindHeroine) return true;
      return !CanAttack(t, game, false) && d <= 10;
    default:
      break;
  }
  if ((s >= 451 && s <= 458)) return false;
  return adjacentStrike();
}

// ------------------------------------------------------------------ target choice

namespace {

// The choice of an ally's or monster's target, one named search after another; the first
// search that finds someone decides. actionFlag 1 is the look of the action phase (a skill
// about to be used), 0 the look of the move phase.
class CTargetChoice {
 public:
  CTargetChoice(SMonster& self, SGameResource& game, int actionFlag)
      : m_(self), game_(game), roster_(CharactersOf(game)), heroine_(roster_.GetPlayer()),
        heroineId_(heroine_.id), used_(roster_.GetUsedCount()), actionFlag_(actionFlag) {}

  // Whether it sees the target it chose, when the choice asked (1 or 0), else -1.
  int SightOfTarget() const {
    return heroineSight_ >= 0 && m_.targetId == heroineId_ ? heroineSight_ : chosenSight_;
  }

  void Run() {
    if (m_.bad.blindness != 0 || (m_.bad.confusion != 0 && actionFlag_ == 1)) {
      WhoeverIsAhead();
      return;
    }
    if (m_.kind == kKindAlly) {
      ChooseForAlly();
      return;
    }
    if (m_.kind == kKindMonster) ChooseForMonster();
  }

 private:
  SMonster& m_;
  SGameResource& game_;
  CCharacterControl& roster_;
  SPlayer& heroine_;
  const uint16_t heroineId_;
  const int used_;
  const int actionFlag_;
  // What the monster's look for the nearest friend in sight found: whether it sees the
  // heroine (-1 not asked), and whether it sees the one it took (-1 none taken there).
  int heroineSight_ = -1;
  int chosenSight_ = -1;
  // AllySlots' answer (-1 not looked at yet). No search here changes who is an ally.
  int allySlots_ = -1;
  uint32_t AllySlots();

  bool Take(const SCharacter* c) {
    if (c == nullptr) return false;
    m_.targetId = c->id;
    return true;
  }
  // The nearest of the list closer than `start`, the first among equals.
  SCharacter* NearestOf(const std::vector<SCharacter*>& list, int start) const {
    SCharacter* best = nullptr;
    int bestD = start;
    for (SCharacter* c : list) {
      const int d = Chebyshev(m_.x, m_.y, c->x, c->y);
      if (d < bestD) {
        bestD = d;
        best = c;
      }
    }
    return best;
  }
  bool SkillChosen() const { return m_.turn.act != 0 && !IsNone16(m_.chosenSkill); }

  void WhoeverIsAhead();

  void ChooseForAlly();
  bool AllyStaysWithHeroine();
  bool IsFoeForAlly(SMonster& m);
  // IsFoeForAlly's tests before the look at its invisibility and exposure.
  bool MayBeFoeForAlly(const SMonster& m) const;
  bool FriendToSupport();
  // The two searches for a foe to fight ask `canFight` (whether it may fight at all) only
  // once they found one.
  template <typename CanFight>
  bool WeakestFoeInReach(CanFight& canFight);
  bool FirstFoeForSkill();
  template <typename CanFight>
  bool NearestFoeInSight(CanFight& canFight);
  bool HelplessFriend();

  void ChooseForMonster();
  bool MonsterToSupport();
  bool FriendInReach();
  bool NearestFriendForSkill();
  bool NearestMonsterToBefriend();
  bool NearestFriendInSight();
  bool HelplessNeighbour();
};

// Blind, or confused when acting: whoever stands in front, or no one.
void CTargetChoice::WhoeverIsAhead() {
  const SCell front = NeighbourOf(m_.x, m_.y, m_.direction);
  const int who = roster_.FindCharacterAt(front.x, front.y);
  m_.targetId = who == -1 ? kNoId : static_cast<uint16_t>(roster_.GetRecord(who == kHeroine ? -1 : who).id);
}

// ------------------------------------------------------------------ an ally's target

void CTargetChoice::ChooseForAlly() {
  // Its attack power only matters once a foe is found; working it out is a good part of
  // the choice, and it only reads. Whether it acts is taken as the choice begins: the
  // searches below may drop the action before the power is asked.
  const bool acting = m_.turn.act != 0;
  int fight = -1;
  auto canFight = [&] {
    if (fight < 0) fight = acting || game_.CalcAttack(m_) != 0 ? 1 : 0;
    return fight != 0;
  };
  if (AllyStaysWithHeroine()) return;
  const bool skill = SkillChosen();
  if (skill && IsSupport(m_, m_.chosenSkill) && m_.allyTactic != 17) {
    if (FriendToSupport()) return;
    if (actionFlag_ == 1) m_.turn.act = 0;
  }
  if (WeakestFoeInReach(canFight)) return;
  if (skill && !IsSupport(m_, m_.chosenSkill)) {
    if (FirstFoeForSkill()) return;
    if (actionFlag_ == 1) m_.turn.act = 0;
  }
  if (NearestFoeInSight(canFight)) return;
  if (!heroine_.IsIncapacitated(game_) && HelplessFriend()) return;
  m_.turn.act = 0;
  const int code = m_.behaviourCode;
  m_.targetId = (code == 12 || code == 13 || code == 17) ? heroineId_ : kNoId;
}

// Hallucinating, told to stay by her (tactic 17), or told to follow (tactic 13) while not
// beside her: the heroine is the target.
bool CTargetChoice::AllyStaysWithHeroine() {
  bool stays = m_.bad.hallucination != 0 || (actionFlag_ == 0 && m_.allyTactic == 17);
  if (!stays && actionFlag_ == 0 && m_.allyTactic == 13) {
    const bool beside = IsAdjacentCell(m_.x, m_.y, heroine_.x, heroine_.y) &&
                        m_.CanStepTerrain(DirectionToward(m_.x, m_.y, heroine_.x, heroine_.y), game_);
    stays = !beside;
  }
  if (stays) m_.targetId = heroineId_;
  return stays;
}

// A monster an ally may go after: awake, visible, free to fight, not a retreating monster
// left alone, and not exposed to the ally.
bool CTargetChoice::IsFoeForAlly(SMonster& m) {
  // Every test only reads; the cheap ones come first.
  if (!MayBeFoeForAlly(m)) return false;
  if (m.IsInvisibleTo(game_) && !m_.CanSee(game_, m)) return false;
  return !game_.IsTargetExposed(m_, m);
}

bool CTargetChoice::MayBeFoeForAlly(const SMonster& m) const {
  if (m.kind != kKindMonster || !m.IsPresent() || m.IsDefeated() || m.IsStill()) return false;
  if (m.bad.substitute != 0 || m.bad.paralysis != 0 || m.bad.hallucination != 0 || m.sleepDepth != 0)
    return false;
  return !(m.OwnRecord().behaviour == kBehaviourRetreat && IsNone16(m.retaliationTarget));
}

// A support skill: the nearest of the heroine and the other allies it reaches.
bool CTargetChoice::FriendToSupport() {
  std::vector<SCharacter*> list;
  int n = -1;
  if (m_.CanUseSkillOn(game_, heroine_, n)) list.push_back(&heroine_);
  for (int i = 0; i < CCharacterControl::kAllySlots; ++i) {
    SMonster& a = roster_.GetSlot(i);
    int k = -1;
    if (&a != &m_ && a.IsPresent() && a.IsLiving() && m_.CanUseSkillOn(game_, a, k)) list.push_back(&a);
  }
  return Take(NearestOf(list, 1000));
}

// The foe within a blow with the lowest share of its hit points (doubled by a bad status,
// halved by a good one).
template <typename CanFight>
bool CTargetChoice::WeakestFoeInReach(CanFight& canFight) {
  SMonster* best = nullptr;
  int64_t bestScore = 100000;
  for (int i = CCharacterControl::kFirstMonsterSlot; i < used_; ++i) {
    SMonster& m = roster_.GetSlot(i);
    // A blow reaches only a neighbour (CanAttack refuses anyone else first).
    if (!IsAdjacentOrSame(m_.x, m_.y, m.x, m.y) || !IsFoeForAlly(m) || !m_.CanAttack(m, game_, false)) continue;
    const int maxHp = std::max(1, m.GetMaxHP(game_));
    int64_t score = int64_t{m.hp} * 1000 / maxHp;
    if (m.HasBadStatus(game_)) score *= 2;
    if (m.HasGoodStatus(game_)) score /= 2;
    if (score < bestScore) {
      bestScore = score;
      best = &m;
    }
  }
  return best != nullptr && canFight() && Take(best);
}

// A harmful skill: the first foe it reaches.
bool CTargetChoice::FirstFoeForSkill() {
  for (int i = CCharacterControl::kFirstMonsterSlot; i < used_; ++i) {
    SMonster& m = roster_.GetSlot(i);
    int n = -1;
    if (IsFoeForAlly(m) && m_.CanUseSkillOn(game_, m, n)) return Take(&m);
  }
  return false;
}

// The nearest foe in sight it can walk to, leaving out the ones it gave up on (forgotten
// once they are in another room).
template <typename CanFight>
bool CTargetChoice::NearestFoeInSight(CanFight& canFight) {
  std::set<uint16_t>& givenUp = m_.givenUpTargets;
  // The search forgets foes given up on once they are in another room, which one that may
  // not fight does not. Whether it may fight (its attack power, a good part of the choice)
  // is asked only when that decides something: when there is a foe to take or one to
  // forget. The foes to forget are gathered and forgotten after the look; a foe forgotten
  // is only asked about again by its own test below.
  const bool anyGivenUp = !givenUp.empty();
  std::vector<uint16_t> forgotten;
  std::vector<SCharacter*> list;
  // What the ally reaches (through walls, into water) is its own and stands through the
  // search: the first reach test works it out, the others use it.
  bool wall = false, swim = false, reach = false, reachKnown = false;
  for (int i = CCharacterControl::kFirstMonsterSlot; i < used_; ++i) {
    SMonster& m = roster_.GetSlot(i);
    if (m.kind != kKindMonster || !m.IsPresent() || m.IsDefeated()) continue;
    const bool givenUpOn = anyGivenUp && givenUp.count(m.id) != 0 &&
                           std::find(forgotten.begin(), forgotten.end(), m.id) == forgotten.end();
    const bool forget = givenUpOn && RoomOf(game_, m.x, m.y) != RoomOf(game_, m_.x, m_.y);
    if (forget) forgotten.push_back(m.id);
    // Every test only reads. It must be seen to be taken, and most of a floor is out of
    // sight, so sight is asked before the costlier ones; a foe seen is not kept out by its
    // invisibility (IsFoeForAlly).
    if (!MayBeFoeForAlly(m) || !m_.CanSee(game_, m) || game_.IsTargetExposed(m_, m)) continue;
    const bool firstReach = !reachKnown;
    reachKnown = true;
    if (!m_.CanReachTarget(m, game_, wall, swim, reach, firstReach)) continue;
    if (givenUpOn && !forget) continue;
    list.push_back(&m);
  }
  SCharacter* nearest = NearestOf(list, 0xFFFF);
  if (nearest == nullptr && forgotten.empty()) return false;
  if (!canFight()) return false;
  for (uint16_t id : forgotten) givenUp.erase(id);
  return nearest != nullptr && Take(nearest);
}

// An incapacitated ally in sight is looked after (no skill use).
bool CTargetChoice::HelplessFriend() {
  for (int i = 0; i < CCharacterControl::kAllySlots; ++i) {
    SMonster& a = roster_.GetSlot(i);
    if (&a != &m_ && a.IsPresent() && a.IsLiving() && a.IsIncapacitated(game_) && m_.CanSee(game_, a)) {
      m_.targetId = a.id;
      m_.turn.act = 0;
      return true;
    }
  }
  return false;
}

// ------------------------------------------------------------------ a monster's target

void CTargetChoice::ChooseForMonster() {
  const int code = m_.behaviourCode;
  if (actionFlag_ == 1 &&
      (code == kBehaviourFlee || (code == kBehaviourRetreat && IsNone16(m_.retaliationTarget)))) {
    m_.targetId = kNoId;
    return;
  }
  const bool skill = SkillChosen();
  if (skill && IsSupport(m_, m_.chosenSkill)) {
    if (MonsterToSupport()) return;
    m_.turn.act = 0;
  }
  // A substitute it already goes after keeps drawing it.
  if (!IsNone16(m_.targetId) && IsOnFloor(game_, m_.targetId) && TargetOf(game_, m_).bad.substitute != 0) return;
  m_.targetId = kNoId;
  if (FriendInReach()) return;
  if (skill) {
    if (NearestFriendForSkill()) return;
    m_.turn.act = 0;
  }
  if (code == kBehaviourFriend && actionFlag_ == 0 && NearestMonsterToBefriend()) return;
  if (NearestFriendInSight()) return;
  if (actionFlag_ == 1 && HelplessNeighbour()) {
    // Taken for its place, not for being seen.
    heroineSight_ = -1;
    return;
  }
  m_.targetId = heroineId_;
}

// A support skill: the nearest other monster it reaches.
bool CTargetChoice::MonsterToSupport() {
  std::vector<SCharacter*> list;
  for (int i = CCharacterControl::kFirstMonsterSlot; i < used_; ++i) {
    SMonster& m = roster_.GetSlot(i);
    int n = -1;
    if (&m != &m_ && m.kind == kKindMonster && m.IsLiving() && m_.CanUseSkillOn(game_, m, n)) list.push_back(&m);
  }
  return Take(NearestOf(list, 1000));
}

// The ally slots holding an ally, a bit each: most floors have few or none, and the
// monster's searches for a friend would look at every ally slot.
uint32_t CTargetChoice::AllySlots() {
  if (allySlots_ < 0) {
    int mask = 0;
    for (int i = 0; i < CCharacterControl::kAllySlots; ++i)
      if (roster_.GetSlot(i).kind == kKindAlly) mask |= 1 << i;
    allySlots_ = mask;
  }
  return static_cast<uint32_t>(allySlots_);
}

// The heroine within a blow, else an ally within a blow drawn at random.
bool CTargetChoice::FriendInReach() {
  auto visible = [&](const SCharacter& c) { return !c.IsInvisibleTo(game_) || m_.CanSee(game_, c); };
  // A blow reaches only a neighbour (CanAttack refuses anyone else first). Every test here
  // only reads, so the others are not asked of someone out of reach: most are, on a crowded
  // floor.
  auto near = [&](const SCharacter& c) { return IsAdjacentOrSame(m_.x, m_.y, c.x, c.y); };
  if (near(heroine_) && !heroine_.IsStill() && visible(heroine_) && !game_.IsTargetExposed(m_, heroine_) &&
      m_.CanAttack(heroine_, game_, false))
    return Take(&heroine_);
  std::vector<SMonster*> strikable;
  for (uint32_t allies = AllySlots(); allies != 0; allies &= allies - 1) {
    SMonster& a = roster_.GetSlot(std::countr_zero(allies));
    if (a.kind != kKindAlly || IsNone16(a.monsterType) || a.IsDefeated() || !near(a) || a.IsStill() || !visible(a))
      continue;
    if (!game_.IsTargetExposed(m_, a) && m_.CanAttack(a, game_, false)) strikable.push_back(&a);
  }
  if (strikable.empty()) return false;
  return Take(strikable[game_.rand.Get(static_cast<uint32_t>(strikable.size()))]);
}

// A harmful skill: the nearest of the heroine and the allies it reaches.
bool CTargetChoice::NearestFriendForSkill() {
  std::vector<SCharacter*> list;
  int n = -1;
  if (m_.CanUseSkillOn(game_, heroine_, n)) list.push_back(&heroine_);
  for (int i = 0; i < CCharacterControl::kAllySlots; ++i) {
    SMonster& a = roster_.GetSlot(i);
    int k = -1;
    if (a.kind == kKindAlly && a.IsLiving() && !game_.IsTargetExposed(m_, a) && m_.CanUseSkillOn(game_, a, k))
      list.push_back(&a);
  }
  return Take(NearestOf(list, 0x7FFFFFFF));
}

// A befriending monster: the nearest monster in sight that is not befriending itself.
bool CTargetChoice::NearestMonsterToBefriend() {
  std::vector<SCharacter*> list;
  for (int i = CCharacterControl::kFirstMonsterSlot; i < used_; ++i) {
    SMonster& m = roster_.GetSlot(i);
    if (&m != &m_ && m.kind == kKindMonster && m.IsLiving() && m.bad.paralysis == 0 &&
        m.bad.hallucination == 0 && m.behaviourCode != kBehaviourFriend && m_.CanSee(game_, m))
      list.push_back(&m);
  }
  return Take(NearestOf(list, 0xFFFF));
}

// The nearest of the heroine and the allies in sight that it can walk to.
bool CTargetChoice::NearestFriendInSight() {
  std::vector<SCharacter*> list;
  heroineSight_ = m_.CanSee(game_, heroine_) ? 1 : 0;
  if (heroineSight_ != 0) list.push_back(&heroine_);
  // What the monster reaches is its own: the first reach test works it out for the others.
  bool wall = false, swim = false, reach = false, reachKnown = false;
  for (uint32_t allies = AllySlots(); allies != 0; allies &= allies - 1) {
    SMonster& a = roster_.GetSlot(std::countr_zero(allies));
    if (a.kind != kKindAlly || !a.IsLiving() || !m_.CanSee(game_, a)) continue;
    const bool firstReach = !reachKnown;
    reachKnown = true;
    if (m_.CanReachTarget(a, game_, wall, swim, reach, firstReach)) list.push_back(&a);
  }
  // Everyone on the list is seen.
  if (Take(NearestOf(list, 0xFFFF))) {
    chosenSight_ = 1;
    return true;
  }
  return false;
}

// Acting: a helpless neighbour (an object, or one paralysed or hallucinating) open to a
// blow, looking round from its facing. One pass over the roster finds the first living
// slot on each neighbouring cell, as a search per cell would.
bool CTargetChoice::HelplessNeighbour() {
  std::array<int, 9> firstAt;  // by (dy + 1) * 3 + (dx + 1)
  firstAt.fill(-1);
  bool anyone = false;
  const int mx = m_.x, my = m_.y;
  const int left = mx - 1, top = my - 1;
  // The slots are one array, read in place; a slot past the array reads as a blank record,
  // which is never living.
  const SMonster* slots = &roster_.GetSlot(0);
  const int used = std::min(used_, static_cast<int>(CCharacterControl::kSlots));
  for (int slot = 0; slot < used; ++slot) {
    const SMonster& c = slots[slot];
    // Each offset plus one in 0..2, one unsigned test each, the column first: most of the
    // roster is farther.
    const unsigned ux = static_cast<unsigned>(c.x - left);
    if (ux > 2u) continue;
    const unsigned uy = static_cast<unsigned>(c.y - top);
    if (uy > 2u) continue;
    int& first = firstAt[uy * 3 + ux];
    if (first < 0 && c.IsLiving()) {
      first = slot;
      anyone = true;
    }
  }
  // No one living around: no way finds anyone.
  if (!anyone && !cachecheck::On()) return false;
  for (int i = 0; i < 8; ++i) {
    const int d = (m_.direction + i) & 7;
    // A direction's step is one cell at most: the cell is always among those gathered.
    int dx = 0, dy = 0;
    GetDirectionVector(d, dx, dy);
    const int slot = firstAt[static_cast<size_t>((dy + 1) * 3 + (dx + 1))];
    if (cachecheck::On())
      cachecheck::Compare("neighbour found in one pass", slot, roster_.FindLivingSlotAt(mx + dx, my + dy));
    if (slot < 0) continue;
    SMonster& m = roster_.GetSlot(slot);
    if ((m.kind == kKindObject || m.bad.paralysis != 0 || m.bad.hallucination != 0) &&
        m_.CanAttackInDirection(d, game_, false))
      return Take(&m);
  }
  return false;
}

}  // namespace

void SMonster::ChooseTarget(SGameResource& game, int actionFlag, int* sight) {
  CTargetChoice choice(*this, game, actionFlag);
  choice.Run();
  if (sight != nullptr) *sight = IsNone16(targetId) ? -1 : choice.SightOfTarget();
}

bool SMonster::SeesChosenTarget(const SGameResource& game, const SCharacter& target, int sight) const {
  if (sight < 0) return CanSee(game, target);
  if (cachecheck::On()) cachecheck::Compare("sight of the chosen target", sight, CanSee(game, target) ? 1 : 0);
  return sight != 0;
}

bool SCharacter::HasMonsterAttribute(int flags) const {
  if (IsNone16(monsterType)) return false;
  return (GetAttributeFlags() & flags) != 0;
}

void SMonster::ChooseAttributeSkill(SGameResource&, const SCharacter* target) {
  if (target == nullptr || IsNone16(target->monsterType)) {
    turn.act = 0;
    return;
  }
  const MonsterRecord& record = target->RecordOf(target->GetEffectiveType());
  const int attributes = record.attributes;
  const bool drop = record.dropItem == 252;
  if (attributes == 0 && !drop) {
    turn.act = 0;
    return;
  }
  struct SPick {
    int skill;
    int flag;
  };
  static constexpr SPick kPicks[] = {{466, kAttrBeast}, {469, kAttrUndead}, {467, kAttrFlying},
                                     {470, kAttrDrain}, {468, kAttrHuman},  {471, kAttrWater}};
  for (uint16_t id : abilities) {
    if (IsNone16(id)) break;
    for (const SPick& p : kPicks)
      if (id == p.skill && (attributes & p.flag) != 0) {
        chosenSkill = id;
        return;
      }
    if (id == ability::kStoneBlow && drop) {
      chosenSkill = id;
      return;
    }
  }
  turn.act = 0;
}

// ------------------------------------------------------------------ the heroine's target

bool SPlayer::IsAhead(int cellX, int cellY) const {
  const SCell step = NeighbourOf(0, 0, direction);
  return (cellX - x) * step.x + (cellY - y) * step.y > 0;
}

uint16_t SPlayer::ChooseTarget(SGameResource& game) {
  targetId = kNoId;
  const uint16_t s = chosenSkill;
  if (IsNone16(s)) return targetId;
  CCharacterControl& roster = CharactersOf(game);
  const bool wide = s == ability::kGroupWarp;
  const bool support = IsSupport(*this, s);
  int best = wide ? -65535 : 0x0FFFFFFF;
  const SCell front = NeighbourOf(x, y, direction);
  const int who = roster.FindCharacterAt(front.x, front.y);
  if (who >= 0 && who < CCharacterControl::kSlots) {
    SMonster& c = roster.GetSlot(who);
    int n = -1;
    if (c.sleepDepth != 7 && CanUseSkillOn(game, c, n)) {
      targetId = c.id;
      if (!wide) return targetId;
      best = GetDirectionAimKey(x, y, c.x, c.y, direction);
    }
  }
  if (bad.blindness == 0) {
    const bool all = bad.hallucination != 0;
    const int first = all ? 0 : support ? 0 : CCharacterControl::kFirstMonsterSlot;
    const int last = all ? roster.GetUsedCount() : support ? CCharacterControl::kAllySlots : roster.GetUsedCount();
    for (int slot = first; slot < last; ++slot) {
      SMonster& c = roster.GetSlot(slot);
      if (IsNone16(c.monsterType) || c.sleepDepth == 7) continue;
      if (!all && c.kind != (support ? kKindAlly : kKindMonster)) continue;
      if (s != ability::kBlastSpell && s != ability::kThunderSpell && !IsAhead(c.x, c.y)) continue;
      const int k = GetDirectionAimKey(x, y, c.x, c.y, direction);
      if (wide ? k <= best : k > best) continue;
      int n = -1;
      if (!CanUseSkillOn(game, c, n)) continue;
      targetId = c.id;
      best = k;
    }
  }
  if (IsNone16(targetId) && support) targetId = id;
  return targetId;
}
