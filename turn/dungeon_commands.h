// The item and ally commands of the dungeon scene that the command dispatch puts to it:
// equipping and setting, putting down, picking up, destroying and throwing away, the soul
// checks, talking to an ally in front and releasing one. Each answers whether the command
// takes a turn; refusals post their message and change nothing. The menu choices that a
// replay or a resume repeats (tidying, names, tactics) are applied here too, the same way
// the menus apply them in normal play. The game, the replays and the dungeon simulator
// all run these one implementation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "turn/command_dispatch.h"

struct SGameResource;

// The magic power that rewriting the item into the kind costs.
int GetRewriteCost(SGameResource& game, uint16_t item, int kind);

// The tactic (12-17; anything else becomes 12) kept by a soul or heart item for the ally
// it makes; nothing for an item of another category. The party menu and a replay share it.
void SetSoulItemTactic(SGameResource& game, uint16_t item, int tactic);

class CDungeonCommands : public IDungeonOperations {
 public:
  explicit CDungeonCommands(SGameResource& game) : game_(game) {}

  // Set when a stairs command found the stairs underfoot; the caller clears it.
  bool stairsTaken = false;
  // Set when a talk began with the act button, which must be let go before it acts again;
  // the scene clears it.
  bool suppressAct = false;
  // Set when a resume's position record disagreed and its log was not used up, or a resume
  // met a logged record that is no command: the scene gives up the fast re-execution and
  // recovers from the saves. The scene clears it.
  bool reloadRequested = false;
  // Set when a replay or a resume met a logged record that is no command (the replay has
  // ended there); the floor's next start clears it.
  bool recordRefused = false;
  // The position and state checks of a replay or a resume that did not match, in their
  // order: where a re-execution parted from the run it recorded. Its reader clears it.
  std::vector<SActionRecord> failedChecks;

  // c 3 and the thing underfoot: the stairs leave the floor (a turn that raises the floor
  // change), a trap or a fixed warp goes off in the heroine's action; an item of the bag, a
  // pot in it or underfoot is used.
  bool UseTest(const SActionRecord& record) override;

  // c 1: a weapon, shield or charm is put on or taken off (a turn); arrows, staves, pens,
  // magic stones and big medals are set or unset in the trigger list (no turn).
  bool Equip(const SActionRecord& record) override;
  // c 7: the item goes onto the heroine's cell (a turn, none for a trap item).
  bool PutDown(const SActionRecord& record) override;
  // c 8 and a step onto a cell: the item or trap underfoot goes into the bag.
  bool PickUpUnderfoot(bool stepped) override;
  // c 12, 13, 14: the soul holds a monster, holds none, holds a living one.
  bool CallAllyTest(const SActionRecord& record) override;
  bool CaptureSoulTest(const SActionRecord& record) override;
  bool PossessTest(const SActionRecord& record) override;
  // c 17 destroy, 18 throw away: a bag item or the thing underfoot; destroyed ranks give
  // magic power. Always a turn.
  bool ListOperation(const SActionRecord& record) override;
  // Act forward at a living ally that is not helpless: the ally talk is queued on the
  // consequence stack and no attack follows.
  bool Talk(const SActionRecord& record) override;
  // Kind 34: the ally is released (never a turn).
  bool ReleaseAlly(const SActionRecord& record) override;
  // c 5: the item b leaves its pot for the bag. Always a turn, also when the bag is full.
  bool TakeOut(const SActionRecord& record) override;
  // c 9: the bag item b (or one in a pot of the bag) changes places with the item or trap
  // underfoot. A turn when the swap happened.
  bool ExchangeUnderfoot(const SActionRecord& record) override;
  // A group of item commands (kind 17): 3 collects the items to use or put into a pot, 5
  // takes each out of its pot, 7 puts each down around the heroine, 18 throws each away.
  bool ItemGroup(int subCommand, const std::vector<SActionRecord>& members,
                 std::vector<uint16_t>& potItems) override;
  void MarkItemsSeen(const SActionRecord& record) override;
  // The special skills, each for magic power: kind 25 takes the form of monster type b
  // and uses one of its skills (b 0 forgets the learned ability of row c, no turn); 26
  // uses skill b of the form she wears (a random one when b is none); 24 uses skill b of
  // her skill list on the item of bag slot c (20 underfoot, 255 none), or for the heroine
  // in her own form composes bag slots b and c; 27 composes for nothing; 40 composes the
  // item b with bag slot c; 43 rewrites the scroll b into kind c + 149. A refusal posts
  // its message and takes no turn. The record is left as the turn engine acts on it.
  bool UseSkill(SActionRecord& record) override;

  // The menu choices a replay or a resume repeats.
  // Kind 4: the bag (b 0xFFFF) or the pot b is tidied.
  void SortBagOrPot(int b) override;
  // Kind 32: the box (0-2) is tidied.
  void SortBox(int box) override;
  // Kinds 5 and 16: the player's name for an item kind, or for one item.
  void SetKindUserName(int kind, const std::string& name) override;
  void SetItemUserName(int item, const std::string& name) override;
  // Kind 11 in a replay or a resume: the auto-turn setting (0 none, 1 on, 2 one-on-one).
  void SetAutoTurn(int setting) override;
  // A replayed level-up bonus takes the logged choice without the menu.
  void ApplyGrowthChoice(int choice) override;
  // Kind 23: the tactic kept by the soul or heart item b.
  void SetSoulTactic(int soul, int tactic) override;
  // Kind 42: the tactic every new ally starts with.
  void SetBasicAllyTactic(int tactic) override;
  // A logged position record against the heroine's cell and facing.
  bool CheckReplayPosition(const SActionRecord& record) override;
  // A logged state check against the state's check value.
  bool CheckReplayState(const SActionRecord& record) override;
  // After a check that did not match in a resume: the scene is asked to give up the fast
  // re-execution and reload the floor (or the run) from the saves.
  void ReloadSuspend() override;
  // A logged record that is no command: a resume asks for the reload even at its log's
  // end; a replay shows "データが正しく記録されていません。" and ends.
  void RefuseLoggedRecord() override;

 private:
  // Places the item (bag or a pot of the bag) on the cell; false when the cell or the item
  // refuses. Appends "<name>を置いた。" to `text`.
  bool PlaceItemAt(uint16_t item, int x, int y, std::string& text);
  // Removes the item named by b (bag, pot or underfoot); false when nothing was removed.
  bool DiscardItem(int b, int subKind, int& ranks, std::string& text);
  // Moves the item from its pot in the bag into the bag; `text` gets the message. False
  // when it lies in no pot of the bag or the bag is full.
  bool TakeOutOfPot(uint16_t item, std::string& text);
  // Inside an identifying spell circle an item not yet known is identified and named.
  void IdentifyInCircle(uint16_t item);
  // The parts of the special skills.
  bool RewriteScroll(SActionRecord& record);
  bool TakeMonsterForm(SActionRecord& record);
  bool UseFormSkill(SActionRecord& record);
  bool UseOwnSkill(SActionRecord& record);
  bool Compose(SActionRecord& record);
  // Her think operation picks the skill's target; it must not turn her.
  void ThinkWithFacingKept();
  // The item of a bag slot (20 and above the item underfoot, 255 none); 0xFFFF none.
  uint16_t ItemOfSlot(int slot) const;
  // Takes a composition's material out of the bag, a pot of it or the cell underfoot.
  bool RemoveMaterial(uint16_t item);

  SGameResource& game_;
};
