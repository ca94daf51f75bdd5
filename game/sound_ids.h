// The sound effects (numbers of data\se\list.txt) the rules play, each named once for what it
// is played for. A number the list does not hold plays silence. Talk scripts, the weapon-weight
// table and the monster families name further sounds by number in the data itself.
#pragma once

namespace se {

// Menus and windows.
inline constexpr int kCursorMoved = 1;
inline constexpr int kConfirm = 2;  // also a message wait dismissed, a menu opened
inline constexpr int kCancel = 3;
inline constexpr int kListTidied = 26;
inline constexpr int kEntryMarked = 114;  // an entry marked for reordering
inline constexpr int kQuestion = 120;     // yes/no, box, shop and soul questions
inline constexpr int kCornerNotice = 113;

// Blows and damage.
inline constexpr int kDrainMessage = 0;  // energy drain, sweet scent, magic drain
inline constexpr int kDamage = 4;
inline constexpr int kMiss = 10;
inline constexpr int kCriticalHit = 33;
inline constexpr int kInstantKill = 93;
inline constexpr int kHiddenTrapRevealed = 119;

// Eating, items and equipment.
inline constexpr int kEat = 11;
inline constexpr int kDrink = 95;
inline constexpr int kScrollTakesEffect = 12;
inline constexpr int kPotInOut = 13;  // an item into or out of a pot; souls used
inline constexpr int kCurse = 16;
inline constexpr int kEquip = 27;
inline constexpr int kUnequip = 28;
inline constexpr int kPickUp = 29;
inline constexpr int kPickUpMoney = 30;
inline constexpr int kPutDown = 31;
inline constexpr int kItemKnockedAway = 46;
inline constexpr int kIdentify = 62;  // also an invisible attacker revealed
inline constexpr int kStrengthenEquipment = 63;
inline constexpr int kPlating = 64;
inline constexpr int kCurseLifted = 65;
inline constexpr int kThrow = 68;
inline constexpr int kShootArrow = 69;
inline constexpr int kStaffCharge = 72;  // also a strange spell muttered
inline constexpr int kBoxTransfer = 80;
inline constexpr int kSealed = 87;
inline constexpr int kScrollFadeOut = 92;
inline constexpr int kWing = 96;
inline constexpr int kItemUsed = 97;
inline constexpr int kCharmEquipped = 103;
inline constexpr int kCharmProtects = 105;
inline constexpr int kCharmBreaks = 106;
inline constexpr int kMagicStoneExplosion = 107;
inline constexpr int kSoulCapture = 108;
inline constexpr int kTransformation = 111;
inline constexpr int kCompositionDone = 112;

// The heroine's growth and conditions.
inline constexpr int kLevelUp = 14;
inline constexpr int kLevelDown = 15;
inline constexpr int kRevive = 32;
inline constexpr int kHunger = 43;
inline constexpr int kCannotMove = 51;
inline constexpr int kConditionResisted = 54;
inline constexpr int kRecover = 56;
inline constexpr int kMaxHpUp = 57;
inline constexpr int kSpeedUp = 58;
inline constexpr int kSlow = 59;
inline constexpr int kWeakened = 60;
inline constexpr int kStrengthened = 61;
inline constexpr int kMonsterRankUp = 66;
inline constexpr int kMaximumRaised = 71;  // fullness, strength or protection
inline constexpr int kBlindness = 79;
inline constexpr int kDrain = 81;
inline constexpr int kConfusion = 83;
inline constexpr int kParalysis = 85;
inline constexpr int kSleep = 86;
inline constexpr int kHallucination = 89;
inline constexpr int kInvisibility = 90;
inline constexpr int kStrengthLowered = 94;
inline constexpr int kMagicGained = 100;
inline constexpr int kMagicLost = 101;
inline constexpr int kBonusUp = 115;
inline constexpr int kBonusDown = 116;
inline constexpr int kSkillAnnounced = 117;

// Elements, magic and the floor.
inline constexpr int kFire = 17;
inline constexpr int kCold = 18;
inline constexpr int kThunder = 19;
inline constexpr int kTrip = 20;
inline constexpr int kExplosion = 22;
inline constexpr int kFallThrough = 23;  // floor collapse, a pitfall
inline constexpr int kWallDug = 24;
inline constexpr int kBurn = 34;
inline constexpr int kWaterSplash = 35;
inline constexpr int kShatter = 36;
inline constexpr int kTrapSplash = 37;
inline constexpr int kLargeExplosion = 38;
inline constexpr int kGas = 39;
inline constexpr int kSpin = 40;  // also the sword dance
inline constexpr int kAlarm = 41;
inline constexpr int kTrapGoesOff = 42;
inline constexpr int kStoneLands = 47;
inline constexpr int kRockLands = 48;
inline constexpr int kWarp = 49;
inline constexpr int kBearTrap = 50;
inline constexpr int kMonsterAppears = 52;
inline constexpr int kSpellCircle = 55;
inline constexpr int kTheft = 70;  // also the freezing blow
inline constexpr int kSentBack = 73;
inline constexpr int kMonsterSplits = 74;
inline constexpr int kCharacterThrown = 75;
inline constexpr int kFirstQuake = 76;
inline constexpr int kSecondQuake = 77;
inline constexpr int kFloorCollapse = 78;
inline constexpr int kPoisonNeedle = 82;
inline constexpr int kAcid = 84;
inline constexpr int kMutteredSpell = 88;  // also the strange dance
inline constexpr int kBlindingFlash = 91;
inline constexpr int kPoisonSpray = 98;
inline constexpr int kScreenSweep = 99;
inline constexpr int kMapSound = 102;  // the map's own one-shot request

// Attack sounds.
inline constexpr int kBareHandedBlow = 200;
inline constexpr int kDash = 202;
inline constexpr int kStaffWaved = 207;
inline constexpr int kDashStrike = 255;
inline constexpr int kKnockBackBlow = 256;  // also the charge of boars, wisps and ogres
inline constexpr int kNudge = 258;          // also the trip skill and the shove of stone dolls

// The blows of the monster families that have a sound of their own.
inline constexpr int kGearClank = 212;      // clockwork dolls
inline constexpr int kMonsterBlow = 250;    // every family without a sound of its own
inline constexpr int kSoftThump = 251;      // bread dolls
inline constexpr int kSporePuff = 252;      // mushrooms
inline constexpr int kFieryBite = 253;      // fire lizards
inline constexpr int kPincerSnap = 254;     // hermit crabs
inline constexpr int kFlutteringBite = 257; // bats
inline constexpr int kFangBite = 259;       // bone dogs
inline constexpr int kPeck = 261;           // crows
inline constexpr int kSwordClash = 262;     // soldiers and knights

}  // namespace se
