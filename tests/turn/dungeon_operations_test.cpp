// The menu choices that a replay or a resume repeats, the ally talk of the act button and
// the turn's own rules, run through the production dungeon commands, roster turns and
// turn engine over the real item control, map, roster and action stacks.
#include <algorithm>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "turn/character_action_phase.h"
#include "turn/command_dispatch.h"
#include "turn/headless_turns.h"
#include "turn/position_records.h"
#include "turn/town_fixture.h"
#include "turn/town_talk.h"
#include "turn/turn_engine.h"

namespace dungeon_operations_test {

using namespace towntest;

// Fixture with two ways to run a record. Dispatch hands it to the command dispatch alone, for
// choices that change state without a turn, and RunTurn drives the whole engine. Both go through
// the same commands object, so its flags and its list of failed checks carry over from one call to
// the next within a test.
class DungeonOperationsTest : public TownFixture {
 public:
  DungeonOperationsTest() {
    game.saveSlot = -1;
    game.baseData.floorTurnLimit = 0;
    // With no decrease, hunger stays out of the turns, and a change in her HP comes from what the
    // test itself sets up.
    game.dungeonData.floor.fullnessDecrease = 0.0;
    game.dungeonData.floor.spawnInterval = 1000;
    heroine().hp = heroine().maxHp = 50;
    // Of her own family's first form, as in the game: without a type her level would be
    // taken down at every pass of a turn, each time with its message.
    heroine().monsterType = 0;
  }

  // Dispatches one record in the play mode and answers whether a turn started.
  bool Dispatch(const SActionRecord& record, int playMode) {
    // The dispatch reads the mode from the game, so it is set before the record is run. It stays
    // set after the call and also governs a later RunTurn in the same test.
    game.playMode = playMode;
    game.commandQueue.push_back(record);
    // A turn state of its own, apart from engine.turn: a turn that the record starts is reported
    // to the caller but not played out.
    STurnState turn;
    DispatchAction(game, turn, commands);
    return turn.turnPhase != 0;
  }
  // Runs frames of the real engine over the queued record until its turn has ended or a
  // menu is asked for.
  int RunTurn(const SActionRecord& record) {
    // Returns the number of frames used, counted from 1, or -1 when the turn has not settled in 60
    // frames. Callers that need the turn to finish therefore assert a result above 0, and a stuck
    // turn fails the test instead of hanging it.
    game.commandQueue.push_back(record);
    SInputOutcome outcome;
    for (int frame = 1; frame <= 60; ++frame) {
      engine.Frame(game, 0, outcome);
      // Nothing here shows messages or plays motions and effects, so each frame finishes them by
      // hand, and the next frame does not find them still running.
      ReadMessages();
      heroine().ResetMotion();
      for (int slot = 0; slot < roster().GetUsedCount(); ++slot) roster().GetSlot(slot).ResetMotion();
      game.effectList1.clear();
      // Tested before the end of the turn, because nothing here answers a menu. The test then
      // reads menuPending and menuKind to see what was asked.
      if (game.menuPending != 0) return frame;
      // Both conditions are needed: the phase is also 0 while a queued record has not been taken
      // up yet, so the phase alone could report an end before the turn began.
      if (engine.turn.turnPhase == 0 && game.commandQueue.empty()) return frame;
    }
    return -1;
  }

