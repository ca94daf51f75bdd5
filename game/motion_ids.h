// Motion codes: what a character's picture is doing. The action handlers start them; the
// length tables and the frame pickers read them. Kept below the characters so that the
// game's own rules (the recoil of a blow) can name the motion they start.
#pragma once

namespace characters {

inline constexpr int kMotionIdle = 0;
inline constexpr int kMotionWalk = 1;
inline constexpr int kMotionDash = 2;   // one step of a dash
inline constexpr int kMotionRest = 3;   // waiting in place; the walk animation runs faster
inline constexpr int kMotionIceSlide = 4;
inline constexpr int kMotionSwing = 5;
inline constexpr int kMotionStrike = 6;
inline constexpr int kMotionShortStrike = 7;  // a strike with a short lunge: a blow into a wall, a cast
inline constexpr int kMotionNudge = 8;        // a bare-handed blow: no weapon is drawn
inline constexpr int kMotionCompanionSwing = 9;  // drawn as the swing; companions only
inline constexpr int kMotionWaveLunge = 10;      // the staff wave with a full lunge
inline constexpr int kMotionWave = 11;           // waving a staff
inline constexpr int kMotionHurt = 12;           // taking a blow; also how a frozen character is drawn
inline constexpr int kMotionUseAbility = 14;     // a monster casting; a box taking an item
inline constexpr int kMotionMonsterWave = 15;    // what a monster keeps of the two staff waves
inline constexpr int kMotionDefeated = 16;
inline constexpr int kMotionWarpOut = 17;  // rises out of the picture
inline constexpr int kMotionSpin = 18;
inline constexpr int kMotionSpinSwing = 19;  // spinning with the weapon out
inline constexpr int kMotionHop = 20;        // a low hop: into or out of water, landing, appearing
inline constexpr int kMotionHighJump = 21;   // seen from anywhere in the room
inline constexpr int kMotionAim = 22;        // drawing a bow
inline constexpr int kMotionShoot = 23;
inline constexpr int kMotionUsePot = 24;
inline constexpr int kMotionUseSoul = 25;
inline constexpr int kMotionPour = 26;      // pouring water on the cell in front
inline constexpr int kMotionPourDown = 27;  // pouring water on her own cell
inline constexpr int kMotionTrip = 28;
inline constexpr int kMotionGetUp = 29;
inline constexpr int kMotionFlung = 30;
inline constexpr int kMotionRaiseWeapon = 31;
inline constexpr int kMotionRaiseShield = 32;
inline constexpr int kMotionEat = 33;
inline constexpr int kMotionDrink = 34;
inline constexpr int kMotionRead = 35;
inline constexpr int kMotionHeld = 36;  // a pose held still while an event plays
inline constexpr int kMotionDrawCircle = 37;
inline constexpr int kMotionTurnAround = 38;  // turns through the directions; companions only
inline constexpr int kMotionUseStone = 39;
inline constexpr int kMotionUseHeart = 40;
inline constexpr int kMotionUseWing = 41;
inline constexpr int kMotionAnnounceSkill = 42;
inline constexpr int kMotionAnnounceStrike = 43;  // the announcement of a striking skill
inline constexpr int kMotionThrow = 44;
inline constexpr int kMotionPitfall = 45;    // falling into a pitfall
inline constexpr int kMotionClimbOut = 46;   // climbing back out of one
inline constexpr int kMotionAppear = 47;
inline constexpr int kMotionTossedUp = 48;   // thrown by a monster: rises straight up
inline constexpr int kMotionHurled = 49;     // thrown across the room in an arc
inline constexpr int kMotionLift = 50;       // lifted and carried off the floor
inline constexpr int kMotionSleep = 51;      // how a sleeping companion is drawn
inline constexpr int kMotionLeapOut = 52;    // an ally leaping out of its soul
inline constexpr int kMotionFlyAway = 53;    // leaving the floor on a wing; ends hidden
inline constexpr int kMotionCharge = 54;     // a dash across several cells, drawn as a strike
inline constexpr int kMotionHidden = 55;     // not drawn; the character has left the picture

}  // namespace characters
