// Fuzzes the floor, item, monster, monster-house and configuration tables: the input
// becomes every table file of one dungeon, which is loaded for a floor and a bonus floor
// with a few names and item definitions behind the rows, so keys, floor ranges, bonus
// sections, item and monster entries, traps, special floors and modifier cells are reached.
// The dungeon lies in the built-in folder, its files opening with the built-in marker: a
// user dungeon's files are found only after the built-in folder and the packs that could
// stand for it were looked for, a dozen failed opens and folder scans a file that took
// most of each execution, while the lines the parser sees are the same (the host's log is
// off, so the muting of a built-in dungeon's log changes nothing).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"
#include "tables/dungeon_tables.h"
#include "tables/name_lookup.h"

namespace {

class FuzzNames : public INameLookup {
 public:
  uint16_t GetItemKindByName(const std::string& name) const override {
    if (name == "a") return 1;
    if (name == "t") return 326;
    if (name == "u") return 349;
    return 0xFFFF;
  }
  int GetItemCategoryNumber(const std::string& name) const override {
    if (name == "w") return 1;
    if (name == "s") return 2;
    if (name == "p") return 13;
    return 0;
  }
  uint16_t FindMonsterIdByName(const std::string& name) const override {
    return name == "m" ? 28 : 0xFFFF;
  }
  uint16_t LookupAbilityId(const std::string& name) const override {
    return name == "k" ? 400 : 0xFFFF;
  }
  int GetCompanionCode(const std::string&) const override { return 255; }
  uint32_t ParseMonsterAttribute(const std::string& k) const override { return k == "x" ? 2 : 0; }
  int ParseInitialSleep(const std::string& k) const override { return k == "z" ? 2 : -1; }
};

class FuzzHost : public IDungeonTableHost, public IDungeonTableServices {
 public:
  // The log stays off: every entry rewrites the log file.
  FuzzHost() { log_.enabled = false; }
  std::string GetDungeonName() const override { return "F"; }
  int GetFloor() const override { return floor; }
  int GetSubFloor() const override { return subFloor; }
  std::string GetBaseDungeonName() const override { return std::string(); }
  bool IsBuiltinDungeon(const std::string& name) const override { return name == "F"; }
  std::string GetReplayFolder() const override { return std::string(); }
  CErrorLog& GetErrorLog() override { return log_; }
  void ShowErrorBox(const std::string&) override {}

  const SDungeonFloorData* GetFloorTable() const override { return &tables.floor; }
  const SDungeonBaseData* GetBaseTable() const override { return &tables.base; }
  bool GetItemDef(uint16_t kind, bool, SItemDefFields& out) const override {
    out = SItemDefFields();
    out.category = kind >= 325 ? 17 : 1;
    out.rank = static_cast<uint16_t>(kind % 3);
    out.appearWeight = 10;
    return kind < 355;
  }
  bool GetAbility(EAbilityKind, uint16_t, SAbilityFields& out) const override {
    out = SAbilityFields();
    return true;
  }
  bool GetMonsterRecord(uint16_t, SMonsterFields& out) const override {
    out = SMonsterFields();
    return true;
  }

  SDungeonTables tables;
  int floor = 3;
  int subFloor = 0;

 private:
  CErrorLog log_;
};

const std::filesystem::path& Folder() {
  return fuzzsupport::Folder("fuzz_dungeon_tables_", {"data/text/dungeon_traofajd/F", "dungeon"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = Folder();
  static FuzzNames names;
  SetNameLookup(&names);
  std::string text = std::string(SDungeonData::kBuiltinMarker) + "\r\n";
  text.append(reinterpret_cast<const char*>(data), size);
  for (const char* file : {"header.txt", "base.txt", "floor.txt", "item.txt", "monster.txt",
                           "monster_house.txt", "config_item.txt", "config_ability.txt",
                           "config_monster.txt"}) {
    fuzzsupport::WriteFile(folder / "data" / "text" / "dungeon_traofajd" / "F" / file, text);
  }
  FuzzHost host;
  host.tables.LoadAll(host, "");
  host.floor = 3;
  host.subFloor = 1;
  host.tables.LoadFloor(host, "");
  SDungeonTables copy = host.tables;
  copy.floor.Reset(1, 0);
  return 0;
}
