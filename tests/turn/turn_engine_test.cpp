#include "turn/turn_engine.h"

#include <gtest/gtest.h>

#include "fake_dungeon_operations.h"
#include "fake_turn_roster.h"
#include "floor/fake_floor_population.h"
#include "floor/floor_generator.h"
#include "tables/item_categories.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_fixture.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "turn_fixture.h"
#include "turn/run_events.h"
#include "platform/message_box.h"
#include "tables/no_id.h"

#include <algorithm>
#include <array>
#include <memory>

namespace turn_engine_test {

using turnfixture::CFakeTurnRoster;

// Entries of kind 65 (the floor collapses) seen on the consequence stack.
int& Collapses() {
  static int count = 0;
  return count;
}
int CountCollapse(CActionQueue&, SGameResource&) {
  ++Collapses();
  return 0;
}

struct CEngine : turnfixture::CTurnGame {
  CItemDefinitions itemDefinitions;
  CFakeTurnRoster roster;
  turnfixture::CFakeOperations ops;
  CTurnEngine engine{roster, ops};
  SInputOutcome outcome;

  CEngine() {
    Fill(10, 10, 30, 30, 5, 0);
    PlaceHeroine(20, 20, 0);
    heroine().hp = 50;
    game.saveSlot = -1;
    game.baseData.floorTurnLimit = 0;
    game.dungeonData.floor.fullnessDecrease = 0.0;
    game.dungeonData.floor.spawnInterval = 1000;
    Collapses() = 0;
    ConsequenceQueueOf(game).SetHandler(65, &CountCollapse);
  }
  // One frame of the engine; what it posted is read at once.
  void Frame(uint32_t mask) {
    engine.Frame(game, mask, outcome);
    ReadMessages();
  }
  // The frames of one turn started by the record; the motions end between frames.
  int RunTurn(const SActionRecord& record) {
    game.commandQueue.push_back(record);
    for (int frame = 1; frame <= 50; ++frame) {
      Frame(0);
      heroine().ResetMotion();
      game.effectList1.clear();  // nothing draws the effects here: each ends with its frame
      if (engine.turn.turnPhase == 0 && game.commandQueue.empty()) return frame;
    }
    return -1;
  }
  int Turns() const { return game.floorTurns / 6; }
};

SActionRecord Record(int kind, int a = 0) { return SActionRecord{kind, a, 0, 0, ""}; }

TEST(TurnEngineTest, ATurnWithNoAnimatedActionsCompletesInOnePassOfTheFrame) {
  CEngine e;
  e.game.commandQueue.push_back(Record(2));
  e.Frame(0);
  EXPECT_EQ(e.engine.turn.turnPhase, 0);
  EXPECT_EQ(e.Turns(), 1);
  EXPECT_EQ(e.roster.moves.size(), 1u);
  EXPECT_EQ(e.roster.actions, 1);
  EXPECT_EQ(e.Logged().size(), 1u);
}

bool Posted(turnfixture::CTurnGame& g, const char* utf8) {
  for (const auto& m : g.posted())
    if (m.text.find(SJ(utf8)) != std::string::npos) return true;
  return false;
}

TEST(TurnEngineTest, AForcedCommandGoesBeforeTheQueuedOneAndIsLoggedInNormalPlay) {
  CEngine e;
  e.game.forcedCommand = SActionRecord{6, 4, 0, 0, ""};
  e.game.commandQueue.push_back(Record(2));
  e.Frame(0);
  e.Frame(0);  // the window held the turn while its message waited; it was read after the frame
  EXPECT_EQ(e.game.forcedCommand.kind, 0) << "taken once";
  EXPECT_EQ(e.heroine().y, 19) << "the forced walk went first";
  ASSERT_GE(e.Logged().size(), 1u);
  EXPECT_EQ(e.Logged()[0].kind, 6);
  ASSERT_TRUE(Posted(e, "は　操られている！"));
  for (const auto& m : e.posted())
    if (m.text.find(SJ("は　操られている！")) != std::string::npos) {
      EXPECT_EQ(m.wait, CMessageWindow::kKeyWait) << "the player reads it before play goes on";
    }
}

TEST(TurnEngineTest, InAReplayTheForcedCommandComesFromTheLogAndIsNotQueuedAgain) {
  CEngine e;
  e.game.playMode = SGameResource::kPlayModeReplay;
  e.game.forcedCommand = SActionRecord{6, 4, 0, 0, ""};
  e.game.commandQueue.push_back(Record(6, 6));  // what the log holds
  e.Frame(0);
  e.Frame(0);  // the window held the turn while its message waited; it was read after the frame
  EXPECT_EQ(e.game.forcedCommand.kind, 0);
  EXPECT_EQ(e.heroine().x, 21);
  EXPECT_EQ(e.heroine().y, 20) << "only the logged walk was taken";
  EXPECT_TRUE(e.game.commandQueue.empty());
  EXPECT_TRUE(Posted(e, "は　操られている！"));
}

TEST(TurnEngineTest, AnAsleepOrFrozenHeroinePassesWithHerMessageAndLosesTheForcedCommand) {
  struct SCase {
    bool asleep;
    const char* message;
  };
  for (const SCase& c : {SCase{true, "眠くて　行動できない……。"}, SCase{false, "体が凍り付いて　動けない。"}}) {
    CEngine e;
    (c.asleep ? e.heroine().bad.sleep : e.heroine().bad.frozen) = 5;
    e.game.forcedCommand = SActionRecord{6, 4, 0, 0, ""};
    e.game.commandQueue.push_back(Record(6, 6));
    e.Frame(0);
    e.Frame(0);
    // What a frame posted is read after it, so the window holds her turn only until the
    // next frame: she passes turn after turn while she cannot act.
    EXPECT_GE(e.Turns(), 1) << c.message;
    EXPECT_EQ(e.heroine().x, 20) << c.message;
    EXPECT_EQ(e.heroine().y, 20) << c.message;
    EXPECT_EQ(e.game.commandQueue.size(), 1u) << "the command waits for her: " << c.message;
    EXPECT_EQ(e.game.forcedCommand.kind, 0) << c.message;
    EXPECT_TRUE(Posted(e, c.message));
    EXPECT_TRUE(e.Logged().empty()) << "a pass of a helpless heroine is not logged";
  }
}

TEST(TurnEngineTest, SteppingOntoStairsOpensTheStairsMenuAtTheNextCommandOnlyInNormalPlay) {
  for (int mode : {SGameResource::kPlayModeNormal, SGameResource::kPlayModeReplay}) {
    CEngine e;
    e.game.playMode = mode;
    e.map().SetObject(20, 19, IMapControl::kObjectStairs, 0, true);
    EXPECT_GT(e.RunTurn(Record(6, 4)), 0);
    ASSERT_EQ(e.heroine().y, 19);
    // The turn's own frame goes on to the next command selection, which asks.
    EXPECT_EQ(e.outcome.menuKind, mode == SGameResource::kPlayModeNormal ? 1 : -1) << mode;
    // Asked once: the next selection reads the keys again.
    e.Frame(0);
    EXPECT_EQ(e.outcome.menuKind, -1) << mode;
  }
}

TEST(TurnEngineTest, AutoTurnFacesTheAttackerAsTheSettingAllows) {
  struct SCase {
    int setting;
    bool monsterAhead;  // a second monster below her, where she faces
    int facing;         // after the turn
  };
  const SCase cases[] = {{0, false, 0}, {1, false, 6}, {1, true, 0}, {2, false, 6}, {2, true, 0}};
  for (const SCase& c : cases) {
    CEngine e;
    auto place = [&](int slot, int x, int y) {
      SMonster& m = CharactersOf(e.game).GetSlot(slot);
      m.Reset();
      m.kind = 3;
      m.monsterType = 40;
      m.hp = 10;
      m.x = x;
      m.y = y;
      CharactersOf(e.game).RegisterSlot(slot);
      m.id = static_cast<uint16_t>(100 + slot);  // apart from the heroine's id
      return static_cast<int>(m.id);
    };
    const int attacker = place(5, 21, 20);
    if (c.monsterAhead) place(6, 20, 21);
    e.game.autoTurn = c.setting;
    e.game.attackers = {attacker};
    EXPECT_GT(e.RunTurn(Record(2)), 0);
    EXPECT_EQ(e.heroine().GetDirection(), c.facing) << c.setting << " " << c.monsterAhead;
    EXPECT_TRUE(e.game.attackers.empty());
  }
}

TEST(TurnEngineTest, AWalkIntoAWallCostsNoMoveButTheOthersStillAct) {
  CEngine e;
  e.PlaceHeroine(20, 10, 0);
  EXPECT_EQ(e.RunTurn(Record(6, 4)), 1);
  EXPECT_EQ(e.heroine().x, 20);
  EXPECT_EQ(e.heroine().y, 10);
  EXPECT_EQ(e.heroine().GetDirection(), 4);
  EXPECT_EQ(e.roster.moves.size(), 1u);
  EXPECT_EQ(e.roster.actions, 1);
  EXPECT_EQ(e.Turns(), 1);
}

TEST(TurnEngineTest, AWalkMovesTheHeroineAndAnAllyInTheWaySwapsOnce) {
  CEngine e;
  SMonster& ally = CharactersOf(e.game).GetSlot(0);
  ally.Reset();
  ally.kind = 2;
  ally.monsterType = 40;
  ally.hp = 10;
  ally.x = 20;
  ally.y = 19;
  CharactersOf(e.game).RegisterSlot(0);
  EXPECT_GT(e.RunTurn(Record(6, 4)), 0);
  EXPECT_EQ(e.heroine().y, 19);
  ASSERT_EQ(e.roster.moves.size(), 1u);  // the partner moves within the one move of the others
  EXPECT_EQ(e.roster.moves[0].partner, 0);
  EXPECT_EQ(e.roster.moves[0].direction, 0);  // back down to her old cell
}

TEST(TurnEngineTest, ATrapUnderfootGoesOffOnTheStep) {
  CEngine e;
  e.game.dungeonData.floor.trapTriggerChance = SChance(1, 1);
  ASSERT_EQ(TrapsOf(e.game).SetTrap(e.game, 20, 21, 347, 3, true), 0);
  EXPECT_GT(e.RunTurn(Record(6, 0)), 0);
  EXPECT_EQ(e.heroine().y, 21);
  EXPECT_EQ(e.sound().effects, (std::vector<int>{42}));
  EXPECT_EQ(e.map().GetCell(20, 21).objectKnown, 1);
}

TEST(TurnEngineTest, ACollapseTurnOfAHundredQuakesAtSeventyFiveNinetyAndAHundredThenCollapses) {
  CEngine e;
  e.game.baseData.floorTurnLimit = 100;
  std::vector<int> quakes;
  for (int t = 0; t < 110; ++t) {
    const size_t before = e.posted().size();
    e.RunTurn(Record(2));
    for (size_t i = before; i < e.posted().size(); ++i)
      if (e.posted()[i].text == SJ("地震だ！")) quakes.push_back(e.Turns());
    // Let each quake's animation play out before the next turn.
    for (int frame = 0; frame < 400 && e.engine.end.collapseState != -1; ++frame)
      e.Frame(0);
  }
  EXPECT_EQ(quakes, (std::vector<int>{75, 90, 100}));
  EXPECT_EQ(Collapses(), 1);
  EXPECT_EQ(e.heroine().viewShiftX, 0);
}

// What a run through a floor's three quakes leaves behind, in a way that can be compared.
struct SQuakeRun {
  std::vector<std::string> messages;
  int generatorIndex = 0;
  std::array<uint32_t, CRand::kStateWords> generator{};
  int turns = 0, x = 0, y = 0, hp = 0;
  int floorChange = 0, deathCause = 0;
  int frames = 0;
};

enum class EShown { kShown, kResumed, kPresentationOff };

// The same commands over a floor whose collapse turn is 8 (quakes after turns 6, 7 and 8):
// shown frame by frame, fed to the engine as soon as it asks for one (the keys of a player
// who keeps pressing), or re-executed as a continued run or a run without pictures. The
// floor's real collapse handler brings her down after the third quake.
SQuakeRun PlayThroughTheQuakes(EShown shown) {
  CEngine e;
  ConsequenceQueueOf(e.game).SetHandler(65, &runevents::RunFloorCollapse);
  e.game.bag.fill(kNoId);
  e.game.baseData.floorTurnLimit = 8;
  e.game.rand.SetSeed(12345);
  e.game.presentationRand.SetSeed(777);
  if (shown == EShown::kResumed) e.game.playMode = SGameResource::kPlayModeResume;
  if (shown == EShown::kPresentationOff) e.game.presentationOff = true;
  const SActionRecord commands[] = {Record(6, 0), Record(2), Record(6, 6), Record(2), Record(6, 4),
                                    Record(2), Record(6, 2), Record(2), Record(6, 0), Record(2),
                                    Record(6, 6), Record(2)};
  size_t next = 0;
  SQuakeRun run;
  for (; run.frames < 5000; ++run.frames) {
    const bool waits = e.engine.turn.turnPhase == 0 && e.game.commandQueue.empty();
    if (waits && (next == std::size(commands) || e.game.floorChangePending != 0)) {
      if (e.engine.end.collapseState == -1 && ConsequenceQueueOf(e.game).IsIdle()) break;
    } else if (waits) {
      e.game.commandQueue.push_back(commands[next++]);
    }
    e.Frame(0);
    e.heroine().ResetMotion();
    e.game.effectList1.clear();
  }
  for (const auto& m : e.posted()) run.messages.push_back(m.text);
  run.generatorIndex = e.game.rand.GetIndex();
  run.generator = e.game.rand.GetState();
  run.turns = e.Turns();
  run.x = e.heroine().x;
  run.y = e.heroine().y;
  run.hp = e.heroine().hp;
  run.floorChange = e.game.floorChangePending;
  run.deathCause = e.game.deathCause;
  return run;
}

TEST(TurnEngineTest, AShownQuakeAndOneSkippedLeaveTheRunInTheSameState) {
  const SQuakeRun shown = PlayThroughTheQuakes(EShown::kShown);
  // The shown run went through all three quakes and their full animations.
  auto count = [&](const char* utf8) {
    return std::count(shown.messages.begin(), shown.messages.end(), SJ(utf8));
  };
  EXPECT_EQ(count("地震だ！"), 3);
  EXPECT_EQ(count("揺れは収まった。"), 1);
  EXPECT_EQ(count("このフロアは　もう長くは持ちそうにない。"), 1);
  EXPECT_EQ(shown.turns, 8) << "no command is taken while the floor shakes";
  EXPECT_EQ(shown.floorChange, 1) << "she fell to the next floor";
  EXPECT_EQ(shown.deathCause, 22);
  EXPECT_GT(shown.frames, 150 + 210 + 300);
  for (EShown skipped : {EShown::kResumed, EShown::kPresentationOff}) {
    const SQuakeRun other = PlayThroughTheQuakes(skipped);
    const int mode = static_cast<int>(skipped);
    EXPECT_EQ(other.messages, shown.messages) << mode;
    EXPECT_EQ(other.generatorIndex, shown.generatorIndex) << mode;
    EXPECT_TRUE(other.generator == shown.generator) << "the rocks draw nothing of the game's generator " << mode;
    EXPECT_EQ(other.turns, shown.turns) << mode;
    EXPECT_EQ(other.x, shown.x) << mode;
    EXPECT_EQ(other.y, shown.y) << mode;
    EXPECT_EQ(other.hp, shown.hp) << mode;
    EXPECT_EQ(other.floorChange, shown.floorChange) << mode;
    // Unseen, the quakes end at once; a continued run ends its continue at the third quake
    // and shows that one.
    EXPECT_LT(other.frames, skipped == EShown::kResumed ? 300 + 50 : 50) << mode;
  }
}

TEST(TurnEngineTest, ACommandGivenWhileTheFloorShakesWaitsUntilTheQuakeIsOver) {
  CEngine e;
  e.game.baseData.floorTurnLimit = 8;  // the first quake after turn 6
  e.game.floorTurns = 5 * 6;
  e.game.commandQueue.push_back(Record(2));
  e.Frame(0);
  ASSERT_EQ(e.engine.end.collapseState, 0);
  e.game.commandQueue.push_back(Record(6, 0));
  for (int frame = 0; frame < 140; ++frame) e.Frame(0);
  EXPECT_EQ(e.heroine().y, 20) << "she stands still while the floor shakes";
  EXPECT_EQ(e.Turns(), 6);
  EXPECT_FALSE(Posted(e, "揺れは収まった。"));
  for (int frame = 0; frame < 20; ++frame) {
    e.Frame(0);
    e.heroine().ResetMotion();
  }
  EXPECT_TRUE(Posted(e, "揺れは収まった。"));
  EXPECT_EQ(e.heroine().y, 21) << "then the walk is taken";
  EXPECT_EQ(e.Turns(), 7);
}

// Keys held after she began to fall, into the open and against a wall, and a forced
// command: none of them reaches the floor she is leaving.
TEST(TurnEngineTest, AHeroineFallingToTheNextFloorTakesNoCommandOnTheOldOne) {
  struct SCase {
    uint32_t key;
    bool forced;
  };
  for (const SCase c : {SCase{input::kUp, false}, SCase{input::kLeft, false}, SCase{0, true}}) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " forced " << c.forced);
    CEngine e;
    e.Fill(5, 20, 19, 20, 0, 0);  // a wall on her left
    e.heroine().SetDirection(0);
    e.game.floorChangePending = 1;
    if (c.forced) e.game.forcedCommand = Record(6, 4);
    for (int frame = 0; frame < 8; ++frame) e.Frame(c.key);
    EXPECT_EQ(e.heroine().GetDirection(), 0);
    EXPECT_EQ(e.heroine().x, 20);
    EXPECT_EQ(e.heroine().y, 20);
    EXPECT_EQ(e.engine.turn.turnPhase, 0);
    EXPECT_TRUE(e.game.commandQueue.empty());
    EXPECT_TRUE(e.Logged().empty()) << "nothing is logged on the floor she left";
    EXPECT_EQ(e.Turns(), 0);
  }
}

