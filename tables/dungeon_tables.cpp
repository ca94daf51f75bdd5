#include "tables/dungeon_tables.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "shell/error_log.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"

namespace {

SDungeonTables::KeptParseCheck g_keptParseCheck = nullptr;

// What a creature table's rows read besides its text: the floor and sub-floor (formulas
// and row ranges), the floors its ranges are tested against (from the floor and base
// tables), and for the item table the categories of this floor's specialty shop. The
// definitions the rows look up change only with the other tables, whose loads drop every
// kept parse.
using ParseKey = std::vector<int64_t>;

ParseKey CommonKey(IDungeonTableHost& host, const SDungeonData& table) {
  return {static_cast<int64_t>(table.GetTextRevision()), host.GetFloor(), host.GetSubFloor()};
}

ParseKey KeyOf(IDungeonTableHost& host, const SDungeonItemData& table) {
  ParseKey key = CommonKey(host, table);
  IDungeonTableServices& services = GetTableServices(host);
  const SDungeonFloorData* floorTable = services.GetFloorTable();
  key.push_back(floorTable ? floorTable->GetItemTableFloor(host.GetFloor()) : host.GetFloor());
  for (int kind : services.GetFloorShopCategories()) key.push_back(kind);
  return key;
}

ParseKey KeyOf(IDungeonTableHost& host, const SDungeonMonsterData& table) {
  // The effective floor and loop count are worked out before the text is parsed.
  ParseKey key = CommonKey(host, table);
  key.push_back(table.effectiveFloor);
  key.push_back(table.loopCount);
  return key;
}

ParseKey KeyOf(IDungeonTableHost& host, const SSpecialMonsterHouse& table) {
  ParseKey key = CommonKey(host, table);
  const SDungeonFloorData* floorTable = GetTableServices(host).GetFloorTable();
  key.push_back(floorTable ? floorTable->GetMonsterHouseTableFloor(host.GetFloor())
                           : host.GetFloor());
  return key;
}

// What the parse made of the text, without the text itself.
bool SameParse(const SDungeonItemData& a, const SDungeonItemData& b) {
  return a.floorItems == b.floorItems && a.shopItems == b.shopItems &&
         a.changeItems == b.changeItems && a.treasureItems == b.treasureItems;
}

bool SameParse(const SDungeonMonsterData& a, const SDungeonMonsterData& b) {
  return a.monsters == b.monsters && a.effectiveFloor == b.effectiveFloor &&
         a.loopCount == b.loopCount;
}

bool SameParse(const SSpecialMonsterHouse& a, const SSpecialMonsterHouse& b) {
  return a.names == b.names && a.weights == b.weights && a.total == b.total &&
         a.houses == b.houses && a.currentHouse == b.currentHouse;
}

}  // namespace

// Named, not anonymous: the tables' own class holds these.
namespace kept_parses {

// The parses of one table, as they stood right after parsing (a table changes as it is
// used: its weights are normalised on the first choice).
template <class Table>
class CTableParses : public SDungeonData::IParseMemo {
 public:
  explicit CTableParses(const char* name) : m_name(name) {}

  bool Reuse(IDungeonTableHost& host, SDungeonData& table) override {
    auto& t = static_cast<Table&>(table);
    m_key = KeyOf(host, t);
    const auto it = m_kept.find(m_key);
    m_checking = nullptr;
    if (it == m_kept.end()) return false;
    if (g_keptParseCheck != nullptr) {
      m_checking = &it->second;  // parsed anew and compared in Keep
      return false;
    }
    t = it->second;
    return true;
  }

  void Keep(const SDungeonData& table) override {
    const auto& t = static_cast<const Table&>(table);
    if (m_checking != nullptr) {
      if (g_keptParseCheck != nullptr) g_keptParseCheck(m_name, SameParse(*m_checking, t));
      m_checking = nullptr;
      return;
    }
    // A bound on what is kept: a dungeon has far fewer floors and texts than this.
    if (m_kept.size() >= kMaxKept) m_kept.clear();
    m_kept.insert_or_assign(std::move(m_key), t);
  }

  void Clear() {
    m_kept.clear();
    m_checking = nullptr;
  }

 private:
  static constexpr size_t kMaxKept = 512;
  const char* m_name;
  std::map<ParseKey, Table> m_kept;
  ParseKey m_key;
  const Table* m_checking = nullptr;
};

}  // namespace kept_parses

class SDungeonTables::CCreatureParses {
 public:
  kept_parses::CTableParses<SDungeonItemData> item{"item_table_parse"};
  kept_parses::CTableParses<SDungeonMonsterData> monster{"monster_table_parse"};
  kept_parses::CTableParses<SSpecialMonsterHouse> monsterHouse{"monster_house_table_parse"};

  SDungeonData::IParseMemo* For(int index) {
    switch (index) {
      case kItem: return &item;
      case kMonster: return &monster;
      case kMonsterHouse: return &monsterHouse;
      default: return nullptr;
    }
  }

  void Clear() {
    item.Clear();
    monster.Clear();
    monsterHouse.Clear();
  }
};

SDungeonTables::SKeptParses::SKeptParses() : parses(std::make_unique<CCreatureParses>()) {}
SDungeonTables::SKeptParses::SKeptParses(const SKeptParses&) : SKeptParses() {}
SDungeonTables::SKeptParses& SDungeonTables::SKeptParses::operator=(const SKeptParses&) {
  parses->Clear();
  return *this;
}
SDungeonTables::SKeptParses::~SKeptParses() = default;

void SDungeonTables::SetKeptParseCheck(KeptParseCheck check) { g_keptParseCheck = check; }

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
  // A kept parse is taken only where none of the parse's errors could reach the log.
  CErrorLog& log = host.GetErrorLog();
  const bool quiet = !log.enabled || host.IsBuiltinDungeon(host.GetDungeonName());
  int failed = 0;
  for (int index : order) {
    SDungeonData::IParseMemo* memo = m_kept.parses->For(index);
    // The other tables change what the creature rows read (definitions, loops): their
    // loads drop every kept parse.
    if (memo == nullptr && index != kFloor) m_kept.parses->Clear();
    if (Table(index).Load(host, folder, quiet ? memo : nullptr)) failed |= 1 << index;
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
