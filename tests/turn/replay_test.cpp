// A run's commands are logged in normal play; feeding the logged records back in replay
// from the same start reaches the same state.
#include <gtest/gtest.h>

#include "fake_dungeon_operations.h"
#include "fake_turn_roster.h"
#include "game/trigger_kinds.h"
#include "items/trap_control.h"
#include "shell/archive.h"
#include "tables/trap_kinds.h"
#include "turn/dungeon_input.h"
#include "turn/turn_engine.h"
#include "turn_fixture.h"

namespace {

// The same floor, traps and seed for both runs.
struct CRun : turnfixture::CTurnGame {
  turnfixture::CFakeTurnRoster roster;
  turnfixture::CFakeOperations ops;
  CTurnEngine engine{roster, ops};
  SInputOutcome outcome;

  explicit CRun(int playMode) {
    Fill(10, 10, 30, 30, 5, 0);
    PlaceHeroine(20, 20, 0);
    heroine().hp = 50;
    game.saveSlot = -1;
    game.baseData.floorTurnLimit = 0;
    game.dungeonData.floor.fullnessDecrease = 0.1;
    game.dungeonData.floor.spawnInterval = 3;
    game.dungeonData.floor.trapTriggerChance = SChance(1, 2);  // a draw per hidden trap
    for (int x = 21; x <= 24; ++x) TrapsOf(game).SetTrap(game, x, 20, 347, 9, true);
    MapOf(game).scratch = {{12, 12}, {28, 28}, {12, 28}};
    game.rand.SetSeed(77);
    game.playMode = playMode;
    // The state compares save bodies, and their stamp would otherwise be the wall clock's
    // second, which two writes a moment apart can straddle.
    game.saveTimeSource = [](std::array<int16_t, 6>& t) { t = {2026, 1, 2, 3, 4, 5}; };
  }
  void Run(const std::vector<SActionRecord>& records) {
    for (const SActionRecord& r : records) game.commandQueue.push_back(r);
    for (int frame = 0; frame < 500; ++frame) {
      engine.Frame(game, 0, outcome);
      ReadMessages();
      heroine().ResetMotion();
      if (engine.turn.turnPhase == 0 && engine.turn.current.kind != 7 && game.commandQueue.empty())
        break;
    }
  }
  std::vector<uint8_t> State() {
    CSerialize archive;
    game.WriteSaveBody(archive, true);
    std::vector<uint8_t> bytes = archive.GetBuffer();
    const uint32_t next = game.rand.GetRaw();
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(next >> (8 * i)));
    for (int v : {heroine().x, heroine().y, heroine().GetDirection(), game.floorTurns})
      bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
  }
};

TEST(ReplayTest, ReplayingTheLoggedRecordsReachesTheSameState) {
  const std::vector<SActionRecord> commands = {
      {6, 6, 0, 0, ""}, {6, 6, 0, 0, ""}, {3, 4, 0, 0, ""},  {10, 4, 0, 0, ""},
      {6, 6, 0, 0, ""}, {6, 6, 0, 0, ""}, {2, 0, 0, 0, ""},
      {6, 0, 0, 0, ""}, {7, 4, 0, 0, ""},
  };
  CRun normal(SGameResource::kPlayModeNormal);
  normal.Run(commands);
  const std::vector<SActionRecord> logged = normal.Logged();
  EXPECT_EQ(logged.size(), commands.size());
  EXPECT_GT(normal.game.floorTurns, 0);

  CRun replay(SGameResource::kPlayModeReplay);
  replay.Run(logged);
  replay.game.playMode = SGameResource::kPlayModeNormal;
  normal.game.playMode = SGameResource::kPlayModeNormal;
  EXPECT_EQ(replay.State(), normal.State());

  // A different seed takes another path through the traps.
  CRun other(SGameResource::kPlayModeReplay);
  other.game.rand.SetSeed(78);
  other.Run(logged);
  other.game.playMode = SGameResource::kPlayModeNormal;
  CRun again(SGameResource::kPlayModeNormal);
  again.Run(commands);
  EXPECT_NE(other.State(), again.State());
}

// A room (10..20, 10..20) with a corridor out at its top (above 15,10) and one at its right
// (beside 20,15). Commands come from the keys in normal play and from the log in a replay.
struct CRoomDashes : turnfixture::CTurnGame {
  turnfixture::CFakeTurnRoster roster;
  turnfixture::CFakeOperations ops;
  CTurnEngine engine{roster, ops};
  SInputOutcome outcome;

