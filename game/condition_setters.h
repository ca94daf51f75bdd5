// The condition setters' own data: which duration each reads, the sound it plays when the
// condition takes hold and what it tells for the heroine and her allies. The rule that
// turns a configured duration into turns is a plain function beside them.
#pragma once

#include <cstdint>
#include <functional>

class ICharacter;

enum class EConditionSetter {
  kConfusion,
  kSleep,
  kSeal,
  kParalysis,
  kBlindness,
  kHallucination,
  kFreeze,
  kShadowBind,
  kSubstitute,
  kSlowDown,
  kPowerDown,
  kSpeedUp,
  kInvisibility,
  kPowerUp,
  kAnger,
  kRecklessness,
  kTransformation,
};

// The duration rows hold the harmful conditions first, the beneficial ones from this slot on.
inline constexpr int kFirstBeneficialSlot = 28;

struct SConditionSetterInfo {
  int slot;             // slot of the "状態異常" / "敵状態異常" duration rows
  int sound;            // on success, -1 none
  const char* success;  // UTF-8, appended to the character's name
  const char* failure;
};

const SConditionSetterInfo& GetConditionSetterInfo(EConditionSetter setter);

// Turns from a configured base duration and the caller's factor: 255 (until cured) stays
// 255; otherwise base x factor truncated toward zero, at most 254, so a multiplied
// duration never becomes the lasting value.
int ConditionTurns(int base, double factor);

// The character's side of a setter: asks the character to take the condition for the
// turns (and, for a transformation, the monster type); true when it took hold. The
// refusals and resistances are the roster's (SCharacter::ApplyConfusion and the rest).
using ConditionTake = std::function<bool(ICharacter& character, int turns)>;
