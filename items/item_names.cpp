// Item names and identification: full names with state names, false names dealt per run,
// the player's names for kinds and memos for single items, and the seen, known and
// grant-knowledge records.
#include <algorithm>
#include <array>

#include "characters/character_control.h"
#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"

using namespace item_flag;
namespace cat = item_category;

namespace {

std::string FullWidth(int value) { return ToFullWidthNumber(value); }

// "+" before a positive value, the value unless it is 0.
std::string SignedValue(int value) {
  // Zero gives no text, so an unmodified item's name carries no number.
  if (value == 0) return {};
  std::string text = value > 0 ? "+" : "";
  text += FullWidth(value);
  return text;
}

// Replaces every occurrence, moving character by character so a trail byte never starts
// a match.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  // An empty `from` must never count as a match: compare would succeed with length 0 and `i` would
  // not advance, looping forever.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (!from.empty() && text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A Shift_JIS lead byte (0x81 to 0x9F, 0xE0 to 0xFC) is copied together with its trail byte. A
    // lead byte that ends the text is copied alone.
    const size_t step = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < text.size() ? 2 : 1;
    out.append(text, i, step);
    i += step;
  }
  return out;
}

}  // namespace

std::string ItemNumberText(int value) { return FullWidth(value); }

// Cuts the text at its last "の", so "AのBのC" gives "AのB". The scan steps over whole Shift_JIS
// characters, because a plain backward search could match in the middle of one. Text without "の",
// or with it only at the very start, comes back whole rather than empty.
std::string GetTextBeforeLastNo(const std::string& text) {
  const std::string no = SJ("の");
  size_t last = std::string::npos;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, no.size(), no) == 0) last = i;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    i += ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
  }
  if (last == std::string::npos || last == 0) return text;
  return text.substr(0, last);
}

std::string CItemControl::GetFullName(const SGameResource& game, uint16_t index) const {
  return GetFullName(Get(index), game);
}

// One nameId can point into either memo map, so both are searched. SetMemo picks new ids that
// neither map holds, which keeps the lookup from meeting two texts for one id.
std::string CItemControl::GetItemUserName(const SItem& item) const {
  if (item.nameId == kNoId) return {};
  if (auto it = itemMemos.find(item.nameId); it != itemMemos.end()) return it->second;
  if (auto it = storageMemos.find(item.nameId); it != storageMemos.end()) return it->second;
  return {};
}

// Returns 0 when the player has named the kind and 1 when not; on 1 `out` is left untouched. The
// name is appended, so `out` should come in empty unless a prefix is wanted.
int CItemControl::GetKindUserName(int kind, std::string& out) const {
  auto it = kindUserNames.find(kind);
  if (it == kindUserNames.end()) return 1;
  static const char* const kPrefixes[] = {"薬：", "巻物：", "杖：", "ペン：", "魔法石：", "壺：", "お守り："};
  // Categories 5 to 11 line up with the seven prefixes: category 7, for example, takes index 2,
  // the staff prefix.
  const int c = GetItemDef(kind).category;
  if (c >= 5 && c <= 11) out += SJ(kPrefixes[c - 5]);
  out += it->second;
  return 0;
}

// An empty name removes the entry instead of storing it, so a kind found in the map through this
// setter has a name to show.
void CItemControl::SetKindUserName(int kind, const std::string& name) {
  if (name.empty())
    kindUserNames.erase(kind);
  else
    kindUserNames[kind] = name;
}

