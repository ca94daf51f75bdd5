// The condition setters of the game state: the configured duration for the condition,
// the character's own take (which may refuse), the sound heard near the heroine and the
// report for the heroine and her allies. Monsters and objects take or resist silently.
#include "game/condition_setters.h"

#include <array>
#include <cmath>

#include "game/character_kinds.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "platform/sjis.h"
#include "tables/no_id.h"

namespace {

const std::array<SConditionSetterInfo, 17> kSetters = {{
    {0, se::kConfusion, "は 目が回って 混乱した！", "は 混乱しなかった。"},
    {1, se::kSleep, "は 眠ってしまった！", "は 眠らなかった。"},
    {2, se::kSealed, "は 封印された！", "は 封印されなかった。"},
    {3, se::kParalysis, "は 動けなくなった！", "は 平気だった。"},
    {4, se::kBlindness, "は 目が見えなくなった！", "は 平気だった。"},
    {5, se::kHallucination, "は ものが正しく見えなくなった！", "は 平気だった。"},
    {6, se::kCold, "は 氷漬けになった！", "は 平気だった。"},
    {7, se::kBearTrap, "は 移動できなくなった！", "は 平気だった。"},
    {11, -1, "は 身代わりになった！", "は 平気だった。"},
    {12, se::kSlow, "は 遅くなった。", "は 平気だった。"},
    {14, se::kWeakened, "は 体が弱くなってしまった！", "は 平気だった。"},
    {28, se::kSpeedUp, "は すばやくなった！", "には 効果がなかった。"},
    {30, se::kInvisibility, "の 姿が消えた！", "には 効果がなかった。"},
    {31, se::kStrengthened, "は 体が強くなった！", "には 効果がなかった。"},
    {33, se::kStrengthened, "は イカリが込み上げてきた！", "には 効果がなかった。"},
    {34, se::kStrengthened, "は 捨て身になった！", "には 効果がなかった。"},
    {35, se::kTransformation, "", "には 効果がなかった。"},
}};

}  // namespace

const SConditionSetterInfo& GetConditionSetterInfo(EConditionSetter setter) {
  return kSetters[static_cast<size_t>(setter)];
}

int ConditionTurns(int base, double factor) {
  if (base == 255) return 255;
  const double turns = std::trunc(static_cast<double>(base) * factor);
  if (turns > 254.0) return 254;
  if (turns < 0.0) return 0;
  return static_cast<int>(turns);
}

int SGameResource::GetConditionDuration(const ICharacter& character, int slot) const {
  const SDungeonBaseData::SConditionDurations& rows =
      character.GetKind() == characters::kKindMonster ? baseData.monsterConditions : baseData.partyConditions;
  // The rows hold the harmful counters first, the beneficial ones from slot 28 on.
  if (slot >= kFirstBeneficialSlot) {
    const size_t i = static_cast<size_t>(slot - kFirstBeneficialSlot);
    return i < rows.beneficial.size() ? rows.beneficial[i] : 0;
  }
  const size_t i = static_cast<size_t>(slot);
  return i < rows.harmful.size() ? rows.harmful[i] : 0;
}

bool SGameResource::SetCondition(int slot, EConditionSetter setter, double factor, const ConditionTake& take,
                                 uint16_t monsterType) {
  ICharacter& character = characters.Lower().GetCharacter(slot);
  // The heroine cannot be made a substitute: she is confused instead.
  if (setter == EConditionSetter::kSubstitute && IsPlayer(character))
    setter = EConditionSetter::kConfusion;
  const SConditionSetterInfo& info = GetConditionSetterInfo(setter);
  const int turns = ConditionTurns(GetConditionDuration(character, info.slot), factor);
  const bool took = take(character, turns);
  if (took && info.sound >= 0 && IsNearPlayer(character.GetX(), character.GetY())) PlaySE(info.sound);
  const int kind = character.GetKind();
  if (kind == characters::kKindHeroine || kind == characters::kKindAlly) {
    std::string text = GetCharacterNameText(character);
    if (took && setter == EConditionSetter::kTransformation)
      text += SJ("は\n") + characters.Lower().GetMonsterName(monsterType) + SJ("の姿に変身した！");
    else
      text += sjis::FromUtf8(took ? info.success : info.failure);
    messages.AddMessage(text, -1, 1, true);
  }
  // A sealed character may stand where it no longer may: it moves to a nearby cell.
  if (took && setter == EConditionSetter::kSeal) EnqueueWarp(static_cast<uint16_t>(slot), 2, false, false);
  return took;
}

void SGameResource::MorphCharacter(int slot, int turns, const ConditionTake& takeChangeForm,
                                   const std::function<void(ICharacter&, uint16_t)>& reinitialise) {
  ICharacter& character = characters.Lower().GetCharacter(slot);
  const int kind = character.GetKind();
  if (kind == characters::kKindBox || kind == characters::kKindObject) return;
  if (kind == characters::kKindHeroine || kind == characters::kKindAlly) {
    // The form of the change staff's monster, told apart from an ordinary transformation.
    takeChangeForm(character, turns);
    character.Good().forcedTransform = 1;
  } else {
    const int32_t type = dungeonData.monster.monsters.ChooseIdOfLevel(character.GetRankInFamily(), rand);
    if (type == kNoId) return;
    reinitialise(character, static_cast<uint16_t>(type));
    character.Good().Clear();
    character.Bad().Clear();
    AddEffect(character.GetX(), character.GetY(), burst::kChange);
  }
  if (IsNearPlayer(character.GetX(), character.GetY())) {
    AddEffect(character.GetX(), character.GetY(), burst::kChange);
    PlaySE(se::kTransformation);
  }
}
