#include "game/rand.h"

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

void CRand::SetSeed(uint32_t seed) {
  m_seed = seed;
  for (int i = 0; i < kN; ++i) {
    m_state[i] = seed & 0xFFFF0000u;
    seed = seed * 69069u + 1u;
    m_state[i] |= seed >> 16;
    seed = seed * 69069u + 1u;
  }
  m_index = kN;
}

void CRand::Twist() {
  static constexpr uint32_t kMag01[2] = {0u, kMatrixA};
  int k = 0;
  for (; k < kN - kM; ++k) {
    const uint32_t y = (m_state[k] & kUpperMask) | (m_state[k + 1] & kLowerMask);
    m_state[k] = m_state[k + kM] ^ (y >> 1) ^ kMag01[y & 1u];
  }
  for (; k < kN - 1; ++k) {
    const uint32_t y = (m_state[k] & kUpperMask) | (m_state[k + 1] & kLowerMask);
    m_state[k] = m_state[k + (kM - kN)] ^ (y >> 1) ^ kMag01[y & 1u];
  }
  const uint32_t y = (m_state[kN - 1] & kUpperMask) | (m_state[0] & kLowerMask);
  m_state[kN - 1] = m_state[kM - 1] ^ (y >> 1) ^ kMag01[y & 1u];
  m_index = 0;
}

uint32_t CRand::GetRaw() {
  if (m_index >= kN) {
    if (m_index == kUnseeded) SetSeed(kDefaultSeed);
    Twist();
  }
  uint32_t y = m_state[m_index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

uint32_t CRand::Get(uint32_t n) {
  if (n == 0) return 0;
  return GetRaw() % n;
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
