#include "shell/lzss.h"

#include <cstring>

namespace {
constexpr int N = CLZSS::kRingSize;
constexpr int F = CLZSS::kMaxMatch;
constexpr int kNil = N;  // "no node" in the search trees
}  // namespace

// Encoder working state: the ring with a mirror of its first F - 1 bytes, so a match may
// run over the end, and the binary search trees over the window (one tree per first
// byte, roots at N + 1 + byte).
struct CLZSS::State {
  uint8_t ring[N + F - 1];
  int lson[N + 1];
  int rson[N + 257];
  int dad[N + 1];
  int matchPosition = 0;
  int matchLength = 0;
};

CLZSS::CLZSS() : s_(std::make_unique<State>()) {}
CLZSS::~CLZSS() = default;

int CLZSS::Decode(const uint8_t* coded, size_t codedSize, uint8_t* out, size_t n) {
  if (n == 0) return 1;
  uint8_t ring[N];
  std::memset(ring, 0, sizeof ring);
  int r = N - F;
  size_t in = 0;
  size_t produced = 0;
  unsigned flags = 0;  // low byte: flag bits; bit 8 and up count the bits left
  while (produced < n) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= codedSize) return 2;
      flags = coded[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= codedSize) return 2;
      uint8_t c = coded[in++];
      out[produced++] = c;
      ring[r] = c;
      r = (r + 1) & (N - 1);
    } else {
      if (in + 2 > codedSize) return 2;
      int b1 = coded[in];
      int b2 = coded[in + 1];
      in += 2;
      int position = b1 | ((b2 & 0xF0) << 4);
      int length = (b2 & 0x0F) + CLZSS::kThreshold + 1;
      // Byte by byte: a match may overlap the bytes it is producing.
      for (int k = 0; k < length && produced < n; ++k) {
        uint8_t c = ring[(position + k) & (N - 1)];
        out[produced++] = c;
        ring[r] = c;
        r = (r + 1) & (N - 1);
      }
    }
  }
  return 0;
}

int CLZSS::Decode(const uint8_t* coded, size_t codedSize, std::vector<uint8_t>& out, size_t n) {
  out.assign(n, 0);
  return Decode(coded, codedSize, out.data(), n);
}

void CLZSS::InitTree() {
  for (int i = N + 1; i <= N + 256; ++i) s_->rson[i] = kNil;
  for (int i = 0; i < N; ++i) s_->dad[i] = kNil;
}

// Inserts the string at ring position r into its tree and remembers the longest match
// met on the way (the first node reached wins among equal lengths). A full-length match
// replaces the old node by the new one.
void CLZSS::InsertNode(int r) {
  State& s = *s_;
  int cmp = 1;
  const uint8_t* key = &s.ring[r];
  int p = N + 1 + key[0];
  s.rson[r] = s.lson[r] = kNil;
  s.matchLength = 0;
  for (;;) {
    if (cmp >= 0) {
      if (s.rson[p] != kNil) {
        p = s.rson[p];
      } else {
        s.rson[p] = r;
        s.dad[r] = p;
        return;
      }
    } else {
      if (s.lson[p] != kNil) {
        p = s.lson[p];
      } else {
        s.lson[p] = r;
        s.dad[r] = p;
        return;
      }
    }
    int i = 1;
    for (; i < F; ++i) {
      cmp = key[i] - s.ring[p + i];
      if (cmp != 0) break;
    }
    if (i > s.matchLength) {
      s.matchPosition = p;
      s.matchLength = i;
      if (i >= F) break;
    }
  }
  s.dad[r] = s.dad[p];
  s.lson[r] = s.lson[p];
  s.rson[r] = s.rson[p];
  s.dad[s.lson[p]] = r;
  s.dad[s.rson[p]] = r;
  if (s.rson[s.dad[p]] == p)
    s.rson[s.dad[p]] = r;
  else
    s.lson[s.dad[p]] = r;
  s.dad[p] = kNil;
}