TEST(TurnEngineTest, TheThirdQuakeOfAContinuedRunChecksItsSaveAndLog) {
  struct SCase {
    int verdict;  // the stamp check's answer
    bool givenUp;
  };
  for (const SCase& c : {SCase{0, false}, SCase{2, true}}) {
    CEngine e;
    const auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
    platform::SetMessageBox(boxes);
    e.game.baseData.floorTurnLimit = 3;
    e.engine.end.quakeStage = 2;  // the first two quakes are over
    e.game.floorTurns = 12;
    e.game.dungeonName = "d";
    gamefake::FakeOf<gamefake::FakeRecords>(e.game.records).resumeCheck = c.verdict;
    e.game.playMode = SGameResource::kPlayModeResume;
    e.RunTurn(Record(2));
    platform::SetMessageBox(nullptr);
    EXPECT_EQ(e.game.playMode, SGameResource::kPlayModeNormal) << "the continue ends there " << c.verdict;
    EXPECT_EQ(boxes->ShownCount(), c.givenUp ? 1u : 0u) << c.verdict;
    EXPECT_EQ(e.game.goToCampRequest, c.givenUp ? 1 : 0) << c.verdict;
    EXPECT_EQ(e.game.deathCause, c.givenUp ? 2 : 0) << c.verdict;
    EXPECT_EQ(Posted(e, "地震だ！"), !c.givenUp) << c.verdict;
    // Played on, the last quake is shown as in normal play.
    EXPECT_EQ(e.engine.end.collapseState, c.givenUp ? -1 : 2) << c.verdict;
  }
}

