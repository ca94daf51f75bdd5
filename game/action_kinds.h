// The kinds of the action queue's entries. Each kind has one handler; the rules push an
// entry of a kind and the queue runs its handler frame by frame until it finishes.
#pragma once

namespace action_kind {

inline constexpr int kAttack = 1;               // a character attacks the cell in front
inline constexpr int kMeleeHit = 2;             // a blow lands on its target
inline constexpr int kPause = 3;                // a one-frame pause
inline constexpr int kDefeat = 4;               // a character is defeated
inline constexpr int kDigWall = 5;              // a blow digs into a diggable wall
inline constexpr int kShopkeeper = 6;           // the heroine talks to a shopkeeper
inline constexpr int kTalkToAlly = 7;           // the heroine talks to an ally
inline constexpr int kSoulCapture = 8;          // a caught soul asks to join the party
inline constexpr int kStorageKeeper = 9;        // the storage keeper's deposit and milestone gifts
inline constexpr int kBox = 10;                 // items go into or out of a box
inline constexpr int kDropItems = 11;           // a defeated character drops its items
inline constexpr int kItemLanding = 12;         // a falling item lands
inline constexpr int kFlushLanding = 13;        // the items still falling land at once
inline constexpr int kSkill = 14;               // a character uses a skill
inline constexpr int kWarp = 15;                // a character warps
inline constexpr int kSlideTo = 16;             // a character slides to a cell
inline constexpr int kMoveTo = 17;              // a character moves to a cell
inline constexpr int kTrip = 18;                // a character trips
inline constexpr int kConfusionSpin = 19;       // a character spins in confusion
inline constexpr int kKnockback = 20;           // a character is knocked back
inline constexpr int kEat = 21;                 // the heroine eats
inline constexpr int kDrink = 22;               // the heroine drinks
inline constexpr int kReadScroll = 23;          // the heroine reads a scroll
inline constexpr int kWaveStaff = 24;           // a staff is waved
inline constexpr int kDrawCircle = 25;          // a pen draws a spell circle
inline constexpr int kUseMagicStone = 26;       // a magic stone is used on an item
inline constexpr int kUsePot = 27;              // a pot is used
inline constexpr int kUseHeart = 28;            // a heart is used
inline constexpr int kUseSoulPot = 29;          // a soul is used
inline constexpr int kUseWing = 30;             // a wing is used
inline constexpr int kStepOnTrap = 31;          // the heroine steps on a trap
inline constexpr int kThrow = 32;               // an item is thrown
inline constexpr int kShoot = 33;               // an arrow is shot
inline constexpr int kItemFlight = 34;          // an item flies
inline constexpr int kItemBolt = 35;            // an item flies as a bolt
inline constexpr int kPourWater = 36;           // the water pot is poured
inline constexpr int kReleaseUsed = 37;         // a used soul lets its monster out
inline constexpr int kReleaseLanded = 38;       // a landed soul lets its monster out
inline constexpr int kReleaseAgainstWall = 39;  // a soul thrown at a wall lets its monster out
inline constexpr int kCallAlly = 40;            // an ally is called
inline constexpr int kCaptureSoul = 41;         // a soul takes in a monster
inline constexpr int kPossess = 42;             // a monster is possessed
inline constexpr int kFlameHit = 43;            // flames hit a character
inline constexpr int kFrostHit = 44;            // frost hits a character
inline constexpr int kGroupDamage = 45;         // damage to a group of characters
inline constexpr int kGroupRockfall = 46;       // rocks fall on a group of characters
inline constexpr int kEraseAbility = 47;        // an ability is erased
inline constexpr int kBolt = 48;                // a staff bolt flies
inline constexpr int kNothing = 49;             // ends at once
inline constexpr int kBearTrap = 50;            // a bear trap closes
inline constexpr int kPitfall = 51;             // a pitfall opens
inline constexpr int kHallucinationGas = 52;    // hallucination gas
inline constexpr int kStatDrain = 53;           // strength or protection drained
inline constexpr int kSleepGas = 54;            // sleep gas
inline constexpr int kDeepSeal = 55;            // a deep seal
inline constexpr int kWaterSplash = 56;         // water splashes
inline constexpr int kRust = 57;                // rust
inline constexpr int kFallingStone = 58;        // a stone falls
inline constexpr int kFallingRock = 59;         // a giant rock falls
inline constexpr int kFireTrap = 60;            // fire from a trap
inline constexpr int kIcicle = 61;              // an icicle falls
inline constexpr int kBlowAway = 62;            // a character is blown away
inline constexpr int kSummonTrap = 63;          // a trap summons monsters
inline constexpr int kLevelUpBonus = 64;        // a level-up bonus is offered
inline constexpr int kFloorCollapse = 65;       // the floor collapses
inline constexpr int kLimitEnd = 66;            // the turn limit ends the run
inline constexpr int kBurnCell = 67;            // a cell burns
inline constexpr int kExplosion = 68;           // an explosion
inline constexpr int kTriggerTrap = 69;         // a trap goes off
inline constexpr int kScenarioEvent = 70;       // a scenario event

inline constexpr int kLast = kScenarioEvent;

}  // namespace action_kind
