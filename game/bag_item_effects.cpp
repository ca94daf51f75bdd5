// Effects that reach into the heroine's bag: water, fire, cold, thawing, curses, seals and
// pot cracks. Every operation draws its shuffle over all its candidates even when it
// stops early, so replays see the same draws.
#include <algorithm>

#include "game/game_resource.h"
#include "platform/sjis.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kBurntFood = 110;
constexpr uint16_t kWaterPot = 273;
constexpr int kShieldTable = 2;

void Shuffle(std::vector<int>& list, CRand& rand) {
  const uint32_t count = static_cast<uint32_t>(list.size());
  for (uint32_t j = 0; j < count; ++j) {
    const uint32_t k = rand.Get(count - j);
    std::swap(list[j], list[j + k]);
  }
}

}  // namespace

void SGameResource::GetShuffledBagSlots(std::vector<int>& slots) {
  slots.clear();
  for (int b = 0; b < kBagSize && bag[b] != kNone; ++b) slots.push_back(b);
  Shuffle(slots, rand);
}

// The bag effects reach the heroine only in her own body.
static bool OwnBody(const SGameResource& game) { return game.GetPlayer().GetKind() == 1; }

int SGameResource::WetBagItems(int n) {
  PostMessage(GetCharacterNameText(GetPlayer()) + SJ("に水がかかった。"), -1, 1);
  if (!OwnBody(*this) || CountShieldAbility(170) > 0) return 0;
  std::vector<int> order;
  for (int b = 0; b < kBagSize; ++b)
    if (bag[b] != kNone) order.push_back(b);
  Shuffle(order, rand);
  int changed = 0;
  for (int b : order) {
    if (changed >= n) break;
    const uint16_t item = bag[b];
    const std::string name = items->GetFullName(*this, item);
    if (items->ChangeItemState(item, IItemControl::EStateChange::kWet) == 0) continue;
    PostMessage(name + SJ("は濡れてしまった！"), -1, -1);
    ++changed;
  }
  return changed;
}

int SGameResource::BurnBagItems(int n) {
  if (!OwnBody(*this) || CountShieldAbility(155) > 0) return 0;
  std::vector<int> first, second;
  for (int b = 0; b < kBagSize; ++b) {
    const uint16_t item = bag[b];
    const uint16_t flags = items->GetFlags(item);
    const bool burnsFirst = item != kNone && ((flags & (IItemControl::kFlagWet | IItemControl::kFlagFrozen)) != 0 ||
                                               (items->GetCategory(item) == 4 && items->GetKind(item) != kBurntFood));
    (burnsFirst ? first : second).push_back(b);
  }
  Shuffle(first, rand);
  Shuffle(second, rand);
  first.insert(first.end(), second.begin(), second.end());
  int changed = 0;
  for (int b : first) {
    if (changed >= n) break;
    const uint16_t item = bag[b];
    if (item == kNone || items->GetKind(item) == kBurntFood) continue;
    const std::string name = items->GetFullName(*this, item);
    const int category = items->GetCategory(item);
    const char* text = nullptr;
    switch (items->ChangeItemState(item, IItemControl::EStateChange::kBurn)) {
      case 1: text = "は焼けた！"; break;
      case 2: text = "の氷が溶けた。"; break;
      case 3: text = "は乾いた。"; break;
      case 4: text = category == 7 ? "は\n焼けて劣化してしまった！" : "は\n乾いて劣化してしまった！"; break;
      default: break;
    }
    if (text == nullptr) continue;
    PostMessage(name + SJ(text), -1, -1);
    ++changed;
  }
  return changed;
}

int SGameResource::FreezeBagItems(int n) {
  if (!OwnBody(*this) || CountShieldAbility(128) > 0) return 0;
  std::vector<int> order;
  GetShuffledBagSlots(order);
  int changed = 0;
  for (int b : order) {
    if (changed >= n) break;
    const uint16_t item = bag[b];
    const std::string name = items->GetFullName(*this, item);
    if (items->ChangeItemState(item, IItemControl::EStateChange::kFreeze) == 0) continue;
    PostMessage(name + SJ(items->GetKind(item) == kWaterPot ? "の水が凍ってしまった！" : "は凍ってしまった！"), -1, -1);
    ++changed;
  }
  return changed;
}

