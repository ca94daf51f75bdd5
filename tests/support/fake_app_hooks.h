// The frame loop's game hooks over an empty game state: what CGameHooks answers before a
// run starts. InitGameState builds a game state that holds no tables (enough for the title's
// picture, its walkthrough and its menu); no run, no bag, no rule record, no names; nothing
// is recorded and no resume stamp is ever stored. Tests of the frame loop alone run on it,
// or derive from it to answer what they set.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "app/game_hooks.h"
#include "game/game_resource.h"
#include "records/game_service_factory.h"

namespace testsupport {

class CFakeAppHooks : public IAppGameHooks {
 public:
  void InitGameState() override {
    if (game_) return;
    factory_ = std::make_unique<CGameServiceFactory>();
    game_ = std::make_unique<SGameResource>(*factory_);
  }
  SGameResource* GetGame() override { return game_.get(); }
  int LoadSystemData() override { return 0; }
  int GetPlayMode() const override { return 0; }
  void RecordRunEnd() override {}
  void WriteEditRecords() override {}
  int StoreResumeStamp() override { return 1; }  // no action log is recorded
  void ApplySpeedSettings() override {}
  int ExportPlayData(const std::string&) override { return 1; }
  std::string GetDungeonName() const override { return {}; }
  std::string GetTitleSuffix() const override { return {}; }
  std::string GetBagListText() override { return {}; }
  bool TakeItemWindowChanged() override { return false; }
  const SSpecialRule* GetRunRule() const override { return nullptr; }
  std::string GetItemName(uint16_t) const override { return {}; }
  void CollectDictionary(std::set<uint16_t>&, std::set<uint16_t>&) const override {}

 private:
  // The game state goes before the factory it was built on.
  std::unique_ptr<CGameServiceFactory> factory_;
  std::unique_ptr<SGameResource> game_;
};

}  // namespace testsupport
