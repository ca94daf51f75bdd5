// Binding tables map a table key (a column or row keyword) to a field of the table that
// owns them, with the range the key permits, and set the field from a cell. A parser
// tries its binding tables in its own order until one handles the key.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "tables/value_modifier.h"
#include "tables/chance.h"
#include "tables/value_modifier_range.h"

class CFormulaEvaluator;

class BindingTable {
 public:
  // The bound fields must live at least as long as the table (the owner builds the
  // table over its own fields). Adding a key again replaces its entry.
  void Add(const std::string& key, bool* field);
  void AddInt(const std::string& key, int32_t* field, int32_t low, int32_t high);
  void AddInt(const std::string& key, uint32_t* field, uint32_t low, uint32_t high);
  void Add(const std::string& key, SBoundedRange* field);
  void Add(const std::string& key, SValueModifierList* field);
  void Add(const std::string& key, SChance* field);

  // Each returns 1 when the key is not bound to a field of its kind, 0 when handled.
  // Bool: false for an empty cell or exactly "off", true for any other text.
  int SetBool(const std::string& key, const std::string& cell, CFormulaEvaluator& eval);
  // EvaluateInt with the old value as base, then clamped to [low, high].
  int SetInt(const std::string& key, const std::string& cell, CFormulaEvaluator& eval);
  // EvaluateUint with the old value as base, then clamped to [low, high] (unsigned).
  int SetUint(const std::string& key, const std::string& cell, CFormulaEvaluator& eval);
  int SetRange(const std::string& key, const std::string& cell, CFormulaEvaluator& eval);
  // The list keeps its own clamp (the result bounds of the key).
  int SetModifierList(const std::string& key, const std::string& cell,
                      CFormulaEvaluator& eval);
  int SetChance(const std::string& key, const std::string& cell, CFormulaEvaluator& eval);
  // Whichever setter fits the key's kind; 1 when the key is not bound at all.
  int Set(const std::string& key, const std::string& cell, CFormulaEvaluator& eval);

  bool Contains(const std::string& key) const { return m_entries.count(key) != 0; }
  size_t size() const { return m_entries.size(); }

 private:
  struct SIntField { int32_t* field; int32_t low; int32_t high; };
  struct SUintField { uint32_t* field; uint32_t low; uint32_t high; };
  using Entry = std::variant<bool*, SIntField, SUintField, SBoundedRange*,
                             SValueModifierList*, SChance*>;
  template <class T>
  T* Find(const std::string& key);

  std::map<std::string, Entry> m_entries;
};

// The setters behind the tables, for a field found by other means (tables/bound_keys.h).
// Bool: false for an empty cell or exactly "off", true for any other text.
void SetBoundFlag(bool& field, const std::string& cell);
// EvaluateInt / EvaluateUint with the old value as base, then clamped to [low, high].
void SetBoundInt(int32_t& field, int32_t low, int32_t high, const std::string& cell,
                 CFormulaEvaluator& eval);
void SetBoundUint(uint32_t& field, uint32_t low, uint32_t high, const std::string& cell,
                  CFormulaEvaluator& eval);
void SetBoundRange(SBoundedRange& field, const std::string& cell, CFormulaEvaluator& eval);
// The list keeps its own clamp.
void SetBoundModifiers(SValueModifierList& field, const std::string& cell,
                       CFormulaEvaluator& eval);
void SetBoundChance(SChance& field, const std::string& cell, CFormulaEvaluator& eval);

// Configuration fields: an empty cell leaves the field; else the field becomes the
// cell's modifier list (seeded with "set to the current value", so "base" stands for
// it) applied to the field within [min, max].
void ParseModifiedUshort(uint16_t& field, const std::string& cell, CFormulaEvaluator& eval,
                         int min, int max);
void ParseModifiedShort(int16_t& field, const std::string& cell, CFormulaEvaluator& eval,
                        int min, int max);
void ParseModifiedUint(uint32_t& field, const std::string& cell, CFormulaEvaluator& eval,
                       int min, int max);

// Whether a row applies: low <= value <= high with low from the min cell (default 1)
// and high from the max cell (default INT32_MAX); when the second range cell
// ("min,max") is not empty, the second value must also lie in it.
bool InRangeCells(int value, int secondValue, std::string_view minCell,
                  std::string_view maxCell, std::string_view secondRangeCell,
                  CFormulaEvaluator& eval);
