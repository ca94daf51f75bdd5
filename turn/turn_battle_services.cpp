#include "turn/turn_battle_services.h"

#include <vector>

#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "characters/monster_definition.h"
#include "floor/floor_generator.h"
#include "floor/floor_placement.h"
#include "floor/map_control.h"
#include "game/character_kinds.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/sound_ids.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/defeat_actions.h"
#include "turn/eat_drink.h"
#include "turn/effect_object.h"
#include "turn/falling_items.h"
#include "turn/monster_spawning.h"
#include "turn/movement_actions.h"
#include "turn/soul_actions.h"
#include "turn/throwing.h"
#include "turn/town_talk.h"
#include "turn/turn_ids.h"

namespace {

// How far a throw that waited out the stopped time still flies, and its thrower (none).
constexpr int kDeferredThrowRange = 10;

// The roster record of a slot (-1 and 0xFFFF the heroine).
SCharacter& RecordOf(SGameResource& game, int slot) {
  return CharactersOf(game).GetRecord(slot == kNoId ? -1 : slot);
}

}  // namespace

uint32_t& CTurnBattleServices::Counter(ECounter counter) {
  return counters_.at(static_cast<size_t>(counter));
}

void CTurnBattleServices::CountDefeatedType(uint16_t monsterType) {
  game_.floorPlayData.Lower().IncrementIdCount(IPlayData::kDefeatedMonsters, monsterType);
}

void CTurnBattleServices::AddNumberPopup(int value, int colourRow, const ICharacter& owner, bool large) {
  CCharacterControl& roster = CharactersOf(game_);
  int slot = -1;
  if (&owner == static_cast<const ICharacter*>(&roster.GetPlayer())) {
    slot = kNoId;
  } else {
    for (int i = 0; i < ICharacterControl::kSlots && slot < 0; ++i)
      if (&owner == static_cast<const ICharacter*>(&roster.GetSlot(i))) slot = i;
  }
  if (slot < 0) return;  // not a character of the floor: nobody to follow
  SEffectObject popup;
  effects::SetupNumberPopup(popup, game_, slot, value, colourRow, large, GetGameConfig().doubleSpeed != 0);
  // The second list: a number never holds the turn.
  game_.effectList2.push_back(popup);
}

void CTurnBattleServices::PushDefeat(int killer, int target, bool effects) {
  ::PushDefeat(*game_.consequenceStack, killer, target, effects);
}

void CTurnBattleServices::PushWarp(int target) {
  // A monster that was retreating from someone loses him with the warp.
  SCharacter& c = RecordOf(game_, target);
  if (c.kind == characters::kKindMonster && c.OwnRecord().behaviour == kBehaviourRetreat)
    c.retaliationTarget = kNoId;
  ConsequenceQueueOf(game_).PushWarp(target);
}

int CTurnBattleServices::GetMonsterHouseRoom() const { return MapOf(game_).monsterHouseRoom; }

std::string CTurnBattleServices::GetMonsterHouseName() const { return MapOf(game_).monsterHouseName; }

void CTurnBattleServices::EnterMonsterHouse(bool onlyPlayerEntered) {
  CMapControl& map = MapOf(game_);
  const int room = map.monsterHouseRoom;
  if (room < 0) return;
  // The house is discovered: its room shows what it hid, and its sleepers, off their
  // hidden cells now, sleep lightly enough to wake.
  map.UncoverRoom(room);
  CCharacterControl& roster = CharactersOf(game_);
  roster.MarkMonsterHouseSleepers(game_);
  // The heroine alone, under the food effect that keeps monsters asleep, wakes nobody.
  if (onlyPlayerEntered && game_.foodEffects[itemuse::kFloorNoWake] != 0) return;
  roster.WakeRoomSleepers(game_, room);
}

int CTurnBattleServices::GetFloorMusic() const {
  // From the floor's settings, not from the map: the floor entry asks before the floor is
  // built, when the map still holds the floor left behind (or the camp's empty one).
  return FloorMusicTrackFor(game_.IsStorageRun(), game_.IsGoalFloor(),
                            ChooseFloorLayoutKind(game_, game_.floor, game_.subFloor));
}

