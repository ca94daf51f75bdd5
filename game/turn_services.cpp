// Small operations the turn engine and the dungeon scene call around every turn and
// frame: room-entry events (shops, thefts, monster houses), the heroine's timed skill
// states, deferred landings and trap steps, per-frame presentation, effect objects, seen
// items, shop trade and the penalty of a failed theft.
#include <algorithm>
#include <bitset>
#include <cstdlib>

#include "game/ability_ids.h"
#include "game/cache_check.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/music_ids.h"
#include "game/sound_ids.h"
#include "game/monster_families.h"
#include "platform/sjis.h"
#include "shell/global_config.h"
#include "shell/settings_file.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"

namespace {

constexpr int kMusicStop = ISoundOutput::kMusicStop;
constexpr size_t kTimeStopByte = SGameResource::SFloorLists::kTimeStop;

// roomEvents: [0] monster-house state + 1 (0 not met on this floor, 1 unnamed house
// announced, 2 named), [1] shop greeted, [2] shop-goods state, [3] thief alarm.
constexpr size_t kHouse = 0;
constexpr size_t kGreeted = 1;
constexpr size_t kGoods = 2;
constexpr size_t kAlarm = SGameResource::kRoomEventAlarm;

// Present on the floor and able to notice a room: outside any pot, not in the deepest
// sleep, and, for an ally, seen this frame. The heroine's own seen flag is never raised
// (she is the one who sees), so it does not keep her out.
bool CanEnterRooms(const ICharacter& c, bool heroine) {
  // The defeat test reads the roster character, while visibility, pot and sleep are read from its
  // fighting side; without a fighting side the answer is false.
  const ICharacter* cb = FightingSide(c);
  return cb != nullptr && !c.IsDefeated() && (heroine || cb->IsVisible()) && !cb->IsInsidePot() &&
         cb->GetSleepDepth() != 7;
}

}  // namespace

