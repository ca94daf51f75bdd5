// The conversions between CP932 and UTF-8 run over the programs' own tables; they must give
// what the system's iconv CP932 converter gives, byte for byte, for every character either
// way and for malformed input (each bad character one replacement, the strict conversion
// stopping where iconv stops).
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/sjis.h"

namespace sjis_iconv_test {

// The conversion as iconv does it, with the same replacement rules as the programs'.
class CIconvReference {
 public:
  CIconvReference() : toCp932_(iconv_open("CP932", "UTF-8")), toUtf8_(iconv_open("UTF-8", "CP932")) {}
  ~CIconvReference() {
    if (Ok()) {
      iconv_close(toCp932_);
      iconv_close(toUtf8_);
    }
  }
  bool Ok() const {
    return toCp932_ != reinterpret_cast<iconv_t>(-1) && toUtf8_ != reinterpret_cast<iconv_t>(-1);
  }

  bool Convert(bool toUtf8, const std::string& in, std::string& out, const char* replace) {
    iconv_t cd = toUtf8 ? toUtf8_ : toCp932_;
    out.clear();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    bool ok = true;
    while (left > 0) {
      char buf[64];
      char* dst = buf;
      size_t room = sizeof buf;
      const size_t r = iconv(cd, &src, &left, &dst, &room);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
      ok = false;
      if (!replace) return false;
      out += replace;
      size_t skip = 1;
      const auto lead = static_cast<unsigned char>(*src);
      if (toUtf8 && left >= 2 && sjis::IsLeadByte(lead)) skip = 2;
      if (!toUtf8) {
        size_t n = 1;
        if (lead >= 0xC2 && lead <= 0xDF) n = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
        else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
        skip = 1;
        while (skip < n && skip < left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
      }
      if (skip > left) skip = left;
      src += skip;
      left -= skip;
    }
    return ok;
  }

 private:
  iconv_t toCp932_;
  iconv_t toUtf8_;
};

std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | cp >> 6));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | cp >> 12));
    s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | cp >> 18));
    s.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return s;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char part[4];
  for (unsigned char c : bytes) {
    std::snprintf(part, sizeof part, "%02X ", c);
    out += part;
  }
  return out;
}

// Every byte and every pair of bytes, between ASCII letters, read as CP932.
TEST(SjisIconvTest, EveryCp932CodeReadsAsIconvReadsIt) {
  CIconvReference iconv;
  ASSERT_TRUE(iconv.Ok()) << "the system has no CP932 converter to compare with";
  std::string expected;
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      std::string in = "a";
      in.push_back(static_cast<char>(first));
      if (second >= 0) in.push_back(static_cast<char>(second));
      iconv.Convert(true, in, expected, "\xEF\xBF\xBD");
      const std::string got = sjis::ToUtf8(in);
      ASSERT_EQ(Hex(got), Hex(expected)) << "CP932 " << Hex(in);
      // A lead byte cut short at the end of the text.
      if (second < 0) {
        iconv.Convert(true, in.substr(1), expected, "\xEF\xBF\xBD");
        ASSERT_EQ(Hex(sjis::ToUtf8(in.substr(1))), Hex(expected)) << "CP932 " << Hex(in.substr(1));
      }
    }
  }
}

// Every code point of the basic plane and a spread of the others, and malformed UTF-8, written
// as CP932: the replacing and the strict conversion alike.
TEST(SjisIconvTest, EveryCharacterWritesAsIconvWritesIt) {
  CIconvReference iconv;
  ASSERT_TRUE(iconv.Ok()) << "the system has no CP932 converter to compare with";
  std::vector<std::string> inputs;
  // GCC 12 false positive (bugs 105329, 105651): an impossible size in the inlined string copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
  for (char32_t cp = 1; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) inputs.push_back("x" + Utf8Of(cp) + "y");
#pragma GCC diagnostic pop
  for (char32_t cp = 0x10000; cp <= 0x10FFFF; cp += 0x1001) inputs.push_back(Utf8Of(cp) + "z");
  const char* malformed[] = {
      "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x80\x80\x80", "\xED\xA0\x80",
      "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "\x80",
      "\xBF\x80", "\xE3\x81", "\xE3\x41\x81", "\xE3\x81\x82\x80", "\xC2", "\xF0\x9F\x98",
      "\xE3\x81\x82\xE3", "a\xE3\x81\xC2\xA5"};
  for (const char* bad : malformed) {
    inputs.push_back(bad);
    inputs.push_back(std::string("ab") + bad + "\xE3\x81\x82");
  }
  std::string expected, got;
  for (const std::string& in : inputs) {
    iconv.Convert(false, in, expected, "?");
    ASSERT_EQ(Hex(sjis::FromUtf8(in)), Hex(expected)) << "UTF-8 " << Hex(in);
    const bool expectedOk = iconv.Convert(false, in, expected, nullptr);
    ASSERT_EQ(sjis::FromUtf8(in, got), expectedOk) << "UTF-8 " << Hex(in);
    ASSERT_EQ(Hex(got), Hex(expected)) << "UTF-8 " << Hex(in);
  }
}

}  // namespace sjis_iconv_test
