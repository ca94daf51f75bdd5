// Monster families the rules tell apart. A monster type is family * 4 + rank; the rows of
// the monster table are authored to these families, so the numbers are fixed by the rules
// and a dungeon's table keeps them.
#pragma once

namespace monster_family {

// The heroine's own forms.
inline constexpr int kHeroine = 0;
// The companion who casts: uses skills only where magic is used on the floor.
inline constexpr int kVaz = 1;
// The companion whose blows deal 1 and never strike monsters; she fights with her skills.
inline constexpr int kZid = 2;
// The companion who fights in the forms of the monsters she learned.
inline constexpr int kVoz = 3;
// The storage keeper; families below the shopkeepers use the dungeon's level cap.
inline constexpr int kStorageKeeper = 4;
inline constexpr int kShopkeeper = 5;
// The form the change staff gives.
inline constexpr int kChangeForm = 6;
inline constexpr int kBats = 7;
inline constexpr int kBoars = 9;
// Rooted creepers: drawn without the walking lift; they do not pull a foe standing beside them.
inline constexpr int kCreepers = 10;
// Bread dolls: water costs them half their HP, and an explosion bakes what they hold.
inline constexpr int kBreadDolls = 16;
inline constexpr int kMushrooms = 18;
inline constexpr int kFireLizards = 20;
inline constexpr int kStoneDolls = 21;
inline constexpr int kCrows = 23;
// Lantern and fox-fire spirits: fire-natured, yet they show no flame aura undisguised.
inline constexpr int kWisps = 25;
inline constexpr int kHermitCrabs = 26;
inline constexpr int kSoldiers = 28;
inline constexpr int kClockworkDolls = 31;
inline constexpr int kOgres = 33;
inline constexpr int kBoneDogs = 37;
// Eggs: their defeated frame is in column 6, and an egg ally keeps its pose as it hatches.
inline constexpr int kEggs = 40;

// The families up to the storage keeper are the party's own and draw as companions.
inline constexpr bool IsPartyFamily(int family) { return family >= kHeroine && family <= kStorageKeeper; }

}  // namespace monster_family
