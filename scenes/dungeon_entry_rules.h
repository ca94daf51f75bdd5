// The entry rules of a dungeon as the camp shows and checks them: the text describing a
// header's rules, the refusals before a run starts, and the question that asks to enter.
// Plain functions of the header and of what the player has, so each case is a table row.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct SDungeonHeaderData;

namespace entry {

// What the rules text depends on besides the header.
struct SRulesContext {
  bool loaded = true;            // the header table was read
  bool detailed = false;         // the description page, not the list's summary
  int unlockedCompanions = 0;    // highest family code that can come along
  int playerFamily = 0;          // the leader
  bool playerChoiceEnabled = false;
};

// The rule lines of the header ("\n" after each; " " for a header never read).
std::string DescribeEntryRules(const SDungeonHeaderData& header, const SRulesContext& context);

// The allowed categories joined by "/", broken once after the first w names (w = 8 for
// fourteen or more categories, 7 for twelve or thirteen, 6 for fewer).
std::string JoinCategoryNames(const std::set<int>& categories);

// The bag as the carry-in rules see it: the number of items (pot contents included) and
// the category of every item (pot contents included).
struct SBagView {
  int count = 0;
  std::vector<int> categories;
  bool empty() const { return count == 0; }
};

// The notice refusing the entry with this bag (empty when the bag may go in).
std::string CarryInRefusal(const SDungeonHeaderData& header, const SBagView& bag);

// The question asking to enter, and the number of its text lines (which places the
// yes/no window below it).
std::string EntryQuestion(const SDungeonHeaderData& header, const std::string& dungeonName,
                          const SBagView& bag, int gold, int& lines);

// The leader and forced-ally refusals before the ally choice (empty when the entry may go
// on).
std::string PartyRefusal(const SDungeonHeaderData& header, int playerFamily, int unlockedCompanions);

// The ally choice: toggles the companion (family code) in the chosen set when the rules
// allow it: forced and forbidden companions never change, and a companion is added only
// while fewer than "仲間人数" are chosen. True when the set changed.
bool ToggleCompanion(const SDungeonHeaderData& header, std::set<uint8_t>& party, int code);

// The first line of the ally list: "決定" or "一人で入る", grey until "仲間人数最小"
// companions are chosen.
std::string PartyDecisionLine(const SDungeonHeaderData& header, const std::set<uint8_t>& party);

}  // namespace entry
