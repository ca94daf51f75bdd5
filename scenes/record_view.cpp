/*
 * Turns a ranking entry into the text of its record. BuildRecordPages collects the party, rule and
 * forbidden-item lines through CPager into extra pages, and ComposeRecordText puts the same three
 * heading lines on every page, followed by either the player's figures (page 0) or one of those
 * prepared pages. The caller therefore builds the pages first and passes them back in. Widths are
 * counted in CP932 bytes.
 */
#include "scenes/record_view.h"

#include <cstdio>

#include "characters/monster_table.h"
#include "game/death_causes.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "platform/sjis.h"
#include "tables/no_id.h"

namespace {

constexpr int kRecordPageLines = 9;
// Exclusive: a line must stay below 41 bytes, while kItemLineLimit is inclusive and counts the
// "#9" prefix.
constexpr size_t kLineLimit = 41;
constexpr size_t kItemLineLimit = 40;

// Collects lines into pages of nine.
class CPager {
 public:
  // Each call counts as one line, so the text must hold exactly one line with its own line break.
  // The flush waits for the tenth line, so exactly nine lines leave no empty page behind.
  void Line(const std::string& text) {
    if (lines_ == kRecordPageLines) Flush();
    page_ += text;
    ++lines_;
  }
  void Flush() {
    if (lines_ > 0) pages_.push_back(page_);
    page_.clear();
    lines_ = 0;
  }
  std::vector<std::string> Take() {
    Flush();
    return std::move(pages_);
  }

 private:
  std::vector<std::string> pages_;
  std::string page_;
  int lines_ = 0;
};

std::string PartyLine(const std::vector<uint8_t>& party, const SRecordNames& names) {
  std::string line;
  for (uint8_t code : party) line += names.companion(code) + "  ";
  return line;
}

std::string Decimal(uint64_t n) { return std::to_string(n); }

}  // namespace

int CategoryBreakAfter(size_t count) { return count >= 14 ? 8 : count >= 12 ? 7 : 6; }

// Keeps rest, the cut name and the dots within the line. With rest 21, a name of 19 bytes fits (40
// in all); a longer one gets a room of 41 - 1 - 21 - 3 = 16 bytes before the "...". Double-byte
// characters are copied as a pair, so the cut does not split one.
std::string FitDungeonName(const std::string& name, size_t rest) {
  if (rest + name.size() < kLineLimit) return name;
  // The test keeps the unsigned subtraction from wrapping when rest is 38 or more; the name then
  // shrinks to the dots alone.
  const size_t room = rest + 3 < kLineLimit ? kLineLimit - 1 - rest - 3 : 0;
  std::string cut;
  for (size_t i = 0; i < name.size() && cut.size() < room;) {
    const size_t n = sjis::IsLeadByte(name[i]) && i + 1 < name.size() ? 2 : 1;
    cut.append(name, i, n);
    i += n;
  }
  return cut + "...";
}

// Empty sections add nothing, so a plain entry gives an empty vector. Each line carries its own #
// code, because a page break can fall inside a section and the next page must still begin with
// one.
std::vector<std::string> BuildRecordPages(const SRankingView& e, const SRecordNames& names) {
  CPager pager;
  if (!e.PartyAtStart.empty()) {
    pager.Line(SJ("#8連れて行った仲間:\n"));
    pager.Line("#8" + PartyLine(e.PartyAtStart, names) + "\n");
  }
  if (!e.PartyAtEnd.empty()) {
    pager.Line(SJ("#g生き残った仲間:\n"));
    pager.Line("#g" + PartyLine(e.PartyAtEnd, names) + "\n");
  }
  if (e.RuleEnabled) {
    const SSpecialRule& r = e.Rule;
    // A rate is listed only when it leaves 100 in the direction tested: a monsterSkillRate of 150
    // gets a line, 100 does not.
    if (r.monsterSkillRate > 100)
      pager.Line(SJ("#7モンスターの特殊攻撃倍率：") + ToFullWidthNumber(r.monsterSkillRate) + SJ("％\n"));
    if (r.itemDropRate < 100)
      pager.Line(SJ("#7アイテムドロップ倍率：") + ToFullWidthNumber(r.itemDropRate) + SJ("％\n"));
    if (r.monsterLevelAdd > 0)
      pager.Line(SJ("#7モンスターの初期レベル追加：＋") + ToFullWidthNumber(r.monsterLevelAdd) + "\n");
    if (r.magicGainRate < 100)
      pager.Line(SJ("#7魔力獲得倍率：") + ToFullWidthNumber(r.magicGainRate) + SJ("％\n"));
    if (r.deleteHouseItems) pager.Line(SJ("#7モンスターハウスのアイテムを削除\n"));
  }
  if (!e.Rule.forbiddenKinds.empty()) {
    pager.Line(SJ("#g禁止アイテムの種類：\n"));
    const int breakAfter = CategoryBreakAfter(e.Rule.forbiddenKinds.size());
    std::string line = "#g";
    int n = 0;
    for (uint16_t position : e.Rule.forbiddenKinds) {
      // n counts across both lines and meets breakAfter once, so there is a single break: 13 kinds
      // give a line of 7 and a line of 6.
      if (n == breakAfter) {
        pager.Line(line + "\n");
        line = "#g";
      } else if (n > 0) {
        line += "/";
      }
      line += names.categoryAt(position);
      ++n;
    }
    pager.Line(line + "\n");
  }
  if (!e.Rule.forbiddenItems.empty()) {
    pager.Line(SJ("#9禁止アイテム：\n"));
    std::string line = "#9";
    for (uint16_t kind : e.Rule.forbiddenItems) {
      const std::string name = names.itemKind(kind);
      // The 1 is the "/" to come: a line of 30 bytes still takes a name of 9, but one of 10 starts
      // a new line. The test for more than 2 bytes keeps an overlong first name from pushing out a
      // line with only "#9".
      if (line.size() > 2 && line.size() + 1 + name.size() > kItemLineLimit) {
        pager.Line(line + "\n");
        line = "#9";
      }
      if (line.size() > 2) line += "/";
      line += name;
    }
    pager.Line(line + "\n");
  }
  return pager.Take();
}

