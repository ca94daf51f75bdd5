#include "turn/turn_engine.h"

#include <algorithm>
#include <cstdlib>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/action_kinds.h"
#include "game/cache_check.h"
#include "game/character_kinds.h"
#include "game/command_kinds.h"
#include "game/death_causes.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/message_texts.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "game/terrain_ids.h"
#include "items/item.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "tables/system_records.h"
#include "turn/ability_support.h"
#include "turn/action_queue.h"
#include "turn/character_action_phase.h"
#include "turn/effect_object.h"
#include "turn/effect_switch.h"
#include "turn/equipment_view.h"
#include "turn/menu_kinds.h"
#include "turn/pot_actions.h"
#include "turn/run_events.h"
#include "turn/soul_actions.h"
#include "turn/throwing.h"
#include "turn/turn_ids.h"

namespace {

constexpr int kTrapAdvice = 13;
// The menus the underfoot prompt opens.

bool SkillOn(const SGameResource& game, size_t index) {
  return game.floorLists.timedSkills[index] > 0;
}
bool FreeTurnOrStoppedTime(const SGameResource& game) {
  return SkillOn(game, skillstate::kFreeTurn) || SkillOn(game, skillstate::kStoppedTime);
}

SPoint Ahead(int x, int y, int direction) {
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  return {x + dx, y + dy};
}

bool CircleCovers(SGameResource& game, int kind, const ICharacter& who) {
  return game.spellCircles->CountAffecting(kind, game, who) > 0;
}


// "<name>の上に乗った。"; shop goods also show their price and rank.
std::string ItemUnderfootText(SGameResource& game, uint16_t index) {
  CItemControl& items = ItemsOf(game);
  const SItem& item = items.Get(index);
  std::string text = items.GetFullName(game, index);
  if (item.Has(item_flag::kShopGoods)) {
    text += "\n";
    text += std::to_string(items.GetPrice(game, item, true, false)) + SJ("Ｇ  ランク") +
            (items.IsRankKnown(item) ? ToFullWidthNumber(items.GetRank(game, item, false)) : SJ("？"));
  }
  return text + SJ("の上に乗った。");
}


bool IsItemIndex(const SGameResource& game, int b) {
  return b >= 0 && b < kNoId && !game.items->IsFree(static_cast<uint16_t>(b));
}

// The item commands that act through a soul or a water pot: taking out (the water pot
// pours, a soul lets its monster out onto the cell in front of her), calling an ally,
// capturing a soul, possessing. True when an entry was queued for the command.
bool QueueSoulOrWaterCommand(SGameResource& game, CActionQueue& queue, uint16_t item, int command) {
  switch (command) {
    case item_command::kTakeOut: {
      const SItem& record = ItemsOf(game).Get(item);
      if (record.kind == item_kind::kWaterPot) return potactions::PushPourWater(queue, item) == 0;
      if (record.category != item_category::kSoul) return false;
      const SPlayer& heroine = CharactersOf(game).GetPlayer();
      const int facing = heroine.GetDirection();
      const SPoint front = Ahead(heroine.x, heroine.y, facing);
      return soulactions::PushSoulRelease(queue, game, item, front.x, front.y, facing, false, false) == 0;
    }
    case item_command::kCall: return soulactions::PushCallAlly(queue, item) == 0;
    case item_command::kCapture: return soulactions::PushCaptureSoul(queue, item) == 0;
    case item_command::kPossess: return soulactions::PushPossess(queue, item) == 0;
    default: return false;
  }
}

}  // namespace

void CTurnEngine::ResetForFloor() {
  turn = STurnState{};
  end = SEndOfTurnState{};
}

// ------------------------------------------------------------------ the pass loop

bool CTurnEngine::HeroinePassesUnasked(const SGameResource& game) {
  const SPlayer& player = CharactersOf(game).GetPlayer();
  const bool slowed = player.GetSpeed(game) < 0 && player.slowToggle == 0;
  return player.bad.sleep != 0 || player.bad.paralysis != 0 || player.bad.frozen != 0 || slowed;
}

bool CTurnEngine::Pass(SGameResource& game, uint32_t mask, SInputOutcome& outcome) {
  outcome = SInputOutcome{};
  if (game.menuPending != 0) return false;
  if (ConsequenceQueueOf(game).Update(game) != 0) return false;
  if (TurnQueueOf(game).Update(game) != 0) return false;
  if (game.messages.IsBusy() || !game.effectList1.empty() || game.IsAnyoneAnimating())
    return false;
  // A quake holds the turn and the next command until it has died down, so that what it
  // leaves behind comes at the same point of the run however many frames it was shown for.
  if (end.collapseState != -1) return false;
  if (turn.turnPhase != 0) return RunTurnPhases(game);
  // Once she is falling (a pit, the floor giving way) the floor is left before anything
  // else: a key held meanwhile neither turns nor moves her, as no log would hold it and a
  // replay, which goes on to the next floor at once, would not do it.
  if (game.floorChangePending != 0) return false;

  // A helpless heroine passes her turn without a logged command; a slowed one every other
  // turn. Whatever she was made to do is lost with it.
  const SPlayer& player = CharactersOf(game).GetPlayer();
  if (HeroinePassesUnasked(game)) {
    SActionRecord pass;
    pass.kind = command_kind::kWait;
    turn.Start(pass);
    if (player.bad.sleep != 0)
      abilityfx::Post(game, SJ("眠くて　行動できない……。"), -1, 0);
    else if (player.bad.frozen != 0)
      abilityfx::Post(game, SJ("体が凍り付いて　動けない。"), -1, 0);
    game.forcedCommand.Clear();
    return true;
  }
  // A command the heroine is made to take comes before anything queued. Normal play logs
  // it when it is dispatched; a replay or a resume reads it back from the log.
  if (game.forcedCommand.kind > 0) {
    if (game.playMode == SGameResource::kPlayModeNormal) game.commandQueue.push_front(game.forcedCommand);
    game.forcedCommand.Clear();
    turn.current.Clear();
    abilityfx::Post(game, game.GetSlotNameText(kHeroine) + SJ("は　操られている！"), -1, kKeyWait);
    return DispatchAction(game, turn, operations_);
  }
  // A dash goes on with its own command: the first dash button at once, the auto-dash
  // when its next direction is found.
  if (turn.current.kind == command_kind::kDash) {
    if (turn.current.b >= 1 && input.ContinueDash(game, turn)) {
      turn.current.Clear();
    } else {
      turn.Start(turn.current);
      return true;
    }
  }
  // Stepping onto stairs or an item she did not take asks what to do with it, before any
  // key is read. A replay and a resume take their commands from the log instead.
  if (game.commandQueue.empty() && (turn.itemPrompt || turn.stairsPrompt) &&
      game.playMode == SGameResource::kPlayModeNormal) {
    turn.itemPrompt = turn.stairsPrompt = false;
    game.PlaySE(se::kConfirm);
    const SMapCell& cell = game.map->GetCell(player.x, player.y);
    if (cell.object == IMapControl::kObjectStairs) outcome.menuKind = kMenuKindStairs;
    if (cell.object == IMapControl::kObjectItem) outcome.menuKind = kMenuKindUnderfoot;
    if (outcome.menuKind != -1) return false;
  }
  if (game.commandQueue.empty() && input.Decode(game, mask, outcome) != 0) return false;
  if (player.viewLock != 0) input.UpdateLookCursor(game);
  if (outcome.menuKind != -1) return false;
  return DispatchAction(game, turn, operations_);
}

