/*
 * Reads scrolls through the turn queue and checks what they leave behind in messages, sounds, the
 * bag, monsters and the map. Many tests bag a scroll, let Use run it and then look at the
 * fixture's state; where the state between frames matters, they push the entry and call Update
 * themselves. Warps go to a second queue, the consequences, which has to be driven separately. The
 * last test calls the character collectors directly on a game it builds itself.
 */
#include "turn/scroll_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "game/ability_ids.h"
#include "item_use_fixture.h"
#include "turn/delayed_scrolls.h"

namespace {

using itemusetest::ItemUseFixture;
namespace k = itemusetest;

class ScrollTest : public ItemUseFixture {};

TEST_F(ScrollTest, RefusalsComeInTheirOrderAndTheScrollStays) {
  struct SCase {
    const char* name;
    bool blind;
    uint16_t flags;
    const char* message;
    bool sealSound;
  };
  const SCase cases[] = {
      {"blind before sealed", true, item_flag::kSeal1, "字が見えなくて　読めなかった。", false},
      {"sealed before frozen", false, item_flag::kSeal2 | item_flag::kFrozen, "は\n封印されていて　読めなかった。", true},
      {"wet and frozen reports frozen", false, item_flag::kWet | item_flag::kFrozen, "は\n凍っていて　読めなかった。", false},
      {"wet", false, item_flag::kWet, "は\n字がにじんでいて　読めなかった。", false},
  };
  // All cases share one fixture, so messages, sounds and blindness are reset at the top and the
  // bag is emptied at the bottom; otherwise one case's results would count in the next.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    messages().ClearShown();
    sound().effects.clear();
    heroine().bad.blindness = c.blind ? 5 : 0;
    const uint16_t scroll = Bagged(k::kIdentifyScroll);
    items().GetItem(scroll).flags |= c.flags;
    EXPECT_EQ(Use(scroll, Bagged(k::kSword)), 1);
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_TRUE(Posted(c.message));
    EXPECT_EQ(Played(87), c.sealSound);
    EXPECT_TRUE(InBag(scroll));
    EXPECT_FALSE(items().IsIdentified(scroll));
    game.bag.fill(0xFFFF);
  }
}

TEST_F(ScrollTest, ReadingAScrollOfAKindAlreadyKnownDoesNotNameItAgain) {
  const uint16_t first = Bagged(k::kIdentifyScroll);
  const uint16_t second = Bagged(k::kIdentifyScroll);
  const uint16_t potion = Bagged(k::kMaxHpPotion);
  const uint16_t other = Bagged(k::kBonusPotion);
  const std::string unknown = items().GetFullName(game, first);
  ASSERT_NE(unknown, SJ("識別の巻物"));
  // The texts that name what an item turned out to be.
  auto revealed = [this]() {
    // Built anew from Texts() at each call, so after ClearShown it holds just the second reading's
    // lines.
    std::vector<std::string> out;
    for (const std::string& text : Texts())
      if (text.find(SJ("だった。")) != std::string::npos) out.push_back(text);
    return out;
  };
  Use(first, potion);
  ASSERT_EQ(revealed().size(), 2u) << "the scroll, then the potion it identified";
  EXPECT_NE(revealed()[0].find(unknown), std::string::npos);

  messages().ClearShown();
  // This copy was never read, yet it already shows its real name: knowledge belongs to the kind,
  // not to the single item.
  ASSERT_EQ(items().GetFullName(game, second), SJ("識別の巻物"));
  Use(second, other);
  EXPECT_TRUE(Posted("を読んだ。"));
  ASSERT_EQ(revealed().size(), 1u) << "nothing new to tell about the scroll";
  EXPECT_NE(revealed()[0].find(SJ("成長の薬")), std::string::npos) << "the target is still told";
  EXPECT_TRUE(items().IsIdentified(other));
}

TEST_F(ScrollTest, TheCopyingScrollOnItselfFailsAndIsUsedUp) {
  const uint16_t copying = Bagged(k::kCopyScroll);
  Use(copying, copying);
  EXPECT_TRUE(Posted("しかし　転写できなかった。"));
  EXPECT_FALSE(InBag(copying));
  // The failure follows the message that reveals the scroll's name.
  const std::vector<std::string> texts = Texts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_NE(texts[1].find(SJ("だった。")), std::string::npos);
  EXPECT_EQ(texts.back(), SJ("しかし　転写できなかった。"));
}