TEST(TurnEngineTest, ACollapseTurnOfZeroNeverQuakes) {
  CEngine e;
  for (int t = 0; t < 150; ++t) e.RunTurn(Record(2));
  EXPECT_EQ(e.Turns(), 150);
  for (const auto& m : e.posted()) EXPECT_NE(m.text, SJ("地震だ！"));
  EXPECT_EQ(e.engine.end.quakeStage, 0);
}

TEST(TurnEngineTest, HungerFromTwentyFiveToFiveAnnouncesOnlyTheSecondStage) {
  CEngine e;
  e.heroine().fullness = 25;
  e.game.dungeonData.floor.fullnessDecrease = 20.0;
  e.RunTurn(Record(2));
  EXPECT_DOUBLE_EQ(e.heroine().fullness, 5.0);
  std::vector<std::string> hunger;
  for (const auto& m : e.posted())
    if (m.sound == 43) hunger.push_back(m.text);
  EXPECT_EQ(hunger, (std::vector<std::string>{SJ("かなりお腹が減ってきた。")}));
  EXPECT_EQ(e.engine.end.hungerStage, 2);
}

TEST(TurnEngineTest, OneHundredAndTwentyEightRefusedSpawnTriesLeaveTheScheduleUnchanged) {
  CEngine e;
  e.game.dungeonData.floor.spawnInterval = 0;
  e.game.dungeonData.floor.spawnIntervalChange.Clear();
  // Every placement cell is in her room and near her.
  MapOf(e.game).scratch = {{21, 20}, {19, 21}, {22, 22}};
  e.game.rand.SetSeed(3);
  e.RunTurn(Record(2));
  EXPECT_TRUE(e.roster.spawns.empty());
  EXPECT_EQ(e.engine.end.nextSpawnTurn, 0);
  CRand copy;
  copy.SetSeed(3);
  for (int i = 0; i < 128; ++i) copy.Get(3);
  EXPECT_EQ(e.game.rand.GetRaw(), copy.GetRaw());  // exactly 128 draws

  // A cell far away in another room is taken, and the schedule moves on.
  e.Fill(40, 10, 45, 15, 5, 1);
  MapOf(e.game).scratch = {{42, 12}};
  e.RunTurn(Record(2));
  EXPECT_EQ(e.roster.spawns, (std::vector<SPoint>{{42, 12}}));
  EXPECT_EQ(e.engine.end.nextSpawnTurn, 1);  // the interval is at least 1

  // An empty placement list spawns nothing and keeps the schedule.
  MapOf(e.game).scratch.clear();
  const int next = e.engine.end.nextSpawnTurn;
  e.RunTurn(Record(2));
  EXPECT_EQ(e.engine.end.nextSpawnTurn, next);
}