// Finds the kind's row in its category, then uses the number dealt to that row as an index into
// the false names. With first kind 120 and positions {0, 1, 3}, kind 123 is row 2, and dealt[2] =
// 5 gives names[5]. Without definitions, outside categories 5 to 11, or with no valid dealt row,
// the general "unidentified item" text is returned.
std::string CItemControl::GetUnknownKindName(int kind) const {
  const int c = GetItemDef(kind).category;
  if (defs_ != nullptr && c >= 5 && c <= 11) {
    // The category's kinds are looked up in its own list, so a gap in the section (a
    // comment line) never reads past the names.
    const std::vector<int>& kinds = defs_->GetFalseNamePositions(c);
    const std::vector<std::string>& names = defs_->GetFalseNames(c);
    const int first = defs_->GetFirstKindOfCategory(c);
    const std::vector<int>& dealt = falsePositions_[c - 5];
    for (size_t row = 0; row < kinds.size(); ++row) {
      if (first + kinds[row] != kind) continue;
      if (row < dealt.size() && dealt[row] >= 0 && static_cast<size_t>(dealt[row]) < names.size())
        return names[dealt[row]];
      break;
    }
  }
  return SJ("正体不明のアイテム");
}

// Without a kind or without definitions only the question marks remain; otherwise the true name
// follows in brackets, whether or not the kind is identified.
std::string CItemControl::FormatUnknownName(const CItemDefinitions* defs, int kind) {
  std::string text = SJ("？？？");
  if (kind != kNoId && defs) {
    text += "[";
    text += defs->GetItemName(kind);
    text += "]";
  }
  return text;
}

// Names a circle after the pen kind that draws it, in the same order of preference as item names:
// true name, player's name, false name.
std::string CItemControl::GetSpellCircleName(int penKind) const {
  const std::string name = defs_ ? defs_->GetItemName(penKind) : std::string();
  if (IsKindIdentified(penKind)) return ReplaceAll(name, SJ("ペン"), SJ("魔法陣"));
  // Reads the map directly because GetKindUserName would put the pen prefix in front of the name.
  if (auto it = kindUserNames.find(penKind); it != kindUserNames.end()) return SJ("魔法陣：") + it->second;
  return ReplaceAll(GetUnknownKindName(penKind), SJ("インクのペン"), SJ("魔法陣"));
}

