// What the heroine and the companion allies hold in the drawing: the weapon overlay (the
// weapon kind minus 3), its grip style and grip flag from the weapon table, and the shield
// overlay (the shield kind minus 50). Refreshed at the start of each turn and at floor entry.
#pragma once

struct SGameResource;
struct SCharacter;

namespace equipview {

// Heroine and every companion ally of the roster.
void RefreshEquipmentView(SGameResource& game);

// The directions the heroine's blow sweeps for its drawn swing: 8 all round, 3 for a
// three-way weapon, else 1.
int SwingSpan(SGameResource& game);

}  // namespace equipview
