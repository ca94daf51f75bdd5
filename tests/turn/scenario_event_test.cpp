// The scenario events of the built-in dungeons' goal floors (kind 70): which event a goal
// floor gets, and each event played to its end over the real map, roster and items: the
// first dungeon's first goal, a star for another dungeon's first goal, the final event
// and a scenario script; a resume that reaches an event ends there, a replay ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/story_flags.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "turn/floor_action_fixture.h"
#include "turn/headless_turns.h"
#include "turn/run_events.h"

namespace scenario_event_test {

using flooractions::CFloorGame;

constexpr int kGoalFloor = 4;

std::string Name(int number) { return GetBuiltinDungeonTableName(number); }

// The heroine on the goal floor of the dungeon, its goal reached `reached` times, the
// floor's event chosen as the floor's start in normal play chooses it.
void OnGoalFloor(CFloorGame& f, const std::string& dungeon, int reached) {
  SGameResource& g = *f.game;
  g.dungeonName = dungeon;
  g.floor = kGoalFloor;
  g.baseData.goalFloors = {kGoalFloor};
  g.GetRecordByName(dungeon).goalCounts[kGoalFloor] = static_cast<int16_t>(reached);
  g.goalEvent = runevents::ChooseScenarioEvent(g);
  f.PlaceHeroine(20, 27, 4);
}

gamefake::FakeRecords& Records(CFloorGame& f) { return gamefake::FakeOf<gamefake::FakeRecords>(f.game->records); }

// What a played event left behind.
struct SPlayed {
  int passes = 0;
  int lights = 0;         // light effects started
  bool randUntouched = false;  // the game's generator drew nothing while it ran
  std::vector<int> fadeIns, blackFadeOuts;
};

// Runs the consequence stack as the dungeon scene does, a frame at a time with the
// motions and effects stepped, and takes the fade requests as the scene does.
SPlayed Play(CFloorGame& f, int limit = 3000, int untilFrame = -1) {
  SGameResource& g = *f.game;
  SPlayed played;
  const CRand before = g.rand;
  for (; played.passes < limit && !f.consequences().IsIdle(); ++played.passes) {
    if (untilFrame >= 0 && f.consequences().GetFrame() > untilFrame) break;
    const size_t lights = g.effectList2.size();
    f.consequences().Update(g);
    played.lights += static_cast<int>(g.effectList2.size() > lights ? g.effectList2.size() - lights : 0);
    if (g.fadeInRequest > 0) played.fadeIns.push_back(g.fadeInRequest);
    if (g.blackFadeOutRequest > 0) played.blackFadeOuts.push_back(g.blackFadeOutRequest);
    g.fadeInRequest = g.blackFadeOutRequest = 0;
    AdvanceFloorFrame(g);
  }
  CRand next = before, now = g.rand;
  played.randUntouched = before.GetIndex() == g.rand.GetIndex() && next.GetRaw() == now.GetRaw();
  return played;
}

std::vector<std::string> Texts(CFloorGame& f) {
  std::vector<std::string> out;
  for (const auto& p : f.posted()) out.push_back(p.text);
  return out;
}

TEST(ScenarioEventTest, AGoalFloorGetsItsEventOnlyTheFirstTime) {
  struct SCase {
    const char* name;
    std::string dungeon;
    int reached;
    std::vector<uint8_t> goals;  // built-in dungeons whose goal was reached (the stars)
    bool goalFloor, edit;
    int otherGoalFloors;         // further goal floors in the dungeon's record
    int event;
  };
  const SCase cases[] = {
      {"the first dungeon, first time", Name(1), 1, {1}, true, false, 0, runevents::kEventBeginnerGoal},
      {"the first dungeon again", Name(1), 2, {1}, true, false, 0, -1},
      {"the final dungeon, first time", Name(13), 1, {1, 13}, true, false, 0, runevents::kEventFinal},
      {"the final dungeon again", Name(13), 3, {1, 13}, true, false, 0, -1},
      {"another dungeon, first goal", Name(5), 1, {1, 5}, true, false, 0, runevents::kEventStar},
      {"its expert form", "Ex" + Name(5), 1, {37}, true, false, 0, runevents::kEventStar},
      {"another dungeon, its deeper goal first reached", Name(5), 1, {1, 5}, true, false, 1, -1},
      {"another dungeon, the tenth star", Name(5), 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, false, 0, -1},
      {"the ninth star", Name(5), 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, true, false, 0, runevents::kEventStar},
      {"not a goal floor", Name(1), 1, {1}, false, false, 0, -1},
      {"an edit run", Name(1), 1, {1}, true, true, 0, -1},
      {"a user dungeon", SJ("静かな迷宮"), 1, {}, true, false, 0, -1},
  };
  for (const SCase& c : cases) {
    CFloorGame f;
    OnGoalFloor(f, c.dungeon, c.reached);
    f.game->flag.storyEvents = std::set<uint8_t>(c.goals.begin(), c.goals.end());
    if (!c.goalFloor) f.game->floor = kGoalFloor - 1;
    f.game->editDungeon = c.edit ? 1 : 0;
    if (c.otherGoalFloors > 0) f.game->GetRecordByName(c.dungeon).goalCounts[2] = 1;
    f.game->lastRoom = 3;
    EXPECT_EQ(runevents::ChooseScenarioEvent(*f.game), c.event) << c.name;
    f.game->goalEvent = runevents::ChooseScenarioEvent(*f.game);
    EXPECT_EQ(f.consequences().PushScenarioEvent(*f.game), c.event < 0 ? 1 : 0) << c.name;
    ASSERT_EQ(f.consequences().GetStack().size(), c.event < 0 ? 0u : 1u) << c.name;
    if (c.event >= 0) {
      EXPECT_EQ(f.consequences().GetStack()[0].kind, 70) << c.name;
      EXPECT_EQ(f.consequences().GetStack()[0].E, c.event) << c.name;
    }
    EXPECT_EQ(f.game->lastRoom, c.event == runevents::kEventStar ? -1 : 3) << c.name;
  }
}

TEST(ScenarioEventTest, TheFirstDungeonsGoalBringsDownTheScrollAboveHer) {
  CFloorGame f;
  OnGoalFloor(f, Name(1), 1);
  f.game->flag.storyEvents = {1};
  ASSERT_EQ(f.consequences().PushScenarioEvent(*f.game), 0);
  Play(f, 3000, 120);
  ASSERT_EQ(f.heroine().y, 21);
  const SMapCell& above = f.map().GetCell(20, 20);
  ASSERT_EQ(above.object, IMapControl::kObjectItem) << "the scroll lies on the cell above her";
  EXPECT_EQ(f.items().Get(above.objectValue).kind, 150);
  EXPECT_EQ(f.map().GetCell(20, 21).object, 0) << "nothing under her feet";
  Play(f);
  // The run ended cleared: no cause of death, the result screen asked for, the game
  // cleared; the star of the first dungeon stays the one star.
  EXPECT_EQ(f.game->deathCause, 0);
  EXPECT_EQ(f.game->menuPending, 1);
  EXPECT_EQ(f.game->menuKind, SGameResource::kResultMenuKind);
  EXPECT_EQ(f.game->gameCleared, 1);
  EXPECT_EQ(story::CountGoalsReached(f.game->flag), 1);
  EXPECT_EQ(Records(f).floorsFinished, 1);
  EXPECT_TRUE(Texts(f).empty()) << "the ceremony says nothing";
}

TEST(ScenarioEventTest, TheFirstDungeonsGoalBringsDownTheScrollAndClearsTheGame) {
  CFloorGame f;
  OnGoalFloor(f, Name(1), 1);
  // A reward lies where the scroll comes down: it falls beside it instead.
  const uint16_t reward = f.PutItem(flooractions::kPotion, 20, 20);
  ASSERT_EQ(f.consequences().PushScenarioEvent(*f.game), 0);
  // Up to the white flash and the scroll.
  SPlayed played = Play(f, 3000, 120);
  EXPECT_EQ(f.heroine().y, 21) << "six steps up";
  EXPECT_EQ(f.heroine().GetDirection(), 4);
  EXPECT_EQ(f.map().GetCell(20, 20).objectValue, reward);
  int scrolls = 0;
  for (int x = 18; x <= 22; ++x)
    for (int y = 18; y <= 22; ++y) {
      const SMapCell& cell = f.map().GetCell(x, y);
      if (cell.object == IMapControl::kObjectItem && f.items().Get(cell.objectValue).kind == 150) ++scrolls;
    }
  EXPECT_EQ(scrolls, 1) << "on a free cell next to the reward";
  EXPECT_EQ(played.fadeIns, std::vector<int>{15});
  EXPECT_GT(played.lights, 10);
  EXPECT_EQ(Records(f).floorsFinished, 0);
  // The long fade to black, then the end of the run.
  played = Play(f);
  EXPECT_TRUE(f.consequences().IsIdle());
  EXPECT_EQ(played.blackFadeOuts, std::vector<int>{240});
  EXPECT_EQ(f.game->deathCause, 0);
  EXPECT_EQ(f.game->gameCleared, 1);
  EXPECT_EQ(Records(f).floorsFinished, 1) << "the run ended";
}

TEST(ScenarioEventTest, ItsPicturesDrawNothingFromTheGamesGenerator) {
  CFloorGame shown;
  OnGoalFloor(shown, Name(5), 1);
  ASSERT_EQ(shown.consequences().PushScenarioEvent(*shown.game), 0);
  const SPlayed withPictures = Play(shown);
  CFloorGame skipped;
  OnGoalFloor(skipped, Name(5), 1);
  skipped.game->presentationOff = true;
  ASSERT_EQ(skipped.consequences().PushScenarioEvent(*skipped.game), 0);
  const SPlayed without = Play(skipped);
  EXPECT_GT(withPictures.lights, 10);
  EXPECT_EQ(without.lights, 0);
  EXPECT_TRUE(withPictures.randUntouched);
  EXPECT_TRUE(without.randUntouched);
  EXPECT_EQ(shown.heroine().y, skipped.heroine().y);
  EXPECT_EQ(Texts(shown), Texts(skipped));
}

TEST(ScenarioEventTest, AnotherDungeonsFirstGoalAddsAStarAndTheAlliesGather) {
  CFloorGame f;
  OnGoalFloor(f, Name(5), 1);
  f.game->flag.storyEvents = {1, 2, 5};
  SMonster& ally = f.AddMonster(0, 23, 29);
  ally.kind = characters::kKindAlly;
  ASSERT_EQ(f.consequences().PushScenarioEvent(*f.game), 0);
  const SPlayed played = Play(f);
  EXPECT_EQ(f.heroine().y, 22) << "five steps up";
  EXPECT_EQ(f.heroine().GetMotion(), 36);
  EXPECT_LE(std::max(std::abs(ally.x - 20), std::abs(ally.y - 22)), 3) << "the ally came closer";
  EXPECT_LT(ally.y, 29);
  EXPECT_EQ(Texts(f), std::vector<std::string>{SJ("巻物に記された星が ３つになった。")});
  EXPECT_EQ(played.fadeIns, std::vector<int>{15});
  EXPECT_TRUE(played.blackFadeOuts.empty());
  EXPECT_EQ(Records(f).floorsFinished, 0) << "the run goes on";
  EXPECT_EQ(f.game->gameCleared, 0);
}

TEST(ScenarioEventTest, TheFinalEventShowsTheScrollsWordsAndThePictureAndClearsTheGame) {
  CFloorGame f;
  OnGoalFloor(f, Name(13), 1);
  ASSERT_EQ(f.consequences().PushScenarioEvent(*f.game), 0);
  const SPlayed played = Play(f);
  EXPECT_EQ(Texts(f), (std::vector<std::string>{
                          SJ("巻物に文字が浮かび上がる……。"),
                          testsupport::DialogueAsPosted(SJ("『勇者よ\nよくぞ　数多の試練を乗り越えた\nその勇気と実力をここに称える』")),
                          testsupport::DialogueAsPosted(SJ("『しかし　試練の道に終わりはない\n今これより　すべての道を開く\n更なる迷宮にて　その心技を磨け』"))}));
  EXPECT_EQ(played.fadeIns, (std::vector<int>{15, 15, 15}));
  EXPECT_EQ(played.blackFadeOuts, std::vector<int>{600});
  EXPECT_EQ(f.game->talkPicture, 12002);
  EXPECT_EQ(f.game->deathCause, 0);
  EXPECT_EQ(f.game->gameCleared, 1);
  EXPECT_EQ(f.messages().LineCount(), 2) << "the window is the dungeon's again";
}

TEST(ScenarioEventTest, AResumeEndsAtTheEventWhichPlaysAndAReplayEndsThere) {
  {
    CFloorGame f;
    OnGoalFloor(f, Name(5), 1);
    f.game->playMode = SGameResource::kPlayModeResume;
    f.messages().historyOnly = true;
    ASSERT_EQ(f.consequences().PushScenarioEvent(*f.game), 0);
    f.consequences().Update(*f.game);
    EXPECT_EQ(f.game->playMode, SGameResource::kPlayModeNormal);
    EXPECT_EQ(Records(f).resumeChecks, 1);
    EXPECT_EQ(f.game->pendingFadeFrames, 120);
    EXPECT_FALSE(f.messages().historyOnly);
    Play(f);
    EXPECT_EQ(Texts(f), std::vector<std::string>{SJ("巻物に記された星が ０つになった。")});
  }
  CFloorGame f;
  OnGoalFloor(f, Name(1), 1);
  f.game->playMode = SGameResource::kPlayModeReplay;
  ASSERT_EQ(f.consequences().PushScenarioEvent(*f.game), 0);
  f.consequences().Update(*f.game);
  EXPECT_TRUE(f.consequences().IsIdle());
  EXPECT_EQ(f.game->playMode, SGameResource::kPlayModeNormal);
  EXPECT_EQ(f.game->endOfReplayRequest, 1);
  EXPECT_EQ(f.heroine().y, 27);
  EXPECT_EQ(f.game->gameCleared, 0);
}

// The event a floor gets is the one its start chose and kept in the run state (which the
// floor's snapshot and save carry), not what the player's records say now: a replay
// watched by a player whose records hold nothing of the dungeon, or whose goal was reached
// again since, still plays the star the run got.
TEST(ScenarioEventTest, TheEventIsTheOneTheFloorsStartKeptNotWhatTheRecordsSayNow) {
  struct SCase {
    const char* name;
    int kept;     // SGameResource::goalEvent
    int reached;  // the records' count of the goal now
    int event;    // the event queued, -1 none
  };
  const SCase cases[] = {
      {"kept star, records gone", runevents::kEventStar, 0, runevents::kEventStar},
      {"kept star, goal reached again since", runevents::kEventStar, 4, runevents::kEventStar},
      {"kept ceremony", runevents::kEventBeginnerGoal, 0, runevents::kEventBeginnerGoal},
      {"kept final event", runevents::kEventFinal, 2, runevents::kEventFinal},
      {"none kept, records say first", -1, 1, -1},
      {"what a run start leaves", 1, 1, -1},
  };
  for (const SCase& c : cases) {
    CFloorGame f;
    OnGoalFloor(f, Name(5), c.reached);
    f.game->goalEvent = c.kept;
    EXPECT_EQ(f.consequences().PushScenarioEvent(*f.game), c.event < 0 ? 1 : 0) << c.name;
    ASSERT_EQ(f.consequences().GetStack().size(), c.event < 0 ? 0u : 1u) << c.name;
    if (c.event >= 0) {
      EXPECT_EQ(f.consequences().GetStack()[0].E, c.event) << c.name;
    }
  }
}

// A continue or a replay whose log goes on past the event (the floor's commands were
// logged after it) plays the event as the run did and stays what it is, so that the rest
// of the log is re-executed on the state the run had; the heroine ends where the run's
// heroine stood when she took her first command.
TEST(ScenarioEventTest, AContinueOrAReplayWhoseLogGoesOnPlaysTheEventAndGoesOn) {
  CFloorGame played;
  OnGoalFloor(played, Name(5), 1);
  ASSERT_EQ(played.consequences().PushScenarioEvent(*played.game), 0);
  Play(played);
  ASSERT_EQ(played.heroine().y, 22);
  for (const int mode : {SGameResource::kPlayModeResume, SGameResource::kPlayModeReplay}) {
    for (const bool waiting : {false, true}) {
      // The floor's first command is still in the log, or already on the command queue.
      const std::string name = std::string(mode == SGameResource::kPlayModeResume ? "continue" : "replay") +
                               (waiting ? ", command taken from the log" : ", command in the log");
      CFloorGame f;
      OnGoalFloor(f, Name(5), 1);
      f.game->goalEvent = runevents::kEventStar;
      f.game->GetRecordByName(Name(5)).goalCounts.clear();  // the records are not the run's
      f.game->playMode = mode;
      f.game->presentationOff = true;
      const SActionRecord walk{6, 4, 0, 0, ""};
      testsupport::TempDir dir;
      if (waiting) f.game->commandQueue.push_back(walk);
      else ASSERT_TRUE(testsupport::LoadForReading(*f.game->actionLog, dir, {walk})) << name;
      ASSERT_EQ(f.consequences().PushScenarioEvent(*f.game), 0) << name;
      Play(f);
      EXPECT_EQ(f.game->playMode, mode) << name;
      EXPECT_EQ(f.game->endOfReplayRequest, 0) << name;
      EXPECT_EQ(Records(f).resumeChecks, 0) << name << ": the continue ends at the end of its log";
      EXPECT_EQ(f.heroine().y, played.heroine().y) << name;
      EXPECT_EQ(f.heroine().GetMotion(), played.heroine().GetMotion()) << name;
      EXPECT_EQ(Texts(f), Texts(played)) << name;
      EXPECT_EQ(f.game->lastRoom, -1) << name;
    }
  }
}

TEST(ScenarioEventTest, AScenarioScriptPlaysToItsEndOrIsMissedWithABox) {
  EXPECT_EQ(runevents::ScenarioScriptPath(3), SJ("data\\text\\シナリオ\\d03.txt"));
  auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
  platform::SetMessageBox(boxes);
  for (int event : {3, 4}) {
    CFloorGame f;
    f.folder.Write("シナリオ/d03.txt", "ヴェルミラ「ここが……」\nupdate\n#gまだ先がある。\n");
    OnGoalFloor(f, Name(5), 1);
    SActionEntry entry;
    entry.kind = 70;
    entry.E = event;
    f.consequences().Push(entry);
    int calls = 0;
    for (; calls < 50 && !f.consequences().IsIdle(); ++calls) f.consequences().Update(*f.game);
    EXPECT_TRUE(f.consequences().IsIdle()) << event;
    if (event == 3) {
      EXPECT_EQ(Texts(f), (std::vector<std::string>{testsupport::DialogueAsPosted(SJ("ヴェルミラ「ここが……」")),
                                                     testsupport::DialogueAsPosted(SJ("#gまだ先がある。"))}));
      EXPECT_EQ(f.messages().LineCount(), 2);
      EXPECT_EQ(boxes->ShownCount(), 0u);
    } else {
      EXPECT_TRUE(Texts(f).empty());
      ASSERT_EQ(boxes->ShownCount(), 1u);
      EXPECT_EQ(boxes->Shown()[0].text, SJ("シナリオファイルが読み込めませんでした。"));
    }
    EXPECT_EQ(Records(f).floorsFinished, 0);
  }
  platform::SetMessageBox(nullptr);
}

// The shipped scenario scripts of events 0-5, found under the name the event opens and
// played from the game's data as the build converts it: every line of dialogue shows, in
// order, with no error box, and the window is the dungeon's again at the end.
TEST(ScenarioEventTest, TheShippedScenarioScriptsPlayUnderTheNamesTheEventsOpen) {
  auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
  platform::SetMessageBox(boxes);
  for (int event = 0; event <= 5; ++event) {
    const std::string path = runevents::ScenarioScriptPath(event);
    const std::string prefix = "data\\text\\";
    ASSERT_EQ(path.rfind(prefix, 0), 0u) << event;
    std::string name = sjis::ToUtf8(path.substr(prefix.size()));
    std::replace(name.begin(), name.end(), '\\', '/');
    std::ifstream in(std::string(VELMIRA_SOURCE_DIR) + "/data/text/" + name, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no shipped script " << name;
    std::stringstream source;
    source << in.rdbuf();
    // Its dialogue: every line that is no comment and no command, as the window wraps it.
    std::vector<std::string> dialogue;
    std::istringstream lines(source.str());
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line.rfind("//", 0) == 0) continue;
      const std::string word = line.substr(0, line.find(' '));
      if (word == "left" || word == "right" || word == "center" || word == "end" || word == "update") continue;
      dialogue.push_back(testsupport::DialogueAsPosted(sjis::FromUtf8(line)));
    }
    ASSERT_GE(dialogue.size(), 5u) << name;

    CFloorGame f;
    f.folder.Write(name, source.str());
    OnGoalFloor(f, Name(5), 1);
    SActionEntry entry;
    entry.kind = 70;
    entry.E = event;
    f.consequences().Push(entry);
    for (int calls = 0; calls < 500 && !f.consequences().IsIdle(); ++calls) f.consequences().Update(*f.game);
    EXPECT_TRUE(f.consequences().IsIdle()) << name;
    EXPECT_EQ(Texts(f), dialogue) << name;
    EXPECT_EQ(f.messages().LineCount(), 2) << name;
    EXPECT_EQ(Records(f).floorsFinished, 0) << name;
  }
  EXPECT_EQ(boxes->ShownCount(), 0u);
  platform::SetMessageBox(nullptr);
}

}  // namespace scenario_event_test
