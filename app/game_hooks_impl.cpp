#include "app/game_hooks_impl.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "game/ability_catalog.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/system_data_loader.h"
#include "items/system_definition_services.h"
#include "platform/sjis.h"
#include "records/display_options.h"
#include "records/game_records.h"
#include "records/game_service_factory.h"
#include "records/play_data.h"
#include "records/play_data_export.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/file.h"
#include "shell/settings_file.h"
#include "turn/position_records.h"


CGameHooks::CGameHooks() : system_(std::make_unique<SSystemData>()) {}

CGameHooks::~CGameHooks() {
  game_.reset();
  definitions_.reset();
  if (factory_ && GetGameServiceFactory() == factory_) SetGameServiceFactory(previousFactory_);
  factory_.reset();
  system_.reset();
}

void CGameHooks::InitGameState() {
  if (game_) return;
  // Reads and writes never create folders; the run's files go into these two.
  for (const char* folder : {"save", "temp"}) {
    std::error_code ec;
    std::filesystem::create_directories(ToNativePath(folder), ec);
  }

  // The factory must be in place before the game state is built: the state creates its
  // subsystems through it in its constructor. The sources read the system data at call
  // time, so they answer from the tables once they are loaded.
  previousFactory_ = GetGameServiceFactory();
  factory_ = InstallGameServiceFactory();
  const CAbilityControl& abilities = system_->abilities;
  factory_->skillClassSource = [&abilities](uint16_t id) {
    if (!abilities.HasAbility(CAbilityControl::kCharacterTable, id)) return -1;
    return static_cast<int>(abilities.GetAbility(CAbilityControl::kCharacterTable, id).cost);
  };
  factory_->abilityNameSource = [&abilities](uint16_t id) { return abilities.GetAbilityName(id, false); };
  // The roster's characters read their monster records and ability counts from the
  // system data, so battle between them works from the first blow.
  factory_->monsterTable = &system_->monsters;
  factory_->abilityTables = &system_->abilities;

  game_ = std::make_unique<SGameResource>();
  if (timeSource) game_->timeSource = timeSource;
  if (saveTimeSource) game_->saveTimeSource = saveTimeSource;
  if (runSeedSource) game_->runSeedSource = runSeedSource;
  definitions_ = std::make_unique<CSystemDefinitionServices>(*system_);
  game_->definitions = definitions_.get();
  game_->abilities = std::make_unique<CAbilityCatalog>(system_->abilities);
  CItemControl* items = &ItemsOf(*game_);
  items->SetDefinitions(&system_->items);
  items->SetAbilities(&system_->abilities);
  // The item dictionary written at exit takes every kind the item control has seen,
  // unless a test installed its own answer.
  if (!itemKindSeen) itemKindSeen = [items](uint16_t kind) { return items->IsKindSeen(kind); };
  CGameRecords::ReadEditRecords(*game_);
  game_->advice.ReadText(game_.get());
  ApplyDisplayOptions(*game_);
}

int CGameHooks::LoadSystemData() {
  if (!game_) return 1;
  const int result = ::LoadSystemData(*system_, &game_->dungeonName);
  systemLoaded_ = result == 0;
  game_->baseShop.clear();
  for (const SBaseShopEntry& entry : system_->baseShop) {
    SGameResource::SBaseShopEntry shop;
    shop.kind = entry.item;
    shop.stockAtNewGame = entry.stockMark;
    shop.count = entry.count;
    shop.cost = entry.cost;
    game_->baseShop.push_back(shop);
  }
  return result;
}

int CGameHooks::GetPlayMode() const { return game_ ? game_->playMode : SGameResource::kPlayModeNormal; }

void CGameHooks::RecordRunEnd() {
  if (!game_) return;
  // Both only act while a run of a chosen save slot is recorded in normal play.
  RecordRunAtClose(*game_);
}

void CGameHooks::WriteEditRecords() {
  if (game_) game_->records->WriteEditRecords(*game_);
}

int CGameHooks::StoreResumeStamp() {
  // Closing the window in the middle of a recorded run suspends it: the log was flushed by
  // RecordRunEnd, and the pending stamp lets the next start resume it. Outside a recorded
  // run (no slot, a closed log, a resume or a replay) nothing is stored.
  if (!game_ || game_->playMode != SGameResource::kPlayModeNormal) return 1;
  // A stamp of an earlier point than where the run stands (a write that failed, which the
  // player was told of) is stored all the same.
  const int stored = game_->records->StoreResumeStamp(*game_, true);
  return stored == 3 ? 0 : stored;
}

// The message window kept by the game state only records its history; it has no speed or
// drawing settings to take.
void CGameHooks::ApplySpeedSettings() {
  if (game_) ApplyDisplayOptions(*game_);
}

// The camp's unlocks (player choice, companions) are not kept yet: the export writes the
// heroine's own records.
int CGameHooks::ExportPlayData(const std::string& packagePath) {
  if (!game_) return 1;
  return ::ExportPlayData(*game_, packagePath, SPlayExportOptions{});
}

std::string CGameHooks::GetDungeonName() const { return game_ ? game_->dungeonName : std::string(); }

std::string CGameHooks::GetTitleSuffix() const {
  if (!game_ || game_->dungeonName.empty()) return {};
  std::string suffix;
  if (game_->baseData.debugMode) suffix += SJ("デバッグ");
  if (game_->playTimeTotal > 0 && GetGlobalConfig().showPlayTime) suffix += " " + game_->GetPlayTimeText();
  return suffix;
}

std::string CGameHooks::GetBagListText() {
  // Without a game state there is no bag to show.
  if (!game_) return {};
  return game_->GetBagListText();
}

bool CGameHooks::TakeItemWindowChanged() {
  if (!game_ || game_->itemWindowRefresh == 0) return false;
  game_->itemWindowRefresh = 0;
  return true;
}

const SSpecialRule* CGameHooks::GetRunRule() const {
  if (!game_ || game_->dungeonName.empty()) return nullptr;
  return &game_->specialRule;
}

std::string CGameHooks::GetItemName(uint16_t kind) const {
  if (!systemLoaded_) return {};
  return system_->items.GetItemName(kind, true);
}

void CGameHooks::CollectDictionary(std::set<uint16_t>& monsters, std::set<uint16_t>& items) const {
  if (!game_) return;
  // The monster kinds one of the four totals holds a defeat of.
  for (const PlayDataService& total : game_->characterPlayData) {
    if (!total) continue;
    for (const auto& [kind, count] : total->Maps[IPlayData::kDefeatedMonsters])
      if (count > 0 && kind <= 0xFFFF) monsters.insert(static_cast<uint16_t>(kind));
  }
  if (!itemKindSeen) return;
  for (uint32_t kind = 0; kind <= 0xFFFF; ++kind)
    if (itemKindSeen(static_cast<uint16_t>(kind))) items.insert(static_cast<uint16_t>(kind));
}

std::unique_ptr<IAppGameHooks> MakeGameHooks() { return std::make_unique<CGameHooks>(); }
