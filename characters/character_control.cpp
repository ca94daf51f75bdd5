#include "characters/character_control.h"

#include <string>


#include <algorithm>
#include <array>
#include <utility>
#include <bit>
#include <cstdlib>

#include "characters/character_movement.h"
#include "characters/monster_table.h"
#include "floor/floor_placement.h"
#include "floor/map_control.h"
#include "game/geometry.h"
#include "game/battle_services.h"
#include "game/game_resource.h"
#include "shell/archive.h"
#include "tables/no_id.h"

using namespace characters;

namespace {

// Spreads the animation phases of newly placed characters; one counter for the process,
// restarted at every floor.
int gAnimationCounter = 0;

constexpr uint16_t kItemFlagVanishes = 0x400;

}  // namespace

CCharacterControl::CCharacterControl(const CMonsterTable* monsters, const CAbilityControl* abilities)
    : tables_{monsters, abilities} {
  AdoptRecords();
  Clear();
}

void CCharacterControl::AdoptRecords() {
  player_.SetOwner(this);
  sparePlayer_.SetOwner(this);
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].SetOwner(this, static_cast<int>(i));
  blank_.SetOwner(this);
}

void CCharacterControl::SetTables(const CMonsterTable* monsters, const CAbilityControl* abilities) {
  tables_.monsters = monsters;
  tables_.abilities = abilities;
}

int CCharacterControl::GetMonsterTypeCount() const { return tables_.monsters ? tables_.monsters->GetTypeCount() : 0; }

const MonsterRecord& CCharacterControl::GetMonsterRecord(int type) const {
  static const MonsterRecord kBlank;
  if (tables_.monsters == nullptr) return kBlank;
  return tables_.monsters->GetMonsterRecord(type);
}

int CCharacterControl::GetAnimationCounter() { return gAnimationCounter; }

// ------------------------------------------------------------------ slots

SMonster& CCharacterControl::BlankSlot() {
  // Whatever a caller wrote through the last blank access never leaks into this one.
  blank_.Reset();
  return blank_;
}

const ICharacter& CCharacterControl::GetCharacter(int slot) const {
  return const_cast<CCharacterControl*>(this)->GetRecord(slot);
}

void CCharacterControl::SetMonsterCapacity(int n) {
  const uint32_t value = static_cast<uint16_t>(n);
  capacity_ = value >= 0xFFFB ? kFirstMonsterSlot
                              : static_cast<uint16_t>(std::min<uint32_t>(value + 5, kSlots));
}

void CCharacterControl::RegisterSlot(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  SMonster& c = slots_[static_cast<size_t>(slot)];
  c.id = static_cast<uint16_t>(nextId_);
  ++nextId_;
  if (usedCount_ <= slot) usedCount_ = static_cast<uint16_t>(slot + 1);
  WatchSlotMotion(slot);
  if (c.kind == kKindAlly)
    allyOrder_.push_back(static_cast<uint16_t>(slot));
  else
    monsterOrder_.push_back(static_cast<uint16_t>(slot));
  gAnimationCounter = (gAnimationCounter + 3) % 65535;
}

int CCharacterControl::FindSlotById(int id) const {
  if (IsNone16(id) || id == player_.id) return -1;
  for (int i = 0; i < usedCount_; ++i)
    if (slots_[static_cast<size_t>(i)].id == static_cast<uint16_t>(id)) return i;
  return -1;
}

int CCharacterControl::FindCharacterAt(int x, int y) const {
  if (player_.x == x && player_.y == y) return kHeroine;
  for (int i = 0; i < usedCount_; ++i) {
    const SMonster& c = slots_[static_cast<size_t>(i)];
    if (c.x == x && c.y == y && c.IsPresent()) return i;
  }
  return -1;
}

