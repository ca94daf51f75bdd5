#include "items/item_control.h"

#include <algorithm>
#include <set>

#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "shell/archive.h"
#include "tables/item_spec.h"

namespace {

constexpr uint16_t kUnpaid = 0x800;
constexpr uint8_t kCategoryFood = 4;
constexpr uint8_t kCategoryScroll = 7;

// Marks a loading archive failed by reading one byte more than it holds, so a record with
// an impossible count is refused as a whole.
void FailLoad(CSerialize& archive) {
  std::vector<uint8_t> probe(archive.Remaining() + 1);
  for (uint8_t& b : probe) archive.Serialize(b);
}

}  // namespace

void SItem::Clear() {
  kind = 0xFFFF;
  flags = 0;
  category = 0;
  slotCount = 0;
  wear = 0;
  value = 0;
  contents.fill(0xFFFF);
  state = 0;
  mark = 0;
  soulPrice = 0;
  soulMonster = 0xFFFF;
  link = 0xFFFF;
}

CItemControl::CItemControl() { Reset(); }

void CItemControl::Reset() {
  pool_.assign(kPoolSize, SItem());
  storage_.clear();
  seenKinds_.assign(8192, 0);
}

void CItemControl::ClearBoxes() {}

const SItem& CItemControl::Get(uint16_t index) const {
  static const SItem blank;
  return index < pool_.size() ? pool_[index] : blank;
}

SItem* CItemControl::Find(uint16_t index) { return index < pool_.size() ? &pool_[index] : nullptr; }

void CItemControl::SetFlags(uint16_t index, uint16_t flags) {
  if (SItem* item = Find(index); item && !item->IsFree()) item->flags = flags;
}