int CTurnEngine::Frame(SGameResource& game, uint32_t mask, SInputOutcome& outcome) {
  input.CountDownPauses(game);
  if (end.collapseState != -1) UpdateFloorCollapse(game);
  int passes = 1;
  while (Pass(game, mask, outcome) && passes < kMaxPassesPerFrame) ++passes;
  return passes;
}

// ------------------------------------------------------------------ the phases

bool CTurnEngine::RunTurnPhases(SGameResource& game) {
  if (turn.turnPhase < 1 || turn.turnPhase > 6) {
    turn.turnPhase = 0;
    turn.phaseStep = 0;
    return false;
  }
  const bool fitted = game.CheckRoomEntry();
  ICharacter& player = game.GetPlayer();
  if (player.GetHP() <= 0) game.pendingRecovery = 0;
  if (game.pendingRecovery > 0) {
    game.RecoverHp(kHeroine, game.pendingRecovery, kHeroine, false);
    game.pendingRecovery = 0;
  } else {
    // The room check has just fitted her HP to her maximum when it says so: fitting it
    // again (a sum of her maximum's many parts) would change nothing.
    if (!fitted)
      player.AddHP(0, game);
    else if (cachecheck::On())
      cachecheck::Compare("heroine's HP fitted by the room check", 0, player.AddHP(0, game));
    player.AddAttack(0);
    player.AddDefence(0);
  }
  while (turn.turnPhase >= 1 && turn.turnPhase <= 6) {
    bool done = false;
    switch (turn.turnPhase) {
      case 1: done = BeginTurn(game); break;
      case 2: done = PlayerActionPhase(game); break;
      case 3: done = MovePhase(game); break;
      case 4: done = CharacterActionPhase(game); break;
      case 5: done = EnvironmentPhase(game); break;
      default: done = EndTurn(game); break;
    }
    if (!done) return true;
    if (turn.turnPhase == 6) break;
    if (turn.turnPhase == 2) CharactersOf(game).GetPlayer().chosenSkill = kNoId;
    ++turn.turnPhase;
    turn.phaseStep = 0;
    GrantPendingExpIfAny(game);
    game.messages.StartNewPage();
  }
  turn.turnPhase = 0;
  turn.phaseStep = 0;
  if (turn.current.kind != command_kind::kDash) turn.current.Clear();
  game.ScatterCharacters(false);
  CharactersOf(game).UpdateVisibility(game);
  game.CheckRoomEntry();
  game.floorLists.timedSkills[skillstate::kFreeTurn] = 0;
  GrantPendingExpIfAny(game);
  // Items picked up or destroyed leave no stale object behind around her.
  const int px = player.GetX(), py = player.GetY();
  for (int y = py - 3; y <= py + 3; ++y)
    for (int x = px - 3; x <= px + 3; ++x) {
      SMapCell& cell = game.map->GetCell(x, y);
      if (cell.object == IMapControl::kObjectItem && game.items->IsFree(cell.objectValue)) {
        cell.object = 0;
        cell.objectValue = 0;
        cell.objectChanged = 1;
      }
    }
  return true;
}

bool CTurnEngine::BeginTurn(SGameResource& game) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  CharactersOf(game).UpdateVisibility(game);
  SMapCell& cell = game.map->GetCell(player.x, player.y);
  if (cell.object == IMapControl::kObjectItem) game.map->RevealObject(player.x, player.y);
  turn.stepTaken = false;
  game.wallStrike = 0;
  game.friendAttacked = 0;
  // A skill aimed at her stops a dash in the turn it was aimed; a mark a turn left unread
  // (one that ended in a floor change) is not carried into another floor, where a continue
  // or a replay would start without it.
  game.stopDashFlag = 0;
  // A fire pillar burns whoever stands in it once a turn.
  game.firePillars.clear();
  turn.swapPartner = kNoId;
  turn.itemPrompt = turn.stairsPrompt = false;
  equipview::RefreshEquipmentView(game);
  return true;
}

