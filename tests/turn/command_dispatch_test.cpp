/*
 * Feeds action records to DispatchAction and checks whether each one starts a turn (turnPhase 1),
 * which scene operation it calls and whether it reaches the log. The scene is a fake that lists
 * the calls made to it and gives preset answers, so a test steers an acceptance or a refusal
 * through its fields. The play mode matters as much as the record: normal play logs replay-only
 * records without applying them, while a replay applies them and logs nothing. Records that fail a
 * check or are no command can end in a reload or a refusal there.
 */
#include "turn/command_dispatch.h"

#include <gtest/gtest.h>

#include "fake_dungeon_operations.h"
#include "platform/sjis.h"
#include "turn_fixture.h"

namespace {

using turnfixture::CFakeOperations;

// For an item command, kind 9, b is the item and c the sub-command: Record(9, 0, 7, 3) applies
// sub-command 3 to item 7.
SActionRecord Record(int kind, int a = 0, int b = 0, int c = 0, const std::string& text = "") {
  return SActionRecord{kind, a, b, c, text};
}

// Holds the three things DispatchAction works on: the game, the turn state and the scene's
// operations. The list of calls in ops grows over successive dispatches, so the tests that compare
// it case by case build a new CDispatch for each case.
struct CDispatch : turnfixture::CTurnGame {
  CFakeOperations ops;
  STurnState turn;
  CDispatch() {
    Fill(10, 10, 30, 30, 5, 0);
    PlaceHeroine(20, 20, 0);
    game.saveSlot = -1;  // no play-time records
  }
  // The record joins the back of the queue while DispatchAction takes from the front, so this
  // dispatches the given record only if the queue was empty before.
  bool Dispatch(const SActionRecord& record) {
    game.commandQueue.push_back(record);
    return DispatchAction(game, turn, ops);
  }
};

// Both cases return false, but the kind -1 record is still taken off the queue, and it is not
// logged.
TEST(CommandDispatchTest, AnEmptyQueueAndKindMinusOneGiveTheSceneAnotherChance) {
  CDispatch d;
  EXPECT_FALSE(DispatchAction(d.game, d.turn, d.ops));
  EXPECT_FALSE(d.Dispatch(Record(-1)));
  EXPECT_TRUE(d.Logged().empty());
  EXPECT_TRUE(d.game.commandQueue.empty());
}

TEST(CommandDispatchTest, TurnsStartWithTheRecordAsTheCurrentCommandAndFlushTheLog) {
  for (int kind : {2, 10, 13, 18}) {
    CDispatch d;
    // A log that has really been started is needed here, since the last check of the loop is that
    // no words are left pending after the flush.
    testsupport::CStartedLog started(d.game);
    ASSERT_TRUE(started.started());
    EXPECT_TRUE(d.Dispatch(Record(kind, 3)));
    EXPECT_EQ(d.turn.turnPhase, 1) << kind;
    EXPECT_EQ(d.turn.current, Record(kind, 3));
    EXPECT_EQ(d.Logged(), testsupport::AsLogged({Record(kind, 3)}));
    EXPECT_TRUE(d.log().GetPendingWords().empty()) << "flushed to the log's file";
  }
  // Kind 2 started a turn in the loop above; with leavingFloor set, the same kind returns false
  // and the turn phase stays 0.
  CDispatch leaving;
  leaving.turn.leavingFloor = true;
  EXPECT_FALSE(leaving.Dispatch(Record(2)));
  EXPECT_EQ(leaving.turn.turnPhase, 0);
}

TEST(CommandDispatchTest, TurningToADirectionTakesNoTurnAndAnyOtherValueMeansDown) {
  struct SCase {
    int a;
    int facing;
  };
  // Directions run from 0 to 7, so 8 is the first value past the range, and -1 and 0xFFFF are also
  // outside it.
  for (const SCase& c : {SCase{5, 5}, SCase{8, 0}, SCase{-1, 0}, SCase{0xFFFF, 0}}) {
    CDispatch d;
    // Starting from 3, which no case expects, shows that the record really changed the facing,
    // even when the result is 0.
    d.heroine().SetDirection(3);
    EXPECT_TRUE(d.Dispatch(Record(3, c.a)));
    EXPECT_EQ(d.heroine().GetDirection(), c.facing) << c.a;
    EXPECT_EQ(d.turn.turnPhase, 0);
  }
}

TEST(CommandDispatchTest, AConfusedHeroineWhoseRandomTurnFacesAWallLosesNoTurn) {
  CDispatch d;
  // The order matters: the walls cover her own cell too, and the next Fill opens it again. With
  // walls on every side the result is the same whichever direction the confusion draws.
  d.Fill(10, 10, 30, 30, 1, 255);  // walls all around a single cell
  d.Fill(20, 20, 20, 20, 5, 0);
  d.heroine().bad.confusion = 3;
  d.game.rand.SetSeed(11);
  // A second generator with the same seed is moved on by the draws that are expected. If the next
  // raw values then agree, the dispatch made exactly that many draws.
  CRand copy;
  copy.SetSeed(11);
  EXPECT_TRUE(d.Dispatch(Record(6, 4)));
  EXPECT_EQ(d.turn.turnPhase, 0);
  copy.Get(12);  // the random turn draws exactly once
  EXPECT_EQ(d.game.rand.GetRaw(), copy.GetRaw());
  EXPECT_EQ(d.Logged().size(), 1u);  // refused, but logged
}

TEST(CommandDispatchTest, AWalkFacesItsDirectionAndStartsATurn) {
  CDispatch d;
  EXPECT_TRUE(d.Dispatch(Record(6, 6)));
  EXPECT_EQ(d.heroine().GetDirection(), 6);
  EXPECT_EQ(d.turn.turnPhase, 1);
}

TEST(CommandDispatchTest, ItemCommandsGoToTheScenesOperationsBySubCommand) {
  struct SCase {
    int c;
    const char* call;
    bool answer;
    bool result;
    int phase;
  };
  // Each row gives the sub-command, the expected call, the scene's answer, the expected return
  // value and the expected turn phase. A refused sub-command 3 returns false and starts no turn,
  // while 5 returns true without a turn even when the scene answers false. Of the rows with no
  // call, 2 still takes a turn, but 4 and 15 do not.
  const SCase cases[] = {
      {1, "Equip", true, true, 1},      {2, nullptr, true, true, 1},
      {3, "UseTest", true, true, 1},    {3, "UseTest", false, false, 0},
      {5, "TakeOut", false, true, 0},   {7, "PutDown", true, true, 1},
      {8, "PickUp", true, true, 1},     {9, "Exchange", true, true, 1},
      {12, "CallAlly", true, true, 1},  {13, "CaptureSoul", true, true, 1},
      {14, "Possess", true, true, 1},   {17, "List", true, true, 1},
      {18, "List", true, true, 1},      {4, nullptr, true, true, 0},
      {15, nullptr, true, true, 0},
  };
  for (const SCase& c : cases) {
    CDispatch d;
    d.ops.answer = c.answer;
    EXPECT_EQ(d.Dispatch(Record(9, 0, 7, c.c)), c.result) << c.c;
    EXPECT_EQ(d.turn.turnPhase, c.phase) << c.c;
    // Every item sub-command reports "Seen" first, including those that lead to no further call.
    std::vector<std::string> expected{"Seen"};
    if (c.call != nullptr) expected.emplace_back(c.call);
    EXPECT_EQ(d.ops.calls, expected) << c.c;
  }
}

TEST(CommandDispatchTest, TalkSkillsPotsAndReleasingAnAlly) {
  CDispatch talk;
  // A talk the scene has handled costs no turn; one it has not handled starts a turn. The record
  // counts as taken in both cases.
  talk.ops.talkHandled = true;
  EXPECT_TRUE(talk.Dispatch(Record(8, 2)));
  EXPECT_EQ(talk.turn.turnPhase, 0);
  talk.ops.talkHandled = false;
  EXPECT_TRUE(talk.Dispatch(Record(8, 2)));
  EXPECT_EQ(talk.turn.turnPhase, 1);

  // For these kinds the scene's answer decides only whether a turn starts. The return value stays
  // true after a refusal, unlike a refused item sub-command 3.
  for (int kind : {24, 25, 26, 27, 40, 43}) {
    CDispatch d;
    d.ops.answer = false;
    EXPECT_TRUE(d.Dispatch(Record(kind)));
    EXPECT_EQ(d.turn.turnPhase, 0);
    d.ops.answer = true;
    EXPECT_TRUE(d.Dispatch(Record(kind)));
    EXPECT_EQ(d.turn.turnPhase, 1) << kind;
  }

  // Kind 17 opens an item group and kind 1 closes it. One dispatch takes all four records,
  // collects the items 4 and 5 from the b fields into potItems, and passes on the shared
  // sub-command 3. The kind 2 record behind the group must stay queued for the next dispatch.
  CDispatch pot;
  pot.game.commandQueue.push_back(Record(17));
  pot.game.commandQueue.push_back(Record(9, 0, 4, 3));
  pot.game.commandQueue.push_back(Record(9, 0, 5, 3));
  pot.game.commandQueue.push_back(Record(1));
  pot.game.commandQueue.push_back(Record(2));
  EXPECT_TRUE(DispatchAction(pot.game, pot.turn, pot.ops));
  EXPECT_EQ(pot.ops.groupSubCommand, 3);
  EXPECT_EQ(pot.turn.potItems, (std::vector<uint16_t>{4, 5}));
  EXPECT_EQ(pot.turn.turnPhase, 1);
  EXPECT_EQ(pot.Logged().size(), 4u);  // the group and its closing record
  EXPECT_EQ(pot.game.commandQueue.size(), 1u);  // the next command waits

  // The members disagree, 7 for the first and 3 for the second, and the group runs as 7. The scene
  // refuses it, so no turn starts, yet the whole group has left the queue and cannot be tried
  // again.
  CDispatch drop;
  drop.ops.answer = false;
  drop.game.commandQueue.push_back(Record(17));
  drop.game.commandQueue.push_back(Record(9, 0, 6, 7));
  drop.game.commandQueue.push_back(Record(9, 0, 8, 3));
  drop.game.commandQueue.push_back(Record(1));
  EXPECT_TRUE(DispatchAction(drop.game, drop.turn, drop.ops));
  EXPECT_EQ(drop.ops.groupSubCommand, 7);  // the first member decides
  EXPECT_EQ(drop.turn.turnPhase, 0);
  EXPECT_TRUE(drop.game.commandQueue.empty());

  CDispatch release;
  EXPECT_TRUE(release.Dispatch(Record(34, 0, 2)));
  EXPECT_EQ(release.ops.calls, (std::vector<std::string>{"ReleaseAlly"}));
  EXPECT_EQ(release.turn.turnPhase, 0);  // releasing takes no turn
}

TEST(CommandDispatchTest, ReplayOnlyRecordsChangeNothingInNormalPlayButAreLogged) {
  const SActionRecord records[] = {Record(4, 0, 0xFFFF), Record(5, 0, 120, 0, "abc"),
                                   Record(16, 0, 3, 0, "x"), Record(11, 0, 1),
                                   Record(12, 0, 0), Record(19), Record(20, 0, 0, 1234),
                                   Record(21, 0, 2), Record(22, 0, 1, 7), Record(23, 0, 9, 3),
                                   Record(28, 0, 0, 1), Record(32, 0, 1), Record(33, 0, 0, 1),
                                   Record(41, 0, 400, 3), Record(42, 0, 0, 5),
                                   Record(44, 0, 20 * 256 + 20, 0), Record(14), Record(36),
                                   Record(1), Record(15), Record(0), Record(45, 0, 0, 77), Record(46),
                                   Record(99)};
  CDispatch d;
  // A trigger holds its kind in the upper 16 bits and its id in the lower 16. The two entries
  // differ, so an exchange of their places would be noticed.
  d.game.triggers[0] = (1u << 16) | 3;
  d.game.triggers[1] = (1u << 16) | 4;
  d.game.rand.SetSeed(5);
  const auto triggers = d.game.triggers;
  const uint32_t accumulated = d.game.floorAccumulated;
  const uint8_t triggerMode = d.game.triggerMode;
  for (const SActionRecord& r : records) EXPECT_TRUE(d.Dispatch(r)) << r.kind;
  CRand fresh;
  fresh.SetSeed(5);
  EXPECT_EQ(d.game.rand.GetRaw(), fresh.GetRaw());  // no draw
  EXPECT_TRUE(d.ops.calls.empty());
  EXPECT_EQ(d.game.triggers, triggers);
  EXPECT_EQ(d.game.floorAccumulated, accumulated);
  EXPECT_EQ(d.game.triggerMode, triggerMode);
  // The kind 22 record above carries 7 for slot 1, which must not arrive here in normal play.
  EXPECT_EQ(CharactersOf(d.game).GetSlot(1).allyTactic, 12);
  EXPECT_EQ(d.turn.turnPhase, 0);
  // Every record is logged, as far as the log keeps its kind (not 0, 46 or 99).
  EXPECT_EQ(d.Logged(), testsupport::AsLogged({std::begin(records), std::end(records)}));
  // AsLogged leaves out the kinds the log does not keep, so the number of records is checked
  // separately to show that exactly three are missing.
  EXPECT_EQ(d.Logged().size(), std::size(records) - 3);
}

TEST(CommandDispatchTest, InReplayTheRecordsApplyTheirChoices) {
  CDispatch d;
  d.game.playMode = SGameResource::kPlayModeReplay;
  d.game.triggers[0] = (1u << 16) | 3;
  d.game.triggers[1] = (1u << 16) | 4;
  d.game.rand.SetSeed(5);
  EXPECT_TRUE(d.Dispatch(Record(5, 0, 120, 0, "abc")));
  EXPECT_TRUE(d.Dispatch(Record(28, 0, 0, 1)));
  // Only the low byte of 0x107 ends up as the tactic: slot 1 is expected to hold 7.
  EXPECT_TRUE(d.Dispatch(Record(22, 0, 1, 0x107)));
  EXPECT_TRUE(d.Dispatch(Record(20, 0, 0, 1234)));
  EXPECT_TRUE(d.Dispatch(Record(19)));
  EXPECT_TRUE(d.Dispatch(Record(12, 0, 0)));
  EXPECT_TRUE(d.Dispatch(Record(42, 0, 0, 5)));
  EXPECT_EQ(d.ops.calls, (std::vector<std::string>{"KindName abc", "BasicTactic"}));
  // The two triggers have changed places compared with the setup.
  EXPECT_EQ(d.game.triggers[0], (1u << 16) | 4);
  EXPECT_EQ(d.game.triggers[1], (1u << 16) | 3);
  EXPECT_EQ(CharactersOf(d.game).GetSlot(1).allyTactic, 7);
  // The record's 1234 is counted in hundreds: 1234 * 100 = 123400.
  EXPECT_EQ(d.game.floorAccumulated, 123400u);
  CRand fresh;
  fresh.SetSeed(5);
  // GetRaw itself moves the generator on, so this call matches the one draw made in the replay
  // before the next values are compared.
  fresh.GetRaw();
  EXPECT_EQ(d.game.rand.GetRaw(), fresh.GetRaw());  // the kind-19 record drew once
  EXPECT_EQ(d.game.triggerMode, 0);
  EXPECT_TRUE(d.Logged().empty());  // nothing is logged outside normal play
}

// A check that does not match gives a resume up (a replay only reports it): a state check
// wherever it stands, a position only where more of the log follows it (one that ends the
// log was noted as the program closed, perhaps inside a command the continue finished).
TEST(CommandDispatchTest, ACheckMismatchReloadsTheSuspendDataOnlyInResume) {
  struct SCase {
    int kind;
    bool logGoesOn;
    bool reloadsInResume;
  };
  for (const SCase& c : {SCase{44, true, true}, SCase{44, false, false}, SCase{45, true, true},
                         SCase{45, false, true}}) {
    for (int mode : {SGameResource::kPlayModeResume, SGameResource::kPlayModeReplay}) {
      CDispatch d;
      testsupport::TempDir dir;
      // What is left to read in the log decides whether the check record counts as its end: one
      // more record means the log goes on, an empty list means it stops here.
      const std::vector<SActionRecord> rest =
          c.logGoesOn ? std::vector<SActionRecord>{Record(6, 2)} : std::vector<SActionRecord>{};
      ASSERT_TRUE(testsupport::LoadForReading(d.log(), dir, rest));
      d.game.playMode = mode;
      // Both checks are made to fail, so only the record kind, the rest of the log and the play
      // mode can decide about the reload.
      d.ops.positionMatches = false;
      d.ops.stateMatches = false;
      EXPECT_TRUE(d.Dispatch(Record(c.kind, 0, 5, 0)));
      // The first call is the check itself; a reload can only be the second.
      const bool reloaded = d.ops.calls.size() == 2 && d.ops.calls[1] == "Reload";
      EXPECT_EQ(reloaded, c.reloadsInResume && mode == SGameResource::kPlayModeResume)
          << c.kind << " " << c.logGoesOn << " " << mode;
    }
  }
}

// A logged record that is no command (kind 0, the checkpoint mark 35, anything above 45)
// stops a replay or a resume, alone or inside an item group; what the log queued behind it
// is dropped. The records that only their handlers read (1, 14, 15, 36-39) are no refusal.
TEST(CommandDispatchTest, ALoggedRecordThatIsNoCommandStopsAReplayOrAResume) {
  for (int mode : {SGameResource::kPlayModeResume, SGameResource::kPlayModeReplay}) {
    for (int kind : {0, 35, 46, 99, 255}) {
      CDispatch d;
      d.game.playMode = mode;
      d.game.commandQueue.push_back(Record(kind));
      // A walk normally starts a turn, so the phase staying at 0 confirms that this record was
      // dropped and not carried out.
      d.game.commandQueue.push_back(Record(6, 2));
      EXPECT_TRUE(DispatchAction(d.game, d.turn, d.ops)) << kind;
      EXPECT_EQ(d.ops.calls, (std::vector<std::string>{"Refuse"})) << kind;
      EXPECT_TRUE(d.game.commandQueue.empty()) << kind;
      EXPECT_EQ(d.turn.turnPhase, 0) << kind;
    }
    CDispatch group;
    group.game.playMode = mode;
    // The foreign record 77 spoils the whole group: the item before it is not used, the closing
    // record goes too, and the scene hears of a single refusal.
    for (const SActionRecord& r : {Record(17), Record(9, 0, 4, 3), Record(77), Record(1)})
      group.game.commandQueue.push_back(r);
    EXPECT_TRUE(DispatchAction(group.game, group.turn, group.ops));
    EXPECT_EQ(group.ops.calls, (std::vector<std::string>{"Refuse"}));
    EXPECT_TRUE(group.game.commandQueue.empty());
    EXPECT_EQ(group.turn.turnPhase, 0);

    for (int kind : {1, 14, 15, 36, 37, 38, 39}) {
      CDispatch d;
      d.game.playMode = mode;
      EXPECT_TRUE(d.Dispatch(Record(kind))) << kind;
      EXPECT_TRUE(d.ops.calls.empty()) << kind;
    }
  }
}

TEST(CommandDispatchTest, TogglingTriggersSetsClearsAndRefusesAFullList) {
  CDispatch d;
  d.game.triggerMode = 1;
  const std::string skill = d.game.GetAbilityNameText(400);
  EXPECT_TRUE(d.Dispatch(Record(29, 0, 400, 3)));
  // Kind and id are packed as (3 << 16) | 400.
  EXPECT_EQ(d.game.triggers[0], (3u << 16) | 400);
  EXPECT_TRUE(d.Dispatch(Record(29, 0, 40, 7)));  // a monster's ability is stored as kind 4
  EXPECT_EQ(d.game.triggers[1], (4u << 16) | 40);
  // The same record a second time removes the entry. The one behind it moves up, so ability 40
  // goes from index 1 to index 0 and leaves no gap.
  EXPECT_TRUE(d.Dispatch(Record(29, 0, 400, 3)));
  EXPECT_EQ(d.game.triggers[0], (4u << 16) | 40);
  ASSERT_EQ(d.posted().size(), 3u);
  EXPECT_EQ(d.posted()[0].text, skill + SJ("を セットした。"));
  EXPECT_EQ(d.posted()[0].sound, 27);
  EXPECT_EQ(d.posted()[1].text,
            d.game.characters->GetMonsterName(40) + SJ("の能力を セットした。"));
  EXPECT_EQ(d.posted()[2].text, skill + SJ("を 解除した。"));
  EXPECT_EQ(d.posted()[2].sound, 28);

  // Ten entries fill the list. Their ids run from 100 to 109, so 401 matches none of them and has
  // to be treated as an addition, not a removal.
  for (uint32_t i = 0; i < 10; ++i) d.game.triggers[i] = (1u << 16) | (100 + i);
  const auto full = d.game.triggers;
  EXPECT_TRUE(d.Dispatch(Record(29, 0, 401, 3)));
  EXPECT_EQ(d.game.triggers, full);
  EXPECT_EQ(d.posted().back().text, SJ("これ以上登録できません。"));
  EXPECT_EQ(d.posted().back().sound, -1);

  // Kind 30 removes by position, here index 0, where kind 29 goes by kind and id. The entry with
  // id 101 moves to the front.
  EXPECT_TRUE(d.Dispatch(Record(30, 0, 0)));
  EXPECT_EQ(d.game.triggers[0], (1u << 16) | 101);
  EXPECT_EQ(d.posted().back().text, SJ("トリガーから解除した。"));
  EXPECT_EQ(d.turn.turnPhase, 0);
}

}  // namespace
