// The kinds of command record (SActionRecord::kind), each named once for what the player
// asked for, and the codes of the item commands that a record of kind kItem carries in c.
// The numbers are written to action logs and read back by replays, so they never change.
#pragma once

namespace command_kind {

inline constexpr int kNone = -1;        // no command
inline constexpr int kListEnd = 1;      // closes a list of items opened by kItemList
inline constexpr int kWait = 2;         // let one turn pass; b the trap (x * 256 + y) the
                                        // trigger list set off first, 0 none
inline constexpr int kFace = 3;         // turn to face a direction, without a turn
inline constexpr int kSortBagOrPot = 4;  // b 0xFFFF the bag, else the pot b
inline constexpr int kNameItemKind = 5;  // b the item kind, the text its name
inline constexpr int kWalk = 6;
inline constexpr int kDash = 7;
inline constexpr int kActForward = 8;   // attack, or talk to the one in front
inline constexpr int kItem = 9;         // an item command: b the item, c its item_command code
inline constexpr int kRest = 10;        // stay in place for a turn
inline constexpr int kSetAutoTurn = 11;
inline constexpr int kSetTriggerWindow = 12;
inline constexpr int kEraseAbilityChoice = 13;  // the slot chosen after kEraseAbilityMarker
inline constexpr int kDialogueDecision = 14;    // the decision after an ally, shop or box marker
inline constexpr int kListedItem = 15;          // one item of a list: b the item
inline constexpr int kItemMemo = 16;            // b the item, the text its memo
inline constexpr int kItemList = 17;            // kListedItem or kItem records up to kListEnd
inline constexpr int kTakeTurn = 18;
inline constexpr int kRandomDraw = 19;   // one draw of the game's generator, thrown away
inline constexpr int kPlayTime = 20;     // c the floor's play time in tenths of a second
inline constexpr int kGrowthChoice = 21;  // the level-up bonus chosen
inline constexpr int kAllyTactic = 22;   // b the ally slot, c the tactic
inline constexpr int kSoulTactic = 23;   // b the soul's item, c the tactic it keeps
inline constexpr int kSpecialSkill = 24;  // the heroine's own skill, or composing
inline constexpr int kLearnedAbility = 25;  // a learned monster's ability; b 0 forgets row c
inline constexpr int kFormSkill = 26;       // the skill of the monster form she has taken
inline constexpr int kFreeComposition = 27;  // composing by one who is not the heroine
inline constexpr int kSwapListEntries = 28;  // a 0 triggers, 1 skills, 2 abilities; b and c
inline constexpr int kToggleTrigger = 29;    // b the id, c 3 a skill, else a monster's ability
inline constexpr int kRemoveTrigger = 30;    // b the trigger's place
inline constexpr int kReturnToOwnForm = 31;
inline constexpr int kSortBox = 32;
inline constexpr int kSwapAllyOrder = 33;
inline constexpr int kReleaseAlly = 34;
inline constexpr int kCheckpointMark = 35;     // never a command: the action log's checkpoint
inline constexpr int kAllyTalkMarker = 36;     // a soul capture or a talk with an ally follows
inline constexpr int kShopTalkMarker = 37;     // a shopkeeper's talk follows
inline constexpr int kTransferMarker = 38;     // items into or out of a box or pot follow
inline constexpr int kEraseAbilityMarker = 39;  // the choice of an ability to erase follows
inline constexpr int kComposeOnBase = 40;       // composing on a base chosen from the list
inline constexpr int kTriggerToggled = 41;      // as kToggleTrigger, already applied by a menu
inline constexpr int kBasicAllyTactic = 42;
inline constexpr int kRewriteScroll = 43;  // c the new kind less item_kind::kScrollListBase
inline constexpr int kPosition = 44;       // the heroine's cell and facing, checked in replays
// c the check value of the run's state (24 bits), written beside a position record where
// a re-execution stands at the same point: checked in replays and continues. The log's
// layout reads any kind above 44 as one word, so a reader that knows no such record
// still keeps its place in the log.
inline constexpr int kStateCheck = 45;

inline constexpr int kFirst = kListEnd;
inline constexpr int kLast = kStateCheck;

}  // namespace command_kind

// The command codes of the item command window, carried in c of a kItem record.
namespace item_command {
inline constexpr int kNone = 0, kEquip = 1, kThrow = 2, kUse = 3, kLookInto = 4, kTakeOut = 5,
                     kBreak = 6, kPutDown = 7, kPickUp = 8, kExchange = 9, kNameKind = 10,
                     kDescribe = 11, kCall = 12, kCapture = 13, kPossess = 14, kTactics = 15,
                     kMemo = 16, kAbsorb = 17, kDiscard = 18, kCompose = 19, kChange = 20;
// A line that is shown but cannot be chosen (sealed or blocked).
inline constexpr int kUnusable = -1;
// The position of the thing under the heroine, after the bag's slots.
inline constexpr int kUnderfoot = 20;
}  // namespace item_command
