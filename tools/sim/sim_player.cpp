/*
 * Plays the heroine by fixed rules, giving one command per turn. EnterFloor sizes and clears the
 * per-floor memory and has to run before Choose is called on a floor. Choose first settles what
 * the last command led to, then lists the foes and asks its helpers in order of urgency: food,
 * emergency, fight, allies, ranged attacks, upkeep, rest, and at last Move, which walks by
 * PathStep's search. A helper answers with a command of kind 0 when it has nothing to do, and the
 * next one is asked. What items are good for comes from a role table filled once by name.
 */
#include "tools/sim/sim_player.h"

#include <algorithm>
#include <array>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/character_kinds.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"

namespace sim {

namespace {

using characters::kKindAlly;
using characters::kKindMonster;
using characters::kKindResident;
using characters::kKindShopkeeper;
using characters::kKindShopkeeper2;

// Below this share of her HP she rests where nothing is in sight.
constexpr int kRestBelowPercent = 70;
// She rests up to this share once she has begun.
constexpr int kRestUntilPercent = 95;
// At or below this share (or within one and a half of the heaviest hit of a foe next to her)
// the fight is going badly.
constexpr int kDangerPercent = 35;
// Hungry: she eats below this fullness.
constexpr double kHungry = 20.0;
// The farthest a missile, a potion or a staff's bolt is aimed.
constexpr int kReach = 8;
// Blows in a row that left a foe's HP unchanged before she leaves it alone on this floor.
constexpr uint8_t kBlowsBeforeIgnoring = 8;
// The turns a floor may take before she heads for the stairs, and the share of the
// floor's own turn limit she keeps to.
constexpr int kFloorTurnBudget = 600;
constexpr int kFloorLimitShare = 55;

}  // namespace

// Cells are numbered row by row; PathStep turns a number back into a point with % and / by kWidth.
// The point must lie in the grid, or the number belongs to another cell or to none.
int CCarefulPlayer::Index(SPoint p) { return p.y * IMapControl::kWidth + p.x; }

// The result may lie outside the grid, so it has to be checked before it is used as an index.
SPoint CCarefulPlayer::Step(SPoint p, int d) {
  int dx = 0, dy = 0;
  GetDirectionVector(d, dx, dy);
  return {p.x + dx, p.y + dy};
}

// Even directions are orthogonal and pass at once. A diagonal needs both cells beside it to have
// terrain above 2: going (+1, +1) from (5, 5) looks at (6, 5) and (5, 6). The cell she would land
// on is not tested here.
bool CCarefulPlayer::DiagonalOpen(const SGameResource& game, SPoint from, int d) const {
  if ((d & 1) == 0) return true;
  int dx = 0, dy = 0;
  GetDirectionVector(d, dx, dy);
  const IMapControl& map = *game.map;
  return map.GetCell(from.x + dx, from.y).terrain > 2 && map.GetCell(from.x, from.y + dy).terrain > 2;
}

// Walks cell by cell and gives the first living character in the way, allies included, so a shot
// at a foe behind an ally is reported as reaching the ally. Walls, closed corners and the edge of
// the grid end the line with -1, and distance is then left as it was.
int CCarefulPlayer::FirstInLine(SGameResource& game, int direction, int reach, int& distance) const {
  const CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  SPoint p{heroine.x, heroine.y};
  const IMapControl& map = *game.map;
  for (int step = 1; step <= reach; ++step) {
    if (!DiagonalOpen(game, p, direction)) return -1;
    p = Step(p, direction);
    if (!CMapControl::IsInGrid(p.x, p.y) || map.GetCell(p.x, p.y).terrain <= 2) return -1;
    const int slot = roster.FindLivingSlotAt(p.x, p.y);
    if (slot >= 0) {
      distance = step;
      return slot;
    }
  }
  return -1;
}

// A line exists only along the eight directions: an offset of (3, -3) gives n = 3 and matches the
// vector (1, -1), while (3, 1) is turned away. The target must also be the first one on that line
// within reach. Callers read a negative direction as no line.
CCarefulPlayer::SLine CCarefulPlayer::LineTo(SGameResource& game, int slot, int reach) const {
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const SMonster& target = CharactersOf(game).GetSlot(slot);
  const int dx = target.x - heroine.x, dy = target.y - heroine.y;
  if ((dx == 0 && dy == 0) || !(dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy))) return {};
  for (int d = 0; d < 8; ++d) {
    int vx = 0, vy = 0;
    GetDirectionVector(d, vx, vy);
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (vx * n != dx || vy * n != dy) continue;
    int distance = 0;
    if (FirstInLine(game, d, reach, distance) == slot) return {d, distance};
    return {};
  }
  return {};
}

// ------------------------------------------------------------------ what the items are

