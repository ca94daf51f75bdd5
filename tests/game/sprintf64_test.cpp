/*
 * Checks that the bounded formatter returns the full wanted length, 100, while the 64-byte buffer
 * keeps 63 characters and the terminating zero.
 */
#include "game/sprintf64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Sprintf64Test, FormatsAndCutsAtSixtyThreeBytes) {
  char buffer[64];
  EXPECT_EQ(Sprintf64(buffer, "%04d%s.main", 7, "abc"), 12);
  EXPECT_STREQ(buffer, "0007abc.main");
  const std::string longText(100, 'x');
  EXPECT_EQ(Sprintf64(buffer, "%s", longText.c_str()), 100) << "the length it wanted";
  EXPECT_EQ(std::strlen(buffer), 63u);
  EXPECT_EQ(buffer[63], '\0');
}

}  // namespace
