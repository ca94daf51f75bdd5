// Knowledge queries, storage and dictionary tabs, the kind catalogues of the camp's
// dictionary menus, and the item dictionary file "save\dic.sav" that gathers across all
// games what the player came to know (merged with OR, never losing a bit).
#include <algorithm>

#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "platform/sjis.h"
#include "shell/archive.h"
#include "shell/check_value.h"

namespace cat = item_category;

namespace {

constexpr const char* kDictionaryFile = "save\\dic.sav";
constexpr uint32_t kDictionaryVersion = 100;

void MarkTab(std::array<bool, 20>& tabs, int category) {
  const int position = CItemControl::GetCategorySortOrder(category);
  tabs[std::min(position, 14)] = true;
  tabs[0] = true;
}

bool AnyBit(const std::vector<uint8_t>& bits) {
  return std::any_of(bits.begin(), bits.end(), [](uint8_t b) { return b != 0; });
}

// Reads the file's ten sets into `sets`; false when the file is missing, damaged or newer.
bool ReadDictionary(std::array<std::vector<uint8_t>*, 10>& sets) {
  CSerialize archive;
  if (archive.LoadFile(kDictionaryFile) != 0) return false;
  if (!VerifyAndStripCrc(archive.GetBuffer())) return false;
  archive.SetStoring(false);
  uint32_t version = 0;
  archive.Serialize(version);
  if (archive.IsFailed() || version > kDictionaryVersion) return false;
  // Read into copies first, so a damaged file changes nothing.
  std::array<std::vector<uint8_t>, 10> read;
  for (size_t i = 0; i < sets.size(); ++i) {
    read[i] = *sets[i];
    uint32_t count = 0;
    const uint32_t at = archive.ReadPosition();
    archive.Serialize(count);
    if (archive.IsFailed() || count > read[i].size() + 1024) return false;
    archive.ReadPosition() = at;
    ReadBitArray(archive, read[i]);
  }
  if (archive.IsFailed()) return false;
  for (size_t i = 0; i < sets.size(); ++i) *sets[i] = std::move(read[i]);
  return true;
}

}  // namespace

bool CItemControl::IsKindKnown(int kind) const { return TestBit(knownKinds, kind); }
bool CItemControl::IsKindSeen(int kind) const { return TestBit(seenKinds, kind); }

bool CItemControl::IsGrantKnown(int kind) const {
  return TestBit(weaponGrantKnown, kind) || TestBit(shieldGrantKnown, kind) || TestBit(soulGrantKnown, kind);
}

bool CItemControl::IsMonsterKnownAs(int monsterKind, int category) const {
  if (category == cat::kHeart) return TestBit(knownHeartMonsters, monsterKind);
  if (category == cat::kSoul) return TestBit(knownSoulMonsters, monsterKind);
  return false;
}

bool CItemControl::IsMonsterSeenAs(int monsterKind, int category) const {
  if (category == cat::kHeart) return TestBit(seenHeartMonsters, monsterKind);
  if (category == cat::kSoul) return TestBit(seenSoulMonsters, monsterKind);
  return false;
}

void CItemControl::MarkStorageTabs(std::array<bool, 20>& tabs) const {
  tabs.fill(false);
  for (int i = 0; i < storageOrderCount_; ++i) {
    const SItem& item = GetStorage(storageOrder_[i]);
    if (!item.IsFree()) MarkTab(tabs, item.category);
  }
}

void CItemControl::MarkKnownTabs(std::array<bool, 20>& tabs) const {
  tabs.fill(false);
  for (int k = 0; k < GetDefinitionCount(); ++k) {
    const int c = GetItemDef(k).category;
    if (c == 0) continue;
    if (c == cat::kHeart || c == cat::kSoul) {
      if (AnyBit(c == cat::kHeart ? knownHeartMonsters : knownSoulMonsters)) MarkTab(tabs, c);
    } else if (IsKindKnown(k)) {
      MarkTab(tabs, c);
    }
  }
}

void CItemControl::MarkSeenTabs(std::array<bool, 20>& tabs) const {
  tabs.fill(false);
  for (int k = 0; k < GetDefinitionCount(); ++k) {
    const int c = GetItemDef(k).category;
    if (c == 0) continue;
    if (c == cat::kHeart || c == cat::kSoul) {
      if (AnyBit(c == cat::kHeart ? seenHeartMonsters : seenSoulMonsters)) MarkTab(tabs, c);
    } else if (IsKindSeen(k)) {
      MarkTab(tabs, c);
    }
  }
}