// Settles experience, then looks for a shop entered or left, then for a monster house entered. The
// result is true when the settling returned non-zero and no room event took place, so each event
// either clears quiet or returns false directly.
bool SGameResource::CheckRoomEntry() {
  ICharacter& player = GetPlayer();
  // What the experience settling did last stands until a room event below does anything.
  const bool fitted = AddExpCommon(player, true, 0, true, false) != 0;
  bool quiet = true;
  // While the thief alarm is on, the heroine triggers neither the shop branches nor the monster
  // house; an ally can still set off the house.
  const bool playerCan = CanEnterRooms(player, true) && roomEvents[kAlarm] == 0;
  if (playerCan) {
    if (map.Lower().IsShopFloor(player.GetX(), player.GetY())) {
      if (roomEvents[kGreeted] == 0) {
        quiet = false;
        ObtainAdviceIfEnabled(22);
        ObtainAdvice(14);
        // The first shopkeeper found on the shop floor speaks for all of them; the break keeps the
        // welcome to one message.
        for (int slot = 5; slot <= 14; ++slot) {
          const ICharacter& c = characters.Lower().GetCharacter(slot);
          if ((c.GetKind() == 4 || c.GetKind() == 5) && map.Lower().IsShopFloor(c.GetX(), c.GetY())) {
            messages.StartNewPage();
            messages.AddMessage(SJ("店主「いらっしゃいませ」"), -1, 1, true);
            break;
          }
        }
        musicRequest = music::kShop;
        // The value of the goods on the floor is kept at entry, as the measure that leaving the
        // shop and RecordShopTrade compare with.
        shopBookkeeping = GetShopGoodsOnFloorValue();
        IdentifyBagItems(false);
        // The once-per-floor reveal is guarded by the greeting byte, so it runs before the
        // greeting is recorded.
        RevealShopGoodRanks();
        roomEvents[kGreeted] = 1;
      }
    } else if (roomEvents[kGreeted] != 0 || roomEvents[kGoods] != 0) {
      // She has left the shop floor. The goods byte alone is enough to get here, so a look at
      // goods that MarkItemSeen recorded is settled even without a greeting.
      quiet = false;
      roomEvents[kGreeted] = 0;
      roomEvents[kGoods] = 0;
      // With 1000 stored, goods worth 700 left on the floor raise the alarm, while 1000 or more
      // end the visit quietly.
      if (GetShopGoodsOnFloorValue() < shopBookkeeping) {
        messages.StartNewPage();
        messages.AddMessage(SJ("「泥棒！」"), -1, 1, true);
        musicRequest = music::kThiefAlarm;
        if (GetGlobalConfig().releaseUnplayed) sound->ReloadMusic();
        roomEvents[kAlarm] = 1;
        characters.Lower().TurnShopkeepersHostile(*this);
      } else {
        // Taking the 1 off gives -1 for a house not met, 0 for an unnamed and 1 for a named one,
        // so the music that fits the floor returns after the shop. A result of -1 means no
        // request.
        const int house = static_cast<int>(roomEvents[kHouse]) - 1;
        musicRequest = house == 0   ? music::kMonsterHouse
                       : house == 1 ? music::kNamedMonsterHouse
                       : (battleServices != nullptr ? battleServices->GetFloorMusic() : -1);
      }
    }
  }

  // A house already met is not announced again, because both announcements below leave a non-zero
  // state here.
  if (roomEvents[kHouse] != 0 || battleServices == nullptr) return fitted && quiet;
  const int houseRoom = battleServices->GetMonsterHouseRoom();
  if (houseRoom < 0) return fitted && quiet;
  const bool playerIn = playerCan && map.Lower().GetCell(player.GetX(), player.GetY()).room == houseRoom;
  bool allyIn = false;
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
    const ICharacter& ally = characters.Lower().GetCharacter(slot);
    if (ally.GetKind() == 2 && CanEnterRooms(ally, false) &&
        map.Lower().GetCell(ally.GetX(), ally.GetY()).room == houseRoom)
      allyIn = true;
  }
  if (!playerIn && !allyIn) return fitted && quiet;
  ObtainAdviceIfEnabled(15);
  const std::string name = battleServices->GetMonsterHouseName();
  std::string text;
  // Floor 10 gives 500, a named house makes it 5500, and entering before the first floor turn has
  // passed makes it 22000. The sum is done in 64 bits and then saturated, so a large pending bonus
  // cannot wrap.
  int64_t bonus = int64_t{floor} * 50;
  if (!name.empty()) {
    text = "#r" + name + "#";
    musicRequest = music::kNamedMonsterHouse;
    roomEvents[kHouse] = 2;
    bonus += 5000;
  } else {
    text = SJ("モンスターハウス");
    musicRequest = music::kMonsterHouse;
    roomEvents[kHouse] = 1;
  }
  if (GetGlobalConfig().releaseUnplayed) sound->ReloadMusic();
  messages.AddMessage(text + SJ("だ！"), -1, -1, true);
  // The flag is true when the heroine is in the room and no ally is.
  battleServices->EnterMonsterHouse(playerIn && !allyIn);
  if (floorTurns == 0) bonus *= 4;
  pendingFloorBonus = battle::SaturateToInt(pendingFloorBonus + bonus);
  return false;
}

// Takes one turn off each running counter and reports those that reach zero on this call. A
// counter at 1 drops to 0 and gives its message now; on the next call it is skipped as not
// running.
void SGameResource::TickTimedSkills() {
  static const char* const kExpiry[12] = {
      nullptr, "の 集中が解けた。", "の 超回復が止まった。", "の ちからが元に戻った。",
      "の 防御が元に戻った。", nullptr, "の 加護が消えた。", "止まっていた時が 動き出した！",
      nullptr, nullptr, "の 水遁が切れた。", "の 土遁が切れた。"};
  // Entries 5, 8 and 9 are left out, so this method does not run them down. Entry 0 is counted but
  // has no text and ends silently.
  static constexpr int kCounted[] = {0, 1, 2, 3, 4, 6, 7, 10, 11};
  for (int i : kCounted) {
    uint8_t& turns = floorLists.timedSkills[static_cast<size_t>(i)];
    // Zero means not running; counting it down would wrap the unsigned byte to 255.
    if (turns == 0) continue;
    --turns;
    if (turns != 0 || kExpiry[i] == nullptr) continue;
    // The end of the time stop is not tied to a person, so its message carries no name. From here
    // on ProcessDeferred and the music requests in TickPresentation are no longer held back by it.
    if (i == static_cast<int>(kTimeStopByte)) {
      messages.AddMessage(sjis::FromUtf8(kExpiry[i]), -1, 1, true);
      sound->RestartMusic(16);
    } else {
      messages.AddMessage(GetCharacterNameText(GetPlayer()) + sjis::FromUtf8(kExpiry[i]), -1, 1, true);
    }
  }
}

