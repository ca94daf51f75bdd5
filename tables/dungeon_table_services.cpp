/*
 * These defaults let tables load on a host that has no game data behind it: lookups find nothing
 * and setters store nothing. The tables reach them through GetTableServices, which asks the host
 * for its own implementation and otherwise gets one shared neutral object.
 */
#include "tables/dungeon_table_services.h"

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_table_host.h"
#include "tables/no_id.h"

bool IDungeonTableServices::GetItemDef(uint16_t, bool, SItemDefFields&) const { return false; }

// Asks for the definition with the dungeon's override included. On failure both outputs stay as
// the caller set them.
bool IDungeonTableServices::GetItemAppearance(uint16_t kind, uint16_t& category,
                                              uint16_t& appearWeight) const {
  SItemDefFields def;
  if (!GetItemDef(kind, false, def)) return false;
  category = def.category;
  appearWeight = def.appearWeight;
  return true;
}

int IDungeonTableServices::GetMapImageNumber(const std::string&) const { return -1; }

const std::set<int>& IDungeonTableServices::GetFloorShopCategories() const {
  // Static because the caller receives a reference that must outlive the call.
  static const std::set<int> kEmpty;
  return kEmpty;
}

void IDungeonTableServices::SetItemOverride(uint16_t, const SItemDefFields&) {}

bool IDungeonTableServices::GetAbility(EAbilityKind, uint16_t, SAbilityFields&) const {
  return false;
}

void IDungeonTableServices::SetAbilityOverride(EAbilityKind, uint16_t, const SAbilityFields&) {}

uint16_t IDungeonTableServices::ParseAbilityMark(std::string_view& cursor, CErrorLog* log) const {
  if (cursor.empty()) return kNoId;
  // A lead byte at the very end counts as one byte, so the cursor never moves past the text.
  // Consuming the unknown mark lets a caller's loop go on to the next one.
  const size_t len =
      sjis::IsLeadByte(static_cast<unsigned char>(cursor[0])) && cursor.size() >= 2 ? 2 : 1;
  if (log) log->ReportDetail(SJ("存在しない特技です"), cursor.substr(0, len));
  cursor.remove_prefix(len);
  return kNoId;
}

bool IDungeonTableServices::GetMonsterRecord(uint16_t, SMonsterFields&) const { return false; }

void IDungeonTableServices::SetMonsterOverride(uint16_t, const SMonsterFields&) {}

int IDungeonTableServices::ParseBehaviour(const std::string& keyword, CErrorLog& log) const {
  log.ReportDetail(SJ("存在しない行動です"), keyword);
  return 0;
}

IDungeonTableServices& IDungeonTableHost::TableServices() {
  // The two interfaces are unrelated, so only a run-time cast can tell whether the host object
  // implements both.
  if (auto* services = dynamic_cast<IDungeonTableServices*>(this)) return *services;
  static IDungeonTableServices neutral;
  return neutral;
}

IDungeonTableServices& GetTableServices(IDungeonTableHost& host) { return host.TableServices(); }
