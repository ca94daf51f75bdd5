/*
 * Answers monster queries from the game state's definitions, read at each call; a monster counts
 * only if its record is found and has a name.
 */
#include "items/game_monster_catalog.h"

#include "game/game_resource.h"
#include "items/item_control.h"

bool CGameMonsterCatalog::MonsterExists(int id) const {
  SMonsterFields record;
  // The range test comes first because the cast to 16 bits would turn 65536 into 0.
  return id >= 0 && id < 0xFFFF && game_.definitions &&
         game_.definitions->GetMonsterRecord(static_cast<uint16_t>(id), record) && !record.name.empty();
}

std::vector<int> CGameMonsterCatalog::GetMonstersWithAttribute(int flag) const {
  std::vector<int> ids;
  if (game_.definitions == nullptr) return ids;
  for (int id = 0; id < CItemControl::kMonsterKinds; ++id) {
    SMonsterFields record;
    if (game_.definitions->GetMonsterRecord(static_cast<uint16_t>(id), record) && !record.name.empty() &&
        (record.attributes & static_cast<uint32_t>(flag)) != 0)
      ids.push_back(id);
  }
  return ids;
}
