// The character roster: the heroine and 37 slots (0-4 allies, 5-36 monsters). This holds
// the fields and operations the master game state's rules use (levels, experience, HP,
// strength, fullness, abilities, companions joining, ranks within a family); movement,
// thinking, conditions and drawing build on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/game_services.h"

class CSerialize;

struct SCharacter : public ICharacter {
  static constexpr int kMaxStat = 9999;

  int kind = 0;  // 0 empty, 1 the heroine, 2 ally, 3 monster
  uint16_t type = kNoType;
  uint16_t form = kNoType;
  int x = 0, y = 0;
  int level = 1;
  uint32_t exp = 0;
  int pendingExp = 0;
  int growthClass = 0;
  int recordGrowth = 10;
  int hp = 0;
  int storedMaxHp = 1;
  int maxAttack = 0, attack = 0;
  int maxDefence = 0, defence = 0;
  double maxFullness = 0, fullness = 0;
  std::array<uint16_t, 10> abilities{};
  uint16_t soulItem = 0xFFFF;
  int levelCap = 99;
  int motion = 0;
  bool trapsTrigger = true;
  bool sealedOrSubstitute = false;
  bool possessing = false;
  uint16_t chosenSkill = 0xFFFF;

  SCharacter() { abilities.fill(0xFFFF); }

  int GetKind() const override { return kind; }
  uint16_t GetMonsterType() const override { return type; }
  uint16_t GetFamily(bool own) const override;
  uint16_t GetFormType() const override { return form; }
  int GetX() const override { return x; }
  int GetY() const override { return y; }
  bool IsDefeated() const override { return kind == 0 || type == kNoType || hp < 1; }
  int GetLevel() const override { return level; }
  void SetLevelClamped(int value) override;
  int GetEffectiveLevel(bool atLeastOne) const override;
  int GetMaxLevel(const SGameResource&) const override { return levelCap; }
  uint32_t GetExp() const override { return exp; }
  void SetExp(uint32_t value) override { exp = value; }
  int GetPendingExp() const override { return pendingExp; }
  void SetPendingExp(int value) override { pendingExp = value; }
  int GetGrowthClass() const override { return growthClass; }
  int GetRecordGrowth() const override { return recordGrowth; }
  int GetHP() const override { return hp; }
  int AddHP(int amount) override;
  int GetStoredMaxHP() const override { return storedMaxHp; }
  int AddStoredMaxHP(int amount) override;
  int GetMaxAttack() const override { return maxAttack; }
  int AddMaxAttack(int amount) override;
  int AddAttack(int amount) override;
  int GetMaxDefence() const override { return maxDefence; }
  int AddMaxDefence(int amount) override;
  int AddDefence(int amount) override;
  double GetMaxFullness() const override { return maxFullness; }
  void AddMaxFullness(double amount) override;
  void AddFullness(double amount) override;
  uint16_t GetAbility(int slot) const override;
  void SetAbility(int slot, uint16_t id) override;
  uint16_t GetSoulItem() const override { return soulItem; }
  double GetHpGrowthFactor() const override;
  void InitSpecialForm(int family) override;
  void ResetMotion() override { motion = 0; }
  bool CanTriggerTraps(const SGameResource&) const override { return trapsTrigger; }
  bool IsSealedOrSubstitute() const override { return sealedOrSubstitute; }
  bool IsPossessing() const override { return possessing; }
  void SetChosenSkill(uint16_t skill) override { chosenSkill = skill; }
  // Without the thinking code there is nobody to aim at.
  uint16_t ChooseSkillTarget(SGameResource&) override { return 0xFFFF; }

  void Serialize(CSerialize& archive);
};

class CCharacterControl : public ICharacterControl {
 public:
  void Clear() override;
  void ClearAllies() override;
  void ResetForNewFloor() override;
  void RevertPlayerTransformation() override { player_.form = ICharacter::kNoType; }
  ICharacter& GetCharacter(int slot) override;
  const ICharacter& GetCharacter(int slot) const override;
  int GetUsedCount() const override { return usedCount_; }
  uint16_t AddCompanion(int family, SGameResource& game) override;
  std::string GetMonsterName(uint16_t type) const override;
  int ChangeMonsterRank(int slot, int delta) override;
  // The heroine and the five ally slots.
  void Serialize(CSerialize& archive, int version) override;

  SCharacter& GetPlayer() { return player_; }
  SCharacter& GetSlot(int slot);
  void SetUsedCount(int count);
  // Where monster names come from (the monster definitions sit above this folder's
  // users); without one a type is named by its number.
  void SetNameSource(std::function<std::string(uint16_t)> source) { names_ = std::move(source); }

 private:
  SCharacter player_;
  std::array<SCharacter, kSlots> slots_;
  SCharacter blank_;
  int usedCount_ = kAllySlots;
  std::function<std::string(uint16_t)> names_;
};
