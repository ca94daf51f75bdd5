// The characters' actions of a turn: after the moves, every monster and then every ally
// spends the actions its turn left it, one action per call, on its special skill or on a
// melee attack pushed onto the turn stack. The call after an action comes back to the same
// character, so a fast one uses all its actions before the next acts.
#pragma once

struct SGameResource;
struct STurnState;

// One call of the phase; true when every character has acted.
bool RunCharacterActions(SGameResource& game, STurnState& turn);

// SGameResource::GrantPendingExp when anyone holds pending experience (the heroine, or a
// slot the roster finds holding some): asked after every action and phase, it nearly
// never has anything to give, and then changes nothing.
void GrantPendingExpIfAny(SGameResource& game);
