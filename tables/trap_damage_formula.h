// The variables the floor table's trap-damage formula is evaluated with. Play and the
// table's load-time check bind them through this one routine, so a formula that play
// accepts is never reported as faulty when the table loads, and one that uses a name
// play does not know is.
#pragma once

#include <cstdint>

class CFormulaEvaluator;

struct STrapDamageInputs {
  int32_t damage = 0;    // the trap's damage after the floor's change list
  int32_t hp = 0;        // the heroine's HP, maximum HP, strength, hardness and level
  int32_t maxHp = 0;
  int32_t strength = 0;
  int32_t hardness = 0;
  int32_t level = 0;
  int32_t magicPower = 0;  // the run's magic power
};

// Sets (creating when missing) every variable of the trap-damage formula. The names of
// the other battle formulas that this one does not use are bound to 0, as play binds them.
void BindTrapDamageVariables(CFormulaEvaluator& eval, const STrapDamageInputs& in);
