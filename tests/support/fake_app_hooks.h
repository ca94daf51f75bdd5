// The frame loop's game hooks without a game: what CGameHooks answers before its game state
// exists. No run, no bag, no rule record, no names; nothing is recorded and no resume stamp
// is ever stored. Tests of the frame loop alone run on it, or derive from it to answer
// what they set.
#pragma once

#include <set>
#include <string>

#include "app/game_hooks.h"

namespace testsupport {

class CFakeAppHooks : public IAppGameHooks {
 public:
  void InitGameState() override {}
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
};

}  // namespace testsupport
