/*
 * Lays traps on map cells, sets them off and takes them away again. A trap lives wholly in its
 * cell: kind in objectValue, uses left in objectCounter, and playerTrap for one that cannot be
 * taken up. StepOnTrap picks the victim, announces the trap, has ApplyEffect act or queue the
 * action, then counts down the uses. Two sets of cell keys span the turn: triggered_ stops a
 * second firing, and wornOut_ collects used-up traps. RemoveWornOutTraps must run between turns,
 * as it empties the first set and clears the cells named in the second.
 */
#include "items/trap_control.h"

#include <algorithm>

#include "characters/character.h"
#include "floor/floor_placement.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/action_kinds.h"
#include "game/game_resource.h"
#include "game/game_services.h"
#include "game/image_ids.h"
#include "game/message_waits.h"
#include "game/sound_ids.h"
#include "game/terrain_ids.h"
#include "game/trigger_kinds.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/weighted_pick.h"

namespace {


bool IsTrapKind(int kind) {
  return kind >= item_kind::kFirstTrap && kind <= item_kind::kLastTrap;
}

// The trap kind that goes off on the cell: a trap's own kind, a fixed warp as the warp
// trap, 0 for any other cell.
int TrapKindOf(const SMapCell& cell) {
  // A result of 0 tells the callers that nothing on this cell can go off, so other objects,
  // circles among them, are passed over.
  if (cell.object == IMapControl::kObjectTrap) return cell.objectValue;
  if (cell.object == IMapControl::kObjectWarp) return item_kind::kWarpTrap;
  return 0;
}

SActionEntry CellEntry(int kind, int x, int y, int e = 0) {
  SActionEntry entry;
  entry.kind = kind;
  entry.X = x;
  entry.Y = y;
  entry.E = e;
  return entry;
}

SActionEntry CharacterEntry(int kind, int character) {
  SActionEntry entry;
  entry.kind = kind;
  entry.B = character;
  return entry;
}

// A thrown item that came down on a warp waits over a random free cell of the floor's
// placement list instead (the copy is shuffled, the floor's list stays as it is); it stays
// where it is when no cell is free.
void WarpLandingItem(SGameResource& game) {
  std::vector<SPoint> cells = MapOf(game).scratch;
  // Only the presence of a character makes a cell taken here; the third argument is ignored.
  const CellTaken taken = [&game](int x, int y, int) {
    return game.characters.Lower().FindCharacterAt(x, y) != -1;
  };
  const SPoint cell = PickSpawnCell(MapOf(game), taken, cells, 5, -1, game.rand);
  if (cell.x < 0) return;
  game.thrownItem.x = cell.x;
  game.thrownItem.y = cell.y;
}

// The owner of a trap explosion: 0xFFFF while the floor has its own trap damage formula.
int TrapDamageBase(const SGameResource& game) {
  return game.dungeonData.floor.trapDamageFormula.empty() ? -1 : kHeroine;
}

}  // namespace

// Shared by traps and spell circles. Everything about the object goes to zero except
// objectChanged, which is set so that the cell still counts as changed. Terrain and room stay as
// they were. Callers that need the kind or the uses must copy them first.
void ClearCellObject(SMapCell& cell) {
  cell.objectKnown = 0;
  cell.object = 0;
  cell.objectValue = 0;
  cell.automapMark = 0;
  cell.objectCounter = 0;
  cell.playerTrap = 0;
  cell.objectChanged = 1;
}

platform::Rect GetTrapSpriteRect(int kind) {
  platform::Rect r;
  if (kind >= item_kind::kFirstTrap && kind <= item_kind::kHarmlessTrap) {
    // Sprites lie eight to a row in 32-pixel squares. The kind 10 after the first trap is in
    // column 2 of row 1, which gives left 64, top 32, right 96 and bottom 64. The two pitfalls
    // have fixed places in the row at 96.
    r.left = ((kind - item_kind::kFirstTrap) % 8) * 32;
    r.top = ((kind - item_kind::kFirstTrap) / 8) * 32;
  } else if (kind == item_kind::kHiddenPitfall) {
    r.left = 0;
    r.top = 96;
  } else if (kind == item_kind::kOpenPitfall) {
    r.left = 32;
    r.top = 96;
  } else {
    // Other kinds get the rectangle as constructed, without an area set; DrawTrap draws nothing
    // when the width is 0.
    return r;
  }
  r.right = r.left + 32;
  r.bottom = r.top + 32;
  return r;
}