// Starts at most one deferred event per call, landings before trap steps. True means that work is
// still running or was just taken up, so the caller should ask again; false means that nothing is
// left or that time is stopped, in which case the lists are kept for later.
bool SGameResource::ProcessDeferred() {
  if (floorLists.timedSkills[kTimeStopByte] > 0) return false;
  // Whatever an earlier event put on the stacks or into the messages has to finish before the next
  // one starts.
  if (consequenceStack.Lower().Size() > 0 || turnStack.Lower().Size() > 0 || messages.IsBusy()) return true;
  if (!floorLists.deferredLandings.empty()) {
    // The entry is copied and removed before it is used, so anything added to the list meanwhile
    // cannot disturb it. Without battle services it is dropped.
    const SFloorLists::SLanding landing = floorLists.deferredLandings.front();
    floorLists.deferredLandings.erase(floorLists.deferredLandings.begin());
    if (battleServices != nullptr)
      battleServices->PushThrowFromCell(landing.item, landing.x, landing.y, landing.direction);
    return true;
  }
  if (!floorLists.deferredTrapSteps.empty()) {
    const std::pair<int, int> step = floorLists.deferredTrapSteps.front();
    floorLists.deferredTrapSteps.erase(floorLists.deferredTrapSteps.begin());
    traps.Lower().StepOnTrap(step.first, step.second, *this);
    return true;
  }
  return false;
}

namespace {

// Bit 0 blind, bit 1 hallucinating.
uint8_t SightStateOf(const ICharacter& c) {
  return static_cast<uint8_t>((c.Bad().blindness != 0 ? 1 : 0) | (c.Bad().hallucination != 0 ? 2 : 0));
}

}  // namespace

// Takes the present sight state as the baseline without a redraw, so the next UpdateSightState
// sees no change unless the state moves again.
void SGameResource::AdoptSightState() {
  const ICharacter* cb = FightingSide(GetPlayer());
  if (cb == nullptr || battleServices == nullptr) return;
  battleServices->SetBlindView(cb->Bad().blindness != 0);
  lastSightState = SightStateOf(*cb);
}

void SGameResource::UpdateSightState() {
  const ICharacter& player = GetPlayer();
  const ICharacter* cb = FightingSide(player);
  if (cb == nullptr || battleServices == nullptr) return;
  const bool blind = cb->Bad().blindness != 0;
  battleServices->SetBlindView(blind);
  const uint8_t sight = SightStateOf(*cb);
  // The view and the explored cells are rebuilt just when a bit changes, for example from 1
  // (blind) to 3 (blind and hallucinating), since this costs more than setting the blind flag on
  // each call.
  if (sight != lastSightState) {
    map.Lower().InvalidateView();
    battleServices->UpdateExplored(player.GetX(), player.GetY());
    lastSightState = sight;
  }
}

void SGameResource::TickPresentation() {
  const bool skip = SkipsPresentation();
  // A request waits in musicRequest while presentation is skipped or time is stopped, and a later
  // request overwrites it. It is cleared once handed to the sound output, or it would start again
  // on each call.
  if (!skip && musicRequest != -1 && floorLists.timedSkills[kTimeStopByte] == 0) {
    const int r = musicRequest;
    // A track let go while nothing played is loaded again before the next one starts.
    if (!sound->IsMusicPlaying() && GetGlobalConfig().releaseUnplayed) sound->ReloadMusic();
    if (r == music::kThiefAlarm || r == music::kMonsterHouse || r == music::kNamedMonsterHouse)
      sound->PlayMusic(r, 16);
    else if (r == kMusicStop)
      sound->PlayMusic(kMusicStop, 60);
    else
      sound->PlayMusic(r, 60);
    musicRequest = -1;
  }
  // The last value counts the remaining calls: a popup at 1 drops to 0 and is removed right below.
  // When presentation is skipped, all popups go at once.
  for (SPopup& p : popups) p.values[7] = skip ? 0 : p.values[7] - 1;
  popups.erase(std::remove_if(popups.begin(), popups.end(),
                              [](const SPopup& p) { return p.values[7] <= 0; }),
               popups.end());
}

