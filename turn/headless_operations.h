// The answers of the command dispatch without a dungeon scene: picking up the item
// underfoot, taking the stairs underfoot (a turn that raises the floor change; the caller
// builds the next floor when `stairsTaken` is set), using or throwing a bag row that holds
// an item (a turn passes; the item handlers come with the item actions). Everything else
// is refused without a turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "turn/command_dispatch.h"

struct SGameResource;

class CHeadlessOperations : public IDungeonOperations {
 public:
  explicit CHeadlessOperations(SGameResource& game) : game_(game) {}

  // Set when a stairs command found the stairs underfoot; the caller clears it.
  bool stairsTaken = false;

  bool Equip(const SActionRecord&) override { return false; }
  bool UseTest(const SActionRecord& record) override;
  bool TakeOut(const SActionRecord&) override { return false; }
  bool PutDown(const SActionRecord&) override { return false; }
  bool PickUpUnderfoot(bool automatic) override;
  bool ExchangeUnderfoot(const SActionRecord&) override { return false; }
  bool CallAllyTest(const SActionRecord&) override { return false; }
  bool CaptureSoulTest(const SActionRecord&) override { return false; }
  bool PossessTest(const SActionRecord&) override { return false; }
  bool ListOperation(const SActionRecord&) override { return false; }
  bool Talk(const SActionRecord&) override { return false; }
  bool UseSkill(SActionRecord&) override { return false; }
  bool ItemGroup(int, const std::vector<SActionRecord>&, std::vector<uint16_t>&) override {
    return false;
  }
  bool ReleaseAlly(const SActionRecord&) override { return false; }
  void SortBagOrPot(int) override {}
  void SortBox(int) override {}
  void SetKindUserName(int, const std::string&) override {}
  void SetItemUserName(int, const std::string&) override {}
  void SetAutoTurn(int) override {}
  // A replayed level-up bonus takes the logged choice without the menu.
  void ApplyGrowthChoice(int choice) override { CharactersOf(game_).ApplyGrowthChoice(choice, game_); }
  void SetSoulTactic(int, int) override {}
  void SetBasicAllyTactic(int) override {}
  bool CheckReplayPosition(const SActionRecord&) override { return true; }
  void ReloadSuspend() override {}
  void MarkItemsSeen(const SActionRecord&) override {}

 protected:
  SGameResource& game_;
};