std::string GetTrapNameText(const SGameResource& game, int kind) {
  SItemDefFields def;
  game.GetItemDef(static_cast<uint16_t>(kind), false, def);
  return "#6" + def.name + "#";
}

int CTrapControl::DrawUses(SGameResource& game, int kind) {
  SItemDefFields def;
  game.GetItemDef(static_cast<uint16_t>(kind), false, def);
  const uint32_t max = def.maxValue;
  // The lower bound is a quarter of the maximum, rounded down: 20 gives a range from 5 to 20,
  // while 3 gives one from 0. The final max keeps a drawn 0 from producing a trap without uses.
  const int uses = static_cast<int>(game.rand.GetRange(max / 4, max));
  return std::max(uses, 1);
}

// Returns 0 when the trap is laid, 1 when the kind is not a trap and 2 when the map refuses the
// cell. Both checks precede the random draw and the writes, so a refusal here changes nothing.
int CTrapControl::SetTrap(SGameResource& game, int x, int y, int kind, int uses, bool takeable) {
  if (!IsTrapKind(kind)) return 1;
  CMapControl& map = MapOf(game);
  if (!map.CanPlaceObject(x, y, IMapControl::kObjectTrap)) return 2;
  if (uses == -1) uses = DrawUses(game, kind);
  // The counter is stored in eight bits, so 256 would wrap to 0, and a bear trap with 0 uses
  // counts as spent.
  uses = std::clamp(uses, 1, 255);
  // After true sight every trap of the floor shows, those laid later too.
  const bool visible = game.dungeonData.floor.allTrapsVisible || game.IsFloorSkillActive(ability::kTrueSight);
  map.SetObject(x, y, IMapControl::kObjectTrap, static_cast<uint16_t>(kind), visible);
  SMapCell& cell = map.GetCell(x, y);
  cell.objectCounter = static_cast<uint8_t>(uses);
  // This flag is what makes TakeTrapAt refuse the trap later with -1.
  cell.playerTrap = takeable ? 0 : 1;
  if (initialPlacement_ != 0)
    game.CountInitialTrap(static_cast<uint16_t>(kind));
  else
    game.CountSpawnedTrap(static_cast<uint16_t>(kind));
  return 0;
}

// Returns 3 when the floor has no trap table and 1 when the terrain, the pick or a pitfall rule
// forbids the trap; otherwise the answer is SetTrap's own.
int CTrapControl::PlaceRandomTrap(SGameResource& game, int x, int y) {
  const SDungeonFloorData& floorData = game.dungeonData.floor;
  const SDungeonFloorData::TrapTable& table = floorData.traps;
  if (table.kinds.empty()) return 3;
  CMapControl& map = MapOf(game);
  const int terrain = map.GetCell(x, y).terrain;
  // Terrain below 13 is accepted by this test. From 13 up only 19 can pass, and only when the
  // floor allows traps on entrances.
  if (terrain >= 13 && !(terrain == 19 && floorData.trapsOnEntrances)) return 1;
  const int index = PickWeightedByTotal(table.weights, table.total, game.rand);
  if (index < 0 || static_cast<size_t>(index) >= table.kinds.size()) return 1;
  int kind = table.kinds[static_cast<size_t>(index)];
  if (kind == item_kind::kHiddenPitfall || kind == item_kind::kOpenPitfall) {
    // An open pitfall in the table is laid as a hidden one; it turns open when it goes off.
    kind = item_kind::kHiddenPitfall;
    const SDungeonBaseData& base = game.baseData;
    // The question is asked about the next floor: on floor 9 a pitfall is refused when floor 10 is
    // the goal.
    if (base.noPitfallOnLastFloor && game.IsGoalFloor(game.floor + 1, 0)) return 1;
    // One shop room anywhere on the floor is enough to refuse the pitfall, even on a cell far from
    // the shop.
    if (base.noPitfallOnShopFloor && (terrain == terrain::kShopFloor || map.shopRoom >= 0))
      return 1;
  }
  // The uses are drawn before SetTrap checks the cell, so a random number is spent even if the
  // trap is then refused. Moving the draw would shift all later random results.
  const int uses = DrawUses(game, kind);
  return SetTrap(game, x, y, kind, uses, true);
}

