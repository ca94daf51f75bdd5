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

namespace {

// The coder as first written, kept here as the reference whose bytes every package and
// save holds: one search tree per first byte over the window, strings compared a byte
// at a time, the first node met with the longest match winning. Whatever the coder does
// to search faster, it must write exactly these bytes.
class CReferenceCoder {
 public:
  std::vector<uint8_t> Encode(const uint8_t* in, size_t n) {
    std::vector<uint8_t> out;
    if (n <= 16) return out;
    const size_t limit = n - 8;
    for (int i = kN + 1; i <= kN + 256; ++i) rson_[i] = kNil;
    for (int i = 0; i < kN; ++i) dad_[i] = kNil;
    std::memset(ring_, 0, sizeof ring_);
    uint8_t group[17] = {0};
    int groupLen = 1;
    uint8_t mask = 1;
    size_t next = 0;
    int s = 0, r = kN - kF, len = 0;
    for (; len < kF && next < n; ++len) ring_[r + len] = in[next++];
    for (int i = 1; i <= kF; ++i) Insert(r - i);
    Insert(r);
    do {
      if (matchLength_ > len) matchLength_ = len;
      if (matchLength_ <= 2) {
        matchLength_ = 1;
        group[0] |= mask;
        group[groupLen++] = ring_[r];
      } else {
        group[groupLen++] = static_cast<uint8_t>(matchPosition_);
        group[groupLen++] =
            static_cast<uint8_t>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - 3));
      }
      mask = static_cast<uint8_t>(mask << 1);
      if (mask == 0) {
        out.insert(out.end(), group, group + groupLen);
        if (out.size() >= limit) return {};
        group[0] = 0;
        groupLen = 1;
        mask = 1;
      }
      const int last = matchLength_;
      int i = 0;
      for (; i < last && next < n; ++i) {
        const uint8_t c = in[next++];
        Delete(s);
        ring_[s] = c;
        if (s < kF - 1) ring_[s + kN] = c;
        s = (s + 1) & (kN - 1);
        r = (r + 1) & (kN - 1);
        Insert(r);
      }
      while (i++ < last) {
        Delete(s);
        s = (s + 1) & (kN - 1);
        r = (r + 1) & (kN - 1);
        if (--len) Insert(r);
      }
    } while (len > 0);
    if (groupLen > 1) out.insert(out.end(), group, group + groupLen);
    if (out.size() >= limit) return {};
    return out;
  }

 private:
  static constexpr int kN = 4096, kF = 18, kNil = kN;

  void Insert(int r) {
    int cmp = 1;
    const uint8_t* key = &ring_[r];
    int p = kN + 1 + key[0];
    rson_[r] = lson_[r] = kNil;
    matchLength_ = 0;
    for (;;) {
      int& child = cmp >= 0 ? rson_[p] : lson_[p];
      if (child == kNil) {
        child = r;
        dad_[r] = p;
        return;
      }
      p = child;
      int i = 1;
      for (; i < kF; ++i)
        if ((cmp = key[i] - ring_[p + i]) != 0) break;
      if (i > matchLength_) {
        matchPosition_ = p;
        matchLength_ = i;
        if (i >= kF) break;
      }
    }
    dad_[r] = dad_[p];
    lson_[r] = lson_[p];
    rson_[r] = rson_[p];
    dad_[lson_[p]] = r;
    dad_[rson_[p]] = r;
    (rson_[dad_[p]] == p ? rson_[dad_[p]] : lson_[dad_[p]]) = r;
    dad_[p] = kNil;
  }

  void Delete(int p) {
    if (dad_[p] == kNil) return;
    int q;
    if (rson_[p] == kNil) {
      q = lson_[p];
    } else if (lson_[p] == kNil) {
      q = rson_[p];
    } else {
      q = lson_[p];
      if (rson_[q] != kNil) {
        do q = rson_[q];
        while (rson_[q] != kNil);
        rson_[dad_[q]] = lson_[q];
        dad_[lson_[q]] = dad_[q];
        lson_[q] = lson_[p];
        dad_[lson_[p]] = q;
      }
      rson_[q] = rson_[p];
      dad_[rson_[p]] = q;
    }
    dad_[q] = dad_[p];
    (rson_[dad_[p]] == p ? rson_[dad_[p]] : lson_[dad_[p]]) = q;
    dad_[p] = kNil;
  }

  uint8_t ring_[kN + kF - 1];
  int lson_[kN + 1], rson_[kN + 257], dad_[kN + 1];
  int matchPosition_ = 0, matchLength_ = 0;
};