void CCarefulPlayer::LearnRoles(SGameResource& game) {
  // Set first, as Choose and RoleOf both use the flag to run this once. The definitions must be
  // loaded by then, since the roles are not worked out again.
  rolesLearned_ = true;
  struct SNamed {
    const char* name;
    ERole role;
  };
  // The names must match the item definitions exactly. A name that matches none gives no role and
  // raises no error.
  static const SNamed kNamed[] = {
      {"湿ったパン", ERole::kBadFood}, {"焦げたパン", ERole::kHealingFood},
      {"回復の薬", ERole::kHeal}, {"万能の薬", ERole::kCureAll}, {"快癒の薬", ERole::kCure},
      {"命の薬", ERole::kLife}, {"ちからの薬", ERole::kStrength}, {"まもりの薬", ERole::kGuard},
      {"剛力の薬", ERole::kGrowth}, {"成長の薬", ERole::kGrowth}, {"胃袋の薬", ERole::kGrowth},
      {"活力の薬", ERole::kVigor}, {"転移の薬", ERole::kWarp}, {"火吹きの薬", ERole::kFireBreath},
      {"満腹の薬", ERole::kFullness},
      {"眠りの薬", ERole::kHarmfulPotion}, {"混乱の薬", ERole::kHarmfulPotion},
      {"毒の薬", ERole::kHarmfulPotion}, {"暗闇の薬", ERole::kHarmfulPotion},
      {"腹減りの薬", ERole::kHarmfulPotion}, {"忘却の薬", ERole::kHarmfulPotion},
      {"災厄の薬", ERole::kHarmfulPotion}, {"退行の薬", ERole::kHarmfulPotion},
      {"幻の薬", ERole::kHarmfulPotion},
      {"闇の魔法石", ERole::kStone}, {"惑いの魔法石", ERole::kStone}, {"封じの魔法石", ERole::kStone},
      {"眠りの魔法石", ERole::kStone}, {"遅滞の魔法石", ERole::kStone}, {"幻の魔法石", ERole::kStone},
      {"影の魔法石", ERole::kStone},
      {"払いの巻物", ERole::kBanish},
      {"識別の巻物", ERole::kIdentify}, {"鑑定の巻物", ERole::kIdentifyAll},
      {"解呪の巻物", ERole::kUncurse}, {"地図の巻物", ERole::kMap}, {"武器強化の巻物", ERole::kWeaponUp},
      {"盾強化の巻物", ERole::kShieldUp}, {"癒しの巻物", ERole::kHealScroll},
      {"金縛りの巻物", ERole::kParalyze}, {"惑わしの巻物", ERole::kConfuseAll},
      {"雷の巻物", ERole::kThunder}, {"鼓舞の巻物", ERole::kRally}, {"弱体の巻物", ERole::kWeaken},
      {"罠消しの巻物", ERole::kClearTraps},
      {"眠りの杖", ERole::kHoldStaff}, {"金縛りの杖", ERole::kHoldStaff}, {"鈍足の杖", ERole::kHoldStaff},
      {"氷結の杖", ERole::kHoldStaff}, {"吹き飛ばしの杖", ERole::kHoldStaff}, {"封印の杖", ERole::kHoldStaff},
      {"心化の杖", ERole::kHoldStaff}, {"滅びの杖", ERole::kHoldStaff}, {"退化の杖", ERole::kHoldStaff},
      {"変身の杖", ERole::kHoldStaff},
      {"衝撃の杖", ERole::kHurtStaff}, {"稲妻の杖", ERole::kHurtStaff}, {"業火の杖", ERole::kHurtStaff},
      {"水はけの杖", ERole::kHurtStaff},
      {"癒しの杖", ERole::kHealStaff},
      {"矢避けのお守り", ERole::kGoodCharm}, {"封じ避けのお守り", ERole::kGoodCharm},
      {"火消しのお守り", ERole::kGoodCharm}, {"解毒のお守り", ERole::kGoodCharm},
      {"一撃のお守り", ERole::kGoodCharm}, {"転ばぬお守り", ERole::kGoodCharm},
      {"跳ね返しのお守り", ERole::kGoodCharm}, {"厄除けのお守り", ERole::kGoodCharm},
      {"身かわしのお守り", ERole::kGoodCharm}, {"罠知らせのお守り", ERole::kGoodCharm},
      {"身代わりのお守り", ERole::kGoodCharm},
      {"つるはし", ERole::kDigger}, {"岩砕きの槌", ERole::kDigger},
  };
  // SJ brings the names into the encoding of the definitions, so that the lookup below compares
  // like with like.
  std::map<std::string, ERole> byName;
  for (const SNamed& n : kNamed) byName[SJ(n.name)] = n.role;
  const CItemControl& items = ItemsOf(game);
  for (int kind = 0; kind < items.GetDefinitionCount(); ++kind) {
    const SItemDef& def = items.GetItemDef(kind);
    // The category gives a first guess and the name overrides it, so a food listed as kBadFood
    // does not stay plain kFood. Kinds left at kOther are not stored; RoleOf reads a missing entry
    // as kOther.
    ERole role = ERole::kOther;
    if (def.category == item_category::kFood) role = ERole::kFood;
    if (def.category == item_category::kArrow) role = ERole::kMissile;
    if (const auto it = byName.find(def.name); it != byName.end()) role = it->second;
    if (role != ERole::kOther) roles_[static_cast<uint16_t>(kind)] = role;
  }
}

// The gate that keeps her from acting on what she could not know: Find and RoleOf use an item's
// role only once the name of its kind is shown to her.
bool CCarefulPlayer::Known(SGameResource& game, uint16_t item) const {
  const CItemControl& items = ItemsOf(game);
  return items.IsKindNameShown(items.Get(item));
}

// An item of unknown kind also comes back as kOther, so a caller that takes kOther to mean "not
// useful" has to ask Known as well, as Tidy does before taking off a charm.
ERole CCarefulPlayer::RoleOf(SGameResource& game, uint16_t item) {
  if (!rolesLearned_) LearnRoles(game);
  if (item == kNoId || game.items->IsFree(item) || !Known(game, item)) return ERole::kOther;
  const auto it = roles_.find(game.items->GetKind(item));
  return it == roles_.end() ? ERole::kOther : it->second;
}

// Gives the first match in bag order, not the best one, or kNoId. It reads roles_ without filling
// it, so LearnRoles must have run, which Choose sees to. Items in refused_ and sealed items are
// passed over.
uint16_t CCarefulPlayer::Find(SGameResource& game, ERole role) const {
  const CItemControl& items = ItemsOf(game);
  for (uint16_t item : game.bag) {
    if (item == kNoId || items.IsFree(item) || refused_.count(item) || items.IsSealed(item)) continue;
    if (!Known(game, item)) continue;
    const auto it = roles_.find(items.GetKind(item));
    if (it == roles_.end() || it->second != role) continue;
    // A staff whose value is not identified is still offered, since only an identified one is
    // known to have run out.
    const SItem& record = items.Get(item);
    // A staff known to be spent is no use.
    if (record.category == item_category::kStaff && items.IsIdentified(record) && record.GetValue() <= 0) continue;
    return item;
  }
  return kNoId;
}

// The caller puts the item into tried_ when it uses it; without that the same item would be
// offered again as long as its kind stays unknown. Unlike refused_, tried_ is not cleared by
// EnterFloor.
uint16_t CCarefulPlayer::FindUnknown(SGameResource& game, int category) const {
  const CItemControl& items = ItemsOf(game);
  for (uint16_t item : game.bag) {
    if (item == kNoId || items.IsFree(item) || refused_.count(item) || items.IsSealed(item)) continue;
    if (items.GetCategory(item) != category || Known(game, item)) continue;
    if (tried_.count(item)) continue;
    return item;
  }
  return kNoId;
}

// PathStep compares this with kBagSize to decide whether an item on the floor is worth the walk.
int CCarefulPlayer::BagCount(const SGameResource& game) const {
  int n = 0;
  for (uint16_t item : game.bag) n += item != kNoId;
  return n;
}