  explicit CRoomDashes(int playMode) {
    Fill(10, 10, 20, 20, 5, 0);
    Fill(15, 5, 15, 9, 5, 255);
    Fill(21, 15, 25, 15, 5, 255);
    map().RebuildRoomExits();
    PlaceHeroine(15, 18, 4);
    heroine().hp = 50;
    game.saveSlot = -1;
    game.baseData.floorTurnLimit = 0;
    game.rand.SetSeed(77);
    game.playMode = playMode;
  }
  bool Idle() const {
    return engine.turn.turnPhase == 0 && engine.turn.current.kind != 7 && game.commandQueue.empty();
  }
  // One frame with the keys held, then frames without keys until the heroine waits again.
  void Keys(uint32_t mask) {
    for (int frame = 0; frame < 500; ++frame) {
      engine.Frame(game, frame == 0 ? mask : 0, outcome);
      ReadMessages();
      heroine().ResetMotion();
      if (frame > 0 && Idle()) break;
    }
  }
  void Queue(const std::vector<SActionRecord>& records) {
    for (const SActionRecord& r : records) game.commandQueue.push_back(r);
    Keys(0);
  }
  SPoint Cell() { return {heroine().x, heroine().y}; }
};

TEST(ReplayTest, AReplayedAutoDashHeadsForItsOwnRoomTargetNotTheLastDashs) {
  CRoomDashes played(SGameResource::kPlayModeNormal);
  // F with Up: the dash heads for the cell below the top corridor and stops there.
  played.Keys(input::kAutoDash | input::kUp);
  ASSERT_EQ(played.Cell(), (SPoint{15, 10}));
  // Three steps down, a turn to the right, then F with Right: this dash chooses the cell
  // beside the right corridor.
  played.Queue({{6, 0, 0, 0, ""}, {6, 0, 0, 0, ""}, {6, 0, 0, 0, ""}, {3, 6, 0, 0, ""}});
  ASSERT_EQ(played.Cell(), (SPoint{15, 13}));
  played.Keys(input::kAutoDash | input::kRight);
  ASSERT_EQ(played.Cell(), (SPoint{20, 15}));

  const std::vector<SActionRecord> logged = played.Logged();
  ASSERT_EQ(logged.size(), 6u);
  CRoomDashes replayed(SGameResource::kPlayModeReplay);
  replayed.Queue(logged);
  EXPECT_EQ(replayed.Cell(), played.Cell());
  EXPECT_EQ(replayed.heroine().GetDirection(), played.heroine().GetDirection());
  EXPECT_EQ(replayed.game.floorTurns, played.game.floorTurns);
}

TEST(ReplayTest, ADashIsStoppedOnlyByASkillAimedInItsOwnTurns) {
  // A skill aimed at her in a turn that ended in a floor change never reached the end of
  // that turn, where the mark is read; the next floor's first dash must not find it, or a
  // continue or a replay (which start the floor with no such mark) would dash further.
  CRoomDashes marked(SGameResource::kPlayModeNormal);
  marked.game.stopDashFlag = 1;
  marked.Queue({{7, 4, 0, 0, ""}});
  CRoomDashes clean(SGameResource::kPlayModeNormal);
  clean.Queue({{7, 4, 0, 0, ""}});
  ASSERT_LT(clean.Cell().y, 17);
  EXPECT_EQ(marked.Cell(), clean.Cell());
}

// A trap of hers set off from the trigger list (on floors whose own traps can be set off)
// goes off at once and a wait is queued; a replay or a continue reads the wait back from
// the log and must set the same trap off, or the trap's uses and what it did part from
// the played run.
TEST(ReplayTest, AWaitFromTheTriggerListSetsOffItsTrapInAReplayToo) {
  const auto setUp = [](CRun& run) {
    run.game.dungeonData.floor.trapsBreak = true;
    ASSERT_EQ(TrapsOf(run.game).SetTrap(run.game, 26, 20, item_kind::kHarmlessTrap, 5, false), 0);
    ASSERT_EQ(run.game.AddTrigger(trigger_kind::kTrap, 26 * 256 + 20), 0);
  };
  const auto uses = [](CRun& run) { return MapOf(run.game).GetCell(26, 20).objectCounter; };
  CRun played(SGameResource::kPlayModeNormal);
  setUp(played);
  const int32_t start = played.game.floorTurns;
  ASSERT_EQ(played.game.UseTrigger(0), 0);
  played.Run({});
  ASSERT_EQ(uses(played), 4);
  ASSERT_GT(played.game.floorTurns, start);  // the wait's turn passed

  CRun replayed(SGameResource::kPlayModeReplay);
  setUp(replayed);
  replayed.Run(played.Logged());
  EXPECT_EQ(uses(replayed), 4);
  EXPECT_EQ(replayed.game.floorTurns, played.game.floorTurns);
  replayed.game.playMode = SGameResource::kPlayModeNormal;
  EXPECT_EQ(replayed.State(), played.State());
}

}  // namespace
