#include "shell/check_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(SaveCrcTest, KnownValues) {
  struct Case {
    const char* text;
    uint32_t crc;
  } cases[] = {
      {"", 0u},
      {"abc", 0xCA6598D0u},
      {"abcdefgh", 0x34320AC6u},   // one whole block: complemented once
      {"abcdefghi", 0x465D8C73u},  // one block and a tail without complement
  };
  for (const Case& c : cases) EXPECT_EQ(ComputeSaveCrc(Bytes(c.text)), c.crc) << c.text;
}

TEST(SaveCrcTest, SevenBytesAreNeverComplemented) {
  // Seven bytes run only the table step; the plain reflected CRC with start 0 and no
  // final complement gives the same value.
  std::vector<uint8_t> b = Bytes("abcdefg");
  uint32_t v = 0;
  for (uint8_t byte : b) {
    v ^= byte;
    for (int k = 0; k < 8; ++k) v = (v & 1) ? (0xEDB88320u ^ (v >> 1)) : (v >> 1);
  }
  EXPECT_EQ(ComputeSaveCrc(b), v);
  // The eighth byte adds the complement.
  std::vector<uint8_t> b8 = Bytes("abcdefgh");
  uint32_t w = v ^ 'h';
  for (int k = 0; k < 8; ++k) w = (w & 1) ? (0xEDB88320u ^ (w >> 1)) : (w >> 1);
  EXPECT_EQ(ComputeSaveCrc(b8), ~w);
}

TEST(SaveCrcTest, LongBuffersGiveTheBitwiseValue) {
  // The value worked out a bit at a time, the running value complemented after every whole
  // block of eight bytes: whatever the code does to go faster, these are the values saves
  // already hold.
  auto bitwise = [](const std::vector<uint8_t>& bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      v ^= bytes[i];
      for (int k = 0; k < 8; ++k) v = (v & 1) ? (0xEDB88320u ^ (v >> 1)) : (v >> 1);
      if (i % 8 == 7) v = ~v;
    }
    return v;
  };
  uint32_t seed = 0x9E3779B9u;
  std::vector<uint8_t> bytes;
  for (size_t n = 0; n < 300; ++n) {
    EXPECT_EQ(ComputeSaveCrc(bytes), bitwise(bytes)) << n;
    seed = seed * 1664525u + 1013904223u;
    // Zeros, all-ones bytes and mixed bytes, so each table and each lane meets every kind.
    bytes.push_back(n % 5 == 0 ? 0 : n % 7 == 0 ? 0xFF : static_cast<uint8_t>(seed >> 24));
  }
}

TEST(SaveCrcTest, AppendStoresBigEndianAndVerifies) {
  std::vector<uint8_t> b = Bytes("abc");
  AppendSaveCrc(b);
  ASSERT_EQ(b.size(), 7u);
  EXPECT_EQ(b[3], 0xCA);
  EXPECT_EQ(b[4], 0x65);
  EXPECT_EQ(b[5], 0x98);
  EXPECT_EQ(b[6], 0xD0);
  EXPECT_TRUE(VerifyAndStripCrc(b));
  EXPECT_EQ(b, Bytes("abc"));
}

TEST(SaveCrcTest, EmptyBufferRoundTrip) {
  std::vector<uint8_t> b;
  AppendSaveCrc(b);
  EXPECT_EQ(b, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_TRUE(VerifyAndStripCrc(b));
  EXPECT_TRUE(b.empty());
}

TEST(SaveCrcTest, EveryChangedByteFailsAndStrips) {
  std::vector<uint8_t> original = Bytes("the quick brown fox jumps");
  AppendSaveCrc(original);
  for (size_t i = 0; i < original.size(); ++i) {
    std::vector<uint8_t> b = original;
    b[i] ^= 0x01;
    EXPECT_FALSE(VerifyAndStripCrc(b)) << "byte " << i;
    EXPECT_EQ(b.size(), original.size() - 4);
  }
}

TEST(SaveCrcTest, ShortBufferIsRefusedAndKept) {
  std::vector<uint8_t> b = {1, 2, 3};
  EXPECT_FALSE(VerifyAndStripCrc(b));
  EXPECT_EQ(b.size(), 3u);
}

TEST(ByteSumTest, AppendAndVerify) {
  std::vector<uint8_t> b = Bytes("abc");
  AppendByteSum(b);
  EXPECT_EQ(b, (std::vector<uint8_t>{'a', 'b', 'c', 0x01, 0x26}));
  EXPECT_TRUE(VerifyByteSum(b));
  EXPECT_EQ(b.size(), 5u);  // the sum stays in the buffer
  b[1] = 'x';
  EXPECT_FALSE(VerifyByteSum(b));
}

TEST(ByteSumTest, WrapsModulo65536AndRefusesShortBuffers) {
  std::vector<uint8_t> b(300, 0xFF);  // 300 * 255 = 76500 = 0x12AD4 -> 0x2AD4
  EXPECT_EQ(ComputeByteSum(b.data(), b.size()), 0x2AD4);
  AppendByteSum(b);
  EXPECT_EQ(b[300], 0x2A);
  EXPECT_EQ(b[301], 0xD4);
  EXPECT_TRUE(VerifyByteSum(b));
  EXPECT_FALSE(VerifyByteSum(std::vector<uint8_t>{0}));
  EXPECT_TRUE(VerifyByteSum(std::vector<uint8_t>{0, 0}));
}

}  // namespace
