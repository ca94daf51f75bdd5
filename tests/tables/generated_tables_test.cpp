// The built-in dungeons' tables are written by tools/dungeon_tables/gen.py from its
// definitions; a table edited by hand, or a definition changed without writing the tables
// again, ships numbers the generator (and the balance measured through it) does not give.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace generated_tables_test {

TEST(GeneratedTablesTest, EveryShippedDungeonTableIsWhatTheGeneratorGives) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::string command =
      std::string("python3 '") + VELMIRA_SOURCE_DIR + "/tools/dungeon_tables/gen.py' --check 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(out, "");
}

}  // namespace generated_tables_test