void CCharacterControl::FindCharactersAround(int x, int y, std::array<int, 9>& who) const {
  // Gathered in an array of its own and handed over at the end: written through the
  // reference, every store could change the roster's count, read again at every slot.
  std::array<int, 9> found;
  found.fill(-1);
  // Around (x, y): each offset plus one in 0..2, one unsigned test each, the column first
  // (most of the roster is in another one).
  const int left = x - 1, top = y - 1;
  auto index = [left, top](int cx, int cy) {
    const unsigned ux = static_cast<unsigned>(cx - left);
    if (ux > 2u) return -1;
    const unsigned uy = static_cast<unsigned>(cy - top);
    return uy <= 2u ? static_cast<int>(uy * 3 + ux) : -1;
  };
  // The heroine first, as FindCharacterAt asks for her first; then the first slot there.
  if (const int k = index(player_.x, player_.y); k >= 0) found[static_cast<size_t>(k)] = kHeroine;
  const int used = usedCount_;
  for (int i = 0; i < used; ++i) {
    const SMonster& c = slots_[static_cast<size_t>(i)];
    const int k = index(c.x, c.y);
    if (k >= 0 && found[static_cast<size_t>(k)] == -1 && c.IsPresent()) found[static_cast<size_t>(k)] = i;
  }
  who = found;
  if (cachecheck::On())
    for (int k = 0; k < 9; ++k)
      cachecheck::Compare("characters around a cell", who[static_cast<size_t>(k)],
                          FindCharacterAt(x + k % 3 - 1, y + k / 3 - 1));
}

int CCharacterControl::FindPendingExpSlot(int from, int end) const {
  const int stop = std::min(end, static_cast<int>(kSlots));
  for (int slot = std::max(from, 0); slot < stop; ++slot)
    if (slots_[static_cast<size_t>(slot)].pendingExperience != 0) return slot;
  return -1;
}

bool CCharacterControl::AnyPendingExp(int end) const {
  const int stop = std::clamp(end, 0, static_cast<int>(kSlots));
  uint64_t watch = pendingWatch_ & (stop >= 64 ? ~uint64_t{0} : (uint64_t{1} << stop) - 1);
  bool any = false;
  while (watch != 0) {
    const int slot = std::countr_zero(watch);
    watch &= watch - 1;
    if (slots_[static_cast<size_t>(slot)].pendingExperience != 0) {
      any = true;
      break;
    }
    // Holding none, and it can get some only through SetPendingExp or a whole write, which
    // watch it again.
    pendingWatch_ &= ~(uint64_t{1} << slot);
  }
  if (cachecheck::On()) cachecheck::Compare("slots holding pending experience", any ? 1 : 0, FindPendingExpSlot(0, stop) >= 0 ? 1 : 0);
  return any;
}

bool CCharacterControl::SlotMotionBlocks(int slot) const {
  const SMonster& c = slots_[static_cast<size_t>(slot)];
  if (c.kind == 0) return false;
  // Whether the motion runs is only asked of a motion that can hold the turn while it
  // runs: the answer reads the queued steps, far from the rest in the record.
  const int motion = c.motionCode;
  if (MotionHoldsTurn(c.kind, motion, false)) return true;
  return MotionHoldsTurn(c.kind, motion, true) && c.SCharacter::IsMotionRunning();
}

bool CCharacterControl::IsAnySlotMotionBlocking() const {
  const int used = std::min<int>(usedCount_, kSlots);
  uint64_t watch = motionWatch_ & ((uint64_t{1} << used) - 1);
  bool blocking = false;
  while (watch != 0) {
    const int slot = std::countr_zero(watch);
    watch &= watch - 1;
    if (SlotMotionBlocks(slot)) {
      blocking = true;
      break;
    }
    // Not holding the turn, and it cannot start to before a change of its motion, steps
    // or kind watches it again.
    motionWatch_ &= ~(uint64_t{1} << slot);
  }
  if (cachecheck::On()) {
    bool anew = false;
    for (int slot = 0; slot < used && !anew; ++slot) anew = SlotMotionBlocks(slot);
    cachecheck::Compare("slots whose motion holds the turn", blocking ? 1 : 0, anew ? 1 : 0);
  }
  return blocking;
}

int CCharacterControl::FindLivingSlotAt(int x, int y) const {
  for (int i = 0; i < usedCount_; ++i) {
    const SMonster& c = slots_[static_cast<size_t>(i)];
    if (c.x == x && c.y == y && c.IsLiving()) return i;
  }
  return -1;
}