// Three passes, each less choosy: an item of unknown kind, one not fully identified, then anything
// else in the bag. The used item itself is left out throughout, so kNoId comes back when she
// carries nothing else.
uint16_t CCarefulPlayer::TargetFor(SGameResource& game, uint16_t used) const {
  const CItemControl& items = ItemsOf(game);
  // Unknown kinds first (a potion or scroll before the rest), then anything not the item itself.
  static const int kOrder[] = {item_category::kPotion, item_category::kScroll, item_category::kStaff,
                               item_category::kCharm, item_category::kStone, item_category::kPot,
                               item_category::kPen};
  for (int category : kOrder)
    for (uint16_t item : game.bag)
      if (item != kNoId && item != used && !items.IsFree(item) && items.GetCategory(item) == category &&
          !Known(game, item))
        return item;
  for (uint16_t item : game.bag)
    if (item != kNoId && item != used && !items.IsFree(item) && !items.IsIdentified(items.Get(item)))
      return item;
  for (uint16_t item : game.bag)
    if (item != kNoId && item != used) return item;
  return kNoId;
}

// For an item that needs a target, the command carries the target second and the item used third.
// With no target the command is empty, and the caller moves on to its next idea.
SCommand CCarefulPlayer::UseOn(SGameResource& game, uint16_t item) {
  const CItemControl& items = ItemsOf(game);
  if (items.NeedsTargetItem(items.Get(item))) {
    const uint16_t target = TargetFor(game, item);
    if (target == kNoId) return {};
    return {kItem, target, item, kUse, -1};
  }
  return UseItem(item);
}

// Scaled by 4 so that the penalty of 1 for an unidentified item weighs less than one point of
// power. At power 5 an unidentified item scores 19, below an identified one of value 0 (20) but
// above one of value -1 (16).
int CCarefulPlayer::EquipmentStrength(SGameResource& game, uint16_t item) const {
  const CItemControl& items = ItemsOf(game);
  const SItem& record = items.Get(item);
  int strength = items.GetItemDef(record.kind).power * 4;
  if (items.IsIdentified(record)) strength += record.GetValue() * 4;
  // An unknown item may be cursed: a little less than its name promises.
  else strength -= 1;
  return strength;
}

// A type that has not hurt her yet counts as 0, so she treats it as harmless until it lands a
// blow. The record outlives the floor, as EnterFloor does not clear it.
int CCarefulPlayer::HitOf(int type) const {
  const auto it = hits_.find(type);
  return it == hits_.end() ? 0 : it->second;
}

// ------------------------------------------------------------------ floors and turns

void CCarefulPlayer::EnterFloor(const SGameResource&) {
  // near_ holds 0 for a cell she has not been beside, 1 for one she has, and 2 for one she has
  // stood on. Choose indexes these arrays without checking their size, so they must be filled
  // before its first call.
  near_.assign(IMapControl::kWidth * IMapControl::kHeight, 0);
  searched_.assign(near_.size(), 0);
  warps_.assign(near_.size(), 0);
  blocked_.assign(near_.size(), 0);
  unharmed_.assign(ICharacterControl::kSlots, 0);
  // Refused items get another chance on each floor, while hits_, tried_ and zaps_ carry over.
  refused_.clear();
  floorTurns_ = 0;
  quietTurns_ = 0;
  waited_ = 0;
  attackedSlot_ = -1;
  // No cell matches (-1, -1), and lastHp_ below 0 turns off the damage count, so the first turn of
  // a floor blames nothing on the turn before.
  last_ = {-1, -1};
  lastDirection_ = -1;
  leaving_ = false;
  mapRead_ = false;
  digging_ = false;
  lastRest_ = false;
  lastHp_ = -1;
  lastAdjacentTypes_.clear();
}

