// The heaviest blows a dungeon's first floors hold for a heroine who has just come in: every
// foe the floor's tables can put there (its monster table, its bosses and fixed monsters,
// its named monster houses) is made as the floor makes it, and its blow against the
// heroine of the run's start (the base table's level, HP, strength and defence, nothing in
// hand) is worked out by the game's own melee arithmetic with the floor's damage range at
// its top, doubled for a foe that can strike a critical blow.
#pragma once

#include <string>
#include <vector>

struct SGameResource;

namespace sim {

struct SBlow {
  std::string monster;  // the monster's name (CP932)
  int type = 0;
  int level = 0;
  int attack = 0;       // its attack on the floor
  int blow = 0;         // the heaviest blow
  int heroineHp = 0;    // her HP at the start of the run
};

// One entry per monster type the floor can hold, the heaviest first. The game state is
// set up anew for a run of the dungeon (seed 1).
std::vector<SBlow> SurveyBlows(SGameResource& game, const std::string& dungeon, int floor);

}  // namespace sim