bool CTurnEngine::PlayerActionPhase(SGameResource& game) {
  if (turn.phaseStep == 1) {
    turn.phaseStep = 2;
    return false;
  }
  if (turn.phaseStep >= 2) return true;
  SPlayer& player = CharactersOf(game).GetPlayer();
  CActionQueue& queue = TurnQueueOf(game);
  const SActionRecord& c = turn.current;
  bool queued = false;
  if (c.kind == command_kind::kActForward) {
    int attacks = 1;
    if (player.monsterType != kNoId) attacks += player.CountAbility(ability::kExtraActions, false);
    const SPoint front = Ahead(player.x, player.y, player.GetDirection());
    for (int i = 0; i < attacks; ++i) {
      SActionEntry entry;
      entry.kind = action_kind::kAttack;
      entry.A = kNoId;
      entry.X = front.x;
      entry.Y = front.y;
      queue.Push(entry);
    }
    queued = true;
  } else if (c.kind == command_kind::kItem && c.c == item_command::kThrow && c.b != kNoId) {
    PushThrow(queue, game, static_cast<uint16_t>(c.b), kHeroine);
    queued = true;
  } else if (c.kind == command_kind::kItem && c.c == item_command::kUse && c.b != kNoId) {
    // The item chosen in the item menu, on the target item chosen with it (a).
    queued = queue.PushUseItem(static_cast<uint16_t>(c.b), static_cast<uint16_t>(c.a), game) == 0;
  } else if (c.kind == command_kind::kItem && c.c == item_command::kUse && c.b == kNoId) {
    SActionEntry entry;
    entry.kind = action_kind::kStepOnTrap;  // the trap underfoot
    queue.Push(entry);
    queued = true;
  } else if (c.kind == command_kind::kItem && c.c >= item_command::kTakeOut && IsItemIndex(game, c.b)) {
    queued = QueueSoulOrWaterCommand(game, queue, static_cast<uint16_t>(c.b), c.c);
  } else if (c.kind == command_kind::kItemList) {
    // The pot and the items chosen to go into it; the list is the turn's own.
    queued = potactions::PushPutIntoPot(queue, turn.potItems, game) == 0;
    turn.potItems.clear();
  } else if ((c.kind == command_kind::kSpecialSkill || c.kind == command_kind::kFormSkill) && player.chosenSkill != kNoId) {
    if (c.kind == command_kind::kSpecialSkill && c.c != kNoId) {
      queue.PushPlayerSkillOn(static_cast<uint16_t>(c.c));
    } else {
      SActionEntry entry;
      entry.kind = IActionQueue::kSkill;
      entry.A = kNoId;
      queue.Push(entry);
    }
    queued = true;
  }
  if (!queued) return true;
  turn.phaseStep = 1;
  return false;
}

bool CTurnEngine::MovePhase(SGameResource& game) {
  if (game.floorChangePending != 0) return true;
  SPlayer& player = CharactersOf(game).GetPlayer();
  if (turn.phaseStep == 0) {
    MovePlayer(game);
    // Shopkeepers turn on a heroine who took goods away or carries unpaid ones. The
    // goods are counted over the whole floor, so only when a shopkeeper is there to care.
    CCharacterControl& roster = CharactersOf(game);
    int thief = -1;
    for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
      SMonster& m = roster.GetSlot(slot);
      if (m.kind != characters::kKindShopkeeper && m.kind != characters::kKindShopkeeper2) continue;
      if (thief < 0)
        thief = game.GetShopGoodsOnFloorValue() < game.shopBookkeeping || game.BagHoldsShopGoods();
      m.kind = thief != 0 ? 5 : 4;
    }
    if (!FreeTurnOrStoppedTime(game))
      roster_.MoveCharacters(game, turn.current.kind == command_kind::kDash, turn.swapPartner, turn.swapDirection);
    // The steps of the turn are shown within one walk's time; who is in view follows the
    // cells reached.
    for (int slot = 0; slot < roster.GetUsedCount(); ++slot)
      if (roster.GetSlot(slot).kind != characters::kKindEmpty) roster.GetSlot(slot).PrepareMotionPlayback();
    roster.UpdateVisibility(game);
    turn.phaseStep = 1;
    return false;
  }
  if (turn.phaseStep == 1) {
    if (turn.stepTaken) {
      if (!player.IsStill()) StepOntoCell(game);
      turn.stepTaken = false;
      return false;
    }
    turn.phaseStep = 2;
    return false;
  }
  // Monsters that stepped onto traps set them off, one per call, while traps catch them.
  const bool trapsCatch =
      CircleCovers(game, circle::kTrapsGoOff, player) || game.dungeonData.floor.enemiesTriggerTraps;
  if (!trapsCatch || CircleCovers(game, circle::kQuietTraps, player)) return true;
  const int used = game.characters->GetUsedCount();
  for (int slot = CCharacterControl::kFirstMonsterSlot + turn.phaseStep - 2; slot < used; ++slot) {
    turn.phaseStep = slot - CCharacterControl::kFirstMonsterSlot + 3;
    if (!roster_.TakeTrapPending(game, slot)) continue;
    game.TriggerTrapUnder(slot, false);
    return false;
  }
  return true;
}

void CTurnEngine::MovePlayer(SGameResource& game) {
  SActionRecord& c = turn.current;
  if (c.kind != command_kind::kWalk && c.kind != command_kind::kDash) return;
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& player = roster.GetPlayer();
  player.SetDirection(c.a);
  const bool dash = c.kind == command_kind::kDash;
  if (!player.CanStep(player.GetDirection(), game, !dash)) {
    roster.swapPartner = kNoId;
    game.wallStrike = 0;
    c.Clear();
    return;
  }
  const uint16_t partner = roster.swapPartner;
  roster.swapPartner = kNoId;
  if (player.IsHeldAtCell()) {
    const SMapCell& cell = game.map->GetCell(player.x, player.y);
    if (cell.object == IMapControl::kObjectTrap && cell.objectValue == item_kind::kBearTrap) {
      SEffectObject snap;
      effects::Start(snap, game, effect_kind::kBearTrapSnap, player.x, player.y);
      game.effectList1.push_back(snap);
      abilityfx::Post(game, GetTrapNameText(game, item_kind::kBearTrap) + SJ("が 外れない。"), se::kCannotMove);
    } else {
      abilityfx::Post(game, SJ("引き寄せられていて 動けない。"), se::kCannotMove);
      player.StartMotion(characters::kMotionRest);
    }
    c.kind = command_kind::kWalk;
    return;
  }
  if (player.bad.shadowBind != 0) {
    abilityfx::Post(game, SJ("足が張り付いていて 動けない。"), se::kCannotMove);
    player.StartMotion(characters::kMotionRest);
    c.kind = command_kind::kWalk;
    return;
  }
  if (partner != kNoId) {
    turn.swapPartner = partner;
    turn.swapDirection = (c.a + 4) & 7;
    c.kind = command_kind::kWalk;
  }
  const bool wasFloating = player.IsFloatingOnWater(game);
  player.StepForward(c.kind == command_kind::kDash);
  MapOf(game).UpdateExplored(player.x, player.y);
  turn.stepTaken = true;
  if (player.IsFloatingOnWater(game) != wasFloating) {
    player.StartMotion(characters::kMotionHop);
    return;
  }
  // Ice: without a sure footing she slides one cell further when the way is free.
  SMapCell& cell = game.map->GetCell(player.x, player.y);
  if (cell.terrain != terrain::kIce || cell.object != 0) return;
  for (uint16_t ability : {uint16_t{381}, uint16_t{375}, uint16_t{383}})
    if (player.CountAbility(ability, false) > 0) return;
  const bool free = player.CanStep(player.GetDirection(), game, false);
  roster.swapPartner = kNoId;
  if (!free) return;
  player.StartMotion(characters::kMotionIceSlide);
  cell.visited = 1;
  player.AdvanceCell();
  MapOf(game).UpdateExplored(player.x, player.y);
  c.kind = command_kind::kWalk;
}