int SGameResource::ThawBagItems(int n) {
  if (!OwnBody(*this)) return 0;
  std::vector<int> order;
  GetShuffledBagSlots(order);
  int changed = 0;
  for (int b : order) {
    if (changed >= n) break;
    const uint16_t item = bag[b];
    if (items->ChangeItemState(item, IItemControl::EStateChange::kThaw) == 0) continue;
    PostMessage(items->GetFullName(*this, item) + SJ("の氷が溶けた。"), -1, -1);
    ++changed;
  }
  return changed;
}

int SGameResource::CurseBagItems(int n, bool equippedOnly) {
  if (!OwnBody(*this)) return 0;
  const int guard = CountShieldAbility(60);
  if (guard >= 2) {
    PostMessage(SJ("しかし 平気だった。"), -1, 1);
    return 0;
  }
  std::vector<int> order;
  for (int b = 0; b < kBagSize && bag[b] != kNone; ++b) {
    const uint16_t item = bag[b];
    const int category = items->GetCategory(item);
    if (category != 1 && category != 2 && category != 11) continue;
    if (equippedOnly) {
      const bool equipped = category == 11 ? (items->GetFlags(item) & 0x200) != 0 : (item == weapon || item == shield);
      if (!equipped) continue;
    }
    order.push_back(b);
  }
  Shuffle(order, rand);
  int changed = 0;
  for (int b : order) {
    if (changed >= n) break;
    const uint16_t item = bag[b];
    const std::string name = items->GetFullName(*this, item);
    if ((items->GetFlags(item) & 0x10) != 0) {
      items->ChangeItemState(item, IItemControl::EStateChange::kCurse);
      PostMessage(name + SJ("の\n保護が消えてしまった！"), -1, -1);
      ++changed;
      continue;
    }
    if (guard == 1) continue;
    if (items->ChangeItemState(item, IItemControl::EStateChange::kCurse) != 1) continue;
    PostMessage(name + SJ("は呪われた！"), -1, -1);
    ++changed;
  }
  if (changed == 0) PostMessage(SJ("しかし 平気だった。"), -1, 1);
  return changed;
}

int SGameResource::SealBagItems(int n, int levels) {
  if (!OwnBody(*this)) return 0;
  if (shield != kNone) {
    const int32_t p = GetAbilityValue(kShieldTable, 253);
    const int copies = CountShieldAbility(253);
    for (int i = 0; i < copies && p != 0; ++i) {
      if (RandomChance(p, 100)) {
        PostMessage(SJ("しかし 平気だった。"), -1, 1);
        return 0;
      }
    }
  }
  if (TryCharm(281, true)) {
    PostMessage(SJ("しかし 平気だった。"), -1, 1);
    return 0;
  }
  std::vector<int> order;
  GetShuffledBagSlots(order);
  int changed = 0;
  for (int b : order) {
    if (changed >= n) break;
    const uint16_t item = bag[b];
    const std::string name = items->GetFullName(*this, item);
    const bool sealedBefore = (items->GetFlags(item) & IItemControl::kSealMask) != 0;
    int deeper = 0;
    for (int l = 0; l < levels; ++l) deeper += items->ChangeItemState(item, IItemControl::EStateChange::kSeal);
    if (deeper == 0) continue;
    PostMessage(name + SJ("は") + (sealedBefore ? SJ("\nさらに深く") : std::string()) + SJ("封印された！"), -1, -1);
    ++changed;
  }
  return changed;
}

int SGameResource::CrackBagPots(int n, int, int) {
  if (!OwnBody(*this) || CountShieldAbility(67) > 0) return 0;
  std::vector<int> order;
  for (int b = 0; b < kBagSize && bag[b] != kNone; ++b)
    if (items->GetCategory(bag[b]) == IItemControl::kCategoryPot) order.push_back(b);
  Shuffle(order, rand);
  int rolled = 0;
  const SChance& chance = baseData.potCrackChance;
  for (int b : order) {
    if (rolled >= n) break;
    const uint16_t pot = bag[b];
    const std::string name = items->GetFullName(*this, pot);
    // A pot that breaks is the floor rules' business; here only the crack is told.
    if (items->TryCrackPot(pot, chance.numerator, chance.denominator, rand) == 1)
      PostMessage(name + SJ("に ヒビが入った！"), -1, -1);
    ++rolled;
  }
  return rolled;
}

void SGameResource::IdentifyItemWithMessage(uint16_t item, bool quick) {
  if (item == kNone || items->IsFree(item) || items->IsIdentified(item)) return;
  const std::string before = items->GetFullName(*this, item);
  items->Identify(*this, item, 0);
  const std::string after = items->GetFullName(*this, item);
  PostMessage(before + SJ("は\n") + after + SJ("だった。"), -1, quick ? -1 : 1);
}
