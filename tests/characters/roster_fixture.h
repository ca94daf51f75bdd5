// The real roster inside a game state on the fake services: the map fake is the floor,
// the spell-circle fake decides which circles cover a character, and the ability tables
// know the character abilities the movement, sight and condition rules ask about (each
// stacking up to three copies, value 50).
#pragma once

#include <memory>
#include <string>

#include "characters/character_control.h"
#include "characters/monster_table.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "tables/system_fixture_files.h"

namespace rosterfixture {

// Skill ids 371.. by line; the ones the tests use get character ability records.
inline constexpr uint16_t kTestedAbilities[] = {371, 375, 376, 379, 380, 381, 382, 383,
                                                388, 389, 390, 393, 395, 396, 426, 433, 434, 439, 447, 453};

// The skill table, and ability records (three copies stack, value 50) for the ids.
template <class Ids>
void WriteAbilityTablesFor(const CSystemTextFolder& folder, const Ids& ids) {
  std::string skills = "QRPX2\n";
  for (int id = 371; id <= 460; ++id) skills += "sk" + std::to_string(id) + "\tx\n";
  folder.Write("skill.txt", skills);
  std::string abilities = "QRPX2\n@\n@\n";
  char mark = 'A';
  for (uint16_t id : ids)
    abilities += "sk" + std::to_string(id) + "\t" + std::string(1, mark++) + "\t0\t3\t50\t0\tt\n";
  folder.Write("abilities.txt", abilities);
}

inline void WriteAbilityTables(const CSystemTextFolder& folder) {
  WriteAbilityTablesFor(folder, kTestedAbilities);
}

class CRosterFactory : public gamefake::FakeFactory {
 public:
  const CMonsterTable* monsters = nullptr;
  const CAbilityControl* abilities = nullptr;
  CharacterService CreateCharacterControl() override {
    return CharacterService::Make(monsters, abilities);
  }
};

struct SRosterGame {
  CSystemTextFolder folder;
  CAbilityControl abilities;
  CRosterFactory factory;
  std::unique_ptr<SGameResource> game;

  SRosterGame() {
    WriteAbilityTables(folder);
    const int read = abilities.ReadList(CSystemTextFolder::Path("abilities.txt"),
                                        CSystemTextFolder::Path("skill.txt"));
    EXPECT_EQ(read, 0);
    factory.abilities = &abilities;
    game = std::make_unique<SGameResource>(factory);
  }
  CCharacterControl& roster() { return CharactersOf(*game); }
  SPlayer& heroine() { return roster().GetPlayer(); }
  CMapControl& map() { return MapOf(*game); }
  CSpellCircleControl& circles() { return *game->spellCircles; }
  // A circle of the pen kind over the whole floor covers everyone (CoverFloorWithCircle).
  void CoverWithCircle(int kind) { gamefake::CoverFloorWithCircle(*game, kind); }
  // A living monster in the slot at the cell, registered like a spawned one.
  SMonster& AddMonster(int slot, int x, int y, int type = 40) {
    SMonster& m = roster().GetSlot(slot);
    m.Reset();
    m.kind = characters::kKindMonster;
    m.monsterType = type;
    m.x = x;
    m.y = y;
    roster().RegisterSlot(slot);
    return m;
  }
  // Fills a rectangle of the map with terrain and a room byte.
  void Fill(int x0, int y0, int x1, int y1, uint8_t terrain, uint8_t room) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        map().GetCell(x, y).terrain = terrain;
        map().GetCell(x, y).room = room;
      }
  }
};

inline void SetDarkFloor(SGameResource& game, bool dark) { MapOf(game).darkFloor = dark ? 1 : 0; }

}  // namespace rosterfixture
