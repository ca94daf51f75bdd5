// The heroine's skills played as turns: the skill command queues the skill action, which
// the turn engine runs to its end, and the end of each turn counts the skill states down.
#include <gtest/gtest.h>

#include "turn/fake_dungeon_operations.h"
#include "turn/fake_turn_roster.h"
#include "turn/skill_action.h"
#include "turn/turn_engine.h"
#include "turn/turn_fixture.h"

namespace {

struct CEngine : turnfixture::CTurnGame {
  turnfixture::CFakeTurnRoster roster;
  turnfixture::CFakeOperations ops;
  CTurnEngine engine{roster, ops};
  SInputOutcome outcome;

  CEngine() {
    Fill(10, 10, 40, 30, 5, 0);
    PlaceHeroine(12, 20, 6);
    heroine().hp = 50;
    game.saveSlot = -1;
    game.baseData.floorTurnLimit = 0;
    game.dungeonData.floor.fullnessDecrease = 0.0;
    game.dungeonData.floor.spawnInterval = 1000;
  }
  // One turn of the skill command with the skill chosen; the frames it took.
  int UseSkill(uint16_t skill) {
    heroine().chosenSkill = skill;
    game.commandQueue.push_back(SActionRecord{26, 0, 0, 0, ""});
    for (int frame = 1; frame <= 200; ++frame) {
      engine.Frame(game, 0, outcome);
      ReadMessages();
      heroine().ResetMotion();
      if (engine.turn.turnPhase == 0 && game.commandQueue.empty()) return frame;
    }
    return -1;
  }
};

TEST(SkillTurnsTest, AChargedDashCoversTenCellsAndTheChargeLastsTwoTurnEnds) {
  CEngine e;
  ASSERT_GT(e.UseSkill(463), 0);
  EXPECT_EQ(e.game.floorLists.timedSkills[0], 1) << "set to 2, one turn end counted";
  EXPECT_EQ(e.heroine().chosenSkill, 0xFFFF);

  ASSERT_GT(e.UseSkill(475), 0);
  EXPECT_EQ(e.heroine().x, 22);
  EXPECT_EQ(e.game.floorLists.timedSkills[0], 0);

  ASSERT_GT(e.UseSkill(475), 0);
  EXPECT_EQ(e.heroine().x, 27);
  EXPECT_EQ(e.game.floorTurns / 6, 3);
}

// The characters' actions of the first turn: the monster of slot 5 uses its skill.
class CSkillUsingRoster : public turnfixture::CFakeTurnRoster {
 public:
  int skillTurns = 1;
  bool ActCharacters(SGameResource& game, STurnState& turn) override {
    turnfixture::CFakeTurnRoster::ActCharacters(game, turn);
    if (skillTurns == 0) return true;
    --skillTurns;
    PushSkill(TurnQueueOf(game), 5);
    return false;
  }
};

TEST(SkillTurnsTest, ASkillAimedAtTheHeroineStopsHerDash) {
  for (bool aimed : {false, true}) {
    turnfixture::CTurnGame g;
    CSkillUsingRoster roster;
    turnfixture::CFakeOperations ops;
    CTurnEngine engine{roster, ops};
    SInputOutcome outcome;
    g.Fill(10, 10, 30, 30, 1, 255);
    g.Fill(10, 20, 25, 20, 5, 255);  // a corridor along row 20
    g.Fill(20, 25, 28, 28, 5, 3);    // a room away from it
    g.PlaceHeroine(12, 20, 6);
    g.heroine().hp = 50;
    g.game.saveSlot = -1;
    g.game.dungeonData.floor.fullnessDecrease = 0.0;
    g.game.dungeonData.floor.spawnInterval = 1000;
    // The heroine the skill slows passes turn after turn unasked: no quake may hold the
    // floor meanwhile.
    g.game.baseData.floorTurnLimit = 0;
    CCharacterControl& characters = CharactersOf(g.game);
    characters.ResetForNewFloor(100);
    g.PlaceHeroine(12, 20, 6);
    SMonster& m = characters.GetSlot(5);
    m.kind = 3;
    m.monsterType = 40;
    m.hp = m.maxHp = 20;
    m.x = 25;
    m.y = 27;
    m.chosenSkill = 403;
    characters.RegisterSlot(5);
    m.targetId = aimed ? g.heroine().id : 0xFFFF;
    g.game.commandQueue.push_back(SActionRecord{7, 6, 0, 0, ""});
    for (int frame = 0; frame < 200 && (frame == 0 || engine.turn.current.kind == 7); ++frame) {
      engine.Frame(g.game, 0, outcome);
      g.ReadMessages();
      g.heroine().ResetMotion();
      m.ResetMotion();
    }
    // The slowed heroine goes on taking turns unasked, as many as a frame's passes allow;
    // the one under way when the dash ended is run to its end.
    for (int pass = 0; pass < 100 && engine.turn.turnPhase != 0; ++pass) {
      engine.Pass(g.game, 0, outcome);
      g.ReadMessages();
    }
    EXPECT_EQ(engine.turn.turnPhase, 0);
    EXPECT_EQ(g.heroine().x, aimed ? 13 : 25) << aimed;
    EXPECT_EQ(g.game.stopDashFlag, 0) << "the flag lasts one turn";
  }
}

}  // namespace
