// Turns an item or monster spec (SItemSpec, SMonsterSpec) into a concrete item kind or
// monster id on the current floor: appear keywords draw from the floor's item tables,
// "フロア出現" from its monster table, "@" forms pick an existing level variant, attribute
// forms a monster of that attribute. Applying a spec to the created item or monster is
// the items' and characters' business.
#pragma once

#include "tables/appear_item.h"
#include "tables/appear_monster.h"
#include "tables/no_id.h"

class IMonsterCatalog;
class IRandomSource;

struct SFloorChoice {
  // Ids below this are the companions' and special families, never drawn by attribute.
  static constexpr int kFirstOrdinaryMonster = 24;

  // The current floor's tables; a missing one counts as empty.
  SAppearItem* floorItems = nullptr;
  SAppearItem* shopItems = nullptr;
  SAppearItem* changeItems = nullptr;
  SAppearItem* treasureItems = nullptr;
  const SAppearMonster* floorMonsters = nullptr;
  const IMonsterCatalog* monsters = nullptr;
  IRandomSource* rand = nullptr;

  // A monster id, or kNoId. A "フロア出現" spec is redrawn from the floor's monster
  // table at most once, and not at all with `noRedraw`.
  int ResolveMonsterId(const SMonsterSpec& spec, bool noRedraw) const;
  // The item kind and its extra id (the monster of a heart, pot or soul); each -1 when
  // there is none (also when a draw gives the table's empty default entry).
  void ResolveItem(const SItemSpec& spec, int& item, int& extra) const;

 private:
  int ResolveByAttribute(const SMonsterSpec& spec) const;
  void ResolveItemIds(const SItemSpec& spec, int& item, int& extra) const;
  const SItemSpec& ChooseFrom(SAppearItem* table) const;
};
