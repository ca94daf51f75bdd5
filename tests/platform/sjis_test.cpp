#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Sjis, RoundTripsJapaneseText) {
  const std::string& s = SJ("エラー");
  EXPECT_EQ(s, std::string("\x83\x47\x83\x89\x81\x5B"));
  EXPECT_EQ(sjis::ToUtf8(s), "エラー");
  EXPECT_EQ(&SJ("エラー"), &SJ("エラー"));
}

TEST(Sjis, UnrepresentableTextFails) {
  std::string out;
  EXPECT_FALSE(sjis::FromUtf8("\xF0\x9F\x98\x80", out));  // an emoji
  EXPECT_TRUE(sjis::FromUtf8("abcＡ", out));
}

TEST(Sjis, EachUnrepresentableCharacterBecomesOneQuestionMark) {
  struct SCase {
    const char* utf8;
    std::string cp932;
  };
  const SCase cases[] = {
      {"a\u00E9b", "a?b"},                    // two UTF-8 bytes
      {"\u20AC", "?"},                       // three
      {"x\U0001F600y", "x?y"},                // four
      {"\U0001F600\U0001F600", "??"},         // two in a row
      {"\u00E9" "\u3042", "?" + SJ("\u3042")}, // followed by a character CP932 holds
      {"a\xFF" "b", "a?b"},                    // a byte that starts nothing
      {"a\xE3\x81" "b", "a?b"},               // a sequence cut short
      {"\xF0\x9F\x98", "?"},                  // cut at the end
      {"\x81\x81", "??"},                      // stray continuation bytes
  };
  for (const SCase& c : cases) EXPECT_EQ(sjis::FromUtf8(c.utf8), c.cp932) << c.utf8;
}

TEST(Sjis, CaseFoldingNeverTouchesTrailBytes) {
  // "ア" is 0x83 0x41: its trail byte is an ASCII 'A' and must not be folded.
  std::string a = SJ("アa");
  EXPECT_EQ(sjis::ToLowerAscii(a), a);
  EXPECT_EQ(sjis::ToUpperAscii(a), std::string("\x83\x41") + "A");
  EXPECT_NE(sjis::CompareNoCase(SJ("ア"), std::string("\x83\x61")), 0);
  EXPECT_TRUE(sjis::EqualsNoCase("Folder/Sub", "FOLDER/sub"));
}

TEST(Sjis, BoundariesKeepPairsWhole) {
  std::string s = "a" + SJ("あい");  // 1 + 2 + 2 bytes
  EXPECT_EQ(sjis::ClampToCharBoundary(s, 2), 1u);
  EXPECT_EQ(sjis::ClampToCharBoundary(s, 3), 3u);
  EXPECT_EQ(sjis::ClampToCharBoundary(s, 100), 5u);
  EXPECT_FALSE(sjis::IsCharBoundary(s, 2));
  EXPECT_TRUE(sjis::IsCharBoundary(s, 3));
}

TEST(Sjis, FindMatchesOnlyAtCharacterStarts) {
  // "ア" = 83 41; searching "A" must not match its trail byte.
  std::string s = SJ("ア") + "A";
  EXPECT_EQ(sjis::Find(s, "A"), 2u);
  EXPECT_EQ(sjis::Find(SJ("ア"), "A"), std::string_view::npos);
}

TEST(Sjis, AsciiIsTheSameInBothEncodings) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  EXPECT_EQ(sjis::ToUtf8(ascii), ascii);
  std::string out;
  ASSERT_TRUE(sjis::FromUtf8(ascii, out));
  EXPECT_EQ(out, ascii);
  EXPECT_EQ(sjis::ToUtf8("C:\\dungeon\\~1"), "C:\\dungeon\\~1");
}

// The converters are kept open between calls: a conversion that failed or was replaced
// half-way must not leave anything behind for the next one, on any thread.
TEST(Sjis, ConversionsAfterAFailureStartClean) {
  std::string out;
  EXPECT_FALSE(sjis::FromUtf8("ア\xF0\x9F\x98\x80", out));
  ASSERT_TRUE(sjis::FromUtf8("エラー", out));
  EXPECT_EQ(out, std::string("\x83\x47\x83\x89\x81\x5B"));
  EXPECT_EQ(sjis::FromUtf8("x\xF0\x9F\x98\x80y"), "x?y");
  EXPECT_EQ(sjis::ToUtf8(std::string("\x83\x41\xA0\x83")), "ア\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(sjis::ToUtf8(SJ("表")), "表");
  std::string fromThread;
  std::thread([&] { fromThread = sjis::ToUtf8(std::string("\x83\x47\x83\x89\x81\x5B")); }).join();
  EXPECT_EQ(fromThread, "エラー");
}
