// Reads saved bytes by their layout alone, independent of the serialize routines under
// test: little-endian unsigned fields, counted byte runs and NUL-terminated texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace itemtest {

struct SByteReader {
  const std::vector<uint8_t>& b;
  size_t at = 0;
  uint32_t U(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b.at(at + i)) << (8 * i);
    at += bytes;
    return v;
  }
  std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> out(b.begin() + at, b.begin() + at + n);
    at += n;
    return out;
  }
  // A bit set: a u32 byte count, then the bytes.
  std::vector<uint8_t> Bits() { return Bytes(U(4)); }
  std::string Text() {
    std::string s;
    while (b.at(at) != 0) s += static_cast<char>(b[at++]);
    ++at;
    return s;
  }
};

}  // namespace itemtest
