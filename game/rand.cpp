#include "game/rand.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "shell/app_services.h"
#include "shell/archive.h"

namespace {

constexpr int kN = CRand::kStateWords;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

// Milliseconds of a monotonic clock, the counterpart of the system's millisecond timer.
uint32_t MillisecondClock() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

uint32_t AvailablePhysicalMemory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize));
}

}  // namespace

namespace {

// Four state words at a time: the seeding and the twist give the same words as one at a
// time (every word depends only on words already final or not yet changed), in a
// quarter of the instructions. A generator is reseeded and twisted several times per
// floor build.
using Words4 = uint32_t __attribute__((vector_size(16)));

Words4 Load4(const uint32_t* p) {
  Words4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store4(uint32_t* p, Words4 v) { std::memcpy(p, &v, sizeof v); }

// The 69069 generator advanced `steps` times as one multiply and add.
struct SLcgJump {
  uint32_t multiplier = 1;
  uint32_t increment = 0;
};

constexpr SLcgJump LcgJump(int steps) {
  SLcgJump jump;
  for (int i = 0; i < steps; ++i) {
    jump.multiplier *= 69069u;
    jump.increment = jump.increment * 69069u + 1u;
  }
  return jump;
}

}  // namespace

void CRand::SetSeed(uint32_t seed) {
  m_seed = seed;
  // Word i takes the generator's values 2i and 2i+1: four lanes hold the values of four
  // consecutive words and step eight values ahead at a time.
  static_assert(kN % 4 == 0);
  constexpr SLcgJump kOne = LcgJump(1);
  constexpr SLcgJump kEight = LcgJump(8);
  Words4 lanes;
  uint32_t s = seed;
  for (int lane = 0; lane < 4; ++lane) {
    lanes[lane] = s;
    s = s * 69069u + 1u;
    s = s * 69069u + 1u;
  }
  const Words4 high = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
  for (int i = 0; i < kN; i += 4) {
    const Words4 next = lanes * kOne.multiplier + kOne.increment;
    Store4(&m_state[static_cast<size_t>(i)], (lanes & high) | (next >> 16));
    lanes = lanes * kEight.multiplier + kEight.increment;
  }
  m_index = kN;
}

void CRand::Refill() {
  if (m_index == kUnseeded) SetSeed(kDefaultSeed);
  Twist();
}

void CRand::Twist() {
  static constexpr uint32_t kMag01[2] = {0u, kMatrixA};
  uint32_t* s = m_state.data();
  const Words4 upper = {kUpperMask, kUpperMask, kUpperMask, kUpperMask};
  const Words4 lower = {kLowerMask, kLowerMask, kLowerMask, kLowerMask};
  const Words4 one = {1u, 1u, 1u, 1u};
  const Words4 matrix = {kMatrixA, kMatrixA, kMatrixA, kMatrixA};
  // Word k is made of words k and k+1 as they were and word k+M: unchanged yet below
  // N-M, already new from there on (it is word k+M-N). Four words k..k+3 read k+1..k+4
  // before any of them is written, and k+M-N lies at least N-M-3 words behind.
  const auto step4 = [&](int k, int far) {
    const Words4 y = (Load4(s + k) & upper) | (Load4(s + k + 1) & lower);
    const Words4 mag = (Words4{} - (y & one)) & matrix;
    Store4(s + k, Load4(s + far) ^ (y >> 1) ^ mag);
  };
  const auto step1 = [&](int k, int far, int nextWord) {
    const uint32_t y = (s[k] & kUpperMask) | (s[nextWord] & kLowerMask);
    s[k] = s[far] ^ (y >> 1) ^ kMag01[y & 1u];
  };
  int k = 0;
  for (; k + 4 <= kN - kM; k += 4) step4(k, k + kM);
  for (; k < kN - kM; ++k) step1(k, k + kM, k + 1);
  for (; k + 4 <= kN - 1; k += 4) step4(k, k + (kM - kN));
  for (; k < kN - 1; ++k) step1(k, k + (kM - kN), k + 1);
  step1(kN - 1, kM - 1, 0);
  m_index = 0;
}

void CRand::GetRawBlock(uint32_t* out, size_t count) {
  const Words4 k11 = {11u, 11u, 11u, 11u};
  const Words4 k7 = {7u, 7u, 7u, 7u};
  const Words4 k15 = {15u, 15u, 15u, 15u};
  const Words4 k18 = {18u, 18u, 18u, 18u};
  const Words4 maskB = {0x9D2C5680u, 0x9D2C5680u, 0x9D2C5680u, 0x9D2C5680u};
  const Words4 maskC = {0xEFC60000u, 0xEFC60000u, 0xEFC60000u, 0xEFC60000u};
  while (count > 0) {
    if (m_index >= kN) Refill();
    const size_t take = std::min(count, static_cast<size_t>(kN - m_index));
    const uint32_t* words = m_state.data() + m_index;
    size_t i = 0;
    for (; i + 4 <= take; i += 4) {
      Words4 y = Load4(words + i);
      y ^= y >> k11;
      y ^= (y << k7) & maskB;
      y ^= (y << k15) & maskC;
      y ^= y >> k18;
      Store4(out + i, y);
    }
    for (; i < take; ++i) {
      uint32_t y = words[i];
      y ^= y >> 11;
      y ^= (y << 7) & 0x9D2C5680u;
      y ^= (y << 15) & 0xEFC60000u;
      y ^= y >> 18;
      out[i] = y;
    }
    m_index += static_cast<int>(take);
    out += take;
    count -= take;
  }
}

uint32_t CRand::GetRange(uint32_t a, uint32_t b) {
  if (a == b) return a;
  const uint32_t span = b - a;
  if (static_cast<int32_t>(span) < 0) return 0;
  return a + GetRaw() % span;
}

void CRand::Randomize() {
  SetSeed((MillisecondClock() & 0xFFFFu) | (AvailablePhysicalMemory() << 16));
}

void CRand::SetState(const std::array<uint32_t, kStateWords>& state, uint32_t index) {
  m_state = state;
  m_index = index <= static_cast<uint32_t>(kUnseeded) ? static_cast<int>(index) : kUnseeded;
}

void CRand::Serialize(CSerialize& archive) {
  for (uint32_t& word : m_state) archive.Serialize(word);
  uint32_t index = static_cast<uint32_t>(m_index);
  archive.Serialize(index);
  if (!archive.IsStoring()) {
    m_index = index <= static_cast<uint32_t>(kUnseeded) ? static_cast<int>(index) : kUnseeded;
  }
}

uint32_t FloorSeed(uint32_t base, int floor, int sub) {
  const uint32_t v = static_cast<uint32_t>(floor - 1) * 1023u + static_cast<uint32_t>(sub);
  return base + ((v << 16) | (v >> 16));
}

uint16_t SecondFloorSeed(uint16_t base, int floor, int sub) {
  const uint32_t w = (static_cast<uint32_t>(floor - 1) * 1024u + static_cast<uint32_t>(sub)) &
                     0xFFFFu;
  const uint32_t swapped = ((w & 0xFFu) << 8) | (w >> 8);
  return static_cast<uint16_t>((base + swapped) & 0xFFFFu);
}

void MakeRunSeed(const SRunSeedSource& source, int& seed, uint16_t& secondSeed) {
  uint32_t s = (source.clock1 << 16) + static_cast<uint32_t>(source.second) +
               static_cast<uint32_t>(source.minute) + static_cast<uint32_t>(source.hour) +
               static_cast<uint32_t>(source.day) + static_cast<uint32_t>(source.month) +
               static_cast<uint32_t>(source.year);
  uint16_t second = static_cast<uint16_t>(source.clock2 + source.frameCounter * 99u);
  CRand temporary;
  temporary.SetSeed(source.clock3);
  s += temporary.GetRaw();
  second = static_cast<uint16_t>(second + temporary.GetRaw() % 65535u);
  seed = static_cast<int>(s);
  secondSeed = second;
}

void MakeRunSeed(int& seed, uint16_t& secondSeed) {
  SRunSeedSource source;
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  source.clock1 = MillisecondClock();
  source.year = local.tm_year + 1900;
  source.month = local.tm_mon + 1;
  source.day = local.tm_mday;
  source.hour = local.tm_hour;
  source.minute = local.tm_min;
  source.second = local.tm_sec;
  source.clock2 = MillisecondClock();
  const IAppServices* app = GetAppServices();
  source.frameCounter = app != nullptr ? static_cast<uint32_t>(app->GetFrameCounter()) : 0u;
  source.clock3 = MillisecondClock();
  MakeRunSeed(source, seed, secondSeed);
}