void CItemControl::ListCategoryKinds(int category, std::vector<uint32_t>& out, bool knownOnly) const {
  if (category < 1 || category > 19 || defs_ == nullptr) return;
  const int first = defs_->GetFirstKindOfCategory(category);
  if (first < 0) return;
  if (category == cat::kHeart || category == cat::kSoul) {
    // Monster kinds stand in their catalogue order (their kind numbers).
    for (int m = 0; m < kMonsterKinds; ++m)
      if (knownOnly ? IsMonsterKnownAs(m, category) : IsMonsterSeenAs(m, category))
        out.push_back(static_cast<uint32_t>(first) + (static_cast<uint32_t>(m) << 16));
    return;
  }
  std::vector<std::pair<uint32_t, int>> identified;
  std::vector<std::pair<std::string, int>> unknown;
  for (int k = first; k < GetDefinitionCount(); ++k) {
    const int c = GetItemDef(k).category;
    if (c == 0) continue;
    if (c > category) break;
    if (knownOnly) {
      if (IsKindKnown(k)) identified.emplace_back(GetItemDef(k).sortKey, k);
    } else if (IsKindSeen(k)) {
      if (IsKindIdentified(k))
        identified.emplace_back(GetItemDef(k).sortKey, k);
      else
        unknown.emplace_back(GetUnknownKindName(k), k);
    }
  }
  if (!knownOnly) std::stable_sort(identified.begin(), identified.end());
  std::sort(unknown.begin(), unknown.end());
  for (const auto& e : identified) out.push_back(static_cast<uint32_t>(e.second));
  for (const auto& e : unknown) out.push_back(static_cast<uint32_t>(e.second));
}

void CItemControl::BuildKindCatalogue(const SGameResource* game, int category, std::vector<uint32_t>& out,
                                      bool knownOnly, bool byReading) const {
  out.clear();
  if (category == 0) {
    for (int p = 1; p < 20; ++p) ListCategoryKinds(GetCategoryAtSortOrder(p), out, knownOnly);
  } else if (category >= 14) {
    for (int p = 14; p < 20; ++p) ListCategoryKinds(GetCategoryAtSortOrder(p), out, knownOnly);
  } else {
    ListCategoryKinds(category, out, knownOnly);
  }
  if (!byReading) return;
  std::vector<std::pair<std::string, uint32_t>> read;
  for (uint32_t entry : out) {
    const int kind = static_cast<int>(entry & 0xFFFF);
    const int monster = static_cast<int>(entry >> 16);
    const int c = GetItemDef(kind).category;
    std::string reading;
    if ((c == cat::kHeart || c == cat::kSoul) && game != nullptr && game->definitions) {
      SMonsterFields record;
      if (game->definitions->GetMonsterRecord(static_cast<uint16_t>(monster), record)) reading = record.shortName;
      reading += SJ(c == cat::kHeart ? "のこころ" : "のつぼ");
    } else {
      reading = defs_ ? defs_->GetItemReading(kind) : std::string();
    }
    read.emplace_back(reading, entry);
  }
  std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < read.size(); ++i) out[i] = read[i].second;
}

int CItemControl::LoadDictionary(SGameResource& game) {
  std::array<std::vector<uint8_t>*, 10> sets = {&knownKinds, &knownHeartMonsters, &knownSoulMonsters,
                                                &weaponGrantKnown, &shieldGrantKnown, &soulGrantKnown,
                                                &heartWeaponGrantKnown, &heartShieldGrantKnown,
                                                &heartSoulGrantKnown, &game.learnedBits};
  ReadDictionary(sets);
  return 0;
}

void CItemControl::SaveDictionary(SGameResource& game) {
  std::array<std::vector<uint8_t>*, 10> live = {&knownKinds, &knownHeartMonsters, &knownSoulMonsters,
                                                &weaponGrantKnown, &shieldGrantKnown, &soulGrantKnown,
                                                &heartWeaponGrantKnown, &heartShieldGrantKnown,
                                                &heartSoulGrantKnown, &game.learnedBits};
  std::array<std::vector<uint8_t>, 10> copies;
  std::array<std::vector<uint8_t>*, 10> targets;
  for (size_t i = 0; i < live.size(); ++i) {
    copies[i].assign(live[i]->size(), 0);
    targets[i] = &copies[i];
  }
  ReadDictionary(targets);
  CSerialize archive;
  uint32_t version = kDictionaryVersion;
  archive.Serialize(version);
  for (size_t i = 0; i < live.size(); ++i) {
    // A file set larger than ours keeps its extra bytes.
    for (size_t b = 0; b < live[i]->size() && b < copies[i].size(); ++b) copies[i][b] |= (*live[i])[b];
    WriteBitArray(archive, copies[i]);
  }
  AppendSaveCrc(archive.GetBuffer());
  archive.SaveFile(kDictionaryFile);
}
