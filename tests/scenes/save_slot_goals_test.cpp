// The goal line of the save lists as a rule of the save's goal sets: the counts once the
// last main dungeon was cleared, and where the icons of the cleared dungeons stand.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "scenes/save_slot_goals.h"

namespace save_slot_goals_test {

// Goals go into storyEvents and deep goals into storyFlags, the two sets that the rule reads
// together with the mode.
SGameResource::SFlag FlagOf(uint32_t mode, std::set<uint8_t> goals, std::set<uint8_t> deep = {}) {
  SGameResource::SFlag flag;
  flag.mode = mode;
  flag.storyEvents = std::move(goals);
  flag.storyFlags = std::move(deep);
  return flag;
}

struct SIconAt {
  int x, sx, sy;
  bool operator==(const SIconAt& o) const { return x == o.x && sx == o.sx && sy == o.sy; }
};

// Checks y and the 16 x 16 size of each icon here, so the tables need only x and the source
// corner.
std::vector<SIconAt> IconsOf(const SSaveSlotGoals& goals, int y) {
  std::vector<SIconAt> out;
  for (const SGoalIcon& icon : titlemenu::GoalIcons(goals, y)) {
    EXPECT_EQ(icon.y, y);
    EXPECT_EQ(icon.source.Width(), 16);
    EXPECT_EQ(icon.source.Height(), 16);
    out.push_back({icon.x, icon.source.left, icon.source.top});
  }
  return out;
}

TEST(SaveSlotGoalsTest, CountsAndIconsFollowTheGoalSetsOfTheDifficulty) {
  struct SCase {
    const char* what;
    SGameResource::SFlag flag;
    const char* line;
    std::vector<SIconAt> icons;
  };
  // Goal 13 switches the line from one star per goal to counts. In the third row 1, 2 and 3 make
  // ×３, deep goal 2 makes ×１, and 13, 14 and 21 get icons from x 120, 16 apart. Expert goals stand
  // 32 higher: 33 and the plain 2 make ×２, and 45 - 32 = 13 shows the icon of dungeon 13.
  const SCase cases[] = {
      {"nothing reached", FlagOf(1, {}), " ", {}},
      {"two main goals, the last one not yet: a star for each from x 40", FlagOf(1, {1, 2}), " ",
       {{40, 208, 224}, {56, 208, 224}}},
      {"the last main dungeon cleared: the counts, the two marks and the dungeons after it",
       FlagOf(1, {1, 2, 3, 13, 14, 21}, {2}), "  ×３   ×１ ",
       {{40, 208, 224}, {76, 208, 240}, {120, 96, 224}, {136, 96, 176}, {152, 112, 144}}},
      {"an expert save counts the expert goals and their plain forms", FlagOf(2, {33, 45, 2}, {34}),
       "  ×２   ×１ ", {{40, 208, 224}, {76, 208, 240}, {120, 96, 224}}},
      {"an expert save before its last main dungeon: only goals 32-63 count", FlagOf(2, {1, 2, 33}), " ",
       {{40, 208, 224}}},
      {"dungeons without an icon are left out", FlagOf(1, {13, 27, 30}), "  ×０   ×０ ",
       {{40, 208, 224}, {76, 208, 240}, {120, 96, 224}}},
  };
  for (const SCase& c : cases) {
    const SSaveSlotGoals goals = titlemenu::ReadSaveSlotGoals(c.flag);
    EXPECT_EQ(sjis::ToUtf8(titlemenu::FormatGoalLine(goals)), c.line) << c.what;
    EXPECT_EQ(IconsOf(goals, 76), c.icons) << c.what;
  }
}

TEST(SaveSlotGoalsTest, ARowThatWouldPassX300IsPressedCloser) {
  std::set<uint8_t> all;
  for (int d = 13; d <= 26; ++d) all.insert(static_cast<uint8_t>(d));
  const std::vector<SGoalIcon> icons = titlemenu::GoalIcons(titlemenu::ReadSaveSlotGoals(FlagOf(1, all)), 130);
  // The two marks of the counts come first, so the dungeon icons start at index 2.
  ASSERT_EQ(icons.size(), 2u + 14u);
  // Fourteen icons from x 120 would end at 344: they stand (300 - 120) / 14 = 12 apart.
  for (size_t i = 2; i < icons.size(); ++i) EXPECT_EQ(icons[i].x, 120 + 12 * static_cast<int>(i - 2));
  EXPECT_LE(icons.back().x + 12, 300);

  std::set<uint8_t> many;
  for (int d = 1; d <= 20; ++d) many.insert(static_cast<uint8_t>(d));
  // Without 13 the counts do not appear, and the other goals up to 20 each draw a star: 20 - 1 =
  // 19. At 13 apart the last one stands at 40 + 18 * 13 = 274 and ends at 290, within 300.
  many.erase(13);
  const std::vector<SGoalIcon> stars = titlemenu::GoalIcons(titlemenu::ReadSaveSlotGoals(FlagOf(1, many)), 76);
  ASSERT_EQ(stars.size(), 19u);
  // Nineteen stars from x 40 would end at 344: (300 - 40) / 19 = 13 apart.
  EXPECT_EQ(stars[1].x - stars[0].x, 13);
  EXPECT_EQ(stars[0].x, 40);
}

}  // namespace save_slot_goals_test
