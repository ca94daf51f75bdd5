// Knowledge queries, storage and dictionary tabs, the kind catalogues of the camp's
// dictionary menus, and the item dictionary file "save\dic.sav" that gathers across all
// games what the player came to know (merged with OR, never losing a bit).
#include <algorithm>

#include "game/ability_control.h"
#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/error_log.h"
#include "tables/no_id.h"

namespace cat = item_category;

namespace {

constexpr const char* kDictionaryFile = "save\\dic.sav";
constexpr uint32_t kDictionaryVersion = 100;

// Sort positions from 14 up share tab 14, so a category at position 17 lights tab 14. Tab 0 is set
// along with whichever tab is marked, so it stays off only when nothing at all was found.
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
  // The checksum has to be verified and taken off before the first field is read, because the
  // fields are then read from that same buffer. A version above kDictionaryVersion is refused
  // rather than read with this layout.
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
    // The copy starts with the target's present contents and size; the limit on the stored count
    // below is measured against that size.
    read[i] = *sets[i];
    uint32_t count = 0;
    // The count is read here only to bound it, then the position goes back so that ReadBitArray
    // starts at the count again. A set of 100 bytes admits a count up to 1124; a larger one
    // rejects the file before ReadBitArray works with it.
    const uint32_t at = archive.ReadPosition();
    archive.Serialize(count);
    if (archive.IsFailed() || count > read[i].size() + 1024) return false;
    archive.ReadPosition() = at;
    ReadBitArray(archive, read[i]);
  }
  if (archive.IsFailed()) return false;
  // Reached only once all ten sets were read without failure, so the caller's sets change together
  // or not at all.
  for (size_t i = 0; i < sets.size(); ++i) *sets[i] = std::move(read[i]);
  return true;
}

}  // namespace

bool CItemControl::IsKindKnown(int kind) const { return TestBit(knownKinds, kind); }
bool CItemControl::IsKindSeen(int kind) const { return TestBit(seenKinds, kind); }

// One of the three targets is enough here; GrantStates tells them apart.
bool CItemControl::IsGrantKnown(int kind) const {
  return TestBit(weaponGrantKnown, kind) || TestBit(shieldGrantKnown, kind) || TestBit(soulGrantKnown, kind);
}

// Hearts and souls are known per monster kind, each category in its own set. For other categories
// the answer is false, as their knowledge is kept per item kind and asked through IsKindKnown.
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

// Only the first storageOrderCount_ entries of the order are read, and an entry whose record is
// free is passed over. When no item is left, even tab 0 stays false.
void CItemControl::MarkStorageTabs(std::array<bool, 20>& tabs) const {
  tabs.fill(false);
  for (int i = 0; i < storageOrderCount_; ++i) {
    const SItem& item = GetStorage(storageOrder_[i]);
    if (!item.IsFree()) MarkTab(tabs, item.category);
  }
}

// Marks the tab of every category with a kind in `kinds`, or for hearts and souls a
// monster in their set.
void CItemControl::MarkTabsOf(std::array<bool, 20>& tabs, const std::vector<uint8_t>& kinds,
                              const std::vector<uint8_t>& hearts, const std::vector<uint8_t>& souls) const {
  tabs.fill(false);
  for (int k = 0; k < GetDefinitionCount(); ++k) {
    const int c = GetItemDef(k).category;
    if (c == 0) continue;
    // Knowledge of hearts and souls is not held in `kinds` but per monster, so a single set bit
    // for some monster lights the tab.
    if (c == cat::kHeart || c == cat::kSoul) {
      if (AnyBit(c == cat::kHeart ? hearts : souls)) MarkTab(tabs, c);
    } else if (TestBit(kinds, k)) {
      MarkTab(tabs, c);
    }
  }
}

void CItemControl::MarkKnownTabs(std::array<bool, 20>& tabs) const {
  MarkTabsOf(tabs, knownKinds, knownHeartMonsters, knownSoulMonsters);
}

void CItemControl::MarkSeenTabs(std::array<bool, 20>& tabs) const {
  MarkTabsOf(tabs, seenKinds, seenHeartMonsters, seenSoulMonsters);
}

