/*
 * Gives a trap-damage formula its variables by writing each input into the evaluator under every
 * name a formula may use for it, Japanese or Latin. The names that share an input must stay in
 * step.
 */
#include "tables/trap_damage_formula.h"

#include "platform/sjis.h"
#include "tables/formula_evaluator.h"

namespace {

void Set(CFormulaEvaluator& eval, const char* utf8Name, double value) {
  eval.SetVariable(SJ(utf8Name), value, true);
}

}  // namespace

void BindTrapDamageVariables(CFormulaEvaluator& eval, const STrapDamageInputs& in) {
  Set(eval, "レベル", in.level);
  Set(eval, "Lv", in.level);
  Set(eval, "ちから", in.strength);
  Set(eval, "power", in.strength);
  Set(eval, "まもり", in.hardness);
  Set(eval, "hardness", in.hardness);
  // These names have no input here but must exist, so a formula naming one reads 0.
  for (const char* unused : {"武器", "weapon", "盾", "shield", "強化値", "plus", "攻撃力", "attack",
                             "防御力", "defense"})
    Set(eval, unused, 0);
  Set(eval, "魔力", in.magicPower);
  Set(eval, "MP", in.magicPower);
  Set(eval, "damage", in.damage);
  Set(eval, "ダメージ", in.damage);
  Set(eval, "HP", in.hp);
  Set(eval, "ＨＰ", in.hp);
  Set(eval, "maxHP", in.maxHp);
  Set(eval, "最大HP", in.maxHp);
  Set(eval, "最大ＨＰ", in.maxHp);
}