  // Members are built in the order of declaration, and the engine is given the other two, so it
  // has to stay last.
  CDungeonCommands commands{game};
  CRosterTurns rosterTurns;
  CTurnEngine engine{rosterTurns, commands};
};

// ------------------------------------------------------------------ replayed menu choices

struct SChoiceCase {
  const char* what;
  // For each run the order is prepare, record, dispatch, applied. The record is built by a
  // function because item ids exist only once the bag has been filled.
  std::function<void(DungeonOperationsTest&)> prepare;
  std::function<SActionRecord(DungeonOperationsTest&)> record;
  std::function<bool(DungeonOperationsTest&)> applied;
};

class ReplayedChoiceTest : public DungeonOperationsTest {
 public:
  uint16_t rice = 0, sword = 0, heart = 0;
  // Expects an empty bag, so that the rice lands in slot 0, the sword in slot 1 and the heart in
  // slot 2. The cases rely on this: sorting must bring the sword forward to slot 0, and the tactic
  // case finds the heart in slot 2.
  void PrepareBag() {
    rice = MakeInBag(kRice);
    sword = MakeInBag(kSword);
    heart = MakeInBag(kHeart);
    // A starting tactic different from the 17 that the case sets, so that an ignored record can be
    // told from an applied one.
    At(heart).extraB = 12;
  }
};

// Runs five choices in three modes. Normal play must leave the state alone and write one record;
// replay and resume must change the state and write none, so that running a log again does not
// lengthen it.
TEST_F(ReplayedChoiceTest, EachMenuChoiceIsOnlyLoggedInNormalPlayAndAppliedInReplayAndResume) {
  const std::vector<SChoiceCase> cases = {
      {"sort the bag", [](DungeonOperationsTest&) {},
       [](DungeonOperationsTest&) { return SActionRecord{4, 0, 0xFFFF, 0, ""}; },
       [](DungeonOperationsTest& t) { return t.At(t.game.bag[0]).kind == kSword; }},
      {"name a kind", [](DungeonOperationsTest&) {},
       [](DungeonOperationsTest&) { return SActionRecord{5, 0, kScroll, 0, S("よく出る巻物")}; },
       [](DungeonOperationsTest& t) {
         // The text is searched for the given name, not compared with it, so anything the item
         // control puts around the name does not matter.
         std::string name;
         t.items().GetKindUserName(kScroll, name);
         return name.find(S("よく出る巻物")) != std::string::npos;
       }},
      {"name an item",
       [](DungeonOperationsTest&) {},
       [](DungeonOperationsTest& t) { return SActionRecord{16, 0, t.game.bag[0], 0, S("非常食")}; },
       [](DungeonOperationsTest& t) { return t.Name(t.game.bag[0]).find(S("非常食")) != std::string::npos; }},
      {"a heart's tactic", [](DungeonOperationsTest&) {},
       [](DungeonOperationsTest& t) { return SActionRecord{23, 0, t.game.bag[2], 17, ""}; },
       [](DungeonOperationsTest& t) { return t.At(t.game.bag[2]).extraB == 17; }},
      {"the allies' basic tactic", [](DungeonOperationsTest& t) { t.game.defaultAllyTactic = 12; },
       [](DungeonOperationsTest&) { return SActionRecord{42, 0, 0, 15, ""}; },
       [](DungeonOperationsTest& t) { return t.game.defaultAllyTactic == 15; }},
  };
  for (const SChoiceCase& c : cases) {
    for (int mode : {SGameResource::kPlayModeNormal, SGameResource::kPlayModeReplay,
                     SGameResource::kPlayModeResume}) {
      // Every run starts from the same state. Without this, the change made in the replay run
      // would still be there in the resume run and make it pass even if the resume did nothing.
      for (uint16_t& slot : game.bag) slot = 0xFFFF;
      items().Reset();
      items().SetKindUserName(kScroll, "");
      log().Reset();
      PrepareBag();
      c.prepare(*this);
      const SActionRecord record = c.record(*this);
      EXPECT_FALSE(Dispatch(record, mode)) << c.what << ": a menu choice takes no turn";
      const bool normal = mode == SGameResource::kPlayModeNormal;
      EXPECT_EQ(c.applied(*this), !normal) << c.what << " in play mode " << mode;
      EXPECT_EQ(Logged().size(), normal ? 1u : 0u) << c.what << " in play mode " << mode;
    }
  }
}

// The pot and box 1 both start with the rice ahead of the sword, so a sort that really ran shows
// as the two changing places.
TEST_F(ReplayedChoiceTest, AReplayTidiesTheBoxAndThePotItNames) {
  const uint16_t pot = MakeInBag(kStoragePot);
  At(pot).value = 4;
  const uint16_t inRice = Make(kRice);
  const uint16_t inSword = Make(kSword);
  At(pot).slots[0] = inRice;
  At(pot).slots[1] = inSword;
  const uint16_t boxRice = Make(kRice);
  const uint16_t boxSword = Make(kSword);
  items().SetBoxItem(1, 0, boxRice);
  items().SetBoxItem(1, 1, boxSword);

  // The third field of a sort record names the container: here the pot's item id, while the bag's
  // own sort in the test above uses 0xFFFF. Kind 32 carries a box number in the same field.
  Dispatch(SActionRecord{4, 0, pot, 0, ""}, SGameResource::kPlayModeReplay);
  EXPECT_EQ(At(pot).slots[0], inSword) << "weapons come before food";
  EXPECT_EQ(At(pot).slots[1], inRice);
  Dispatch(SActionRecord{32, 0, 1, 0, ""}, SGameResource::kPlayModeReplay);
  EXPECT_EQ(items().GetBoxItem(1, 0), boxSword);
  EXPECT_EQ(items().GetBoxItem(1, 1), boxRice);
  // A box number the game does not have changes nothing.
  Dispatch(SActionRecord{32, 0, 7, 0, ""}, SGameResource::kPlayModeReplay);
  EXPECT_EQ(items().GetBoxItem(1, 0), boxSword);
}

TEST_F(DungeonOperationsTest, APositionThatDisagreesInAResumeAsksForTheReloadUnlessItEndsTheLog) {
  // The cell is packed as y * 256 + x, so (20, 20) becomes 5140. Adding 1, as the record further
  // down does, names the next cell to the right, 5141, with the facing unchanged.
  const SActionRecord position{44, 0, heroine().y * 256 + heroine().x, heroine().GetDirection(), ""};
  Dispatch(position, SGameResource::kPlayModeResume);
  EXPECT_FALSE(commands.reloadRequested) << "her cell and facing agree";

  const SActionRecord elsewhere{44, 0, heroine().y * 256 + heroine().x + 1, heroine().GetDirection(), ""};
  testsupport::TempDir dir;
  // One unread record is left in the log, so the mismatch does not come at its end and the resume
  // has to ask for the reload.
  ASSERT_TRUE(testsupport::LoadForReading(log(), dir, {SActionRecord{6, 2, 0, 0, ""}}));
  Dispatch(elsewhere, SGameResource::kPlayModeResume);
  EXPECT_TRUE(commands.reloadRequested);

  // The flag stays set until somebody clears it; left as it is, it would hide the result of the
  // next dispatch.
  commands.reloadRequested = false;
  // Reading on until PeekKind gives 0 uses up the log, which puts the same mismatch at its end.
  SActionRecord read;
  while (log().PeekKind() != 0) log().ReadAction(read);
  Dispatch(elsewhere, SGameResource::kPlayModeResume);
  EXPECT_FALSE(commands.reloadRequested) << "noted as the program closed, perhaps inside a command";

  // The log gets an unread record again, so that the missing request below comes from the replay
  // mode and not from the log having ended.
  ASSERT_TRUE(testsupport::LoadForReading(log(), dir, {SActionRecord{6, 2, 0, 0, ""}}));
  Dispatch(elsewhere, SGameResource::kPlayModeReplay);
  EXPECT_FALSE(commands.reloadRequested) << "a replay only reports the mismatch";
  // The three are the resume with records left, the resume at the log's end and the replay. The
  // first dispatch agreed and adds none, while the tolerated mismatch at the end is still noted.
  EXPECT_EQ(commands.failedChecks.size(), 3u) << "every mismatch is kept for the replay to tell";
}

TEST_F(DungeonOperationsTest, AStateCheckThatDisagreesInAResumeAsksForTheReloadAlsoAtTheLogsEnd) {
  // The suspend logs where she stands and the check value of the whole state: a continue
  // that comes back elsewhere, or in the same cell with something else changed (an item
  // picked up that the re-execution left lying), has failed, however little is left.
  int lastTurn = 0;
  game.saveSlot = 1;
  // The real recorder writes the records, because the check value depends on the whole state and
  // could not be put together by hand. It writes the position, kind 44, and then the check, kind
  // 45.
  RecordPlayerPosition(game, lastTurn);
  const std::vector<SActionRecord> logged = Logged();
  ASSERT_EQ(logged.size(), 2u);
  ASSERT_EQ(logged[0].kind, 44);
  ASSERT_EQ(logged[1].kind, 45);
  const SActionRecord check = logged[1];

  Dispatch(check, SGameResource::kPlayModeResume);
  EXPECT_FALSE(commands.reloadRequested) << "the same state";
  EXPECT_TRUE(commands.failedChecks.empty());

  // The position record would still agree after this change; the check value is what shows it.
  game.gold += 10;  // the same cell and facing, another state
  testsupport::TempDir dir;
  // An empty log puts the check at the end, the very place where a position mismatch is let pass.
  // A state check gets no such allowance.
  ASSERT_TRUE(testsupport::LoadForReading(log(), dir, {}));
  ASSERT_EQ(log().PeekKind(), 0);
  Dispatch(check, SGameResource::kPlayModeResume);
  EXPECT_TRUE(commands.reloadRequested) << "the suspend's own check, the last record of the log";
  ASSERT_EQ(commands.failedChecks.size(), 1u);
  EXPECT_EQ(commands.failedChecks[0].kind, 45);

  commands.reloadRequested = false;
  Dispatch(check, SGameResource::kPlayModeReplay);
  EXPECT_FALSE(commands.reloadRequested) << "a replay only reports the mismatch";
  EXPECT_EQ(commands.failedChecks.size(), 2u);
}

// ------------------------------------------------------------------ the ally talk

TEST_F(DungeonOperationsTest, ActingAtAnAllyInFrontQueuesTheTalkInsteadOfABlow) {
  SMonster& ally = Place(0, 2, kSlime, 20, 21);  // in front of her (she faces down)
  ally.allyTactic = 12;
  // Read before the turn, so the later comparison shows that she did not strike the ally while the
  // talk was being queued.
  const int hp = ally.hp;
  EXPECT_GT(RunTurn(SActionRecord{8, 0, 0, 0, ""}), 0);
  EXPECT_EQ(game.menuPending, 1) << "the talk asks what to do with the ally";
  EXPECT_EQ(game.menuKind, 112);
  EXPECT_EQ(ally.hp, hp) << "no blow landed";
  EXPECT_TRUE(commands.suppressAct);
  EXPECT_EQ(engine.turn.turnPhase, 0) << "the talk takes no turn";
}

TEST_F(DungeonOperationsTest, AnAsleepAllyIsStruckAsBefore) {
  SMonster& ally = Place(0, 2, kSlime, 20, 21);
  ally.bad.sleep = 5;
  // Talk is called directly, without the engine. False means that it did not take the act over,
  // and the empty consequence queue shows that it left no talk behind either.
  EXPECT_FALSE(commands.Talk(SActionRecord{8, 0, 0, 0, ""}));
  EXPECT_EQ(ConsequenceQueueOf(game).Size(), 0u);
}

TEST_F(DungeonOperationsTest, AnAllyToldToComeBackAsksForItsPotWhenItFacesHerWithItsHeartInTheBag) {
  const uint16_t heart = MakeInBag(kHeart);
  SMonster& ally = Place(0, 2, kSlime, 20, 21);
  // Three things are set up together: the tactic, the heart in her bag that belongs to this ally,
  // and its facing toward her.
  ally.allyTactic = 17;
  ally.heartItem = heart;
  ally.SetDirection(4);  // facing her
  ally.id = static_cast<uint16_t>(heroine().id + 100);  // an id of its own in this bare roster
  STurnState turn;
  // Steps the actions until they report their end, with the work done in the loop's condition. The
  // limit of 20 calls keeps a phase that does not finish from hanging the test.
  for (int call = 0; call < 20 && !RunCharacterActions(game, turn); ++call) {
  }
  bool talk = false;
  // The stack may hold other entries too, so it is searched for the talk and no fixed position is
  // assumed.
  for (const SActionEntry& entry : TurnQueueOf(game).GetStack())
    talk = talk || (entry.kind == towntalk::kTalkToAlly && entry.B == 0 && entry.X == 0);
  EXPECT_TRUE(talk);
  EXPECT_EQ(ally.actionCount, 0) << "its actions end with the talk";
}

// ------------------------------------------------------------------ a failed theft

TEST_F(DungeonOperationsTest, AThiefCaughtWithSurvivalOnLosesHerGoldAndGoodsAndGoesOn) {
  // The goods go into slot 0 and the sword into slot 1. Once the goods are taken the bag closes
  // up, which is why the sword is expected in slot 0 at the end.
  const uint16_t goods = MakeInBag(kPotion);
  At(goods).flags |= item_flag::kShopGoods;
  const uint16_t sword = MakeInBag(kSword);
  game.weapon = sword;
  game.gold = 750;
  game.failedTheftSurvival = 1;
  // Her HP is set to 0 before the turn, so the engine finds her fallen while it runs an otherwise
  // idle record.
  heroine().hp = 0;
  EXPECT_GT(RunTurn(SActionRecord{10, 0, 0, 0, ""}), 0);
  EXPECT_TRUE(engine.end.nextFloorStep) << "the scene's next-floor step runs";
  EXPECT_EQ(game.gold, 0);
  // The goods must have left the bag and given their item record back as well, or the record would
  // stay taken with no place holding it.
  EXPECT_TRUE(items().IsFree(goods));
  EXPECT_EQ(game.bag[0], sword) << "the equipped weapon is kept";
  bool told = false;
  for (const std::string& text : Texts()) told = told || text.find(S("泥棒に失敗した。")) != std::string::npos;
  EXPECT_TRUE(told);
}

// The counterpart of the test above: it sets up neither shop goods nor the survival rule, so HP at
// 0 takes the ordinary way out.
TEST_F(DungeonOperationsTest, AnyOtherDeathEndsTheRunWithoutTheNextFloor) {
  game.gold = 750;
  heroine().hp = 0;
  EXPECT_GT(RunTurn(SActionRecord{10, 0, 0, 0, ""}), 0);
  EXPECT_FALSE(engine.end.nextFloorStep);
}

TEST_F(DungeonOperationsTest, WithTheRuleOnTheRunEndsOnceACompanionChosenForItIsGone) {
  game.baseData.endWhenAllyFalls = true;
  game.party = {1};
  Place(0, 2, 5, 20, 24);  // a companion of family 1
  // A first turn with the companion still present shows that the rule alone does not end the run.
  // The companion is then removed directly, without a fight.
  ASSERT_GT(RunTurn(SActionRecord{10, 0, 0, 0, ""}), 0);
  EXPECT_GT(heroine().hp, 0);
  roster().RemoveCharacter(0, game);
  int ends = 0;
  game.runEndObserver = [&] { ++ends; };
  const auto replaysBefore = game.replayCounter;
  ASSERT_GT(RunTurn(SActionRecord{10, 0, 0, 0, ""}), 0);
  EXPECT_EQ(heroine().hp, 0);
  EXPECT_EQ(game.deathCause, 25);
  // Frames go on after the end with the result menu closed unanswered, as in a run no
  // window shows: they find nothing left to end.
  SInputOutcome outcome;
  // The companion is still gone in each of these frames, so a rule that looked at nothing else
  // would end the run again and again. Both the observer's count and the replay counter must show
  // a single end.
  for (int frame = 0; frame < 60; ++frame) {
    game.menuPending = 0;
    engine.Frame(game, 0, outcome);
    ReadMessages();
    heroine().ResetMotion();
  }
  EXPECT_EQ(ends, 1) << "the run ends once";
  EXPECT_EQ(game.replayCounter, replaysBefore + 1);
}

// The fall follows from the commands alone, so a replay of such a run ends where the run
// ended and in its state: the heroine's HP at 0 and the cause the run's end recorded.
TEST_F(DungeonOperationsTest, AReplayEndsOnACompanionsFallAsTheRunDid) {
  game.baseData.endWhenAllyFalls = true;
  game.party = {1};
  Place(0, 2, 5, 20, 24);
  game.playMode = SGameResource::kPlayModeReplay;
  ASSERT_GT(RunTurn(SActionRecord{10, 0, 0, 0, ""}), 0);
  EXPECT_GT(heroine().hp, 0);
  roster().RemoveCharacter(0, game);
  // Switched on after the first turn has passed, so the end counted below belongs to the turn in
  // which the companion is missing.
  records().replayRunning = true;
  RunTurn(SActionRecord{10, 0, 0, 0, ""});
  EXPECT_EQ(heroine().hp, 0);
  EXPECT_EQ(game.deathCause, 25);
  EXPECT_EQ(records().replayEnds, 1) << "the replay ends there";
}

// ------------------------------------------------------------------ changing places

TEST_F(DungeonOperationsTest, TheOneSheChangesPlacesWithTakesTheCellSheLeft) {
  // Each pass uses slot 5 and the same two cells. She walks right from (20, 20) to (21, 20), and
  // the other must end on (20, 20). Removing it afterwards frees both the slot and her starting
  // cell for the next kind.
  for (int kind : {2, 4}) {  // an ally, a peaceful shopkeeper
    SMonster& other = Place(5, kind, kSlime, 21, 20);
    PlaceHeroine(20, 20, 6);
    ASSERT_GT(RunTurn(SActionRecord{6, 6, 0, 0, ""}), 0) << kind;
    EXPECT_EQ(heroine().x, 21) << kind;
    EXPECT_EQ(other.x, 20) << kind << ": stepped onto her old cell";
    EXPECT_EQ(other.y, 20) << kind;
    roster().RemoveCharacter(5, game);
  }
}

// ------------------------------------------------------------------ stepping onto a cell

class StepOntoCellTest : public DungeonOperationsTest {
 protected:
  // She stands at (20, 20) facing right with an enterable cell beside her, so one step to the
  // right brings her to x 21, where each test has laid its object.
  StepOntoCellTest() {
    PlaceHeroine(20, 20, 6);
    trapCell().terrain = 5;
  }
  SMapCell& trapCell() { return map().GetCell(21, 20); }
  // SetTrap answers 0 on success. The visibility is written afterwards, so it holds whatever
  // SetTrap left there. A failed ASSERT in a helper leaves the helper alone; the calling test goes
  // on, marked as failed.
  void LayTrap(int kind, bool visible) {
    ASSERT_EQ(TrapsOf(game).SetTrap(game, 21, 20, kind, 3, true), 0);
    trapCell().objectKnown = visible ? 1 : 0;
  }
  // Whether a posting holds the text; a dialogue posting is also read with the lines the
  // window wrapped it into joined again.
  bool Said(const char* utf8) {
    // Taken by value because the line breaks are erased from it. The unchanged text is searched
    // first, so a phrase that itself contains a break can still be found.
    for (std::string text : Texts()) {
      if (text.find(S(utf8)) != std::string::npos) return true;
      text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
      if (text.find(S(utf8)) != std::string::npos) return true;
    }
    return false;
  }
  uint32_t Counter(int counter) { return game.floorPlayData->GetCounter(counter); }
};

TEST_F(StepOntoCellTest, DashingOntoAnItemOnlyStandsOnItAndSaysSo) {
  const uint16_t rice = Make(kRice);
  items().PutItemOnFloor(game, rice, 21, 20, true);
  map().GetCell(22, 20).terrain = 0;  // the dash ends against the wall beyond
  ASSERT_GT(RunTurn(SActionRecord{7, 6, 0, 0, ""}), 0);
  EXPECT_EQ(heroine().x, 21);
  EXPECT_TRUE(Said("の上に乗った。"));
  EXPECT_EQ(map().GetCell(21, 20).objectValue, rice) << "it stays where it lies";
  EXPECT_EQ(BagCount(), 0);
}

TEST_F(StepOntoCellTest, AShieldThatSensesTrapsShowsTheTrapAndLetsHerStandOnIt) {
  const uint16_t shield = MakeInBag(kShield);
  // The sensing sits in the shield's first slot, and the shield has to be worn as well, which the
  // next line does by its id.
  At(shield).slots[0] = 77;
  game.shield = shield;
  // A chance of 1 in 1 leaves nothing to luck: if the trap stays quiet, the shield is the reason.
  // Such a trap counts neither as triggered nor as failed.
  game.dungeonData.floor.trapTriggerChance = SChance(1, 1);
  LayTrap(330, false);
  ASSERT_GT(RunTurn(SActionRecord{6, 6, 0, 0, ""}), 0);
  EXPECT_EQ(trapCell().objectKnown, 1);
  EXPECT_TRUE(Said("の上に乗った。"));
  EXPECT_EQ(Counter(IPlayData::kTrapsTriggered), 0u);
  EXPECT_EQ(Counter(IPlayData::kTrapsFailed), 0u);
}

// The same certain chance and the same hidden trap as in the test above, but with no shield given,
// so here the step sets it off and counts it once.
TEST_F(StepOntoCellTest, AHiddenTrapThatGoesOffIsCountedAndTeachesItsAdvice) {
  game.dungeonData.floor.trapTriggerChance = SChance(1, 1);
  LayTrap(330, false);
  ASSERT_GT(RunTurn(SActionRecord{6, 6, 0, 0, ""}), 0);
  EXPECT_EQ(trapCell().objectKnown, 1);
  EXPECT_EQ(Counter(IPlayData::kTrapsTriggered), 1u);
  EXPECT_EQ(Counter(IPlayData::kTrapsFailed), 0u);
}

TEST_F(StepOntoCellTest, TheStairsOfAGoalFloorSayWhereTheyLeadBeforeTheStairsMenu) {
  struct SCase {
    const char* what;
    bool goal;
    int stairsValue;
    const char* question;  // nullptr: no question is posted
  };
  const SCase cases[] = {
      {"on down", true, 0, "このまま先へ進みます。よろしいですか？"},
      {"out of the dungeon", true, 1, "ダンジョンから脱出します。よろしいですか？"},
      {"an ordinary floor", false, 0, nullptr},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPosted();
    PlaceHeroine(20, 20, 6);
    game.floor = 3;
    // The floor is 3, so the list {3} makes it a goal floor and {9} an ordinary one. On a goal
    // floor the stairs' value picks the question: 0 for going on, 1 for leaving.
    game.baseData.goalFloors = {c.goal ? 3 : 9};
    map().SetObject(21, 20, IMapControl::kObjectStairs, static_cast<uint16_t>(c.stairsValue), true);
    ASSERT_GT(RunTurn(SActionRecord{6, 6, 0, 0, ""}), 0);
    ASSERT_EQ(heroine().x, 21);
    // Both questions end in this phrase, so it tells whether one was asked at all; the exact
    // wording is checked after that.
    EXPECT_EQ(Said("よろしいですか？"), c.question != nullptr);
    if (c.question != nullptr) { EXPECT_TRUE(Said(c.question)); }
  }
}

TEST_F(StepOntoCellTest, OnlyTheFirstDashButtonStandsOnASeenTrapWhereTrapsCanBeTaken) {
  struct SCase {
    const char* what;
    SActionRecord command;
    bool takesIt;
  };
  const SCase cases[] = {
      {"a walk", SActionRecord{6, 6, 0, 0, ""}, true},
      {"the first dash button (b 0)", SActionRecord{7, 6, 0, 0, ""}, false},
      {"the auto-dash (b 1)", SActionRecord{7, 6, 1, 0, ""}, true},
      {"the auto-dash (b 2)", SActionRecord{7, 6, 2, 0, ""}, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPosted();
    PlaceHeroine(20, 20, 6);
    map().GetCell(22, 20).terrain = 0;  // a dash ends against the wall beyond
    game.dungeonData.floor.trapsPickable = true;
    LayTrap(kTrap, true);
    // Counted anew in each case, because the traps taken in earlier cases stay in the bag.
    const int bagBefore = BagCount();
    ASSERT_GT(RunTurn(c.command), 0);
    ASSERT_EQ(heroine().x, 21);
    EXPECT_EQ(BagCount() == bagBefore + 1, c.takesIt);
    EXPECT_EQ(Said("の上に乗った。"), !c.takesIt);
    EXPECT_EQ(trapCell().object == IMapControl::kObjectTrap, !c.takesIt);
    EXPECT_EQ(Counter(IPlayData::kTrapsTriggered), 0u);
    // The dash that stands on the trap leaves it lying, so the cell is cleared before the next
    // case lays its own.
    map().SetObject(21, 20, 0, 0, false);
  }
}

TEST_F(StepOntoCellTest, WithAFullBagTheTrapStaysWhereItLayWithItsUses) {
  while (BagCount() < 20) MakeInBag(kRice);
  game.dungeonData.floor.trapsPickable = true;
  LayTrap(kTrap, true);
  // Read from the cell after laying, so the test compares with what was really stored there.
  const int uses = trapCell().objectCounter;
  ASSERT_GT(RunTurn(SActionRecord{6, 6, 0, 0, ""}), 0);
  ASSERT_EQ(heroine().x, 21);
  EXPECT_EQ(BagCount(), 20);
  EXPECT_TRUE(Said("持ち物がいっぱいで 拾えない。"));
  EXPECT_EQ(trapCell().object, IMapControl::kObjectTrap);
  EXPECT_EQ(trapCell().objectValue, kTrap);
  EXPECT_EQ(trapCell().objectCounter, uses);
  EXPECT_EQ(trapCell().objectKnown, 1);
}

TEST_F(StepOntoCellTest, AHiddenTrapThatDoesNotGoOffIsCountedAsFailed) {
  // A chance of 0 in 1 cannot succeed, which makes the failure certain and sends the count to the
  // other counter.
  game.dungeonData.floor.trapTriggerChance = SChance(0, 1);
  LayTrap(330, false);
  ASSERT_GT(RunTurn(SActionRecord{6, 6, 0, 0, ""}), 0);
  EXPECT_EQ(Counter(IPlayData::kTrapsTriggered), 0u);
  EXPECT_EQ(Counter(IPlayData::kTrapsFailed), 1u);
}

}  // namespace