int CCharacterControl::FindObjectSlotAt(int x, int y) const {
  const int slot = FindLivingSlotAt(x, y);
  if (slot < 0) return -1;
  const SMonster& c = slots_[static_cast<size_t>(slot)];
  return c.kind == kKindObject || c.bad.paralysis != 0 ? slot : -1;
}

int CCharacterControl::FindLivingAllyAt(int x, int y) const {
  for (int i = 0; i < kAllySlots; ++i) {
    const SMonster& c = slots_[static_cast<size_t>(i)];
    if (c.x == x && c.y == y && c.IsLiving()) return i;
  }
  return -1;
}

int CCharacterControl::GetAllyListEntry(int position) const {
  if (position < 0 || static_cast<size_t>(position) >= allyOrder_.size()) return -1;
  return allyOrder_[static_cast<size_t>(position)];
}

void CCharacterControl::SwapAllyListEntries(int a, int b) {
  const int n = static_cast<int>(allyOrder_.size());
  if (n < 2 || a < 0 || b < 0 || a >= n || b >= n) return;
  std::swap(allyOrder_[static_cast<size_t>(a)], allyOrder_[static_cast<size_t>(b)]);
}

bool CCharacterControl::IsBossPresent() const {
  for (int i = kFirstMonsterSlot; i < usedCount_; ++i)
    if (slots_[static_cast<size_t>(i)].IsPresent() && slots_[static_cast<size_t>(i)].bossFlag != 0)
      return true;
  return false;
}

void CCharacterControl::MarkMonsterHouseSleepers(const SGameResource& game) {
  for (int i = 0; i < usedCount_; ++i) {
    SMonster& c = slots_[static_cast<size_t>(i)];
    if (!c.IsLiving()) continue;
    if (game.map->GetCell(c.x, c.y).pendingTerrain != 0)
      c.sleepDepth = 7;
    else if (c.sleepDepth == 7)
      c.sleepDepth = 6;
  }
}

void CCharacterControl::WakeRoomSleepers(const SGameResource& game, int room) {
  for (int i = kFirstMonsterSlot; i < usedCount_; ++i) {
    SMonster& c = slots_[static_cast<size_t>(i)];
    if (c.IsPresent() && c.sleepDepth == 6 && game.map->GetCell(c.x, c.y).room == room) c.sleepDepth = 0;
  }
}

void CCharacterControl::RefreshTurnState(const SGameResource& game) {
  player_.RefreshTurnFlags(game);
  for (int i = 0; i < usedCount_; ++i)
    if (slots_[static_cast<size_t>(i)].IsPresent()) slots_[static_cast<size_t>(i)].RefreshTurnFlags(game);
}

namespace {

// The visibility rule shared by characters and fire pillars: in a corridor the cells next
// to the heroine, in a room any cell whose 3 x 3 block touches her room.
bool SeenFrom(const CMapControl& map, uint8_t room, SPoint heroine, SPoint cell) {
  if ((room & 0x80) != 0)
    return std::abs(cell.x - heroine.x) <= 1 && std::abs(cell.y - heroine.y) <= 1;
  return map.IsRoomAround(cell.x, cell.y, room);
}

}  // namespace

void CCharacterControl::UpdateVisibility(SGameResource& game) {
  CMapControl& map = MapOf(game);
  const SPoint h{player_.x, player_.y};
  const uint8_t room = map.GetCell(h.x, h.y).room;
  const bool blind = player_.bad.blindness != 0;
  const bool everyone = map.floorRevealed != 0 || map.monsterPositionsKnown != 0;
  // The heroine is on her floor: the room events see her.
  player_.visibleFlag = 1;
  for (int i = 0; i < usedCount_; ++i) {
    SMonster& c = slots_[static_cast<size_t>(i)];
    if (!c.IsPresent()) continue;
    const SPoint d{c.x, c.y};
    bool visible = false;
    if (c.invisibleThisTurn != 0 || blind) {
      visible = false;
    } else if (c.kind == kKindBox) {
      visible = map.GetCell(c.x, c.y).explored != 0;
    } else if ((room & 0x80) != 0) {
      visible = std::abs(d.x - h.x) <= 1 && std::abs(d.y - h.y) <= 1;
    } else {
      visible = c.motionCode == 21 || c.motionCode == 49 || SeenFrom(map, room, h, d);
      if (visible && map.darkFloor != 0 && (std::abs(d.x - h.x) > 5 || std::abs(d.y - h.y) > 5))
        visible = false;
    }
    if (everyone) visible = true;
    c.visibleFlag = visible ? 1 : 0;
  }
  // Each pillar's cell is decided on its own.
  map.ForEachPillar([&](int x, int y, SMapCell& cell) {
    cell.objectKnown = everyone || SeenFrom(map, room, h, SPoint{x, y}) ? 1 : 0;
  });
}

