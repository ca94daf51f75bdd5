// The dungeon scene's item and skill operations for dispatch tests: each answers what the
// test sets and records the calls by name.
#pragma once

#include <string>
#include <vector>

#include "turn/command_dispatch.h"

namespace turnfixture {

// All operations share one list in call order, so a test can compare the whole sequence a command
// sets off. The labels are shorter than some method names, PickUpUnderfoot being noted as PickUp,
// and tests must match the labels.
class CFakeOperations : public IDungeonOperations {
 public:
  std::vector<std::string> calls;
  bool answer = true;        // the item and skill operations' answer
  bool talkHandled = false;  // Talk: handled without a turn
  // Both replay checks agree by default; a test sets one to false to see how a mismatch is
  // handled.
  bool positionMatches = true;
  bool stateMatches = true;

  // The call is noted before the answer is given, so an operation that is refused still appears in
  // the list.
  bool Note(const char* name) {
    calls.emplace_back(name);
    return answer;
  }
  bool Equip(const SActionRecord&) override { return Note("Equip"); }
  bool UseTest(const SActionRecord&) override { return Note("UseTest"); }
  bool TakeOut(const SActionRecord&) override { return Note("TakeOut"); }
  bool PutDown(const SActionRecord&) override { return Note("PutDown"); }
  bool PickUpUnderfoot(bool) override { return Note("PickUp"); }
  bool ExchangeUnderfoot(const SActionRecord&) override { return Note("Exchange"); }
  bool CallAllyTest(const SActionRecord&) override { return Note("CallAlly"); }
  bool CaptureSoulTest(const SActionRecord&) override { return Note("CaptureSoul"); }
  bool PossessTest(const SActionRecord&) override { return Note("Possess"); }
  bool ListOperation(const SActionRecord&) override { return Note("List"); }
  // Talk bypasses Note because its result has another meaning: changing answer does not affect it.
  bool Talk(const SActionRecord&) override {
    calls.emplace_back("Talk");
    return talkHandled;
  }
  bool UseSkill(SActionRecord&) override { return Note("Skill"); }
  // Stays at -1 until ItemGroup is called, then holds the last sub-command.
  int groupSubCommand = -1;
  bool ItemGroup(int subCommand, const std::vector<SActionRecord>& members,
                 std::vector<uint16_t>& potItems) override {
    groupSubCommand = subCommand;
    // The b values are appended in member order, so members with b 4 and 9 add 4, 9. This happens
    // even when answer is false.
    for (const SActionRecord& m : members) potItems.push_back(static_cast<uint16_t>(m.b));
    return Note("ItemGroup");
  }
  bool ReleaseAlly(const SActionRecord&) override { return Note("ReleaseAlly"); }
  void SortBagOrPot(int) override { calls.emplace_back("Sort"); }
  void SortBox(int) override { calls.emplace_back("SortBox"); }
  // The name becomes part of the entry after a space, while the number is not recorded.
  void SetKindUserName(int, const std::string& name) override {
    calls.emplace_back("KindName " + name);
  }
  void SetItemUserName(int, const std::string& name) override {
    calls.emplace_back("ItemName " + name);
  }
  void SetAutoTurn(int) override { calls.emplace_back("AutoTurn"); }
  void ApplyGrowthChoice(int) override { calls.emplace_back("Growth"); }
  void SetSoulTactic(int, int) override { calls.emplace_back("SoulTactic"); }
  void SetBasicAllyTactic(int) override { calls.emplace_back("BasicTactic"); }
  bool CheckReplayPosition(const SActionRecord&) override {
    calls.emplace_back("Position");
    return positionMatches;
  }
  bool CheckReplayState(const SActionRecord&) override {
    calls.emplace_back("State");
    return stateMatches;
  }
  void ReloadSuspend() override { calls.emplace_back("Reload"); }
  void RefuseLoggedRecord() override { calls.emplace_back("Refuse"); }
  void MarkItemsSeen(const SActionRecord&) override { calls.emplace_back("Seen"); }
};

}  // namespace turnfixture
