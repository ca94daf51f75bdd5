// What a thrown item does to the character it reaches beyond damage: potions give their
// effect, hearts teach, transform or take a heart, pots break, banish or shut the
// character in, and a soul can take an ally back. Characters are roster slots (-1 or
// 0xFFFF the heroine).
#pragma once

#include <cstdint>

struct SGameResource;

// The character leaves the floor through a defeat sequence with no defeater (on the
// consequence stack).
void PushDefeatWithoutDefeater(SGameResource& game, int slot);
// The effect of an item of the kind on the target; `value` is the item's strength (the
// multiplier is value + 1). 1 when the target was already defeated (nothing applied),
// else 0.
int ApplyThrownItemEffect(SGameResource& game, uint16_t kind, int value, int target, int thrower);
// A thrown pot reached the target: a pot with room left banishes (kind 271) or shuts the
// target in (kind 269); any other breaks on the target's cell.
void ApplyPotHit(SGameResource& game, uint16_t pot, int target);
// A thrown heart reached the target. -1 when the item is no heart (the caller goes on
// with the ordinary hit), else 0.
int ApplyHeartHit(SGameResource& game, uint16_t heart, int target, bool fromFlight);
// A thrown soul reached an ally: the ally goes back into the soul, which falls on
// (x, y). True when it did; nothing changes otherwise.
bool CaptureAllyIntoSoul(SGameResource& game, uint16_t soul, int target, int x, int y);
