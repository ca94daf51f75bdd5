/*
 * Makes monsters during play, finds cells for them, and hands these routines to the rest of the
 * turn engine as callbacks. A monster is made first, without a cell; the code that wanted it then
 * chooses one, or removes the monster again when it finds no place or is of the wrong family.
 * Random choices are drawn from game.rand, so the number and order of the draws affect everything
 * drawn later. InstallMonsterSpawning has to run before the hooks it fills are used.
 */
#include "turn/monster_spawning.h"

#include <array>
#include <utility>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/floor_placement.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "items/game_monster_catalog.h"
#include "items/item_control.h"
#include "items/trap_control.h"
#include "tables/no_id.h"
#include "turn/ability_support.h"
#include "turn/delayed_scrolls.h"
#include "turn/game_floor_population.h"
#include "turn/group_damage.h"
#include "turn/trap_actions.h"
#include "turn/turn_ids.h"

namespace {
constexpr int kSubstituteTurns = 50;
constexpr int kAppearFrames = 31;
constexpr int kTries = 16;

// The lowest terrain a new monster may be placed on, by how it moves.
int TerrainLimitOf(const SCharacter& monster) {
  // The lower limit is tested first, so a wall walker that also flies gets 2. Sealed abilities do
  // not count.
  if (monster.CountAbilityUnsealed(ability::kWallWalker) > 0) return 2;
  if (monster.CountAbilityUnsealed(ability::kFlies) > 0) return 3;
  return 5;
}

bool IsFree(SGameResource& game, int x, int y, int limit) {
  CCharacterControl& roster = CharactersOf(game);
  // The search starts at the cell itself, so the cell is free only when the same coordinates come
  // back; any other answer means it was refused.
  const SPoint cell = FindPlacementCell(
      MapOf(game), [&roster](int cx, int cy, int self) { return roster.IsCellTaken(cx, cy, self); }, -1, x,
      y, limit, 0, 0);
  return cell.x == x && cell.y == y;
}

bool ReadLoggedRecord(SGameResource& game, int kind, SActionRecord& out) {
  // Peeking first leaves a record of another kind in the log for its own reader.
  if (game.actionLog.Lower().PeekKind() != kind) return false;
  game.actionLog.Lower().ReadAction(out);
  return true;
}

}  // namespace

int SpawnRandomMonster(SGameResource& game) {
  CGameFloorPopulation population(game);
  return population.SpawnRandomMonster();
}

int SpawnRandomMonsterAt(SGameResource& game, int x, int y, bool keepSleep, int levelBoost) {
  CCharacterControl& roster = CharactersOf(game);
  const int slot = SpawnRandomMonster(game);
  if (slot < 0) return 1;
  SMonster& monster = roster.GetSlot(slot);
  const int limit = TerrainLimitOf(monster);
  SPoint at{-1, -1};
  if (CMapControl::IsInGrid(x, y) && IsFree(game, x, y, limit)) {
    at = {x, y};
  } else {
    // Index 0 is (x - 1, y - 1) and index 4 the wanted cell itself. The swaps below shuffle all
    // nine, so taking the first free one gives each free cell the same chance. When the wanted
    // cell was free, none of these draws happen.
    std::array<SPoint, 9> block;
    for (int i = 0; i < 9; ++i) block[static_cast<size_t>(i)] = {x - 1 + i % 3, y - 1 + i / 3};
    for (int i = 0; i < 9; ++i) {
      const int j = i + static_cast<int>(game.rand.Get(static_cast<uint32_t>(9 - i)));
      std::swap(block[static_cast<size_t>(i)], block[static_cast<size_t>(j)]);
    }
    for (const SPoint& p : block)
      if (CMapControl::IsInGrid(p.x, p.y) && IsFree(game, p.x, p.y, limit)) {
        at = p;
        break;
      }
  }
  if (at.x < 0) {
    roster.RemoveCharacter(slot, game);
    return 2;
  }
  // The boost counts from the present level: a level 2 monster with a boost of 3 becomes 2 + 3 - 1
  // = 4.
  if (levelBoost > 1)
    roster.SetMonsterLevel(slot, monster.GetEffectiveLevel(game, true) + levelBoost - 1, game);
  monster.x = at.x;
  monster.y = at.y;
  if (!keepSleep) monster.sleepDepth = 0;
  const int type = monster.GetEffectiveType();
  if (type >= 20 || characters::IsNone16(type)) monster.SetMotion(characters::kMotionAppear, kAppearFrames);
  game.CountSpawnedMonster(static_cast<uint16_t>(slot));
  return 0;
}

