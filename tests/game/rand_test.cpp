#include "game/rand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <vector>

#include "shell/archive.h"

namespace {

// Counts the Get calls a caller makes and how many of them draw a raw value.
class CCountingRand final : public IRandomSource {
 public:
  explicit CCountingRand(uint32_t seed) : m_rand(seed) {}
  uint32_t Get(uint32_t n) override {
    ++calls;
    if (n != 0) ++draws;
    return m_rand.Get(n);
  }
  int calls = 0;
  int draws = 0;

 private:
  CRand m_rand;
};

// Hands out scripted values (taken modulo n) so a shuffle's swaps can be followed.
class CScriptedRand final : public IRandomSource {
 public:
  explicit CScriptedRand(std::vector<uint32_t> values) : m_values(std::move(values)) {}
  uint32_t Get(uint32_t n) override {
    bounds.push_back(n);
    const uint32_t v = m_next < m_values.size() ? m_values[m_next] : 0;
    ++m_next;
    return n == 0 ? 0 : v % n;
  }
  std::vector<uint32_t> bounds;

 private:
  std::vector<uint32_t> m_values;
  size_t m_next = 0;
};

TEST(CRandTest, ReferenceSeedingGivesKnownFirstValues) {
  CRand rand;
  rand.SetSeed(4357);
  EXPECT_EQ(rand.GetRaw(), 2867219139u);
  EXPECT_EQ(rand.GetRaw(), 1585203162u);
  EXPECT_EQ(rand.GetRaw(), 3113124129u);
  EXPECT_EQ(rand.GetSeed(), 4357u);
}

TEST(CRandTest, UnseededGeneratorSeedsItselfWith4357) {
  CRand unseeded;
  EXPECT_EQ(unseeded.GetIndex(), CRand::kUnseeded);
  CRand seeded(4357);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(unseeded.GetRaw(), seeded.GetRaw()) << i;
  EXPECT_EQ(unseeded.GetSeed(), 4357u);
}

TEST(CRandTest, GenerationMatchesAnIndependentMt19937FromTheSameState) {
  // The 1998 seeding is ours; twisting and tempering must be the standard ones, checked
  // against the standard library's engine loaded with the same 624 words.
  CRand rand(20240601u);
  std::stringstream state;
  for (uint32_t w : rand.GetState()) state << w << ' ';
  state << 624;
  std::mt19937 reference;
  state >> reference;
  ASSERT_FALSE(state.fail());
  for (int i = 0; i < 3 * 624 + 5; ++i) ASSERT_EQ(rand.GetRaw(), reference()) << i;
}

TEST(CRandTest, GetZeroDrawsNothingAndGetOneDraws) {
  CRand a(99), b(99);
  EXPECT_EQ(a.Get(0), 0u);
  EXPECT_EQ(a.GetRaw(), b.GetRaw());  // nothing was drawn

  EXPECT_EQ(a.Get(1), 0u);
  b.GetRaw();
  EXPECT_EQ(a.GetRaw(), b.GetRaw());  // Get(1) used one value

  const uint32_t expected = CRand(5).GetRaw() % 1000u;
  CRand c(5);
  EXPECT_EQ(c.Get(1000), expected);
}

TEST(CRandTest, GetRangeDrawsOnlyForANonEmptyRange) {
  CRand a(7), b(7);
  EXPECT_EQ(a.GetRange(5, 5), 5u);
  EXPECT_EQ(a.GetRange(5, 3), 0u);
  EXPECT_EQ(a.GetRange(0, 0x80000000u), 0u);  // negative as a signed difference
  EXPECT_EQ(a.GetRaw(), b.GetRaw());

  const uint32_t raw = CRand(8).GetRaw();
  CRand c(8);
  EXPECT_EQ(c.GetRange(10, 17), 10u + raw % 7u);
  for (int i = 0; i < 200; ++i) {
    const uint32_t v = c.GetRange(3, 9);
    EXPECT_GE(v, 3u);
    EXPECT_LT(v, 9u);
  }
}

TEST(CRandTest, SerializeRoundTripContinuesTheSequence) {
  CRand rand(1234);
  for (int i = 0; i < 700; ++i) rand.GetRaw();
  CSerialize archive;
  archive.SetStoring(true);
  rand.Serialize(archive);
  EXPECT_EQ(archive.GetBuffer().size(), 625u * 4u);

  CRand copy;
  archive.SetStoring(false);
  copy.Serialize(archive);
  EXPECT_FALSE(archive.IsFailed());
  EXPECT_EQ(copy.GetIndex(), rand.GetIndex());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(copy.GetRaw(), rand.GetRaw());
}

TEST(CRandTest, DamagedIndexCannotReadOutsideTheState) {
  CRand rand(1);
  CSerialize archive;
  archive.SetStoring(true);
  rand.Serialize(archive);
  auto& bytes = archive.GetBuffer();
  bytes[624 * 4 + 3] = 0x7F;  // index far beyond the words
  CRand copy(2);
  archive.SetStoring(false);
  copy.Serialize(archive);
  EXPECT_EQ(copy.GetIndex(), CRand::kUnseeded);
  CRand fresh;
  EXPECT_EQ(copy.GetRaw(), fresh.GetRaw());
}

TEST(CRandTest, RandomizeSeedsAndKeepsItsSeed) {
  CRand rand;
  rand.Randomize();
  EXPECT_EQ(rand.GetIndex(), CRand::kStateWords);
  CRand same(rand.GetSeed());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rand.GetRaw(), same.GetRaw());
}

