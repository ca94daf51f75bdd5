/*
 * Turns the item table and the weapon table into lookups by item kind, where a kind is the place
 * of its line in the file. LoadItemDefinitions adds one entry to defs_ per line, skipped lines
 * included, and then builds the name index and calls ComputeSortKeys, which both need the full
 * list. Readers go through GetItemDef, which prefers an entry of overrides_, and the text getters
 * fall back to the built-in definition where an override leaves a text empty. The weapon values
 * sit in three parallel vectors indexed by the same kind, and their getters ask the item table
 * whether the kind is a weapon.
 */
#include "items/item_definitions.h"

#include <algorithm>
#include <cstring>

#include "tables/item_categories.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "tables/no_id.h"
#include "tables/system_data.h"
#include "tables/text_field.h"

namespace {

// Lookups that return references hand these out when they have nothing to give, so they must
// outlive every call; a local object would leave the caller with a dangling reference.
const SItemDef kEmptyDef{};
const std::vector<std::string> kNoNames;
const std::vector<int> kNoPositions;

// Wraps instead of clamping: 65535 becomes -1 and 70000 becomes 4464.
int16_t ToShort(int value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
uint16_t ToUshort(int value) { return static_cast<uint16_t>(value); }

// Moves the caller's cursor past one cell, so the order of the calls must follow the order of the
// columns.
int ReadNumber(std::string_view& cursor) { return ScanDecimal(ReadTextCell(cursor)); }

// Condition numbers of the duration placeholders, in the order they are replaced.
struct SDurationName {
  const char* name;
  // Indexes both arrays of SConditionDurations, so it must stay below their size of 34; the
  // highest one here is 33.
  int condition;
};
constexpr SDurationName kDurationNames[] = {
    {"%confusion", 0}, {"%sleep", 1},      {"%seal", 2},       {"%stop", 3},
    {"%blindness", 4}, {"%illusion", 5},   {"%freeze", 6},     {"%trap", 8},
    {"%shadow", 7},    {"%substitute", 11}, {"%speeddown", 12}, {"%weakness", 14},
    {"%speedup", 28},  {"%invisible", 30}, {"%strong", 31},    {"%hide", 32},
    {"%angry", 33},
};

}  // namespace

// Kind 0 is a real entry, so a category without items needs -1 rather than the zero the array
// starts with.
CItemDefinitions::CItemDefinitions() { firstKind_.fill(-1); }

int ParseSpellRangeName(std::string_view name) {
  // The place in this list is the answer, so the entries can't be reordered.
  static const char* const kNames[] = {"無し", "上", "部屋", "フロア", "味方"};
  for (int i = 0; i < 5; ++i) {
    if (name == SJ(kNames[i])) return i;
  }
  return 0;
}

void ReplaceNumberPlaceholder(std::string& text, const std::string& placeholder,
                              long long value) {
  if (placeholder.empty()) return;
  const std::string number = std::to_string(value);
  // The result grows in a second string and inserted digits are not scanned again, so a value
  // can't form a new match with the text around it.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, placeholder.size(), placeholder) == 0) {
      out += number;
      i += placeholder.size();
      continue;
    }
    // A length of 0 still moves on by one byte, otherwise the loop would never end. A length that
    // runs past the end of the text is cut by append and ends the loop.
    const size_t len = sjis::CharLength(text, i);
    out.append(text, i, len == 0 ? 1 : len);
    i += len == 0 ? 1 : len;
  }
  text.swap(out);
}