bool CTurnBattleServices::StepEffect(SEffectObject& effect) { return effects::Update(effect, game_) != 0; }

void CTurnBattleServices::StartCellEffect(int kind, int x, int y) {
  SEffectObject effect;
  if (kind == effect_kind::kShatter) effects::StartShatter(effect, game_, x, y, 0, 0);
  else effects::Start(effect, game_, kind, x, y);
  game_.effectList2.push_back(effect);
}

void CTurnBattleServices::DrawEffect(platform::CPlane& plane, SEffectObject& effect) {
  effects::Draw(effect, plane, game_);
}

void CTurnBattleServices::PushThrowFromCell(uint16_t item, int x, int y, int direction) {
  ::PushThrowFromCell(TurnQueueOf(game_), item, x, y, direction, kDeferredThrowRange, kNoId);
}

int CTurnBattleServices::GetAttackSound(uint16_t itemKind) const {
  const CItemDefinitions* definitions = ItemsOf(game_).GetDefinitions();
  const int sound = definitions != nullptr ? definitions->GetWeaponSound(itemKind) : -1;
  // The weapon table writes -1 for a weapon that strikes with the plain blow's sound.
  return sound < 0 ? se::kBareHandedBlow : sound;
}

void CTurnBattleServices::Inflict(ECondition condition, int slot, double factor) {
  switch (condition) {
    case ECondition::kSleep: InflictSleep(game_, slot, factor); break;
    case ECondition::kSeal: InflictSeal(game_, slot, factor); break;
    case ECondition::kConfusion: InflictConfusion(game_, slot, factor); break;
    case ECondition::kBlindness: InflictBlindness(game_, slot, factor); break;
    case ECondition::kHallucination: InflictHallucination(game_, slot, factor); break;
    case ECondition::kParalysis: InflictParalysis(game_, slot, factor); break;
    case ECondition::kShadowBind: InflictShadowBind(game_, slot, factor); break;
    case ECondition::kSlowDown: InflictSlowDown(game_, slot, factor); break;
    case ECondition::kFreeze: InflictFreeze(game_, slot, factor); break;
  }
}

void CTurnBattleServices::ExposeCharacter(int slot) {
  SCharacter& c = RecordOf(game_, slot);
  if (c.kind == characters::kKindEmpty) return;
  if (c.IsInvisibleTo(game_)) {
    c.bad.revealed = true;
    game_.PlaySE(se::kIdentify);
  }
  // A borrowed form or a disguise is a link to another body: it ends as well.
  const bool linked = c.good.transformForm != -1 || c.good.transformTurns != 0 || c.good.disguiseTurns != 0;
  if (linked) {
    c.ClearPossession();
    game_.PlaySE(se::kIdentify);
  }
}

bool CTurnBattleServices::SummonBeside(int slot) { return SummonMonsterBeside(game_, slot) == 0; }

void CTurnBattleServices::TransformPlayerByCharm() {
  const int type = DrawFloorMonsterType(game_);
  if (type < 0) return;
  TransformCharacter(game_, -1, static_cast<uint16_t>(type), 0.1);
  SPlayer& heroine = CharactersOf(game_).GetPlayer();
  heroine.good.forcedTransform = 1;
  game_.AddEffect(heroine.x, heroine.y, burst::kChange);
}

void CTurnBattleServices::StartSoulFlash(int fromX, int fromY, int toX, int toY) {
  SEffectObject flash;
  effects::StartSoulFlash(flash, game_, fromX, fromY, toX, toY);
  game_.effectList1.push_back(flash);
}

void CTurnBattleServices::DropItem(uint16_t item, int x, int y) {
  if (item == kNoId) return;
  PushDropItem(ConsequenceQueueOf(game_), item, x, y, false, false);
}