// To be called once per turn: it compares the present state with what the previous call stored,
// and a second call in the same turn would count blows and quiet turns twice. The first helper to
// return a command ends the turn, so the order of the steps below is the order of priority.
SCommand CCarefulPlayer::Choose(SGameResource& game) {
  if (!rolesLearned_) LearnRoles(game);
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  const SPoint here{heroine.x, heroine.y};
  const int maxHp = std::max(1, heroine.GetMaxHP(game));
  const int hp = heroine.hp;
  ++floorTurns_;

  // What the last turn cost her, laid at the door of the foes that stood next to her.
  if (lastHp_ >= 0 && hp < lastHp_)
    for (int type : lastAdjacentTypes_) hits_[type] = std::max(hits_[type], lastHp_ - hp);
  lastHp_ = hp;
  // A walk that left her where she was is blocked that way on this cell.
  if (last_ == here && lastDirection_ >= 0) blocked_[Index(here)] |= static_cast<uint8_t>(1u << lastDirection_);
  last_ = here;
  // Only Move sets this again. A turn spent striking or resting also leaves her in place, and
  // without the reset it would mark a free direction as blocked. A failed walk in direction 3 sets
  // bit 0x08.
  lastDirection_ = -1;
  // std::max keeps a 2 from falling back to 1 when she passes beside a cell she has already stood
  // on.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (CMapControl::IsInGrid(here.x + dx, here.y + dy))
        near_[Index({here.x + dx, here.y + dy})] = std::max<uint8_t>(near_[Index({here.x + dx, here.y + dy})], 1);
  // An item she stood on and did not take stays where it is.
  near_[Index(here)] = 2;

  // A foe whose HP many blows in a row did not change (misses count) is left alone.
  if (attackedSlot_ >= 0) {
    // Once the count reaches kBlowsBeforeIgnoring, Fight no longer picks this slot, so nothing
    // here lowers it again before EnterFloor clears it.
    uint8_t& unchanged = unharmed_[static_cast<size_t>(attackedSlot_)];
    if (roster.GetSlot(attackedSlot_).hp != attackedHp_) unchanged = 0;
    else if (unchanged < kBlowsBeforeIgnoring) ++unchanged;
  }
  // Cleared each turn, so that only a turn on which Fight struck is judged on the next call.
  attackedSlot_ = -1;

  // The foes in sight and those next to her.
  std::vector<SFoe> foes, adjacent;
  for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& m = roster.GetSlot(slot);
    if (m.kind != kKindMonster || !m.IsLiving() || m.hp < 1) continue;
    // Diagonal steps count as one, so a foe at (+2, -1) is 2 away and one at (+1, +1) is adjacent.
    const int distance = std::max(std::abs(m.x - here.x), std::abs(m.y - here.y));
    // An unseen foe right beside her is still taken into account.
    if (m.visibleFlag == 0 && distance > 1) continue;
    SFoe foe{slot, {m.x, m.y}, distance, m.sleepDepth != 0, m.hp, m.monsterType};
    foes.push_back(foe);
    if (distance == 1) adjacent.push_back(foe);
  }
  // Nearest first, so AtRange deals with the closest foe before the others; the slot settles ties
  // and keeps the order repeatable. adjacent was filled before this and stays in slot order.
  std::sort(foes.begin(), foes.end(), [](const SFoe& a, const SFoe& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.slot < b.slot;
  });
  // Kept for the next call, which charges the HP lost to each of these types in full. If she loses
  // 9 with two types beside her, both are put down for 9, so the figure errs on the high side.
  lastAdjacentTypes_.clear();
  for (const SFoe& f : adjacent) lastAdjacentTypes_.push_back(f.type);
  const bool awakeInSight =
      std::any_of(foes.begin(), foes.end(), [](const SFoe& f) { return !f.asleep; });
  // Sleeping foes do not break the quiet, so she may rest and tidy up in sight of them.
  quietTurns_ = awakeInSight ? 0 : quietTurns_ + 1;

  // Starving: eat whatever is there, even with a foe next to her.
  if (heroine.fullness < (adjacent.empty() ? kHungry : 5.0)) {
    // With no foe adjacent she eats below kHungry, otherwise only below 5. Plain food goes first,
    // and bad food is touched only below 5.
    for (ERole role : {ERole::kFood, ERole::kHealingFood, ERole::kBadFood}) {
      if (role == ERole::kBadFood && heroine.fullness >= 5.0) break;
      if (const uint16_t food = Find(game, role); food != kNoId) return UseItem(food);
    }
    if (const uint16_t full = Find(game, ERole::kFullness); full != kNoId && heroine.fullness > 0)
      return UseItem(full);
  }

  // Emergency is asked before Fight, as a blow struck at low HP may be her last. Both can decline,
  // for instance when the foes beside her stand behind closed corners or are being ignored, and
  // the turn then goes on to the steps below.
  if (!adjacent.empty()) {
    if (SCommand c = Emergency(game, adjacent); c.kind != 0) return c;
    bool attacked = false;
    SCommand c = Fight(game, adjacent, attacked);
    if (c.kind != 0) return c;
  }
  if (SCommand c = CareForAllies(game); c.kind != 0) return c;
  if (!foes.empty()) {
    if (SCommand c = AtRange(game, foes); c.kind != 0) return c;
  } else {
    waited_ = 0;
  }

  const SMapCell& underfoot = game.map->GetCell(here.x, here.y);
  const bool onStairs = underfoot.object == IMapControl::kObjectStairs;
  // Weak with a foe awake in sight: the stairs if she stands on them, else a healing item.
  if (awakeInSight && hp * 100 <= maxHp * 45) {
    // An item command without an item acts on what she stands on; Move uses the same form for
    // warps.
    if (onStairs) return {kItem, 0, kNoId, kUse, -1};
    // The stairs are taken at 45% but items wait for 35%: with 60 max HP she leaves at 27 or less
    // and drinks at 21 or less.
    for (ERole role : {ERole::kHeal, ERole::kCureAll, ERole::kHealScroll, ERole::kVigor})
      if (const uint16_t item = Find(game, role); item != kNoId && hp * 100 <= maxHp * 35)
        return UseItem(item);
  }

  if (!awakeInSight) {
    // Each of these jobs costs a turn, so they wait until no foe in sight is awake.
    if (SCommand c = Tidy(game); c.kind != 0) return c;
    // Rest while nothing is in sight and she is hurt, unless hunger forbids it.
    const bool foodLeft = Find(game, ERole::kFood) != kNoId;
    const bool canRest = heroine.fullness > 30.0 || foodLeft;
    // Two thresholds keep her from switching back and forth: with 80 max HP she starts resting
    // below 56 and goes on until 76. lastRest_ carries that from turn to turn, and an awake foe in
    // sight ends it.
    const bool resting = hp * 100 < maxHp * kRestUntilPercent && quietTurns_ > 1 && lastRest_;
    if (canRest && (hp * 100 < maxHp * kRestBelowPercent || resting)) {
      lastRest_ = true;
      return {kRest, -1};
    }
    lastRest_ = false;
    // An unknown item may do harm, so she tries one only at 80% HP or more and after three quiet
    // turns.
    if (hp * 100 >= maxHp * 80 && quietTurns_ >= 3)
      if (SCommand c = TryUnknown(game); c.kind != 0) return c;
  } else {
    lastRest_ = false;
  }

  // Leave once the floor is done, the floor's turns run short, or hunger presses.
  const int limit = game.baseData.floorTurnLimit;
  // A limit of 1000 gives a budget of 550; one of 1200 would give 660 and is cut to 600. With no
  // limit set, the budget is kFloorTurnBudget.
  const int budget = limit > 0 ? std::min(kFloorTurnBudget, limit * kFloorLimitShare / 100) : kFloorTurnBudget;
  const bool hungry = heroine.fullness < 30.0 && Find(game, ERole::kFood) == kNoId;
  // Stays set until the next EnterFloor, so she does not go back to exploring once she has decided
  // to leave.
  if (game.floorTurns / 6 >= budget || hungry) leaving_ = true;
  if (onStairs && leaving_) return {kItem, 0, kNoId, kUse, -1};
  return Move(game, leaving_);
}

// ------------------------------------------------------------------ fighting