void CItemControl::SetValue(uint16_t index, int value) {
  if (SItem* item = Find(index); item && !item->IsFree())
    item->value = static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

uint16_t CItemControl::GetContent(uint16_t index, int slot) const {
  if (slot < 0 || slot >= 10) return 0xFFFF;
  return Get(index).contents[slot];
}

uint16_t CItemControl::CreateItem(SGameResource&, uint16_t kind) {
  for (size_t i = 0; i < pool_.size(); ++i) {
    if (!pool_[i].IsFree()) continue;
    pool_[i] = SItem();
    pool_[i].kind = kind;
    pool_[i].category = static_cast<uint8_t>(categoryOf_ ? categoryOf_(kind) : 0);
    return static_cast<uint16_t>(i);
  }
  return kNoItem;
}

uint16_t CItemControl::CreateRandomizedItem(SGameResource& game, uint16_t kind) {
  return CreateItem(game, kind);
}

uint16_t CItemControl::CreateFromAppearEntry(SGameResource& game, const SItemSpec& spec) {
  const int kind = spec.GetFixedItemId();
  if (kind < 0 || kind >= 0xFFFF) return kNoItem;  // category picks are the appearance code's
  return CreateItem(game, static_cast<uint16_t>(kind));
}

void CItemControl::DeleteItem(SGameResource& game, uint16_t index) {
  SItem* item = Find(index);
  if (item == nullptr || item->IsFree()) return;
  for (uint16_t content : item->contents)
    if (content != kNoItem && content != index) DeleteItem(game, content);
  *item = SItem();
}

int CItemControl::MoveToStorage(SGameResource& game, uint16_t index) {
  SItem* item = Find(index);
  if (item == nullptr || item->IsFree() || storage_.size() >= kStorageSize) return 1;
  SItem stored = *item;
  stored.flags &= static_cast<uint16_t>(~(kFlagShopGoods | kFlagWet | kFlagFrozen | kUnpaid));
  stored.contents.fill(kNoItem);  // contents of a stored pot are not kept here yet
  storage_.push_back(stored);
  DeleteItem(game, index);
  return 0;
}

int CItemControl::GetPrice(const SGameResource&, uint16_t index, bool buying) const {
  const SItem& item = Get(index);
  if (item.IsFree()) return 0;
  int price = priceOf_ ? priceOf_(item.kind) : 0;
  if (buying) return price;
  return (item.flags & kFlagShopGoods) ? 0 : price / 2;
}

void CItemControl::Identify(SGameResource&, uint16_t index, int mode) {
  if (SItem* item = Find(index); item && !item->IsFree())
    item->flags |= mode == 0 ? kFlagIdentifiedMask : 0x2;
}

int CItemControl::FindInInventory(const SGameResource& game, uint16_t index) const {
  for (int b = 0; b < SGameResource::kBagSize; ++b) {
    const uint16_t held = game.bag[b];
    if (held == kNoItem) break;
    if (held == index) return b;
    for (uint16_t content : Get(held).contents)
      if (content == index) return b;
  }
  return -1;
}

void CItemControl::CompactPool(SGameResource& game) {
  std::set<uint16_t> keep;
  for (uint16_t held : game.bag) {
    if (held == kNoItem || held >= pool_.size()) continue;
    keep.insert(held);
    for (uint16_t content : pool_[held].contents)
      if (content != kNoItem) keep.insert(content);
  }
  for (uint16_t equipped : {game.weapon, game.shield})
    if (equipped != kNoItem) keep.insert(equipped);
  for (size_t i = 0; i < pool_.size(); ++i)
    if (!keep.count(static_cast<uint16_t>(i))) pool_[i] = SItem();
}

void CItemControl::InitIdentification(SGameResource&) {}

void CItemControl::ShuffleUnknownNames(CRand&) {}

void CItemControl::LeaveFloor(SGameResource& game) {
  for (uint16_t held : game.bag) {
    if (held == kNoItem) break;
    if (SItem* item = Find(held); item && (item->flags & kUnpaid)) {
      item->flags = static_cast<uint16_t>((item->flags & ~kUnpaid) | kFlagShopGoods);
    }
  }
  CompactPool(game);
}

void CItemControl::RecordSeenKind(SGameResource&, uint16_t index) {
  const SItem& item = Get(index);
  if (!item.IsFree()) SetBit(seenKinds_, item.kind, true);
}

void CItemControl::MakeWet(uint16_t index) {
  SItem* item = Find(index);
  if (item == nullptr || item->IsFree()) return;
  if (item->category == kCategoryFood || item->category == kCategoryScroll) item->flags |= kFlagWet;
}

int CItemControl::CaptureIntoSoul(SGameResource& game, uint16_t soul, int slot) {
  const SItem& item = Get(soul);
  if (item.IsFree() || item.category != kCategorySoul) return 1;
  if (game.characters->GetCharacter(slot).GetKind() != 2) return 2;
  return 0;
}

std::vector<uint16_t> CItemControl::GetUsedItems() const {
  std::vector<uint16_t> used;
  for (size_t i = 0; i < pool_.size(); ++i)
    if (!pool_[i].IsFree()) used.push_back(static_cast<uint16_t>(i));
  return used;
}

std::vector<uint16_t> CItemControl::GetUsedStorage() const {
  std::vector<uint16_t> used;
  for (size_t i = 0; i < storage_.size(); ++i) used.push_back(static_cast<uint16_t>(i));
  return used;
}

void CItemControl::IdentifyStorageItem(uint16_t storageIndex) {
  if (storageIndex < storage_.size()) storage_[storageIndex].flags |= kFlagIdentifiedMask;
}

bool CItemControl::IsMonsterKindSeen(uint16_t, int) const { return false; }

void CItemControl::Serialize(CSerialize& archive, bool withoutStorage, int) {
  auto records = [&](std::vector<SItem>& list, size_t limit) {
    uint32_t count = static_cast<uint32_t>(list.size());
    archive.Serialize(count);
    if (!archive.IsStoring()) {
      if (archive.IsFailed()) return;
      if (count > limit) {
        FailLoad(archive);
        return;
      }
      list.assign(count, SItem());
    }
    for (SItem& item : list) {
      archive.Serialize(item.kind);
      archive.Serialize(item.flags);
      archive.Serialize(item.category);
      archive.Serialize(item.slotCount);
      archive.Serialize(item.wear);
      archive.Serialize(item.value);
      for (uint16_t& c : item.contents) archive.Serialize(c);
      archive.Serialize(item.state);
      archive.Serialize(item.mark);
      archive.Serialize(item.soulPrice);
      archive.Serialize(item.soulMonster);
      archive.Serialize(item.link);
    }
  };
  records(pool_, kPoolSize);
  if (!withoutStorage) records(storage_, kStorageSize);
}