namespace {

// A record whose motion has nothing left to do: at rest on its own cell with no steps
// queued, or held or hidden with none. Advancing it changes nothing and never removes it,
// and most of a crowd is so at every frame.
bool IsMotionSettled(const SMonster& c) {
  if (!c.motionQueue.empty()) return false;
  if (c.motionCode == kMotionHeld || c.motionCode == kMotionHidden) return true;
  return c.motionCode == kMotionIdle && c.motionLength == 0 && c.offsetX == 0 && c.offsetY == 0;
}

}  // namespace

void CCharacterControl::UpdateMotions(SGameResource& game) {
  player_.AdvanceMotion(game);
  // Unshown, every motion ends in this one frame. The characters whose exit motions end
  // then leave the roster in the order they leave a shown floor (the soonest first, those
  // out of view at once, then by slot), as the order of the removals decides how far the
  // used count shrinks: a continued run or a replay keeps the roster the run played had.
  // Settled records are left out: advancing them changes nothing, and the order of the
  // others among themselves stays as it was.
  std::array<std::pair<int, int>, kSlots> order;  // frames left, slot
  std::array<int, kSlots> settled;
  size_t count = 0, settledCount = 0;
  const bool unshown = game.SkipsPresentation();
  for (int i = 0; i < usedCount_; ++i) {
    const SMonster& c = slots_[static_cast<size_t>(i)];
    if (!c.IsPresent()) continue;
    if (IsMotionSettled(c))
      settled[settledCount++] = i;
    else
      order[count++] = {unshown ? c.ShownMotionFramesLeft(game) : 0, i};
  }
  // Mostly in slot order already: every motion of an unshown floor ends in this frame.
  const auto end = order.begin() + static_cast<std::ptrdiff_t>(count);
  if (!std::is_sorted(order.begin(), end)) std::sort(order.begin(), end);
  for (size_t k = 0; k < count; ++k) {
    const int slot = order[k].second;
    SMonster& c = slots_[static_cast<size_t>(slot)];
    if (c.IsPresent() && c.AdvanceMotion(game)) RemoveCharacter(slot, game);
  }
  // Nothing but its own advance settles a record again: one left out that is not settled
  // now was stirred by another's removal, and would have been advanced.
  if (cachecheck::On())
    for (size_t k = 0; k < settledCount; ++k) {
      const SMonster& c = slots_[static_cast<size_t>(settled[k])];
      cachecheck::Compare("settled motion left out", 1, !c.IsPresent() || IsMotionSettled(c) ? 1 : 0);
    }
  TickDrawClocks();
}