TEST_F(ScrollTest, TheCopyingScrollOnAnotherCopyingScrollFails) {
  const uint16_t copying = Bagged(k::kCopyScroll);
  const uint16_t other = Bagged(k::kCopyScroll);
  Use(copying, other);
  EXPECT_TRUE(Posted("しかし　転写できなかった。"));
  EXPECT_FALSE(InBag(copying));
  EXPECT_TRUE(InBag(other));
}

TEST_F(ScrollTest, TheCopyingScrollBecomesTheOtherScrollAndStays) {
  const uint16_t copying = Bagged(k::kCopyScroll);
  const uint16_t model = Bagged(k::kThunderScroll);
  Use(copying, model);
  EXPECT_TRUE(Posted("を転写した！"));
  EXPECT_TRUE(InBag(copying));
  // The same item index now has another kind: the scroll is changed in place and keeps its place
  // in the bag.
  EXPECT_EQ(items().Get(copying).kind, k::kThunderScroll);
  EXPECT_TRUE(InBag(model));
}

TEST_F(ScrollTest, TheMonsterHouseScrollInACorridorWarpsAndRequestsAHouseBelow) {
  heroine().x = 25;  // the corridor row
  const uint16_t scroll = Bagged(k::kHouseScroll);
  turnQueue().PushUseItem(scroll, scroll, game);
  std::vector<int> results;
  // Runs to the first 0, with a cap of ten so that a stuck action cannot hang the test. At size 2
  // the second Update has just returned, which lets the checks see the warp queued while the house
  // is still to come. This loop never updates the consequences itself.
  for (int i = 0; i < 10 && (results.empty() || results.back() != 0); ++i) {
    results.push_back(turnQueue().Update(game));
    if (results.size() == 2) {
      ASSERT_EQ(consequences().GetStack().size(), 1u) << "the warp is queued at the first effect step";
      EXPECT_EQ(consequences().GetStack()[0].kind, 15);
      EXPECT_EQ(consequences().GetStack()[0].B, 0xFFFF);
      EXPECT_EQ(game.houseRequest, -1) << "the house comes two frames later";
      EXPECT_EQ(game.fadeOutRequest, 0) << "no fade for this scroll";
    }
  }
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ(game.houseRequest, 0);
  EXPECT_FALSE(InBag(scroll));
  EXPECT_EQ(map().monsterHouseRoom, -1) << "no house on this floor";
}

// A warp that lands the heroine in the room (the movement actions' own warp is not needed
// here).
int WarpIntoTheRoom(CActionQueue&, SGameResource& game) {
  // x 10 is inside the room that spans x 5-20. Returning 0 tells the queue that the warp is
  // finished.
  CharactersOf(game).GetPlayer().x = 10;
  return 0;
}

TEST_F(ScrollTest, TheHouseGoesBelowEvenWhenTheWarpLandsHerInARoom) {
  // Kind 15 is the warp that the reading queues. Here it really moves her before the step that
  // requests the house, so a fresh look at her cell at that later step would find a room and put
  // the house on this floor.
  consequences().SetHandler(15, &WarpIntoTheRoom);
  heroine().x = 25;
  const uint16_t scroll = Bagged(k::kHouseScroll);
  turnQueue().PushUseItem(scroll, scroll, game);
  // The dungeon scene's passes: the consequences first, the turn only when they are idle.
  for (int pass = 0; pass < 20 && !(turnQueue().IsIdle() && consequences().IsIdle()); ++pass)
    if (consequences().Update(game) == 0 && consequences().IsIdle()) turnQueue().Update(game);
  EXPECT_EQ(heroine().x, 10) << "she was warped";
  EXPECT_EQ(game.houseRequest, 0);
  EXPECT_EQ(map().monsterHouseRoom, -1);
}

