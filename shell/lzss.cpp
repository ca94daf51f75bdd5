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
// byte, roots at N + 1 + byte, each tree hanging on its root's right son). Links are
// 16-bit (every node number fits) and a node's two sons sit side by side, so a search
// steps down by indexing with the side, without a branch, and the whole state is half
// the pages it would be with full-width links.
struct CLZSS::State {
  static constexpr int kLeft = 0;
  static constexpr int kRight = 1;
  uint8_t ring[N + F - 1];
  uint16_t son[N + 257][2];
  uint16_t dad[N + 1];
  int matchPosition = 0;
  int matchLength = 0;
  // What the last insert left for the next one, which puts in the string one byte on.
  // When it replaced a node (its string was the new one's, all F bytes): that node, the
  // others kNil. When it added a node: the nodes just below and just above the new string
  // in its tree (kNil where it has none), `replaced` kNil.
  unsigned replaced = kNil;
  unsigned below = kNil;
  unsigned above = kNil;

  // The next insert follows no insert of the string before it.
  void Forget() { replaced = below = above = kNil; }
};

// The encoder's state (some 27 KB) is made by the first encode: most codecs only decode, one
// for each packed file read, and making and clearing it was most of a small member's read.
// It is not cleared when made: each encode sets the ring and the links it reads, and
// leaves the pages of links a small input never reaches untouched.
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

