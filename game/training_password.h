// Training passwords: a run seed, the 16-bit second seed and a choice of 1 to 7, written
// as nine hiragana so a player can hand a run to another. The stored pair is (seed,
// packed): packed bits 0-2 the choice, 3-18 the number, 19-21 the check
// (seed + choice + number) AND 7.
#pragma once

#include <cstdint>
#include <string>

// The packed half of a pair from its values (the choice taken as 3 bits, the number as 16).
uint32_t PackTrainingPassword(int choice, uint32_t seed, uint32_t number);
// The nine two-byte symbols (CP932) of a pair.
std::string EncodeTrainingPassword(uint32_t seed, uint32_t packed);
// 0 decoded; 1 not 18 bytes; 2 a group that is not a symbol; 3 choice 0 or a wrong
// check. On failure the outputs are 0. `packed` (when given) gets the packed half.
int DecodeTrainingPassword(const std::string& text, int& choice, uint32_t& seed,
                           uint32_t& number, uint32_t* packed = nullptr);