void CTurnEngine::StepOntoCell(SGameResource& game) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  SMapCell& cell = game.map->GetCell(player.x, player.y);
  cell.visited = 1;
  SActionRecord& c = turn.current;
  const bool dashing = c.kind == command_kind::kDash;
  // The first dash button (b 0) only stands on a trap, the auto-dash takes it; read before a
  // cleared command forgets which one it was.
  const bool firstDashButton = dashing && c.b == 0;
  switch (cell.object) {
    case IMapControl::kObjectItem: {
      const uint16_t item = cell.objectValue;
      game.MarkItemSeen(item, false);
      const bool shopGoods = (game.items->GetFlags(item) & item_flag::kShopGoods) != 0;
      if (shopGoods && !dashing) {
        turn.itemPrompt = true;
        c.Clear();
        break;
      }
      if (dashing && c.b >= 1) c.Clear();
      if (turn.swapPartner != kNoId || c.kind == command_kind::kDash) {
        // She only stands on it.
        abilityfx::Post(game, ItemUnderfootText(game, item));
        break;
      }
      operations_.PickUpUnderfoot(true);
      game.inputInt = 8;
      break;
    }
    case IMapControl::kObjectTrap:
    case IMapControl::kObjectWarp: {
      c.Clear();
      const bool warp = cell.object == IMapControl::kObjectWarp;
      bool forced = !warp && CircleCovers(game, circle::kTrapsGoOff, player);
      if (!forced && (player.GetKind() != 1 || player.CountAbility(ability::kFlies, false) > 0)) break;
      const SDungeonFloorData& floorData = game.dungeonData.floor;
      bool noticed = game.CountShieldAbility(ability::kTrapSense) > 0 ||
                     (!forced && cell.objectKnown != 0 && floorData.visibleTrapTriggerChance.IsNever());
      if (player.bad.blindness != 0 || player.bad.hallucination != 0) noticed = false;
      if (warp) noticed = true;
      if (CircleCovers(game, circle::kQuietTraps, player)) {
        noticed = true;
        forced = false;
      }
      if (!floorData.enemiesTriggerTraps && !noticed && game.TryCharm(item_kind::kTrapSightCharm, true)) noticed = true;
      if (noticed && !forced) {
        game.map->RevealObject(player.x, player.y);
        const int kind = warp ? item_kind::kWarpTrap : cell.objectValue;
        if (!firstDashButton && floorData.trapsPickable && !warp) {
          operations_.PickUpUnderfoot(true);
          game.inputInt = 8;
        } else {
          abilityfx::Post(game, GetTrapNameText(game, kind) + SJ("の上に乗った。"));
        }
        break;
      }
      const SChance& chance =
          cell.objectKnown != 0 ? floorData.visibleTrapTriggerChance : floorData.trapTriggerChance;
      bool goesOff = forced || chance.Test(game.rand);
      game.map->RevealObject(player.x, player.y);
      game.advice.ObtainIfEnabled(kTrapAdvice);
      // Each escape ability of her shield gives one more chance to slip away.
      const int escapes = goesOff ? game.CountShieldAbility(ability::kTrapEscape) : 0;
      if (escapes > 0) {
        const int value = game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kTrapEscape);
        for (int i = 0; i < escapes && goesOff; ++i)
          if (SChance(static_cast<uint32_t>(std::max(value, 0)), 100).Test(game.rand)) goesOff = false;
      }
      game.floorPlayData.Lower().AddCounter(goesOff ? IPlayData::kTrapsTriggered : IPlayData::kTrapsFailed, 1);
      if (goesOff)
        TrapsOf(game).StepOnTrap(player.x, player.y, game);
      else
        TrapsOf(game).AvoidTrap(game, player.x, player.y);
      break;
    }
    case IMapControl::kObjectCircle:
      abilityfx::Post(game, GetSpellCircleNameText(game, cell.objectValue) + SJ("の上に乗った。"));
      game.inputInt = 8;
      c.Clear();
      break;
    case IMapControl::kObjectPillar: c.Clear(); break;
    case IMapControl::kObjectStairs:
      c.Clear();
      turn.stairsPrompt = true;
      // The stairs of a goal floor lead on or out: the question says which before the
      // stairs menu asks it.
      if (game.IsGoalFloor())
        game.messages.AddWrappedText(SJ(cell.objectValue == 0 ? "このまま先へ進みます。よろしいですか？"
                                                              : "ダンジョンから脱出します。よろしいですか？"),
                                      0);
      break;
    default: break;
  }
}

bool CTurnEngine::CharacterActionPhase(SGameResource& game) {
  if (game.floorChangePending != 0 || game.GetPlayer().GetHP() <= 0 || FreeTurnOrStoppedTime(game))
    return true;
  return roster_.ActCharacters(game, turn);
}