void SGameResource::UpdateEffectObjects() {
  animationA = (animationA + 1) % 64;
  animationB = (animationB + 1) % 16;
  if (noticeCountdown > 0) {
    // The sound belongs to the exact value 240, so it is heard once as the countdown passes it; a
    // countdown started below 240 stays silent.
    if (noticeCountdown == 240) PlaySE(se::kCornerNotice);
    --noticeCountdown;
  }
  if (battleServices == nullptr) return;
  for (auto* list : {&effectList1, &effectList2}) {
    // After an erase the next effect sits at the same index, so the index moves on just when the
    // effect stays. StepEffect returns true for an effect that is finished.
    for (size_t i = 0; i < list->size();) {
      if (battleServices->StepEffect((*list)[i]))
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
    }
  }
}

void SGameResource::StartCellEffect(int kind, int x, int y) {
  if (battleServices != nullptr) battleServices->StartCellEffect(kind, x, y);
}

void SGameResource::AddEffect(int x, int y, int variant) {
  SEffectObject e;
  e.effectKind = effect_kind::kLightBurst;
  e.frameCount = 32;
  e.x = x;
  e.y = y;
  e.effectValue = variant;
  // The burst goes into the second list, which IsAnyoneAnimating does not look at, so it plays
  // without holding anything up.
  effectList2.push_back(e);
}

void SGameResource::AddPlayerAttacker(uint16_t id) {
  if (id == kNoId) return;
  attackers.push_back(id);
}

// Queues an item for the record of seen kinds; nothing is recorded until FlushSeenItems runs.
void SGameResource::MarkItemSeen(uint16_t item, bool buying) {
  if (item == kNoId || items.Lower().IsFree(item)) return;
  const uint16_t flags = items.Lower().GetFlags(item);
  const bool shopGoods = (flags & item_flag::kShopGoods) != 0;
  // This comes before the tests below, so goods that are not recorded as seen still mark the visit
  // for CheckRoomEntry.
  if (shopGoods && !buying) roomEvents[kGoods] = 1;
  const uint8_t category = items.Lower().GetCategory(item);
  // Shop goods of these two categories, and wet or frozen items, do not count as seen.
  if (shopGoods && (category == 1 || category == 2)) return;
  if ((flags & (item_flag::kWet | item_flag::kFrozen)) != 0) return;
  // The item control records seen kinds by item, so the index travels with the kind.
  seenItems.emplace_back(items.Lower().GetKind(item), item);
}

void SGameResource::MarkBagItemsSeen() {
  for (uint16_t item : bag) {
    if (item == kNoId) continue;
    // The goods byte is set here because passing true for buying keeps MarkItemSeen from setting
    // it.
    if ((items.Lower().GetFlags(item) & item_flag::kShopGoods) != 0) roomEvents[kGoods] = 1;
    MarkItemSeen(item, true);
  }
  FlushSeenItems();
}

void SGameResource::FlushSeenItems() {
  if (seenItems.empty()) return;
  for (const auto& seen : seenItems) items.Lower().RecordSeenKind(*this, seen.second);
  seenItems.clear();
}

// Books a completed trade by comparing the value of the goods on the floor with the stored one.
// With 1000 stored and 700 now, 300 goes to the trade value and the trade count rises by one.
// Unpaid goods in the bag hold the booking back.
void SGameResource::RecordShopTrade() {
  if (GetPlayer().GetHP() < 1 || battleServices == nullptr) return;
  const int current = GetShopGoodsOnFloorValue();
  if (current == shopBookkeeping || BagHoldsShopGoods()) return;
  battle::AddCappedCounter(battleServices->Counter(IBattleServices::ECounter::kTradeValue),
                           battle::SaturateToInt(int64_t{shopBookkeeping} - current));
  uint32_t& count = battleServices->Counter(IBattleServices::ECounter::kTradeCount);
  // The test stops the count at its maximum, so it neither passes the cap nor wraps.
  if (count < battle::kCounterMax) ++count;
}

