#include "shell/lzss.h"

#include <bit>
#include <cstring>

namespace {
constexpr int N = CLZSS::kRingSize;
constexpr int F = CLZSS::kMaxMatch;
constexpr int kNil = N;  // "no node" in the search trees
}  // namespace

// Encoder working state: the ring with a mirror of its first F - 1 bytes, so a match may
// run over the end, and the binary search trees over the window (one tree per first
// byte, roots at N + 1 + byte, each tree hanging on its root's right son). The sons of
// a node are one array indexed by the side, so a search steps down without a branch.
struct CLZSS::State {
  static constexpr int kLeft = 0;
  static constexpr int kRight = 1;
  uint8_t ring[N + F - 1];
  int son[2][N + 257];
  int dad[N + 1];
  int matchPosition = 0;
  int matchLength = 0;
};

// The encoder's state (some 55 KB) is made by the first encode: most codecs only decode, one
// for each packed file read, and making and clearing it was most of a small member's read.
CLZSS::CLZSS() = default;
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

namespace {

// Eight bytes as a big-endian number: two such numbers compare as the byte strings do.
uint64_t LoadBigEndian(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

}  // namespace

void CLZSS::InitTree() {
  for (int i = N + 1; i <= N + 256; ++i) s_->son[State::kRight][i] = kNil;
  for (int i = 0; i < N; ++i) s_->dad[i] = kNil;
}

// Inserts the string at ring position r into its tree and remembers the longest match
// met on the way (the first node reached wins among equal lengths). A full-length match
// replaces the old node by the new one. Strings are compared from their second byte
// (the first is the tree's) eight bytes at a time: the first word that differs gives
// both the matched length and the side to go on to.
void CLZSS::InsertNode(int r) {
  static_assert(F == 18, "two words and one byte cover bytes 1 to 17");
  State& s = *s_;
  const uint8_t* key = &s.ring[r];
  // A string starts inside the ring proper, so its bytes 1 to 17 lie inside the mirror.
  const uint64_t key1 = LoadBigEndian(key + 1);
  const uint64_t key9 = LoadBigEndian(key + 9);
  const uint64_t key17 = uint64_t{key[17]} << 56;
  int* lson = s.son[State::kLeft];
  int* rson = s.son[State::kRight];
  int p = N + 1 + key[0];
  int* link = &rson[p];
  lson[r] = rson[r] = kNil;
  int best = 0;
  int bestPosition = s.matchPosition;
  for (;;) {
    const int next = *link;
    if (next == kNil) {
      *link = r;
      s.dad[r] = p;
      s.matchLength = best;
      s.matchPosition = bestPosition;
      return;
    }
    p = next;
    const uint8_t* node = &s.ring[p];
    // The first word that differs decides; the strings of a tree rarely share more than
    // their first eight bytes after the first.
    uint64_t mine = key1;
    uint64_t theirs = LoadBigEndian(node + 1);
    int first = 1;
    if (theirs == mine) [[unlikely]] {
      mine = key9;
      theirs = LoadBigEndian(node + 9);
      first = 9;
      if (theirs == mine) {
        mine = key17;
        theirs = uint64_t{node[17]} << 56;
        first = 17;
        if (theirs == mine) break;  // the whole string matches
      }
    }
    const int i = first + std::countl_zero(mine ^ theirs) / 8;
    // The side is taken by a jump: the processor goes on down the side it guesses while
    // the comparison is worked out, which a walk that waits for it loses to.
    link = mine > theirs ? &rson[p] : &lson[p];
    // The first node reached wins among equal lengths.
    const bool longer = i > best;
    bestPosition = longer ? p : bestPosition;
    best = longer ? i : best;
  }
  s.matchPosition = p;
  s.matchLength = F;
  s.dad[r] = s.dad[p];
  lson[r] = lson[p];
  rson[r] = rson[p];
  s.dad[lson[p]] = r;
  s.dad[rson[p]] = r;
  if (rson[s.dad[p]] == p)
    rson[s.dad[p]] = r;
  else
    lson[s.dad[p]] = r;
  s.dad[p] = kNil;
}

void CLZSS::DeleteNode(int p) {
  State& s = *s_;
  if (s.dad[p] == kNil) return;
  int* lson = s.son[State::kLeft];
  int* rson = s.son[State::kRight];
  int q;
  if (rson[p] == kNil) {
    q = lson[p];
  } else if (lson[p] == kNil) {
    q = rson[p];
  } else {
    q = lson[p];
    if (rson[q] != kNil) {
      do {
        q = rson[q];
      } while (rson[q] != kNil);
      rson[s.dad[q]] = lson[q];
      s.dad[lson[q]] = s.dad[q];
      lson[q] = lson[p];
      s.dad[lson[p]] = q;
    }
    rson[q] = rson[p];
    s.dad[rson[p]] = q;
  }
  s.dad[q] = s.dad[p];
  if (rson[s.dad[p]] == p)
    rson[s.dad[p]] = q;
  else
    lson[s.dad[p]] = q;
  s.dad[p] = kNil;
}

int CLZSS::EncodeImpl(const uint8_t* in, size_t n, std::vector<uint8_t>* out,
                      size_t* codedLength) {
  if (out) out->clear();
  if (codedLength) *codedLength = 0;
  // Coding pays only when it saves more than 8 bytes; short inputs never do.
  if (n <= 16) return 1;
  const size_t limit = n - 8;
  if (!s_) s_ = std::make_unique<State>();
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
