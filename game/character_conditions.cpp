/*
 * Saves and loads the two condition records and does the arithmetic on their counters. Both
 * Serialize methods use one path for either direction: values go into temporaries, the archive
 * writes or replaces those, and only a successful load copies them back. The order of the archive
 * calls is the saved layout, so reordering them would misread existing saves. The two
 * opposed-counter functions share one template and differ in width and cap.
 */
#include "game/character_conditions.h"

#include <algorithm>

void SGoodCondition::Serialize(CSerialize& ar) {
  // Counters pass through char and return through uint8_t, so values above 127 survive: 200
  // travels as byte 0xC8 and comes back as 200.
  char speedTurns = static_cast<char>(speedUpTurns);
  uint8_t level = static_cast<uint8_t>(speedUpLevel);
  ar.Serialize(speedTurns);
  ar.Serialize(level);
  char counters[6] = {static_cast<char>(invisibility), static_cast<char>(strengthened),
                      static_cast<char>(potStay),      static_cast<char>(anger),
                      static_cast<char>(recklessness), static_cast<char>(transformTurns)};
  for (char& c : counters) ar.Serialize(c);
  int16_t power = static_cast<int16_t>(storedPower);
  ar.Serialize(transformForm);
  ar.Serialize(power);
  if (ar.IsStoring() || ar.IsFailed()) return;
  speedUpTurns = static_cast<uint8_t>(speedTurns);
  speedUpLevel = static_cast<int8_t>(level);
  invisibility = static_cast<uint8_t>(counters[0]);
  strengthened = static_cast<uint8_t>(counters[1]);
  potStay = static_cast<uint8_t>(counters[2]);
  anger = static_cast<uint8_t>(counters[3]);
  recklessness = static_cast<uint8_t>(counters[4]);
  transformTurns = static_cast<uint8_t>(counters[5]);
  storedPower = static_cast<uint16_t>(power);
}

void SBadCondition::Serialize(CSerialize& ar) {
  char counters[9] = {static_cast<char>(confusion), static_cast<char>(sleep),
                      static_cast<char>(seal),      static_cast<char>(paralysis),
                      static_cast<char>(blindness), static_cast<char>(hallucination),
                      static_cast<char>(frozen),    static_cast<char>(substitute),
                      static_cast<char>(slowTurns)};
  for (char& c : counters) ar.Serialize(c);
  // A negative level travels as its raw byte: -1 goes out as 255, and the cast to int8_t restores
  // -1.
  uint8_t level = static_cast<uint8_t>(slowLevel);
  char weak = static_cast<char>(weakened);
  ar.Serialize(level);
  ar.Serialize(weak);
  ar.Serialize(revealed);
  if (ar.IsStoring() || ar.IsFailed()) return;
  confusion = static_cast<uint8_t>(counters[0]);
  sleep = static_cast<uint8_t>(counters[1]);
  seal = static_cast<uint8_t>(counters[2]);
  paralysis = static_cast<uint8_t>(counters[3]);
  blindness = static_cast<uint8_t>(counters[4]);
  hallucination = static_cast<uint8_t>(counters[5]);
  frozen = static_cast<uint8_t>(counters[6]);
  substitute = static_cast<uint8_t>(counters[7]);
  slowTurns = static_cast<uint8_t>(counters[8]);
  slowLevel = static_cast<int8_t>(level);
  weakened = static_cast<uint8_t>(weak);
}

// The lower bound is 1 because a counter of 0 means the condition is absent.
uint8_t ClampConditionTurns(int turns) { return static_cast<uint8_t>(std::clamp(turns, 1, 255)); }

namespace {

// With own 10, opposite 3 and n 5, opposite drops to 0 and own rises to 12. With opposite 5 and n
// 3, only opposite changes, to 2. The sum is taken as int, so the cap applies before narrowing can
// wrap it.
template <class T>
bool RaiseOpposed(T& own, T& opposite, int n, int cap) {
  if (n <= 0) return false;
  if (opposite >= n) {
    opposite = static_cast<T>(opposite - n);
    return true;
  }
  n -= opposite;
  opposite = 0;
  const T old = own;
  own = static_cast<T>(std::min(static_cast<int>(own) + n, cap));
  return own != old;
}

}  // namespace

bool RaiseOpposedCounter(uint8_t& own, uint8_t& opposite, int n) {
  return RaiseOpposed<uint8_t>(own, opposite, n, 255);
}

bool RaiseOpposedCounter16(uint16_t& own, uint16_t& opposite, int n) {
  return RaiseOpposed<uint16_t>(own, opposite, n, 65535);
}
