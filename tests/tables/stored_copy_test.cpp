/*
 * Checks the stored form of a list of texts: each byte goes through a reversible transform and
 * each entry ends with a terminator byte. The cases go from single bytes to whole lists and then
 * to input cut off before its last terminator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/stored_copy.h"

namespace {

TEST(StoredCopyTest, ByteTransformIsReversibleAndOnlyNulMapsToTheTerminator) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    EXPECT_EQ(DecodeStoredByte(EncodeStoredByte(byte)), byte);
    // Since only 0 encodes to the terminator, an entry without NUL can never be split when
    // decoded.
    EXPECT_EQ(EncodeStoredByte(byte) == kStoredCopyTerminator, b == 0) << b;
  }
}

TEST(StoredCopyTest, EntriesRoundTripIncludingEmptyOnes) {
  std::vector<std::string> entries = {"", "include\tbase", "key\t\tvalue", "",
                                      "\x82\xA0\t\"q\tq\"", "include_end\t "};
  std::string all;
  // Starts at 1 because a NUL inside an entry would encode as the terminator and cut it in two.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  entries.push_back(all);
  const std::string bytes = EncodeStoredCopy(entries);
  EXPECT_EQ(bytes.find("include"), std::string::npos);  // the text is not left readable
  EXPECT_EQ(DecodeStoredCopy(bytes), entries);
  // Each byte is the byte transform's, each entry ends with the terminator.
  std::string expected;
  for (const std::string& e : entries) {
    for (char c : e) expected.push_back(static_cast<char>(EncodeStoredByte(static_cast<uint8_t>(c))));
    expected.push_back(static_cast<char>(kStoredCopyTerminator));
  }
  EXPECT_EQ(bytes, expected);
}

TEST(StoredCopyTest, LastPieceWithoutTerminatorIsKept) {
  std::string bytes = EncodeStoredCopy({"a"});
  bytes.push_back(static_cast<char>(EncodeStoredByte('b')));
  EXPECT_EQ(DecodeStoredCopy(bytes), (std::vector<std::string>{"a", "b"}));
  // No bytes means no entries, whereas a single empty entry takes one terminator byte.
  EXPECT_TRUE(DecodeStoredCopy("").empty());
}

}  // namespace
