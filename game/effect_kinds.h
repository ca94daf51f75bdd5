// The effect-object kinds (SEffectObject::effectKind) the rules start by number, each named for
// what the player sees. Their looks and lengths live in the effect drawing (turn/effect_object).
#pragma once

namespace effect_kind {

inline constexpr int kFireBreath = 15;
inline constexpr int kColdBreath = 16;
inline constexpr int kThunder = 17;
inline constexpr int kFallingStone = 18;
inline constexpr int kStoneFragment = 19;
inline constexpr int kFallingIcicle = 20;
inline constexpr int kIcicleFragment = 21;
inline constexpr int kFallingRock = 22;
inline constexpr int kRockFragment = 23;
inline constexpr int kEggShell = 24;  // a piece thrown up by a skill: a hatching egg's shell
inline constexpr int kExplosion = 25;
inline constexpr int kBigExplosion = 26;
inline constexpr int kSleepGas = 27;
inline constexpr int kHallucinationGas = 28;
inline constexpr int kPoisonGas = 29;
inline constexpr int kSealGas = 30;
inline constexpr int kPoisonBreath = 31;
inline constexpr int kBlowAway = 32;  // the gust of the blow-away trap, from the wall upwind
inline constexpr int kPuff = 33;      // the puff of air after a blow
inline constexpr int kFlames = 34;
inline constexpr int kTrapSplash = 35;
inline constexpr int kWaterSplash = 36;
inline constexpr int kBurn = 37;  // draws nothing; the burn sound and a short wait
inline constexpr int kShatter = 38;
inline constexpr int kKnockedAwayItem = 39;
inline constexpr int kFireball = 40;
inline constexpr int kSparkle = 41;
inline constexpr int kMagicBolt = 42;
inline constexpr int kScrollGlow = 43;  // the scroll fading out as it is read
inline constexpr int kBearTrapSnap = 44;
inline constexpr int kPoisonCloud = 45;
inline constexpr int kCharmGuard = 46;  // the sparks of a protective charm taking effect
inline constexpr int kNumber = 47;      // a damage or recovery number over a character
inline constexpr int kBigNumber = 48;   // the same in the larger digits
inline constexpr int kSoulFlash = 49;
inline constexpr int kLightBurst = 50;  // on a character who changes
inline constexpr int kMeteorStone = 51;     // on even columns
inline constexpr int kMeteorStoneOdd = 52;  // on odd columns
inline constexpr int kSpiral = 53;          // sparks spiralling in to the cell
inline constexpr int kItemDrop = 54;
inline constexpr int kItemFlight = 55;   // a thrown or shot item
inline constexpr int kItemScatter = 56;  // an item scattered to a cell nearby
inline constexpr int kItemHop = 57;
inline constexpr int kItemFlyAway = 58;  // an item carried off the screen
inline constexpr int kScreenSweep = 59;  // the wave across the screen that gathers monsters
inline constexpr int kWait = 60;         // draws nothing; lasts as many frames as its first coordinate

}  // namespace effect_kind

// The styles of the burst of light that SGameResource::AddEffect shows on a character who
// changes (the burst sheet of the style).
namespace burst {

inline constexpr int kChange = 0;      // a form taken or left, a heart used, an ability learnt
inline constexpr int kPossession = 1;  // a possession begun or given up

}  // namespace burst
