// How a run ended: the cause of the heroine's defeat (also the damage type a blow carries),
// or the way she left the dungeon. Records, rankings and the play counters keep these numbers.
#pragma once

namespace death_cause {

inline constexpr int kGoalReached = 0;      // the goal reached
inline constexpr int kReturnWing = 1;       // back home by the return wing
inline constexpr int kGivenUp = 2;          // the run given up
inline constexpr int kSelfDestruction = 3;  // brought down by her own doing
inline constexpr int kMonster = 4;          // defeated by a monster (its type and level are kept)
inline constexpr int kAlly = 5;             // defeated by an ally
inline constexpr int kFallingStone = 6;     // a falling stone
inline constexpr int kIcicle = 7;           // a falling icicle
inline constexpr int kGiantRock = 8;        // a falling giant rock
inline constexpr int kPitfall = 9;          // a fall into a pitfall
inline constexpr int kBlast = 10;           // caught in a blast
inline constexpr int kStoneBlast = 11;      // caught in a magic stone's explosion
inline constexpr int kBearTrap = 12;        // caught in a bear trap
inline constexpr int kThunder = 13;         // struck by thunder
inline constexpr int kBodyDestroyed = 14;   // healing that hurts
inline constexpr int kHunger = 15;          // hunger
inline constexpr int kWeakness = 16;        // weakness
inline constexpr int kSuffocation = 17;     // suffocation
inline constexpr int kFood = 18;            // something eaten
inline constexpr int kFire = 19;            // fire
inline constexpr int kWater = 20;           // water
inline constexpr int kBlownAway = 21;       // blown away
inline constexpr int kSwallowed = 22;       // swallowed by a rift in the floor
inline constexpr int kTurnLimit = 23;       // the turn limit
inline constexpr int kTimeLimit = 24;       // the time limit
inline constexpr int kAllyDefeated = 25;    // an ally the run depends on was defeated

inline constexpr int kCount = 26;

// The ends the live run's clock brings (its turn or time limit), which no replay meets.
constexpr bool IsClockLimitEnd(int cause) { return cause == kTurnLimit || cause == kTimeLimit; }

}  // namespace death_cause
