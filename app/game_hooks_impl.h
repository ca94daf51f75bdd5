// The frame loop's view of the real game: the one master game state of the process, the
// system tables read once at start-up and the definition services the dungeon tables read
// through the game state.
//
// Start-up order: InitGameState installs the service factory of this program, builds the
// game state over it (which starts a new game), wires the definitions, the ability
// catalogue and the item control to the system data, and reads the edit-dungeon records
// and the advice book. LoadSystemData then fills the system data in place, so
// everything wired before sees the loaded tables without being rebuilt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/game_hooks.h"

struct SGameResource;
struct SSystemData;
class CSystemDefinitionServices;
class CAbilityCatalog;
class CGameServiceFactory;
class IGameServiceFactory;

class CGameHooks : public IAppGameHooks {
 public:
  CGameHooks();
  // Drops the game state first (it points at the definitions), then the system data, and
  // puts back the service factory that was installed before InitGameState.
  ~CGameHooks() override;
  CGameHooks(const CGameHooks&) = delete;
  CGameHooks& operator=(const CGameHooks&) = delete;

  void InitGameState() override;
  // Reads every system table (one error box on failure) and hands the camp shop list to
  // the game state; 0 read, 1 failed. Before InitGameState: 1 without reading.
  int LoadSystemData() override;
  int GetPlayMode() const override;
  void RecordRunEnd() override;
  void WriteEditRecords() override;
  int StoreResumeStamp() override;
  void ApplySpeedSettings() override;
  int ExportPlayData(const std::string& fileName) override;
  std::string GetDungeonName() const override;
  std::string GetTitleSuffix() const override;

  std::string GetBagListText() override;
  bool TakeItemWindowChanged() override;
  const SSpecialRule* GetRunRule() const override;
  std::string GetItemName(uint16_t kind) const override;
  void CollectDictionary(std::set<uint16_t>& monsters, std::set<uint16_t>& items) const override;

  // Null before InitGameState.
  SGameResource* GetGame() { return game_.get(); }
  const SGameResource* GetGame() const { return game_.get(); }
  SSystemData& GetSystemData() { return *system_; }
  bool IsSystemDataLoaded() const { return systemLoaded_; }

  // Handed to the game state when InitGameState builds it (null: the real clocks). The
  // headless driver sets them so that its runs do not depend on the wall clock.
  uint32_t (*timeSource)() = nullptr;
  void (*saveTimeSource)(std::array<int16_t, 6>& time) = nullptr;
  // Handed to the game state as its run-seed source (empty: the clock).
  std::function<void(int& seed, uint16_t& secondSeed)> runSeedSource;

  // Whether the item control has marked an item kind as seen. The item control does not
  // answer this yet; until it is wired here the item dictionary only keeps what its file
  // held.
  std::function<bool(uint16_t kind)> itemKindSeen;

 private:
  // Member order is the order of construction; the game state is destroyed first.
  std::unique_ptr<SSystemData> system_;
  std::unique_ptr<CSystemDefinitionServices> definitions_;
  std::shared_ptr<IGameServiceFactory> previousFactory_;
  std::shared_ptr<CGameServiceFactory> factory_;
  std::unique_ptr<SGameResource> game_;
  bool systemLoaded_ = false;
};

// The hooks the program and the headless driver run the frame loop with.
std::unique_ptr<IAppGameHooks> MakeGameHooks();
