/*
 * Tests the talk script interpreter against a host that writes down each request instead of
 * carrying it out. Run takes an opened text line by line until a dialogue line or an update
 * suspends it, and reports whether there was anything to do. RunLine handles a single line without
 * a script and returns a code for the kind of line. The tests compare both with the lists the host
 * has filled, in which requests of one kind keep their order.
 */
#include "game/talk_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sjis.h"

namespace talk_event_test {

// Records what the script asked for.
struct SRecordingHost : ITalkScriptHost {
  std::vector<std::string> dialogue;
  std::vector<std::pair<int, int>> portraits;
  std::vector<int> sounds;
  std::vector<std::string> steps;
  std::vector<int> motions;
  int finished = 0;
  bool inDungeon = true;

  void ShowDialogue(const std::string& line) override { dialogue.push_back(line); }
  void SetPortrait(int slot, int image) override { portraits.emplace_back(slot, image); }
  void PlaySound(int number) override { sounds.push_back(number); }
  bool InDungeon() const override { return inDungeon; }
  void StepPlayer(int dx, int dy, int direction) override {
    steps.push_back(std::to_string(dx) + "," + std::to_string(dy) + "," + std::to_string(direction));
  }
  void StartPlayerMotion(int motion) override { motions.push_back(motion); }
  void FinishScript() override { ++finished; }
};

// Scripts are read as Shift-JIS, so text that is not ASCII has to be converted before it is
// compared or opened.
std::string Cp(const char* utf8) { return sjis::FromUtf8(utf8); }

TEST(CTalkScriptTest, ThreeDialogueLinesNeedFourCalls) {
  CTalkScript script;
  SRecordingHost host;
  EXPECT_FALSE(script.Run(host)) << "nothing pending";
  // Traced by call: the portrait and the first greeting, then the coloured line, then the sound
  // with the last line. Finishing takes a call of its own, so the last dialogue line stays up
  // until the script is run again.
  script.OpenText(Cp("left ヴェルミラ通常\r\nこんにちは\r\n// a note\r\n\r\n#rよろしく#\r\nsound 12\r\nまたね\r\n"));
  EXPECT_TRUE(script.Run(host));
  ASSERT_EQ(host.dialogue.size(), 1u);
  EXPECT_EQ(host.portraits.size(), 1u) << "the portrait line runs in the same call";
  EXPECT_TRUE(script.Run(host));
  EXPECT_EQ(host.dialogue.size(), 2u) << "comment and empty line skipped";
  EXPECT_EQ(host.dialogue[1], "#r" + Cp("よろしく") + "#");
  EXPECT_TRUE(script.Run(host));
  EXPECT_EQ(host.dialogue.size(), 3u);
  EXPECT_EQ(host.sounds, std::vector<int>{12});
  EXPECT_EQ(host.finished, 0);
  EXPECT_TRUE(script.Run(host)) << "the fourth call finishes";
  EXPECT_EQ(host.finished, 1);
  EXPECT_FALSE(script.IsPending());
  EXPECT_FALSE(script.Run(host)) << "a fifth has nothing to do";
  EXPECT_EQ(host.finished, 1);
}

TEST(CTalkScriptTest, UpdateSuspendsAndUnknownLinesAreSkipped) {
  CTalkScript script;
  SRecordingHost host;
  // The first call skips the unknown word and the unknown portrait and stops at the update. The
  // second passes the check without stopping and reaches the end.
  script.OpenText("Vaz hello\nleft nobody\nupdate\ncheck -3\nend\n");
  EXPECT_TRUE(script.Run(host));
  EXPECT_TRUE(host.dialogue.empty()) << "an ASCII word that is no command is not shown";
  EXPECT_TRUE(host.portraits.empty());
  EXPECT_TRUE(script.Run(host));
  EXPECT_EQ(host.finished, 1);
}

TEST(CTalkScriptTest, LineCodes) {
  SRecordingHost host;
  struct SCase {
    std::string line;
    int code;
  };
  // Positive codes name the command, 0 is a line to skip, -4 an unknown word and -5 a known side
  // with an unknown portrait. Command words are case-sensitive, as the last row shows.
  const std::vector<SCase> cases = {
      {"", 0},
      {"//left null", 0},
      {Cp("left ヴェルミラ通常"), 2},
      {Cp("center vaz通常"), 3},
      {Cp("right zav通常"), 4},
      {"left null", 5},
      {"left stranger", -5},
      {"update", 6},
      {"sound +7", 7},
      {"sound", 7},
      {"check 4", 8},
      {"end", 10},
      {"hello", -4},
      {"Left null", -4},
  };
  for (const SCase& c : cases) EXPECT_EQ(CTalkScript::RunLine(c.line, host), c.code) << c.line;
  EXPECT_EQ(host.sounds, std::vector<int>{7}) << "a sound line without a number plays nothing";
  // Four entries for all the rows: the unknown portrait asks for nothing, while null is a real
  // request that sets image -1 in its slot.
  ASSERT_EQ(host.portraits.size(), 4u);
  EXPECT_EQ(host.portraits[0], std::make_pair(0, 14000));
  EXPECT_EQ(host.portraits[1], std::make_pair(1, 14020));
  EXPECT_EQ(host.portraits[2], std::make_pair(2, 14080));
  EXPECT_EQ(host.portraits[3], std::make_pair(0, -1));
}

TEST(CTalkScriptTest, MoveStepsTheHeroineOnlyInTheDungeon) {
  SRecordingHost host;
  EXPECT_EQ(CTalkScript::RunLine("move up", host), 9);
  EXPECT_EQ(CTalkScript::RunLine("move right", host), 9);
  EXPECT_EQ(CTalkScript::RunLine("move sideways", host), 9);
  // Up is a y of -1, as y grows downwards. The unknown word gives no step but still counts as a
  // move line with code 9.
  EXPECT_EQ(host.steps, (std::vector<std::string>{"0,-1,4", "1,0,6"}));
  EXPECT_EQ(host.motions, (std::vector<int>{1, 1, 1})) << "any word animates";

  SRecordingHost camp;
  camp.inDungeon = false;
  EXPECT_EQ(CTalkScript::RunLine("move up", camp), 9);
  EXPECT_TRUE(camp.steps.empty());
  EXPECT_TRUE(camp.motions.empty());
}

}  // namespace