bool CTurnEngine::EnvironmentPhase(SGameResource& game) {
  if (game.floorChangePending != 0) return true;
  SPlayer& player = CharactersOf(game).GetPlayer();
  if (turn.phaseStep == 0) {
    if (turn.current.kind == command_kind::kDash && IsDashStopped(game)) turn.current.Clear();
    game.stopDashFlag = 0;
    if (player.GetKind() == 1 && SkillOn(game, skillstate::kSuperRegeneration) && player.GetHP() > 0)
      game.RecoverHp(kHeroine, 10, kHeroine, false);
    CSpellCircleControl& circles = SpellCirclesOf(game);
    const std::vector<CSpellCircleControl::SCircle> placed = circles.GetCircles();
    for (const CSpellCircleControl::SCircle& circle : placed) {
      if (circle.kind != circle::kHealing && circle.kind != circle::kThunder) continue;
      const int slot = game.characters->FindCharacterAt(circle.x, circle.y);
      if (slot == -1) continue;
      ICharacter& who = game.characters->GetCharacter(slot);
      if (who.CountAbility(ability::kMagicProof, false) > 0) continue;
      if (circle.kind == circle::kHealing) {
        if (who.GetHP() > 0) game.RecoverHp(slot, 10, kHeroine, false);
      } else {
        const int damage = game.CalcThunderDamage(who.GetHP() / 2, true, who);
        SEffectObject strike;
        effects::Start(strike, game, effect_kind::kThunder, circle.x, circle.y);
        game.effectList1.push_back(strike);
        game.PlaySE(se::kThunder);
        game.ApplyDamage(slot, damage, -1, death_cause::kThunder, false, false, false);
      }
    }
    circles.ExpireCircles(game);
    turn.phaseStep = 1;
  }
  if (turn.phaseStep == 1) {
    game.ScatterCharacters(false);
    turn.phaseStep = 2;
    return false;
  }
  if (turn.current.kind == command_kind::kRest) {
    player.StartMotion(characters::kMotionRest);
    turn.current.Clear();
    return false;
  }
  return true;
}

bool CTurnEngine::IsDashStopped(SGameResource& game) {
  // A skill aimed at the heroine or an ally this turn stops her.
  if (game.stopDashFlag != 0) {
    game.stopDashFlag = 0;
    return true;
  }
  const SActionRecord& c = turn.current;
  const SPlayer& player = CharactersOf(game).GetPlayer();
  const bool firstButton = c.b == 0;
  const int f = player.GetDirection();
  if (firstButton) {
    // Only a probe: the charms that would act on a real step stay still.
    game.probingMove = true;
    const bool open = player.CanStep(f, game, false);
    game.probingMove = false;
    if (!open) {
      CharactersOf(game).swapPartner = kNoId;
      return true;
    }
  }
  CharactersOf(game).swapPartner = kNoId;
  if (player.bad.confusion != 0) return true;
  const bool pickable = game.dungeonData.floor.trapsPickable;
  for (int d = f - 2; d <= f + 2; ++d) {
    const SPoint p = Ahead(player.x, player.y, d);
    const SMapCell& cell = game.map->GetCell(p.x, p.y);
    if (cell.terrain <= 2 || cell.objectKnown == 0 || cell.object == 0) continue;
    if (firstButton) return true;
    if ((cell.object == IMapControl::kObjectTrap && !pickable) ||
        cell.object == IMapControl::kObjectWarp || cell.object == IMapControl::kObjectPillar)
      return true;
  }
  CCharacterControl& roster = CharactersOf(game);
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& m = roster.GetSlot(slot);
    if (m.GetKind() == 0 || m.GetKind() == 2) continue;
    for (int d = f - 2; d <= f + 5; ++d) {
      const SPoint p = Ahead(player.x, player.y, d);
      if (p.x != m.x || p.y != m.y) continue;
      if (d <= f + 2 || m.GetSpeed(game) > 0) return true;
    }
  }
  if (player.GetFullness() == 0.0) return true;
  if (!firstButton) return false;
  auto classOf = [&](int d) {
    const SPoint p = Ahead(player.x, player.y, d);
    const int t = game.map->GetCell(p.x, p.y).terrain;
    if (t <= 2) return 0;                       // wall
    if (t == 3 || t == 4 || t == 10) return 1;  // water or ice
    return 2;                                   // open
  };
  for (int side : {1, -1}) {
    const int front = classOf(f + side), beside = classOf(f + 2 * side), back = classOf(f + 3 * side);
    if (front != 2 && beside == 2) return true;
    if (front == 2 && beside == 1) return true;
    if (front == 2 && beside == 2 && back == 0) return true;
  }
  const SPoint ahead = Ahead(player.x, player.y, f);
  auto roomOf = [&](int x, int y) {
    const SMapCell& cell = game.map->GetCell(x, y);
    return cell.IsInRoom() ? static_cast<int>(cell.room) : -1;
  };
  return roomOf(ahead.x, ahead.y) != roomOf(player.x, player.y);
}

// ------------------------------------------------------------------ end of turn

bool CTurnEngine::EndTurn(SGameResource& game) {
  game.itemWindowRefresh = 1;
  if (game.floorChangePending != 0) return true;
  if (game.ProcessDeferred()) return false;
  SPlayer& player = CharactersOf(game).GetPlayer();
  if (turn.phaseStep == 0) {
    game.WetItemsOnWater();
    if (!SkillOn(game, skillstate::kFreeTurn) && roster_.CountDownConditions(game, -1)) turn.current.Clear();
    game.TickTimedSkills();
    TrapsOf(game).RemoveWornOutTraps(game);
    game.bossOnFloor = CharactersOf(game).IsBossPresent() ? 1 : 0;
    WearWallCharm(game);
    if (player.GetHP() <= 0) {
      game.messages.StartNewPage();
      abilityfx::Post(game, game.GetCharacterNameText(player) + SJ("は 力尽きた。"), -1, kKeyWait);
    }
    turn.phaseStep = 1;
    return false;
  }
  if (turn.phaseStep == 3) {
    // A thief who survived the shopkeeper goes on to the next floor; any other death ends
    // the run (a replay ends with it).
    if (game.failedTheftSurvival != 0) {
      end.nextFloorStep = true;
      return true;
    }
    if (game.records->EndReplay(game)) return true;
    game.EndRun();
    return true;
  }
  return EndTurnCounting(game);
}

