// The keywords of a table whose rows each set one field of the table (the base and floor
// tables): each keyword, written as a UTF-8 literal, names its field, the kind of cell it
// takes and the field's clamp, or a code that the table handles itself.
//
// A table knows a hundred and more keywords and a dungeon's rows use a few dozen of them,
// so the keywords are not all converted to CP932 up front: a row's key is converted to
// UTF-8 once, found among the literals, and the literal found is confirmed by its own CP932
// form (two CP932 codes can stand for one character). The answer for each key is kept for
// the rows that name it again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tables/chance.h"
#include "tables/value_modifier.h"
#include "tables/value_modifier_binding.h"
#include "tables/value_modifier_range.h"

class CFormulaEvaluator;

template <class Owner>
struct SBoundKey {
  enum Kind : uint8_t { kInt, kUint, kRange, kChance, kModifiers, kFlag, kSpecial };

  const char* key = "";  // UTF-8
  Kind kind = kSpecial;
  int32_t Owner::*intField = nullptr;
  uint32_t Owner::*uintField = nullptr;
  SBoundedRange Owner::*rangeField = nullptr;
  SChance Owner::*chanceField = nullptr;
  SValueModifierList Owner::*modifiersField = nullptr;
  bool Owner::*flagField = nullptr;
  int64_t low = 0;  // kInt, kUint
  int64_t high = 0;
  int special = 0;  // kSpecial: the table's own code

  static SBoundKey Int(const char* k, int32_t Owner::*f, int32_t lo, int32_t hi) {
    SBoundKey b{k, kInt};
    b.intField = f;
    b.low = lo;
    b.high = hi;
    return b;
  }
  static SBoundKey Uint(const char* k, uint32_t Owner::*f, uint32_t lo, uint32_t hi) {
    SBoundKey b{k, kUint};
    b.uintField = f;
    b.low = lo;
    b.high = hi;
    return b;
  }
  static SBoundKey Range(const char* k, SBoundedRange Owner::*f) {
    SBoundKey b{k, kRange};
    b.rangeField = f;
    return b;
  }
  static SBoundKey Chance(const char* k, SChance Owner::*f) {
    SBoundKey b{k, kChance};
    b.chanceField = f;
    return b;
  }
  static SBoundKey Modifiers(const char* k, SValueModifierList Owner::*f) {
    SBoundKey b{k, kModifiers};
    b.modifiersField = f;
    return b;
  }
  static SBoundKey Flag(const char* k, bool Owner::*f) {
    SBoundKey b{k, kFlag};
    b.flagField = f;
    return b;
  }
  static SBoundKey Special(const char* k, int code) {
    SBoundKey b{k, kSpecial};
    b.special = code;
    return b;
  }

  // Sets the bound field of `owner` from `cell` as the binding tables do; false for a
  // special keyword, which sets nothing.
  bool Apply(Owner& owner, const std::string& cell, CFormulaEvaluator& eval) const {
    switch (kind) {
      case kInt:
        SetBoundInt(owner.*intField, static_cast<int32_t>(low), static_cast<int32_t>(high), cell,
                    eval);
        return true;
      case kUint:
        SetBoundUint(owner.*uintField, static_cast<uint32_t>(low), static_cast<uint32_t>(high),
                     cell, eval);
        return true;
      case kRange:
        SetBoundRange(owner.*rangeField, cell, eval);
        return true;
      case kChance:
        SetBoundChance(owner.*chanceField, cell, eval);
        return true;
      case kModifiers:
        SetBoundModifiers(owner.*modifiersField, cell, eval);
        return true;
      case kFlag:
        SetBoundFlag(owner.*flagField, cell);
        return true;
      case kSpecial:
        return false;
    }
    return false;
  }
};

// Finds CP932 keys among UTF-8 keywords listed in order of precedence (the first of equal
// keywords wins). Every keyword must read back as itself from its CP932 form (each table's
// tests check its list), so that the key's UTF-8 form finds every keyword it can be.
class CKeyResolver {
 public:
  // The index in `keywords` of the first keyword whose CP932 form is `key`, or -1. The
  // list must be the same on every call to one resolver.
  int Find(const std::string& key, const std::vector<std::string_view>& keywords);

 private:
  std::unordered_map<std::string, int> m_known;
};

// The keywords of a list of bound keys, in its order.
template <class Owner>
std::vector<std::string_view> KeywordsOf(const std::vector<SBoundKey<Owner>>& keys) {
  std::vector<std::string_view> out;
  out.reserve(keys.size());
  for (const SBoundKey<Owner>& k : keys) out.emplace_back(k.key);
  return out;
}