SCommand CCarefulPlayer::Emergency(SGameResource& game, const std::vector<SFoe>& adjacent) {
  // Returns an empty command while she can still afford to fight. Otherwise it looks for a way out
  // in order: stairs, healing, stopping the foes, fleeing, and last of all unknown items.
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const int maxHp = std::max(1, heroine.GetMaxHP(game));
  int heaviest = 0;
  // The hardest recorded hit decides, and more HP breaks a tie. Before any hit is on record each
  // foe scores 0, so the one with the greatest HP is chosen.
  const SFoe* strongest = &adjacent.front();
  for (const SFoe& f : adjacent) {
    const int hit = HitOf(f.type);
    if (hit > heaviest || (hit == heaviest && f.hp > strongest->hp)) {
      heaviest = hit;
      strongest = &f;
    }
  }
  // With 40 max HP and a heaviest hit of 12 this is max(14, 19) = 19. A second adjacent foe adds
  // another 12, so she already acts at 31.
  const int danger = std::max(maxHp * kDangerPercent / 100, heaviest * 3 / 2 + 1) +
                     (adjacent.size() > 1 ? heaviest : 0);
  if (heroine.hp > danger) return {};
  const SMapCell& underfoot = game.map->GetCell(heroine.x, heroine.y);
  if (underfoot.object == IMapControl::kObjectStairs) return {kItem, 0, kNoId, kUse, -1};
  for (ERole role : {ERole::kHeal, ERole::kCureAll, ERole::kHealScroll, ERole::kVigor, ERole::kLife})
    if (const uint16_t item = Find(game, role); item != kNoId) return UseItem(item);
  // The direction of the strongest foe, found by trying all eight steps; staffs and thrown items
  // below are aimed along it.
  const int toward = [&] {
    for (int d = 0; d < 8; ++d)
      if (Step({heroine.x, heroine.y}, d) == strongest->at) return d;
    return -1;
  }();
  // Against two or more, a scroll comes before the staff, whose bolt is aimed at one foe only.
  // Against a single foe the staff goes first and the scrolls follow.
  if (adjacent.size() >= 2) {
    for (ERole role : {ERole::kParalyze, ERole::kConfuseAll})
      if (const uint16_t item = Find(game, role); item != kNoId) return UseItem(item);
  }
  // Past a closed corner nothing aimed would reach the foe, so the whole block is skipped and
  // fleeing comes next.
  if (toward >= 0 && DiagonalOpen(game, {heroine.x, heroine.y}, toward)) {
    if (const uint16_t item = Find(game, ERole::kHoldStaff); item != kNoId) return UseItem(item, toward);
    for (ERole role : {ERole::kParalyze, ERole::kConfuseAll})
      if (const uint16_t item = Find(game, role); item != kNoId) return UseItem(item);
    for (ERole role : {ERole::kHarmfulPotion, ERole::kStone, ERole::kBanish})
      if (const uint16_t item = Find(game, role); item != kNoId) return Throw(item, toward);
  }
  if (const uint16_t item = Find(game, ERole::kWarp); item != kNoId) return UseItem(item);
  if (const uint16_t item = Find(game, ERole::kHealingFood); item != kNoId) return UseItem(item);
  // Nothing known is left: an unknown potion, scroll or staff may save her.
  if (const uint16_t item = FindUnknown(game, item_category::kPotion); item != kNoId) {
    // Marked before the result is known, so that a potion that stays unknown or is not used up is
    // not chosen again.
    tried_.insert(item);
    return UseItem(item);
  }
  if (const uint16_t item = FindUnknown(game, item_category::kScroll); item != kNoId) {
    tried_.insert(item);
    return UseOn(game, item);
  }
  if (toward >= 0 && DiagonalOpen(game, {heroine.x, heroine.y}, toward))
    if (const uint16_t item = FindUnknown(game, item_category::kStaff); item != kNoId) {
      // A staff may stay unknown after one zap, so it gets two before it is set aside. AtRange
      // adds to the same count, and one zap here and one there use it up.
      if (++zaps_[item] >= 2) tried_.insert(item);
      return UseItem(item, toward);
    }
  // Nothing helps, so Choose goes on to Fight.
  return {};
}

// Strikes one adjacent foe, or first uses an item on a dangerous one. It returns an empty command,
// with attacked untouched, when no foe is both within reach and still worth striking.
SCommand CCarefulPlayer::Fight(SGameResource& game, const std::vector<SFoe>& adjacent, bool& attacked) {
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const SPoint here{heroine.x, heroine.y};
  const int maxHp = std::max(1, heroine.GetMaxHP(game));
  // Many at once: a scroll that strikes or stops them all.
  int awake = 0;
  // Sleepers are not counted: a scroll is kept for when at least three foes can really strike
  // back.
  for (const SFoe& f : adjacent) awake += !f.asleep;
  if (awake >= 3)
    for (ERole role : {ERole::kThunder, ERole::kConfuseAll, ERole::kParalyze})
      if (const uint16_t item = Find(game, role); item != kNoId) return UseItem(item);
  // The foe to strike: the one nearest its end, among those a blow can reach.
  const SFoe* target = nullptr;
  int direction = -1;
  for (const SFoe& f : adjacent) {
    // Foes her blows have failed to change are skipped, or she could stand before one for the rest
    // of the floor.
    if (unharmed_[static_cast<size_t>(f.slot)] >= kBlowsBeforeIgnoring) continue;
    int d = -1;
    for (int k = 0; k < 8; ++k)
      if (Step(here, k) == f.at) d = k;
    if (d < 0 || !DiagonalOpen(game, here, d)) continue;
    // The lowest HP wins, as felling a foe soonest cuts the blows she takes. On a tie the lower
    // slot stays.
    if (target == nullptr || f.hp < target->hp) {
      target = &f;
      direction = d;
    }
  }
  if (target == nullptr) return {};
  // A foe that hits hard gets a staff's bolt first.
  if (!target->asleep && HitOf(target->type) * 4 >= maxHp) {
    // Reached when one hit costs a quarter of her full HP or more, such as 15 of 60. A sleeping
    // foe is struck at once, without spending an item.
    for (ERole role : {ERole::kHoldStaff, ERole::kHurtStaff})
      if (const uint16_t item = Find(game, role); item != kNoId) return UseItem(item, direction);
    if (const uint16_t item = Find(game, ERole::kWeaken); item != kNoId) return UseItem(item);
    if (const uint16_t item = Find(game, ERole::kRally); item != kNoId) return UseItem(item);
  }
  attacked = true;
  // Noted for the next Choose, which compares the foe's HP with this value to see whether the blow
  // did anything.
  attackedSlot_ = target->slot;
  attackedHp_ = target->hp;
  return {kAttack, direction, 0, 0, direction};
}

// Helps the first ally found below 45% HP. The staff needs a clear line and works from afar; the
// scroll is read only when the ally is next to her. An ally she can do nothing for is passed over,
// and the next one is looked at.
SCommand CCarefulPlayer::CareForAllies(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
    const SMonster& ally = roster.GetSlot(slot);
    if (ally.kind != kKindAlly || !ally.IsLiving()) continue;
    const int maxHp = std::max(1, ally.GetMaxHP(game));
    if (ally.hp * 100 >= maxHp * 45) continue;
    const SLine line = LineTo(game, slot, kReach);
    if (line.direction >= 0)
      if (const uint16_t item = Find(game, ERole::kHealStaff); item != kNoId) return UseItem(item, line.direction);
    const int distance = std::max(std::abs(ally.x - heroine.x), std::abs(ally.y - heroine.y));
    if (distance <= 1)
      if (const uint16_t item = Find(game, ERole::kHealScroll); item != kNoId) return UseItem(item);
  }
  return {};
}