// The charm that lets her through walls and over liquids wears while she uses it: at the
// end of a turn she spent inside a wall or in water or lava, or after a wall strike (a
// step or blow through a wall cell); a step out of the wall onto floor is forgiven.
void CTurnEngine::WearWallCharm(SGameResource& game) {
  const SPlayer& player = CharactersOf(game).GetPlayer();
  if (player.GetKind() != 1) return;
  const int terrain = game.map->GetCell(player.x, player.y).terrain;
  const bool earthWalk = SkillOn(game, skillstate::kEarthWalk);
  const bool inWater = (terrain == 3 || terrain == 4) && !CircleCovers(game, circle::kCrossLiquids, player) &&
                       !SkillOn(game, skillstate::kWaterWalk);
  if ((game.insideWallMark != 0 && terrain >= 5) || earthWalk) {
    game.wallStrike = 0;
    game.insideWallMark = 0;
  }
  const bool insideWall = terrain == 2 && !earthWalk;
  if (game.wallStrike != 0 || insideWall || inWater) game.TryCharm(item_kind::kWallWalkCharm, true);
  if (insideWall) game.insideWallMark = 1;
  game.wallStrike = 0;
}

bool CTurnEngine::EndTurnCounting(SGameResource& game) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  const SDungeonBaseData& base = game.baseData;
  const bool firstPass = turn.phaseStep == 1;
  if (firstPass && !player.IsStill() && !FreeTurnOrStoppedTime(game) && !game.IsStorageRun()) {
    const int speed = player.GetSpeed(game);
    game.floorTurns += speed > 0 ? 6 / (speed + 1) : 6;
  }
  if (game.playMode == SGameResource::kPlayModeNormal && !end.limitReached) {
    const bool turnsUp =
        base.turnLimit > 0 && (game.floorTurns + game.runTurns) / 6 >= base.turnLimit;
    const uint32_t elapsed =
        game.playTimeTotal + game.floorAccumulated + game.Now() - game.floorStart;
    const bool timeUp =
        base.timeLimitSeconds > 0 && elapsed / 1000 >= static_cast<uint32_t>(base.timeLimitSeconds);
    if (turnsUp || timeUp) {
      end.limitReached = true;
      runevents::PushTimeLimitEnd(ConsequenceQueueOf(game), !turnsUp);
      turn.phaseStep = 2;  // the turn is counted once
      return false;
    }
  }
  // A companion's fall follows from the run's own commands, so a replay ends on it as the
  // run did, in the same state; only the clock's limits above are the live run's alone.
  const bool replaying = game.playMode == SGameResource::kPlayModeReplay;
  if ((game.playMode == SGameResource::kPlayModeNormal || replaying) && base.endWhenAllyFalls &&
      !end.limitReached && RequiredCompanionMissing(game)) {
    end.limitReached = true;
    player.hp = 0;
    game.SetDeathCause(death_cause::kAllyDefeated, 0);
    if (game.records->EndReplay(game)) return true;
    // The run is over and the game is back at the base: the phase finishes here, as
    // after a defeat. Going on would find her HP at 0 and end the run a second time,
    // counting its play data into her totals again and skipping a replay number.
    game.EndRun();
    return true;
  }
  const int turns = game.floorTurns / 6;
  CMapControl& map = MapOf(game);
  const int revealTurn = game.dungeonData.floor.turnsUntilMapKnown;
  if (revealTurn > 0 && map.floorRevealed == 0 && game.floorTurns >= 6 * revealTurn) {
    map.RevealMap();
    map.floorRevealed = 1;
  }
  const int collapse = base.floorTurnLimit;
  if (player.GetHP() > 0 && collapse > 0) {
    const int thresholds[3] = {collapse * 3 / 4, collapse * 9 / 10, collapse};
    if (end.quakeStage < 3 && turns >= thresholds[end.quakeStage]) {
      // The floor is about to give way: a continued run ends its re-execution here, and
      // one whose log and save are not the pair written together is given up.
      if (end.quakeStage == 2 && game.records->CheckResumeStamp(game) != 0) {
        runevents::GiveUpStaleResume(game);
        return true;
      }
      end.collapseState = end.quakeStage;
      end.collapseCounter = 0;
      ++end.quakeStage;
      game.messages.StartNewPage();
      abilityfx::Post(game, SJ("地震だ！"));
      turn.current.Clear();
      turn.phaseStep = 2;
      return false;
    }
  }
  bool revived = false;
  if (player.GetHP() <= 0) revived = Revive(game, turns);
  if (player.GetHP() <= 0) {
    if (game.failedTheftSurvival != 0) {
      // Caught by the shopkeeper: the unpaid goods and the gold are taken back.
      game.PunishFailedTheft();
      abilityfx::Post(game, game.GetCharacterNameText(player) + SJ("は 泥棒に失敗した。"));
    }
    turn.stairsPrompt = false;
    game.messages.StartNewPage();
    player.StartMotion(characters::kMotionDefeated);
    turn.phaseStep = 3;
    return false;
  }
  game.AddPlayerExp(0, true);
  if (firstPass && !revived) {
    const int hp = player.GetHP();
    roster_.Upkeep(game, -1);
    if (player.GetHP() < hp) turn.current.Clear();
    for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot)
      if (game.characters->GetCharacter(slot).GetKind() == 2) roster_.Upkeep(game, slot);
  }
  if (player.GetHP() <= 0) {
    turn.phaseStep = 2;
    return false;
  }
  if (!FreeTurnOrStoppedTime(game)) {
    if (!game.IsStorageRun()) player.ConsumeFullness(game);
    for (int slot = 0; slot < game.characters->GetUsedCount(); ++slot)
      if (game.characters->GetCharacter(slot).GetKind() != 0) roster_.CountDownConditions(game, slot);
    map.CountDownFirePillars();
  }
  UpdateHunger(game);
  game.FlushSeenItems();
  AutoTurn(game);
  game.attackers.clear();
  if (!SkillOn(game, skillstate::kStoppedTime)) FaceTargets(game);
  if (!FreeTurnOrStoppedTime(game) && !game.IsGoalFloor()) Spawn(game, turns);
  return true;
}

