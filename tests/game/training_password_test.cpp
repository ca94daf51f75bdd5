// Training passwords: the nine-symbol text of a pair, its refusals and the stored list.
#include "game/training_password.h"

#include <gtest/gtest.h>

#include "support/fake_game_services.h"
#include "platform/sjis.h"

using gamefake::FakeGame;

namespace {

// A xorshift generator: the same start gives the same sequence, so a failing round can be
// repeated. The state must not be zero, because shifts and exclusive-ors of zero stay zero.
uint32_t Next(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

TEST(TrainingPasswordTest, PairsRoundTripOverSeedsChoicesAndNumbers) {
  uint32_t state = 0x9E3779B9u;
  for (int i = 0; i < 2000; ++i) {
    // The first two rounds force the largest seed and the largest number, which random draws would
    // hardly hit.
    const uint32_t seed = i == 0 ? 0xFFFFFFFFu : Next(state);
    const int choice = 1 + static_cast<int>(Next(state) % 7);
    const uint32_t number = i == 1 ? 0xFFFFu : Next(state) & 0xFFFFu;
    const uint32_t packed = PackTrainingPassword(choice, seed, number);
    const std::string text = EncodeTrainingPassword(seed, packed);
    // Nine symbols of two Shift-JIS bytes each.
    ASSERT_EQ(text.size(), 18u);
    int c = 0;
    uint32_t s = 0, n = 0, p = 0;
    ASSERT_EQ(DecodeTrainingPassword(text, c, s, n, &p), 0) << i;
    EXPECT_EQ(c, choice);
    EXPECT_EQ(s, seed);
    EXPECT_EQ(n, number);
    EXPECT_EQ(p, packed);
  }
}

TEST(TrainingPasswordTest, TheAlphabetRunsFromAToBo) {
  // Seed 0 and packed 0 are nine times あ; the highest symbol of every group is ぼ.
  EXPECT_EQ(EncodeTrainingPassword(0, 0), SJ("あああああああああ"));
  // Each symbol holds six bits, and the lowest six bits of the seed come first. Nine symbols carry
  // 54 bits: 32 of the seed and 22 of the packed value.
  EXPECT_EQ(EncodeTrainingPassword(0x3FFFFFFFu, 0x3FFFFFu).substr(0, 2), SJ("ぼ"));
  EXPECT_EQ(EncodeTrainingPassword(45, 0).substr(0, 2), SJ("ん"));
  EXPECT_EQ(EncodeTrainingPassword(46, 0).substr(0, 2), SJ("が"));
}

TEST(TrainingPasswordTest, MalformedTextsGiveTheirCodesAndZeroOutputs) {
  const std::string good = EncodeTrainingPassword(1234567, PackTrainingPassword(3, 1234567, 42));
  std::string withDi = good;
  withDi.replace(4, 2, SJ("ぢ"));
  std::string wrongCheck = good;
  // Another symbol in the last group changes the check bits only.
  wrongCheck.replace(16, 2, good.substr(16, 2) == SJ("あ") ? SJ("ぼ") : SJ("あ"));
  const struct {
    const char* label;
    std::string text;
    int code;
  } cases[] = {
      {"nine times a", SJ("あああああああああ"), 3},
      {"a di", withDi, 2},
      {"17 bytes", good.substr(0, 17), 1},
      {"19 bytes", good + "a", 1},
      {"empty", "", 1},
      {"wrong check", wrongCheck, 3},
      {"ascii", std::string(18, 'a'), 2},
  };
  for (const auto& c : cases) {
    // The outputs start at 9 to show that a refusal really writes zeros. Code 1 is a wrong length,
    // 2 a symbol outside the alphabet and 3 a failed check.
    int choice = 9;
    uint32_t seed = 9, number = 9;
    EXPECT_EQ(DecodeTrainingPassword(c.text, choice, seed, number), c.code) << c.label;
    EXPECT_EQ(choice, 0) << c.label;
    EXPECT_EQ(seed, 0u) << c.label;
    EXPECT_EQ(number, 0u) << c.label;
  }
}

TEST(TrainingPasswordTest, TheListMovesRepeatsToTheEndAndKeepsTheNewest100) {
  FakeGame f;
  SGameResource& g = f.game;
  for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(g.AddTrainingPassword(i, 8), 0);
  EXPECT_EQ(g.passwords.size(), 100u);
  // The newest entry stands at the back. Moving 0 there leaves 1 in front, and adding 500 then
  // drops that 1.
  g.AddTrainingPassword(0, 8);  // already stored: moved, not grown
  EXPECT_EQ(g.passwords.size(), 100u);
  EXPECT_EQ(g.passwords.back().first, 0u);
  EXPECT_EQ(g.passwords.front().first, 1u);
  g.AddTrainingPassword(500, 8);  // the 101st pushes out the oldest
  EXPECT_EQ(g.passwords.size(), 100u);
  EXPECT_EQ(g.passwords.front().first, 2u);

  EXPECT_EQ(g.AddTrainingPasswordFromValues(0, 5, 6), 1);
  EXPECT_EQ(g.AddTrainingPasswordFromValues(8, 5, 6), 1);
  // Choices run from 1 to 7, so 0 and 8 were refused. A number above 16 bits is accepted but cut:
  // 0x1FFFF is stored as 0xFFFF.
  EXPECT_EQ(g.AddTrainingPasswordFromValues(7, 5, 0x1FFFF), 0);
  EXPECT_EQ(g.passwords.back(), std::make_pair(5u, PackTrainingPassword(7, 5, 0xFFFF)));
  // The decoder's code 3 for this text comes back here as a plain 1, and nothing is stored.
  EXPECT_EQ(g.AddTrainingPasswordText(SJ("あああああああああ")), 1);
  const std::string text = EncodeTrainingPassword(77, PackTrainingPassword(2, 77, 3));
  EXPECT_EQ(g.AddTrainingPasswordText(text), 0);
  EXPECT_EQ(g.passwords.back().first, 77u);
}