TEST_F(ScrollTest, TheMonsterHouseScrollInARoomGathersTheMonstersAndLaysTraps) {
  // One kind with weight 1 out of a total of 1 leaves the draw a single outcome.
  game.dungeonData.floor.traps.kinds = {330};
  game.dungeonData.floor.traps.weights = {1};
  game.dungeonData.floor.traps.total = 1;
  Monster(5, 30, 10);  // in the corridor
  Monster(6, 18, 5);
  game.lastRoom = 0;
  const uint16_t scroll = Bagged(k::kHouseScroll);
  Use(scroll, scroll);
  EXPECT_FALSE(InBag(scroll));
  EXPECT_EQ(map().monsterHouseRoom, 0);
  EXPECT_EQ(game.lastRoom, -1);
  // Slot 5 started at (30, 10) in the corridor, so finding it in room 0 shows that it was moved.
  // Both monsters end up asleep at depth 6.
  for (int slot : {5, 6}) {
    const SMonster& m = roster().GetSlot(slot);
    EXPECT_EQ(map().GetCell(m.x, m.y).room, 0) << slot;
    EXPECT_EQ(m.sleepDepth, 6) << slot;
  }
  int traps = 0;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x)
      if (map().GetCell(x, y).object == IMapControl::kObjectTrap) ++traps;
  EXPECT_GE(traps, 9);
  EXPECT_LE(traps, 11);
}

TEST_F(ScrollTest, TheTrapScrollInACorridorLaysTrapsOnlyInTheBlockAroundHer) {
  game.dungeonData.floor.traps.kinds = {330};
  game.dungeonData.floor.traps.weights = {1};
  game.dungeonData.floor.traps.total = 1;
  heroine().x = 25;
  // Placement varies between readings, so eight scrolls give her own cell and its neighbours
  // several chances. The block is x 24-26 and y 9-11, but traps may land just on the corridor
  // cells in it, which are in row 10.
  for (int i = 0; i < 8; ++i) Use(Bagged(k::kTrapScroll));
  EXPECT_TRUE(Posted("罠が増えてしまった！"));
  std::set<int> columns;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x)
      if (map().GetCell(x, y).object == IMapControl::kObjectTrap) {
        EXPECT_EQ(y, 10);
        EXPECT_LE(std::abs(x - 25), 1) << x;
        columns.insert(x);
      }
  EXPECT_FALSE(columns.empty());
  EXPECT_TRUE(columns.count(25)) << "her own cell is a candidate";
}

TEST_F(ScrollTest, TheGatheringScrollBringsEveryoneIntoTheBoxAroundHerAndWakesThem) {
  // The room spans x 5-20, y 4-15; around (10, 10) the box is x 5-16, y 6-15.
  for (int slot : {5, 6, 7}) Monster(slot, 19, 4 + slot).sleepDepth = 3;
  // The three before it stand at x 19, y 9-11: inside the room but right of the box, whose edge is
  // x 16. None of the four can pass by staying put, and their depth of 3 makes the waking visible.
  Monster(8, 28, 10).sleepDepth = 3;  // in the corridor
  Use(Bagged(k::kGatherScroll));
  ASSERT_FALSE(posted().empty());
  EXPECT_EQ(posted().back().text, SJ("モンスターが集まってきた！"));
  EXPECT_EQ(posted().back().sound, 49);
  for (int slot : {5, 6, 7, 8}) {
    const SMonster& m = roster().GetSlot(slot);
    EXPECT_GE(m.x, 5) << slot;
    EXPECT_LE(m.x, 16) << slot;
    EXPECT_GE(m.y, 6) << slot;
    EXPECT_LE(m.y, 15) << slot;
    EXPECT_EQ(m.sleepDepth, 0) << slot;
  }
}

// Definitions whose pen 221 draws circles that cover the whole floor.
class CFloorCircleDefinitions : public IDungeonTableServices {
 public:
  bool GetItemDef(uint16_t kind, bool, SItemDefFields& out) const override {
    if (kind != 221) return false;
    out.category = 8;
    out.value5 = 3;
    return true;
  }
};

TEST_F(ScrollTest, TheLevelScrollUnderTheNoLevelCircleIsUsedUpForNothing) {
  CFloorCircleDefinitions circles;
  game.definitions = &circles;
  Monster(5, 12, 12).level = 4;
  // 0 means the circle was placed. It lies at (6, 5), away from the monster at (12, 12); its reach
  // is what blocks the scroll.
  ASSERT_EQ(SpellCirclesOf(game).Place(game, 6, 5, 221), 0);
  const uint16_t scroll = Bagged(k::kLevelScroll);
  Use(scroll);
  EXPECT_TRUE(Posted("しかし　何も起こらなかった。"));
  EXPECT_FALSE(InBag(scroll));
  EXPECT_EQ(roster().GetSlot(5).level, 4);
  SpellCirclesOf(game).Remove(game, 6, 5);
  Use(Bagged(k::kLevelScroll));
  EXPECT_EQ(roster().GetSlot(5).level, 7) << "a monster's level is set three higher";
  // circles dies when the test body ends, while the fixture's game lives on and would keep a
  // dangling pointer.
  game.definitions = nullptr;
}