// Takes all gold, up to 5000 of the savings and part of the bag. Shop goods go even when worn as
// weapon or shield; other worn items stay, and each remaining item goes when its draw gives 0.
void SGameResource::PunishFailedTheft() {
  gold = 0;
  auto isShopGoods = [this](uint16_t item) {
    if ((items.Lower().GetFlags(item) & item_flag::kShopGoods) != 0) return true;
    if (items.Lower().GetCategory(item) != item_category::kPot) return false;
    // A pot counts as shop goods as soon as one of its contents does, so goods cannot be kept by
    // putting them into a pot.
    for (int i = 0; i < 10; ++i) {
      const uint16_t content = items.Lower().GetContent(item, i);
      if (content != kNoId && (items.Lower().GetFlags(content) & item_flag::kShopGoods) != 0)
        return true;
    }
    return false;
  };
  std::array<uint16_t, kBagSize> kept;
  kept.fill(kNoId);
  size_t keptCount = 0;
  for (uint16_t item : bag) {
    if (item == kNoId) continue;
    bool remove = false;
    if (isShopGoods(item))
      remove = true;
    else if (item != weapon && item != shield)
      remove = rand.Get(3) == 0;
    if (!remove) {
      // Kept items close up at the front in their old order, and the rest of the array stays at
      // kNoId. The bag itself is replaced after the loop, because the loop is still reading it.
      kept[keptCount++] = item;
      continue;
    }
    // A deleted item leaves no equipment slot pointing at a freed record.
    if (item == weapon) weapon = kNoId;
    if (item == shield) shield = kNoId;
    items.Lower().DeleteItem(*this, item);
  }
  bag = kept;
  if (battleServices != nullptr) {
    uint32_t& thefts = battleServices->Counter(IBattleServices::ECounter::kFailedThefts);
    if (thefts < battle::kCounterMax) ++thefts;
  }
  // Savings of 12000 become 7000, and 3000 become 0 instead of going negative.
  savings = std::max(0, savings - 5000);
}

namespace {

// From the shopkeepers on, monsters strike with the sound of their family.

struct SFamilySound {
  int family;
  int sound;
};

constexpr SFamilySound kFamilyAttackSounds[] = {
    {monster_family::kBats, se::kFlutteringBite},
    {monster_family::kBoars, se::kKnockBackBlow},
    {monster_family::kBreadDolls, se::kSoftThump},
    {monster_family::kMushrooms, se::kSporePuff},
    {monster_family::kFireLizards, se::kFieryBite},
    {monster_family::kStoneDolls, se::kNudge},
    {monster_family::kCrows, se::kPeck},
    {monster_family::kWisps, se::kKnockBackBlow},
    {monster_family::kHermitCrabs, se::kPincerSnap},
    {monster_family::kSoldiers, se::kSwordClash},
    {monster_family::kClockworkDolls, se::kGearClank},
    {monster_family::kOgres, se::kKnockBackBlow},
    {monster_family::kBoneDogs, se::kFangBite},
};

// Families without a row, the shopkeepers among them, get the common blow.
int FamilyAttackSound(int family) {
  for (const SFamilySound& entry : kFamilyAttackSounds)
    if (entry.family == family) return entry.sound;
  return se::kMonsterBlow;
}

}  // namespace

void SGameResource::PlayAttackSound(const ICharacter& character) {
  const ICharacter& player = GetPlayer();
  // Up to six cells away on both axes is heard; seven on either one is silent.
  if (std::abs(character.GetX() - player.GetX()) > 6 || std::abs(character.GetY() - player.GetY()) > 6)
    return;
  const int family = character.GetFamily(false);
  if (family >= monster_family::kShopkeeper) {
    PlaySE(FamilyAttackSound(family));
    return;
  }
  // The heroine's forms and the companions strike with the heroine's weapon kind.
  const uint16_t held = IsPlayer(character) ? weapon : kNoId;
  // This covers the heroine without a weapon and each other character below the shopkeeper family,
  // as they are given no held item.
  if (held == kNoId) {
    PlaySE(se::kBareHandedBlow);
    return;
  }
  // Adding the 3 back gives the item kind again: kinds from 47 up take the staff sound, lower ones
  // ask the battle services.
  const int v = static_cast<int>(items.Lower().GetKind(held)) - 3;
  if (v + 3 >= 47 || battleServices == nullptr) {
    PlaySE(se::kStaffWaved);
    return;
  }
  PlaySE(battleServices->GetAttackSound(static_cast<uint16_t>(v + 3)));
}