TEST(CRandTest, FloorSeeds) {
  const uint32_t s = 0x12345678u;
  EXPECT_EQ(FloorSeed(s, 1, 0), s);
  EXPECT_EQ(FloorSeed(s, 2, 0), s + 0x03FF0000u);
  EXPECT_EQ(FloorSeed(s, 1, 1), s + 0x00010000u);
  // v = 99 * 1023 + 3 = 101280 = 0x00018BA0: halves swapped.
  EXPECT_EQ(FloorSeed(0, 100, 3), 0x8BA00001u);
  EXPECT_EQ(FloorSeed(0xFFFFFFFFu, 2, 0), 0x03FEFFFFu);  // wraps modulo 2^32

  const uint16_t t = 0xFFFE;
  EXPECT_EQ(SecondFloorSeed(t, 1, 0), t);
  EXPECT_EQ(SecondFloorSeed(t, 2, 0), static_cast<uint16_t>((t + 4) & 0xFFFF));
  EXPECT_EQ(SecondFloorSeed(t, 1, 1), static_cast<uint16_t>((t + 0x0100) & 0xFFFF));
  // w = 99 * 1024 + 3 = 0x18C03 -> 0x8C03 -> swapped 0x038C.
  EXPECT_EQ(SecondFloorSeed(0, 100, 3), 0x038C);
}

TEST(CRandTest, RunSeedTakesTwoValuesOfAGeneratorSeededWithTheThirdClock) {
  SRunSeedSource src;
  src.clock1 = 0x0001ABCD;
  src.clock2 = 70000;
  src.clock3 = 4357;
  src.year = 2026;
  src.month = 12;
  src.day = 14;
  src.hour = 6;
  src.minute = 30;
  src.second = 15;
  src.frameCounter = 1000;
  int seed = 0;
  uint16_t second = 0;
  MakeRunSeed(src, seed, second);
  const uint32_t base = (0x0001ABCDu << 16) + 2026 + 12 + 14 + 6 + 30 + 15;
  EXPECT_EQ(static_cast<uint32_t>(seed), base + 2867219139u);
  EXPECT_EQ(second, static_cast<uint16_t>(70000u + 1000u * 99u + 1585203162u % 65535u));
}