TEST(TurnEngineTest, AThiefIsHuntedByMonstersAtTheShortInterval) {
  CEngine e;
  e.game.dungeonData.floor.spawnInterval = 1000;
  e.game.dungeonData.floor.thiefSpawnInterval = 2;
  e.Fill(40, 10, 45, 15, 5, 1);
  MapOf(e.game).scratch = {{42, 12}};
  for (int turn = 0; turn < 6; ++turn) e.RunTurn(Record(2));
  EXPECT_TRUE(e.roster.spawns.empty()) << "an honest heroine waits the whole interval";

  // From the theft on, the next monster comes within the short interval and one more turn,
  // and then every short interval.
  e.game.roomEvents[SGameResource::kRoomEventAlarm] = 1;
  for (int turn = 0; turn < 5; ++turn) e.RunTurn(Record(2));
  EXPECT_EQ(e.roster.spawns.size(), 1u);
  EXPECT_EQ(e.engine.end.spawnInterval, 2);
  for (int turn = 0; turn < 2; ++turn) e.RunTurn(Record(2));
  EXPECT_EQ(e.roster.spawns.size(), 2u);
}

// A floor the generator built: its placement list is where monsters come, turn after turn,
// and the engine keeps no list of its own that a new floor would leave empty.
TEST(TurnEngineTest, MonstersKeepComingOntoTheRoomsOfAGeneratedFloor) {
  CEngine e;
  e.game.floor = 3;
  e.game.dungeonData.floor.spawnInterval = 5;
  e.game.dungeonData.floor.spawnIntervalChange.Clear();
  floorfake::FakePopulation population(e.game);
  CFloorGenerator generator;
  ASSERT_EQ(generator.Make(e.game, population, 100, 7), 0);
  ASSERT_FALSE(e.map().scratch.empty());
  e.PlaceHeroine(population.heroine.cell.x, population.heroine.cell.y, 0);
  e.engine.ResetForFloor();  // a new floor starts its spawn schedule afresh

  for (int turn = 0; turn < 60; ++turn) ASSERT_GT(e.RunTurn(Record(2)), 0);
  EXPECT_GE(e.roster.spawns.size(), 9u) << "one monster every five turns after the first interval";
  for (const SPoint& p : e.roster.spawns) {
    const SMapCell& cell = e.map().GetCell(p.x, p.y);
    EXPECT_GE(cell.terrain, 5) << p.x << "," << p.y << " is open floor";
    EXPECT_NE(cell.room, 255) << p.x << "," << p.y << " lies in a room";
  }
}