// Builds the displayed name in three stages: a frozen or wet state that hides everything else,
// then a body chosen by category, then the item's memo after a slash. Where the memo itself
// becomes the body it is cleared, so the last stage doesn't print it twice.
std::string CItemControl::GetFullName(const SItem& item, const SGameResource& game) const {
  const int c = item.category;
  const bool frozen = item.Has(kFrozen), wet = item.Has(kWet);
  // These returns come before the memo and the kind name are looked up, so a frozen or wet item
  // gives away neither. When both flags are set, frozen wins.
  if (c == cat::kScroll && (frozen || wet)) return SJ(frozen ? "凍った巻物" : "ぬれた巻物");
  if (c == cat::kFood && (frozen || wet)) return SJ(frozen ? "凍ったおにぎり" : "デロデロおにぎり");
  if (c == cat::kPotion && frozen) return SJ("凍った水薬");
  if (c == cat::kPen && frozen) return SJ("凍ったインクのペン");

  std::string memo = GetItemUserName(item);
  const std::string kindName = defs_ ? defs_->GetItemName(item.kind) : std::string();
  // The name of an unidentified-able kind: the true name, the player's name, the false name.
  const auto guarded = [&]() {
    // Food skips the identification test and goes by its true name. For the rest, an identified
    // kind outranks a name the player gave it.
    if (c == cat::kFood || IsKindIdentified(item.kind)) return kindName;
    std::string named;
    if (GetKindUserName(item.kind, named) == 0) return named;
    return GetUnknownKindName(item.kind);
  };
  std::string body;
  switch (c) {
    case cat::kWeapon:
    case cat::kShield:
      // With this setting on, a memo replaces the kind name and the plus value still follows it,
      // giving "memo+3" instead of "name+3/memo".
      if (!memo.empty() && GetGameConfig().memoOnlyWeapons) {
        body = memo;
        memo.clear();
      } else {
        body = kindName;
      }
      if (item.Has(kIdentified)) body += SignedValue(item.value);
      break;
    case cat::kArrow:
    case cat::kMedal:
      // The count is written only from 2 upwards; a single piece shows just its name.
      if (item.value > 1) body = FullWidth(item.value) + SJ(c == cat::kArrow ? "本の" : "枚の");
      body += kindName;
      break;
    case cat::kStone:
      if (item.value > 1) body = FullWidth(item.value) + SJ("個の");
      body += guarded();
      break;
    case cat::kFood:
    case cat::kPotion:
    case cat::kScroll:
      body = guarded();
      // Knowing the rank reveals the plus value only when the kind is identified too. A fully
      // identified item shows it regardless.
      if (item.Has(kIdentified) || (item.Has(kRankKnown) && IsKindIdentified(item.kind)))
        body += SignedValue(item.GetValue());
      break;
    case cat::kStaff:
    case cat::kPen:
    case cat::kCharm:
      body = guarded();
      // An unidentified item doesn't show its real number of uses. If extraA is below zero it
      // shows that instead: a charm that RustCharm took 2 from, starting at extraA 0, shows -2.
      if (item.Has(kIdentified))
        body += "[" + FullWidth(item.value) + "]";
      else if (item.extraA < 0)
        body += "[" + FullWidth(item.extraA) + "]";
      break;
    case cat::kPot: {
      body = guarded();
      // The clamp keeps the scan within the first ten slots whatever the value holds. Counting
      // stops at the first empty slot, so contents must be packed from the front. The text is free
      // space over capacity: capacity 5 with two items inside reads 3/5.
      const int capacity = std::clamp<int>(item.value, 0, 10);
      int filled = 0;
      while (filled < capacity && item.slots[filled] != kNoId) ++filled;
      body += "[" + FullWidth(capacity - filled) + "/" + FullWidth(capacity) + "]";
      if (item.extraC != 0) body += SJ("(ヒビ)");
      break;
    }
    case cat::kHeart:
      if (item.monsterKind != kNoId)
        body = game.characters->GetMonsterName(item.monsterKind) + SJ("の心");
      else
        body = kindName;
      body += SignedValue(item.value);
      break;
    case cat::kSoul:
      // A soul with a monster is named as that monster's pot, and a memo stands in for the
      // monster's name. The bracket shows a positive value as it is, a blank for 0, and "!" with
      // the magnitude below 0, so -3 reads "!3".
      if (item.monsterKind != kNoId) {
        if (!memo.empty()) {
          body = memo;
          memo.clear();
        } else {
          body = game.characters->GetMonsterName(item.monsterKind);
        }
        body += SJ("の壺") + "[";
        if (item.value > 0)
          body += FullWidth(item.value);
        else if (item.value == 0)
          body += " ";
        else
          body += "!" + FullWidth(-item.value);
        body += "]";
      } else {
        body = kindName;
        // The monster this soul has marked, while it is on the floor.
        const int marked = item.slots[0] != kNoId ? game.characters->FindSlotById(item.slots[0]) : -1;
        if (marked >= 0) {
          const ICharacter& monster = game.characters->GetCharacter(marked);
          if (monster.GetMonsterType() != kNoId)
            body += "[" + game.characters->GetMonsterName(monster.GetMonsterType()) + "]";
        }
      }
      break;
    case cat::kMoney:
      body = FullWidth(item.GetValue()) + kindName;
      break;
    case cat::kWing:
    case cat::kTrap:
    case 19:
      body = kindName;
      break;
    default:
      // A category with no case above yields an empty name, and its memo is dropped as well.
      return {};
  }
  if (!memo.empty()) body += "/" + memo;
  return body;
}

// A nonzero mode asks for partial identification, which reveals the rank but not the item. Free
// pool entries are left alone so that no kind is learned from them.
void CItemControl::Identify(SGameResource&, uint16_t index, int mode) {
  SItem& item = GetItem(index);
  if (!item.IsFree()) Identify(item, mode != 0);
}

