/*
 * Turns a dungeon's header and the player's current state into the Japanese texts and decisions
 * shown before a run. The functions keep nothing between calls: the caller passes in the header,
 * the bag view, the gold and the chosen party. From the two refusal functions an empty string
 * means no objection, and otherwise the text is the notice to show. ToggleCompanion is the one
 * function that changes the chosen party, and PartyDecisionLine then words the first list line
 * from that same set.
 */
#include "scenes/dungeon_entry_rules.h"

#include <algorithm>

#include "characters/monster_definition.h"
#include "game/message_texts.h"
#include "items/item_category.h"
#include "platform/sjis.h"
#include "tables/dungeon_header_data.h"

namespace entry {

std::string JoinCategoryNames(const std::set<int>& categories) {
  const size_t total = categories.size();
  // With 12 categories breakAfter is 7, so the eighth name follows "\n#g" instead of "/". The
  // colour code is written again because DescribeEntryRules starts each line of this list with it.
  // Six names or fewer never reach the break.
  const size_t breakAfter = total >= 14 ? 8 : total >= 12 ? 7 : 6;
  std::string text;
  size_t written = 0;
  for (int category = 0; category < 20; ++category) {
    if (categories.count(category) == 0) continue;
    if (written > 0) text += written == breakAfter ? std::string("\n#g") : std::string("/");
    text += GetItemCategoryName(category);
    ++written;
  }
  return text;
}

namespace {

// The names of the family codes 0..last in the set, except the leader, joined by "/".
std::string FamilyNames(const std::set<uint8_t>& set, int last, int leader) {
  std::string text;
  for (int code = 0; code <= last; ++code) {
    // The separator depends on the text so far and not on the code, so a leader skipped at the
    // front leaves no leading "/".
    if (code == leader || set.count(static_cast<uint8_t>(code)) == 0) continue;
    if (!text.empty()) text += "/";
    text += GetCompanionName(code);
  }
  return text;
}

}  // namespace

std::string DescribeEntryRules(const SDungeonHeaderData& header, const SRulesContext& context) {
  if (!context.loaded) return " ";
  std::string text;
  if (header.difficulty > 0) {
    text += SJ("難易度：");
    // The bound is inclusive: difficulty 3 gives four stars, and 15 or more gives sixteen.
    for (int i = 0; i <= std::min(header.difficulty, 15); ++i) text += SJ("★");
    text += "\n";
  }
  // For items and gold alike a negative limit means unlimited, 0 means none, and a positive value
  // is the limit itself.
  if (header.carryInCount < 0) {
    text += SJ("アイテムをいくらでも持ち込める\n");
  } else if (header.carryInCount == 0) {
    text += SJ("アイテムを持ち込めない\n");
  } else {
    text += SJ("アイテム持ち込み制限：") + ToFullWidthNumber(header.carryInCount) + SJ("個まで\n");
  }
  if (context.detailed && !header.carryInKinds.empty() && header.carryInCount != 0)
    text += SJ("#g持ち込めるアイテムの種類：\n#g") + JoinCategoryNames(header.carryInKinds) + "\n";
  if (header.carryInMoney < 0) {
    text += SJ("ゴールドをいくらでも持ち込める\n");
  } else if (header.carryInMoney == 0) {
    text += SJ("ゴールドを持ち込めない\n");
  } else {
    text += SJ("ゴールド持ち込み制限：") + std::to_string(header.carryInMoney) + SJ("Ｇまで\n");
  }
  if (context.unlockedCompanions > 0) {
    if (header.companionCount != 0) {
      text += SJ("仲間：");
      if (header.minCompanionCount > 0) text += ToFullWidthNumber(header.minCompanionCount) + SJ("人以上　");
      // A companion count of 4 or more sets no upper limit. It is worded as any number only when
      // there is no minimum, since the minimum has already been written on this line.
      if (header.companionCount < 4)
        text += ToFullWidthNumber(header.companionCount) + SJ("人まで");
      else if (header.minCompanionCount == 0)
        text += SJ("何人でも可");
      text += "\n";
    }
    if (context.detailed) {
      const int last = std::min(context.unlockedCompanions, 3);
      if (!header.forcedCompanions.empty())
        text += "#r" + FamilyNames(header.forcedCompanions, last, context.playerFamily) + SJ("は必ず\n");
      if (!header.forbiddenCompanions.empty())
        text += "#b" + FamilyNames(header.forbiddenCompanions, last, context.playerFamily) + SJ("は連れて行けない\n");
    }
  }
  if (context.playerChoiceEnabled && header.player != SDungeonHeaderData::kNoCharacter)
    text += GetCompanionName(header.player) + SJ("がリーダーでのみ入れる\n");
  return text;
}

std::string CarryInRefusal(const SDungeonHeaderData& header, const SBagView& bag) {
  // A limit of 0 does not refuse a full bag here; EntryQuestion announces that the items go to
  // storage instead.
  if (header.carryInCount > 0 && bag.count > header.carryInCount)
    return SJ("このダンジョンには") + ToFullWidthNumber(header.carryInCount) +
           SJ("個までしか\nアイテムを持ち込めません。");
  // An empty kind set allows every category; otherwise a single item outside the set refuses the
  // whole bag.
  if (!header.carryInKinds.empty())
    for (int category : bag.categories)
      if (header.carryInKinds.count(category) == 0)
        return SJ("このダンジョンに\n持ち込めないアイテムを所持しています。");
  return {};
}

std::string EntryQuestion(const SDungeonHeaderData& header, const std::string& dungeonName,
                          const SBagView& bag, int gold, int& lines) {
  // Must match the line breaks written below: two lines at least, two more for the item notice and
  // one for the gold notice, so five when both appear.
  lines = 2;
  std::string text = dungeonName + SJ("に挑戦します。\n");
  if (header.carryInCount == 0 && !bag.empty()) {
    text += SJ("持っているアイテムは倉庫に預けられます。\n#g(倉庫に入りきらない分は消えてしまいます)\n");
    lines += 2;
  }
  if (header.carryInMoney >= 0 && header.carryInMoney < gold) {
    text += SJ("持ち込めないお金は自動的に預けられます。\n");
    lines += 1;
  }
  return text + SJ("よろしいですか？");
}

std::string PartyRefusal(const SDungeonHeaderData& header, int playerFamily, int unlockedCompanions) {
  if (header.player != SDungeonHeaderData::kNoCharacter && header.player != playerFamily) {
    std::string text = SJ("このダンジョンには");
    // A leader who is not unlocked yet gets the general notice without a name; the required leader
    // is named only once available.
    if (header.player > unlockedCompanions)
      text += SJ("まだ入ることができません。");
    else
      text += "\n" + GetCompanionName(header.player) + SJ("がリーダーのときのみ入れます");
    return text;
  }
  for (uint8_t code : header.forcedCompanions)
    if (code > unlockedCompanions) return SJ("このダンジョンにはまだ入ることができません。");
  return {};
}

bool ToggleCompanion(const SDungeonHeaderData& header, std::set<uint8_t>& party, int code) {
  const auto c = static_cast<uint8_t>(code);
  if (header.forcedCompanions.count(c) || header.forbiddenCompanions.count(c)) return false;
  // Removal comes before the limit test, so a companion can still be deselected when the party is
  // full.
  if (party.erase(c) != 0) return true;
  if (static_cast<int>(party.size()) >= header.companionCount) return false;
  party.insert(c);
  return true;
}

std::string PartyDecisionLine(const SDungeonHeaderData& header, const std::set<uint8_t>& party) {
  std::string line = static_cast<int>(party.size()) < header.minCompanionCount ? "#n" : "";
  // Forced companions count as company, so the wording for entering alone needs both sets to be
  // empty.
  line += (!party.empty() || !header.forcedCompanions.empty()) ? SJ("決定\n") : SJ("一人で入る\n");
  return line;
}

}  // namespace entry