namespace {

// Steps by direction code with y growing downwards: 0 down, 2 left, 4 up, 6 right and the
// diagonals between them. Opposite directions lie 4 apart, which EnqueueWarp uses to find the cell
// behind a character.
constexpr int kDirectionVectors[8][2] = {{0, 1},  {-1, 1}, {-1, 0}, {-1, -1},
                                         {0, -1}, {1, -1}, {1, 0},  {1, 1}};

bool IsPresent(const ICharacter& c) { return c.GetKind() != 0 && !c.IsDefeated(); }

}  // namespace

bool SGameResource::IsAnyoneAnimating() const {
  const ICharacter* pcb = FightingSide(GetPlayer());
  if (pcb != nullptr && pcb->IsMotionRunning()) {
    // These four motions of the heroine may go on running without counting as an animation to wait
    // for.
    const int m = pcb->GetMotion();
    if (m != 23 && m != 28 && m != 36 && m != 44) return true;
  }
  // Only the used slots can hold a character; the roster reads its own records.
  if (characters.Lower().IsAnySlotMotionBlocking()) return true;
  return !effectList1.empty();
}

void SGameResource::EnqueueWarp(uint16_t slot, int, bool trap, bool turnStack) {
  if (battleServices == nullptr) return;
  const int id = slot;  // kHeroine for the heroine
  const ICharacter& c = characters.Lower().GetCharacter(id);
  const ICharacter* cb = FightingSide(c);
  if (cb == nullptr || c.IsDefeated() || c.GetX() < 0) return;
  constexpr size_t kEarthHiding = 11;
  // The heroine stays where she is while the earth skill hides her in a diggable wall; she would
  // otherwise be moved out of it.
  if (id == kHeroine && map.Lower().GetCell(c.GetX(), c.GetY()).terrain == 2 &&
      floorLists.timedSkills[kEarthHiding] > 0)
    return;
  // The search starts behind the character.
  const int behind = (cb->GetDirection() + 4) & 7;
  int x = -1, y = -1;
  // Without a free cell, move 15 is pushed on the character's own cell; with another cell, move 16
  // leads there. If the search returns the cell it already stands on, nothing is pushed.
  if (!characters.Lower().FindPlacementCell(*this, id, c.GetX(), c.GetY(), behind, x, y)) {
    battleServices->PushMove(id, 15, c.GetX(), c.GetY(), false, turnStack);
  } else if (x != c.GetX() || y != c.GetY()) {
    battleServices->PushMove(id, 16, x, y, trap, turnStack);
  }
}

// Warps the characters that share a cell or stand on ground they may not occupy. The heroine is
// handled first and her cell marked, so she has precedence; after that the lower slot keeps a
// shared cell and later ones have to move.
void SGameResource::ScatterCharacters(bool turnStack) {
  EnqueueWarp(kHeroine, 0, false, false);
  // The cells handled so far: a bit per map cell, and a list for any cell off the map
  // (every turn asks this of the whole roster).
  std::bitset<IMapControl::kWidth * IMapControl::kHeight> takenCells;
  std::vector<std::pair<int, int>> takenOff;
  auto onMap = [](int x, int y) { return x >= 0 && y >= 0 && x < IMapControl::kWidth && y < IMapControl::kHeight; };
  auto isTaken = [&](int x, int y) {
    if (onMap(x, y)) return takenCells.test(static_cast<size_t>(y * IMapControl::kWidth + x));
    return std::find(takenOff.begin(), takenOff.end(), std::pair<int, int>{x, y}) != takenOff.end();
  };
  auto take = [&](int x, int y) {
    if (onMap(x, y))
      takenCells.set(static_cast<size_t>(y * IMapControl::kWidth + x));
    else
      takenOff.emplace_back(x, y);
  };
  const ICharacter& player = GetPlayer();
  take(player.GetX(), player.GetY());
  for (int slot = 0; slot < ICharacterControl::kSlots; ++slot) {
    const ICharacter& c = characters.Lower().GetCharacter(slot);
    const ICharacter* cb = FightingSide(c);
    if (cb == nullptr || !IsPresent(c)) continue;
    const int x = c.GetX(), y = c.GetY();
    bool displace = isTaken(x, y);
    // Kind 7 is exempt from the terrain test but still moves when its cell is taken.
    if (!displace && c.GetKind() != 7) {
      const int terrain = map.Lower().GetCell(x, y).terrain;
      // No one's placement limit reaches above terrain 4: on walkable ground, where nearly
      // every character stands, its limits are not worked out.
      if (terrain <= 4 || cachecheck::On()) {
        int terrainLimit = 0, cornerLimit = 0;
        cb->GetMoveLimits(*this, terrainLimit, cornerLimit);
        // The limit is the highest forbidden code: with a limit of 2, lava (3) is allowed and a
        // diggable wall (2) is not.
        displace = terrain <= terrainLimit;
        if (terrain > 4) cachecheck::Compare("placement limit below walkable ground", 1, terrainLimit <= 4 ? 1 : 0);
      }
    }
    if (displace) EnqueueWarp(static_cast<uint16_t>(slot), 0, false, turnStack);
    // The cell is marked even when its character was just sent away, so a later slot on the same
    // cell is displaced too.
    take(x, y);
  }
}

