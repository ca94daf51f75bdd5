#include "items/spell_circle_control.h"

#include <cstdlib>

int CSpellCircleControl::CountAffecting(int kind, const SGameResource&,
                                        const ICharacter& character) const {
  int count = 0;
  for (const SCircle& circle : circles_) {
    if (circle.kind != kind) continue;
    if (std::abs(character.GetX() - circle.x) <= circle.range &&
        std::abs(character.GetY() - circle.y) <= circle.range)
      ++count;
  }
  return count;
}