// Words as a turn log holds them: a few kinds with small arguments, long stretches that
// share all but one byte, where the search trees grow deep.
std::vector<uint8_t> MakeLogLike(TestRng& rng, size_t n) {
  std::vector<uint8_t> v;
  while (v.size() < n) {
    const uint32_t kind = rng.Next() % 8 == 0 ? 3 : 6;
    v.push_back(static_cast<uint8_t>(kind));
    v.push_back(static_cast<uint8_t>(rng.Next() % 8));
    v.push_back(0);
    v.push_back(rng.Next() % 16 == 0 ? 1 : 0);
  }
  v.resize(n);
  return v;
}

// Table text as a package holds it: words and numbers between tabs and line ends, each
// byte scrambled, so equal lines and long shared stretches recur at every distance.
std::vector<uint8_t> MakeTableLike(TestRng& rng, size_t n) {
  static const char* const kWords[] = {"item", "\t", "0", "1", "10", "100", "=", "floor", "rate", "\r\n", "#"};
  std::vector<uint8_t> v;
  while (v.size() < n) {
    for (const char* c = kWords[rng.Next() % 11]; *c != 0; ++c)
      v.push_back(static_cast<uint8_t>((*c ^ 0x5A) + 0x13));
  }
  v.resize(n);
  return v;
}

// A floor snapshot: mostly zeros with scattered values and short repeated records.
std::vector<uint8_t> MakeSnapshotLike(TestRng& rng, size_t n) {
  std::vector<uint8_t> v(n, 0);
  for (size_t i = 0; i < n; i += 1 + rng.Next() % 24) v[i] = static_cast<uint8_t>(rng.Next() % 6);
  return v;
}

TEST(LzssTest, CodedBytesAreThoseOfTheFirstCoder) {
  TestRng rng(2024);
  CLZSS codec;
  CReferenceCoder reference;
  std::vector<std::vector<uint8_t>> inputs;
  for (size_t n : {17, 18, 19, 40, 4095, 4096, 4113, 4114, 9000, 70000}) {
    inputs.push_back(MakeInput(rng, n));
    inputs.push_back(MakeLogLike(rng, n));
    inputs.push_back(std::vector<uint8_t>(n, 0));
    inputs.push_back(std::vector<uint8_t>(n, 0x41));
    if (n > 10000) continue;  // the long inputs above already cover a wrapped ring
    inputs.push_back(MakeTableLike(rng, n));
    inputs.push_back(MakeSnapshotLike(rng, n));
  }
  for (int i = 0; i < 40; ++i) {
    const size_t n = 17 + rng.Next() % 12000;
    switch (i % 4) {
      case 0: inputs.push_back(MakeLogLike(rng, n)); break;
      case 1: inputs.push_back(MakeInput(rng, n)); break;
      case 2: inputs.push_back(MakeTableLike(rng, n)); break;
      default: inputs.push_back(MakeSnapshotLike(rng, n)); break;
    }
  }
  // Strings that differ only in their last bytes (17 and 18 bytes in), where a coder that
  // compares several bytes at once has its edges.
  std::vector<uint8_t> edges;
  for (int i = 0; i < 3000; ++i) {
    for (int k = 0; k < 16; ++k) edges.push_back('x');
    edges.push_back(static_cast<uint8_t>('a' + rng.Next() % 3));
    edges.push_back(static_cast<uint8_t>('a' + rng.Next() % 3));
  }
  inputs.push_back(edges);
  int coded = 0;
  for (const std::vector<uint8_t>& in : inputs) {
    std::vector<uint8_t> out;
    const int result = codec.Encode(in.data(), in.size(), out);
    const std::vector<uint8_t> expected = reference.Encode(in.data(), in.size());
    ASSERT_EQ(result == 0, !expected.empty()) << "size " << in.size();
    ASSERT_EQ(out, expected) << "size " << in.size();
    size_t measured = 0;
    EXPECT_EQ(codec.Encode(in.data(), in.size(), &measured), result);
    if (result == 0) {
      EXPECT_EQ(measured, expected.size());
    }
    coded += result == 0;
    // A codec that codes for the first time writes what one that has coded before does.
    if (in.size() > 10000) continue;
    CLZSS fresh;
    std::vector<uint8_t> freshOut;
    EXPECT_EQ(fresh.Encode(in.data(), in.size(), freshOut), result);
    EXPECT_EQ(freshOut, out) << "size " << in.size();
  }
  EXPECT_GT(coded, 60);
}

}  // namespace