// Appends to `out` without clearing it, so that BuildKindCatalogue can join several categories. An
// entry carries the item kind in its low 16 bits and, for hearts and souls, the monster kind in
// the high 16: kind 300 with monster 5 becomes 300 + 5 * 65536 = 327980. A category outside 1 to
// 19, or one without a first kind, adds nothing.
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
    // Relies on the definitions standing in ascending order of category; a kind placed after a
    // higher category would be missed. Kinds without a category may lie in between and are skipped
    // above.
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
  // With `knownOnly` the kinds stay in definition order. Otherwise whole pairs are compared, so
  // kinds with equal sort keys fall back on their kind number.
  if (!knownOnly) std::stable_sort(identified.begin(), identified.end());
  // Unidentified kinds come after the identified ones and are ordered by the bytes of their
  // unknown name, so sortKey has no part in where they stand.
  std::sort(unknown.begin(), unknown.end());
  for (const auto& e : identified) out.push_back(static_cast<uint32_t>(e.second));
  for (const auto& e : unknown) out.push_back(static_cast<uint32_t>(e.second));
}

void CItemControl::BuildKindCatalogue(const SGameResource* game, int category, std::vector<uint32_t>& out,
                                      bool knownOnly, bool byReading) const {
  out.clear();
  // Category 0 joins the sort positions 1 to 19. A number from 14 up joins positions 14 to 19, the
  // same grouping MarkTab uses for tab 14, so 15 and 18 give the same list. Numbers 1 to 13 list
  // that one category.
  if (category == 0) {
    for (int p = 1; p < 20; ++p) ListCategoryKinds(GetCategoryAtSortOrder(p), out, knownOnly);
  } else if (category >= 14) {
    for (int p = 14; p < 20; ++p) ListCategoryKinds(GetCategoryAtSortOrder(p), out, knownOnly);
  } else {
    ListCategoryKinds(category, out, knownOnly);
  }
  if (byReading) SortByReading(game, out);
}

// Orders catalogue entries by their readings in byte order; equal readings keep their order.
void CItemControl::SortByReading(const SGameResource* game, std::vector<uint32_t>& out) const {
  std::vector<std::pair<std::string, uint32_t>> read;
  for (uint32_t entry : out) {
    const int kind = static_cast<int>(entry & 0xFFFF);
    const int monster = static_cast<int>(entry >> 16);
    const int c = GetItemDef(kind).category;
    std::string reading;
    // All entries of hearts share one item kind, and so do those of souls, so their reading is
    // built from the monster's shortName and a suffix. A monster without a record sorts by the
    // suffix alone. Without `game` or its definitions the item's own reading is used.
    if ((c == cat::kHeart || c == cat::kSoul) && game != nullptr && game->definitions) {
      SMonsterFields record;
      if (game->definitions->GetMonsterRecord(static_cast<uint16_t>(monster), record)) reading = record.shortName;
      reading += SJ(c == cat::kHeart ? "のこころ" : "のつぼ");
    } else {
      reading = defs_ ? defs_->GetItemReading(kind) : std::string();
    }
    read.emplace_back(reading, entry);
  }
  // Only the readings are compared; comparing whole pairs would put equal readings in order of
  // their entry numbers instead of leaving them as they came.
  std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < read.size(); ++i) out[i] = read[i].second;
}

// The order of the sets is the layout of the file and has to match SaveDictionary. A failed read
// leaves the live sets, learnedBits of the game among them, as they were, and the result is 0
// either way.
int CItemControl::LoadDictionary(SGameResource& game) {
  std::array<std::vector<uint8_t>*, 10> sets = {&knownKinds, &knownHeartMonsters, &knownSoulMonsters,
                                                &weaponGrantKnown, &shieldGrantKnown, &soulGrantKnown,
                                                &heartWeaponGrantKnown, &heartShieldGrantKnown,
                                                &heartSoulGrantKnown, &game.learnedBits};
  ReadDictionary(sets);
  return 0;
}