// Returns 0 on success, 1 when the cell has no trap, and -1 for a warp or a trap that may not be
// taken. The two outputs are written only on success.
int CTrapControl::TakeTrapAt(SGameResource& game, int x, int y, uint16_t& kind, int& uses) {
  SMapCell& cell = game.map->GetCell(x, y);
  if (cell.object == IMapControl::kObjectWarp) return -1;
  if (cell.object != IMapControl::kObjectTrap) return 1;
  if (cell.playerTrap != 0) return -1;
  // Copied out before ClearCellObject, which zeroes both through the same cell.
  kind = cell.objectValue;
  uses = cell.objectCounter;
  ClearCellObject(cell);
  return 0;
}

// Unlike TakeTrapAt, this ignores playerTrap and shows no fading sprite. A key of the cell still
// in wornOut_ does no harm, because the clean-up skips cells without a trap.
int CTrapControl::RemoveTrap(SGameResource& game, int x, int y) {
  SMapCell& cell = game.map->GetCell(x, y);
  if (cell.object != IMapControl::kObjectTrap) return 1;
  ClearCellObject(cell);
  return 0;
}

// The keys hold coordinates only, so entries kept from another floor would match unrelated traps
// at the same places.
void CTrapControl::Clear() {
  triggered_.clear();
  wornOut_.clear();
}

void CTrapControl::StepOnTrap(int x, int y, SGameResource& game) {
  SMapCell& cell = game.map->GetCell(x, y);
  int kind = TrapKindOf(cell);
  if (kind == 0) return;
  game.map->RevealObject(x, y);
  // A used-up bear trap can remain on the floor while it still holds someone, so it must be turned
  // away here.
  if (kind == item_kind::kBearTrap && cell.objectCounter == 0) {
    game.messages.AddMessage(SJ("これはもう起動できない。"), -1, kKeyWait, true);
    return;
  }
  const uint32_t key = Key(x, y);
  // The cell is marked before the time-stop test. A deferred step therefore also uses up the
  // cell's firing until RemoveWornOutTraps empties the set.
  if (!triggered_.insert(key).second) return;  // at most once per turn
  if (game.floorLists.timedSkills[SGameResource::SFloorLists::kTimeStop] > 0) {
    game.floorLists.deferredTrapSteps.emplace_back(x, y);
    return;
  }

  // Who set it off: the heroine in her own body, or anyone else (or nobody). A trap asks the
  // roster only what its narrow interface answers (who stands where, a character's state),
  // so the rules below the roster that set traps off run with that interface alone.
  const int found = game.characters.Lower().FindCharacterAt(x, y);
  const bool heroineHere = found == kHeroine;
  std::string text = GetTrapNameText(game, kind);
  int victim = -1;
  // When the heroine's kind is not 1 she takes the other branch: she can still be the victim, but
  // the neutral text is used.
  if (heroineHere && game.GetPlayer().GetKind() == 1) {
    victim = kHeroine;
    text += SJ(kind == item_kind::kBearTrap ? "にかかった！" : "を踏んだ！");
  } else {
    // A defeated character is no victim. The trap still goes off with -1, and effects aimed at the
    // cell still happen.
    if (found != -1 && !game.characters.Lower().GetCharacter(found).IsDefeated()) victim = found;
    text += SJ("が作動した！");
  }
  if (game.IsNearPlayer(x, y)) game.messages.AddMessage(text, -1, kNoWait, true);

  // A victim other than the heroine earns the player its experience value, after the floor's
  // adjustment. It is only added to the pending amount here.
  if (victim != -1 && victim != kHeroine) {
    int32_t exp = static_cast<int32_t>(game.characters.Lower().GetCharacter(victim).GetExperienceValue());
    game.dungeonData.floor.trapCatchExperienceChange.ApplyToInt(exp);
    ICharacter& player = game.GetPlayer();
    player.SetPendingExp(player.GetPendingExp() + exp);
  }
  game.PlaySE(se::kTrapGoesOff);
  ApplyEffect(game, kind, x, y, victim);

  if (game.dungeonData.floor.trapsBreak) {
    // Wear is counted after the effect: 3 uses become 2, while 1 becomes 0 and lists the cell for
    // removal. A fixed warp can be listed too, but RemoveWornOutTraps passes over anything that is
    // not a trap.
    SMapCell& after = game.map->GetCell(x, y);
    if (after.objectCounter > 1) {
      --after.objectCounter;
    } else {
      after.objectCounter = 0;
      wornOut_.insert(key);
    }
  }
}

