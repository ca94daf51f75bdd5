// What a potion does to a character, the same whether she drinks it or it is thrown at
// someone. Drinking and a thrown hit differ in the rest (the heroine's messages, the
// table figures a drink reads, what a flight hit adds); they share this step.
#pragma once

#include <cstdint>

struct SGameResource;

// Applies the effect of a potion of the kind with the multiplier (the item's strength + 1)
// to the roster slot (-1 or 0xFFFF the heroine). True when the kind is one this step
// holds; false leaves the kind to the caller.
bool ApplyPotionToCharacter(SGameResource& game, uint16_t kind, int slot, int multiplier);
