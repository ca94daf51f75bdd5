/*
 * Packs a list of texts into one byte string and unpacks it again. The byte mapping is one-to-one,
 * so the terminator can stand only for a 0 byte, and entries split correctly as long as none
 * contains NUL. Encoding a list goes through a table built at compile time, while decoding
 * computes the inverse for each byte.
 */
#include "tables/stored_copy.h"

uint8_t EncodeStoredByte(uint8_t b) {
  // For example, 0x41 rotates to 0x0A and is stored as 0x67.
  const uint8_t rotated = static_cast<uint8_t>((b << 3) | (b >> 5));
  return static_cast<uint8_t>(rotated ^ kStoredCopyKey);
}

uint8_t DecodeStoredByte(uint8_t b) {
  // The key comes off first, in reverse order of encoding: 0x67 gives 0x0A, then 0x41.
  const uint8_t rotated = static_cast<uint8_t>(b ^ kStoredCopyKey);
  return static_cast<uint8_t>((rotated >> 3) | (rotated << 5));
}

namespace {

// EncodeStoredByte of every byte, worked out once: a run stores its tables' text when it
// starts and again when its package is made, a byte at a time.
struct SStoredByteTable {
  uint8_t code[256];
  constexpr SStoredByteTable() : code() {
    for (int b = 0; b < 256; ++b) {
      // Repeats the formula of EncodeStoredByte; change both together with DecodeStoredByte, or
      // stored texts no longer decode.
      const auto rotated = static_cast<uint8_t>((b << 3) | (b >> 5));
      code[b] = static_cast<uint8_t>(rotated ^ kStoredCopyKey);
    }
  }
};
constexpr SStoredByteTable kStoredByte;

}  // namespace

std::string EncodeStoredCopy(const std::vector<std::string>& entries) {
  size_t total = 0;
  for (const auto& e : entries) total += e.size() + 1;
  std::string out(total, '\0');
  char* dst = out.data();
  for (const auto& e : entries) {
    for (char c : e) *dst++ = static_cast<char>(kStoredByte.code[static_cast<uint8_t>(c)]);
    *dst++ = static_cast<char>(kStoredCopyTerminator);
  }
  return out;
}

std::vector<std::string> DecodeStoredCopy(std::string_view bytes) {
  std::vector<std::string> entries;
  std::string piece;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == kStoredCopyTerminator) {
      entries.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.push_back(static_cast<char>(DecodeStoredByte(b)));
    }
  }
  if (!piece.empty()) entries.push_back(std::move(piece));
  return entries;
}
