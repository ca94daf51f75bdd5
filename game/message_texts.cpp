// The coloured names and numbers that event messages are built from: the heroine "#1",
// monsters and other characters "#4", allies "#9", boxes "#7", numbers "#3".
#include "game/message_texts.h"

#include "game/ability_ids.h"
#include "game/character_conditions.h"
#include "game/character_kinds.h"
#include "game/game_resource.h"
#include "game/music_ids.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"

namespace {

// Types 0-23 are the companions' forms, the storage keeper and the shopkeepers.
constexpr uint16_t kFirstSkillId = 458;

// Takes digits from the lowest up and puts each in front: 105 gives 5, 0, 1 and so "１０５". The test
// comes after the first pass, so that 0 still yields one digit.
std::string Digits(uint64_t v) {
  static const char* const kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::string body;
  do {
    body.insert(0, SJ(kDigits[v % 10]));
    v /= 10;
  } while (v > 0);
  return body;
}

}  // namespace

std::string ToFullWidthNumber(int64_t n) {
  if (n < 0) {
    // Appended rather than written as "-" + Digits(...): GCC 12 warns of an overlapping
    // copy in the inlined insert of that form, wrongly.
    std::string text = "-";
    // Adding 1 before negating keeps the smallest int64_t from overflowing; the 1 is put back in
    // unsigned arithmetic. For -5: -(-4) = 4, then 5.
    text += Digits(static_cast<uint64_t>(-(n + 1)) + 1);
    return text;
  }
  return Digits(static_cast<uint64_t>(n));
}

std::string ToFullWidthNumberUnsigned(uint32_t n) { return Digits(n); }

std::string SGameResource::GetNumberText(int value) { return "#3" + ToFullWidthNumber(value) + "#"; }

// The order of the tests decides which name wins. The player is answered first, so her own
// blindness or invisibility never hides her name.
std::string SGameResource::GetCharacterNameText(const ICharacter& character) const {
  const ICharacter& player = characters.Lower().GetCharacter(-1);
  if (&character == &player) {
    // The companions' first ranks carry the companion names; a heroine in a heart's
    // body is named by her own family.
    return "#1" + characters.Lower().GetMonsterName(static_cast<uint16_t>(character.GetFamily(true) * 4)) + "#";
  }
  const int kind = character.GetKind();
  const bool invisible = character.Good().invisibility > 0 && !character.Bad().revealed;
  // Comes before the blindness test, so an unseen enemy is called that even by a blinded player.
  // Allies are exempt here, but not from the next test.
  if (invisible && kind != characters::kKindAlly && !IsFloorSkillActive(ability::kTrueSight))
    return "#4" + SJ("見えない敵") + "#";
  if (player.Bad().blindness > 0 || player.Bad().hallucination > 0) return "#4" + SJ("何者か") + "#";
  // Has no colour code and needs no monster type, so it comes before the kNoId test.
  if (kind == characters::kKindObject) return SJ("氷の柱");
  const uint16_t type = character.GetMonsterType();
  if (kind == characters::kKindBox) return "#7" + characters.Lower().GetMonsterName(type) + "#";
  if (type == kNoId) return {};
  if (kind == characters::kKindAlly) {
    // Lower types are named by the first type of their family, so family 2 is always named as type
    // 8 whatever the rank.
    const uint16_t named =
        type >= characters::kFirstOrdinaryType ? type : static_cast<uint16_t>(character.GetFamily(false) * 4);
    return "#9" + characters.Lower().GetMonsterName(named) + "#";
  }
  // A monster showing a second form is named after it.
  const SGoodCondition& good = character.Good();
  const uint16_t shown = good.disguiseTurns > 0 && good.disguiseType != kNoId ? good.disguiseType : type;
  std::string text = "#4" + characters.Lower().GetMonsterName(shown);
  // The level is the character's own even under a disguise. Level 1 is left out; level 3 appends
  // "Lv３".
  const int level = character.GetEffectiveLevel(*this, false);
  if (level > 1) text += "Lv" + ToFullWidthNumber(level);
  return text + "#";
}

std::string SGameResource::GetPlayerNameText() const { return GetCharacterNameText(characters.Lower().GetCharacter(-1)); }

std::string SGameResource::GetSlotNameText(int slot) const {
  // GetCharacter takes -1 as the player, but here it means no character; GetPlayerNameText serves
  // the player.
  if (slot == -1) return {};
  return GetCharacterNameText(characters.Lower().GetCharacter(slot));
}

