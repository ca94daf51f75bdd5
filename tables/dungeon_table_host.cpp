#include "tables/dungeon_table_host.h"

#include "platform/sjis.h"
#include "tables/chance.h"
#include "tables/formula_evaluator.h"

namespace {

void SetSamples(CFormulaEvaluator& eval, std::initializer_list<const char*> names, double v) {
  for (const char* name : names) eval.SetVariable(SJ(name), v, true);
}

}  // namespace

void IDungeonTableHost::TryBattleFormula(EBattleFormula which, const std::string& text) {
  // An empty text means the built-in rule; there is nothing to try.
  if (text.empty()) return;
  CFormulaEvaluator eval;
  if (which == EBattleFormula::kSoulCapture) {
    // A chance cell over the heroine's and the monster's levels.
    SetSamples(eval, {"レベル", "Lv", "モンスターレベル", "monsterLv"}, 1.0);
    SChance chance(0, 1);
    eval.ParseChance(text, chance);
    eval.ReportErrors(GetErrorLog());
    return;
  }
  SetSamples(eval,
             {"レベル", "Lv", "ちから", "power", "まもり", "hardness", "武器", "weapon", "盾",
              "shield", "強化値", "plus", "攻撃力", "attack", "防御力", "defense", "魔力", "MP"},
             1.0);
  switch (which) {
    case EBattleFormula::kThrowAttack:
      SetSamples(eval, {"個数", "count"}, 1.0);
      break;
    case EBattleFormula::kGoldThrow:
      SetSamples(eval, {"金額", "gold"}, 0.0);  // the amount thrown is its first input
      break;
    case EBattleFormula::kEarthquakeDamage:
      SetSamples(eval, {"HP", "ＨＰ", "maxHP", "MaxHP", "最大HP", "最大ＨＰ"}, 1.0);
      break;
    default:
      break;
  }
  eval.Evaluate(text, 1.0);
  eval.ReportErrors(GetErrorLog());
}