TEST(ShuffleIntsTest, MakesExactlyOneDrawPerElement) {
  for (int n : {0, 1, 2, 5, 64}) {
    SCOPED_TRACE(n);
    std::vector<int> values(n);
    for (int i = 0; i < n; ++i) values[i] = i;
    CCountingRand counting(11);
    ShuffleInts(values, counting);
    EXPECT_EQ(counting.calls, n);
    EXPECT_EQ(counting.draws, n);
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i) EXPECT_EQ(sorted[i], i);

    // The same count seen from the generator itself: the next raw value is the
    // (n+1)th of the sequence.
    CRand rand(11), reference(11);
    std::vector<int> again(n);
    ShuffleInts(again, rand);
    for (int i = 0; i < n; ++i) reference.GetRaw();
    EXPECT_EQ(rand.GetRaw(), reference.GetRaw());
  }
}

TEST(ShuffleIntsTest, SwapsFrontToBackWithShrinkingBounds) {
  std::vector<int> values = {10, 20, 30, 40};
  CScriptedRand scripted({2, 0, 1, 7});
  ShuffleInts(values, scripted);
  EXPECT_EQ(scripted.bounds, (std::vector<uint32_t>{4, 3, 2, 1}));
  // i=0 j=2: 30 20 10 40; i=1 j=1; i=2 j=3: 30 20 40 10; i=3 j=3.
  EXPECT_EQ(values, (std::vector<int>{30, 20, 40, 10}));
}

}  // namespace

namespace {

// The generator one word at a time, as the 1998 reference writes it: the seeding and the
// twist that works four words at once must leave the same words and draw the same values.
struct SReferenceMt {
  std::array<uint32_t, 624> state{};
  int index = 624;
  void Seed(uint32_t seed) {
    for (uint32_t& word : state) {
      word = seed & 0xFFFF0000u;
      seed = seed * 69069u + 1u;
      word |= seed >> 16;
      seed = seed * 69069u + 1u;
    }
    index = 624;
  }
  uint32_t Draw() {
    if (index >= 624) {
      constexpr uint32_t mag[2] = {0u, 0x9908B0DFu};
      for (int k = 0; k < 624; ++k) {
        const uint32_t y = (state[k] & 0x80000000u) | (state[(k + 1) % 624] & 0x7FFFFFFFu);
        state[k] = state[(k + 397) % 624] ^ (y >> 1) ^ mag[y & 1u];
      }
      index = 0;
    }
    uint32_t y = state[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }
};

}  // namespace

TEST(CRandTest, SeedingAndTwistingFourWordsAtATimeMatchTheWordByWordGenerator) {
  for (const uint32_t seed : {0u, 1u, 4357u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u, 987654321u}) {
    SCOPED_TRACE(seed);
    CRand rand(seed);
    SReferenceMt reference;
    reference.Seed(seed);
    EXPECT_EQ(rand.GetState(), reference.state);
    // Three full twists and a part of the fourth.
    for (int i = 0; i < 624 * 3 + 100; ++i) ASSERT_EQ(rand.GetRaw(), reference.Draw()) << i;
    EXPECT_EQ(rand.GetState(), reference.state);
  }
  // An unseeded generator seeds itself with 4357 at its first draw.
  CRand unseeded;
  SReferenceMt reference;
  reference.Seed(4357u);
  EXPECT_EQ(unseeded.GetRaw(), reference.Draw());
}

// A block of raw values is the values one draw at a time would give, across the twists,
// and leaves the generator where those draws would.
TEST(CRandTest, ABlockOfRawValuesIsTheSameDrawsOneAtATime) {
  for (const size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{623}, size_t{624},
                             size_t{625}, size_t{2000}}) {
    SCOPED_TRACE(count);
    CRand block(77u);
    CRand single(77u);
    for (int i = 0; i < 5; ++i) {
      ASSERT_EQ(block.GetRaw(), single.GetRaw());  // start off a block boundary
    }
    std::vector<uint32_t> values(count + 1, 0xDEADBEEFu);
    block.GetRawBlock(values.data(), count);
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(values[i], single.GetRaw()) << i;
    EXPECT_EQ(values[count], 0xDEADBEEFu);  // nothing written past the block
    EXPECT_EQ(block.GetIndex(), single.GetIndex());
    EXPECT_EQ(block.GetRaw(), single.GetRaw());
  }
}