int SpawnMonsterOutsideFamily(SGameResource& game, int excludedFamily) {
  CCharacterControl& roster = CharactersOf(game);
  for (int i = 0; i < kTries; ++i) {
    const int slot = SpawnRandomMonster(game);
    if (slot < 0) return -1;
    if (roster.GetSlot(slot).GetFamilyOf(false) != excludedFamily) return slot;
    // A monster of the excluded family leaves the roster before the next draw, so repeated tries
    // do not fill up the slots.
    roster.RemoveCharacter(slot, game);
  }
  return -1;
}

int SummonMonsterBeside(SGameResource& game, int slot) {
  CCharacterControl& roster = CharactersOf(game);
  const bool heroine = slot < 0 || slot == kHeroine;
  SCharacter& caller = roster.GetRecord(heroine ? -1 : slot);
  int terrain = 0, corner = 0;
  caller.GetMoveLimits(game, terrain, corner);
  const SPoint room = FindPlacementCell(
      MapOf(game), [&roster](int cx, int cy, int self) { return roster.IsCellTaken(cx, cy, self); }, -1,
      caller.x, caller.y, terrain + 1, 1, caller.direction);
  if (room.x < 0) return -1;
  int called = -1;
  if (heroine || caller.kind == characters::kKindAlly) {
    called = SpawnRandomMonster(game);
    if (called < 0) return 1;
    roster.GetSlot(called).ApplySubstitute(kSubstituteTurns, game);
  } else {
    if (characters::IsNone16(caller.monsterType)) return 2;
    CGameFloorPopulation population(game);
    called = population.SpawnMonster(static_cast<uint16_t>(caller.monsterType));
    if (called < 0) return 1;
  }
  SMonster& monster = roster.GetSlot(called);
  // It starts on a cell the caller already occupies; the warp queued below moves it off, so these
  // steps belong together.
  monster.x = caller.x;
  monster.y = caller.y;
  monster.sleepDepth = 0;
  game.EnqueueWarp(static_cast<uint16_t>(called), 1, false, false);
  game.PlaySE(se::kMonsterSplits);
  return 0;
}

int DrawFloorMonsterType(SGameResource& game) {
  CGameMonsterCatalog catalog(game);
  SFloorChoice choice;
  choice.floorMonsters = &game.dungeonData.monster.monsters;
  choice.monsters = &catalog;
  choice.rand = &game.rand;
  const int type = choice.ResolveMonsterId(game.dungeonData.monster.monsters.Choose(game.rand), false);
  // An id of kNoId or more counts as no monster, just like a negative one.
  return type < 0 || type >= kNoId ? -1 : type;
}

void InstallMonsterSpawning() {
  // The hooks report success as true while SpawnRandomMonsterAt returns 0 for a placed monster,
  // hence the comparisons with 0 here and below.
  SetTrapSummoner([](SGameResource& game, int x, int y) { return SpawnRandomMonsterAt(game, x, y, false, 0) == 0; });
  itemuse::SetMonsterSpawner(&SpawnRandomMonster);
  SetPotMonsterSpawner(&SpawnRandomMonster);
  itemuse::SetLoggedRecordReader(&ReadLoggedRecord);
  abilityfx::SSpawnHooks& hooks = abilityfx::SpawnHooks();
  hooks.spawnRandomAt = [](SGameResource& game, int x, int y, bool keepAsleep, int boost) {
    return SpawnRandomMonsterAt(game, x, y, keepAsleep, boost) == 0;
  };
  hooks.spawnFromAppearTable = &SpawnMonsterOutsideFamily;
}