TEST_F(ScrollTest, TheUncurseScrollTreatsOnlyBagSlots) {
  const uint16_t scroll = Bagged(k::kUncurseScroll);
  Use(scroll);
  EXPECT_TRUE(Posted("しかし　何も起こらなかった。")) << "nothing cursed or sealed";
  EXPECT_FALSE(Played(65));
  messages().ClearShown();
  const uint16_t sword = Bagged(k::kSword);
  items().GetItem(sword).flags |= item_flag::kCursed;
  const uint16_t pot = Bagged(k::kPot);
  const uint16_t inside = items().CreateItem(game, k::kShield, false);
  items().GetItem(inside).flags |= item_flag::kCursed;
  // A pot's slots hold item indices. The cursed shield sits in the pot and not in a bag slot of
  // its own.
  items().GetItem(pot).slots[0] = inside;
  const uint16_t second = Bagged(k::kUncurseScroll);
  Use(second);
  EXPECT_TRUE(Posted("持っているアイテムの 呪いが解けた！"));
  EXPECT_TRUE(Played(65));
  EXPECT_FALSE(items().Get(sword).Has(item_flag::kCursed));
  EXPECT_TRUE(items().Get(inside).Has(item_flag::kCursed)) << "pot contents are not treated";
}

TEST_F(ScrollTest, TheWeaponScrollWithoutAWeaponSaysSo) {
  const uint16_t scroll = Bagged(k::kWeaponScroll);
  Use(scroll);
  EXPECT_TRUE(Posted("しかし　装備しているものがなかった。"));
  EXPECT_FALSE(InBag(scroll));
}

TEST_F(ScrollTest, TheWeaponScrollLiftsACurseEvenWhenItCannotStrengthen) {
  const uint16_t sword = Bagged(k::kSword);
  game.weapon = sword;
  items().GetItem(sword).flags |= item_flag::kCursed;
  items().GetItem(sword).value = 99;  // beyond its strengthening
  const uint16_t scroll = Bagged(k::kWeaponScroll);
  const int frames = Use(scroll);
  EXPECT_EQ(frames, 4) << "read, effect, build-up, delayed effect";
  // Either outcome of the strengthening is accepted; the curse must be lifted in both.
  EXPECT_TRUE(Posted("強化できなかった。") || Posted("に強化された。"));
  EXPECT_TRUE(Posted("呪いが解けた。"));
  EXPECT_FALSE(items().Get(sword).Has(item_flag::kCursed));
  EXPECT_FALSE(InBag(scroll));
}

TEST_F(ScrollTest, GoldPlatingTakesOneFrameMoreAndWorksOnce) {
  const uint16_t shield = Bagged(k::kShield);
  // One more than the four frames of the weapon scroll. The target is passed as the second
  // argument, while the weapon scroll finds the equipped weapon by itself.
  EXPECT_EQ(Use(Bagged(k::kPlatingScroll), shield), 5);
  EXPECT_TRUE(Posted("が\n金でメッキされた！"));
  EXPECT_TRUE(items().Get(shield).IsPlated());
  messages().ClearShown();
  Use(Bagged(k::kPlatingScroll), shield);
  EXPECT_TRUE(Posted("には効果が無かった。"));
}

TEST_F(ScrollTest, TheEraseScrollNeedsAnAbilityAndQueuesTheErase) {
  const uint16_t bare = Bagged(k::kSword);
  const uint16_t scroll = Bagged(k::kEraseScroll);
  // A sword with no ability in its slots leaves nothing to erase, but the scroll is still spent.
  Use(scroll, bare);
  EXPECT_TRUE(Posted("しかし　何も起こらなかった。"));
  EXPECT_FALSE(InBag(scroll));
  const uint16_t sword = Bagged(k::kSword);
  items().GetItem(sword).slots[0] = 11;
  const uint16_t second = Bagged(k::kEraseScroll);
  // Stepped by hand to look between frames: the first Update reads, the second spends the scroll
  // and makes the erase action current with the sword in B, and the third opens the menu and
  // returns 1 because the action is not over.
  turnQueue().PushUseItem(second, sword, game);
  EXPECT_EQ(turnQueue().Update(game), 1);
  EXPECT_EQ(turnQueue().Update(game), 1);
  EXPECT_FALSE(InBag(second)) << "the scroll is used up before the menu";
  EXPECT_EQ(turnQueue().Current().kind, 47);
  EXPECT_EQ(turnQueue().Current().B, sword);
  EXPECT_EQ(turnQueue().Update(game), 1) << "the erase action waits for its menu";
  EXPECT_EQ(game.menuKind, 5);
}