TEST(TurnEngineTest, ADashWithTheFirstButtonGoesOnBetweenWallsAndStopsAtASidePassage) {
  CEngine e;
  e.Fill(10, 10, 30, 30, 1, 255);
  e.Fill(10, 20, 25, 20, 5, 255);  // a corridor along row 20
  e.Fill(18, 21, 18, 21, 5, 255);  // a one-cell side passage at column 18
  e.PlaceHeroine(12, 20, 6);
  e.game.commandQueue.push_back(SActionRecord{7, 6, 0, 0, ""});
  for (int frame = 0;
       frame < 100 && (frame == 0 || e.engine.turn.turnPhase != 0 || e.engine.turn.current.kind == 7);
       ++frame) {
    e.Frame(0);
    e.heroine().ResetMotion();
  }
  EXPECT_EQ(e.heroine().x, 18);  // stops on the cell beside the passage
  EXPECT_EQ(e.engine.turn.current.kind, 0);
}

}  // namespace

namespace turn_engine_test {

TEST(TurnEngineTest, ATurnLimitEndsTheRunOnce) {
  CEngine e;
  e.game.baseData.turnLimit = 3;
  for (int t = 0; t < 2; ++t) e.RunTurn(Record(2));
  EXPECT_EQ(e.Turns(), 2);
  EXPECT_GT(e.heroine().hp, 0);
  e.RunTurn(Record(2));  // the third turn reaches the limit; the run ends after 30 frames
  EXPECT_EQ(e.heroine().hp, 0);
  EXPECT_EQ(e.game.deathCause, 23);
  int texts = 0;
  for (const auto& m : e.posted())
    if (m.text == SJ("一定ターンが経過したので終了します。")) ++texts;
  EXPECT_EQ(texts, 1);
}

TEST(TurnEngineTest, WithSpeedLevelTwoATurnCountsTwoSixths) {
  CEngine e;
  e.heroine().good.speedUpTurns = 10;
  e.heroine().good.speedUpLevel = 2;
  const int speed = e.heroine().GetSpeed(e.game);
  ASSERT_GT(speed, 0);
  e.RunTurn(Record(2));
  EXPECT_EQ(e.game.floorTurns, 6 / (speed + 1));
}

}  // namespace

