#include "turn/dungeon_input.h"
#include "turn/turn_state.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "turn_fixture.h"

namespace dungeon_input_test {

using turnfixture::CTurnGame;
using namespace input;

TEST(DungeonInputTest, DirectionsFromTheHeldKeys) {
  struct SCase {
    uint32_t mask;
    int direction;
  };
  const SCase cases[] = {
      {kUp | kLeft, 3},        {kUpLeft, 3},           {kLeft | kDown, 1},
      {kDownLeft, 1},          {kDown | kRight, 7},    {kDownRight, 7},
      {kRight | kUp, 5},       {kUpRight, 5},          {kUp, 4},
      {kDown, 0},              {kLeft, 2},             {kRight, 6},
      {kUp | kDown, 4},        {kLeft | kRight, 2},    {kDiagonalOnly | kUp, -1},
      {kDiagonalOnly | kUp | kLeft, 3},                {kDiagonalOnly | kUpRight, 5},
      {0, -1},                 {kAct | kMenu, -1},
  };
  for (const SCase& c : cases) EXPECT_EQ(DecodeDirection(c.mask), c.direction) << std::hex << c.mask;
}

// The heroine in the middle of an open room.
struct CRoom : CTurnGame {
  CDungeonInput decoder;
  SInputOutcome outcome;
  CRoom() {
    Fill(10, 10, 30, 30, 5, 0);
    PlaceHeroine(20, 20, 0);
  }
  int Decode(uint32_t mask) { return decoder.Decode(game, mask, outcome); }
  std::vector<SActionRecord> Take() {
    std::vector<SActionRecord> records(game.commandQueue.begin(), game.commandQueue.end());
    game.commandQueue.clear();
    return records;
  }
};

SActionRecord Record(int kind, int a, int b = 0) {
  SActionRecord r;
  r.kind = kind;
  r.a = a;
  r.b = b;
  return r;
}

bool Posted(CTurnGame& g, const char* utf8) {
  for (const auto& m : g.posted())
    if (m.text.find(SJ(utf8)) != std::string::npos) return true;
  return false;
}

TEST(DungeonInputTest, LookAroundMovesACursorOverTheFloorAndNamesWhatIsThere) {
  CRoom r;
  r.map().SetObject(21, 19, IMapControl::kObjectStairs, 0, true);
  for (int y = 18; y <= 22; ++y)
    for (int x = 18; x <= 22; ++x) r.map().GetCell(x, y).explored = r.map().GetCell(x, y).seen = 1;
  SPlayer& heroine = r.heroine();

  r.game.dungeonData.floor.lookAroundPossible = false;
  EXPECT_EQ(r.Decode(kLookAround), 0);
  EXPECT_EQ(heroine.viewLock, 0) << "the floor forbids looking around";

  r.game.dungeonData.floor.lookAroundPossible = true;
  EXPECT_EQ(r.Decode(kLookAround), 0);
  ASSERT_NE(heroine.viewLock, 0);
  // The view settles on her own cell and names her.
  for (int pass = 0; pass < 4; ++pass) r.decoder.UpdateLookCursor(r.game);
  EXPECT_EQ(heroine.lockedView[2], 0);
  EXPECT_EQ(r.posted().size(), 1u);

  // Up-right: the cursor moves, the view scrolls 32 pixels in steps of 2, then the stairs
  // are named. Keys move nothing while it scrolls, and no command is queued.
  r.Decode(kUpRight);
  EXPECT_EQ(heroine.lockedView[0], 21);
  EXPECT_EQ(heroine.lockedView[1], 19);
  EXPECT_EQ(heroine.lockedView[2], -32);
  EXPECT_EQ(heroine.lockedView[3], 32);
  r.Decode(kUpRight);
  EXPECT_EQ(heroine.lockedView[0], 21);
  int passes = 0;
  while ((heroine.lockedView[2] != 0 || heroine.lockedView[3] != 0) && passes < 100) {
    r.decoder.UpdateLookCursor(r.game);
    ++passes;
  }
  EXPECT_EQ(passes, 16);
  EXPECT_TRUE(Posted(r, "階段"));
  EXPECT_TRUE(r.Take().empty());
  EXPECT_EQ(heroine.x, 20) << "she stays where she stands";

  // Off the floor's area the cursor does not go.
  heroine.lockedView = {CMapControl::kAreaLeft, 20, 0, 0};
  r.Decode(kLeft);
  EXPECT_EQ(heroine.lockedView[0], CMapControl::kAreaLeft);

  // The act button ends it and must be released before it acts.
  r.Decode(kAct);
  EXPECT_EQ(heroine.viewLock, 0);
  EXPECT_TRUE(r.decoder.suppressAct);
  EXPECT_TRUE(r.Take().empty());
}

// The cancel (dash) button pressed and let go alone ends the look-around; held with a
// direction it runs the cursor and ends nothing.
TEST(DungeonInputTest, TheCancelButtonLetGoAloneEndsTheLookAround) {
  CRoom r;
  r.game.dungeonData.floor.lookAroundPossible = true;
  SPlayer& heroine = r.heroine();
  r.Decode(kLookAround);
  ASSERT_NE(heroine.viewLock, 0);
  for (int pass = 0; pass < 4; ++pass) r.decoder.UpdateLookCursor(r.game);  // the view settles
  // Held with a direction: a fast cursor, and its release ends nothing.
  r.Decode(kDash);
  r.Decode(kDash | kRight);
  EXPECT_EQ(heroine.lockedView[0], 21);
  EXPECT_EQ(heroine.viewLockBytes[2], 1) << "the fast cursor";
  while (heroine.lockedView[2] != 0) r.decoder.UpdateLookCursor(r.game);
  r.Decode(0);
  EXPECT_NE(heroine.viewLock, 0);
  // Pressed and let go alone: the look-around ends, and no dash follows.
  r.Decode(kDash);
  EXPECT_NE(heroine.viewLock, 0) << "it ends on the release";
  r.Decode(0);
  EXPECT_EQ(heroine.viewLock, 0);
  EXPECT_TRUE(r.Take().empty());
}

TEST(DungeonInputTest, DecodedKeysQueueTheirCommands) {
  struct SCase {
    uint32_t mask;
    std::vector<SActionRecord> queued;
  };
  const SCase cases[] = {
      {kUp | kLeft, {Record(6, 3)}},
      {kDiagonalOnly | kUp, {}},
      {kRight, {Record(6, 6)}},
      {kDash | kDown, {Record(7, 0, 0)}},
      {kAutoDash | kLeft, {Record(7, 2, 2)}},
      {kAct | kDash, {Record(10, 0)}},
      {kTurn | kUp, {}},  // turning in place: nothing on the first pass
  };
  for (const SCase& c : cases) {
    CRoom r;
    EXPECT_EQ(r.Decode(c.mask), 0);
    EXPECT_EQ(r.Take(), c.queued) << std::hex << c.mask;
  }
}

TEST(DungeonInputTest, ABlockedDirectionTurnsOnTheSecondPassAndThenEveryEighth) {
  CRoom r;
  r.PlaceHeroine(20, 10, 0);  // the top row: up is a wall
  std::vector<int> turnPasses;
  for (int pass = 1; pass <= 20; ++pass) {
    r.Decode(kUp);
    for (const SActionRecord& rec : r.Take()) {
      EXPECT_EQ(rec.kind, 3);
      EXPECT_EQ(rec.a, 4);
      turnPasses.push_back(pass);
    }
  }
  EXPECT_EQ(turnPasses, (std::vector<int>{2, 10, 18}));
  EXPECT_EQ(r.heroine().GetDirection(), 4);
}

// A step toward a monster is a blocked step in every direction, whichever keys give the
// direction (the arrows, two arrows together, or the numpad's own diagonal buttons): she
// turns to face it on the second pass and never walks; the act button strikes.
TEST(DungeonInputTest, AStepTowardAMonsterOnlyTurnsHerInEveryDirection) {
  struct SCase {
    uint32_t mask;
    int direction;
  };
  const SCase cases[] = {
      {kDown, 0},           {kDownLeft, 1},  {kDown | kLeft, 1}, {kLeft, 2},
      {kUpLeft, 3},         {kUp | kLeft, 3}, {kUp, 4},          {kUpRight, 5},
      {kUp | kRight, 5},    {kRight, 6},     {kDownRight, 7},   {kDown | kRight, 7},
  };
  constexpr int kDx[] = {0, -1, -1, -1, 0, 1, 1, 1}, kDy[] = {1, 1, 0, -1, -1, -1, 0, 1};
  for (const SCase& c : cases) {
    CRoom r;
    SMonster& m = CharactersOf(r.game).GetSlot(5);
    m.Reset();
    m.kind = 3;
    m.monsterType = 40;
    m.hp = 10;
    m.x = 20 + kDx[c.direction];
    m.y = 20 + kDy[c.direction];
    m.id = 105;
    CharactersOf(r.game).RegisterSlot(5);
    r.Decode(c.mask);
    EXPECT_TRUE(r.Take().empty()) << std::hex << c.mask;
    r.Decode(c.mask);
    EXPECT_EQ(r.Take(), (std::vector<SActionRecord>{Record(3, c.direction)})) << std::hex << c.mask;
    EXPECT_EQ(r.heroine().x, 20);
    EXPECT_EQ(r.heroine().GetDirection(), c.direction);
  }
}

TEST(DungeonInputTest, TheActButtonQueuesOnEveryThirdPassWhileHeld) {
  CRoom r;
  r.Decode(kAct);
  r.Decode(kAct);
  r.Decode(0);  // released before the third pass
  EXPECT_TRUE(r.Take().empty());
  std::vector<int> actPasses;
  for (int pass = 1; pass <= 7; ++pass) {
    r.Decode(kAct);
    if (!r.Take().empty()) actPasses.push_back(pass);
  }
  EXPECT_EQ(actPasses, (std::vector<int>{3, 6}));
  // After a rest the act button waits for the rest pause.
  r.Decode(kAct | kDash);
  r.Take();
  for (int i = 0; i < 3; ++i) r.Decode(kAct);
  EXPECT_TRUE(r.Take().empty());
}

TEST(DungeonInputTest, AStoppedDashWaitsUntilTheDirectionOrTheButtonsChange) {
  CRoom r;
  r.Decode(kDash | kRight);
  EXPECT_EQ(r.Take().size(), 1u);
  r.Decode(kDash | kRight);
  r.Decode(kDash | kRight);
  EXPECT_TRUE(r.Take().empty());
  r.Decode(kDash | kDown);
  EXPECT_EQ(r.Take(), (std::vector<SActionRecord>{Record(7, 0, 0)}));
  r.Decode(kDown);  // the buttons changed: a walk
  r.Decode(kDash | kDown);
  EXPECT_EQ(r.Take(), (std::vector<SActionRecord>{Record(6, 0), Record(7, 0, 0)}));
}

TEST(DungeonInputTest, AConfusedHeroineWalksInsteadOfDashing) {
  CRoom r;
  r.heroine().bad.confusion = 3;
  r.Decode(kAutoDash | kUp);
  EXPECT_EQ(r.Take(), (std::vector<SActionRecord>{Record(6, 4)}));
}

TEST(DungeonInputTest, MenusAndThePauseAfterAnAvoidedTrap) {
  CRoom r;
  EXPECT_EQ(r.Decode(kMenu), 1);
  EXPECT_EQ(r.outcome.menuKind, 0);
  EXPECT_TRUE(r.outcome.hideMessages);
  EXPECT_EQ(r.sound().effects, (std::vector<int>{2}));
  EXPECT_EQ(r.Decode(kItemMenu), 1);
  EXPECT_EQ(r.outcome.menuKind, 103);
  EXPECT_EQ(r.Decode(kMenu | kDiagonalOnly), 1);
  EXPECT_EQ(r.outcome.menuKind, 0);  // no ally: the command menu
  EXPECT_EQ(r.Decode(kLogMenu), 0);
  EXPECT_EQ(r.outcome.menuKind, 100);

  r.game.inputInt = 2;
  r.Decode(kUp);
  EXPECT_TRUE(r.Take().empty());
  r.decoder.CountDownPauses(r.game);
  r.decoder.CountDownPauses(r.game);
  r.Decode(kUp);
  EXPECT_EQ(r.Take().size(), 1u);
}

TEST(DungeonInputTest, AnEmptyTriggerListSaysSoOnceUntilTheButtonIsReleased) {
  CRoom r;
  EXPECT_EQ(r.Decode(kTrigger), 1);
  EXPECT_EQ(r.Decode(kTrigger), 1);
  ASSERT_EQ(r.posted().size(), 1u);
  EXPECT_EQ(r.posted()[0].text, SJ("何もセットされていない。"));
  r.Decode(0);
  r.game.triggers[0] = (3u << 16) | 400;
  EXPECT_EQ(r.Decode(kTrigger), 1);
  EXPECT_EQ(r.outcome.menuKind, 102);
}

TEST(DungeonInputTest, TheFullMapTogglesOnAPressAndALongHoldShowsItOnlyWhileHeld) {
  CRoom r;
  r.Decode(kFullMap);
  EXPECT_TRUE(r.decoder.fullMap);
  r.Decode(0);
  EXPECT_TRUE(r.decoder.fullMap);
  r.Decode(kUp);  // nothing but the map while it is shown
  EXPECT_TRUE(r.Take().empty());
  r.Decode(kFullMap);
  EXPECT_FALSE(r.decoder.fullMap);
  r.Decode(0);
  for (int i = 0; i < 61; ++i) r.Decode(kFullMap);
  EXPECT_TRUE(r.decoder.fullMap);
  r.Decode(0);
  EXPECT_FALSE(r.decoder.fullMap);
}

// ------------------------------------------------------------------ the auto-dash

// A one-cell corridor from (10, 5) right to (15, 5), down to (15, 10), then the room
// x 13..18, y 11..15 below it.
struct CCorridor : CTurnGame {
  CDungeonInput decoder;
  CCorridor() {
    Fill(10, 5, 15, 5, 5, 255);
    Fill(15, 6, 15, 10, 5, 255);
    Fill(13, 11, 18, 15, 5, 0);
    map().RebuildRoomExits();
  }
  // Runs an auto-dash from the heroine's cell; the cells she stepped on.
  STurnState turn;
  std::vector<SPoint> Dash(int direction) {
    SActionRecord& current = turn.current;
    current.kind = 7;
    current.a = direction;
    current.b = 2;
    std::vector<SPoint> path;
    for (int step = 0; step < 100; ++step) {
      SPlayer& h = heroine();
      int dx = 0, dy = 0;
      GetDirectionVector(current.a, dx, dy);
      h.SetDirection(current.a);
      h.x += dx;
      h.y += dy;
      path.push_back({h.x, h.y});
      if (decoder.ContinueDash(game, turn)) break;
    }
    return path;
  }
};

TEST(DungeonInputTest, AnAutoDashFollowsTheCorridorsBendAndStopsBeforeTheRoom) {
  CCorridor c;
  c.PlaceHeroine(10, 5, 6);
  const std::vector<SPoint> path = c.Dash(6);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), (SPoint{15, 10}));
  EXPECT_EQ(path.size(), 10u);  // 5 right, 5 down
}

