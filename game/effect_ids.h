// Spell circles and floor skills that rules in several subsystems test for.
#pragma once

// True sight for the floor: traps visible, disguises and invisibility gone.
inline constexpr int kSkillNoInvisibility = 505;
