// Kind 64, the level-up bonus: offered through the growth menu after a level-up, by the
// potion that grants a bonus and from the in-dungeon menu (a bonus kept for later).
//
// The growth menu applies the choice at once and writes it straight into the action log
// as a command record of kind 21 (b = the choice). A resume or a replay shows no menu: the
// entry applies the logged choices that follow instead. A bonus kept for later and taken
// from the in-dungeon menu is logged behind a kind-21 record with b = 0 (a choice that
// changes nothing): the choices behind that mark belong to the menu's offer, which the
// log's own command loop applies between turns, and not to an offer made during a turn
// that ran before it.
#include "characters/character_control.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"
#include "turn/menu_kinds.h"
#include "turn/menu_script.h"
#include "turn/run_events.h"

namespace runevents {
namespace {

constexpr int kBonusAdvice = 20;

// In a resume or a replay: the logged choices of this offer, applied in their order.
void ApplyLoggedChoices(SGameResource& game) {
  IActionLog& log = game.actionLog.Lower();
  SActionRecord record;
  while (log.PeekKind() == command_kind::kGrowthChoice) {
    log.PeekAction(record);
    if (record.b == kHeldBonusMark) break;
    log.ReadAction(record);
    CharactersOf(game).ApplyGrowthChoice(record.b, game);
  }
}

}  // namespace

bool IsBonusDue(int level, int levelMark, int interval, int levels) {
  const int base = levelMark + interval;
  if (interval <= 0 || level < base) return false;
  if (levels == kOfferNow || (levels > 1 && level > base) || levels >= interval) return true;
  return (level - base) % interval == 0;
}

int RunLevelUpBonus(CActionQueue& queue, SGameResource& game) {
  SActionEntry& e = queue.Current();
  if (game.playMode != SGameResource::kPlayModeNormal) {
    ApplyLoggedChoices(game);
    return 0;
  }
  const int interval = game.baseData.levelUpBonus;
  if (interval <= 0) return 0;
  // Bonuses that come with a level-up wait for the in-dungeon menu when the player says so.
  if (e.E != kOfferNow && GetGameConfig().holdLevelUpBonus) return 0;
  // The last offer was left without a choice: the rest waits too.
  if (queue.GetFrame() != 0 && townmenu::Cancelled(game) != 0) return 0;
  if (!IsBonusDue(game.GetPlayer().GetLevel(), game.levelMark, interval, e.E)) return 0;
  // Every further call offers the next bonus while one is due (a choice raises the mark).
  e.E = kOfferNow;
  game.RequestMenu(1, kMenuKindGrowthChoice);
  game.advice.Obtain(kBonusAdvice);
  return 1;
}

}  // namespace runevents
