// Spell circles and floor skills that rules in several subsystems test for.
#pragma once

// Levels and ranks cannot change while this circle covers a character.
inline constexpr int kCircleNoLevelChange = 221;
// True sight for the floor: traps visible, disguises and invisibility gone.
inline constexpr int kSkillNoInvisibility = 505;
