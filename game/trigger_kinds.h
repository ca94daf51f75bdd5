// The kinds of entry on the heroine's trigger list (the quick-use window), as AddTrigger takes
// them and as the upper half of a list entry keeps them; the lower half is the id.
#pragma once

namespace trigger_kind {

inline constexpr int kBagItem = 1;         // an item of the bag, by item index
inline constexpr int kTrap = 2;            // a trap she laid, by cell (x * 256 + y)
inline constexpr int kSkill = 3;           // one of her skills, by skill id
inline constexpr int kMonsterAbility = 4;  // the ability of a learned monster, by its type

}  // namespace trigger_kind
