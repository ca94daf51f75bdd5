// The two condition records every character carries: SGoodCondition for beneficial states
// and SBadCondition for harmful ones. They are plain records declared here, beside the
// game state, because the battle and damage rules read and write many of their fields;
// the operations that set conditions on a character belong to the roster (characters/).
//
// Turn counters are bytes: 0 absent, 1-254 turns left, 255 permanent. The up and down
// sizes are not turn counters; they only change through the opposed-counter rule below.
#pragma once

#include <cstdint>

#include "shell/archive.h"
#include "tables/no_id.h"

struct SGoodCondition : public IArchive {
  uint8_t speedUpTurns = 0;
  int8_t speedUpLevel = 0;  // 0-3
  uint8_t invisibility = 0;
  uint8_t strengthened = 0;
  uint8_t potStay = 0;  // 1-254, never permanent
  uint8_t anger = 0;
  uint8_t recklessness = 0;
  uint8_t transformTurns = 0;
  int16_t transformForm = -1;  // monster type, -1 none
  uint8_t acting = 0;          // set while the character carries out an attack or skill
  uint8_t forcedTransform = 0;
  uint8_t disguiseTurns = 0;
  uint16_t disguiseType = kNoId;
  uint8_t attackUp = 0;
  uint8_t defenceUp = 0;
  uint8_t levelUp = 0;
  uint16_t maxHpUp = 0;
  uint16_t storedPower = 0;  // damage banked for the next blow

  void Clear() { *this = SGoodCondition(); }
  // The saved fields only (the turn counters, the form and the stored power).
  void Serialize(CSerialize& archive) override;
};

struct SBadCondition : public IArchive {
  static constexpr uint8_t kHeldByCharacter = 255;
  uint8_t confusion = 0;
  uint8_t sleep = 0;
  uint8_t seal = 0;
  uint8_t paralysis = 0;
  uint8_t blindness = 0;
  uint8_t hallucination = 0;
  uint8_t frozen = 0;
  uint8_t shadowBind = 0;
  uint8_t hold = 0;     // 1-254 turns held at the hold cell; 255 held by a character
  uint8_t holdX = 255;  // the holder's slot while hold is 255
  uint8_t holdY = 255;
  uint8_t substitute = 0;
  uint8_t slowTurns = 0;
  int8_t slowLevel = 0;  // 0 or negative
  uint8_t weakened = 0;
  bool revealed = false;  // never invisible while set
  uint8_t attackDown = 0;
  uint8_t defenceDown = 0;
  uint8_t levelDown = 0;
  uint16_t maxHpDown = 0;

  void Clear() { *this = SBadCondition(); }
  // The saved fields only; the stat downs, shadow bind and holds end with the floor.
  void Serialize(CSerialize& archive) override;
};

// A duration clamped to a turn counter: below 1 gives 1, above 255 gives 255 (permanent).
uint8_t ClampConditionTurns(int turns);

// Raises one side of an opposed pair by n > 0, using up the opposite side first: true
// when the opposite side absorbed all of it or the own side changed (capped at 255, or
// 65535 for the 16-bit pair). n of 0 or less changes nothing and answers false.
bool RaiseOpposedCounter(uint8_t& own, uint8_t& opposite, int n);
bool RaiseOpposedCounter16(uint16_t& own, uint16_t& opposite, int n);