void CCharacterControl::FaceNextVisibleCharacter(const SGameResource& game, int& cycle) {
  if (player_.bad.blindness != 0) return;
  const bool hallucinating = player_.bad.hallucination != 0;
  std::vector<int> listA, listB;
  auto towards = [this](const SCharacter& c) {
    if (c.x == player_.x && c.y == player_.y) return player_.direction;
    return characters::DirectionToward(player_.x, player_.y, c.x, c.y);
  };
  auto adjacent = [this](const SCharacter& c) {
    return c.IsPresent() && std::abs(c.x - player_.x) <= 1 && std::abs(c.y - player_.y) <= 1;
  };
  int first = 0;
  if (!hallucinating) {
    if (usedCount_ > kFirstMonsterSlot)
      for (int i = kFirstMonsterSlot; i < usedCount_; ++i) {
        const SMonster& c = slots_[static_cast<size_t>(i)];
        if (c.kind == kKindBox && adjacent(c)) listA.push_back(towards(c));
      }
    for (int i = 0; i < kAllySlots; ++i) {
      const SMonster& c = slots_[static_cast<size_t>(i)];
      if (c.kind == kKindAlly && adjacent(c)) listA.push_back(towards(c));
    }
    first = kFirstMonsterSlot;
  }
  for (int i = first; i < usedCount_; ++i) {
    const SMonster& c = slots_[static_cast<size_t>(i)];
    if (!adjacent(c) || !c.IsShownToPlayer()) continue;
    if (!hallucinating && (c.kind == kKindBox || c.kind == kKindObject)) continue;
    (c.kind == kKindMonster ? listA : listB).push_back(towards(c));
  }
  listB.insert(listB.end(), listA.begin(), listA.end());
  (void)game;
  if (listB.empty()) return;
  const int n = static_cast<int>(listB.size());
  cycle = WrapIndex(cycle, n);
  player_.direction = listB[static_cast<size_t>(n - 1 - cycle)];
}

// ------------------------------------------------------------------ removal

void CCharacterControl::RemoveCharacter(int slot, SGameResource& game) {
  if (slot < 0 || slot >= kSlots) return;
  SMonster& c = slots_[static_cast<size_t>(slot)];
  if (c.HasHeldItem()) {
    const uint16_t item = static_cast<uint16_t>(c.heldItem);
    const bool onMap = c.x >= 0 && c.y >= 0 && c.x < IMapControl::kWidth && c.y < IMapControl::kHeight;
    if (c.kind == kKindAlly && onMap && (game.items.Lower().GetFlags(item) & kItemFlagVanishes) == 0 &&
        game.battleServices != nullptr)
      game.battleServices->DropItem(item, c.x, c.y);
    else
      game.items.Lower().DeleteItem(game, item);
    c.heldItem = -1;
  }
  if (slot < kAllySlots && !IsNone16(c.heartItem)) {
    c.hp = 0;
    game.items.Lower().CaptureIntoSoul(game, c.heartItem, slot);
  }
  const int oldKind = c.kind;
  const uint16_t oldId = c.id;
  c.Reset();
  for (int i = usedCount_ - 1; i >= slot; --i) {
    if (slots_[static_cast<size_t>(i)].IsPresent()) break;
    usedCount_ = static_cast<uint16_t>(i);
  }
  for (int i = 0; i < usedCount_; ++i) {
    SMonster& s = slots_[static_cast<size_t>(i)];
    if ((s.kind == kKindShopkeeper || s.kind == kKindShopkeeper2) && oldId != kNoId &&
        s.retaliationTarget == oldId)
      s.retaliationTarget = kNoId;
  }
  std::vector<uint16_t>& order = oldKind == kKindAlly ? allyOrder_ : monsterOrder_;
  auto it = std::find(order.begin(), order.end(), static_cast<uint16_t>(slot));
  if (it != order.end()) order.erase(it);
}

bool CCharacterControl::IsCellTaken(int x, int y, int self) const {
  for (int i = 0; i < usedCount_; ++i) {
    const SMonster& c = slots_[static_cast<size_t>(i)];
    if (i != self && c.x == x && c.y == y && c.IsPresent()) return true;
  }
  return self != kHeroine && player_.x == x && player_.y == y;
}

bool CCharacterControl::FindPlacementCell(const SGameResource& game, int slot, int x, int y,
                                          int firstDirection, int& outX, int& outY) const {
  const SCharacter& c = const_cast<CCharacterControl*>(this)->GetRecord(slot);
  int terrain = 0, corner = 0;
  c.GetMoveLimits(game, terrain, corner);
  const int self = slot == -1 ? kHeroine : slot;
  const SPoint cell = ::FindPlacementCell(
      MapOf(game), [this](int cx, int cy, int s) { return IsCellTaken(cx, cy, s); }, self, x, y,
      terrain + 1, 2, firstDirection);
  outX = cell.x;
  outY = cell.y;
  return cell.x >= 0;
}