// Goes through the foes from the nearest outward and acts on the first awake one with a clear
// line. The good items are kept for dangerous foes; unknown staffs, unknown stones and missiles
// are spent on any.
SCommand CCarefulPlayer::AtRange(SGameResource& game, const std::vector<SFoe>& foes) {
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const int maxHp = std::max(1, heroine.GetMaxHP(game));
  const bool weak = heroine.hp * 100 < maxHp * 50;
  for (const SFoe& f : foes) {
    // Sleepers are left to sleep, and adjacent foes have already been through Fight.
    if (f.asleep || f.distance < 2) continue;
    const SLine line = LineTo(game, f.slot, kReach);
    if (line.direction < 0) continue;
    // Below half HP each foe counts as dangerous, even one whose hits are not on record.
    const bool dangerous = weak || HitOf(f.type) * 4 >= maxHp;
    if (dangerous) {
      for (ERole role : {ERole::kHoldStaff, ERole::kHurtStaff})
        if (const uint16_t item = Find(game, role); item != kNoId) return UseItem(item, line.direction);
      for (ERole role : {ERole::kHarmfulPotion, ERole::kStone, ERole::kBanish})
        if (const uint16_t item = Find(game, role); item != kNoId) return Throw(item, line.direction);
    }
    // An unknown staff or stone is tried on a foe that is still some way off.
    if (const uint16_t item = FindUnknown(game, item_category::kStaff); item != kNoId) {
      // The item is set aside on its second zap, counted together with those from Emergency.
      if (++zaps_[item] >= 2) tried_.insert(item);
      return UseItem(item, line.direction);
    }
    if (const uint16_t item = FindUnknown(game, item_category::kStone); item != kNoId) {
      tried_.insert(item);
      return Throw(item, line.direction);
    }
    if (const uint16_t item = Find(game, ERole::kMissile); item != kNoId) return Throw(item, line.direction);
  }
  // A foe two steps off comes to her: waiting gives her the first blow.
  for (const SFoe& f : foes)
    if (!f.asleep && f.distance == 2 && waited_ < 2) {
      // At most two waits in a row, so a foe that keeps its distance cannot hold her in place. The
      // count then goes back to 0 and the turn passes to the next step.
      ++waited_;
      return {kRest, -1};
    }
  waited_ = 0;
  return {};
}

// ------------------------------------------------------------------ when nothing is in sight

SCommand CCarefulPlayer::Tidy(SGameResource& game) {
  // Does one job per call and starts from the top on the next quiet turn. Each job therefore has
  // to make its own condition false, or be shut off by refused_ or mapRead_, or it would block
  // those after it.
  CItemControl& items = ItemsOf(game);
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const int maxHp = std::max(1, heroine.GetMaxHP(game));
  // The best weapon and shield of the bag (a digging tool only while digging).
  for (int category : {item_category::kWeapon, item_category::kShield}) {
    const uint16_t worn = category == item_category::kWeapon ? game.weapon : game.shield;
    // Worn gear listed in refused_ is left alone, so nothing is swapped in that slot until the
    // entry is erased below or a new floor begins.
    if (worn != kNoId && refused_.count(worn)) continue;
    // An empty slot counts as -1000, so practically any usable item beats it; otherwise the new
    // one has to be strictly stronger, which stops two equal items from being swapped for ever.
    int best = worn == kNoId ? -1000 : EquipmentStrength(game, worn);
    uint16_t choice = kNoId;
    for (uint16_t item : game.bag) {
      if (item == kNoId || item == worn || items.IsFree(item) || items.GetCategory(item) != category) continue;
      if (refused_.count(item) || items.IsSealed(item)) continue;
      const SItem& record = items.Get(item);
      if (items.IsIdentified(record) && record.Has(item_flag::kCursed)) continue;
      // A digging tool is taken up here only if that slot is empty.
      if (RoleOf(game, item) == ERole::kDigger && worn != kNoId) continue;
      // While digging_ is set a digging tool in hand stays there. Without this she would change
      // back to her best weapon between blows at the wall.
      if (category == item_category::kWeapon && digging_ && worn != kNoId && RoleOf(game, worn) == ERole::kDigger)
        continue;
      const int strength = EquipmentStrength(game, item);
      if (strength > best) {
        best = strength;
        choice = item;
      }
    }
    if (choice != kNoId) return Equip(choice);
  }
  // Charms that are known to be good are put on one per turn; the check for kEquipped matters
  // because Equip on a worn charm takes it off.
  for (uint16_t item : game.bag)
    if (item != kNoId && !items.IsFree(item) && RoleOf(game, item) == ERole::kGoodCharm &&
        !items.Get(item).Has(item_flag::kEquipped) && !refused_.count(item) && !items.IsSealed(item))
      return Equip(item);
  // Take off a charm that proved harmful once known.
  for (uint16_t item : game.bag)
    if (item != kNoId && !items.IsFree(item) && items.GetCategory(item) == item_category::kCharm &&
        Known(game, item) && RoleOf(game, item) != ERole::kGoodCharm && items.Get(item).Has(item_flag::kEquipped) &&
        !refused_.count(item))
      return Equip(item);

  // Scrolls that help at once.
  if (!mapRead_)
    if (const uint16_t item = Find(game, ERole::kMap); item != kNoId) {
      // One map is enough for a floor, so further ones are saved; EnterFloor clears the flag.
      mapRead_ = true;
      return UseItem(item);
    }
  // The scroll for everything is read only when at least two items are unknown, while a single one
  // is left to the scroll that names one target.
  int unknown = 0;
  for (uint16_t item : game.bag)
    if (item != kNoId && !items.IsFree(item) && !Known(game, item)) ++unknown;
  if (unknown >= 2)
    if (const uint16_t item = Find(game, ERole::kIdentifyAll); item != kNoId) return UseItem(item);
  if (unknown >= 1)
    if (const uint16_t item = Find(game, ERole::kIdentify); item != kNoId) return UseOn(game, item);
  // True for worn gear identified as cursed and for any sealed item in the bag. Gear in refused_
  // counts as well, in the test below.
  bool cursed = false;
  for (uint16_t item : game.bag)
    if (item != kNoId && !items.IsFree(item) &&
        ((items.Get(item).Has(item_flag::kCursed) && (item == game.weapon || item == game.shield) &&
          items.IsIdentified(items.Get(item))) ||
         items.IsSealed(item)))
      cursed = true;
  if (cursed || refused_.count(game.weapon) || refused_.count(game.shield))
    if (const uint16_t item = Find(game, ERole::kUncurse); item != kNoId) {
      // Taken off the refused list so that the gear search above tries this slot again after the
      // scroll.
      refused_.erase(game.weapon);
      refused_.erase(game.shield);
      return UseItem(item);
    }
  if (game.weapon != kNoId)
    if (const uint16_t item = Find(game, ERole::kWeaponUp); item != kNoId) return UseItem(item);
  if (game.shield != kNoId)
    if (const uint16_t item = Find(game, ERole::kShieldUp); item != kNoId) return UseItem(item);
  // Potions that only do good.
  for (ERole role : {ERole::kLife, ERole::kGrowth, ERole::kStrength, ERole::kGuard})
    if (const uint16_t item = Find(game, role); item != kNoId) return UseItem(item);
  // Lowered attack is the sign looked for here that the cure is needed.
  if (heroine.attack < heroine.maxAttack)
    if (const uint16_t item = Find(game, ERole::kCure); item != kNoId) return UseItem(item);
  if (heroine.fullness < 50.0)
    if (const uint16_t item = Find(game, ERole::kFullness); item != kNoId) return UseItem(item);
  (void)maxHp;
  return {};
}