std::string SGameResource::GetAbilityNameText(uint16_t id) const {
  // Abilities (below the skills' ids) are named with "の能力".
  std::string name = abilities->GetAbilityName(id);
  if (id < kFirstSkillId) name += SJ("の能力");
  return "#2" + name + "#";
}

// `open` and `close` must differ: the open test comes first, so with equal characters the depth
// would never fall.
std::string ReadBracketedText(std::string_view& cursor, char open, char close) {
  if (cursor.empty() || cursor.front() != open) return std::string(cursor);
  int depth = 0;
  // Steps by whole characters, since a trail byte can equal a bracket: "ー" is 0x81 0x5B in CP932,
  // and 0x5B is "[".
  for (size_t i = 0; i < cursor.size(); i += sjis::CharLength(cursor, i)) {
    if (cursor[i] == open) {
      ++depth;
    } else if (cursor[i] == close && --depth == 0) {
      // For "[a[b]c]d" the depth returns to 0 at index 6, giving "a[b]c" and leaving "d" at the
      // cursor.
      std::string inside(cursor.substr(1, i - 1));
      cursor.remove_prefix(i + 1);
      return inside;
    }
  }
  // No matching close: everything after the open bracket.
  std::string inside(cursor.substr(1));
  cursor.remove_prefix(cursor.size());
  return inside;
}

// The storage run outranks a goal floor, and both outrank the layout. Kinds 20 to 29, negative
// ones and those above 34 have no track.
int FloorMusicTrackFor(bool storageRun, bool goalFloor, int layoutKind) {
  if (storageRun) return music::kCamp;
  if (goalFloor) return music::kGoalFloor;
  if (layoutKind == 0) return music::kCamp;
  if (layoutKind >= 1 && layoutKind <= 3) return music::kCaves;
  if (layoutKind == 4 || layoutKind == 5) return music::kRuins;
  if (layoutKind == 6) return music::kGoalFloor;
  if (layoutKind == 7) return music::kDesert;
  if (layoutKind >= 8 && layoutKind <= 10) return music::kMetalHalls;
  if (layoutKind >= 11 && layoutKind <= 13) return music::kTemple;
  if (layoutKind >= 14 && layoutKind <= 16) return music::kRuinedTown;
  if (layoutKind >= 17 && layoutKind <= 19) return music::kOldMine;
  if (layoutKind == 30 || layoutKind == 31) return music::kIceFloor;
  if (layoutKind == 32 || layoutKind == 33) return music::kLavaFloor;
  if (layoutKind == 34) return music::kPatternFloor;
  return music::kNone;
}

// The first match wins, so the order of the tests is the priority, and it differs by category: an
// identified shield both cursed and protected shows "#b", while a soul with the same state shows
// "#8".
std::string ItemColorCodeFor(const SItemColorFacts& item) {
  constexpr uint8_t kWeapon = 1, kShield = 2, kSoul = 13, kTrap = 17;
  if (item.category == 0) return {};
  if (item.kind == item_kind::kAlwaysCursedLooking) return "#b";
  if (item.category == kTrap) return "#6";
  if (item.category == kWeapon || item.category == kShield) {
    // Must stay ahead of the state tests, or the colour would give away a curse or seal on an
    // unidentified weapon or shield.
    if (!item.identified) return "#y";
    if (item.costOverSlots) return "#p";
    if (item.sealed) return "#1";
    if (item.cursed) return "#b";
    if (item.protectedItem) return "#8";
    if (item.hasAbilities) return "#g";
    if (item.plusAtMaximum) return "#r";
    return {};
  }
  if (item.category == kSoul) {
    if (item.value < 0) return "#d";
    if (item.costOverSlots) return "#p";
    if (item.stateHidden && !item.identified) return "#y";
    if (item.protectedItem) return "#8";
    if (item.cursed) return "#b";
    if (item.sealed) return "#1";
    if (item.hasAbilities) return "#g";
    return {};
  }
  // The flag decides whether an unidentified item keeps its state to itself: a cursed one shows
  // "#y" with it and "#b" without it.
  if (item.stateHidden && !item.identified) return "#y";
  if (item.protectedItem) return "#8";
  if (item.cursed) return "#b";
  if (item.sealed) return "#1";
  // With the flag set, only identified items get this far, and they need no colour.
  if (item.stateHidden) return {};
  return item.identified ? std::string() : std::string("#y");
}

std::string ItemNameTextFor(const SItemColorFacts& item, const std::string& fullName) {
  const std::string code = ItemColorCodeFor(item);
  // The name becomes a single coloured run, so a "#" inside fullName would end the colour early.
  return (code.empty() ? std::string("#7") : code) + fullName + "#";
}