// Updates the item and its kind together, since names test both. The partial form marks only the
// rank as known and keeps the player's name for the kind. The full form also uncovers the hidden
// state and drops that name, which the true name now replaces.
void CItemControl::Identify(SItem& item, bool partial) {
  SizeKnowledgeSets();
  if (partial) {
    item.flags |= kRankKnown;
    SetBit(rankKnownKinds, item.kind, true);
    return;
  }
  item.flags = static_cast<uint16_t>((item.flags | kIdentified | kRankKnown) & ~kStateHidden);
  SetBit(identifiedKinds, item.kind, true);
  SetBit(rankKnownKinds, item.kind, true);
  kindUserNames.erase(item.kind);
}

// Clears the flags for shop ownership, wetness, freezing, temporary items and unpaid goods from
// the pool's items, then identifies them fully. Their kinds become identified as well, and the
// player's names for those kinds go.
void CItemControl::IdentifyAllForStorage() {
  for (int i = 0; i < highWater_; ++i) {
    SItem& item = pool_[i];
    if (item.IsFree()) continue;
    item.flags &= static_cast<uint16_t>(~(kShopGoods | kWet | kFrozen | kTemporary | kUnpaid));
    Identify(item, false);
  }
}

// Resets what the run knows, then decides which kinds start out identified: categories without
// false names outright, a random share of the others, and the dungeon's own list. Items already in
// the pool come last. The seen sets are cleared here, but knownKinds and the known monster sets
// are kept.
void CItemControl::InitIdentification(SGameResource& game) {
  SizeKnowledgeSets();
  kindUserNames.clear();
  for (auto* set : {&identifiedKinds, &rankKnownKinds, &seenKinds, &seenHeartMonsters, &seenSoulMonsters})
    ClearBitArray(*set);
  const int count = GetDefinitionCount();
  const auto know = [&](int kind) {
    SetBit(identifiedKinds, kind, true);
    SetBit(rankKnownKinds, kind, true);
  };
  // A storage run knows the whole item table and returns before the random draws below.
  if (game.IsStorageRun()) {
    for (int k = 0; k < count; ++k) know(k);
    return;
  }
  std::set<uint16_t> collectable;
  game.dungeonData.item.CollectItemIds(collectable, game);
  // The collectable kinds sorted into their categories in one pass, each in ascending
  // order as the draws below expect.
  std::array<std::vector<int>, 20> byCategory;
  for (uint16_t k : collectable) {
    if (k >= count) continue;
    const size_t category = GetItemDef(k).category;
    if (category < byCategory.size()) byCategory[category].push_back(k);
  }
  for (int category = 0; category < 20; ++category) {
    std::vector<int>& kinds = byCategory[static_cast<size_t>(category)];
    if (category < 5 || category > 11) {
      for (int k : kinds) know(k);
      continue;
    }
    auto it = game.dungeonData.base.identifyChances.find(category);
    // A category with no chance entry, or with a zero denominator, starts wholly unidentified.
    // Skipping it also avoids dividing by zero and leaves the generator untouched.
    if (it == game.dungeonData.base.identifyChances.end() || it->second.denominator == 0) continue;
    ShuffleInts(kinds, game.rand);
    // The share is rounded down but is at least one kind: 7 kinds at 1/3 give 2, while 2 kinds at
    // 1/3 give 0, raised to 1. The loop limit covers a fraction above one.
    size_t n = static_cast<uint32_t>(kinds.size()) * it->second.numerator /
               static_cast<uint32_t>(it->second.denominator);
    if (n == 0 && !kinds.empty()) n = 1;
    for (size_t i = 0; i < n && i < kinds.size(); ++i) know(kinds[i]);
  }
  for (uint16_t k : game.dungeonData.base.identifiedKinds)
    if (k > 0 && k < count) know(k);
  // Identifying the existing items also identifies their kinds, adding to those chosen above.
  for (int i = 0; i < highWater_; ++i)
    if (!pool_[i].IsFree()) Identify(pool_[i], false);
}

