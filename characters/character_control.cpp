#include "characters/character_control.h"

#include <algorithm>

#include "shell/archive.h"

namespace {

// Maximum-HP growth per level of the growth classes 0 to 7.
constexpr double kHpGrowth[8] = {5, 4, 7, 6, 5, 6, 5, 4};

}  // namespace

uint16_t SCharacter::GetFamily(bool own) const {
  uint16_t t = own || form == kNoType ? type : form;
  return t == kNoType ? kNoType : static_cast<uint16_t>(t / 4);
}

void SCharacter::SetLevelClamped(int value) { level = std::clamp(value, 1, std::max(1, levelCap)); }

int SCharacter::GetEffectiveLevel(bool atLeastOne) const {
  int l = std::min(level, 999);
  return atLeastOne ? std::max(l, 1) : l;
}

int SCharacter::AddHP(int amount) {
  const int old = hp;
  int64_t next = static_cast<int64_t>(hp) + amount;
  hp = static_cast<int>(std::clamp<int64_t>(next, 0, storedMaxHp));
  return hp - old;
}

int SCharacter::AddStoredMaxHP(int amount) {
  const int old = storedMaxHp;
  int64_t next = static_cast<int64_t>(storedMaxHp) + amount;
  storedMaxHp = static_cast<int>(std::clamp<int64_t>(next, 1, kMaxStat));
  if (storedMaxHp > old) hp += storedMaxHp - old;  // a gain also heals
  hp = std::min(hp, storedMaxHp);
  return storedMaxHp - old;
}

namespace {

int AddBounded(int& value, int amount, int low, int high) {
  const int old = value;
  int64_t next = static_cast<int64_t>(value) + amount;
  value = static_cast<int>(std::clamp<int64_t>(next, low, high));
  return value - old;
}

}  // namespace

int SCharacter::AddMaxAttack(int amount) {
  int change = AddBounded(maxAttack, amount, 0, kMaxStat);
  attack = std::min(attack, maxAttack);
  return change;
}

int SCharacter::AddAttack(int amount) { return AddBounded(attack, amount, 0, maxAttack); }

int SCharacter::AddMaxDefence(int amount) {
  int change = AddBounded(maxDefence, amount, 0, kMaxStat);
  defence = std::min(defence, maxDefence);
  return change;
}

int SCharacter::AddDefence(int amount) { return AddBounded(defence, amount, 0, maxDefence); }

void SCharacter::AddMaxFullness(double amount) {
  maxFullness = std::clamp(maxFullness + amount, 0.0, 999.0);
  fullness = std::min(fullness, maxFullness);
}

void SCharacter::AddFullness(double amount) {
  fullness = std::clamp(fullness + amount, 0.0, maxFullness);
}

uint16_t SCharacter::GetAbility(int slot) const {
  return slot >= 0 && slot < 10 ? abilities[slot] : 0xFFFF;
}

void SCharacter::SetAbility(int slot, uint16_t id) {
  if (slot >= 0 && slot < 10) abilities[slot] = id;
}

double SCharacter::GetHpGrowthFactor() const {
  return growthClass >= 0 && growthClass < 8 ? kHpGrowth[growthClass] : 0.0;
}

void SCharacter::InitSpecialForm(int family) {
  *this = SCharacter();
  kind = 1;
  type = static_cast<uint16_t>(family);
  storedMaxHp = 15;
  hp = 15;
  maxAttack = attack = 8;
  maxFullness = fullness = 100;
}

void SCharacter::Serialize(CSerialize& ar) {
  ar.Serialize(kind);
  ar.Serialize(type);
  ar.Serialize(form);
  ar.Serialize(x);
  ar.Serialize(y);
  ar.Serialize(level);
  ar.Serialize(exp);
  ar.Serialize(growthClass);
  ar.Serialize(hp);
  ar.Serialize(storedMaxHp);
  ar.Serialize(maxAttack);
  ar.Serialize(attack);
  ar.Serialize(maxDefence);
  ar.Serialize(defence);
  ar.Serialize(maxFullness);
  ar.Serialize(fullness);
  for (uint16_t& a : abilities) ar.Serialize(a);
  ar.Serialize(soulItem);
}

void CCharacterControl::Clear() {
  player_ = SCharacter();
  for (SCharacter& s : slots_) s = SCharacter();
  usedCount_ = kAllySlots;
}

void CCharacterControl::ClearAllies() {
  for (int i = 0; i < kAllySlots; ++i) slots_[i] = SCharacter();
}

void CCharacterControl::ResetForNewFloor() {
  for (int i = kAllySlots; i < kSlots; ++i) slots_[i] = SCharacter();
  usedCount_ = kAllySlots;
  player_.form = ICharacter::kNoType;
}

SCharacter& CCharacterControl::GetSlot(int slot) {
  if (slot < 0 || slot >= kSlots) {
    blank_ = SCharacter();
    return blank_;
  }
  return slots_[slot];
}

ICharacter& CCharacterControl::GetCharacter(int slot) {
  if (slot == -1 || slot == kPlayerId) return player_;
  return GetSlot(slot);
}

const ICharacter& CCharacterControl::GetCharacter(int slot) const {
  return const_cast<CCharacterControl*>(this)->GetCharacter(slot);
}

void CCharacterControl::SetUsedCount(int count) {
  usedCount_ = std::clamp(count, static_cast<int>(kAllySlots), static_cast<int>(kSlots));
}

uint16_t CCharacterControl::AddCompanion(int family, SGameResource&) {
  for (int i = 0; i < kAllySlots; ++i) {
    if (slots_[i].kind != 0) continue;
    slots_[i].InitSpecialForm(family);
    slots_[i].kind = 2;
    return static_cast<uint16_t>(i);
  }
  return 0xFFFF;
}

std::string CCharacterControl::GetMonsterName(uint16_t type) const {
  if (names_) return names_(type);
  return std::to_string(type);
}

int CCharacterControl::ChangeMonsterRank(int slot, int delta) {
  SCharacter& c = GetSlot(slot);
  if (c.type == ICharacter::kNoType || delta == 0) return 0;
  const int rank = c.type % 4;
  const int next = std::clamp(rank + delta, 0, 3);
  c.type = static_cast<uint16_t>(c.type - rank + next);
  return next - rank;
}

void CCharacterControl::Serialize(CSerialize& archive, int) {
  player_.Serialize(archive);
  for (int i = 0; i < kAllySlots; ++i) slots_[i].Serialize(archive);
}