bool CTurnEngine::RequiredCompanionMissing(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  for (uint8_t family : game.party) {
    bool present = false;
    for (int slot = 0; slot < ICharacterControl::kAllySlots && !present; ++slot) {
      const SMonster& ally = roster.GetSlot(slot);
      present = ally.kind == characters::kKindAlly && ally.IsLiving() && ally.monsterType >= 0 &&
                ally.monsterType < characters::kFirstOrdinaryType && ally.monsterType / 4 == family;
    }
    if (!present) return true;
  }
  return false;
}

void CTurnEngine::AutoTurn(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& player = roster.GetPlayer();
  if (game.attackers.empty() || game.autoTurn == 0) return;
  if (player.bad.sleep != 0 || player.bad.paralysis != 0 || player.bad.frozen != 0 ||
      game.forcedCommand.kind > 0)
    return;
  auto monsterAt = [&](int x, int y) {
    const int slot = roster.FindCharacterAt(x, y);
    return slot >= 0 && slot < ICharacterControl::kSlots && roster.GetSlot(slot).kind == characters::kKindMonster;
  };
  if (game.autoTurn == 1) {
    const SPoint ahead = Ahead(player.x, player.y, player.GetDirection());
    if (monsterAt(ahead.x, ahead.y)) return;
  } else {
    int around = 0;
    for (int d = 0; d < 8; ++d) {
      const SPoint cell = Ahead(player.x, player.y, d);
      if (monsterAt(cell.x, cell.y)) ++around;
    }
    if (around > 1) return;
  }
  auto inPlay = [&](const SCharacter& c) { return &c != &player && c.IsLiving(); };
  for (int id : game.attackers) {
    const SCharacter& c = roster.GetById(id);
    if (inPlay(c) && std::abs(c.x - player.x) <= 1 && std::abs(c.y - player.y) <= 1) {
      player.FaceToward(c.x, c.y);
      return;
    }
  }
  if (player.bad.blindness != 0) return;
  int cycle = 0;
  for (int id : game.attackers) {
    const SCharacter& c = roster.GetById(id);
    if (inPlay(c)) player.FaceToward(c.x, c.y);
    else roster.FaceNextVisibleCharacter(game, cycle);
  }
}

void CTurnEngine::FaceTargets(SGameResource& game) {
  constexpr uint16_t kKeepsToItself = 3;  // the behaviour of a monster that guards its item
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& player = roster.GetPlayer();
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    SMonster& m = roster.GetSlot(slot);
    if (m.GetKind() == 0 || m.IsDefeated() || m.targetId == kNoId) continue;
    const SBadCondition& bad = m.bad;
    if (m.sleepDepth != 0 || bad.sleep != 0 || bad.frozen != 0 || bad.paralysis != 0 ||
        m.good.potStay != 0 || bad.confusion != 0 || bad.blindness != 0 || bad.hallucination != 0)
      continue;
    if (m.GetKind() == 3 && !m.HasHeldItem() &&
        roster.GetMonsterRecord(m.monsterType).behaviour == kKeepsToItself)
      continue;
    const SCharacter* target = nullptr;
    if (m.targetId == player.id) {
      target = &player;
    } else {
      const int targetSlot = roster.FindSlotById(m.targetId);
      if (targetSlot >= 0) target = &roster.GetSlot(targetSlot);
    }
    if (target != nullptr && m.CanSee(game, *target)) m.FaceToward(target->x, target->y);
  }
}

bool CTurnEngine::Revive(SGameResource& game, int turns) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  game.characters->RevertPlayerTransformation();
  player.good.Clear();
  player.bad.Clear();
  const int collapse = game.baseData.floorTurnLimit;
  const bool belowLimit = collapse == 0 || turns < collapse;
  if (belowLimit && game.TryCharm(item_kind::kRevivalCharm, true)) {
    player.AddHP(std::max(player.GetMaxHP(game) / 2, 1), game);
    abilityfx::Post(game, game.GetCharacterNameText(player) + SJ("は 復活した！"), se::kRevive);
    player.StartMotion(characters::kMotionIdle);
  }
  if (player.GetHP() <= 0 && game.IsStorageRun()) {
    player.AddHP(9999, game);
    abilityfx::Post(game, SJ("しかし 不思議な力で回復した。"));
    player.StartMotion(characters::kMotionIdle);
  }
  return player.GetHP() > 0;
}

void CTurnEngine::UpdateHunger(SGameResource& game) {
  const double fullness = CharactersOf(game).GetPlayer().GetFullness();
  int stage = 0;
  const char* text = nullptr;
  int wait = kNormalDelay;
  if (fullness <= 0) {
    stage = 3;
    text = "お腹が減って倒れそうだ！";
    wait = kKeyWait;
  } else if (fullness < 10) {
    stage = 2;
    text = "かなりお腹が減ってきた。";
  } else if (fullness < 20) {
    stage = 1;
    text = "少し、お腹が減ってきた。";
  }
  if (stage > end.hungerStage && text != nullptr) {
    abilityfx::Post(game, SJ(text), se::kHunger, wait);
    turn.current.Clear();
  }
  end.hungerStage = stage;
}

