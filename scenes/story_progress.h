// The camp's story: which scenario the next camp plays, where its file lies, and what the
// scenario unlocks once it has been played. Plain rules on the game state, so the scene
// only sequences them.
#pragma once

#include <cstddef>
#include <string>

struct SGameResource;

namespace story {

constexpr int kLastStage = 16;

// Floors to enter at a stage before the next one is reached; -1 at the next camp. Stages
// 0, 8, 9 and 16 have conditions of their own.
int StageThreshold(int stage);

// A save whose player choice is open but whose story lags behind catches up to stage 10,
// with the dungeons the skipped scenarios would have unlocked.
void CatchUpStory(SGameResource& game);

// Advances the stage once when its condition holds and answers the scenario to play (the
// new stage), or -1. On normal and expert difficulty the first dungeon counts as cleared
// at the first camp.
int AdvanceStage(SGameResource& game);

// "data\text\シナリオ\NN.txt" of the event, with the beginner variant of event 1 and the
// variant of event 2 for a player who has already cleared two dungeons; CP932.
std::string ScenarioPath(int event, int difficulty, size_t goalsReached);

// What a played scenario leaves for the camp.
struct SEventEffect {
  bool startDungeon = false;  // the camp starts the named dungeon at once
  bool darken = false;        // the screen fades to black before that start
};
// Applies the unlocks of the event to the game state.
SEventEffect ApplyEvent(SGameResource& game, int event);

}  // namespace story
