// A picture's hash, for comparing two runs' pictures frame by frame: FNV-1a taken eight
// bytes at a time, each step folding the product's high half into its low one. Every step
// maps the hash one to one, so two pictures that differ in one word always hash apart. The
// driver hashes the back surface and the shown picture of every frame of long runs, and
// byte by byte that was most of the sanitized driver's time.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/plane.h"

namespace bot {

inline uint64_t PictureHash(const platform::CPlane& plane) {
  const auto* p = reinterpret_cast<const uint8_t*>(plane.Pixels());
  const size_t size = static_cast<size_t>(plane.Width()) * plane.Height() * 4;
  uint64_t h = 1469598103934665603ull;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    h = (h ^ word) * 1099511628211ull;
    h ^= h >> 32;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace bot