void CCharacterControl::TurnShopkeepersHostile(SGameResource& game) {
  for (int i = kFirstMonsterSlot; i < usedCount_; ++i) {
    SMonster& s = slots_[static_cast<size_t>(i)];
    if (s.kind != kKindShopkeeper && s.kind != kKindShopkeeper2) continue;
    s.kind = kKindMonster;
    if (s.CanSee(game, player_)) {
      s.rememberedTargetX = s.destinationX = player_.x;
      s.rememberedTargetY = s.destinationY = player_.y;
    }
  }
}

// ------------------------------------------------------------------ resets

void CCharacterControl::Clear() {
  usedCount_ = 0;
  nextId_ = 0;
  player_.Reset();
  for (SMonster& s : slots_) s.Reset();
  monsterOrder_.clear();
  allyOrder_.clear();
}

void CCharacterControl::ClearAllies() {
  for (int i = 0; i < kAllySlots; ++i) slots_[static_cast<size_t>(i)].Reset();
  allyOrder_.clear();
}

void CCharacterControl::RevertPlayerTransformation() {
  if (player_.IsHeartTransformed()) {
    // Her own body was kept aside while she wore the heart's form.
    const int x = player_.x, y = player_.y;
    player_ = sparePlayer_;
    player_.x = x;
    player_.y = y;
    player_.transformMarker = kNoId;
  }
  player_.good.transformTurns = 0;
  player_.good.transformForm = -1;
  player_.good.forcedTransform = 0;
}

void CCharacterControl::ResetForNewFloor(int saveVersion) {
  gAnimationCounter = 0;
  nextId_ = 1;
  for (int i = kFirstMonsterSlot; i < kSlots; ++i) slots_[static_cast<size_t>(i)].Reset();
  usedCount_ = kFirstMonsterSlot;
  monsterOrder_.clear();

  auto endForced = [](SCharacter& c) {
    if (c.good.forcedTransform == 0) return;
    c.good.transformTurns = 0;
    c.good.transformForm = -1;
    c.good.acting = 0;
    c.good.forcedTransform = 0;
  };
  endForced(player_);
  for (int i = 0; i < kAllySlots; ++i) endForced(slots_[static_cast<size_t>(i)]);

  // The party passes through its save form, so whatever the save does not hold (stat
  // ups and downs, holds, per-floor state) is back at its default.
  CSerialize memory;
  memory.SetStoring(true);
  Serialize(memory, saveVersion);
  player_.Reset();
  for (int i = 0; i < kAllySlots; ++i) slots_[static_cast<size_t>(i)].Reset();
  memory.SetStoring(false);
  const uint16_t keepUsed = usedCount_;
  Serialize(memory, saveVersion);
  usedCount_ = keepUsed;

  auto release = [](SCharacter& c) {
    c.bad.hold = 0;
    c.bad.holdX = c.bad.holdY = 255;
    c.bad.substitute = 0;
  };
  release(player_);
  for (int i = 0; i < kAllySlots; ++i) release(slots_[static_cast<size_t>(i)]);

  gAnimationCounter = 255;
  player_.animationPhase = player_.animationPhase2 = 255;
  for (int i = 0; i < kAllySlots; ++i) {
    gAnimationCounter += 255;
    slots_[static_cast<size_t>(i)].animationPhase = gAnimationCounter;
    slots_[static_cast<size_t>(i)].animationPhase2 = gAnimationCounter;
  }
  gAnimationCounter = 0;

  for (int i = 0; i < kAllySlots; ++i) {
    SMonster& a = slots_[static_cast<size_t>(i)];
    if (IsNone16(a.monsterType)) continue;
    a.id = static_cast<uint16_t>(nextId_);
    ++nextId_;
  }
}

// ------------------------------------------------------------------ companions and ranks