// Tries one unknown item per call: potions, then scrolls, then charms. Staffs and stones are
// missing on purpose, since AtRange tries them on a foe.
SCommand CCarefulPlayer::TryUnknown(SGameResource& game) {
  CItemControl& items = ItemsOf(game);
  // Standing in a shop, an unpaid thing must not be used.
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  if (game.map->IsShopFloor(heroine.x, heroine.y)) return {};
  if (const uint16_t item = FindUnknown(game, item_category::kPotion); item != kNoId) {
    tried_.insert(item);
    return UseItem(item);
  }
  if (const uint16_t item = FindUnknown(game, item_category::kScroll); item != kNoId) {
    tried_.insert(item);
    return UseOn(game, item);
  }
  // Only a charm that is not worn is tried, because Equip on a worn one would remove it.
  if (const uint16_t item = FindUnknown(game, item_category::kCharm); item != kNoId &&
      !items.Get(item).Has(item_flag::kEquipped)) {
    tried_.insert(item);
    return Equip(item);
  }
  return {};
}

// ------------------------------------------------------------------ moving

SCommand CCarefulPlayer::Move(SGameResource& game, bool leave) {
  // Looks for a goal in stages: unseen cells and items, the stairs, digging, walls that may hide a
  // room, warps, and at last a random step. Each stage runs only if those before it found no path,
  // so a command always comes out.
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const SPoint here{heroine.x, heroine.y};
  const CMapControl& map = MapOf(game);
  SPoint reached{-1, -1};
  int d = -1;
  if (!leave) {
    d = PathStep(game, false, false, false, reached);
    if (d < 0) {
      // Everything in reach is seen: on to the stairs.
      leaving_ = true;
      if (map.GetCell(here.x, here.y).object == IMapControl::kObjectStairs) return {kItem, 0, kNoId, kUse, -1};
    }
  }
  if (d < 0) d = PathStep(game, true, false, false, reached);
  // Stairs seen but out of reach: look for another way round.
  if (d < 0) d = PathStep(game, false, false, false, reached);
  if (d >= 0) {
    // An open path has turned up, so Tidy may put the better weapon back in her hand.
    digging_ = false;
    lastDirection_ = d;
    return {kWalk, d};
  }
  const CItemControl& items = ItemsOf(game);
  uint16_t digger = kNoId;
  for (uint16_t item : game.bag)
    if (item != kNoId && !items.IsFree(item) && RoleOf(game, item) == ERole::kDigger && !refused_.count(item) &&
        !items.IsSealed(item)) {
      digger = item;
      break;
    }
  // Digging needs either soft walls, which give way to any blow, or a digging tool in the bag.
  if (map.softWallFloor != 0 || digger != kNoId) {
    d = PathStep(game, true, true, false, reached);
    if (d >= 0) {
      const SPoint next = Step(here, d);
      // The way to the wall may begin on open floor; she walks that part and digs only when the
      // next cell is solid.
      if (map.GetCell(next.x, next.y).IsWalkable()) {
        lastDirection_ = d;
        return {kWalk, d};
      }
      // The wall ahead is dug with the digging tool in hand (or by any blow on a soft floor).
      digging_ = true;
      // On a floor without soft walls digger cannot be kNoId here, as the test above would have
      // failed. Equipping takes this turn and the blow follows on a later one, with digging_
      // keeping the tool in hand.
      if (map.softWallFloor == 0 && (game.weapon == kNoId || RoleOf(game, game.weapon) != ERole::kDigger))
        return Equip(digger);
      return {kAttack, d, 0, 0, d};
    }
  }
  // No way on: strike the walls beside her, then go to the walls of the rooms seen, where a
  // hidden room may lie.
  for (int k = 0; k < 8; k += 2) {
    const SPoint w = Step(here, k);
    if (CMapControl::IsInGrid(w.x, w.y) && map.GetCell(w.x, w.y).pendingTerrain != 0 && !searched_[Index(w)]) {
      // Each such wall is struck once per floor; without the mark she would go on hitting one that
      // does not open.
      searched_[Index(w)] = 1;
      return {kAttack, k, 0, 0, k};
    }
  }
  // Leads to a cell beside an unsearched wall, which the loop above then strikes on a later turn.
  d = PathStep(game, true, false, true, reached);
  if (d < 0) {
    // Floors without corridors join their rooms by fixed warps: she takes the one she
    // stands on, or goes to one she has taken least.
    if (map.GetCell(here.x, here.y).object == IMapControl::kObjectWarp && warps_[Index(here)] < 250) {
      // The count stops at 250, well inside a byte, and from then on the warp is no longer used or
      // sought.
      ++warps_[Index(here)];
      return {kItem, 0, kNoId, kUse, -1};
    }
    d = PathStep(game, true, false, false, reached, true);
  }
  // The last resort. If the way is shut, the next Choose marks the direction as blocked on this
  // cell and the search avoids it.
  if (d < 0) d = random_.Next(8);
  lastDirection_ = d;
  return {kWalk, d};
}