namespace turn_engine_test {

TEST(TurnEngineTest, OnIceTheHeroineSlidesOneCellFurtherWhenTheWayIsFree) {
  CEngine e;
  e.Fill(21, 20, 21, 20, 10, 0);  // ice to her right
  EXPECT_GT(e.RunTurn(Record(6, 6)), 0);
  EXPECT_EQ(e.heroine().x, 22);
  EXPECT_EQ(e.map().GetCell(21, 20).visited, 1);

  CEngine blocked;
  blocked.Fill(21, 20, 21, 20, 10, 0);
  blocked.Fill(22, 20, 22, 20, 1, 255);  // a wall beyond the ice
  EXPECT_GT(blocked.RunTurn(Record(6, 6)), 0);
  EXPECT_EQ(blocked.heroine().x, 21);
}

}  // namespace

namespace turn_engine_test {

TEST(TurnEngineTest, AtTheEndOfTurnAnAwakeMonsterTurnsTowardTheTargetItSees) {
  for (bool blind : {false, true}) {
    CEngine e;
    CCharacterControl& roster = CharactersOf(e.game);
    SMonster& m = roster.GetSlot(6);
    m.Reset();
    m.kind = 3;
    m.monsterType = 40;
    m.hp = 10;
    m.x = 25;
    m.y = 20;
    m.SetDirection(0);
    roster.RegisterSlot(6);
    m.targetId = e.heroine().id;
    if (blind) m.bad.blindness = 5;
    e.RunTurn(Record(2));
    EXPECT_EQ(m.GetDirection(), blind ? 0 : 2) << blind;
  }
}

}  // namespace