// Reads the existing file into copies, merges the live bits into them and writes the copies, so
// the live sets themselves do not change. A byte that is 0x05 in the file and 0x12 in the game is
// written as 0x17.
void CItemControl::SaveDictionary(SGameResource& game) {
  std::array<std::vector<uint8_t>*, 10> live = {&knownKinds, &knownHeartMonsters, &knownSoulMonsters,
                                                &weaponGrantKnown, &shieldGrantKnown, &soulGrantKnown,
                                                &heartWeaponGrantKnown, &heartShieldGrantKnown,
                                                &heartSoulGrantKnown, &game.learnedBits};
  std::array<std::vector<uint8_t>, 10> copies;
  std::array<std::vector<uint8_t>*, 10> targets;
  for (size_t i = 0; i < live.size(); ++i) {
    // Zeroed copies of the live size mean that a failed read leaves nothing to merge, and the live
    // bits are then written alone.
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
  // Has to follow the last set: ReadDictionary verifies the checksum against the finished buffer
  // before it reads anything.
  AppendSaveCrc(archive.GetBuffer());
  if (archive.SaveFile(kDictionaryFile) != 0) LogFailure("the item dictionary could not be written");
}

// Heart grants are indexed by monster kind, which is why IsGrantKnown, indexed by item kind, does
// not cover them.
bool CItemControl::IsHeartGrantKnown(int monsterKind, int category) const {
  return category == cat::kHeart && (TestBit(heartWeaponGrantKnown, monsterKind) ||
                                     TestBit(heartShieldGrantKnown, monsterKind) ||
                                     TestBit(heartSoulGrantKnown, monsterKind));
}

void CItemControl::MarkGrantTabs(std::array<bool, 20>& tabs) const {
  tabs.fill(false);
  bool anyHeart = false;
  // Worked out once before the kind loop, because the answer is the same for each heart kind; the
  // search ends at the first hit.
  for (int m = 0; m < kMonsterKinds && !anyHeart; ++m) anyHeart = IsHeartGrantKnown(m, cat::kHeart);
  for (int k = 0; k < GetDefinitionCount(); ++k) {
    const int c = GetItemDef(k).category;
    if (c == 0) continue;
    if (c == cat::kHeart ? anyHeart : IsGrantKnown(k)) MarkTab(tabs, c);
  }
}

// Appends entries in the layout of ListCategoryKinds and relies on the same ascending order of
// categories in the definitions. Souls add nothing.
void CItemControl::ListGrantKnownKinds(const SGameResource* game, int category, std::vector<uint32_t>& out) const {
  if (category < 1 || category > 19 || defs_ == nullptr || category == cat::kSoul) return;
  const int first = defs_->GetFirstKindOfCategory(category);
  if (first < 0) return;
  if (category == cat::kHeart) {
    // Monster kinds in the order of their records' catalogue value (their kind numbers).
    (void)game;
    for (int m = 0; m < kMonsterKinds; ++m)
      if (IsHeartGrantKnown(m, cat::kHeart)) out.push_back(static_cast<uint32_t>(first) + (static_cast<uint32_t>(m) << 16));
    return;
  }
  std::vector<std::pair<uint16_t, int>> kinds;
  for (int k = first; k < GetDefinitionCount(); ++k) {
    const int c = GetItemDef(k).category;
    if (c == 0) continue;
    if (c > category) break;
    if (IsGrantKnown(k)) kinds.emplace_back(GetItemDef(k).sortKey, k);
  }
  // Only sortKey is compared; the stable sort leaves kinds with equal keys in ascending kind
  // order.
  std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& k : kinds) out.push_back(static_cast<uint32_t>(k.second));
}

void CItemControl::BuildGrantCatalogue(const SGameResource* game, int category, std::vector<uint32_t>& out,
                                       bool byReading) const {
  out.clear();
  if (category == 0) {
    for (int p = 1; p < 20; ++p) ListGrantKnownKinds(game, GetCategoryAtSortOrder(p), out);
  } else if (category >= 14) {
    for (int p = 14; p < 20; ++p) ListGrantKnownKinds(game, GetCategoryAtSortOrder(p), out);
  } else {
    ListGrantKnownKinds(game, category, out);
  }
  if (byReading) SortByReading(game, out);
}

