/*
 * Checks which player names may stand in a save file's name, and how the slot and the name are
 * read back from it. Japanese names go through SJ into Shift-JIS, where a trail byte can equal an
 * ASCII separator. Both tables refuse a name that begins with '#'.
 */
#include "scenes/player_name.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace {

TEST(PlayerNameTest, NamesThatCannotStandInAFileNameAreRefused) {
  struct SCase {
    std::string name;
    bool valid;
  };
  // The trail byte of ポ is 0x7C, the code of '|', so its row is refused for the real '|' after it.
  const SCase cases[] = {
      {"Mio", true},
      {SJ("ヴェルミラ"), true},
      {SJ("ソ"), true},        // trail byte 0x5C is not a path separator
      {SJ("表示"), true},      // 0x95 0x5C
      {SJ("ポ|"), false},
      {SJ("あ") + "\\b", false},
      {"a/b", false},
      {"a:b", false},
      {"a*b", false},
      {"a?b", false},
      {"a\"b", false},
      {"a<b", false},
      {"a>b", false},
      {"a.b", false},
      {"..", false},
      {"#rRed", false},
      {"a\tb", false},
      {std::string("a\x7F"), false},
      {"7up", false},
      {SJ("７"), true},        // a full-width digit may come first
      {"", false},
      {std::string("a\x82"), false},  // a lead byte without its trail byte
  };
  for (const SCase& c : cases) EXPECT_EQ(IsValidPlayerName(c.name), c.valid) << sjis::ToUtf8(c.name);
}

TEST(PlayerNameTest, SlotAndNameAreReadFromExactlyFourDigits) {
  int slot = -1;
  std::string name;
  ASSERT_TRUE(ParseSaveFileName("0003Mio.head", slot, name));
  EXPECT_EQ(slot, 3);
  EXPECT_EQ(name, "Mio");
  ASSERT_TRUE(ParseSaveFileName("0120" + SJ("ソラ") + ".main", slot, name));
  EXPECT_EQ(slot, 120);
  EXPECT_EQ(name, SJ("ソラ"));
  // 00031Mio gives up 0003 and leaves 1Mio, a leading digit as in 7up.
  for (const std::string bad : {"Mio.head", "003Mio.head", "00031Mio.head", "0003.head", "0003#x.head",
                                "edit0001.head", "12ab.head"})
    EXPECT_FALSE(ParseSaveFileName(bad, slot, name)) << bad;
}

}  // namespace
