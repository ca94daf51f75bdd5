#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

namespace sjis {
namespace {

// One open converter per direction and thread, reused by every call: opening an iconv
// converter costs far more than converting a cell's text.
class CConverter {
 public:
  CConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~CConverter() {
    if (Ok()) iconv_close(cd_);
  }
  CConverter(const CConverter&) = delete;
  CConverter& operator=(const CConverter&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

iconv_t ConverterFor(const char* to, const char* from) {
  if (std::string_view(to) == "CP932") {
    thread_local CConverter toCp932("CP932", "UTF-8");
    return toCp932.Ok() ? toCp932.Get() : reinterpret_cast<iconv_t>(-1);
  }
  thread_local CConverter toUtf8("UTF-8", "CP932");
  return toUtf8.Ok() ? toUtf8.Get() : reinterpret_cast<iconv_t>(-1);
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

// Runs iconv over the whole input. `replace` is written for each sequence that cannot be
// converted; when it is null the conversion stops and reports failure. Both encodings hold
// ASCII unchanged, so ASCII text is copied as it is.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out,
             const char* replace) {
  out.clear();
  if (IsAscii(in)) {
    out.assign(in);
    return true;
  }
  iconv_t cd = ConverterFor(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // A conversion that stopped half-way leaves shift state behind; start from the initial one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[1024];
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      ok = false;
      if (!replace) return false;
      out += replace;
      // Skip the offending character: a CP932 pair, or a whole well-formed UTF-8 sequence,
      // so one character gives one replacement; a malformed byte is skipped on its own.
      size_t skip = 1;
      if (std::string_view(from) == "CP932" && srcLeft >= 2 &&
          IsLeadByte(static_cast<unsigned char>(*src)))
        skip = 2;
      if (std::string_view(from) == "UTF-8") skip = Utf8SequenceLength(src, srcLeft);
      if (skip > srcLeft) skip = srcLeft;
      src += skip;
      srcLeft -= skip;
    }
  }
  char* dst = buf;
  size_t dstLeft = sizeof buf;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buf, static_cast<size_t>(dst - buf));
  return ok;
}

}  // namespace

bool FromUtf8(std::string_view utf8, std::string& out) {
  return Convert("CP932", "UTF-8", utf8, out, nullptr);
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  Convert("CP932", "UTF-8", utf8, out, "?");
  return out;
}

std::string ToUtf8(std::string_view cp932) {
  std::string out;
  Convert("UTF-8", "CP932", cp932, out, "\xEF\xBF\xBD");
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
  // Keyed by the literal's address: each literal converts once.
  static std::mutex lock;
  static std::map<const char*, std::unique_ptr<std::string>> cache;
  std::lock_guard<std::mutex> g(lock);
  auto& slot = cache[utf8literal];
  if (!slot) slot = std::make_unique<std::string>(sjis::FromUtf8(utf8literal));
  return *slot;
}
