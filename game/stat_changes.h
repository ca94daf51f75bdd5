// The temporary modifiers that the stat-change rules raise and lower (each raise first
// uses up its opposite: game/character_conditions.h).
#pragma once

enum class EStatModifier {
  kAttackUp,
  kAttackDown,
  kDefenceUp,
  kDefenceDown,
  kLevelUp,
  kLevelDown,
  kMaxHpUp,
  kMaxHpDown,
};
