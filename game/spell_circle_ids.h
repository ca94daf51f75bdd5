// The spell circles the rules test for. A circle's kind is the item kind of the pen that drew
// it, so these are also the pen kinds; each is named for what the circle does to the
// characters it covers.
#pragma once

namespace circle {

inline constexpr int kNoExplosion = 220;     // no explosion while it covers the heroine
inline constexpr int kNoLevelChange = 221;   // levels and ranks cannot change
inline constexpr int kWard = 222;            // harmful conditions are refused
inline constexpr int kStillSpeed = 223;      // speed level and action speed held at 0
inline constexpr int kAttackUp = 224;        // the heroine's side hits harder, wherever it lies
inline constexpr int kDefenceUp = 225;       // the heroine's side is hurt less, wherever it lies
inline constexpr int kThrowsPierce = 226;    // throws pierce every character on the line
inline constexpr int kSureHit = 227;         // blows and throws always hit
inline constexpr int kQuietTraps = 228;      // traps noticed, and landing things set none off
inline constexpr int kDrainProof = 229;      // poison spray, level curse and drains fail
inline constexpr int kNoRust = 230;          // equipment does not rust
inline constexpr int kCrossLiquids = 231;    // water and lava can be stood on
inline constexpr int kCriticalHit = 232;     // blows from inside it are always critical
inline constexpr int kItemsStayInHand = 233; // items cannot leave the hand
inline constexpr int kTrapsGoOff = 234;      // traps are forced on whoever stands here
inline constexpr int kHealing = 235;         // heals whoever stands on it each turn
inline constexpr int kThunder = 236;         // thunder strikes whoever stands on it each turn
inline constexpr int kShelter = 237;         // damage divided by ten
inline constexpr int kIdentify = 238;        // items picked up inside it are identified

}  // namespace circle
