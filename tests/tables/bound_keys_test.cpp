#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sjis.h"
#include "tables/bound_keys.h"
#include "tables/dungeon_base_data.h"
#include "tables/dungeon_floor_data.h"

namespace {

// A row's key is found through its UTF-8 form, so every keyword must be the UTF-8 form of
// its own CP932 text, and no keyword may stand twice (the first would hide the second).
void ExpectFindable(const std::vector<std::string_view>& keywords) {
  std::set<std::string_view> seen;
  for (std::string_view keyword : keywords) {
    const std::string& cp932 = SJ(keyword.data());
    EXPECT_EQ(sjis::ToUtf8(cp932), keyword);
    EXPECT_TRUE(seen.insert(keyword).second) << keyword;
  }
}

TEST(BoundKeysTest, EveryKeywordOfTheFloorAndBaseTablesIsFoundByItsCp932Text) {
  for (const auto* keywords : {&SDungeonFloorData::Keywords(), &SDungeonBaseData::Keywords()}) {
    ASSERT_FALSE(keywords->empty());
    ExpectFindable(*keywords);
    CKeyResolver resolver;
    for (size_t i = 0; i < keywords->size(); ++i)
      EXPECT_EQ(resolver.Find(SJ((*keywords)[i].data()), *keywords), static_cast<int>(i));
  }
}

TEST(BoundKeysTest, TheFirstOfEqualKeywordsWinsAndUnknownKeysAreNone) {
  static const std::string first = "体力";
  static const std::string other = "ちから";
  static const std::string again = "体力";
  const std::vector<std::string_view> keywords = {other, first, again};
  CKeyResolver resolver;
  EXPECT_EQ(resolver.Find(sjis::FromUtf8("体力"), keywords), 1);
  EXPECT_EQ(resolver.Find(sjis::FromUtf8("ちから"), keywords), 0);
  EXPECT_EQ(resolver.Find(sjis::FromUtf8("まもり"), keywords), -1);
  EXPECT_EQ(resolver.Find("", keywords), -1);
  // Asked again, the kept answers are the same.
  EXPECT_EQ(resolver.Find(sjis::FromUtf8("体力"), keywords), 1);
  EXPECT_EQ(resolver.Find(sjis::FromUtf8("まもり"), keywords), -1);
}

// Some characters have two CP932 codes. A key written with the code that the keyword's
// conversion does not give reads as the same UTF-8 text, yet it is not the keyword.
TEST(BoundKeysTest, ASecondCodeOfTheSameCharacterIsNotTheKeyword) {
  std::string twin;
  std::string utf8;
  for (int lead = 0x81; lead <= 0xFC && twin.empty(); ++lead) {
    if (!sjis::IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string code = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string text = sjis::ToUtf8(code);
      if (text == "\xEF\xBF\xBD") continue;  // no character
      std::string back;
      if (sjis::FromUtf8(text, back) && back != code) {
        twin = code;
        utf8 = text;
        break;
      }
    }
  }
  ASSERT_FALSE(twin.empty());
  static std::string keyword;
  keyword = utf8;
  const std::vector<std::string_view> keywords = {keyword};
  CKeyResolver resolver;
  EXPECT_EQ(resolver.Find(twin, keywords), -1);
  EXPECT_EQ(resolver.Find(SJ(keyword.c_str()), keywords), 0);
}

}  // namespace
