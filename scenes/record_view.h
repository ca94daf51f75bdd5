// The texts of a ranking entry's record as the result, ranking and replay-score screens
// show it: the extra pages (party, special rules, forbidden items) and the main text of
// each page. Plain rules on the entry; the names come from lookups the caller hands in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scenes/scene_ranking.h"

struct SRecordNames {
  std::function<std::string(int)> companion;       // family code -> name
  std::function<std::string(int)> categoryAt;      // display position -> category name
  std::function<std::string(int)> itemKind;        // item kind -> base name
  std::function<std::string(int)> monster;         // monster type -> name
  std::function<std::string(const SItem&)> item;   // full display name of an item
};

// The pages after the main one, each at most nine lines.
std::vector<std::string> BuildRecordPages(const SRankingView& entry, const SRecordNames& names);

// The text of page `page` (0 the main page). `position` is the entry's 0-based rank, -1
// when it has none; `withRank` is false for the score of a replay being played back.
std::string ComposeRecordText(const SRankingView& entry, int position, bool withRank, int page,
                              const std::vector<std::string>& pages, const SRecordNames& names);

// The second line's dungeon name, cut with "..." when the line would reach 41 bytes.
// `rest` is the byte length of the line without the name.
std::string FitDungeonName(const std::string& name, size_t rest);

// Names of forbidden categories break once after the first w of them: 8 for 14 or more,
// 7 for 12 or 13, 6 for fewer.
int CategoryBreakAfter(size_t count);
