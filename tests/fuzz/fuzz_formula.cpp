// Feeds arbitrary cell text to the formula evaluator and every cell parser built on it,
// then applies the parsed modifiers, so that crashes, overflows and runaway recursion
// on hostile table cells show up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/error_log.h"
#include "tables/chance.h"
#include "tables/formula_evaluator.h"
#include "tables/item_spec.h"
#include "tables/monster_spec.h"
#include "tables/value_modifier.h"
#include "tables/value_modifier_binding.h"
#include "tables/value_modifier_range.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CFormulaEvaluator eval;
  eval.SetFloor(3, 1);
  eval.Evaluate(text, 2.0, 0.0, 100.0);
  eval.Define(text);
  eval.SetVariable(text, 1.0, true);

  int32_t i = 7;
  eval.EvaluateInt(text, i);
  uint32_t u = 7;
  eval.EvaluateUint(text, u);

  SValueModifierList list;
  list.Push(SValueModifier(SValueModifier::kAdd, 1));
  eval.ParseModifierList(text, list);
  int16_t s16 = -3;
  uint16_t u16 = 3;
  double d = 0.5;
  list.ApplyToInt(i);
  list.ApplyToUint(u);
  list.ApplyToShort(s16);
  list.ApplyToUshort(u16);
  list.ApplyToDouble(d);

  SBoundedRange range(1, 5, 1, 0, 99, 10);
  eval.ParseRange(text, range);
  SChance chance(0, 1);
  eval.ParseChance(text, chance);
  ParseModifiedUshort(u16, text, eval, 0, 999);
  InRangeCells(5, 2, text, text, text, eval);

  // Item and monster cells evaluate their option values through the same evaluator.
  // No names are installed, so names are unknown and the attribute form is refused;
  // the log is switched off so that nothing is written.
  CErrorLog log;
  log.enabled = false;
  SItemSpec item;
  item.Parse(text, "", eval, log);
  item.Parse("@", text, eval, log);
  SMonsterSpec monster;
  monster.Parse(text, text, eval, log);

  eval.TakeErrorMessages();
  return 0;
}