// Sorting first makes the result depend on the values and the draws alone, not on the order left
// by an earlier deal. Each step swaps position i with one from i to n - 1, and the generator is
// called for the last position too, which can only swap with itself.
void CItemControl::ShuffleNameOrder(std::vector<int>& positions, CRand& rand) {
  std::sort(positions.begin(), positions.end());
  const uint32_t n = static_cast<uint32_t>(positions.size());
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t j = rand.GetRange(i, n);
    std::swap(positions[i], positions[j]);
  }
}

void CItemControl::ShuffleUnknownNames(CRand& rand) {
  // The dealt list holds row indices into the category's names: the same draws as dealing
  // the positions themselves, and never an index outside the names.
  for (int c : {5, 6, 7, 8, 10, 9, 11}) {
    // Without definitions the lists become empty, and GetUnknownKindName falls back to its general
    // text.
    const size_t rows = defs_ ? defs_->GetFalseNames(c).size() : 0;
    std::vector<int>& dealt = falsePositions_[c - 5];
    dealt.resize(rows);
    for (size_t i = 0; i < rows; ++i) dealt[i] = static_cast<int>(i);
    ShuffleNameOrder(dealt, rand);
  }
}

// Sets, replaces or erases the memo in `own` (one of the two memo maps); a new memo takes
// the lowest id neither map holds.
int CItemControl::SetMemo(std::map<int, std::string>& own, SItem& item, const std::string& text) {
  // Only an id held in `own` is edited in place. An item whose id belongs to the other map gets a
  // new id below, and the old text stays in that other map.
  if (item.nameId != kNoId && own.count(item.nameId)) {
    if (text.empty()) {
      own.erase(item.nameId);
      item.nameId = kNoId;
    } else {
      own[item.nameId] = text;
    }
    return 0;
  }
  // Clearing a memo that isn't in this map changes nothing, the item's nameId included, and still
  // counts as success.
  if (text.empty()) return 0;
  for (int id = 0; id < kMemoIds; ++id) {
    if (itemMemos.count(id) || storageMemos.count(id)) continue;
    own[id] = text;
    item.nameId = static_cast<uint16_t>(id);
    return 0;
  }
  // With all kMemoIds ids taken the memo is refused, and the item keeps the nameId it had.
  return 1;
}

int CItemControl::SetItemUserName(SItem& item, const std::string& text) { return SetMemo(itemMemos, item, text); }

int CItemControl::SetStorageItemUserName(SItem& item, const std::string& text) {
  return SetMemo(storageMemos, item, text);
}

void CItemControl::RecordSeenKind(SGameResource&, uint16_t index) {
  const SItem& item = Get(index);
  if (!item.IsFree()) RecordSeenKind(item.kind, item.monsterKind);
}

// Hearts and souls are recorded by monster, since the kind alone doesn't tell one from another;
// other kinds go into dictionaryKinds. The kind is marked seen in either case, but known only if
// it is identified at this moment.
void CItemControl::RecordSeenKind(int kind, int monsterKind) {
  if (kind < 0 || kind == kNoId) return;
  SizeKnowledgeSets();
  const int c = GetItemDef(kind).category;
  if (c == cat::kHeart) {
    SetBit(knownHeartMonsters, monsterKind, true);
    SetBit(seenHeartMonsters, monsterKind, true);
  } else if (c == cat::kSoul) {
    SetBit(knownSoulMonsters, monsterKind, true);
    SetBit(seenSoulMonsters, monsterKind, true);
  } else {
    dictionaryKinds.insert(kind);
  }
  SetBit(seenKinds, kind, true);
  if (IsKindIdentified(kind)) SetBit(knownKinds, kind, true);
}

