#include "platform/sjis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace sjis {
namespace table {
extern const uint16_t kDoubleByte[60 * 189];
extern const uint16_t* const kCodeOf;
}  // namespace table

namespace {

// The conversions are the CP932 mapping of the Windows code page (as iconv's CP932
// converter has it) over our own tables (platform/cp932_table.cpp): loading a converter
// module at run time cost every program more than all the text it converts.

constexpr char32_t kNone = 0xFFFFFFFF;

// Index of a two-byte code in the table, or -1 when the pair is no code.
int DoubleByteIndex(unsigned char lead, unsigned char trail) {
  if (trail < 0x40 || trail > 0xFC) return -1;
  int row = -1;
  if (lead >= 0x81 && lead <= 0x9F) row = lead - 0x81;
  else if (lead >= 0xE0 && lead <= 0xFC) row = lead - 0xE0 + 31;
  return row < 0 ? -1 : row * 189 + (trail - 0x40);
}

// The character at `s` in CP932: its code point and its length (1 or 2), or length 0 when
// the bytes there are no character (a lone lead byte at the end included).
size_t DecodeCp932(const unsigned char* s, size_t left, char32_t& cp) {
  const unsigned char b = s[0];
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
    cp = 0xFF61 + (b - 0xA1);
    return 1;
  }
  if (left < 2) return 0;
  const int at = DoubleByteIndex(b, s[1]);
  if (at < 0 || table::kDoubleByte[at] == 0) return 0;
  cp = table::kDoubleByte[at];
  return 2;
}

// The way back, code point -> CP932 code (0 for none; one byte below 0x100), made from the
// table when the program is built (platform/cp932_table.cpp).
uint16_t CodeOf(char32_t cp) { return cp < 0x10000 ? table::kCodeOf[cp] : 0; }