TEST(DungeonInputTest, ARoomDashHeadsForTheCellBesideTheExitAndStopsOnIt) {
  CCorridor c;
  c.PlaceHeroine(15, 15, 4);
  const std::vector<SPoint> path = c.Dash(4);
  EXPECT_EQ(path.back(), (SPoint{15, 11}));
  EXPECT_EQ(c.turn.dashTarget, (SPoint{15, 11}));
}

TEST(DungeonInputTest, WithPickableTrapsARoomDashHeadsForAHiddenTrap) {
  for (bool pickable : {false, true}) {
    CCorridor c;
    c.game.dungeonData.floor.trapsPickable = pickable;
    c.map().SetObject(17, 12, IMapControl::kObjectTrap, 330, false);
    c.PlaceHeroine(15, 14, 4);
    SPoint target;
    ASSERT_TRUE(c.decoder.ChooseDashTarget(c.game, target));
    EXPECT_EQ(target, pickable ? (SPoint{17, 12}) : (SPoint{15, 11}));
  }
}

TEST(DungeonInputTest, ARoomDashWithNothingToHeadForStopsAfterItsFirstStep) {
  CTurnGame g;
  g.Fill(10, 10, 16, 16, 5, 3);  // a closed room
  g.map().RebuildRoomExits();
  g.PlaceHeroine(12, 13, 6);
  CDungeonInput decoder;
  STurnState turn;
  turn.current = SActionRecord{7, 6, 2, 0, ""};
  EXPECT_TRUE(decoder.ContinueDash(g.game, turn));
  EXPECT_EQ(turn.dashTarget.x, -1);
}

}  // namespace