int CItemDefinitions::LoadItemDefinitions(const std::string& path) {
  CFile file;
  // Empties what was read from the item file. The overrides are not touched, so they outlive a
  // reload.
  const auto clearAll = [this] {
    defs_.clear();
    nameToKind_.Reset(0);
    firstKind_.fill(-1);
    for (auto& list : falseNames_) list.clear();
    for (auto& list : falseNamePositions_) list.clear();
  };
  if (file.Read(path) != 0) {
    // Names must not point at kinds that are gone.
    clearAll();
    defs_.push_back(SItemDef{});
    return 1;
  }
  // This check comes before clearAll, so a bad header leaves the loaded definitions usable.
  if (CheckDataHeader(file) != 0) return -1;
  clearAll();
  // One definition for the money, one for each line: room made once, not grown by copying.
  defs_.reserve(CountLines(file) + 2);

  // Kind 0 has no line in the file. Because it is added ahead of the loop, it can be found by name
  // but is not entered in firstKind_.
  SItemDef& money = defs_.emplace_back();
  money.category = 16;
  money.name = SJ("ゴールド");
  money.description = SJ("お金。\n店で買い物をするときなどに使用する。");
  defs_.emplace_back();  // the header line

  int category = 0;
  std::string_view line;
  while (file.ReadLineView(line) == 0) {
    // With the money and the header in place, the first line read here is kind 2. Each path
    // through the loop must add exactly one entry, or all later kinds would slip against their
    // lines.
    const int kind = static_cast<int>(defs_.size());
    if (line.starts_with("//")) {
      defs_.emplace_back();
      continue;
    }
    if (line.starts_with("<")) {
      defs_.emplace_back();
      // The first such line starts category 1; an item above it would get category 0.
      ++category;
      continue;
    }
    std::string_view cursor(line);
    const std::string_view keyCell = ReadTextCell(cursor);
    const uint16_t keyNumber = ToUshort(ScanDecimal(keyCell));
    const std::string_view name = ReadTextCell(cursor);
    // The reference holds only while defs_ doesn't grow, so nothing may be added before this pass
    // ends.
    SItemDef& def = defs_.emplace_back();
    if (name.empty()) {
      // A line without a name takes up its kind and keeps its key, but enters neither the name
      // index nor firstKind_.
      def.sortKey = keyNumber;
      continue;
    }
    def.name.assign(name);
    // 0xFFFF marks a key that ComputeSortKeys has to fill in. A cell that says 65535 is treated
    // the same way.
    def.sortKey = keyCell.empty() ? 0xFFFF : keyNumber;
    def.base = ToShort(ReadNumber(cursor));
    def.max = ToUshort(ReadNumber(cursor));
    const std::string_view powerCell = ReadTextCell(cursor);
    // Pens write this column as a range name, other categories as a number.
    def.power =
        category == item_category::kPen ? ToUshort(ParseSpellRangeName(powerCell)) : ToUshort(ScanDecimal(powerCell));
    def.rank = ToUshort(ReadNumber(cursor));
    def.appearWeight = ToUshort(ReadNumber(cursor));
    def.description.assign(ReadTextCell(cursor));
    def.reading.assign(ReadTextCell(cursor));
    if (category >= kFalseNameFirstCategory && category <= kFalseNameLastCategory) {
      const size_t slot = static_cast<size_t>(category - kFalseNameFirstCategory);
      falseNames_[slot].emplace_back(ReadTextCell(cursor));
      // The first kind of the category is this one when it has none yet.
      const int first = firstKind_[static_cast<size_t>(category)] < 0
                            ? kind
                            : firstKind_[static_cast<size_t>(category)];
      // If the category starts at kind 120, a name at kind 123 gets position 3. Comment lines in
      // between count too, so positions can have gaps.
      falseNamePositions_[slot].push_back(kind - first);
    }
    def.category = ToUshort(category);
    // Category lines beyond the 19th run past firstKind_. Their items are still stored, but the
    // category has no first kind.
    if (category >= 0 && category < static_cast<int>(firstKind_.size()) &&
        firstKind_[static_cast<size_t>(category)] < 0) {
      firstKind_[static_cast<size_t>(category)] = kind;
    }
  }
  // Each name keeps its first kind; lines that define no item have no name.
  nameToKind_.Reset(defs_.size());
  for (size_t kind = 0; kind < defs_.size(); ++kind) {
    if (defs_[kind].name.empty()) continue;
    nameToKind_.Add(defs_[kind].name, static_cast<uint32_t>(kind), NameOf());
  }
  ComputeSortKeys();
  return 0;
}

void CItemDefinitions::ComputeSortKeys() {
  // Kinds without a key of their own are numbered by their place among all ordering
  // keys (rank first, then kind). Kinds whose computed key equals another's share its
  // number instead of being left without one.
  // The keys are sorted as (key, kind) pairs in one array: one allocation, not a node and
  // a list per kind.
  std::vector<std::pair<uint32_t, size_t>> order;
  order.reserve(defs_.size());
  for (size_t kind = 0; kind < defs_.size(); ++kind) {
    const SItemDef& def = defs_[kind];
    // A kind of rank 2 at place 40 gets 2 * 65536 + 40 = 131112. Keys from the file are below
    // 65535, so they sort ahead of computed ones of rank 1 or more.
    const uint32_t key = def.sortKey != 0xFFFF
                             ? def.sortKey
                             : static_cast<uint32_t>(def.rank) * 65536u +
                                   static_cast<uint32_t>(kind);
    order.emplace_back(key, kind);
  }
  std::sort(order.begin(), order.end());
  uint16_t counter = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    // Equal keys share one number: for the keys 5, 5, 7 and 65636 the counter reads 0, 0, 1 and 2,
    // so a kind of rank 1 at place 100 gets 2.
    if (i > 0 && order[i].first != order[i - 1].first) ++counter;
    const size_t kind = order[i].second;
    // Keys from the file stay as they are. Writing here can't disturb the order, as the keys were
    // copied beforehand.
    if (defs_[kind].sortKey == 0xFFFF) defs_[kind].sortKey = counter;
  }
}

