#include "tables/dungeon_tables.h"

#include <stdexcept>

#include "shell/error_log.h"
#include "tables/dungeon_table_host.h"

SDungeonData& SDungeonTables::Table(int index) {
  return const_cast<SDungeonData&>(static_cast<const SDungeonTables&>(*this).Table(index));
}

const SDungeonData& SDungeonTables::Table(int index) const {
  switch (index) {
    case kHeader: return header;
    case kBase: return base;
    case kFloor: return floor;
    case kItem: return item;
    case kMonster: return monster;
    case kMonsterHouse: return monsterHouse;
    case kItemConfig: return itemConfig;
    case kAbilityConfig: return abilityConfig;
    case kMonsterConfig: return monsterConfig;
    default: throw std::out_of_range("dungeon table index");
  }
}

int SDungeonTables::LoadInOrder(IDungeonTableHost& host, const std::string& folder,
                                std::initializer_list<int> order) {
  int failed = 0;
  for (int index : order) {
    if (Table(index).Load(host, folder)) failed |= 1 << index;
  }
  return failed;
}

void SDungeonTables::ForgetChangedTexts() {
  for (int index = 0; index < kCount; ++index) Table(index).ForgetIfChanged();
}

int SDungeonTables::LoadAll(IDungeonTableHost& host, const std::string& storedCopyFolder) {
  return LoadInOrder(host, storedCopyFolder,
                     {kHeader, kItemConfig, kAbilityConfig, kMonsterConfig, kBase, kFloor,
                      kItem, kMonster, kMonsterHouse});
}

int SDungeonTables::LoadFloor(IDungeonTableHost& host, const std::string& storedCopyFolder) {
  return LoadInOrder(host, storedCopyFolder, {kFloor, kItem, kMonster, kMonsterHouse});
}

int SDungeonTables::ReloadCreatureTables(IDungeonTableHost& host,
                                         const std::string& storedCopyFolder) {
  return LoadInOrder(host, storedCopyFolder, {kItem, kMonster, kMonsterHouse});
}

int SDungeonTables::LoadFloorBeforeBuild(IDungeonTableHost& host,
                                         const std::string& storedCopyFolder,
                                         bool& creaturesLoaded) {
  const int failed = LoadInOrder(host, storedCopyFolder, {kFloor});
  CErrorLog& log = host.GetErrorLog();
  const bool logged = log.enabled && !host.IsBuiltinDungeon(host.GetDungeonName());
  bool held = true;
  for (int index : {kItem, kMonster, kMonsterHouse}) {
    const SDungeonData& table = Table(index);
    held = held && table.HoldsTextFor(host, storedCopyFolder) && !table.GetStoredLines().empty();
  }
  if (logged || !held) {
    creaturesLoaded = true;
    return failed | ReloadCreatureTables(host, storedCopyFolder);
  }
  creaturesLoaded = false;
  log.SetSource(monsterHouse.GetLogLineAfterLoad(), monsterHouse.GetLogFileAfterLoad());
  return failed;
}