std::string ComposeRecordText(const SRankingView& e, int position, bool withRank, int page,
                              const std::vector<std::string>& pages, const SRecordNames& names) {
  std::string text;
  // First line: rank, player, score.
  std::string line;
  if (withRank) line = position < 0 ? SJ("順位外") : SJ("第") + ToFullWidthNumber(position + 1) + SJ("位");
  line += "  " + e.PlayerName + "  ";
  const std::string score = Decimal(e.Score);
  // The label is left out when the line without it already reaches 41 bytes.
  if (line.size() + score.size() < kLineLimit) line += SJ("スコア ");
  text += line + score + "\n";

  // Second line: the run, the dungeon and the floor.
  const std::string head = ToFullWidthNumber(e.ReplayNumber) + SJ("回目  ");
  std::string tail = "  " + ToFullWidthNumber(e.Floor) + SJ("階");
  if (e.SubFloor != 0) tail += "/B" + ToFullWidthNumber(e.SubFloor) + SJ("階");
  if (e.ItemsBroughtIn) tail += SJ("[持込]");
  if (e.RuleEnabled) tail += SJ("[縛]");
  // Head and tail are built first, because the dungeon name gets only the bytes they leave.
  text += head + FitDungeonName(e.DungeonName, head.size() + tail.size()) + tail + "\n";

  // Third line: how the run ended.
  switch (e.EndCause) {
    case death_cause::kGoalReached:
      text += SJ("最深階へ到達した！");
      break;
    case death_cause::kMonster:
      // With no monster recorded there is no name to look up, so the defeat is worded as the
      // player's own doing.
      if (static_cast<uint16_t>(e.CauseValue) == kNoId) {
        text += SJ("自滅した。");
      } else {
        text += names.monster(static_cast<uint16_t>(e.CauseValue));
        if (e.CauseLevel > 1) text += "Lv" + ToFullWidthNumber(e.CauseLevel);
        text += SJ("に倒された。");
      }
      break;
    case death_cause::kAlly:
      text += SJ("味方の");
      // Outside the ordinary monster types, four consecutive values share one family code: 20 to
      // 23 all divide to 5.
      text += CMonsterTable::IsOrdinaryMonsterType(e.CauseValue) ? names.monster(e.CauseValue) : names.companion(e.CauseValue / 4);
      text += SJ("に倒された。");
      break;
    case death_cause::kTurnLimit:
      text += ToFullWidthNumber(e.CauseValue) + SJ("ターンが経過した。");
      break;
    case death_cause::kTimeLimit:
      text += FormatPlayTime(static_cast<uint16_t>(e.CauseValue)) + SJ("が経過した。");
      break;
    default:
      text += e.OtherCauseText + SJ("。");
      break;
  }
  text += "\n";

  if (page > 0) {
    // Page 1 is pages[0]. A page past the end shows just the three heading lines.
    if (page - 1 < static_cast<int>(pages.size())) text += pages[static_cast<size_t>(page - 1)];
    return text;
  }
  std::string time = Decimal(static_cast<uint32_t>(e.Turns)) + SJ("ターン ") + FormatPlayTime(e.PlaySeconds);
  // Each byte of the time text counts as one and a half spaces: 20 bytes take 30, leaving 28
  // spaces in front. From 39 bytes on there is no padding.
  const int pad = 58 - static_cast<int>(time.size() * 3 / 2);
  if (pad > 0) time = std::string(static_cast<size_t>(pad), ' ') + time;
  text += time + "\n";
  text += names.companion(e.PlayerKind) + " Lv " + ToFullWidthNumber(e.Level) + SJ("    最大ＨＰ  ") +
          ToFullWidthNumber(e.MaxHp) + "    \n";
  text += SJ("ちから　") + ToFullWidthNumber(e.Strength) + "/" + ToFullWidthNumber(e.MaxStrength) +
          SJ("  最大満腹度　") + ToFullWidthNumber(e.MaxFullness) + "\n";
  text += SJ("まもり　") + ToFullWidthNumber(e.Protection) + "/" + ToFullWidthNumber(e.MaxProtection) + SJ("　") +
          SJ("経験値  ") + ToFullWidthNumber(e.Experience) + "\n";
  text += ToFullWidthNumberUnsigned(e.Gold) + SJ("Ｇ") + "\n";
  for (const SItem* item : {&e.Weapon, &e.Shield}) {
    text += "    ";
    // An empty slot still writes its line, so the shield keeps its row when there is no weapon.
    if (item->kind != kNoId) text += names.item(*item);
    text += "\n \n";
  }
  return text;
}
