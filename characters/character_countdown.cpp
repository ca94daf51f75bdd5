// The end-of-turn countdown of a character's condition counters, with the messages that
// report a condition ending, the holds released, pots opened and forms undone.
#include <string>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/terrain_ids.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"

using namespace characters;

// Steps one character's condition counters in a fixed order, the bad ones first and then the good,
// and returns how many counted messages it posted. Each timed counter goes through tick, whose
// true result marks the single call in which it ends; dependent fields such as levels and forms
// are reset there. State is cleared for every character, while most messages appear only for the
// heroine, allies and characters whose ability sheds conditions. Holds depend on the roster and
// the map as well, so positions must be settled before the call.
int SCharacter::CountDownConditions(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const bool heroine = IsHeroineId(game);
  const bool cureAll = GetKind() != kKindHeroine && CountAbilityAny(ability::kShrugsOffConditions) > 0;
  const bool report = GetKind() == kKindHeroine || GetKind() == kKindAlly || cureAll;
  int posted = 0;
  auto post = [&](const char* text, bool counted) {
    game.messages.AddMessage(game.GetCharacterNameText(*this) + SJ(text), -1, 1, true);
    if (counted) ++posted;
  };
  // One counter: true when it ended in this call.
  auto tick = [&](uint8_t& counter, bool cured) {
    // With the shedding ability even 255 becomes 1, so the decrement below ends the condition in
    // this call: 7 becomes 1, then 0.
    if (cured && cureAll && counter != 0) counter = 1;
    // 0 is inactive and 255 never runs out. Without this test, decrementing 0 would wrap the byte
    // to 255 and make the condition permanent.
    if (counter == 0 || counter == 255) return false;
    return --counter == 0;
  };

  if (tick(bad.confusion, true) && report) post("の 混乱が治った。", true);
  if (tick(bad.sleep, true) && report) post("は 目を覚ました。", true);
  {
    // Done here instead of in tick, so that a cured 255 already counts as timed on the next line
    // and the destination is dropped too.
    if (cureAll && bad.seal != 0) bad.seal = 1;
    const bool counted = bad.seal != 0 && bad.seal != 255;
    if (counted) destinationX = -1;
    if (tick(bad.seal, false) && report) post("の 封印が解けた。", true);
  }
  if (tick(bad.paralysis, true) && report) post("の 金縛りが解けた。", true);
  if (tick(bad.blindness, true) && report) post("は 目が見えるようになった。", true);
  if (tick(bad.hallucination, true) && report) post("は ものが正しく見えるようになった。", true);
  if (tick(bad.frozen, true) && report) {
    game.PlaySE(se::kShatter);
    post("の 氷が割れた。", true);
  }
  // Holds.
  auto release = [&]() {
    bad.hold = 0;
    bad.holdX = bad.holdY = 255;
  };
  if (bad.hold == SBadCondition::kHeldByCharacter) {
    bool holder = false;
    for (int cy = y - 1; cy <= y + 1 && !holder; ++cy)
      for (int cx = x - 1; cx <= x + 1 && !holder; ++cx) {
        const int slot = roster.FindLivingSlotAt(cx, cy);
        // In this kind of hold holdX carries the holder's slot, not a column.
        if (slot < 0 || slot != bad.holdX) continue;
        const SMonster& h = roster.GetSlot(slot);
        holder = h.kind != kKindObject && h.bad.confusion == 0 && h.bad.blindness == 0 &&
                 h.bad.hallucination == 0 && h.bad.substitute == 0 && h.bad.sleep == 0 &&
                 h.bad.frozen == 0 && h.bad.paralysis == 0 && !h.IsStill() && !h.IsSealedOrSubstitute();
      }
    // The hold has no timer: it lasts while an able holder stays within one cell, and ends without
    // a message.
    if (IsInvisibleTo(game) || IsStill() || !holder) release();
  } else if (bad.hold != 0) {
    if (--bad.hold == 0) {
      bad.holdX = bad.holdY = 255;
      if (report) {
        game.messages.AddMessage(SJ("#6トラバサミ#から 抜け出した。"), -1, 1, true);
        ++posted;
      }
    }
    const SMapCell& cell = game.map->GetCell(x, y);
    // Here holdX and holdY are the cell of the hold, so a character moved off it, or whose ice or
    // trap is gone, is freed early and silently.
    const bool stillCaught = bad.holdX == x && bad.holdY == y &&
                             (cell.terrain == terrain::kIce ||
                              (cell.object == IMapControl::kObjectTrap && cell.objectValue == item_kind::kBearTrap));
    if (!stillCaught) release();
    if (IsStill()) release();
  }
  // Posted but not counted, so this ending alone leaves the result at 0 and triggers no advice.
  if (tick(bad.shadowBind, true) && report) post("は 移動できるようになった。", false);
  // No report test: the message appears for monsters too.
  if (tick(bad.substitute, true)) post("の 身代わりが解けた。", true);
  if (heroine && GetSpeed(game) < 0) {
    SPlayer& p = roster.GetPlayer();
    // Alternates 0, 1, 0, 1 over successive calls while her speed is below zero.
    p.slowToggle = p.slowToggle == 0 ? 1 : 0;
  }
  if (tick(bad.slowTurns, true)) {
    bad.slowLevel = 0;
    if (report) {
      roster.GetPlayer().slowToggle = 0;
      post("の 速さが元に戻った。", true);
    }
  }
  if (cureAll) {
    // These reductions have no countdown here; all four are cleared at once under a single
    // message.
    if (bad.attackDown != 0 || bad.defenceDown != 0 || bad.levelDown != 0 || bad.maxHpDown != 0) {
      bad.attackDown = bad.defenceDown = bad.levelDown = 0;
      bad.maxHpDown = 0;
      post("の 強さが回復した。", true);
    }
    // Leaves 1 for the tick below, which ends it and posts the message.
    if (bad.weakened != 0) bad.weakened = 1;
  }
  if (tick(bad.weakened, false) && report) post("は 普通の体に戻った。", true);
  if (tick(good.speedUpTurns, false)) {
    good.speedUpLevel = 0;
    if (report) post("の 速さが元に戻った。", true);
  }
  if (tick(good.invisibility, false) && report) post("の 姿が見えるようになった。", true);
  if (tick(good.strengthened, false) && report) post("は 普通の体に戻った。", true);
  // The shatter effect and sound play for any character; only the message depends on report.
  if (tick(good.potStay, false)) {
    SEffectObject shatter;
    shatter.effectKind = effect_kind::kShatter;
    shatter.frameCount = 16;
    shatter.x = x;
    shatter.y = y;
    game.effectList2.push_back(shatter);
    game.PlaySE(se::kShatter);
    if (report) post("は 壺から出た。", true);
  }
  if (tick(good.anger, false) && report) post("の イカリが収まった。", true);
  if (tick(good.recklessness, false) && report) post("の 捨て身が治った。", true);
  if (tick(good.transformTurns, false)) {
    good.transformForm = -1;
    good.acting = 0;
    good.forcedTransform = 0;
    if (report) post("は 元の姿に戻った。", true);
    game.AddEffect(x, y, burst::kChange);
  }
  // Also clears a form left without a running counter, not just one that ended above.
  if (good.transformTurns == 0) good.transformForm = -1;
  good.acting = 0;
  if (tick(good.disguiseTurns, false)) {
    good.disguiseType = kNoId;
    game.AddEffect(x, y, burst::kChange);
  }
  if (report && posted != 0) game.advice.ObtainIfEnabled(10);
  return posted;
}
