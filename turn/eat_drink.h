// Eating food (action kind 21) and drinking potions (kind 22): the refusals, the motion
// and message, then the item's effect by its kind. Also the in-place shuffle of cell
// pairs that the scroll effects use.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CActionQueue;
class CRand;
struct SGameResource;

namespace itemuse {


int RunEat(CActionQueue& queue, SGameResource& game);
int RunDrink(CActionQueue& queue, SGameResource& game);
// The effect of a drunk potion on the heroine; 1 only when it started the fire breath
// (the drink needs one more step), else 0. `multiplier` is the potion's strength.
int ApplyPotionEffect(CActionQueue& queue, SGameResource& game, uint16_t item, int multiplier);
// The strength multiplier of a food or potion: its value + 1, one more for a potion drunk
// through the skill that strengthens drinks.
int ItemUseMultiplier(SGameResource& game, uint16_t item, bool potion);

// Shuffles the pairs in place: element i swaps with one drawn from i to the end (one
// draw per element, even for the last).
void ShufflePairs(std::vector<std::pair<int, int>>& pairs, CRand& rand);

// The three floor-long food effects (cleared at every floor start and run reset).
enum EFloorFoodEffect { kFloorResistConditions = 0, kFloorNoHunger = 1, kFloorNoWake = 2 };

}  // namespace itemuse