// Places the character at random until a spot is far enough from the start. Each PlaceRandomly
// call really moves it, and c refers to the roster record, so the tests read the new position.
void SGameResource::WarpNearby(uint16_t slot) {
  if (battleServices == nullptr) return;
  const int id = slot;  // kHeroine for the heroine
  const ICharacter& c = characters.Lower().GetCharacter(id);
  const int startX = c.GetX();
  const int startY = c.GetY();
  const uint8_t startRoom = map.Lower().GetCell(startX, startY).room;
  for (int attempt = 0; attempt < 64; ++attempt) {
    battleServices->PlaceRandomly(id);
    const uint8_t room = map.Lower().GetCell(c.GetX(), c.GetY()).room;
    // The first eight tries also insist on another room, unless the start has room 255. Tries 8 to
    // 46 ask for distance alone, and try 47 takes whatever it gets, so the loop ends after at most
    // 48 placements.
    if (attempt < 8 && startRoom != 255 && room == startRoom) continue;
    if (std::abs(c.GetX() - startX) > 8 || std::abs(c.GetY() - startY) > 6) break;
    if (attempt >= 47) break;
  }
  if (id == kHeroine) battleServices->UpdateExplored(c.GetX(), c.GetY());
}

// Decides by the monster's count of the ability. From 1 up, a fit helper beside the target exposes
// it; from 2 up, so do sleep, freezing or paralysis of the target; from 3 up, any bad status that
// HasBadStatus reports.
bool SGameResource::IsTargetExposed(const ICharacter& monster, const ICharacter& target) const {
  const ICharacter* mcb = FightingSide(monster);
  const ICharacter* tcb = FightingSide(target);
  if (mcb == nullptr || tcb == nullptr) return false;
  const int n = mcb->CountAbility(ability::kHoldsBack, false);
  if (n <= 0) return false;
  for (const auto& v : kDirectionVectors) {
    const int id = characters.Lower().FindCharacterAt(target.GetX() + v[0], target.GetY() + v[1]);
    if (id == -1) continue;
    const ICharacter& other = characters.Lower().GetCharacter(id);
    const ICharacter* ocb = FightingSide(other);
    // The monster cannot be its own helper, and it has to see the one it counts on.
    if (ocb == nullptr || &other == &monster || !mcb->CanSee(*this, other)) continue;
    const SBadCondition& s = ocb->Bad();
    if (s.confusion || s.blindness || s.sleep || s.frozen || s.paralysis || s.hallucination ||
        s.substitute)
      continue;
    // A monster of kind 3 needs another of kind 3 as helper; one of a different kind needs kind 1
    // or 2.
    const bool monsterSide = monster.GetKind() == 3;
    if (monsterSide ? other.GetKind() == 3 : (other.GetKind() == 1 || other.GetKind() == 2))
      return true;
  }
  const SBadCondition& t = tcb->Bad();
  if (n > 1 && (t.sleep || t.frozen || t.paralysis)) return true;
  return n > 2 && tcb->HasBadStatus(*this);
}
