// The level-up bonus (kind 64): when it is due, the growth menu is asked for, one bonus at
// a time, until none is due or one is kept for later; a resume or a replay applies the
// logged choices instead, and only those of its own offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/character.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"
#include "turn/menu_kinds.h"
#include "turn/menu_script.h"
#include "turn/run_events.h"
#include "turn_fixture.h"

namespace level_up_bonus_test {

using characters::kGrowthAttack;
using characters::kGrowthMaxHp;
using turnfixture::CTurnGame;

constexpr int kOfferNow = runevents::kOfferNow;

// A heroine of her own form at the level, with room to grow, and bonuses every 3 levels.
struct CBonusGame : CTurnGame {
  explicit CBonusGame(int level, int mark) {
    SPlayer& h = heroine();
    h.kind = characters::kKindHeroine;
    h.monsterType = 0;
    h.level = level;
    h.maxHp = h.hp = 40;
    h.maxAttack = h.attack = 8;
    SDungeonFloorData& f = game.dungeonData.floor;
    f.maxHpLimit = 999;
    f.strengthLimit = 99;
    f.defenceLimit = 99;
    game.baseData.levelUpBonus = 3;
    game.baseData.strengthBonus = 2;
    game.baseData.hpBonus = 5;
    game.levelMark = mark;
    game.rand.SetSeed(11);
  }
};

// What the growth menu does with a confirmed choice: applies it, logs it and answers.
SMenuStep Choose(int choice) {
  SMenuStep step;
  step.kind = kMenuKindGrowthChoice;
  step.apply = [choice](SGameResource& game) {
    CharactersOf(game).ApplyGrowthChoice(choice, game);
    game.RecordAction({21, 0, choice, 0, ""});
  };
  return step;
}

// Runs the consequence stack, serving the growth menus from the script; the menus served.
int RunBonus(CBonusGame& g, CMenuScript& script) {
  RunWithMenus(ConsequenceQueueOf(g.game), g.game, script);
  EXPECT_TRUE(ConsequenceQueueOf(g.game).IsIdle());
  return static_cast<int>(script.Served().size());
}

TEST(LevelUpBonusTest, ALevelUpOffersTheBonusAndTheChoiceIsAppliedAndLogged) {
  CBonusGame g(1, 1);
  g.game.AddPlayerExp(g.game.GetExpForLevel(4, g.heroine()) - static_cast<int>(g.heroine().experience), false);
  const int level = g.heroine().level;
  ASSERT_GE(level, 4) << "the experience must reach the first bonus";
  ASSERT_LT(level, 7) << "one bonus is due";
  ASSERT_FALSE(ConsequenceQueueOf(g.game).IsIdle());
  CMenuScript script;
  script.Add(Choose(kGrowthAttack));
  EXPECT_EQ(RunBonus(g, script), 1);
  EXPECT_EQ(script.Served(), std::vector<int>{kMenuKindGrowthChoice});
  EXPECT_EQ(g.heroine().maxAttack, 10);
  EXPECT_EQ(g.game.levelMark, 4);
  ASSERT_EQ(g.Logged().size(), 1u);
  EXPECT_EQ(g.Logged()[0], (SActionRecord{21, 0, kGrowthAttack, 0, ""}));
}

TEST(LevelUpBonusTest, DueBonusesAreOfferedOneAfterAnotherUntilNoneIsDueOrOneIsKept) {
  struct SCase {
    const char* name;
    int level, mark, levels;
    std::vector<bool> keeps;  // per scripted menu: kept for later (else a choice)
    int menus, markAfter;
  };
  const SCase cases[] = {
      {"offered now, three due", 10, 1, kOfferNow, {false, false, false, false}, 3, 10},
      {"the second kept", 10, 1, kOfferNow, {false, true, false}, 2, 4},
      {"one level, not on a bonus level", 5, 1, 1, {false}, 0, 1},
      {"one level onto a bonus level, an older one still due", 7, 1, 1, {false, false, false}, 2, 7},
      {"two levels past the bonus level", 6, 1, 2, {false, false}, 1, 4},
      {"as many levels as the interval", 5, 1, 3, {false, false}, 1, 4},
      {"below the first bonus", 3, 1, kOfferNow, {false}, 0, 1},
  };
  for (const SCase& c : cases) {
    CBonusGame g(c.level, c.mark);
    CMenuScript script;
    for (bool keep : c.keeps) script.Add(keep ? SMenuStep::Cancel(kMenuKindGrowthChoice) : Choose(kGrowthMaxHp));
    runevents::PushLevelUpBonus(ConsequenceQueueOf(g.game), c.levels == kOfferNow ? -1 : c.levels);
    EXPECT_EQ(RunBonus(g, script), c.menus) << c.name;
    EXPECT_EQ(g.game.levelMark, c.markAfter) << c.name;
  }
}

TEST(LevelUpBonusTest, NoBonusWithoutAnIntervalAndTheHoldSettingKeepsLevelUpBonusesForTheMenu) {
  const SGameConfig kept = GetGameConfig();
  {
    CBonusGame g(10, 1);
    g.game.baseData.levelUpBonus = 0;
    CMenuScript script;
    runevents::PushLevelUpBonus(ConsequenceQueueOf(g.game), -1);
    EXPECT_EQ(RunBonus(g, script), 0);
  }
  GetGameConfig().holdLevelUpBonus = true;
  CBonusGame g(4, 1);
  CMenuScript script;
  script.Add(Choose(kGrowthAttack));
  runevents::PushLevelUpBonus(ConsequenceQueueOf(g.game), 3);
  EXPECT_EQ(RunBonus(g, script), 0) << "the bonus of a level-up waits";
  runevents::PushLevelUpBonus(ConsequenceQueueOf(g.game), -1);
  EXPECT_EQ(RunBonus(g, script), 1) << "the bonus taken from the menu is offered";
  EXPECT_EQ(g.game.levelMark, 4);
  GetGameConfig() = kept;
}

// A level-up bonus offered during a turn (two choices), then one kept for later and taken
// from the in-dungeon menu after the turn (its mark and its choice).
std::vector<SActionRecord> PlayBonuses(CBonusGame& g) {
  CMenuScript script;
  script.Add(Choose(kGrowthAttack));
  script.Add(Choose(kGrowthMaxHp));
  runevents::PushLevelUpBonus(ConsequenceQueueOf(g.game), 6);
  EXPECT_EQ(RunBonus(g, script), 2);
  g.game.rand.Get(100);  // the rest of the turn draws on
  g.game.levelMark -= 3;  // a bonus kept for later (potion 136's way of making one due)
  g.game.RecordAction({21, 0, runevents::kHeldBonusMark, 0, ""});
  script.Add(Choose(kGrowthAttack));
  runevents::PushLevelUpBonus(ConsequenceQueueOf(g.game), -1);
  EXPECT_EQ(RunBonus(g, script), 3);
  return g.Logged();
}

TEST(LevelUpBonusTest, AReplayAppliesTheChoicesOfItsOwnOfferAndLeavesTheHeldBonusToTheLog) {
  CBonusGame played(7, 1);
  const std::vector<SActionRecord> log = PlayBonuses(played);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2], (SActionRecord{21, 0, runevents::kHeldBonusMark, 0, ""}));

  for (int mode : {SGameResource::kPlayModeReplay, SGameResource::kPlayModeResume}) {
    CBonusGame again(7, 1);
    again.game.playMode = mode;
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::LoadForReading(again.log(), dir, log));
    CMenuScript none;
    runevents::PushLevelUpBonus(ConsequenceQueueOf(again.game), 6);
    EXPECT_EQ(RunBonus(again, none), 0) << "no menu opens";
    SActionRecord waiting;
    again.log().PeekAction(waiting);
    EXPECT_EQ(waiting, log[2]) << "the entry stops at the mark";
    again.game.rand.Get(100);
    again.game.levelMark -= 3;
    // The log's command loop takes the rest between turns, as command dispatch does.
    SActionRecord record;
    while (again.log().PeekKind() == 21) {
      again.log().ReadAction(record);
      CharactersOf(again.game).ApplyGrowthChoice(record.b, again.game);
    }
    EXPECT_EQ(again.heroine().maxAttack, played.heroine().maxAttack) << mode;
    EXPECT_EQ(again.heroine().maxHp, played.heroine().maxHp) << mode;
    EXPECT_EQ(again.game.levelMark, played.game.levelMark) << mode;
    CRand next = played.game.rand;
    EXPECT_EQ(again.game.rand.GetRaw(), next.GetRaw()) << mode;
  }
}

}  // namespace level_up_bonus_test