void CTurnEngine::Spawn(SGameResource& game, int turns) {
  const SDungeonFloorData& floorData = game.dungeonData.floor;
  if (end.nextSpawnTurn == -1) end.nextSpawnTurn = end.spawnInterval = floorData.spawnInterval;
  // A thief is hunted: monsters come at the short interval.
  const bool theft = game.roomEvents[SGameResource::kRoomEventAlarm] != 0;
  if (theft) end.nextSpawnTurn = std::min(end.nextSpawnTurn, turns + floorData.thiefSpawnInterval + 1);
  // Monsters appear on the cells of the floor's placement list, which building the floor fills.
  const std::vector<SPoint>& cells = MapOf(game).scratch;
  if (turns <= end.nextSpawnTurn || cells.empty()) return;
  const SPlayer& player = CharactersOf(game).GetPlayer();
  const SMapCell& here = game.map->GetCell(player.x, player.y);
  const int size = static_cast<int>(cells.size());
  for (int attempt = 0; attempt < 128; ++attempt) {
    const SPoint p = cells[game.rand.Get(static_cast<uint32_t>(size))];
    const SMapCell& cell = game.map->GetCell(p.x, p.y);
    if (cell.room == 255) continue;
    const bool sameRoom = here.IsInRoom() && cell.room == here.room;
    const bool nearby = std::abs(p.x - player.x) <= 8 && std::abs(p.y - player.y) <= 6;
    if (!floorData.spawnInPlayerRoom) {
      if (sameRoom && nearby) continue;
      if (attempt < 64 && (sameRoom || nearby)) continue;
    }
    if (roster_.SpawnRandomMonsterAt(game, p.x, p.y, !theft, theft) && sameRoom && nearby)
      game.PlaySE(se::kMonsterAppears);
    int32_t interval = end.spawnInterval;
    if (theft)
      interval = floorData.thiefSpawnInterval;
    else
      floorData.spawnIntervalChange.ApplyToInt(interval);
    end.spawnInterval = std::max(interval, 1);
    end.nextSpawnTurn += end.spawnInterval;
    return;
  }
}

// ------------------------------------------------------------------ the collapse

void CTurnEngine::EndQuake(SGameResource& game) {
  const int state = end.collapseState;
  SPlayer& player = CharactersOf(game).GetPlayer();
  end.collapseState = -1;
  end.collapseCounter = 0;
  end.landings.clear();
  player.viewShiftX = player.viewShiftY = 0;
  if (state == 0) abilityfx::Post(game, SJ("揺れは収まった。"));
  if (state == 1) abilityfx::Post(game, SJ("このフロアは　もう長くは持ちそうにない。"));
  if (state == 2) runevents::PushFloorCollapse(ConsequenceQueueOf(game));
}

namespace {
// What falls on a cell of a collapsing floor: icicles on ice, else stones on even columns and
// rocks on odd ones.
int FallingPiece(bool icicle, int x) {
  if (icicle) return effect_kind::kFallingIcicle;
  return x % 2 == 0 ? effect_kind::kFallingStone : effect_kind::kFallingRock;
}
}  // namespace

void CTurnEngine::UpdateFloorCollapse(SGameResource& game) {
  static constexpr int kShort[4] = {-1, 0, 1, 0};
  static constexpr int kWide[8] = {0, 1, 2, 1, 0, -1, -2, -1};
  static constexpr int kHeavy[13] = {0, 1, 2, 3, 2, 1, 0, -1, -2, -3, -2, -1, 0};
  static constexpr int kSounds[3] = {se::kFirstQuake, se::kSecondQuake, se::kFloorCollapse};
  static constexpr int kLengths[3] = {150, 210, 300};
  static constexpr int kRockFrames[8] = {0, 10, 16, 20, 28, 32, 44, 54};
  SPlayer& player = CharactersOf(game).GetPlayer();
  const int state = end.collapseState;
  if (state < 0 || state > 2) {
    end.collapseState = -1;
    return;
  }
  // Unseen, the shaking is over at once; what its end brings about is the same.
  if (game.SkipsPresentation()) {
    EndQuake(game);
    return;
  }
  if (end.collapseCounter == 0) game.PlaySE(kSounds[state]);
  const int o = end.collapseCounter;
  const int n = ++end.collapseCounter;
  if (o > kLengths[state]) {
    EndQuake(game);
    return;
  }
  int h = 0, v = 0;
  if (state == 0) {
    h = n >= 30 && n < 90 ? kShort[(n / 3) % 4] : kShort[(n / 4) % 4];
  } else if (state == 1) {
    if (n < 30) h = kShort[(n / 3) % 4];
    else if (n < 60) h = kShort[(n / 2) % 4];
    else if (n < 120) h = kWide[n % 8];
    else if (n < 180) h = kShort[(n / 2) % 4];
    else h = kShort[(n / 4) % 4];
  } else {
    if (n < 30) h = kShort[(n / 3) % 4];
    else if (n < 90) h = kShort[(n / 2) % 4];
    else h = kHeavy[(2 * n) % 13];
    v = n % 32 < 4 ? kShort[n % 32] : 0;
  }
  player.viewShiftX = h;
  player.viewShiftY = v;
  if (state != 2) return;

  const bool ice = MapOf(game).iceFloor != 0;
  if (n > 30 && n < 300 &&
      std::find(std::begin(kRockFrames), std::end(kRockFrames), (n - 30) % 60) != std::end(kRockFrames)) {
    const int x = player.x - 5 + static_cast<int>(game.presentationRand.Get(11));
    const int y = player.y - 4 + static_cast<int>(game.presentationRand.Get(9));
    SEffectObject rock;
    effects::Start(rock, game, FallingPiece(ice, x), x, y);
    game.effectList2.push_back(rock);
    end.landings.push_back({{x, y}, 40});
  }
  for (auto& landing : end.landings) --landing.second;
  for (auto it = end.landings.begin(); it != end.landings.end(); ++it) {
    if (it->second > 0) continue;
    const SPoint p = it->first;
    end.landings.erase(it);
    const int piece = FallingPiece(ice && p.y % 2 == 0, p.x);
    for (int angle : {24, 66, 148, 222}) {
      SEffectObject fragment;
      effects::StartFragment(fragment, game, piece, angle, false, p.x, p.y);
      game.effectList2.push_back(fragment);
    }
    game.PlaySE(piece == effect_kind::kFallingStone    ? se::kStoneLands
                : piece == effect_kind::kFallingIcicle ? se::kCold
                                                       : se::kRockLands);
    break;
  }
}
