// A stand-in for the game behind the floor, item, monster, monster-house and
// configuration tables: a handful of item definitions (weapons, shields, food, traps),
// monsters and abilities, map image names, the floor's shop restriction and the three
// dungeon override maps, with the table host of the other table tests.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dungeon_test_host.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_table_services.h"
#include "tables/dungeon_tables.h"
#include "tables/name_lookup.h"

namespace dungeon_tables_test {

// Name lookup over fixed maps whose keys are Shift-JIS, as the table text is when it is looked up.
// Categories, monsters, skills and attributes are known from construction, but items only once
// AddItem is called, so a fresh instance knows no item.
class Names : public INameLookup {
 public:
  Names() {
    categories_ = {{SJ("武器"), 1}, {SJ("盾"), 2}, {SJ("食料"), 4}, {SJ("草"), 5},
                   {SJ("巻物"), 6}, {SJ("壺"), 10}, {SJ("魂の壺"), 13}, {SJ("罠"), 17}};
    monsters_ = {{SJ("スライム"), 28}, {SJ("大スライム"), 29}, {SJ("ドラゴン"), 40}};
    skills_ = {{SJ("炎の息"), 400}, {SJ("回復"), 401}};
    // Attribute values are single bits, so 0 is free to mean an unknown keyword.
    attributes_ = {{SJ("獣"), 2}, {SJ("飛"), 4}, {SJ("死"), 16}};
  }
  void AddItem(const std::string& name, uint16_t kind) { items_[name] = kind; }

  uint16_t GetItemKindByName(const std::string& name) const override {
    // 0xFFFF means "no such item" and is the largest value the return type holds, so no item may
    // be registered under that kind.
    return static_cast<uint16_t>(Find(items_, name, 0xFFFF));
  }
  int GetItemCategoryNumber(const std::string& name) const override {
    return Find(categories_, name, 0);
  }
  uint16_t FindMonsterIdByName(const std::string& name) const override {
    return static_cast<uint16_t>(Find(monsters_, name, 0xFFFF));
  }
  // Items are searched before skills, so an item hides a skill of the same name. 鉄の剣 gives its
  // item kind 1, while 炎の息 is no item and gives 400.
  uint16_t LookupAbilityId(const std::string& name) const override {
    const int kind = Find(items_, name, 0xFFFF);
    return static_cast<uint16_t>(kind != 0xFFFF ? kind : Find(skills_, name, 0xFFFF));
  }
  int GetCompanionCode(const std::string&) const override { return 255; }
  uint32_t ParseMonsterAttribute(const std::string& keyword) const override {
    return static_cast<uint32_t>(Find(attributes_, keyword, 0));
  }
  // 0 is a valid answer here (no initial sleep), so an unknown keyword gives -1 instead.
  int ParseInitialSleep(const std::string& keyword) const override {
    if (keyword == SJ("なし") || keyword == SJ("無し")) return 0;
    if (keyword == SJ("浅い")) return 2;
    if (keyword == SJ("深い")) return 4;
    return -1;
  }

 private:
  static int Find(const std::map<std::string, int>& map, const std::string& key, int none) {
    const auto it = map.find(key);
    return it == map.end() ? none : it->second;
  }
  std::map<std::string, int> items_, categories_, monsters_, skills_, attributes_;
};

// The table host with the game's services; the floor and base tables it hands out are
// those of its own table set.
class Host : public dungeon_test::TestHost, public IDungeonTableServices {
 public:
  // Loads run against this host and read the floor and base tables back from this same set, so a
  // table sees what was loaded before it.
  SDungeonTables tables;
  // When false, both table getters return null, which lets a test load a table on its own.
  bool offerTables = true;
  std::set<int> shopCategories;
  // Built-in definitions stay apart from the overrides, so clearing the overrides brings the
  // built-in values back.
  std::map<uint16_t, SItemDefFields> itemDefs;
  std::map<uint16_t, SItemDefFields> itemOverrides;
  // Keyed by ability kind as well as id, so one id can have separate records for a weapon and a
  // character.
  std::map<std::pair<int, uint16_t>, SAbilityFields> abilities;
  std::map<std::pair<int, uint16_t>, SAbilityFields> abilityOverrides;
  std::map<uint16_t, SMonsterFields> monsterRecords;
  std::map<uint16_t, SMonsterFields> monsterOverrides;
  // Empty unless a test fills it; until then each mark read counts as unknown.
  std::map<std::string, uint16_t> abilityMarks;
  int itemOverrideClears = 0;

  Host() {
    dungeon = "D";
    floor = 1;
    subFloor = 0;
  }

  // Registers an item definition and its name.
  void AddItem(Names& names, const char* name, uint16_t kind, uint16_t category,
               uint16_t weight, uint16_t rank = 1) {
    // Registers the item twice, as a definition by kind and as a name in `names`; a table row
    // finds it only while that `names` is the installed lookup. The base value 5 and maximum 10
    // are the same for each item.
    SItemDefFields def;
    def.category = category;
    def.appearWeight = weight;
    def.rank = rank;
    def.baseValue = 5;
    def.maxValue = 10;
    def.name = SJ(name);
    def.description = "desc";
    itemDefs[kind] = def;
    names.AddItem(SJ(name), kind);
  }