int CTurnBattleServices::MakeAllyFromPot(uint16_t pot, int slot) {
  CItemControl& items = ItemsOf(game_);
  // The defeated monster goes into the pot whole, so the ally made from it stands up with
  // its full HP.
  if (items.CaptureIntoSoul(game_, pot, slot, true) != 0) return -1;
  const int ally = soulactions::AddAllyFromSoul(game_, pot);
  if (ally < 0) return -1;
  SMonster& joined = CharactersOf(game_).GetSlot(ally);
  // The caller deletes the pot: the ally keeps no link to it and goes back to the camp in
  // a soul of its own.
  joined.heartItem = kNoId;
  joined.captured = 1;
  joined.drawByte = 1;  // not drawn until the join is decided
  return ally;
}

void CTurnBattleServices::PushSoulCapture(int allySlot) {
  towntalk::PushSoulCapture(ConsequenceQueueOf(game_), allySlot);
}

void CTurnBattleServices::PushMove(int slot, int actionKind, int x, int y, bool trap, bool turnStack) {
  CActionQueue& queue = turnStack ? TurnQueueOf(game_) : ConsequenceQueueOf(game_);
  if (actionKind == movement::kSlideTo) {
    // The character takes the cell at once and its picture slides in from where it stood.
    PushSlideTo(queue, game_, slot, x, y, trap ? 1 : 0);
  } else {
    queue.PushWarp(slot);
  }
}

void CTurnBattleServices::PlaceRandomly(int slot) {
  CMapControl& map = MapOf(game_);
  CCharacterControl& roster = CharactersOf(game_);
  const int self = slot < 0 || slot == kNoId ? kNoId : slot;
  SCharacter& c = RecordOf(game_, self);
  if (c.kind == characters::kKindEmpty) return;
  // The floor's placement list; a floor built without one offers its open ground.
  std::vector<SPoint> cells = map.scratch;
  if (cells.empty()) {
    for (int y = 0; y < IMapControl::kHeight; ++y)
      for (int x = 0; x < IMapControl::kWidth; ++x)
        if (map.GetCell(x, y).terrain >= 5) cells.push_back({x, y});
  }
  const CellTaken taken = [&roster](int x, int y, int me) { return roster.IsCellTaken(x, y, me); };
  SPoint out{-1, -1};
  if (::PlaceRandomly(map, taken, cells, -1, game_.rand, out) != 0) return;
  c.MoveTo(out.x, out.y);
}

void CTurnBattleServices::UpdateExplored(int x, int y) { MapOf(game_).UpdateExplored(x, y); }

void CTurnBattleServices::SetBlindView(bool blind) { MapOf(game_).blind = blind ? 1 : 0; }

void CTurnBattleServices::DrawLanding(platform::CPlane& plane, uint16_t item, int x, int y, int direction) {
  if (item == kNoId || game_.items->IsFree(item)) return;
  // The item hangs where the stopped time caught it, drawn as an item in flight.
  SEffectObject flight;
  effects::StartItemFlight(flight, game_, x, y, x, y, game_.items->GetCategory(item), game_.items->GetKind(item),
                           direction, 0);
  effects::Draw(flight, plane, game_);
}

void CTurnBattleServices::DrawCharacterWithEquipment(platform::CPlane& plane, int slot) {
  CCharacterControl& roster = CharactersOf(game_);
  SCharacter& c = RecordOf(game_, slot);
  if (c.kind == characters::kKindEmpty) return;
  int ox = 0, oy = 0;
  roster.GetPlayer().GetViewOrigin(ox, oy);
  c.DrawWithEquipment(plane, c.x * 32 + c.offsetX - ox, c.y * 32 + c.offsetY - c.jumpHeight - oy);
}

bool CTurnBattleServices::GetMarkerCells(int (&cells)[2][2]) const {
  const CMapControl& map = MapOf(game_);
  cells[0][0] = map.stairsCell.x;
  cells[0][1] = map.stairsCell.y;
  cells[1][0] = map.bonusStairsCell.x;
  cells[1][1] = map.bonusStairsCell.y;
  return game_.floorFlag != 0;
}

bool CTurnBattleServices::GetAimCell(int& x, int& y) const {
  // The look-around cursor: the view locked on a cell.
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  if (heroine.viewLock == 0 || heroine.lockedView[0] < 0) return false;
  x = heroine.lockedView[0];
  y = heroine.lockedView[1];
  return true;
}