// The three grant states of a kind (or the heart of a monster kind), weapon, shield, soul:
// 0 not yet seen, 1 seen and the target's table has the ability, 2 seen and it has not.
std::array<int, 3> CItemControl::GrantStates(const SGameResource& game, int kind, int monsterKind,
                                             uint16_t& ability) const {
  const int category = GetItemDef(kind).category;
  // A heart takes its ability from skills[8] of the monster's record, and its grant sets are
  // indexed by monster kind. Other kinds use their own number both as ability id and as index. A
  // monster without a record leaves `ability` at kNoId, which turns a seen grant into state 2
  // below.
  const bool heart = kind == item_kind::kHeart;
  ability = static_cast<uint16_t>(kind);
  if (heart) {
    SMonsterFields record;
    ability = game.definitions != nullptr && game.definitions->GetMonsterRecord(static_cast<uint16_t>(monsterKind), record)
                  ? record.skills[8]
                  : kNoId;
  }
  const std::vector<uint8_t>* sets[3] = {heart ? &heartWeaponGrantKnown : &weaponGrantKnown,
                                         heart ? &heartShieldGrantKnown : &shieldGrantKnown,
                                         heart ? &heartSoulGrantKnown : &soulGrantKnown};
  const int tables[3] = {CAbilityControl::kWeaponTable, CAbilityControl::kShieldTable, CAbilityControl::kCharacterTable};
  std::array<int, 3> states{};
  for (int t = 0; t < 3; ++t) {
    // These get state 2 whether or not the grant was ever seen: a soul for all three targets, a
    // pot only for the soul target.
    if (category == cat::kSoul || (t == 2 && category == cat::kPot)) {
      states[t] = 2;
      continue;
    }
    if (!TestBit(*sets[t], heart ? monsterKind : kind)) continue;
    states[t] = abilities_ != nullptr && ability != kNoId && abilities_->HasAbility(tables[t], ability) ? 1 : 2;
  }
  return states;
}

// Writes the three headings first and then the three states in the same order, so the states 1, 2,
// 0 end the text with 可能, #r不可 and #n未確認. The weapon and shield headings carry #g unless the item
// is of that very category.
std::string CItemControl::FormatGrantSummary(int kind, int monsterKind, const SGameResource& game) const {
  const int category = GetItemDef(kind).category;
  uint16_t ability = 0;
  const std::array<int, 3> states = GrantStates(game, kind, monsterKind, ability);
  std::string text;
  text += (category == cat::kWeapon ? std::string() : "#g") + SJ("武器に能力付与：\n");
  text += (category == cat::kShield ? std::string() : "#g") + SJ("盾に能力付与：\n");
  text += SJ(" 魂に能力付与：\n");
  for (int state : states) text += SJ(state == 1 ? "可能" : state == 2 ? "#r不可" : "#n未確認") + "\n";
  return text;
}

// Uses the states of FormatGrantSummary but puts each result under its own heading. `shown[t]`
// comes back true only for state 1, where ability text was written.
std::string CItemControl::FormatGrantDetails(int kind, int monsterKind, bool (&shown)[3], const SGameResource& game) const {
  const int category = GetItemDef(kind).category;
  uint16_t ability = 0;
  const std::array<int, 3> states = GrantStates(game, kind, monsterKind, ability);
  const char* heads[3] = {"[武器に能力付与]\n", "[盾に能力付与]\n", "[魂に能力付与]\n"};
  const int tables[3] = {CAbilityControl::kWeaponTable, CAbilityControl::kShieldTable, CAbilityControl::kCharacterTable};
  std::string text;
  for (int t = 0; t < 3; ++t) {
    shown[t] = states[t] == 1;
    if ((t == 0 && category != cat::kWeapon) || (t == 1 && category != cat::kShield)) text += "#g";
    text += SJ(heads[t]);
    // GrantStates gives state 1 only when abilities_ is set and the ability is not kNoId, so both
    // are used here without another test.
    if (states[t] == 1)
      text += abilities_->GetAbilityText(tables[t], ability, 0) + "\n" + SJ("器消費：") +
              std::to_string(abilities_->GetAbility(tables[t], ability).cost);
    else
      text += SJ(states[t] == 2 ? "#r不可\n " : "#n未確認\n ");
    text += "\n";
  }
  return text;
}