// Most kinds only push an action, so their effect comes when the queue is worked off; the alarm,
// hunger and slow traps act at once. Actions aimed at a cell are pushed even without a victim,
// those aimed at a character only when there is one.
void CTrapControl::ApplyEffect(SGameResource& game, int kind, int x, int y, int victim) {
  IActionQueue& queue = game.turnStack.Lower();
  const bool present = victim != -1;
  switch (kind) {
    case item_kind::kHallucinationTrap: queue.Push(CellEntry(action_kind::kHallucinationGas, x, y)); break;
    case item_kind::kWarpTrap:
      if (present) queue.Push(CharacterEntry(action_kind::kWarp, victim));
      // Independent of the victim: an item lying over the warp is moved even when nobody stands
      // there.
      if (game.thrownItem.HoldsAt(x, y)) WarpLandingItem(game);
      break;
    case item_kind::kBearTrap:
      if (present) game.characters.Lower().GetCharacter(victim).StartMotion(characters::kMotionHurt);
      queue.Push(CellEntry(action_kind::kBearTrap, x, y, 1));
      break;
    case item_kind::kTripTrap:
      if (present) queue.Push(CharacterEntry(action_kind::kTrip, victim));
      break;
    case item_kind::kBlowAwayTrap: queue.Push(CellEntry(action_kind::kBlowAway, x, y)); break;
    case item_kind::kAlarmTrap: {
      if (present) game.characters.Lower().GetCharacter(victim).StartMotion(characters::kMotionHurt);
      game.PlaySE(se::kAlarm);
      game.GetPlayer().ClearSleep();
      for (int slot = 0; slot < game.characters.Lower().GetUsedCount(); ++slot) {
        ICharacter& c = game.characters.Lower().GetCharacter(slot);
        // Slots of kind 0 are skipped; every other used slot is woken, however far away it is.
        if (c.GetKind() != 0) c.ClearSleep();
      }
      break;
    }
    case item_kind::kSpinTrap:
      if (present) queue.Push(CharacterEntry(action_kind::kConfusionSpin, victim));
      break;
    case item_kind::kWeakeningTrap: queue.Push(CellEntry(action_kind::kStatDrain, x, y, 0)); break;
    case item_kind::kRustTrap: queue.Push(CellEntry(action_kind::kRust, x, y)); break;
    case item_kind::kSplashTrap: queue.Push(CellEntry(action_kind::kWaterSplash, x, y)); break;
    case item_kind::kStoneTrap: queue.Push(CellEntry(action_kind::kFallingStone, x, y)); break;
    case item_kind::kBrittleTrap: queue.Push(CellEntry(action_kind::kStatDrain, x, y, 1)); break;
    case item_kind::kFireTrap: queue.Push(CellEntry(action_kind::kFireTrap, x, y)); break;
    case item_kind::kIcicleTrap: queue.Push(CellEntry(action_kind::kIcicle, x, y)); break;
    case item_kind::kExplosionTrap:
    case item_kind::kBigExplosionTrap: {
      SActionEntry entry = CellEntry(action_kind::kExplosion, x, y, kind == item_kind::kExplosionTrap ? 0 : 1);
      entry.B = kind == item_kind::kExplosionTrap ? -1 : -2;
      entry.A = TrapDamageBase(game);
      queue.Push(entry);
      break;
    }
    case item_kind::kSleepTrap: queue.Push(CellEntry(action_kind::kSleepGas, x, y)); break;
    case item_kind::kSealTrap: queue.Push(CellEntry(action_kind::kDeepSeal, x, y)); break;
    // The one kind pushed to the consequence stack instead of the turn stack used by the others.
    case item_kind::kSummonTrap: game.consequenceStack.Lower().Push(CellEntry(action_kind::kSummonTrap, x, y)); break;
    case item_kind::kHungerTrap: {
      if (!present) break;
      ICharacter& c = game.characters.Lower().GetCharacter(victim);
      if (c.CountAbility(ability::kHungerGuard, false) > 0) {
        game.messages.AddMessage(SJ("しかし 何も起こらなかった。"), -1, kNormalDelay, true);
      } else if (victim == kHeroine) {
        c.StartMotion(characters::kMotionHurt);
        c.AddFullness(-10.0, false);
        game.messages.AddMessage(SJ("お腹が少し減ってしまった。"), se::kHunger, kNormalDelay, true);
      } else {
        c.StartMotion(characters::kMotionHurt);
        // Anyone but the heroine pays in HP instead of fullness: with 40 HP the loss is 20.
        c.AddHP(-(c.GetHP() / 2), game);
        game.PlaySE(se::kHunger);
      }
      break;
    }
    case item_kind::kSlowTrap:
      if (present && game.battleServices != nullptr)
        game.battleServices->Inflict(IBattleServices::ECondition::kSlowDown, victim, 1.0);
      break;
    case item_kind::kRockTrap: queue.Push(CellEntry(action_kind::kFallingRock, x, y)); break;
    case item_kind::kHiddenPitfall:
    case item_kind::kOpenPitfall:
      // The cell changes at once, before the queued fall runs, so from now on it is drawn and
      // named as an open pitfall.
      game.map->GetCell(x, y).objectValue = item_kind::kOpenPitfall;
      queue.Push(CellEntry(action_kind::kPitfall, x, y));
      break;
    default: break;  // the harmless trap: the message and the sound only
  }
}

