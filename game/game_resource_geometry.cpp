/*
 * Answers distance and line questions by passing cell coordinates, the heroine's where needed, to
 * shared geometry functions.
 */
#include "game/game_resource.h"
#include "game/geometry.h"

bool SGameResource::IsNearPlayer(int x, int y) const {
  const ICharacter& player = GetPlayer();
  return IsWithinHearing(x, y, player.GetX(), player.GetY());
}

bool SGameResource::IsInLine(int x1, int y1, int x2, int y2) const {
  // The leading :: is needed: without it the method would call itself endlessly.
  return ::IsInLine(x1, y1, x2, y2);
}