uint64_t LoadWord(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A word as loaded from memory turned into a number that compares as its bytes do.
uint64_t BigEndian(uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Eight bytes as a big-endian number: two such numbers compare as the byte strings do.
uint64_t LoadBigEndian(const uint8_t* p) { return BigEndian(LoadWord(p)); }

}  // namespace

void CLZSS::InitTree() {
  for (int i = N + 1; i <= N + 256; ++i) s_->son[i][State::kRight] = kNil;
  for (int i = 0; i < N; ++i) s_->dad[i] = kNil;
}

// Inserts the string at ring position r into its tree and, with kMatch, remembers the
// longest match met on the way (the first node reached wins among equal lengths). A
// full-length match replaces the old node by the new one. Strings are compared from
// their second byte (the first is the tree's) eight bytes at a time: the first word that
// differs gives both the matched length and the side to go on to.
//
// Only the insert after the last byte of an item decides the next item; the others (one
// for each further byte a match covers, most of them) need only the tree, so they skip
// the match's bookkeeping.
template <bool kMatch>
void CLZSS::InsertNode(int r) {
  static_assert(F == 18, "two words and one byte cover bytes 1 to 17");
  State& s = *s_;
  const uint8_t* ring = s.ring;
  // Inside a stretch that repeats an earlier one, each string is the one after the string
  // the last insert replaced, when that string is still in the window and their last bytes
  // agree: the first F - 1 bytes are those the last two strings shared. The tree holds
  // each string once, so a search would end at that node too; the search is skipped.
  if (s.replaced != kNil) {
    const unsigned follower = (s.replaced + 1) & (N - 1);
    if (s.dad[follower] != kNil && ring[follower + F - 1] == ring[r + F - 1]) {
      ReplaceNode(follower, r);
      return;
    }
  }
  uint16_t (*son)[2] = s.son;
  // The strings one byte on from the neighbours of the last string added keep their order
  // around the new string when they are in its tree (when the neighbours shared its second
  // byte): the new string lies between them. When nothing lies between them, the new node
  // hangs below the deeper of the two, on the side facing the other, which is where a
  // search would end: only that is checked, by climbing from the deeper one to the other.
  // Two nodes of different trees never meet so, and neighbours that did not share the
  // second byte are in other trees than the new string or not both in one, so the climb
  // alone tells. An insert whose match is read searches all the same.
  if constexpr (!kMatch) {
    if (s.below != kNil && s.above != kNil) {
      const unsigned lower = (s.below + 1) & (N - 1);
      const unsigned upper = (s.above + 1) & (N - 1);
      if (s.dad[lower] != kNil && s.dad[upper] != kNil) {
        unsigned parent = kNil;
        int side = State::kLeft;
        if (son[lower][State::kRight] == kNil) {
          // `upper` must be the next node after `lower`: the first one above it met when
          // climbing off a left side.
          unsigned x = lower;
          unsigned up = s.dad[x];
          while (up < N && son[up][State::kRight] == x) {
            x = up;
            up = s.dad[x];
          }
          if (up == upper) {
            parent = lower;
            side = State::kRight;
          }
        } else if (son[upper][State::kLeft] == kNil) {
          // `lower` must be the node just before `upper`, met the same way from the other side.
          unsigned x = upper;
          unsigned up = s.dad[x];
          while (up < N && son[up][State::kLeft] == x) {
            x = up;
            up = s.dad[x];
          }
          if (up == lower) parent = upper;
        }
        if (parent != kNil) {
          son[r][State::kLeft] = son[r][State::kRight] = kNil;
          son[parent][side] = static_cast<uint16_t>(r);
          s.dad[r] = static_cast<uint16_t>(parent);
          s.replaced = kNil;
          s.below = lower;
          s.above = upper;
          return;
        }
      }
    }
  }
  const uint8_t* key = &ring[r];
  // A string starts inside the ring proper, so its bytes 1 to 17 lie inside the mirror.
  // Words are tested for equality as they lie in memory and put in order only to choose
  // a side.
  const uint64_t raw1 = LoadWord(key + 1);
  const uint64_t key1 = BigEndian(raw1);
  uint16_t* link = &son[N + 1 + key[0]][State::kRight];
  son[r][State::kLeft] = son[r][State::kRight] = kNil;
  [[maybe_unused]] int best = 0;
  [[maybe_unused]] unsigned bestPosition = static_cast<unsigned>(s.matchPosition);
  // A node matches longer than `best` when its first word differs from the key's only
  // below the best's bytes: when the difference is at most `within`. So the common step
  // tests one number and works out the length only when it beats the best.
  [[maybe_unused]] uint64_t within = ~uint64_t{0};
  // The last nodes passed on either side: bound[kRight] lies below the string, bound[kLeft]
  // above it.
  unsigned bound[2] = {kNil, kNil};
  unsigned p;
  for (;;) {
    p = *link;
    if (p == kNil) {
      *link = static_cast<uint16_t>(r);
      // The link is a son of the last node passed; its place in the table names it.
      s.dad[r] = static_cast<uint16_t>(static_cast<size_t>(link - &son[0][0]) >> 1);
      s.replaced = kNil;
      s.below = bound[State::kRight];
      s.above = bound[State::kLeft];
      if constexpr (kMatch) {
        s.matchLength = best;
        s.matchPosition = static_cast<int>(bestPosition);
      }
      return;
    }
    const uint8_t* node = &ring[p];
    // The first word that differs decides: its highest differing byte gives the matched
    // length and the order gives the side. The strings of a tree rarely share more than
    // their first eight bytes after the first.
    const uint64_t raw = LoadWord(node + 1);
    unsigned side;
    if (raw != raw1) [[likely]] {
      const uint64_t theirs = BigEndian(raw);
      side = key1 > theirs;
      if constexpr (kMatch) {
        const uint64_t difference = key1 ^ theirs;
        // The first node reached wins among equal lengths.
        if (difference <= within) {
          best = 1 + __builtin_clzll(difference) / 8;
          bestPosition = p;
          within = best >= 8 ? 0 : ~uint64_t{0} >> (8 * best);
        }
      }
    } else {
      uint64_t mine = LoadBigEndian(key + 9);
      uint64_t later = LoadBigEndian(node + 9);
      [[maybe_unused]] int first = 9;
      if (later == mine) {
        mine = uint64_t{key[17]} << 56;
        later = uint64_t{node[17]} << 56;
        first = 17;
        if (later == mine) break;  // the whole string matches
      }
      side = mine > later;
      if constexpr (kMatch) {
        const int i = first + __builtin_clzll(mine ^ later) / 8;
        if (i > best) {
          best = i;
          bestPosition = p;
          within = 0;  // only a node sharing the whole first word can match longer
        }
      }
    }
    // The side is an index: the next link is known as soon as the comparison is, with no
    // jump to guess.
    bound[side] = p;
    link = &son[p][side];
  }
  ReplaceNode(p, r);
}

// The node r takes the place of p, whose string is r's (all F bytes): the match is p.
void CLZSS::ReplaceNode(unsigned p, int r) {
  State& s = *s_;
  uint16_t (*son)[2] = s.son;
  s.matchPosition = static_cast<int>(p);
  s.matchLength = F;
  s.Forget();
  s.replaced = p;
  const unsigned up = s.dad[p];
  son[r][State::kLeft] = son[p][State::kLeft];
  son[r][State::kRight] = son[p][State::kRight];
  s.dad[r] = static_cast<uint16_t>(up);
  s.dad[son[p][State::kLeft]] = static_cast<uint16_t>(r);
  s.dad[son[p][State::kRight]] = static_cast<uint16_t>(r);
  son[up][son[up][State::kRight] == p ? State::kRight : State::kLeft] = static_cast<uint16_t>(r);
  s.dad[p] = kNil;
}

// Takes p out of its tree; the caller has seen that it is in one.
void CLZSS::DeleteNode(int p) {
  State& s = *s_;
  uint16_t (*son)[2] = s.son;
  constexpr int L = State::kLeft;
  constexpr int R = State::kRight;
  unsigned q;
  if (son[p][R] == kNil) {
    q = son[p][L];
  } else if (son[p][L] == kNil) {
    q = son[p][R];
  } else {
    q = son[p][L];
    if (son[q][R] != kNil) {
      do {
        q = son[q][R];
      } while (son[q][R] != kNil);
      son[s.dad[q]][R] = son[q][L];
      s.dad[son[q][L]] = s.dad[q];
      son[q][L] = son[p][L];
      s.dad[son[p][L]] = static_cast<uint16_t>(q);
    }
    son[q][R] = son[p][R];
    s.dad[son[p][R]] = static_cast<uint16_t>(q);
  }
  const unsigned up = s.dad[p];
  s.dad[q] = static_cast<uint16_t>(up);
  son[up][son[up][R] == static_cast<unsigned>(p) ? R : L] = static_cast<uint16_t>(q);
  s.dad[p] = kNil;
}

int CLZSS::EncodeImpl(const uint8_t* in, size_t n, std::vector<uint8_t>* out,
                      size_t* codedLength) {
  if (out) out->clear();
  if (codedLength) *codedLength = 0;
  // Coding pays only when it saves more than 8 bytes; short inputs never do.
  if (n <= 16) return 1;
  const size_t limit = n - 8;
  if (!s_) s_.reset(new State);
  State& s = *s_;
  InitTree();
  std::memset(s.ring, 0, sizeof s.ring);
  s.Forget();
  if (out) out->reserve(limit);
  uint8_t* const ring = s.ring;
  const uint16_t* const dad = s.dad;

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
  // The strings before the first byte go in last first, as the coder always put them: the
  // trees' shapes, and so which of equal matches is found, depend on the order. Going
  // down, a string does not follow the one before it.
  for (int i = 1; i <= F; ++i) {
    s.Forget();
    InsertNode<false>(r - i);
  }
  s.Forget();
  InsertNode<true>(r);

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
    // Each byte the item covers slides the window on by one: the oldest string leaves its
    // tree, the byte read takes its place in the ring (none once the input is spent, when
    // the look-ahead shrinks instead) and the string at r goes in. Only the last of these
    // inserts decides the next item.
    const int lastMatchLength = s.matchLength;
    for (int i = 0; i < lastMatchLength; ++i) {
      if (dad[ringStart] != kNil) DeleteNode(ringStart);
      const bool reading = next < n;
      if (reading) {
        const uint8_t c = in[next++];
        ring[ringStart] = c;
        if (ringStart < F - 1) ring[ringStart + N] = c;
      }
      ringStart = (ringStart + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (!reading && --len == 0) {
        s.Forget();  // nothing goes in, so the next string follows none
        continue;
      }
      if (i + 1 == lastMatchLength) {
        InsertNode<true>(r);
      } else {
        InsertNode<false>(r);
      }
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
