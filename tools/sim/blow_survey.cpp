/*
 * Spawns foes from one floor's tables into a freshly set up run and keeps, for each monster type
 * that comes out, the hardest blow worked out against the heroine. The run is set up and the floor
 * loaded first, since spawning, names and damage all read that state. Whatever run the passed game
 * state held before is overwritten.
 */
#include "tools/sim/blow_survey.h"

#include <algorithm>
#include <map>

#include "characters/character_control.h"
#include "game/game_resource.h"
#include "tables/dungeon_tables.h"
#include "tables/no_id.h"
#include "turn/game_floor_population.h"

namespace sim {

namespace {

// Abilities that let a foe strike a critical blow.
constexpr uint16_t kCriticalAbilities[] = {452, 35};
// Each cell is made this many times: a family or attribute cell resolves to a level
// variant at random, and a level may vary.
constexpr int kTries = 8;

}  // namespace

std::vector<SBlow> SurveyBlows(SGameResource& game, const std::string& dungeon, int floor) {
  game.party.clear();
  game.playerCharacter = 0;
  game.SetupRun(dungeon, 1, 1);
  game.weapon = kNoId;
  game.shield = kNoId;
  game.floor = floor;
  game.subFloor = 0;
  game.dungeonData.LoadFloor(game, "");
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  const int heroineHp = heroine.GetMaxHP(game);

  std::vector<const SMonsterSpec*> specs;
  const SAppearMonster& table = game.dungeonData.monster.monsters;
  // An entry with no matching weight is kept; one whose weight is 0 or less is dropped. The specs
  // are pointers into game.dungeonData, so its tables must not be reloaded while the loop below
  // runs.
  for (size_t i = 0; i < table.entries.size(); ++i)
    if (i >= table.weights.size() || table.weights[i] > 0) specs.push_back(&table.entries[i]);
  const SDungeonFloorData& settings = game.dungeonData.floor;
  for (const SMonsterSpec& spec : settings.bossMonsters) specs.push_back(&spec);
  for (const SMonsterSpec& spec : settings.fixedMonsters) specs.push_back(&spec);
  for (const auto& [name, house] : game.dungeonData.monsterHouse.houses)
    for (const SMonsterSpec& spec : house.monsters.entries) specs.push_back(&spec);

  // The top of the floor's damage range.
  const int32_t top = std::max(settings.damageRange.low, settings.damageRange.high);
  std::map<int, SBlow> heaviest;
  for (const SMonsterSpec* spec : specs) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      roster.ResetForNewFloor(game.saveVersion);
      CGameFloorPopulation population(game);
      const int slot = spec->floorFlag ? population.SpawnRandomMonster() : population.SpawnFromSpec(*spec);
      // A failed spawn costs one try; a type that fails every time gets no entry.
      if (slot < 0) continue;
      SMonster& foe = roster.GetSlot(slot);
      bool critical = false;
      for (uint16_t id : kCriticalAbilities) critical = critical || foe.CountAbilityUnsealed(id) > 0;
      SBlow blow;
      blow.monster = roster.GetMonsterName(foe.monsterType);
      blow.type = foe.monsterType;
      blow.level = foe.level;
      blow.attack = game.CalcAttack(foe);
      blow.blow = game.CalcMeleeDamage(foe, heroine, critical, &top);
      blow.heroineHp = heroineHp;
      // Filed under the type that was spawned, which need not be the spec's own after a random
      // spawn. A new entry has an empty name, so even a first blow of 0 is kept.
      SBlow& kept = heaviest[blow.type];
      if (kept.monster.empty() || blow.blow > kept.blow) kept = blow;
    }
  }
  roster.ResetForNewFloor(game.saveVersion);
  std::vector<SBlow> out;
  for (const auto& [type, blow] : heaviest) out.push_back(blow);
  std::sort(out.begin(), out.end(), [](const SBlow& a, const SBlow& b) {
    return a.blow != b.blow ? a.blow > b.blow : a.type < b.type;
  });
  return out;
}

}  // namespace sim
