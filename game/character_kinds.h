// The kinds of character on the roster, as a character's kind and the map's object code
// carry them.
#pragma once

namespace characters {

enum CharacterKind : int {
  kKindEmpty = 0,
  kKindHeroine = 1,
  kKindAlly = 2,
  kKindMonster = 3,
  kKindShopkeeper = 4,
  kKindShopkeeper2 = 5,
  kKindResident = 6,
  kKindBox = 7,
  kKindObject = 8,
};
inline constexpr int kLastKind = kKindObject;

// Monster types below this are the heroine, the companions, the storage keeper and the
// shopkeepers; from it on the ordinary, capturable monsters.
inline constexpr int kFirstOrdinaryType = 24;

}  // namespace characters
