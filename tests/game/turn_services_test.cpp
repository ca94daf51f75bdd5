/*
 * Tests the services the game runs around a turn: room entry, timed skills, deferred events,
 * presentation, warps, animation waits and the start of a floor. Each case builds a fresh battle
 * game, sets cells, characters and counters by hand, calls one service and reads the result from
 * the game state or from what the fakes recorded. Several services keep state between calls, such
 * as an announcement already made or a request already consumed, so the repeated calls within a
 * test are part of what is checked. The timed skill bytes link several of these tests: byte 7, the
 * time stop, also holds back deferred events and restarts the music when it ends.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/battle_fakes.h"
#include "game/ability_control.h"
#include "game/item_flags.h"
#include "platform/sjis.h"
#include "shell/global_config.h"
#include "shell/settings_file.h"

namespace turn_services_test {

using battlefake::SBattleGame;

std::string Cp(const char* utf8) { return sjis::FromUtf8(utf8); }

void PlaceHeroine(SBattleGame& t, int x, int y) {
  t.player().x = x;
  t.player().y = y;
}

// Compares the whole text, so a message with anything added or missing is not counted.
int CountPosted(SBattleGame& t, const std::string& text) {
  int n = 0;
  for (const auto& m : t.posted()) n += m.text == text ? 1 : 0;
  return n;
}

TEST(SGameResourceTurnTest, MonsterHouseOnTheFirstTurnOfFloorThree) {
  struct SCase {
    const char* name;
    int bonus;
  };
  // On the first turn of floor 3 the house is worth 600, and a named one 20000 more. The name also
  // changes the announcement and the music, 23 instead of 22.
  for (const SCase c : {SCase{"", 600}, SCase{"竜の巣", 20600}}) {
    SBattleGame t;
    t.game.floor = 3;
    t.game.floorTurns = 0;
    t.game.pendingFloorBonus = 0;
    t.services.houseRoom = 2;
    t.services.houseName = Cp(c.name);
    PlaceHeroine(t, 10, 10);
    t.map().GetCell(10, 10).room = 2;
    t.game.CheckRoomEntry();
    EXPECT_EQ(t.game.pendingFloorBonus, c.bonus) << c.name;
    const std::string text = *c.name ? "#r" + Cp(c.name) + "#" + Cp("だ！") : Cp("モンスターハウスだ！");
    EXPECT_EQ(CountPosted(t, text), 1);
    EXPECT_EQ(t.game.musicRequest, *c.name ? 23 : 22);
    EXPECT_EQ(t.services.houseEntries, std::vector<bool>{true}) << "only the heroine entered";
    // She still stands in the room, so the second call meets the same conditions and has to
    // remember the announcement.
    t.game.CheckRoomEntry();
    EXPECT_EQ(t.game.pendingFloorBonus, c.bonus) << "announced once per floor";
  }
}

TEST(SGameResourceTurnTest, MonsterHouseLaterAndEnteredByAnAlly) {
  SBattleGame t;
  t.game.floor = 3;
  // After the first turn the same floor gives 150 instead of 600.
  t.game.floorTurns = 12;
  t.game.pendingFloorBonus = 0;
  t.services.houseRoom = 4;
  // The heroine stays outside and the ally alone stands in the house. The house is still
  // announced, but the entry is recorded as false, since it was not hers.
  PlaceHeroine(t, 1, 1);
  battlefake::SFighter& ally = t.AddMonster(0, 8, 10);
  ally.kind = 2;
  ally.x = 20;
  ally.y = 20;
  t.map().GetCell(20, 20).room = 4;
  t.game.CheckRoomEntry();
  EXPECT_EQ(t.game.pendingFloorBonus, 150);
  EXPECT_EQ(t.services.houseEntries, std::vector<bool>{false});
}

TEST(SGameResourceTurnTest, LeavingAShopWithUnpaidGoodsRaisesTheAlarmOnce) {
  SBattleGame t;
  // The shop is a strip of four cells from x = 10 to 13, so x = 9 is the first step outside.
  for (int x = 10; x < 14; ++x) t.map().GetCell(x, 5).terrain = 11;
  const uint16_t goods = t.AddItem(30, 4);
  // The flag marks the item as unpaid, and it stays on the item when it moves from the floor into
  // the bag.
  t.items().pool[goods].flags |= item_flag::kShopGoods;
  t.map().GetCell(12, 5).object = IMapControl::kObjectItem;
  t.map().GetCell(12, 5).objectValue = goods;
  battlefake::SFighter& keeper = t.AddMonster(5, 60, 99);
  keeper.kind = 4;
  keeper.x = 13;
  keeper.y = 5;

  PlaceHeroine(t, 10, 5);
  t.game.CheckRoomEntry();
  EXPECT_EQ(CountPosted(t, Cp("店主「いらっしゃいませ」")), 1);
  EXPECT_EQ(t.game.musicRequest, 20);
  t.game.CheckRoomEntry();
  EXPECT_EQ(CountPosted(t, Cp("店主「いらっしゃいませ」")), 1) << "greeted once";

  // She picks the goods up and walks out without paying.
  t.map().GetCell(12, 5).object = 0;
  t.map().GetCell(12, 5).objectValue = 0xFFFF;
  t.game.bag[0] = goods;
  PlaceHeroine(t, 9, 5);
  t.game.CheckRoomEntry();
  EXPECT_EQ(CountPosted(t, Cp("「泥棒！」")), 1);
  EXPECT_EQ(t.game.musicRequest, 21);
  EXPECT_EQ(t.roster().hostileCalls, 1);
  // Whether the sounds are reloaded depends on a global setting, so the expected count is read
  // from the same setting.
  EXPECT_EQ(t.sound().reloads, GetGlobalConfig().releaseUnplayed ? 1 : 0);

  // She goes back in and out with the goods still unpaid, which would set off the alarm again if
  // it were not remembered.
  PlaceHeroine(t, 11, 5);
  t.game.CheckRoomEntry();
  PlaceHeroine(t, 9, 5);
  t.game.CheckRoomEntry();
  EXPECT_EQ(CountPosted(t, Cp("「泥棒！」")), 1) << "nothing more while the alarm stays";
  EXPECT_EQ(t.roster().hostileCalls, 1);
}

TEST(SGameResourceTurnTest, LeavingAfterPayingRestoresTheFloorMusic) {
  SBattleGame t;
  // With nothing unpaid in her bag, leaving raises no alarm, and the shop music gives way to the
  // floor's own number 5.
  t.services.floorMusic = 5;
  t.map().GetCell(10, 5).terrain = 11;
  PlaceHeroine(t, 10, 5);
  t.game.CheckRoomEntry();
  PlaceHeroine(t, 9, 5);
  t.game.CheckRoomEntry();
  EXPECT_EQ(CountPosted(t, Cp("「泥棒！」")), 0);
  EXPECT_EQ(t.game.musicRequest, 5);
}

TEST(SGameResourceTurnTest, TimedSkillsCountDownAndAnnounceTheirEnd) {
  SBattleGame t;
  // Bytes at 1 run out in this tick and byte 3 merely drops from 2 to 1. Byte 0 ends with a
  // message, byte 7 with a message and a restart of the music, and byte 1 without a word.
  auto& timed = t.game.floorLists.timedSkills;
  timed[0] = 1;
  timed[1] = 1;
  timed[3] = 2;
  timed[5] = 1;
  timed[7] = 1;
  t.game.TickTimedSkills();
  EXPECT_EQ(timed[0], 0);
  EXPECT_EQ(timed[3], 1);
  EXPECT_EQ(timed[5], 1) << "not counted down here";
  EXPECT_EQ(CountPosted(t, "#1M0#" + Cp("の 集中が解けた。")), 1);
  EXPECT_EQ(CountPosted(t, Cp("止まっていた時が 動き出した！")), 1);
  EXPECT_EQ(t.sound().restarts, 1);
  EXPECT_EQ(t.posted().size(), 2u) << "the silent byte posts nothing";
}

TEST(SGameResourceTurnTest, DeferredEntriesOnePerCallLandingsFirst) {
  SBattleGame t;
  SMapCell& trap = t.map().GetCell(3, 4);
  trap.object = IMapControl::kObjectTrap;
  trap.objectValue = 330;
  trap.objectCounter = 3;
  // The trap step is queued first on purpose: the landing must still be handled before it, and the
  // trap has to wait for the next call.
  t.game.floorLists.deferredTrapSteps.push_back({3, 4});
  t.game.floorLists.deferredLandings.push_back({7, 1, 2, 0});
  EXPECT_TRUE(t.game.ProcessDeferred());
  EXPECT_TRUE(t.game.floorLists.deferredLandings.empty());
  EXPECT_EQ(t.game.floorLists.deferredTrapSteps.size(), 1u);
  EXPECT_TRUE(t.game.ProcessDeferred());
  EXPECT_EQ(TrapsOf(t.game).GetTriggered(), std::set<uint32_t>{CTrapControl::Key(3, 4)});
  t.messages().ClearShown();  // what the trap posted has been shown: the window holds nothing
  EXPECT_FALSE(t.game.ProcessDeferred());
  t.game.floorLists.deferredTrapSteps.push_back({1, 1});
  // Byte 7 is the time stop. While it runs, the queued step is left alone and the call reports
  // that nothing was done.
  t.game.floorLists.timedSkills[7] = 3;
  EXPECT_FALSE(t.game.ProcessDeferred()) << "time stands still";
}

TEST(SGameResourceTurnTest, PresentationCountsPopupsDownAndPlaysMusic) {
  SBattleGame t;
  SGameResource::SPopup a, b;
  // The last value of a popup counts its remaining time. At 1 it runs out in this tick and the
  // popup is removed, while the other one goes from 5 to 4.
  a.values[7] = 1;
  b.values[7] = 5;
  t.game.popups = {a, b};
  t.game.musicRequest = 22;
  t.game.TickPresentation();
  ASSERT_EQ(t.game.popups.size(), 1u);
  EXPECT_EQ(t.game.popups[0].values[7], 4);
  EXPECT_EQ(t.sound().music, (std::vector<std::pair<int, int>>{{22, 16}}));
  // A request is played once and then reset to -1; otherwise the same music would start again on
  // the next tick.
  EXPECT_EQ(t.game.musicRequest, -1);
  // 0xFFFF is passed on like a number but with 60 instead of 16, so it must not be mistaken for
  // the -1 that means no request.
  t.game.musicRequest = 0xFFFF;
  t.game.TickPresentation();
  EXPECT_EQ(t.sound().music.back(), std::make_pair(0xFFFF, 60));
  // A resume plays nothing and lets the popups go at once.
  t.game.popups = {b};
  t.game.musicRequest = 3;
  t.game.playMode = SGameResource::kPlayModeResume;
  t.game.TickPresentation();
  EXPECT_EQ(t.sound().music.size(), 2u);
  EXPECT_TRUE(t.game.popups.empty());
}

TEST(SGameResourceTurnTest, EffectCountersAndObjects) {
  SBattleGame t;
  // Both counters stand on their last value and wrap to 0, which gives cycles of 64 and 16 steps.
  t.game.animationA = 63;
  t.game.animationB = 15;
  // Sound 113 belongs to this starting value; the count then goes down by one with each update.
  t.game.noticeCountdown = 240;
  t.game.AddEffect(3, 4, 2);
  ASSERT_EQ(t.game.effectList2.size(), 1u);
  EXPECT_EQ(t.game.effectList2[0].GetKind(), 50);
  EXPECT_EQ(t.game.effectList2[0].frameCount, 32);
  t.game.UpdateEffectObjects();
  EXPECT_EQ(t.game.animationA, 0);
  EXPECT_EQ(t.game.animationB, 0);
  EXPECT_EQ(t.game.noticeCountdown, 239);
  EXPECT_EQ(t.sound().effects, std::vector<int>{113});
  // One update has already run, so 31 more make the 32 frames of the effect.
  for (int i = 0; i < 31; ++i) t.game.UpdateEffectObjects();
  EXPECT_TRUE(t.game.effectList2.empty()) << "removed when its step reports it over";
}

TEST(SGameResourceTurnTest, FailedTheftPenaltyKeepsEquipmentThatIsNotShopGoods) {
  SBattleGame t;
  const uint16_t stolenSword = t.AddItem(10, 1);
  t.items().pool[stolenSword].flags |= item_flag::kShopGoods;
  const uint16_t ownShield = t.AddItem(60, 2);
  const uint16_t pot = t.AddItem(270, 10);
  const uint16_t inside = t.AddItem(31, 4);
  t.items().pool[inside].flags |= item_flag::kShopGoods;
  // The pot itself is not shop goods but holds an item that is. The penalty takes the whole pot,
  // not just its contents.
  t.items().pool[pot].contents[0] = inside;
  t.game.bag.fill(0xFFFF);
  t.game.bag[0] = stolenSword;
  t.game.bag[1] = ownShield;
  t.game.bag[2] = pot;
  t.game.weapon = stolenSword;
  t.game.shield = ownShield;
  t.game.gold = 500;
  t.game.savings = 3000;
  t.game.PunishFailedTheft();
  EXPECT_EQ(t.game.gold, 0);
  EXPECT_EQ(t.game.savings, 0);
  // The slot refers to the item by its pool index. Left in place, it would point at a free entry
  // that another item could take over later.
  EXPECT_EQ(t.game.weapon, 0xFFFF) << "the deleted weapon leaves its slot";
  EXPECT_EQ(t.game.shield, ownShield);
  EXPECT_EQ(t.game.bag[0], ownShield) << "the bag stays packed";
  EXPECT_EQ(t.game.bag[1], 0xFFFF);
  EXPECT_TRUE(t.items().IsFree(stolenSword));
  EXPECT_TRUE(t.items().IsFree(pot));
  EXPECT_EQ(t.services.counters[IBattleServices::ECounter::kFailedThefts], 1u);
}

TEST(SGameResourceTurnTest, AttackSounds) {
  SBattleGame t;
  battlefake::SFighter& m = t.AddMonster(5, 16 * 4, 10);
  t.game.PlayAttackSound(m);
  battlefake::SFighter& far = t.AddMonster(6, 16 * 4, 10);
  // Too far away to be heard: the list below has one sound for the near monster, none for this one
  // and one for the heroine.
  far.x = 20;
  t.game.PlayAttackSound(far);
  t.game.PlayAttackSound(t.player());
  EXPECT_EQ(t.sound().effects, (std::vector<int>{251, 200}));
  t.game.weapon = t.AddItem(12, 1);
  t.services.weaponSounds[12] = 312;
  t.game.PlayAttackSound(t.player());
  EXPECT_EQ(t.sound().effects.back(), 312);
  // A weapon sound of -1 means that the weapon has none of its own, so the bare-handed 200 is
  // played.
  t.services.weaponSounds[12] = -1;
  t.game.PlayAttackSound(t.player());
  EXPECT_EQ(t.sound().effects.back(), 200) << "a weapon of the default sound";
}

}  // namespace

namespace turn_services_test {

TEST(SGameResourceTurnTest, WarpAndSlideRequests) {
  SBattleGame t;
  t.player().x = 5;
  t.player().y = 5;
  t.game.EnqueueWarp(0xFFFF, 0, true, true);
  ASSERT_EQ(t.services.moves.size(), 1u);
  // An entry holds who moves, the kind of move (15 warp, 16 slide), the cell, the trap flag and
  // the last argument of the call. Without a free cell the warp keeps her present cell, 5, 5.
  EXPECT_EQ(t.services.moves[0], (std::array<int, 6>{0xFFFF, 15, 5, 5, 0, 1})) << "no free cell: warp";
  t.roster().placement = std::make_pair(6, 5);
  t.game.EnqueueWarp(0xFFFF, 0, true, false);
  EXPECT_EQ(t.services.moves[1], (std::array<int, 6>{0xFFFF, 16, 6, 5, 1, 0})) << "slide with the trap flag";
  // An x of -100 is the answer that the character may stay where it is, so no move is requested.
  t.roster().placement = std::make_pair(-100, 0);  // her own cell
  t.game.EnqueueWarp(0xFFFF, 0, true, false);
  EXPECT_EQ(t.services.moves.size(), 2u) << "already fine where she stands";
  // Terrain 2 is wall and would normally force a move. Timed byte 11 is the skill that allows
  // standing there, and it has to be respected even when no placement is found.
  t.map().GetCell(5, 5).terrain = 2;
  t.game.floorLists.timedSkills[11] = 3;
  t.roster().placement.reset();
  t.game.EnqueueWarp(0xFFFF, 0, false, false);
  EXPECT_EQ(t.services.moves.size(), 2u) << "earth hiding keeps her in the wall";
}

TEST(SGameResourceTurnTest, ScatterMovesCharactersOffTakenCells) {
  SBattleGame t;
  t.player().x = 5;
  t.player().y = 5;
  // Terrain 4 takes only those whose limit lies below it; no character's
  // placement limit reaches walkable ground.
  for (int x = 0; x < 10; ++x) t.map().GetCell(x, 5).terrain = 4;
  // One monster shares the heroine's cell and two share x = 7. Of that pair the first keeps the
  // cell and the second has to go, so slot 6 is missing from the requests.
  battlefake::SFighter& a = t.AddMonster(5, 40, 10);
  a.x = 5;
  a.y = 5;
  a.terrainLimit = 3;
  battlefake::SFighter& b = t.AddMonster(6, 40, 10);
  b.x = 7;
  b.y = 5;
  b.terrainLimit = 3;
  battlefake::SFighter& c = t.AddMonster(7, 40, 10);
  c.x = 7;
  c.y = 5;
  c.terrainLimit = 3;
  t.roster().placement = std::make_pair(8, 8);
  t.game.ScatterCharacters(true);
  ASSERT_EQ(t.services.moves.size(), 3u);
  EXPECT_EQ(t.services.moves[0][0], 0xFFFF) << "the heroine first";
  EXPECT_EQ(t.services.moves[0][5], 0) << "on the consequence stack";
  EXPECT_EQ(t.services.moves[1][0], 5) << "on the heroine's cell";
  EXPECT_EQ(t.services.moves[2][0], 7) << "on a cell handled before";
  EXPECT_EQ(t.services.moves[2][5], 1);

  t.services.moves.clear();
  // A limit of 4 no longer lies below terrain 4. Moving the other monster to x = 3 gives each of
  // the two a cell of its own, so this one is moved for its ground alone.
  b.terrainLimit = 4;  // terrain 4 now blocks it
  c.x = 3;
  t.game.ScatterCharacters(false);
  ASSERT_EQ(t.services.moves.size(), 3u);
  EXPECT_EQ(t.services.moves[2][0], 6) << "standing where it may not";
}

TEST(SGameResourceTurnTest, WarpNearbyLeavesTheRoomAndGoesFar) {
  SBattleGame t;
  t.player().x = 5;
  t.player().y = 5;
  t.map().GetCell(5, 5).room = 1;
  t.map().GetCell(6, 5).room = 1;
  t.map().GetCell(30, 20).room = 2;
  int call = 0;
  // The first two placements land one cell away in the room she started from and must be rejected.
  // The third, in room 2, is accepted, so three attempts are counted but just the final cell is
  // explored.
  t.services.placeRandomly = [&](int) {
    // Twice into the start room, then far away.
    if (call++ < 2) {
      t.player().x = 6;
      t.player().y = 5;
    } else {
      t.player().x = 30;
      t.player().y = 20;
    }
  };
  t.game.WarpNearby(0xFFFF);
  EXPECT_EQ(t.services.randomPlacements.size(), 3u);
  EXPECT_EQ(t.services.explored, (std::vector<std::pair<int, int>>{{30, 20}}));
}

TEST(SGameResourceTurnTest, AnimationWaitsAndExposedTargets) {
  SBattleGame t;
  EXPECT_FALSE(t.game.IsAnyoneAnimating());
  t.player().motionRunning = true;
  t.player().motion = 23;
  EXPECT_FALSE(t.game.IsAnyoneAnimating()) << "motion 23 is not waited for";
  t.player().motion = 1;
  EXPECT_TRUE(t.game.IsAnyoneAnimating());
  t.player().motionRunning = false;
  // With her motion stopped, an effect still in the first list is enough to hold the turn.
  t.game.effectList1.emplace_back();
  EXPECT_TRUE(t.game.IsAnyoneAnimating());

  battlefake::SFighter& m = t.AddMonster(5, 40, 10);
  EXPECT_FALSE(t.game.IsTargetExposed(m, t.player()));
  // Two copies of ability 437 expose a sleeping target but not a blind one. With a third copy
  // blindness is enough.
  m.abilityCopies[437] = 2;
  t.player().bad.sleep = 2;
  EXPECT_TRUE(t.game.IsTargetExposed(m, t.player()));
  t.player().bad.sleep = 0;
  t.player().bad.blindness = 2;
  EXPECT_FALSE(t.game.IsTargetExposed(m, t.player()));
  m.abilityCopies[437] = 3;
  EXPECT_TRUE(t.game.IsTargetExposed(m, t.player())) << "any harmful condition with three copies";
}

// A character that leaves the roster at the end of its motion holds the turn until it is
// gone, its last frame too: the live game shows that frame, a replay skips it, and a step
// onto the cell in between would part the two.
TEST(SGameResourceTurnTest, ACharacterLeavingTheRosterHoldsTheTurnUntilItIsGone) {
  struct SCase {
    int kind, motion;
    bool holds;
  };
  // Motion 16 holds the turn for kinds 2, 3 and 8, while motion 45 holds it for kind 3 and not for
  // kind 2. Motions 55 and 0 do not remove the character, so they hold nothing.
  for (const SCase& c : {SCase{3, 16, true}, SCase{3, 45, true}, SCase{8, 16, true}, SCase{2, 16, true},
                         SCase{2, 45, false}, SCase{3, 55, false}, SCase{3, 0, false}}) {
    SBattleGame t;
    battlefake::SFighter& m = t.AddMonster(5, 40, 0);
    m.kind = c.kind;
    m.motion = c.motion;
    // With this off, the ordinary wait for a running motion cannot be the reason for a true
    // result.
    m.motionRunning = false;  // on its last frame: the frame counter has reached the length
    EXPECT_EQ(t.game.IsAnyoneAnimating(), c.holds) << "kind " << c.kind << " motion " << c.motion;
    // The motion number stays behind in the slot, so the kind has to be checked before the motion
    // is trusted.
    m.kind = 0;
    EXPECT_FALSE(t.game.IsAnyoneAnimating()) << "an empty slot holds nothing";
  }
}

}  // namespace

namespace turn_services_test {

// A floor start ends what lasts one floor: the skills usable once per floor become usable
// again, the timed bytes are cleared, and a time stop still running restarts the music.
TEST(SGameResourceTurnTest, FloorStartEndsTheFloorSkillsAndRestartsStoppedTime) {
  struct SCase {
    size_t timedByte;
    int restarts;
  };
  // Byte 7 is the time stop; byte 5 is not counted down and restarts nothing.
  for (const SCase c : {SCase{7, 1}, SCase{5, 0}}) {
    SBattleGame t;
    // The flag is looked up by skill id, as the array has 11 places and not one per skill. While
    // it is set, the blow of 7 is halved.
    t.game.floorSkillFlags[static_cast<size_t>(CAbilityControl::GetOncePerFloorFlagIndex(487))] = 1;
    t.game.pendingRecovery = 12;
    t.game.floorLists.timedSkills[c.timedByte] = 4;
    t.game.ApplyDamage(0xFFFF, 7, -1, 3, false, false, false);
    EXPECT_EQ(t.player().hp, 46) << "the guard skill halves the blow on this floor";

    // Byte 5 is skipped by the per-turn countdown, so the start of a floor has to clear it as
    // well.
    t.game.BeginFloor();
    EXPECT_EQ(t.sound().restarts, c.restarts) << c.timedByte;
    EXPECT_EQ(t.game.floorSkillFlags, (std::array<uint8_t, 11>{}));
    EXPECT_EQ(t.game.floorLists.timedSkills[c.timedByte], 0);
    EXPECT_EQ(t.game.pendingRecovery, 0) << "no pending recovery crosses a floor start";
    // Read again after the floor start, so that the full loss of 7 is measured from her hit points
    // at that moment.
    const int hp = t.player().hp;
    t.game.ApplyDamage(0xFFFF, 7, -1, 3, false, false, false);
    EXPECT_EQ(t.player().hp, hp - 7) << "the next floor takes the whole blow";
  }
}

}  // namespace