int CItemDefinitions::LoadWeaponTable(const std::string& path) {
  CFile file;
  if (file.Read(path) != 0) {
    // With a single entry, every kind above 0 lies beyond the table and reads as 0 in WeaponValue.
    weaponWeights_.assign(1, 0);
    weaponSounds_.assign(1, -1);
    weaponMotions_.assign(1, 0);
    return 1;
  }
  if (CheckDataHeader(file) != 0) return -1;
  // Two entries stand for the money and the header line, so the lines that follow start at kind 2
  // as in the item table. The three lists must always grow together.
  weaponWeights_ = {0, 1};
  weaponSounds_ = {-1, -1};
  weaponMotions_ = {0, 0};
  std::string line;
  while (file.ReadLine(line) == 0) {
    std::string_view cursor(line);
    const std::string first = line.rfind("//", 0) == 0 ? std::string() : ReadTextField(cursor);
    if (first.empty()) {
      weaponWeights_.push_back(0);
      weaponSounds_.push_back(-1);
      weaponMotions_.push_back(0);
      continue;
    }
    weaponWeights_.push_back(ScanDecimal(first));
    weaponSounds_.push_back(ReadNumber(cursor));
    weaponMotions_.push_back(ReadNumber(cursor));
  }
  return 0;
}

// The range check comes first, so an override for a kind outside the table is never returned. The
// reference may point into overrides_ and is dead after ClearOverrides.
const SItemDef& CItemDefinitions::GetItemDef(int kind, bool baseOnly) const {
  if (kind < 0 || kind >= GetCount()) return kEmptyDef;
  if (!baseOnly) {
    const auto it = overrides_.find(kind);
    if (it != overrides_.end()) return it->second;
  }
  return defs_[static_cast<size_t>(kind)];
}

std::string CItemDefinitions::GetItemName(int kind, bool baseOnly) const {
  const SItemDef& def = GetItemDef(kind, baseOnly);
  return def.name.empty() ? GetItemDef(kind, true).name : def.name;
}

std::string CItemDefinitions::GetItemReading(int kind, bool baseOnly) const {
  const SItemDef& def = GetItemDef(kind, baseOnly);
  return def.reading.empty() ? GetItemDef(kind, true).reading : def.reading;
}

std::string CItemDefinitions::GetItemDescription(int kind,
                                                 const SConditionDurations& durations) const {
  const SItemDef& def = GetItemDef(kind);
  // Only the text falls back to the built-in definition; the numbers filled in below still come
  // from the override.
  std::string text = def.description.empty() ? GetItemDef(kind, true).description
                                             : def.description;
  ReplaceNumberPlaceholder(text, "%base", def.base);
  ReplaceNumberPlaceholder(text, "%max", def.max);
  // Monster placeholders first, so "%sleep_m" is never read as "%sleep" plus "_m".
  for (const auto& entry : kDurationNames) {
    ReplaceNumberPlaceholder(text, std::string(entry.name) + "_m",
                             durations.monster[static_cast<size_t>(entry.condition)]);
  }
  for (const auto& entry : kDurationNames) {
    ReplaceNumberPlaceholder(text, entry.name,
                             durations.party[static_cast<size_t>(entry.condition)]);
  }
  return text;
}

int CItemDefinitions::SetOverrideDefinition(int kind, const SItemDef& def) {
  // An entry already there is left alone and the answer is 0 either way, so replacing one takes
  // ClearOverrides first.
  overrides_.emplace(kind, def);
  return 0;
}

namespace {
int WeaponValue(const CItemDefinitions& defs, const std::vector<int>& list, int kind) {
  // Asks the built-in definition, so an override that changes the category doesn't change which
  // kinds have weapon values.
  if (defs.GetItemDef(kind, true).category != item_category::kWeapon) return 0;
  if (kind < 0 || static_cast<size_t>(kind) >= list.size()) return 0;
  return list[static_cast<size_t>(kind)];
}
}  // namespace

int CItemDefinitions::GetWeaponWeight(int kind) const {
  return WeaponValue(*this, weaponWeights_, kind);
}
int CItemDefinitions::GetWeaponSound(int kind) const {
  return WeaponValue(*this, weaponSounds_, kind);
}
int CItemDefinitions::GetWeaponMotion(int kind) const {
  return WeaponValue(*this, weaponMotions_, kind);
}

// Searches built-in names only, as the index reads them from defs_; a name given by an override is
// not found.
uint16_t CItemDefinitions::GetItemKindByName(const std::string& name) const {
  const uint32_t place = nameToKind_.Find(name, NameOf());
  return place == CNameIndex::kNone ? kNoId : ToUshort(static_cast<int>(place));
}

int CItemDefinitions::GetFirstKindOfCategory(int category) const {
  if (category < 0 || category >= static_cast<int>(firstKind_.size())) return -1;
  return firstKind_[static_cast<size_t>(category)];
}

const std::vector<std::string>& CItemDefinitions::GetFalseNames(int category) const {
  if (category < kFalseNameFirstCategory || category > kFalseNameLastCategory) return kNoNames;
  return falseNames_[static_cast<size_t>(category - kFalseNameFirstCategory)];
}

const std::vector<int>& CItemDefinitions::GetFalseNamePositions(int category) const {
  if (category < kFalseNameFirstCategory || category > kFalseNameLastCategory) {
    return kNoPositions;
  }
  return falseNamePositions_[static_cast<size_t>(category - kFalseNameFirstCategory)];
}
