// The item kinds of the traps, each named once. The floor lays and draws traps by these kinds
// and sits below the items, so they live here, where both reach them; items/item_kinds.h
// includes this header beside the other item kinds.
#pragma once

#include <cstdint>

namespace item_kind {

inline constexpr uint16_t kFirstTrap = 325;
inline constexpr uint16_t kHallucinationTrap = 325;
inline constexpr uint16_t kWarpTrap = 326;
inline constexpr uint16_t kBearTrap = 327;
inline constexpr uint16_t kTripTrap = 328;
inline constexpr uint16_t kBlowAwayTrap = 329;
inline constexpr uint16_t kAlarmTrap = 330;
inline constexpr uint16_t kSpinTrap = 331;      // confusion
inline constexpr uint16_t kWeakeningTrap = 332;  // strength down
inline constexpr uint16_t kRustTrap = 333;
inline constexpr uint16_t kSplashTrap = 334;
inline constexpr uint16_t kStoneTrap = 335;
inline constexpr uint16_t kBrittleTrap = 336;  // protection down
inline constexpr uint16_t kFireTrap = 337;
inline constexpr uint16_t kIcicleTrap = 338;
inline constexpr uint16_t kExplosionTrap = 339;
inline constexpr uint16_t kSleepTrap = 340;
inline constexpr uint16_t kSealTrap = 341;
inline constexpr uint16_t kSummonTrap = 342;
inline constexpr uint16_t kHungerTrap = 343;
inline constexpr uint16_t kSlowTrap = 344;
inline constexpr uint16_t kBigExplosionTrap = 345;
inline constexpr uint16_t kRockTrap = 346;
inline constexpr uint16_t kHarmlessTrap = 347;  // its message and sound, nothing more
inline constexpr uint16_t kHiddenPitfall = 348;
inline constexpr uint16_t kOpenPitfall = 349;  // never laid by the trap tables
inline constexpr uint16_t kLastTrap = 349;

}  // namespace item_kind