TEST_F(ScrollTest, AScrollWithUsesLeftKeepsOneFewerAndStays) {
  const uint16_t scroll = Bagged(k::kIdentifyScroll);
  // For a scroll, value holds the uses left: 2 drops to 1 and the item stays in the bag.
  items().GetItem(scroll).value = 2;
  const uint16_t sword = Bagged(k::kSword);
  Use(scroll, sword);
  EXPECT_TRUE(InBag(scroll));
  EXPECT_EQ(items().Get(scroll).value, 1);
  EXPECT_TRUE(items().IsIdentified(sword));
}

TEST_F(ScrollTest, ThunderStrikesEveryMonsterInTheRoomThatIsNotInWater) {
  Monster(5, 12, 10);
  Monster(6, 14, 12);
  map().GetCell(14, 12).terrain = 4;  // water
  Monster(7, 30, 10);                 // the corridor, outside the room
  const uint16_t scroll = Bagged(k::kThunderScroll);
  turnQueue().PushUseItem(scroll, scroll, game);
  turnQueue().Update(game);
  turnQueue().Update(game);
  // The scroll is used up at once; the strike waits on the turn queue.
  EXPECT_FALSE(InBag(scroll));
  ASSERT_EQ(turnQueue().Current().kind, 45);
  // values lists the slots to strike: 5 qualifies, 6 is in the room but in water, and 7 is outside
  // the room.
  EXPECT_EQ(turnQueue().Current().values, (std::vector<int>{5}));
  EXPECT_TRUE(turnQueue().GetStack().empty());
}

TEST(ScrollCollectTest, NeighboursAndRoomMatesAreCollectedByTheirFilters) {
  CSystemTextFolder folder;
  // Declared in order of dependence: the factory gets a raw pointer from abilities, and locals are
  // destroyed in reverse order, so the abilities outlive both the factory and the game.
  const auto abilities = itemusetest::LoadAbilities(folder);
  itemusetest::CFactory factory(abilities.get());
  SGameResource game{factory};
  CCharacterControl& roster = CharactersOf(game);
  CMapControl& map = MapOf(game);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) map.GetCell(x, y).room = 3;
  roster.GetPlayer().x = 5;
  roster.GetPlayer().y = 5;
  struct SChar {
    int slot, kind, x, y;
    bool proof;
  };
  // Slots 0, 5, 6 and 7 touch the heroine's cell at (5, 5); slot 8 at (9, 9) merely shares her
  // room. Slot 0 has kind 2 and is not counted as a monster, slot 6 has the proof, and kind 7 in
  // slot 7 is a box.
  const SChar chars[] = {{0, 2, 6, 6, false}, {5, 3, 4, 4, false}, {6, 3, 6, 5, true},
                         {7, 7, 5, 6, false}, {8, 3, 9, 9, false}};
  for (const SChar& c : chars) {
    SMonster& m = roster.GetSlot(c.slot);
    m.kind = c.kind;
    m.monsterType = 40;
    m.x = c.x;
    m.y = c.y;
    if (c.proof) m.abilities[0] = ability::kMagicProof;
    roster.RegisterSlot(c.slot);
  }
  std::set<int> set;
  itemuse::CollectAdjacentCharacters(set, game, true, true);
  EXPECT_EQ(set, (std::set<int>{5})) << "monsters next to her without the proof";
  set.clear();
  itemuse::CollectAdjacentCharacters(set, game, false, false);
  EXPECT_EQ(set, (std::set<int>{0, 5, 6})) << "boxes are never collected";
  set.clear();
  itemuse::CollectRoomCharacters(set, game, true, true);
  EXPECT_EQ(set, (std::set<int>{5, 8}));
  // Only her own cell becomes corridor; the others still stand in room 3, so it is her cell that
  // decides.
  map.GetCell(5, 5).room = 255;
  set.clear();
  itemuse::CollectRoomCharacters(set, game, false, false);
  EXPECT_TRUE(set.empty()) << "nothing in a corridor";
}

}  // namespace