// Remembers that a material gives an ability to a target: 1 for weapons, 2 for shields, 13 for
// souls. Hearts are recorded by monster at once. For other materials an identified kind is
// recorded now, and an unidentified one is queued until CommitQueuedGrantKnowledge, so the record
// doesn't give the kind away early.
void CItemControl::RecordSeenAbility(int target, int materialKind, int monsterKind) {
  if (materialKind == kNoId || materialKind < 0 || target == 0) return;
  if (materialKind == item_kind::kHeart) {
    if (target == 1) SetBit(heartWeaponGrantKnown, monsterKind, true);
    if (target == 2) SetBit(heartShieldGrantKnown, monsterKind, true);
    if (target == 13) SetBit(heartSoulGrantKnown, monsterKind, true);
    return;
  }
  std::vector<uint8_t>* set = target == 1 ? &weaponGrantKnown : target == 2 ? &shieldGrantKnown
                                            : target == 13 ? &soulGrantKnown : nullptr;
  if (set == nullptr || TestBit(*set, materialKind)) return;
  if (IsKindIdentified(materialKind)) {
    SetBit(*set, materialKind, true);
  } else {
    const int code = target == 1 ? 1 : target == 2 ? 2 : 3;
    // The low two bits hold the target code and the rest the kind: kind 120 on a shield is 120 * 4
    // + 2 = 482, which the commit splits back into 2 and 120. A kind must stay below 16384 to fit.
    queuedGrantKnowledge.insert(static_cast<uint16_t>((materialKind << 2) | code));
  }
}

// Moves the queued entries into the permanent sets without testing whether their kinds have been
// identified since, then empties the queue so they aren't applied again.
void CItemControl::CommitQueuedGrantKnowledge() {
  for (uint16_t entry : queuedGrantKnowledge) {
    const int which = entry & 3;
    std::vector<uint8_t>* set = which == 1 ? &weaponGrantKnown : which == 2 ? &shieldGrantKnown
                                 : which == 3 ? &soulGrantKnown : nullptr;
    if (set) SetBit(*set, entry >> 2, true);
  }
  queuedGrantKnowledge.clear();
}

// Unlike RecordSeenKind, this makes seen kinds known even if they were never identified. The loop
// stops at the shorter of the two arrays.
void CItemControl::MarkSeenKindsKnown() {
  SizeKnowledgeSets();
  for (size_t b = 0; b < seenKinds.size() && b < knownKinds.size(); ++b) knownKinds[b] |= seenKinds[b];
}

// Adds to the dictionary passed in without clearing it, unlike ListKnownKinds.
void CItemControl::ExportKnownKinds(std::set<int>& dictionary) const {
  for (int k = 0; k < GetDefinitionCount(); ++k)
    if (IsKindKnown(k)) dictionary.insert(k);
}

void CItemControl::ListKnownKinds(std::vector<int>& out, int category, const std::string& filter) const {
  out.clear();
  if (defs_ == nullptr) return;
  for (int k = 0; k < GetDefinitionCount(); ++k) {
    const SItemDef& def = GetItemDef(k);
    if (def.category != category) continue;
    // The second test catches a kind that was seen first and identified later, whose known bit may
    // not be set yet.
    if (!(TestBit(knownKinds, k) || (TestBit(seenKinds, k) && IsKindIdentified(k)))) continue;
    if (def.reading.empty()) continue;
    // The filter matches the start of the reading, not its middle; an empty filter lets the whole
    // category through.
    if (!filter.empty() && def.reading.compare(0, filter.size(), filter) != 0) continue;
    out.push_back(k);
  }
}

// Collects the facts that decide how the name is marked in messages and hands them over with the
// full name.
std::string CItemControl::GetMessageName(const SGameResource& game, uint16_t index) const {
  const SItem& item = Get(index);
  SItemColorFacts facts;
  facts.kind = item.kind;
  facts.category = item.category;
  facts.value = item.GetValue();
  facts.identified = IsIdentified(item);
  facts.stateHidden = item.Has(item_flag::kStateHidden);
  facts.sealed = item.IsSealed();
  facts.cursed = item.Has(item_flag::kCursed);
  facts.protectedItem = item.Has(item_flag::kProtected);
  return ItemNameTextFor(facts, GetFullName(item, game));
}
