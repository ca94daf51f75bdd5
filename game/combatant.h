// The fighting side of a roster character: the condition counters that battle reads and
// writes, its stat totals, the figures of its monster record and the few operations that
// damage, defeat and talk scripts perform on it. The roster's characters answer it
// through ICharacter::GetCombatant; a character without one (the roster's blank
// character) takes part in no fight.
#pragma once

#include <cstdint>

// Condition counters (turns left, or a percentage where named so); 0 inactive.
struct SCombatState {
  int32_t attackUpPercent = 0;
  int32_t attackDownPercent = 0;
  int32_t defenceUpPercent = 0;
  int32_t defenceDownPercent = 0;
  int32_t powerUp = 0;
  int32_t powerDown = 0;
  int32_t reckless = 0;
  int32_t anger = 0;
  int32_t invisible = 0;
  int32_t asleep = 0;
  int32_t paralysed = 0;
  int32_t blind = 0;
  int32_t frozen = 0;
  int32_t confused = 0;
  int32_t hallucinating = 0;
  int32_t sealed = 0;
  int32_t substitute = 0;
  int32_t levelDown = 0;
  int32_t sleepDepth = 0;  // monsters
  uint16_t bonusDamage = 0;  // stored by ability 62, added to the next blow
};

class ICombatant {
 public:
  // Monster attribute flags of a monster record.
  static constexpr uint8_t kHuman = 1;
  static constexpr uint8_t kBeast = 2;
  static constexpr uint8_t kFlying = 4;
  static constexpr uint8_t kDrain = 8;
  static constexpr uint8_t kUndead = 16;
  static constexpr uint8_t kWater = 32;

  virtual ~ICombatant() = default;

  virtual SCombatState& State() = 0;
  virtual const SCombatState& State() const = 0;

  // Attack and defence totals (strength and hardness for the heroine).
  virtual int32_t GetAttackTotal() const = 0;
  virtual int32_t GetDefenceTotal() const = 0;
  virtual int32_t GetMaxHP() const = 0;
  // The heroine's fullness (others answer 0).
  virtual double GetFullness() const = 0;
  // Removes HP (the roster's take-damage operation).
  virtual void TakeDamage(int32_t amount) = 0;
  // Adds HP up to the maximum; the amount actually gained.
  virtual int32_t Heal(int32_t amount) = 0;
  virtual void StartMotion(int motion) = 0;

  // Growth factors of the character's growth class (allies).
  virtual double GetAttackGrowthFactor() const = 0;
  virtual double GetDefenceGrowthFactor() const = 0;
  // Figures of the monster record that applies.
  virtual int32_t GetRecordAttackGrowth() const = 0;
  virtual uint8_t GetAttributeFlags() const = 0;
  virtual uint16_t GetRecordItemKind() const = 0;
  virtual int32_t GetRecordBaseLevel() const = 0;
  virtual int GetRankInFamily() const = 0;  // 0..3
  virtual uint32_t GetExperienceValue() const = 0;
  virtual void SetExperienceValue(uint32_t value) = 0;

  // Copies of a character ability; `sealedToo` counts them while abilities are sealed.
  virtual int CountAbility(uint16_t id, bool sealedToo) const = 0;
  // The skill used in the current action (0xFFFF none).
  virtual uint16_t GetUsingSkill() const = 0;
  // Attack or defence moved toward the possessed or transformed form.
  virtual int32_t AdjustForPossession(int32_t value, bool defence) const = 0;
  virtual bool IsPossessing() const = 0;
  virtual void ClearPossession() = 0;

  virtual bool IsShownToPlayer() const = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsInsidePot() const = 0;
  virtual bool HasDoubleExperience() const = 0;
  virtual uint16_t GetHeldItem() const = 0;
  virtual void SetHeldItem(uint16_t item) = 0;
  // The soul item the monster is linked to (0xFFFF none).
  virtual uint16_t GetSoulLink() const = 0;
  // Lower attack or defence by a percentage, using up the opposite up percentage first.
  virtual void AttackDown(int32_t percent) = 0;
  virtual void DefenceDown(int32_t percent) = 0;
  // Motion number and whether its timer runs.
  virtual int GetMotion() const = 0;
  virtual bool IsMotionRunning() const = 0;
  // Terrain codes up to `terrain` block a step, those up to `corner` cutting a corner.
  virtual void GetMoveLimits(int& terrain, int& corner) const = 0;
  virtual bool CanSee(const class ICharacter& target) const = 0;
  // Any harmful condition.
  virtual bool HasBadStatus() const = 0;

  // Steps to a cell through the roster (the previous cell is kept) and turns.
  virtual void MoveTo(int x, int y) = 0;
  virtual void SetDirection(int direction) = 0;
  virtual int GetDirection() const = 0;
};
