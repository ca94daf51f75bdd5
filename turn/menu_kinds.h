// The menu kinds, each named once: what a caller asks the menu scene for (the scene
// factory's parameter when the menu scene is called). The dungeon, the camp, the title
// and the turn engine's actions ask for them; the menu scene turns each into its first
// screen. The numbers stay as they are: saved and logged data may hold them.
#pragma once

inline constexpr int kMenuKindTitleYesNo = -4;           // a yes/no question over the title
inline constexpr int kMenuKindCampYesNo = -3;            // a yes/no question over the camp
inline constexpr int kMenuKindTitle = -2;                // the title menu
inline constexpr int kMenuKindCamp = -1;                 // the camp menu
inline constexpr int kMenuKindCommand = 0;               // the dungeon command menu
inline constexpr int kMenuKindStairs = 1;                // "go down the stairs?"
inline constexpr int kMenuKindUnderfoot = 2;             // the item under the heroine
inline constexpr int kMenuKindQuestion = 3;              // a yes/no question of the turn engine
inline constexpr int kMenuKindSale = 4;                  // the bag, to sell to a shopkeeper
inline constexpr int kMenuKindAbilityRemoval = 5;        // the ability-removal scroll
inline constexpr int kMenuKindReopenPot = 6;             // the bag again, on the pot just used
inline constexpr int kMenuKindResult = 7;                // the result screen at the end of a run
inline constexpr int kMenuKindRetry = 8;                 // try again, or leave for camp or title
inline constexpr int kMenuKindKeeper = 9;                // the storage keeper's services
inline constexpr int kMenuKindResidentShop = 10;         // the first resident's counter
inline constexpr int kMenuKindSecondResidentShop = 11;   // the second resident's counter
inline constexpr int kMenuKindResidentTalk = 12;         // the first resident, talking
inline constexpr int kMenuKindSecondResidentTalk = 13;   // the second resident, talking
inline constexpr int kMenuKindReplayFloor = 20;          // the floor a replay jumps to
inline constexpr int kMenuKindMessageHistory = 100;      // the message log
inline constexpr int kMenuKindGrowthChoice = 101;        // the level-up bonus
inline constexpr int kMenuKindTriggerWindow = 102;       // the quick skill window
inline constexpr int kMenuKindBag = 103;                 // the bag list
inline constexpr int kMenuKindSkillItem = 104;           // the item a skill works on
inline constexpr int kMenuKindJoin = 105;                // a defeated monster asks to join
inline constexpr int kMenuKindAbilityCheck = 106;        // the abilities, only to look at
inline constexpr int kMenuKindAllyWithPot = 107;         // an ally who can go back into its pot
inline constexpr int kMenuKindComposition = 108;         // the base item of a composition
inline constexpr int kMenuKindAllAllyTactics = 109;      // every ally's tactic
inline constexpr int kMenuKindCompanionCompose = 110;    // a companion who composes
inline constexpr int kMenuKindCompanionCheck = 111;      // a companion who checks abilities
inline constexpr int kMenuKindTalk = 112;                // talking to an ally
inline constexpr int kMenuKindTactics = 113;             // the tactic of the ally in front
inline constexpr int kMenuKindAllyHolding = 114;         // an ally holding an item
inline constexpr int kMenuKindAllyHoldingWithPot = 115;  // ... who can also go back into its pot
inline constexpr int kMenuKindBox = 200;                 // a box: put in or take out
inline constexpr int kMenuKindBoxPut = 201;              // the bag, to put into a box
inline constexpr int kMenuKindBoxTake = 202;             // a box's contents, to take out
inline constexpr int kMenuKindShop = 205;                // a shopkeeper: nothing, or sell
inline constexpr int kMenuKindShopPayment = 206;         // a shopkeeper owed money: pay, or sell
