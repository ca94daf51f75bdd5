// The counting operations of the floor's play record that the floor generator, the
// roster, the trap control and the turn engine call while a floor is played.
#include "game/play_counters.h"

#include "game/game_resource.h"
#include "tables/no_id.h"

void SGameResource::CountItemInto(int map, uint16_t index) {
  if (index == kNoId) return;
  floorPlayData.Lower().IncrementIdCount(map, records->GetItemCountKey(*this, index));
}

void SGameResource::CountMonsterInto(int map, uint16_t slot) {
  if (slot == kNoId) return;
  floorPlayData.Lower().IncrementIdCount(map, characters.Lower().GetCharacter(slot).GetMonsterType());
}

void SGameResource::CountTrapInto(int map, uint16_t type) {
  if (type == kNoId) return;
  floorPlayData.Lower().IncrementIdCount(map, type);
}
