/*
 * Reads a save's flag record into a goal summary, then turns that summary into the text and icons
 * of one list row. ReadSaveSlotGoals must come first, since FormatGoalLine and GoalIcons work from
 * its result alone. Both switch on finalReached: before the last main dungeon is cleared the row
 * is a run of goal marks, afterwards two counts and the icons of cleared dungeons.
 */
#include "scenes/save_slot_goals.h"

#include <map>

#include "game/message_texts.h"
#include "game/story_flags.h"
#include "platform/sjis.h"

namespace titlemenu {

namespace {

constexpr int kLastMainDungeon = 13;
constexpr int kLastDungeon = 31;
constexpr int kIconSize = 16;
constexpr int kRightEdge = 300;

// The icon of each dungeon after the main ones (dungeon - base), in image 10.
const std::map<int, std::pair<int, int>>& DungeonIcons() {
  static const std::map<int, std::pair<int, int>> icons = {
      {13, {96, 224}},  {14, {96, 176}},  {15, {96, 192}},  {16, {112, 320}}, {17, {144, 416}},
      {18, {176, 368}}, {19, {176, 368}}, {20, {112, 416}}, {21, {112, 144}}, {22, {160, 384}},
      {23, {208, 256}}, {24, {112, 400}}, {25, {112, 336}}, {26, {144, 384}},
  };
  return icons;
}

platform::Rect IconAt(int x, int y) { return {x, y, x + kIconSize, y + kIconSize}; }

// A run of icons from `firstX`, 16 apart, pressed closer when they would pass x 300.
void PlaceRun(std::vector<SGoalIcon>& out, const std::vector<platform::Rect>& sources, int firstX, int y) {
  const int count = static_cast<int>(sources.size());
  if (count == 0) return;
  int step = kIconSize;
  // From x 120, 11 icons end at 296 and keep 16 apart; 12 would end at 312, so the step becomes
  // 180 / 12 = 15 and they overlap.
  if (firstX + kIconSize * count > kRightEdge) step = (kRightEdge - firstX) / count;
  for (int i = 0; i < count; ++i) out.push_back({firstX + step * i, y, sources[static_cast<size_t>(i)]});
}

}  // namespace

bool IsDeepGoalReached(const SGameResource::SFlag& flag, int n) {
  // Both difficulties give the same answer: 5 and 37 each look for 5 or 37.
  if (n > 32) n -= 32;
  return flag.storyFlags.count(static_cast<uint8_t>(n)) != 0 || flag.storyFlags.count(static_cast<uint8_t>(n + 32)) != 0;
}

int CountGoalsReached(const SGameResource::SFlag& flag) { return story::CountGoalsReached(flag); }

SSaveSlotGoals ReadSaveSlotGoals(const SGameResource::SFlag& flag) {
  SSaveSlotGoals g;
  g.base = flag.mode == 2 ? 32 : 0;
  // Dungeon 13, or 45 for an expert save.
  g.finalReached = flag.storyEvents.count(static_cast<uint8_t>(g.base + kLastMainDungeon)) != 0;
  for (int d = g.base + 1; d <= g.base + 12; ++d) {
    if (story::IsGoalReached(flag, d)) ++g.goals;
    if (IsDeepGoalReached(flag, d)) ++g.deepGoals;
  }
  g.reachedCount = CountGoalsReached(flag);
  // Dungeons without an entry in DungeonIcons are left out here, which is what lets GoalIcons call
  // at() without it throwing.
  for (int d = g.base + kLastMainDungeon; d <= g.base + kLastDungeon; ++d)
    if (story::IsGoalReached(flag, d) && DungeonIcons().count(d - g.base) != 0) g.iconDungeons.push_back(d);
  return g;
}

std::string FormatGoalLine(const SSaveSlotGoals& goals) {
  if (!goals.finalReached) return " ";
  // The blanks before each count leave room for the two marks that GoalIcons places.
  return SJ("  ×") + ToFullWidthNumber(goals.goals) + SJ("   ×") + ToFullWidthNumber(goals.deepGoals) + " ";
}

std::vector<SGoalIcon> GoalIcons(const SSaveSlotGoals& goals, int y) {
  std::vector<SGoalIcon> out;
  std::vector<platform::Rect> sources;
  if (goals.finalReached) {
    // The goal and deep-goal marks before their counts, then the cleared dungeons.
    out.push_back({40, y, IconAt(208, 224)});
    out.push_back({76, y, IconAt(208, 240)});
    for (int d : goals.iconDungeons) {
      // The key is relative to base, so the summary must keep the base its dungeons were read
      // with.
      const auto& [sx, sy] = DungeonIcons().at(d - goals.base);
      sources.push_back(IconAt(sx, sy));
    }
    PlaceRun(out, sources, 120, y);
  } else {
    // One identical mark for each goal reached; which dungeons they belong to is not shown yet.
    sources.assign(static_cast<size_t>(goals.reachedCount), IconAt(208, 224));
    PlaceRun(out, sources, 40, y);
  }
  return out;
}

}  // namespace titlemenu
