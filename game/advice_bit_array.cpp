/*
 * Keeps bit sets in plain byte vectors and passes them through an archive as a length followed by
 * the bytes. Setting and testing check the index against the vector's current size, so an owner
 * must size a set before using it; only reading can make it longer.
 */
#include "game/advice_bit_array.h"

#include <algorithm>

#include "shell/archive.h"

void WriteBitArray(CSerialize& archive, std::vector<uint8_t>& bits) {
  uint32_t count = static_cast<uint32_t>(bits.size());
  archive.Serialize(count);
  for (uint8_t& b : bits) archive.Serialize(b);
}

void ReadBitArray(CSerialize& archive, std::vector<uint8_t>& bits) {
  uint32_t count = 0;
  archive.Serialize(count);
  if (archive.IsFailed()) return;
  if (count > archive.Remaining()) {
    // Not enough bytes for the count: read one byte too many so the archive marks
    // itself failed, and keep the set as it was.
    std::vector<uint8_t> probe(archive.Remaining() + 1);
    for (uint8_t& b : probe) archive.Serialize(b);
    return;
  }
  std::vector<uint8_t> read(count);
  for (uint8_t& b : read) archive.Serialize(b);
  if (archive.IsFailed()) return;
  // A shorter stored set replaces just the leading bytes: with 3 bytes held and 2 read, the third
  // keeps its value.
  if (bits.size() < count) bits.resize(count, 0);
  std::copy(read.begin(), read.end(), bits.begin());
}

void SetBit(std::vector<uint8_t>& bits, int n, bool on) {
  if (n < 0) return;
  size_t byte = static_cast<size_t>(n) / 8;
  if (byte >= bits.size()) return;
  // Bit 10 lies in byte 1 under mask 0x04.
  uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
  if (on)
    bits[byte] |= mask;
  else
    bits[byte] &= static_cast<uint8_t>(~mask);
}

bool TestBit(const std::vector<uint8_t>& bits, int n) {
  if (n < 0) return false;
  size_t byte = static_cast<size_t>(n) / 8;
  if (byte >= bits.size()) return false;
  return (bits[byte] >> (n % 8)) & 1u;
}

void ClearBitArray(std::vector<uint8_t>& bits) { std::fill(bits.begin(), bits.end(), 0); }

void OrBitArray(std::vector<uint8_t>& bits, const std::vector<uint8_t>& other) {
  if (bits.size() != other.size()) return;
  for (size_t i = 0; i < bits.size(); ++i) bits[i] |= other[i];
}
