/*
 * Packs a run into 54 bits, writes them as nine symbols of 6 bits each, reads them back and keeps
 * a bounded list of such pairs. The seed fills the low 32 bits and the packed half the 22 above
 * them, with the lowest bits in the first symbol. Encoding and decoding share one symbol table, so
 * a change to its order would make existing passwords read differently. Text goes through the
 * length, symbol and check tests before its pair is stored.
 */
#include "game/training_password.h"

#include <array>

#include "game/game_resource.h"
#include "platform/sjis.h"

namespace {

// The 64 symbols: the 46 basic hiragana in their order, then the voiced が to ぼ rows
// without ぢ and づ.
const std::array<std::string, 64>& Alphabet() {
  static const std::array<std::string, 64> symbols = [] {
    const std::string all = SJ(
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
        "がぎぐげござじずぜぞだでどばびぶべぼ");
    std::array<std::string, 64> out;
    // Each symbol takes two bytes in CP932, so symbol i sits at byte 2 * i and the 64 symbols need
    // 128 bytes.
    for (size_t i = 0; i < 64 && 2 * i + 1 < all.size(); ++i) out[i] = all.substr(2 * i, 2);
    return out;
  }();
  return symbols;
}

int SymbolIndex(const char* group) {
  const auto& symbols = Alphabet();
  for (int i = 0; i < 64; ++i)
    if (symbols[i][0] == group[0] && symbols[i][1] == group[1]) return i;
  return -1;
}

uint32_t CheckBits(uint32_t seed, uint32_t choice, uint32_t number) {
  return (seed + choice + number) & 7u;
}

}  // namespace

uint32_t PackTrainingPassword(int choice, uint32_t seed, uint32_t number) {
  const uint32_t c = static_cast<uint32_t>(choice) & 7u;
  const uint32_t n = number & 0xFFFFu;
  // Choice 3, seed 10 and number 5 give the check 18 & 7 = 2, so the result is 3 + 40 + 1048576 =
  // 1048619.
  return c | (n << 3) | (CheckBits(seed, c, n) << 19);
}

std::string EncodeTrainingPassword(uint32_t seed, uint32_t packed) {
  uint32_t symbols[9];
  for (int i = 0; i < 5; ++i) symbols[i] = (seed >> (6 * i)) & 63u;
  // This symbol straddles the two halves: seed bits 30-31 go into its bits 0-1 and packed bits 0-3
  // into its bits 2-5.
  symbols[5] = (seed >> 30) | ((packed << 2) & 0x3Cu);
  symbols[6] = (packed >> 4) & 63u;
  symbols[7] = (packed >> 10) & 63u;
  symbols[8] = (packed >> 16) & 63u;
  std::string text;
  for (uint32_t s : symbols) text += Alphabet()[s];
  return text;
}

int DecodeTrainingPassword(const std::string& text, int& choice, uint32_t& seed,
                           uint32_t& number, uint32_t* packedOut) {
  choice = 0;
  seed = 0;
  number = 0;
  if (packedOut) *packedOut = 0;
  if (text.size() != 18) return 1;
  uint64_t value = 0;
  for (int i = 0; i < 9; ++i) {
    const int index = SymbolIndex(text.data() + 2 * i);
    if (index < 0) return 2;
    value |= static_cast<uint64_t>(index) << (6 * i);
  }
  const uint32_t s = static_cast<uint32_t>(value);
  const uint32_t packed = static_cast<uint32_t>(value >> 32) & 0x3FFFFFu;
  const uint32_t c = packed & 7u;
  const uint32_t n = (packed >> 3) & 0xFFFFu;
  const uint32_t check = (packed >> 19) & 7u;
  // The choice test is needed beside the check: nine times the first symbol gives all zeros, whose
  // check bits match.
  if (c == 0 || CheckBits(s, c, n) != check) return 3;
  choice = static_cast<int>(c);
  seed = s;
  number = n;
  if (packedOut) *packedOut = packed;
  return 0;
}

// ------------------------------------------------------------------ the stored list

int SGameResource::AddTrainingPassword(uint32_t seed, uint32_t packed) {
  const std::pair<uint32_t, uint32_t> pair(seed, packed);
  // A pair already in the list is taken out first, so adding it again moves it to the newest place
  // and pushes no other entry out of a full list.
  for (auto it = passwords.begin(); it != passwords.end(); ++it) {
    if (*it == pair) {
      passwords.erase(it);
      break;
    }
  }
  while (passwords.size() >= kPasswordLimit) passwords.pop_front();
  passwords.push_back(pair);
  return 0;
}

int SGameResource::AddTrainingPasswordFromValues(int choice, uint32_t seed, uint32_t number) {
  // Only a pair that decodes again is kept: the choice must be 1 to 7.
  if (choice < 1 || choice > 7) return 1;
  return AddTrainingPassword(seed, PackTrainingPassword(choice, seed, number));
}

int SGameResource::AddTrainingPasswordText(const std::string& text) {
  int choice = 0;
  uint32_t seed = 0, number = 0, packed = 0;
  if (DecodeTrainingPassword(text, choice, seed, number, &packed) != 0) return 1;
  return AddTrainingPassword(seed, packed);
}
