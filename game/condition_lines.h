// The lines of a character's condition window, built from plain counters so the rule is
// tested on its own. Counters are turns left (255 permanent), percentages or amounts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SConditionView {
  int32_t speedUpTurns = 0, speedLevel = 0;
  bool invisible = false;
  int32_t invisibleTurns = 0;
  int32_t strengthened = 0;
  int32_t potStay = 0;
  bool sleepDepthSeven = false;
  int32_t anger = 0, reckless = 0;
  bool hasForm = false, forcedForm = false;
  int32_t formTurns = 0;
  int32_t sleep = 0, frozen = 0, substitute = 0, paralysis = 0, slow = 0, confusion = 0;
  bool sealedOrSubstitute = false;
  int32_t seal = 0;
  int32_t blind = 0, hallucination = 0;
  int32_t holdTurns = 0;
  bool holdCellIsOwn = false;
  int32_t rooted = 0, powerDown = 0;
  int32_t attackUp = 0, attackDown = 0, defenceUp = 0, defenceDown = 0;
  int32_t levelUp = 0, levelDown = 0, maxHpUp = 0, maxHpDown = 0;
  // The game state's once-per-floor skill states: charging, awakening, mind's eye.
  bool charging = false, awakening = false, mindsEye = false;
  // Focus, super recovery, great strength, barrier, spirit protection, time control,
  // water escape, earth escape.
  int32_t skillCounters[8] = {};
};

struct SConditionLine {
  std::string text;  // CP932
  uint32_t color;    // 0x00BBGGRR
};

inline constexpr uint32_t kConditionGood = 0xC0C0FF;
inline constexpr uint32_t kConditionBad = 0xFFC0C0;
inline constexpr uint32_t kConditionSkill = 0xC0FFC0;

std::vector<SConditionLine> BuildConditionLines(const SConditionView& v);
