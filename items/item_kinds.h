// The item kinds the rules test for by number, each named once for what the item is to a
// player. A kind is a line of アイテム.txt (section lines included), so these numbers also fix
// where the data file puts these items. Kinds that act as weapon, shield or character abilities
// are named for the ability in game/ability_ids.h; spell circles and the pens that draw them in
// game/spell_circle_ids.h.
#pragma once

#include <cstdint>

#include "tables/trap_kinds.h"

namespace item_kind {

// Weapons and shields that wear differently.
inline constexpr uint16_t kRottingWeapon = 3;  // rots instead of rusting
inline constexpr uint16_t kGoldWeapon = 22;    // never rusts
inline constexpr uint16_t kRustResistantWeapon = 28;
inline constexpr uint16_t kRottingShield = 50;
inline constexpr uint16_t kCurseProofShield = 60;  // cannot be cursed
inline constexpr uint16_t kGoldShield = 68;        // never rusts
inline constexpr uint16_t kRustResistantShield = 73;

// Arrows and shots.
inline constexpr uint16_t kPiercingArrow = 92;
inline constexpr uint16_t kFlameShot = 95;
inline constexpr uint16_t kFrostShot = 96;
inline constexpr uint16_t kBlastArrow = 97;
inline constexpr uint16_t kSkillArrow = 98;  // the arrow the heroine's arrow skill shoots

// Food.
inline constexpr uint16_t kFullStomachFood = 107;  // always counts as eaten at full
inline constexpr uint16_t kSpoiledFood = 108;      // what wet food becomes after a floor
inline constexpr uint16_t kSixEffectFood = 109;
inline constexpr uint16_t kBurntFood = 110;  // what food becomes in fire
inline constexpr uint16_t kMagicFood = 111;  // magic power
inline constexpr uint16_t kPowerFood = 112;  // attack up for a while

// Potions.
inline constexpr uint16_t kConfusionPotion = 120;
inline constexpr uint16_t kSpeedPotion = 121;
inline constexpr uint16_t kWarpPotion = 122;
inline constexpr uint16_t kSleepPotion = 123;
inline constexpr uint16_t kHallucinationPotion = 124;
inline constexpr uint16_t kBlindnessPotion = 125;
inline constexpr uint16_t kHealingPotion = 126;
inline constexpr uint16_t kRemedyPotion = 127;  // strength and defence back, bad conditions gone
inline constexpr uint16_t kFireBreathPotion = 128;
inline constexpr uint16_t kLifePotion = 129;      // maximum HP up
inline constexpr uint16_t kStomachPotion = 130;   // maximum fullness up
inline constexpr uint16_t kShrinkingPotion = 131;  // maximum fullness down
inline constexpr uint16_t kStrengthPotion = 132;
inline constexpr uint16_t kPoisonPotion = 133;
inline constexpr uint16_t kProtectionPotion = 134;
inline constexpr uint16_t kVigourPotion = 135;  // a temporary maximum-HP bonus
inline constexpr uint16_t kBonusPotion = 136;   // a level-up bonus now
inline constexpr uint16_t kMightPotion = 137;   // maximum strength up
inline constexpr uint16_t kLevelUpPotion = 138;
inline constexpr uint16_t kLevelDownPotion = 139;
inline constexpr uint16_t kSatietyPotion = 140;     // fullness doubled
inline constexpr uint16_t kForgettingPotion = 141;  // experience halved
inline constexpr uint16_t kMisfortunePotion = 142;  // several bad conditions at once
inline constexpr uint16_t kElixir = 143;            // full recovery

// Scrolls.
inline constexpr uint16_t kIdentifyScroll = 150;
inline constexpr uint16_t kMoreTrapsScroll = 151;  // traps laid around her
inline constexpr uint16_t kIdentifyBagScroll = 152;
inline constexpr uint16_t kTrapRemovalScroll = 153;
inline constexpr uint16_t kGatheringScroll = 154;
inline constexpr uint16_t kFreezingScroll = 155;  // the floor's water freezes
inline constexpr uint16_t kSplashScroll = 156;  // water splashes on everyone
inline constexpr uint16_t kCurseLiftingScroll = 157;  // cannot be cursed itself
inline constexpr uint16_t kPartyStrengtheningScroll = 158;  // her side hits harder and is hurt less
inline constexpr uint16_t kMapScroll = 159;  // the floor map revealed
inline constexpr uint16_t kParalysisScroll = 160;
inline constexpr uint16_t kAbilityRemovalScroll = 161;
inline constexpr uint16_t kChangeScroll = 162;
inline constexpr uint16_t kLevelUpScroll = 163;
inline constexpr uint16_t kDefenceDownScroll = 164;  // monsters' defence falls
inline constexpr uint16_t kScatterScroll = 165;  // monsters, she and floor items scattered
inline constexpr uint16_t kFamilyBaneScroll = 166;    // does nothing read; thrown, removes a family
inline constexpr uint16_t kHealingScroll = 167;
inline constexpr uint16_t kRepairScroll = 168;  // mends pots, charms and weakened equipment
inline constexpr uint16_t kConfusionScroll = 169;
inline constexpr uint16_t kDryingScroll = 170;  // the floor's water evaporates
inline constexpr uint16_t kThunderScroll = 171;
inline constexpr uint16_t kWeaponStrengtheningScroll = 172;
inline constexpr uint16_t kShieldStrengtheningScroll = 173;
inline constexpr uint16_t kGoldPlatingScroll = 174;  // gold-plates equipment
inline constexpr uint16_t kMonsterHouseScroll = 175;
inline constexpr uint16_t kShopScroll = 176;  // a shop on the next floor
inline constexpr uint16_t kRechargeScroll = 177;  // adds uses to staves, pots and pens
inline constexpr uint16_t kSuctionScroll = 178;  // sucks a pot's contents out
inline constexpr uint16_t kProtectionScroll = 179;
inline constexpr uint16_t kCopyingScroll = 180;
inline constexpr uint16_t kWallCrumblingScroll = 181;  // every wall crumbles
inline constexpr uint16_t kCleaningScroll = 182;  // clears what lies around her
// Scroll n of a list of the scrolls counted from 1 is kind kScrollListBase + n.
inline constexpr uint16_t kScrollListBase = 149;

// Staves.
inline constexpr uint16_t kFirstStaff = 190;
inline constexpr uint16_t kSwapStaff = 190;  // user and target change places
inline constexpr uint16_t kPullStaff = 191;
inline constexpr uint16_t kKnockStaff = 192;  // knocks the target back
inline constexpr uint16_t kHealStaff = 193;
inline constexpr uint16_t kParalysisStaff = 194;
inline constexpr uint16_t kSealStaff = 195;
inline constexpr uint16_t kDigStaff = 196;    // tunnels through diggable wall
inline constexpr uint16_t kDrainStaff = 197;  // dries water along its line
inline constexpr uint16_t kFireStaff = 198;
inline constexpr uint16_t kRecklessnessStaff = 199;
inline constexpr uint16_t kAngerStaff = 200;
inline constexpr uint16_t kThunderStaff = 201;
inline constexpr uint16_t kSlowStaff = 202;
inline constexpr uint16_t kChangeStaff = 203;
inline constexpr uint16_t kSpeedStaff = 204;
inline constexpr uint16_t kSleepStaff = 205;
inline constexpr uint16_t kCopyStaff = 206;  // fires copies of the potion underfoot
inline constexpr uint16_t kGrowthStaff = 207;  // experience, or a monster one rank up
inline constexpr uint16_t kLevelDownStaff = 208;
inline constexpr uint16_t kInvisibilityStaff = 209;
inline constexpr uint16_t kMonsterStaff = 210;  // a monster of the floor, or a monster's heart
inline constexpr uint16_t kFreezeStaff = 211;
inline constexpr uint16_t kSubstituteStaff = 212;
inline constexpr uint16_t kRuinStaff = 213;  // half the maximum HP off, a monster defeated
inline constexpr uint16_t kFrenzyStaff = 214;   // anger and speed-up
inline constexpr uint16_t kLastStaff = 214;

// Magic stones (the others are named for their abilities).
inline constexpr uint16_t kStrengtheningStone = 259;  // strengthens whatever it is composed into

// Pots.
inline constexpr uint16_t kTheftBag = 265;  // holds what a monster steals
inline constexpr uint16_t kStoragePot = 266;
inline constexpr uint16_t kWeakeningPot = 267;
inline constexpr uint16_t kDryingPot = 268;
inline constexpr uint16_t kHidingPot = 269;
inline constexpr uint16_t kSuctionPot = 270;
inline constexpr uint16_t kVanishingPot = 271;
inline constexpr uint16_t kIdentifyingPot = 272;
inline constexpr uint16_t kWaterPot = 273;
inline constexpr uint16_t kMergingPot = 274;
inline constexpr uint16_t kComposingPot = 275;
inline constexpr uint16_t kSurprisePot = 276;
inline constexpr uint16_t kCopyingPot = 277;

// Protective charms.
inline constexpr uint16_t kThrowDodgeCharm = 280;
inline constexpr uint16_t kSealGuardCharm = 281;
inline constexpr uint16_t kElementCharm = 282;    // fire and cold hurt a quarter
inline constexpr uint16_t kSleepCharm = 283;      // she falls asleep when hit
inline constexpr uint16_t kLossGuardCharm = 284;  // strength and protection losses fail
inline constexpr uint16_t kStrikeCharm = 285;
inline constexpr uint16_t kNoTripCharm = 286;
inline constexpr uint16_t kSendBackCharm = 287;
inline constexpr uint16_t kConditionGuardCharm = 288;
inline constexpr uint16_t kBlowDodgeCharm = 289;
inline constexpr uint16_t kTrapSightCharm = 290;
inline constexpr uint16_t kTransformCharm = 291;
inline constexpr uint16_t kRevivalCharm = 292;   // the one charm that never breaks
inline constexpr uint16_t kWallWalkCharm = 293;  // walls and water

inline constexpr uint16_t kHeart = 300;
inline constexpr uint16_t kSoul = 305;
inline constexpr uint16_t kReturnWing = 310;

// Traps: tables/trap_kinds.h, which the floor shares.

inline constexpr uint16_t kWater = 355;  // what the water pot holds
inline constexpr uint16_t kAlwaysCursedLooking = 356;
inline constexpr uint16_t kIce = 358;  // frozen water in the water pot

}  // namespace item_kind
