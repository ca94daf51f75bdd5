// The coloured names and numbers that event messages are built from: the heroine "#1",
// monsters and other characters "#4", allies "#9", boxes "#7", numbers "#3".
#include "game/message_texts.h"

#include "game/character_conditions.h"
#include "game/game_resource.h"
#include "platform/sjis.h"

namespace {

constexpr int kKindAlly = 2;
constexpr int kKindBox = 7;
constexpr int kKindObject = 8;
constexpr uint16_t kNoInvisibilitySkill = 505;
// Types 0-23 are the companions' forms, the storage keeper and the shopkeepers.
constexpr uint16_t kFirstOrdinaryType = 24;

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
  if (n < 0) return "-" + Digits(static_cast<uint64_t>(-(n + 1)) + 1);
  return Digits(static_cast<uint64_t>(n));
}

std::string ToFullWidthNumberUnsigned(uint32_t n) { return Digits(n); }

std::string SGameResource::GetNumberText(int value) { return "#3" + ToFullWidthNumber(value) + "#"; }

std::string SGameResource::GetCharacterNameText(const ICharacter& character) const {
  const ICharacter& player = characters->GetCharacter(-1);
  if (&character == &player) {
    // The companions' first ranks carry the companion names; a heroine in a heart's
    // body is named by her own family.
    return "#1" + characters->GetMonsterName(static_cast<uint16_t>(character.GetFamily(true) * 4)) + "#";
  }
  const int kind = character.GetKind();
  const bool invisible = character.Good().invisibility > 0 && !character.Bad().revealed;
  if (invisible && kind != kKindAlly && !IsFloorSkillActive(kNoInvisibilitySkill)) return "#4" + SJ("見えない敵") + "#";
  if (player.Bad().blindness > 0 || player.Bad().hallucination > 0) return "#4" + SJ("何者か") + "#";
  if (kind == kKindObject) return SJ("氷の柱");
  const uint16_t type = character.GetMonsterType();
  if (kind == kKindBox) return "#7" + characters->GetMonsterName(type) + "#";
  if (type == ICharacter::kNoType) return {};
  if (kind == kKindAlly) {
    const uint16_t named = type >= kFirstOrdinaryType ? type : static_cast<uint16_t>(character.GetFamily(false) * 4);
    return "#9" + characters->GetMonsterName(named) + "#";
  }
  // A monster showing a second form is named after it.
  const SGoodCondition& good = character.Good();
  const uint16_t shown = good.disguiseTurns > 0 && good.disguiseType != 0xFFFF ? good.disguiseType : type;
  std::string text = "#4" + characters->GetMonsterName(shown);
  const int level = character.GetEffectiveLevel(*this, false);
  if (level > 1) text += "Lv" + ToFullWidthNumber(level);
  return text + "#";
}

std::string SGameResource::GetPlayerNameText() const { return GetCharacterNameText(characters->GetCharacter(-1)); }

std::string SGameResource::GetSlotNameText(int slot) const {
  if (slot == -1) return {};
  return GetCharacterNameText(characters->GetCharacter(slot));
}
