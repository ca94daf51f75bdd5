/*
 * Builds the text and colour of each line in a condition window from a plain view of the counters.
 * The checks run in display order: beneficial states, harmful ones, stat changes, then skill
 * states. Most lines go through small local helpers that choose between a fixed text and a counted
 * one. The result depends on the view alone and is never empty.
 */
#include "game/condition_lines.h"

#include <cstdio>

#include "platform/sjis.h"

namespace {

constexpr int32_t kPermanent = 255;

// The pattern is converted before the number goes in, so the result is already in the window's
// encoding. Text beyond 127 bytes is cut off.
std::string Format(const char* utf8, int32_t value) {
  const std::string& pattern = SJ(utf8);
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern.c_str(), value);
  return buffer;
}

}  // namespace

std::vector<SConditionLine> BuildConditionLines(const SConditionView& v) {
  std::vector<SConditionLine> out;
  auto add = [&](std::string text, uint32_t color) { out.push_back({std::move(text), color}); };
  // A harmful condition: "永続" while permanent, else the turns left.
  auto bad = [&](int32_t turns, const char* permanent, const char* counted) {
    if (turns <= 0) return;
    add(turns == kPermanent ? SJ(permanent) : Format(counted, turns), kConditionBad);
  };

  if (v.speedUpTurns > 0) {
    static const char* const kSpeed[] = {"   倍速  残り%dターン", " ３倍速  残り%dターン",
                                         " ４倍速  残り%dターン"};
    // Level 1 picks the double-speed text at index 0 and level 3 the fourfold one. Any other level
    // adds no line, which also keeps the index within the array.
    if (v.speedLevel >= 1 && v.speedLevel <= 3) add(Format(kSpeed[v.speedLevel - 1], v.speedUpTurns), kConditionGood);
  }
  // The flag decides whether the line appears; the turns only add a count, so invisibility without
  // a counter still shows.
  if (v.invisible)
    add(v.invisibleTurns > 0 ? Format("   透明  残り%dターン", v.invisibleTurns) : SJ("   透明"), kConditionGood);
  if (v.strengthened > 0) add(Format("   強健  残り%dターン", v.strengthened), kConditionGood);
  if (v.potStay > 0 || v.sleepDepthSeven)
    add(v.potStay == kPermanent ? SJ("やり過ごし 永続") : Format("やり過ごし 残り%dターン", v.potStay),
        kConditionGood);
  if (v.anger > 0) add(Format(" イカリ  残り%dターン", v.anger), kConditionGood);
  if (v.reckless > 0) add(Format(" 捨て身  残り%dターン", v.reckless), kConditionGood);
  // A form with no turns running is shown as possession; with turns it is a transformation, forced
  // or ordinary.
  if (v.hasForm) {
    if (v.formTurns > 0)
      add(Format(v.forcedForm ? "強制変身 残り%dターン" : "   変身 残り%dターン", v.formTurns), kConditionGood);
    else
      add(SJ("憑依中"), kConditionGood);
  }
  bad(v.sleep, "   睡眠  永続", "   睡眠  残り%dターン");
  bad(v.frozen, " 氷漬け  永続", " 氷漬け  残り%dターン");
  bad(v.substitute, "身代わり 永続", "身代わり 残り%dターン");
  bad(v.paralysis, " 金縛り  永続", " 金縛り  残り%dターン");
  bad(v.slow, "   鈍足  永続", "   鈍足  残り%dターン");
  bad(v.confusion, "   混乱  永続", "   混乱  残り%dターン");
  // The flag governs this line, so a seal counter alone shows nothing. With the flag set and the
  // counter at 0, the bare word appears without turns.
  if (v.sealedOrSubstitute) {
    if (v.seal == kPermanent) add(SJ("   封印 永続"), kConditionBad);
    else if (v.seal > 0) add(Format("   封印  残り%dターン", v.seal), kConditionBad);
    else add(SJ("   封印"), kConditionBad);
  }
  bad(v.blind, " 目潰し  永続", " 目潰し  残り%dターン");
  bad(v.hallucination, "   幻惑  永続", "   幻惑  残り%dターン");
  // A permanent hold shows wherever the character stands; a counted one shows only while the hold
  // cell is its own.
  if (v.holdTurns == kPermanent) add(SJ("移動不可"), kConditionBad);
  else if (v.holdTurns > 0 && v.holdCellIsOwn) add(Format("移動不可 残り%dターン", v.holdTurns), kConditionBad);
  if (v.rooted > 0) add(Format("影縛り 残り%dターン", v.rooted), kConditionBad);
  bad(v.powerDown, "   虚弱  永続", "   虚弱  残り%dターン");
  // One line per pair at most, and the up side wins if both are set. An attackUp of 20 gives
  // "攻撃力増加 +20%", the doubled percent sign printing as one.
  auto pair = [&](int32_t up, int32_t down, const char* upText, const char* downText) {
    if (up > 0) add(Format(upText, up), kConditionGood);
    else if (down > 0) add(Format(downText, down), kConditionBad);
  };
  pair(v.attackUp, v.attackDown, "攻撃力増加 +%d%%", "攻撃力減少 -%d%%");
  pair(v.defenceUp, v.defenceDown, "防御力増加 +%d%%", "防御力減少 -%d%%");
  pair(v.levelUp, v.levelDown, "レベル増加 +%d", "レベル減少 -%d");
  pair(v.maxHpUp, v.maxHpDown, "ＨＰ増加 +%d", "ＨＰ減少 -%d");
  if (v.charging) add(SJ("気合ため中"), kConditionSkill);
  if (v.awakening) add(SJ("覚醒中"), kConditionSkill);
  if (v.mindsEye) add(SJ("心眼"), kConditionSkill);
  // Entries match skillCounters by index, so the two orders must change together.
  static const char* const kCounters[8] = {"集中　 残り%dターン", "超回復 残り%dターン", "怪力　 残り%dターン",
                                           "防壁　 残り%dターン", "精霊の加護 残り%dターン",
                                           "時間制御 残り%dターン", "水遁　 残り%dターン", "土遁　 残り%dターン"};
  for (int i = 0; i < 8; ++i)
    if (v.skillCounters[i] > 0) add(Format(kCounters[i], v.skillCounters[i]), kConditionSkill);
  if (out.empty()) add(SJ("異常なし"), 0xFFFFFF);
  return out;
}
