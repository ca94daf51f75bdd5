// Rust: rusting traps and monsters attack metal. Weapons and shields lose plus value,
// charms lose charges, a plating takes the hits until it wears through; any other item
// lying in the rust only gets wet when it can.
#pragma once

#include <cstdint>

struct SGameResource;

// Rusts the item of the current pool by n steps, telling each outcome when `messages`:
//  -1 no item (0xFFFF); -2 not a weapon, shield or charm (it was offered wetting);
//   0 rusted, or a charm that did not change; 1 the item never rusts; 2 a spell circle
//   kept the rust off; 3 the item resists rust; 4 the plating took it (or wore off);
//   5 a weapon or shield that did not change.
int RustItem(SGameResource& game, uint16_t item, int steps, bool messages);

struct SCharacter;

// A rust effect on a character: the heroine's weapon, shield or worn charms rust (the three
// places tried in an order shuffled with the game's generator until one applies); any
// other character loses defence unless a circle against rust covers it (then 1). 0 done.
int RustCharacterEquipment(SGameResource& game, SCharacter& character, int steps);