// Only reports the escape. The trap is not revealed, marked as triggered or worn, so it can still
// go off this turn for someone else.
void CTrapControl::AvoidTrap(SGameResource& game, int x, int y) {
  const int kind = TrapKindOf(game.map->GetCell(x, y));
  if (kind == 0) return;
  std::string text = GetTrapNameText(game, kind);
  text += SJ(kind == item_kind::kBearTrap ? "にかかった！" : "を踏んだ！");
  game.messages.AddMessage(text, se::kTrapGoesOff, kNormalDelay, true);
  const bool pitfall = kind == item_kind::kHiddenPitfall || kind == item_kind::kOpenPitfall;
  game.messages.AddMessage(SJ(pitfall ? "しかし　落ちずに済んだ。" : "しかし　罠にはかからなかった。"),
                            -1, kNormalDelay, true);
  game.inputInt = 8;  // the input pause: decoding ignores the keys for 8 frames
}

void CTrapControl::RemoveWornOutTraps(SGameResource& game) {
  // Emptying this set is what lets every trap fire again.
  triggered_.clear();
  std::set<uint32_t> kept;
  for (uint32_t key : wornOut_) {
    // Trap keys use a step of 65536, unlike the 256 of spell circles: 196618 is 3 * 65536 + 10, so
    // x is 10 and y is 3.
    const int x = static_cast<int>(key % 65536u);
    const int y = static_cast<int>(key / 65536u);
    SMapCell& cell = game.map->GetCell(x, y);
    if (cell.object != IMapControl::kObjectTrap) continue;
    const int kind = cell.objectValue;
    if (kind == item_kind::kBearTrap) {
      const int found = game.characters.Lower().FindCharacterAt(x, y);
      // A bear trap stays while the character on it is held. Its key goes into the kept set, so
      // the next call tests it again.
      if (found != -1 && game.characters.Lower().GetCharacter(found).Bad().hold > 0) {
        kept.insert(key);
        continue;
      }
    }
    const platform::Rect r = GetTrapSpriteRect(kind);
    SGameResource::SPopup popup;
    const int32_t values[8] = {x, y, image::kTrapSprites, r.left, r.top, r.right, r.bottom, kFadeFrames};
    std::copy(std::begin(values), std::end(values), popup.values);
    game.popups.push_back(popup);
    ClearCellObject(cell);
    // Triggers pack the cell the other way round, with x in the high byte: (10,3) becomes 2563.
    // Both coordinates must stay below 256 to fit the 16 bits.
    game.RemoveTrigger(trigger_kind::kTrap, static_cast<uint16_t>(x * 256 + y));
  }
  // Replaces the whole set in one step, because the loop above is still walking wornOut_ while it
  // decides what to keep.
  wornOut_.swap(kept);
}

void CTrapControl::DrawTrap(platform::CPlane& target, int sx, int sy, int kind, bool halfBright,
                            bool fixed) {
  const platform::Rect r = GetTrapSpriteRect(kind);
  if (r.Width() == 0) return;
  // This test comes first, so a fixed trap looks the same whether or not halfBright is asked for.
  if (fixed) {
    // A trap that cannot be taken up is drawn faded, apart from ordinary and dim ones.
    BlendBltHalfByIndex(target, image::kTrapSprites, sx, sy, &r);
  } else if (halfBright) {
    BltHalfBrightByIndex(target, image::kTrapSprites, sx, sy, &r);
  } else {
    BltByIndex(target, image::kTrapSprites, sx, sy, &r);
  }
}

CTrapControl& TrapsOf(SGameResource& game) {
  // The pointer is not tested, so the game state must already hold its trap control.
  return *game.traps;
}