// The character at `s` in UTF-8: its code point and its length, or length 0 for a
// malformed, overlong, cut-short or surrogate sequence or one beyond U+10FFFF.
size_t DecodeUtf8(const unsigned char* s, size_t left, char32_t& cp) {
  const unsigned char b = s[0];
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  size_t n = 0;
  char32_t min = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
    min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
    min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (left < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (s[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsAscii(std::string_view in) {
  for (char c : in)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Length of the UTF-8 character at `s`: the lead byte and the continuation bytes that
// follow it, at most as many as the lead byte announces (a sequence cut short counts as
// one character); 1 for a byte that starts no sequence.
size_t Utf8SequenceLength(const char* s, size_t left) {
  const auto lead = static_cast<unsigned char>(s[0]);
  size_t n = 1;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
  size_t length = 1;
  while (length < n && length < left && (static_cast<unsigned char>(s[length]) & 0xC0) == 0x80)
    ++length;
  return length;
}

// UTF-8 -> CP932 for Convert. A character never takes more bytes in CP932 than in UTF-8
// (nor does the one-byte replacement), so the text is written into room made once and cut
// to its length at the end, not appended a byte at a time.
bool FromUtf8Into(std::string_view in, std::string& out, const char* replace) {
  const size_t replaceLength = replace == nullptr ? 0 : std::char_traits<char>::length(replace);
  out.resize(in.size() * std::max<size_t>(1, replaceLength));
  char* const first = out.data();
  char* dst = first;
  const auto* src = reinterpret_cast<const unsigned char*>(in.data());
  size_t left = in.size();
  bool ok = true;
  while (left > 0) {
    char32_t cp = kNone;
    const size_t n = DecodeUtf8(src, left, cp);
    if (n > 0) {
      if (cp < 0x80) {
        *dst++ = static_cast<char>(cp);
        src += n;
        left -= n;
        continue;
      }
      if (const uint16_t code = CodeOf(cp); code != 0) {
        if (code > 0xFF) *dst++ = static_cast<char>(code >> 8);
        *dst++ = static_cast<char>(code & 0xFF);
        src += n;
        left -= n;
        continue;
      }
    }
    ok = false;
    if (!replace) {
      out.resize(static_cast<size_t>(dst - first));
      return false;
    }
    for (size_t i = 0; i < replaceLength; ++i) *dst++ = replace[i];
    // Skip the offending character: a whole well-formed UTF-8 sequence, so one character
    // gives one replacement; a malformed byte is skipped on its own.
    const size_t skip = std::min(Utf8SequenceLength(reinterpret_cast<const char*>(src), left), left);
    src += skip;
    left -= skip;
  }
  out.resize(static_cast<size_t>(dst - first));
  return ok;
}

// Converts the whole input, CP932 -> UTF-8 (`toUtf8`) or UTF-8 -> CP932. `replace` is
// written for each character that cannot be converted; when it is null the conversion stops
// there and reports failure. Both encodings hold ASCII unchanged, so ASCII text is copied
// as it is.
bool Convert(bool toUtf8, std::string_view in, std::string& out, const char* replace) {
  out.clear();
  if (IsAscii(in)) {
    out.assign(in);
    return true;
  }
  if (!toUtf8) return FromUtf8Into(in, out, replace);
  out.reserve(in.size() * 3 / 2);
  const auto* src = reinterpret_cast<const unsigned char*>(in.data());
  size_t left = in.size();
  bool ok = true;
  while (left > 0) {
    char32_t cp = kNone;
    const size_t n = DecodeCp932(src, left, cp);
    if (n > 0) {
      AppendUtf8(cp, out);
      src += n;
      left -= n;
      continue;
    }
    ok = false;
    if (!replace) return false;
    out += replace;
    // Skip the offending character: a CP932 pair, so one character gives one replacement;
    // a byte that starts none is skipped on its own.
    size_t skip = 1;
    if (left >= 2 && IsLeadByte(*src)) skip = 2;
    skip = std::min(skip, left);
    src += skip;
    left -= skip;
  }
  return ok;
}

}  // namespace

bool FromUtf8(std::string_view utf8, std::string& out) { return Convert(false, utf8, out, nullptr); }

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  Convert(false, utf8, out, "?");
  return out;
}

std::string ToUtf8(std::string_view cp932) {
  std::string out;
  Convert(true, cp932, out, "\xEF\xBF\xBD");
  return out;
}

size_t CharLength(std::string_view s, size_t pos) {
  if (pos >= s.size()) return 0;
  if (IsLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size()) return 2;
  return 1;
}

bool IsCharBoundary(std::string_view s, size_t pos) {
  size_t i = 0;
  while (i < pos && i < s.size()) i += CharLength(s, i);
  return i == pos;
}

size_t ClampToCharBoundary(std::string_view s, size_t maxBytes) {
  if (maxBytes >= s.size()) return s.size();
  size_t i = 0;
  while (i < s.size()) {
    size_t n = CharLength(s, i);
    if (i + n > maxBytes) break;
    i += n;
  }
  return i;
}

std::string ToUpperAscii(std::string_view s) {
  std::string r(s);
  for (size_t i = 0; i < r.size();) {
    size_t n = CharLength(r, i);
    if (n == 1 && r[i] >= 'a' && r[i] <= 'z') r[i] = static_cast<char>(r[i] - 'a' + 'A');
    i += n;
  }
  return r;
}

std::string ToLowerAscii(std::string_view s) {
  std::string r(s);
  for (size_t i = 0; i < r.size();) {
    size_t n = CharLength(r, i);
    if (n == 1 && r[i] >= 'A' && r[i] <= 'Z') r[i] = static_cast<char>(r[i] - 'A' + 'a');
    i += n;
  }
  return r;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  bool trail = false;
  for (; i < a.size() && i < b.size(); ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (!trail) {
      if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
      if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    trail = !trail && IsLeadByte(ca);
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

size_t Find(std::string_view hay, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
  size_t i = 0;
  while (i < from && i < hay.size()) i += CharLength(hay, i);
  for (; i + needle.size() <= hay.size(); i += CharLength(hay, i)) {
    if (hay.compare(i, needle.size(), needle) == 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace sjis

const std::string& SJ(const char* utf8literal) {
  // Keyed by the literal's address: each literal converts once. Hashed, as table rows and
  // rules ask for their words many thousand times; nothing walks the cache in order.
  static std::mutex lock;
  static std::unordered_map<const char*, std::unique_ptr<std::string>> cache;
  std::lock_guard<std::mutex> g(lock);
  auto& slot = cache[utf8literal];
  if (!slot) slot = std::make_unique<std::string>(sjis::FromUtf8(utf8literal));
  return *slot;
}