namespace turn_engine_test {

TEST(TurnEngineTest, MonstersSetOffTheTrapsTheySteppedOnOnlyWhereTrapsCatchThem) {
  for (bool catches : {false, true}) {
    CEngine e;
    e.game.dungeonData.floor.enemiesTriggerTraps = catches;
    CCharacterControl& roster = CharactersOf(e.game);
    for (int slot : {6, 8}) {
      SMonster& m = roster.GetSlot(slot);
      m.Reset();
      m.kind = 3;
      m.monsterType = 40;
      m.hp = 10;
      m.x = 12 + slot;
      m.y = 12;
      roster.RegisterSlot(slot);
      ASSERT_EQ(TrapsOf(e.game).SetTrap(e.game, m.x, m.y, 340, 5, true), 0);
    }
    e.roster.trapPending = {6, 8};
    e.RunTurn(Record(2));
    // A trap that went off is seen.
    EXPECT_EQ(e.map().GetCell(18, 12).objectKnown, catches ? 1 : 0) << catches;
    EXPECT_EQ(e.map().GetCell(20, 12).objectKnown, catches ? 1 : 0) << catches;
    EXPECT_EQ(e.roster.trapPending.empty(), catches);
  }
}

}  // namespace

namespace turn_engine_test {

// The charm that takes the heroine through walls and over water and lava: equipped in the
// bag, always holding (power 100), five value left, one lost with every wear (a wear cycle
// of one, a loss of one).
uint16_t EquipWallCharm(CEngine& e) {
  itemtest::LoadDefinitions(
      e.itemDefinitions,
      itemtest::BuildDefinitions({{item_kind::kWallWalkCharm, item_category::kCharm,
                                   "壁抜けのお守り\t1\t1\t100\t1\t10\tお守り。\tかべぬけのおまもり\t古いお守り"}}));
  CItemControl& items = ItemsOf(e.game);
  items.SetDefinitions(&e.itemDefinitions);
  const uint16_t charm = items.CreateItem(e.game, item_kind::kWallWalkCharm);
  items.SetFlags(charm, 0x200);  // equipped
  items.SetValue(charm, 5);
  e.game.bag[0] = charm;
  return charm;
}
int CharmValue(CEngine& e, uint16_t charm) { return ItemsOf(e.game).GetValue(charm); }

TEST(TurnEngineTest, TheWallCharmWearsAtTheEndOfATurnSpentInAWallOrInWater) {
  struct SCase {
    const char* where;
    uint8_t terrain;
    int earthWalk;  // the once-per-floor skill's turns
    bool wears;
  };
  const SCase cases[] = {
      {"room floor", 5, 0, false},
      {"water", 4, 0, true},
      {"lava", 3, 0, true},
      {"inside a wall", 2, 0, true},
      {"inside a wall while walking through earth", 2, 5, false},
  };
  for (const SCase& c : cases) {
    CEngine e;
    const uint16_t charm = EquipWallCharm(e);
    e.map().GetCell(20, 20).terrain = c.terrain;
    e.game.floorLists.timedSkills[11] = static_cast<uint8_t>(c.earthWalk);
    ASSERT_EQ(e.RunTurn(Record(10)), 1) << c.where;
    EXPECT_EQ(CharmValue(e, charm), c.wears ? 4 : 5) << c.where;
    EXPECT_EQ(e.game.insideWallMark, c.terrain == 2 && c.earthWalk == 0 ? 1 : 0) << c.where;
    EXPECT_EQ(e.game.wallStrike, 0) << c.where;
  }
}

TEST(TurnEngineTest, ADiagonalStepPastAWallCornerWearsTheWallCharmAndTheStepOutOfAWallDoesNot) {
  CEngine e;
  const uint16_t charm = EquipWallCharm(e);
  // Up and to the right past the wall cell on her right: only the charm lets her cut it.
  e.map().GetCell(21, 20).terrain = 2;
  ASSERT_GT(e.RunTurn(Record(6, 5)), 0);
  ASSERT_EQ(e.heroine().x, 21);
  ASSERT_EQ(e.heroine().y, 19);
  EXPECT_EQ(CharmValue(e, charm), 4) << "the strike past the corner";
  // A turn on the floor wears nothing.
  e.RunTurn(Record(10));
  EXPECT_EQ(CharmValue(e, charm), 4);
  // Into the wall and out again: the turn inside wears it, the step out onto the floor,
  // though it passes the wall's corner, is forgiven.
  e.map().GetCell(21, 18).terrain = 2;
  e.map().GetCell(22, 18).terrain = 2;
  e.RunTurn(Record(6, 4));
  ASSERT_EQ(e.heroine().y, 18);
  EXPECT_EQ(CharmValue(e, charm), 3);
  EXPECT_EQ(e.game.insideWallMark, 1);
  e.RunTurn(Record(6, 5));
  ASSERT_EQ(e.heroine().x, 22);
  ASSERT_EQ(e.heroine().y, 17);
  EXPECT_EQ(CharmValue(e, charm), 3);
  EXPECT_EQ(e.game.insideWallMark, 0);
}

TEST(TurnEngineTest, TheEndOfATurnTellsWhetherABossIsStillOnTheFloor) {
  CEngine e;
  CCharacterControl& roster = CharactersOf(e.game);
  SMonster& boss = roster.GetSlot(5);
  boss.Reset();
  boss.kind = 3;
  boss.monsterType = 40;
  boss.hp = 10;
  boss.x = 25;
  boss.y = 25;
  boss.bossFlag = 1;
  roster.RegisterSlot(5);
  e.RunTurn(Record(10));
  EXPECT_EQ(e.game.bossOnFloor, 1);
  roster.RemoveCharacter(5, e.game);
  EXPECT_EQ(e.game.bossOnFloor, 1) << "kept until the turn ends";
  e.RunTurn(Record(10));
  EXPECT_EQ(e.game.bossOnFloor, 0);
}

}  // namespace turn_engine_test