  const SDungeonFloorData* GetFloorTable() const override {
    return offerTables ? &tables.floor : nullptr;
  }
  const SDungeonBaseData* GetBaseTable() const override {
    return offerTables ? &tables.base : nullptr;
  }
  bool GetItemDef(uint16_t kind, bool builtinOnly, SItemDefFields& out) const override {
    // With builtinOnly set, an override is skipped even if there is one. On failure `out` is left
    // untouched.
    if (!builtinOnly) {
      const auto o = itemOverrides.find(kind);
      if (o != itemOverrides.end()) {
        out = o->second;
        return true;
      }
    }
    const auto it = itemDefs.find(kind);
    if (it == itemDefs.end()) return false;
    out = it->second;
    return true;
  }
  int GetMapImageNumber(const std::string& name) const override {
    if (name == SJ("洞窟")) return 3;
    if (name == SJ("森")) return 7;
    return -1;
  }
  const std::set<int>& GetFloorShopCategories() const override { return shopCategories; }
  void ClearItemOverrides() override {
    itemOverrides.clear();
    // Counted so that a test can tell that a load cleared the overrides even when there were none
    // to remove.
    ++itemOverrideClears;
  }
  void SetItemOverride(uint16_t kind, const SItemDefFields& def) override {
    itemOverrides.emplace(kind, def);  // a stored definition is kept
  }
  void ClearAbilityOverrides() override { abilityOverrides.clear(); }
  // Reads the built-in abilities only; unlike items and monsters, a stored override does not show
  // here.
  bool GetAbility(EAbilityKind kind, uint16_t id, SAbilityFields& out) const override {
    const auto it = abilities.find({static_cast<int>(kind), id});
    if (it == abilities.end()) return false;
    out = it->second;
    return true;
  }
  void SetAbilityOverride(EAbilityKind kind, uint16_t id, const SAbilityFields& rec) override {
    // As with items, the first record stored for a key stays until the overrides are cleared.
    abilityOverrides.emplace(std::make_pair(static_cast<int>(kind), id), rec);
  }
  uint16_t ParseAbilityMark(std::string_view& cursor, CErrorLog* log) const override {
    // At the end of its text the reader gives "no ability".
    if (cursor.empty()) return 0xFFFF;
    // A mark is one Shift-JIS character: two bytes after a lead byte, otherwise one. The size
    // check keeps a lead byte at the very end from being taken as two.
    const size_t len =
        sjis::IsLeadByte(static_cast<unsigned char>(cursor[0])) && cursor.size() > 1 ? 2 : 1;
    const std::string mark(cursor.substr(0, len));
    // The cursor moves on before the lookup, so a caller looping over the text gets past unknown
    // marks too.
    cursor.remove_prefix(len);
    const auto it = abilityMarks.find(mark);
    if (it != abilityMarks.end()) return it->second;
    if (log) log->ReportDetail(SJ("存在しない特技です"), mark);
    return 0xFFFF;
  }
  void ClearMonsterOverrides() override { monsterOverrides.clear(); }
  // Overrides come first, so a caller sees a monster as the dungeon has already changed it.
  bool GetMonsterRecord(uint16_t id, SMonsterFields& out) const override {
    const auto o = monsterOverrides.find(id);
    if (o != monsterOverrides.end()) {
      out = o->second;
      return true;
    }
    const auto it = monsterRecords.find(id);
    if (it == monsterRecords.end()) return false;
    out = it->second;
    return true;
  }
  void SetMonsterOverride(uint16_t id, const SMonsterFields& rec) override {
    monsterOverrides.emplace(id, rec);
  }
  int ParseBehaviour(const std::string& keyword, CErrorLog& log) const override {
    if (keyword == SJ("通常")) return 0;
    if (keyword == SJ("逃げる")) return 2;
    log.ReportDetail(SJ("存在しない行動です"), keyword);
    // The same value as for 通常; only the log entry tells an unknown keyword apart.
    return 0;
  }
};

// A temp game folder with the names installed over the folder's own test names.
class Game {
 public:
  Game() {
    // Weapons, shields, food, grass, and the traps 325..348 with ranks 1..3 by kind.
    host.AddItem(names, "鉄の剣", 1, 1, 10, 2);
    host.AddItem(names, "銅の剣", 2, 1, 20, 1);
    host.AddItem(names, "木の盾", 50, 2, 10);
    host.AddItem(names, "おにぎり", 106, 4, 30);
    host.AddItem(names, "薬草", 200, 5, 40);
    // Traps carry appearance weight 0.
    host.AddItem(names, "落とし穴", 325, 17, 0, 1);
    host.AddItem(names, "地雷", 326, 17, 0, 2);
    host.AddItem(names, "毒矢", 327, 17, 0, 2);
    host.AddItem(names, "睡眠ガス", 340, 17, 0, 2);
    host.AddItem(names, "転び石", 348, 17, 0, 3);
    host.AddItem(names, "大きな転び石", 349, 17, 0, 3);
    // Runs after the folder member is constructed, so these names replace the folder's. The lookup
    // is given the address of a member, so a Game must stay where it was built.
    SetNameLookup(&names);
  }

  // Writes one table of the user dungeon `host.dungeon`.
  void Write(const std::string& file, const std::string& utf8) {
    // The path uses the dungeon name at the time of the call, so set host.dungeon before writing.
    folder.WriteTable("dungeon/" + host.dungeon + "/" + file, utf8);
  }
  // Start of a log entry up to the line number; the caller adds the rest, as in At("item.txt") +
  // "2:" and the message.
  std::string At(const std::string& file) const {
    return "dungeon/" + host.dungeon + "/" + file + " line ";
  }
  std::vector<std::string> Log() const { return folder.LogEntries(); }

  dungeon_test::GameFolder folder;  // installs its own names; ours go over them
  Names names;
  Host host;
};

}  // namespace dungeon_tables_test