uint16_t CCharacterControl::AddCompanion(int type, SGameResource& game) {
  for (int i = 0; i < kAllySlots; ++i) {
    SMonster& a = slots_[static_cast<size_t>(i)];
    if (a.kind != kKindEmpty) continue;
    a.InitSpecialForm(type, game);
    a.kind = kKindAlly;
    const MonsterRecord& record = GetMonsterRecord(a.monsterType);
    if (record.present != 0) {
      a.attack = a.maxAttack = record.attack;
      a.defence = a.maxDefence = record.defence;
      a.sizeClass = record.sizeClass;
      a.name = record.name;
    }
    // Id 0 is the heroine's, also before the first floor restarts the count.
    if (nextId_ < 1) nextId_ = 1;
    RegisterSlot(i);
    return static_cast<uint16_t>(i);
  }
  return kNoId;
}

std::string CCharacterControl::GetMonsterName(uint16_t type) const {
  if (tables_.monsters == nullptr) return std::to_string(type);
  return tables_.monsters->GetMonsterName(type);
}

int CCharacterControl::ChangeMonsterRank(int slot, int delta) {
  SCharacter& c = GetRecord(slot);
  if (IsNone16(c.monsterType) || delta == 0) return 0;
  const int rank = c.monsterType % 4;
  const int next = std::clamp(rank + delta, 0, 3);
  c.monsterType = c.monsterType - rank + next;
  return next - rank;
}

// ------------------------------------------------------------------ save format

int CCharacterControl::SerializeRoster(CSerialize& ar) {
  const bool loading = !ar.IsStoring();
  if (loading) motionWatch_ = ~uint64_t{0};
  // With no table installed there is nothing to check a type against.
  const int typeCount = tables_.monsters != nullptr ? GetMonsterTypeCount() : 0x10000;
  bool refused = false;
  ar.Label("characters.player");
  player_.SerializeRecord(ar);
  if (loading && !ar.IsFailed() && !player_.ValidateLoaded(typeCount)) refused = true;
  ar.Label("characters.player.fullness");
  ar.Serialize(player_.fullness);
  ar.Label("characters.player.maxFullness");
  uint32_t maxFullness = static_cast<uint32_t>(player_.maxFullness);
  ar.Serialize(maxFullness);
  if (loading && !ar.IsFailed()) player_.maxFullness = static_cast<int>(maxFullness);
  for (int i = 0; i < kAllySlots; ++i) {
    SMonster& a = slots_[static_cast<size_t>(i)];
    if (ar.IsLabelling()) ar.Label("characters.ally[" + std::to_string(i) + "]");
    a.SerializeRecord(ar);
    if (loading && !ar.IsFailed() && !a.ValidateLoaded(typeCount)) refused = true;
  }
  uint32_t count = static_cast<uint32_t>(allyOrder_.size());
  ar.Label("characters.allyOrder");
  ar.Serialize(count);
  if (!loading) {
    for (uint16_t& entry : allyOrder_) ar.Serialize(entry);
    return 0;
  }
  allyOrder_.clear();
  if (ar.IsFailed()) return 1;
  // At most five unique ally slots; a longer or stranger list is no list this game wrote.
  if (count > static_cast<uint32_t>(kAllySlots)) return 1;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t entry = 0;
    ar.Serialize(entry);
    if (ar.IsFailed()) return 1;
    if (entry >= kAllySlots || std::find(allyOrder_.begin(), allyOrder_.end(), entry) != allyOrder_.end())
      refused = true;
    else
      allyOrder_.push_back(entry);
  }
  return refused ? 1 : 0;
}

int CCharacterControl::Serialize(CSerialize& ar, int version) {
  int result = SerializeRoster(ar);
  if (version >= 50) {
    auto flag = [&ar](uint8_t& captured) {
      bool b = captured != 0;
      ar.Serialize(b);
      if (!ar.IsStoring() && !ar.IsFailed()) captured = b ? 1 : 0;
    };
    ar.Label("characters.captured");
    flag(player_.captured);
    for (int i = 0; i < kAllySlots; ++i) flag(slots_[static_cast<size_t>(i)].captured);
  }
  if (!ar.IsStoring() && ar.IsFailed()) result = 1;
  return result;
}

// ------------------------------------------------------------------ access from the state

CCharacterControl& CharactersOf(SGameResource& game) { return *game.characters; }

const CCharacterControl& CharactersOf(const SGameResource& game) { return *game.characters; }
