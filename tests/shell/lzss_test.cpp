#include "shell/lzss.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixed-seed xorshift so every run sees the same inputs.
struct TestRng {
  uint32_t s;
  explicit TestRng(uint32_t seed) : s(seed ? seed : 1) {}
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
};

// Mixes runs, repeats of earlier data and noise, so the coder meets every kind of item.
std::vector<uint8_t> MakeInput(TestRng& rng, size_t n) {
  std::vector<uint8_t> v;
  v.reserve(n);
  while (v.size() < n) {
    uint32_t kind = rng.Next() % 4;
    size_t len = 1 + rng.Next() % 40;
    for (size_t i = 0; i < len && v.size() < n; ++i) {
      if (kind == 0) v.push_back(static_cast<uint8_t>(rng.Next()));
      else if (kind == 1) v.push_back('a' + static_cast<uint8_t>(rng.Next() % 4));
      else if (kind == 2 && v.size() > 100) v.push_back(v[v.size() - 1 - (rng.Next() % 100)]);
      else v.push_back(0);
    }
  }
  return v;
}

TEST(LzssTest, DecodesKnownVectorWithOverlappingMatch) {
  const uint8_t coded[] = {0x03, 0x41, 0x42, 0xEE, 0xF3};
  CLZSS codec;
  std::vector<uint8_t> out;
  ASSERT_EQ(codec.Decode(coded, sizeof coded, out, 8), 0);
  EXPECT_EQ(std::string(out.begin(), out.end()), "ABABABAB");
}

TEST(LzssTest, DecodeStopsAtRequestedLengthInsideAReference) {
  const uint8_t coded[] = {0x03, 0x41, 0x42, 0xEE, 0xF3};
  CLZSS codec;
  uint8_t out[6];
  std::memset(out, '#', sizeof out);
  ASSERT_EQ(codec.Decode(coded, sizeof coded, out, 5), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "ABABA#");
}

TEST(LzssTest, DecodeOfZeroLengthDoesNothing) {
  const uint8_t coded[] = {0xFF, 1, 2};
  CLZSS codec;
  uint8_t out = 0x55;
  EXPECT_EQ(codec.Decode(coded, sizeof coded, &out, 0), 1);
  EXPECT_EQ(out, 0x55);
}

TEST(LzssTest, ShortInputsFailToEncode) {
  CLZSS codec;
  for (size_t n : {0u, 1u, 16u}) {
    std::vector<uint8_t> in(n, 0);
    std::vector<uint8_t> out = {9};
    EXPECT_EQ(codec.Encode(in.data(), in.size(), out), 1) << n;
    EXPECT_TRUE(out.empty());
  }
}

TEST(LzssTest, ZerosCodeFarBelowTheLimitStartingWithAReference) {
  CLZSS codec;
  std::vector<uint8_t> in(4096, 0);
  std::vector<uint8_t> out;
  ASSERT_EQ(codec.Encode(in.data(), in.size(), out), 0);
  EXPECT_LT(out.size(), 600u);
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[0] & 1, 0) << "first item must be a reference into the zeroed ring";
  size_t measured = 0;
  ASSERT_EQ(codec.Encode(in.data(), in.size(), &measured), 0);
  EXPECT_EQ(measured, out.size());
  std::vector<uint8_t> back;
  ASSERT_EQ(codec.Decode(out.data(), out.size(), back, in.size()), 0);
  EXPECT_EQ(back, in);
}

TEST(LzssTest, IncompressibleInputFailsAndLeavesNoOutput) {
  TestRng rng(7);
  std::vector<uint8_t> in(1000);
  for (auto& b : in) b = static_cast<uint8_t>(rng.Next());
  CLZSS codec;
  std::vector<uint8_t> out;
  EXPECT_EQ(codec.Encode(in.data(), in.size(), out), 1);
  EXPECT_TRUE(out.empty());
  size_t measured = 123;
  EXPECT_EQ(codec.Encode(in.data(), in.size(), &measured), 1);
}

TEST(LzssTest, RandomInputsRoundTrip) {
  TestRng rng(12345);
  CLZSS codec;  // one object for many blocks: each call starts afresh
  std::vector<size_t> sizes = {17, 18, 19, 25, 100, 4095, 4096, 4097, 4113, 10000, 65537,
                               200 * 1024};
  for (int i = 0; i < 20; ++i) sizes.push_back(17 + rng.Next() % 20000);
  int coded = 0;
  for (size_t n : sizes) {
    std::vector<uint8_t> in = MakeInput(rng, n);
    std::vector<uint8_t> out;
    if (codec.Encode(in.data(), in.size(), out) != 0) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ++coded;
    EXPECT_LT(out.size(), n - 8);
    std::vector<uint8_t> back;
    ASSERT_EQ(codec.Decode(out.data(), out.size(), back, n), 0) << n;
    ASSERT_EQ(back, in) << "size " << n;
  }
  EXPECT_GT(coded, 25);
}

TEST(LzssTest, TruncatedStreamsStopAtTheirEnd) {
  TestRng rng(99);
  std::vector<uint8_t> in = MakeInput(rng, 5000);
  CLZSS codec;
  std::vector<uint8_t> coded;
  ASSERT_EQ(codec.Encode(in.data(), in.size(), coded), 0);
  for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, coded.size() / 2, coded.size() - 1}) {
    // An exact-size heap copy lets the sanitizer catch any read past the end.
    std::vector<uint8_t> part(coded.begin(), coded.begin() + cut);
    std::unique_ptr<uint8_t[]> heap(new uint8_t[cut ? cut : 1]);
    if (cut) std::memcpy(heap.get(), part.data(), cut);
    std::vector<uint8_t> out;
    EXPECT_EQ(codec.Decode(heap.get(), cut, out, in.size()), 2) << cut;
    EXPECT_EQ(out.size(), in.size());
  }
}

TEST(LzssTest, GarbageNeverOverrunsInputOrOutput) {
  TestRng rng(4242);
  CLZSS codec;
  for (int round = 0; round < 300; ++round) {
    size_t inSize = rng.Next() % 64;
    size_t outSize = 1 + rng.Next() % 300;
    std::unique_ptr<uint8_t[]> in(new uint8_t[inSize ? inSize : 1]);
    for (size_t i = 0; i < inSize; ++i) in[i] = static_cast<uint8_t>(rng.Next());
    std::unique_ptr<uint8_t[]> out(new uint8_t[outSize]);
    int r = codec.Decode(in.get(), inSize, out.get(), outSize);
    EXPECT_TRUE(r == 0 || r == 2);
  }
}

}  // namespace
