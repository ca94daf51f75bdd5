// Numbers as message texts show them: full-width digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/no_id.h"

// The decimal digits of n in full-width characters ("０".."９"), the ASCII "-" before a
// negative number; 0 gives "０".
std::string ToFullWidthNumber(int64_t n);
std::string ToFullWidthNumberUnsigned(uint32_t n);

// When the text at the cursor starts with `open`: the text up to the matching `close`
// (nested pairs counted, the outer pair dropped) and the cursor moved past it. Otherwise
// the rest of the text, the cursor left in place.
std::string ReadBracketedText(std::string_view& cursor, char open, char close);

// The music track of a floor: 0 in the storage run, 3 on a goal floor, else by the
// floor's layout kind (ice floors 9, lava floors 10, the pattern floor 11); -1 none.
int FloorMusicTrackFor(bool storageRun, bool goalFloor, int layoutKind);

// What decides an item's colour in messages, gathered from its record.
struct SItemColorFacts {
  uint16_t kind = kNoId;
  uint8_t category = 0;      // 0: an empty record
  int32_t value = 0;         // a soul's HP (below 0 when the soul has fallen)
  bool identified = false;
  bool stateHidden = false;  // flag 0x1000
  bool sealed = false, cursed = false, protectedItem = false;
  bool hasAbilities = false;
  bool costOverSlots = false;  // its abilities cost more than its slots
  bool plusAtMaximum = false;  // the plus value reached the definition's maximum
};

// The colour code of an item by its state ("#y" unidentified, "#b" cursed, "#8"
// protected, "#1" sealed, "#g" with abilities, "#p" over its slots, "#r" at its maximum
// plus, "#d" a fallen soul, "#6" a trap item); "" for an item that asks for no colour.
std::string ItemColorCodeFor(const SItemColorFacts& item);
// The item's name as messages show it: its colour code ("#7" when it has none), the
// name and "#".
std::string ItemNameTextFor(const SItemColorFacts& item, const std::string& fullName);
