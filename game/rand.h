// The game's random generator: MT19937 with the 1998 reference seeding (fill by 69069,
// default seed 4357), drawing by plain modulo. Replays re-execute logged actions against
// the same draws, so the number and order of raw values each operation takes is fixed:
// Get(0) and GetRange with an empty or reversed range draw nothing, every other Get and
// GetRange draws exactly one raw value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "shell/archive.h"
#include "tables/random_source.h"

class CRand : public IRandomSource, public IArchive {
 public:
  static constexpr int kStateWords = 624;
  static constexpr int kUnseeded = 625;  // index of a generator that was never seeded
  static constexpr uint32_t kDefaultSeed = 4357;

  // An unseeded generator: its first draw seeds it with 4357. It does not read the
  // clock: the game state always reseeds before a game draw, and tests stay repeatable.
  CRand() = default;
  explicit CRand(uint32_t seed) { SetSeed(seed); }

  // The 1998 reference seeding; the seed is kept as the last seed.
  void SetSeed(uint32_t seed);
  // Next raw 32-bit value (twisting all 624 words every 624 draws). Inline: a floor
  // build draws thousands of values.
  uint32_t GetRaw() {
    if (m_index >= kStateWords) Refill();
    uint32_t y = m_state[static_cast<size_t>(m_index++)];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }
  // The next `count` raw values into `out`, as `count` calls of GetRaw would give them,
  // four tempered at a time: a shuffle of a floor's cells draws one per cell.
  void GetRawBlock(uint32_t* out, size_t count);
  // raw % n; 0 without a draw when n is 0.
  // Final and inline: the floor build's shuffles draw through a CRand thousands of times.
  uint32_t Get(uint32_t n) final {
    if (n == 0) return 0;
    return GetRaw() % n;
  }
  // a when a == b and 0 when b - a is negative as a signed 32-bit value (no draw in
  // either case); else a + raw % (b - a), in a..b-1.
  uint32_t GetRange(uint32_t a, uint32_t b);
  // Seeds from the clock and the free memory and keeps that seed.
  void Randomize();

  uint32_t GetSeed() const { return m_seed; }
  int GetIndex() const { return m_index; }
  const std::array<uint32_t, kStateWords>& GetState() const { return m_state; }
  // Restores a state written earlier (624 words and the index); an index outside
  // 0..625 is taken as 625, so a damaged record cannot read outside the state.
  void SetState(const std::array<uint32_t, kStateWords>& state, uint32_t index);
  // The 624 state words, then the index as a u32. Saves do not use it: the game
  // rebuilds its generator from the run's seeds.
  void Serialize(CSerialize& archive) override;

 private:
  // Seeds an unseeded generator, then twists.
  void Refill();
  void Twist();

  std::array<uint32_t, kStateWords> m_state{};
  int m_index = kUnseeded;
  uint32_t m_seed = 0;
};

// Seed of a floor: base + (v rotated left by 16) with v = (floor - 1) * 1023 + sub.
uint32_t FloorSeed(uint32_t base, int floor, int sub);
// Second seed of a floor: (base + byte-swap16(((floor - 1) * 1024 + sub) & 0xFFFF)) &
// 0xFFFF.
uint16_t SecondFloorSeed(uint16_t base, int floor, int sub);

// What a fresh run's seeds are made from: three separate reads of the millisecond clock,
// the local date and time, and the application's frame counter.
struct SRunSeedSource {
  uint32_t clock1 = 0;  // added to the seed as clock1 << 16
  uint32_t clock2 = 0;  // the second seed's start
  uint32_t clock3 = 0;  // seeds the temporary generator
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  uint32_t frameCounter = 0;
};
// The seeds of a fresh run from given inputs.
void MakeRunSeed(const SRunSeedSource& source, int& seed, uint16_t& secondSeed);
// The seeds of a fresh run from the clock, the local time and the application's frame
// counter (0 when no application runs).
void MakeRunSeed(int& seed, uint16_t& secondSeed);