void CLZSS::DeleteNode(int p) {
  State& s = *s_;
  if (s.dad[p] == kNil) return;
  int q;
  if (s.rson[p] == kNil) {
    q = s.lson[p];
  } else if (s.lson[p] == kNil) {
    q = s.rson[p];
  } else {
    q = s.lson[p];
    if (s.rson[q] != kNil) {
      do {
        q = s.rson[q];
      } while (s.rson[q] != kNil);
      s.rson[s.dad[q]] = s.lson[q];
      s.dad[s.lson[q]] = s.dad[q];
      s.lson[q] = s.lson[p];
      s.dad[s.lson[p]] = q;
    }
    s.rson[q] = s.rson[p];
    s.dad[s.rson[p]] = q;
  }
  s.dad[q] = s.dad[p];
  if (s.rson[s.dad[p]] == p)
    s.rson[s.dad[p]] = q;
  else
    s.lson[s.dad[p]] = q;
  s.dad[p] = kNil;
}

int CLZSS::EncodeImpl(const uint8_t* in, size_t n, std::vector<uint8_t>* out,
                      size_t* codedLength) {
  if (out) out->clear();
  if (codedLength) *codedLength = 0;
  // Coding pays only when it saves more than 8 bytes; short inputs never do.
  if (n <= 16) return 1;
  const size_t limit = n - 8;
  State& s = *s_;
  InitTree();
  std::memset(s.ring, 0, sizeof s.ring);
  if (out) out->reserve(limit);

  uint8_t group[17];
  int groupLen = 1;
  uint8_t mask = 1;
  group[0] = 0;
  size_t coded = 0;
  size_t next = 0;  // next input byte to read

  int ringStart = 0;
  int r = N - F;
  int len = 0;
  for (; len < F && next < n; ++len) s.ring[r + len] = in[next++];
  for (int i = 1; i <= F; ++i) InsertNode(r - i);
  InsertNode(r);

  auto flush = [&]() -> bool {
    coded += static_cast<size_t>(groupLen);
    if (coded >= limit) return false;
    if (out) out->insert(out->end(), group, group + groupLen);
    return true;
  };
  auto fail = [&]() {
    if (out) {
      out->clear();
      out->shrink_to_fit();
    }
    return 1;
  };

  do {
    if (s.matchLength > len) s.matchLength = len;
    if (s.matchLength <= kThreshold) {
      s.matchLength = 1;
      group[0] |= mask;
      group[groupLen++] = s.ring[r];
    } else {
      group[groupLen++] = static_cast<uint8_t>(s.matchPosition);
      group[groupLen++] = static_cast<uint8_t>(((s.matchPosition >> 4) & 0xF0) |
                                               (s.matchLength - (kThreshold + 1)));
    }
    mask = static_cast<uint8_t>(mask << 1);
    if (mask == 0) {
      if (!flush()) return fail();
      group[0] = 0;
      groupLen = 1;
      mask = 1;
    }
    int lastMatchLength = s.matchLength;
    int i = 0;
    for (; i < lastMatchLength && next < n; ++i) {
      uint8_t c = in[next++];
      DeleteNode(ringStart);
      s.ring[ringStart] = c;
      if (ringStart < F - 1) s.ring[ringStart + N] = c;
      ringStart = (ringStart + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      InsertNode(r);
    }
    while (i++ < lastMatchLength) {
      DeleteNode(ringStart);
      ringStart = (ringStart + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) InsertNode(r);
    }
  } while (len > 0);

  if (groupLen > 1 && !flush()) return fail();
  if (codedLength) *codedLength = coded;
  return 0;
}

int CLZSS::Encode(const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
  return EncodeImpl(in, n, &out, nullptr);
}

int CLZSS::Encode(const uint8_t* in, size_t n, size_t* codedLength) {
  return EncodeImpl(in, n, nullptr, codedLength);
}