// Returns the first direction of a path to a wanted cell, or -1 if there is none; reached is
// written only on success. The flags pick the goal, with warp ahead of searchWalls, that ahead of
// dig, and dig ahead of leave.
int CCarefulPlayer::PathStep(SGameResource& game, bool leave, bool dig, bool searchWalls, SPoint& reached,
                             bool warp) {
  const CMapControl& map = MapOf(game);
  const CCharacterControl& roster = CharactersOf(game);
  const CItemControl& items = ItemsOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  const SPoint here{heroine.x, heroine.y};
  const size_t cells = static_cast<size_t>(IMapControl::kWidth * IMapControl::kHeight);
  // 0 is a free cell, 1 holds somebody she can change places with, 2 somebody who blocks. A
  // friendly character who is asleep, paralysed or frozen counts as blocking.
  std::vector<uint8_t> occupied(cells, 0);
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& m = roster.GetSlot(slot);
    if (m.kind == 0 || !m.IsLiving() || !CMapControl::IsInGrid(m.x, m.y)) continue;
    const bool swappable = (m.kind == kKindAlly || m.kind == kKindShopkeeper || m.kind == kKindShopkeeper2 ||
                            m.kind == kKindResident) &&
                           m.bad.sleep == 0 && m.bad.paralysis == 0 && m.bad.frozen == 0;
    occupied[static_cast<size_t>(Index({m.x, m.y}))] = swappable ? 1 : 2;
  }
  const bool bagRoom = BagCount(game) < SGameResource::kBagSize;
  // While no stairs have been seen, leave falls through to the test for unseen cells, so she
  // explores until they turn up.
  bool stairsKnown = false;
  if (leave)
    map.ForEachCellWithObject(IMapControl::kObjectStairs, [&](int, int, const SMapCell& c) {
      if (c.explored != 0 || map.floorRevealed != 0) stairsKnown = true;
    });
  auto wanted = [&](SPoint q, const SMapCell& cell) {
    if (warp) return cell.object == IMapControl::kObjectWarp && warps_[Index(q)] < 250;
    if (searchWalls) {
      for (int k = 0; k < 8; k += 2) {
        const SPoint w = Step(q, k);
        if (map.GetCell(w.x, w.y).pendingTerrain != 0 && !searched_[Index(w)]) return true;
      }
      return false;
    }
    // Digging aims at an unexplored cell that is open ground, or will be, by the terrain > 4 test;
    // the walls on the way are only passed through.
    if (dig) return cell.explored == 0 && (cell.terrain > 4 || cell.pendingTerrain > 4);
    if (leave && stairsKnown)
      return cell.object == IMapControl::kObjectStairs && (cell.explored != 0 || map.floorRevealed != 0);
    // A cell she has been next to is not sought again even if it is still marked unexplored, which
    // stops her from returning to it for ever.
    if (cell.explored == 0 && !near_[Index(q)]) return true;
    // An item is worth a detour while she explores and has room for it. Shop goods are left out,
    // and so is a cell she has stood on, where an item she did not take would keep drawing her
    // back.
    return !leave && bagRoom && near_[Index(q)] != 2 && cell.object == IMapControl::kObjectItem &&
           (items.GetFlags(cell.objectValue) & item_flag::kShopGoods) == 0;
  };
  // Dijkstra over small costs: a floor step 1, a wall dug 4 (orthogonal steps only), a foe
  // in the way 6.
  std::vector<int> cost(cells, 1 << 30), from(cells, -1);
  // Eight buckets are enough because no step costs more than 6: from cost 5, a step of 6 gives 11
  // and lands in bucket 3, apart from the one being emptied. A step dearer than 7 would need more
  // buckets.
  std::vector<std::vector<int>> buckets(8);
  const int start = Index(here);
  cost[static_cast<size_t>(start)] = 0;
  // The start is its own predecessor, which marks it as reached and gives the walk back its end.
  from[static_cast<size_t>(start)] = start;
  buckets[0].push_back(start);
  int found = -1;
  for (int c = 0; found < 0; ++c) {
    std::vector<int>& bucket = buckets[static_cast<size_t>(c % 8)];
    if (bucket.empty()) {
      // One empty bucket means only that no cell has this cost; the search is over when all eight
      // are empty.
      bool any = false;
      for (const auto& b : buckets) any = any || !b.empty();
      if (!any) break;
      continue;
    }
    std::vector<int> now;
    // Taken out whole before it is worked through, so that cells added meanwhile go into the
    // buckets and do not disturb this list.
    now.swap(bucket);
    for (size_t i = 0; i < now.size() && found < 0; ++i) {
      const int at = now[i];
      // A cell found again by a cheaper way leaves its old entry behind; this drops it.
      if (cost[static_cast<size_t>(at)] != c) continue;
      const SPoint p{at % IMapControl::kWidth, at / IMapControl::kWidth};
      // Starting from a random direction varies the choice between equally cheap paths.
      const int first = random_.Next(8);
      for (int k = 0; k < 8 && found < 0; ++k) {
        const int d = (first + k) % 8;
        // Directions in which a walk failed earlier are closed, so the search finds another way
        // instead of repeating the same step.
        if (blocked_[static_cast<size_t>(at)] & (1u << d)) continue;
        const SPoint q = Step(p, d);
        // Checked before DiagonalOpen and GetCell: if both ends of a step are in the grid, so are
        // the two cells beside a diagonal.
        if (!CMapControl::IsInGrid(q.x, q.y)) continue;
        const int qi = Index(q);
        const SMapCell& cell = map.GetCell(q.x, q.y);
        int step = 1;
        if (cell.IsWalkable()) {
          if (!DiagonalOpen(game, p, d)) continue;
          // A foe in the way is fought through: dearer than going round.
          if (occupied[static_cast<size_t>(qi)] == 2) step = 6;
          // Only traps she knows about are avoided; an unknown one is not taken into account, as
          // she could not see it.
          if (cell.object == IMapControl::kObjectTrap && cell.objectKnown != 0) continue;
          // A warp is no way through, only a way out.
          if (cell.object == IMapControl::kObjectWarp && !(warp && wanted(q, cell))) continue;
          if (cell.object == IMapControl::kObjectItem &&
              (items.GetFlags(cell.objectValue) & item_flag::kShopGoods) != 0)
            step = 3;
        } else if (dig && cell.terrain == 2 && (d & 1) == 0 && q.x > 0 && q.y > 0 &&
                   q.x < IMapControl::kWidth - 1 && q.y < IMapControl::kHeight - 1) {
          // The outermost ring of the grid is not dug, and diagonals are ruled out by the (d & 1)
          // test.
          step = 4;
        } else {
          continue;
        }
        const int next = c + step;
        if (next >= cost[static_cast<size_t>(qi)]) continue;
        cost[static_cast<size_t>(qi)] = next;
        from[static_cast<size_t>(qi)] = at;
        // The search ends as soon as a wanted cell is reached, not when its bucket comes up, so a
        // goal behind a dear last step can win over a slightly cheaper one.
        if (wanted(q, cell)) {
          found = qi;
          break;
        }
        buckets[static_cast<size_t>(next % 8)].push_back(qi);
      }
    }
    if (c > 8 * static_cast<int>(cells)) break;
  }
  if (found < 0) return -1;
  reached = {found % IMapControl::kWidth, found / IMapControl::kWidth};
  // Follows the predecessors back until the cell right after the start, the only one needed for
  // this turn's step; the path is worked out afresh on the next.
  int cell = found;
  while (from[static_cast<size_t>(cell)] != start) cell = from[static_cast<size_t>(cell)];
  const SPoint target{cell % IMapControl::kWidth, cell / IMapControl::kWidth};
  for (int d = 0; d < 8; ++d)
    if (Step(here, d) == target) return d;
  return -1;
}

}  // namespace sim
