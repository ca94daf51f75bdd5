// The turn engine's own cost per turn: the heroine walks back and forth across a room
// with traps, every turn dispatched from a logged-style command and run through the pass
// loop, the six phases and the end of turn, on the game's real services (the other
// characters stand still). Goal: well above the 20,000 turns per second a headless run
// needs, so that the characters' thinking has the rest of the budget.
#include <benchmark/benchmark.h>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "items/trap_control.h"
#include "records/game_service_factory.h"
#include "turn/headless_turns.h"

namespace {

class CStillRoster : public ITurnRoster {
 public:
  void MoveCharacters(SGameResource&, bool, uint16_t, int) override {}
  bool ActCharacters(SGameResource&, STurnState&) override { return true; }
  bool CountDownConditions(SGameResource&, int) override { return false; }
  void Upkeep(SGameResource&, int) override {}
  bool TakeTrapPending(SGameResource&, int) override { return false; }
  bool SpawnRandomMonsterAt(SGameResource&, int, int, bool, bool) override { return false; }
};

void BM_TurnsOfWalking(benchmark::State& state) {
  CGameServiceFactory factory;
  SGameResource game(factory);
  CStillRoster roster;
  CDungeonCommands operations(game);
  CTurnEngine engine(roster, operations);
  CMapControl& map = MapOf(game);
  for (int x = 10; x <= 40; ++x)
    for (int y = 10; y <= 30; ++y) {
      map.GetCell(x, y).terrain = 5;
      map.GetCell(x, y).room = 0;
    }
  for (int x = 12; x <= 38; x += 3) TrapsOf(game).SetTrap(game, x, 20, 347, 255, true);
  // The floor settings a dungeon starts from.
  game.dungeonData.floor.Reset(1, 0);
  game.dungeonData.floor.trapTriggerChance = SChance(1, 4);
  game.baseData.floorTurnLimit = 0;
  game.dungeonData.floor.spawnInterval = 1 << 30;
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  heroine.x = 11;
  heroine.y = 20;
  heroine.hp = 100;
  // Her own kind, as in every run: without one her level has no experience curve, and the
  // experience check of every turn would take her level down, with its message.
  heroine.monsterType = 0;
  game.playMode = SGameResource::kPlayModeReplay;  // nothing is written to a log file
  // No window shows these frames: motions and effects end on their first frame, as in
  // every headless run.
  game.presentationOff = true;
  SInputOutcome outcome;
  int direction = 6;
  for (auto _ : state) {
    if (heroine.x >= 39) direction = 2;
    if (heroine.x <= 11) direction = 6;
    game.commandQueue.push_back(SActionRecord{6, direction, 0, 0, ""});
    // Frames run as in a headless run (CHeadlessTurns::Run, with the roster standing
    // still): the motions, the effect objects (a trap's) and the messages end with their
    // frame; a turn still running after the headless limit of frames is reported, never
    // waited on.
    int frames = 0;
    do {
      engine.Frame(game, 0, outcome);
      AdvanceFloorFrame(game);
      game.messages.Reset();
      ++frames;
    } while ((engine.turn.turnPhase != 0 || !game.commandQueue.empty()) &&
             frames < CHeadlessTurns::kMaxFrames);
    if (frames >= CHeadlessTurns::kMaxFrames) {
      state.SkipWithError("a turn did not end within the headless limit of frames");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["turns_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TurnsOfWalking);

}  // namespace
