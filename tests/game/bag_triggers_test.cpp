// The trigger list, the bag scans and the floor's items and traps.
#include <gtest/gtest.h>

#include <set>

#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "tables/item_categories.h"

using gamefake::FakeGame;

namespace {

// Checks the game resource's trigger list, bag scans and floor rules on a fake game whose items,
// map cells and player are set by hand. A trigger is one 32-bit number with the kind in the high
// half and the id in the low half, so Entry(4, 55) is 0x00040037, and 0 marks an empty slot. Items
// are named by their index in the pool, which the bag, the pots, the map cells and the triggers
// share. Many calls report through small return codes, 0 being success, and the tests pin down
// which check wins when several apply.
uint32_t Entry(int kind, uint16_t id) { return (static_cast<uint32_t>(kind) << 16) | id; }

}  // namespace

// In mode 0 the list holds one trigger at most: adding puts it in slot 0 and clears the other
// nine, even when the list was full.
TEST(GameTriggerTest, SingleModeReplacesTheWholeList) {
  FakeGame f;
  SGameResource& g = f.game;
  for (uint16_t i = 0; i < 10; ++i) g.triggers[i] = Entry(3, 100 + i);
  g.triggerMode = 0;
  EXPECT_EQ(g.AddTrigger(4, 55), 0);
  EXPECT_EQ(g.triggers[0], Entry(4, 55));
  for (int i = 1; i < 10; ++i) EXPECT_EQ(g.triggers[i], 0u);
}

TEST(GameTriggerTest, AddFindsDuplicatesAndReportsAFullList) {
  FakeGame f;
  SGameResource& g = f.game;
  EXPECT_EQ(g.AddTrigger(1, 7), 0);
  EXPECT_EQ(g.AddTrigger(1, 7), 0);  // already there: nothing added
  EXPECT_EQ(g.triggers[1], 0u);
  // Slot 0 already holds (1, 7), so these nine fill the list, with (3, i) landing in slot i.
  for (uint16_t i = 1; i < 10; ++i) EXPECT_EQ(g.AddTrigger(3, i), 0);
  // Full: 1 even for an entry that is present, the full test comes first.
  EXPECT_EQ(g.AddTrigger(1, 7), 1);
  EXPECT_EQ(g.AddTrigger(2, 9), 1);
  EXPECT_TRUE(g.IsTriggerRegistered(3, 9));
  EXPECT_FALSE(g.IsTriggerRegistered(2, 9));

  // With the last slot free again, a gap left in the middle is filled first.
  g.triggers[4] = 0;
  g.triggers[9] = 0;
  // Slots 4 and 9 are both free and the lower one is taken. Adding does not simply append after
  // the last entry.
  EXPECT_EQ(g.AddTrigger(4, 1), 0);
  EXPECT_EQ(g.triggers[4], Entry(4, 1));
}

// RemoveTrigger returns 1 for a list whose slot 0 is empty, 2 when the entry is not found and 0
// when it was removed. Entries are expected to sit together from slot 0 on, so removing moves the
// later ones up.
TEST(GameTriggerTest, RemoveAndSwapEdgeCases) {
  FakeGame f;
  SGameResource& g = f.game;
  // Slot 0 empty: 1 even though a later slot holds the entry.
  g.triggers[3] = Entry(1, 5);
  EXPECT_EQ(g.RemoveTrigger(1, 5), 1);
  EXPECT_EQ(g.triggers[3], Entry(1, 5));

  // The entry left in slot 3 would break the run from slot 0 that the next steps build.
  g.triggers = {};
  g.AddTrigger(1, 1);
  g.AddTrigger(1, 2);
  g.AddTrigger(1, 3);
  EXPECT_EQ(g.RemoveTrigger(1, 9), 2);
  EXPECT_EQ(g.RemoveTrigger(1, 2), 0);
  EXPECT_EQ(g.triggers[0], Entry(1, 1));
  EXPECT_EQ(g.triggers[1], Entry(1, 3));
  EXPECT_EQ(g.triggers[2], 0u);

  // A slot outside 0 to 9 gives 1. An empty slot inside the range still counts as success here,
  // unlike in SwapTriggers.
  EXPECT_EQ(g.RemoveTriggerAt(10), 1);
  EXPECT_EQ(g.RemoveTriggerAt(-1), 1);
  EXPECT_EQ(g.RemoveTriggerAt(9), 0);  // the last slot: only cleared

  // Swapping a slot with itself succeeds if it is filled. Otherwise 1 means a slot out of range
  // and 2 means that one of the two is empty.
  EXPECT_EQ(g.SwapTriggers(0, 0), 0);
  EXPECT_EQ(g.triggers[0], Entry(1, 1));
  EXPECT_EQ(g.SwapTriggers(5, 5), 2);
  EXPECT_EQ(g.SwapTriggers(0, 5), 2);
  EXPECT_EQ(g.SwapTriggers(0, 10), 1);
  EXPECT_EQ(g.SwapTriggers(0, 1), 0);
  EXPECT_EQ(g.triggers[0], Entry(1, 3));
  EXPECT_EQ(g.triggers[1], Entry(1, 1));
}

// The id's meaning depends on the kind: 1 is an item's pool index, 2 a trap's cell as x << 8 | y,
// 3 a skill and 4 a learned ability. An item inside a pot in the bag still counts as held. An
// unknown kind such as 9 is dropped.
TEST(GameTriggerTest, ValidationDropsEntriesWhoseTargetIsGone) {
  FakeGame f;
  SGameResource& g = f.game;
  uint16_t kept = f.items().CreateItem(g, 5);
  uint16_t pot = f.items().CreateItem(g, 274);
  uint16_t inPot = f.items().CreateItem(g, 6);
  // This item exists in the pool but is put neither in the bag nor in the pot, so existing alone
  // does not keep a trigger.
  uint16_t gone = f.items().CreateItem(g, 7);
  f.items().pool[pot].contents[0] = inPot;
  g.bag[0] = kept;
  g.bag[1] = pot;
  g.skills = {459};
  g.learnedAbilities[0] = 40;
  f.map().GetCell(3, 4).object = IMapControl::kObjectTrap;
  g.triggers = {Entry(1, gone),        Entry(1, kept),  Entry(2, (3 << 8) | 4),
                Entry(3, 460),         Entry(3, 459),   Entry(4, 40),
                Entry(4, 41),          Entry(1, inPot), Entry(9, 1),
                Entry(2, (5 << 8) | 5)};
  g.ValidateTriggers();
  // Five of the ten survive. They close up towards slot 0 and keep their order, and the rest
  // become 0.
  const std::array<uint32_t, 10> expected = {Entry(1, kept), Entry(2, (3 << 8) | 4),
                                             Entry(3, 459),  Entry(4, 40),
                                             Entry(1, inPot), 0, 0, 0, 0, 0};
  EXPECT_EQ(g.triggers, expected);

  g.DropTrapTriggers();
  EXPECT_FALSE(g.IsTriggerRegistered(2, (3 << 8) | 4));
  EXPECT_TRUE(g.IsTriggerRegistered(1, inPot));
  // With the trap entry gone from slot 1, the three behind it move up by one, so inPot goes from
  // slot 4 to slot 3.
  EXPECT_EQ(g.triggers[3], Entry(1, inPot));
}

// Abilities have ten fixed slots, so 10 is out of range. Skills are a vector whose limit is its
// current size: with two skills, slot 2 is refused.
TEST(GameTriggerTest, SwapAbilitiesAndSkills) {
  FakeGame f;
  SGameResource& g = f.game;
  g.learnedAbilities[0] = 40;
  EXPECT_EQ(g.SwapAbilities(0, 9), 0);  // empty slots swap too
  EXPECT_EQ(g.learnedAbilities[9], 40);
  EXPECT_EQ(g.SwapAbilities(0, 10), 1);
  g.skills = {1, 2};
  EXPECT_EQ(g.SwapSkills(0, 2), 1);
  EXPECT_EQ(g.SwapSkills(1, 0), 0);
  EXPECT_EQ(g.skills, (std::vector<uint16_t>{2, 1}));
}

// The search, the shop goods check and identifying stop at empty slot 2 and miss item c in slot 3.
// Counting by kind and the category check go on past the gap.
TEST(GameBagTest, ScansStopAtTheFirstEmptySlotButCountsSeeEverySlot) {
  FakeGame f;
  SGameResource& g = f.game;
  auto& items = f.items();
  items.categoryOf[9] = 3;
  uint16_t a = items.CreateItem(g, 8);
  uint16_t b = items.CreateItem(g, 8);
  uint16_t c = items.CreateItem(g, 9);
  g.bag[0] = a;
  g.bag[1] = b;
  g.bag[3] = c;  // behind the empty slot 2
  items.pool[c].flags = item_flag::kShopGoods;

  int slot = 0;
  int16_t pot = 0;
  g.FindBagItemByKind(9, slot, pot, false);
  // Nothing found is reported as 0xFFFF for the slot and -1 for the pot. Both start at 0 here, so
  // the call must have written them.
  EXPECT_EQ(slot, 0xFFFF);
  EXPECT_EQ(pot, -1);
  EXPECT_FALSE(g.BagHoldsShopGoods());
  EXPECT_EQ(g.IdentifyBagItems(false), 2);
  EXPECT_EQ(g.CountBagItemsOfKind(9, false), 1);
  EXPECT_FALSE(g.BagHasNoneOfCategories({3}));
  EXPECT_TRUE(g.BagHasNoneOfCategories({5}));
}

TEST(GameBagTest, PotsAreSearchedCountedAndIdentified) {
  FakeGame f;
  SGameResource& g = f.game;
  auto& items = f.items();
  items.categoryOf[274] = item_category::kPot;
  uint16_t pot = items.CreateItem(g, 274);
  uint16_t sealed = items.CreateItem(g, 30);
  uint16_t good = items.CreateItem(g, 30);
  uint16_t hidden = items.CreateItem(g, 31);
  // The value of a pot is how many of its contents slots are usable. Here that is slots 0 and 1,
  // which leaves the item in slot 2 outside.
  items.pool[pot].value = 2;  // capacity
  items.pool[pot].contents = {sealed, good, hidden, 0xFFFF, 0xFFFF,
                              0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  items.pool[sealed].flags = 0x2000;
  items.pool[hidden].flags = item_flag::kStateHidden;
  g.bag[0] = pot;

  // Only the slots within the capacity count.
  EXPECT_EQ(g.CountBagItems(), 3);

  int slot = 0;
  int16_t where = 0;
  g.FindBagItemByKind(30, slot, where, false);
  // For an item found in a pot, the last result is the pot's pool index and the slot is the place
  // inside the pot, not in the bag.
  EXPECT_EQ(where, static_cast<int16_t>(pot));
  EXPECT_EQ(slot, 0);
  // With true, the item carrying flag 0x2000 in slot 0 is passed over and the next one of the same
  // kind is found.
  g.FindBagItemByKind(30, slot, where, true);
  EXPECT_EQ(slot, 1);

  EXPECT_EQ(g.IdentifyBagItems(true), 1);
  // Identifying reaches contents slot 2 although the capacity is 2, so it does not stop where
  // CountBagItems does. It clears the hidden state and sets both low flag bits.
  EXPECT_EQ(items.pool[hidden].flags & item_flag::kStateHidden, 0);
  EXPECT_EQ(items.pool[hidden].flags & 0x3, 0x3);
}

TEST(GameFloorItemTest, ShopGoodsValueCountsShopCellsOnly) {
  FakeGame f;
  SGameResource& g = f.game;
  auto& items = f.items();
  items.categoryOf[274] = item_category::kPot;
  items.priceOf[20] = 300;
  items.priceOf[274] = 1000;
  uint16_t goods = items.CreateItem(g, 20);
  uint16_t pot = items.CreateItem(g, 274);
  uint16_t inPot = items.CreateItem(g, 20);
  uint16_t outside = items.CreateItem(g, 20);
  // The pot is left out on purpose, so its price of 1000 must not be counted although it lies on a
  // shop cell.
  for (uint16_t i : {goods, inPot, outside}) items.pool[i].flags = item_flag::kShopGoods;
  items.pool[pot].contents[0] = inPot;
  auto place = [&](int x, int y, uint8_t terrain, uint16_t item) {
    auto& cell = f.map().GetCell(x, y);
    cell.terrain = terrain;
    cell.object = IMapControl::kObjectItem;
    cell.objectValue = item;
  };
  place(1, 1, 11, goods);
  place(2, 1, 11, pot);
  place(5, 5, 1, outside);
  // Terrain 11 is the shop floor. The goods lying there give 300 and the flagged item inside the
  // pot gives 300 more; the flagged item on terrain 1 adds nothing.
  EXPECT_EQ(g.GetShopGoodsOnFloorValue(), 600);
}

// Both items are of the same kind and differ only in the ground below them: terrain 14 is water,
// terrain 1 is not.
TEST(GameFloorItemTest, ItemsOnWaterGetWet) {
  FakeGame f;
  SGameResource& g = f.game;
  f.items().categoryOf[40] = 7;
  uint16_t scroll = f.items().CreateItem(g, 40);
  uint16_t dry = f.items().CreateItem(g, 40);
  f.map().GetCell(2, 2) = {.terrain = 14, .object = IMapControl::kObjectItem, .objectValue = scroll};
  f.map().GetCell(3, 2) = {.terrain = 1, .object = IMapControl::kObjectItem, .objectValue = dry};
  // The map keeps answers it worked out earlier, and writing to a cell directly does not renew
  // them. Without this call the new water could go unnoticed.
  f.map().ForgetKeptAnswers();  // water written straight into the cells
  g.WetItemsOnWater();
  EXPECT_TRUE(f.items().pool[scroll].flags & item_flag::kWet);
  EXPECT_FALSE(f.items().pool[dry].flags & item_flag::kWet);
}

TEST(GameFloorItemTest, TrapsUnderCharactersAndTakingTraps) {
  FakeGame f;
  SGameResource& g = f.game;
  f.player().x = 4;
  f.player().y = 6;
  // A trap of kind 330 with three uses, one the heroine cannot take up (laid by the floor's
  // rules as fixed).
  SMapCell& trap = f.map().GetCell(4, 6);
  trap.object = IMapControl::kObjectTrap;
  trap.objectValue = 330;
  trap.objectCounter = 3;
  trap.playerTrap = 1;
  const std::set<uint32_t> stepped = {CTrapControl::Key(4, 6)};
  // The circle alone has to hold the trap back, as the player still triggers traps at this point.
  // It is cleared before the next step so that each cause is tested by itself. The -1 stands for
  // the player.
  f.CoverWithCircle(228);
  g.TriggerTrapUnder(-1, false);
  EXPECT_TRUE(f.traps().GetTriggered().empty());
  f.circles().ClearFloor();
  f.player().triggersTraps = false;
  g.TriggerTrapUnder(-1, false);
  EXPECT_TRUE(f.traps().GetTriggered().empty());
  EXPECT_EQ(f.map().GetCell(4, 6).objectKnown, 0);  // hidden while nothing went off
  // The second argument forces the trap to go off although triggersTraps is still false. This is
  // also the one step that lowers the counter, from 3 to 2.
  g.TriggerTrapUnder(-1, true);
  EXPECT_EQ(f.traps().GetTriggered(), stepped);
  EXPECT_EQ(f.map().GetCell(4, 6).objectKnown, 1);  // the trap that went off is shown

  uint16_t item = 0;
  // The floor's permission is checked first and gives -1. Next, a trap with playerTrap set gives
  // 1, and only then is the trap taken.
  EXPECT_EQ(g.TakeTrapAsItem(item, -1, 0), -1);
  f.floorTable().trapsPickable = true;
  EXPECT_EQ(g.TakeTrapAsItem(item, -1, 0), 1);  // nothing the heroine can take
  f.map().GetCell(4, 6).playerTrap = 0;
  EXPECT_EQ(f.map().GetCell(4, 6).objectCounter, 2);  // the step used one of its three uses
  ASSERT_EQ(g.TakeTrapAsItem(item, -1, 0), 0);
  EXPECT_EQ(f.map().GetCell(4, 6).object, 0);  // taken off its cell
  // The trap's objectValue becomes the item's kind and its remaining counter the item's value.
  EXPECT_EQ(f.items().pool[item].kind, 330);
  EXPECT_EQ(f.items().pool[item].value, 2);  // with the uses it had left
}

TEST(GameAutoSkillTest, AFamilyTwoHeroineUsesHerFirstSkillWhenSheCan) {
  FakeGame f;
  SGameResource& g = f.game;
  f.player().InitSpecialForm(8, g);
  g.skills = {459};
  f.player().skillTarget = 12;
  g.UseFirstSkillAutomatically();
  EXPECT_EQ(f.SkillTargets(), (std::vector<uint16_t>{12}));
  EXPECT_EQ(f.player().chosenSkill, 459);
  EXPECT_EQ(f.player().motionResets, 1);

  f.player().skillTarget = 0xFFFF;  // nobody in reach
  g.UseFirstSkillAutomatically();
  // The earlier target stays recorded, so a size of 1 means no new use. The chosen skill is reset
  // to 0xFFFF rather than left at 459.
  EXPECT_EQ(f.SkillTargets().size(), 1u);
  EXPECT_EQ(f.player().chosenSkill, 0xFFFF);

  // A valid target is restored first, so that it cannot be the reason for what follows. Then being
  // sealed, skill 458, form 50 and special form 0 each stop the skill in turn, with the previous
  // obstacle removed before the next is set.
  f.player().skillTarget = 12;
  f.player().sealed = true;
  g.UseFirstSkillAutomatically();
  f.player().sealed = false;
  g.skills = {458};  // uses a scroll from the bag
  g.UseFirstSkillAutomatically();
  g.skills = {459};
  f.player().form = 50;
  g.UseFirstSkillAutomatically();
  f.player().form = 0xFFFF;
  f.player().InitSpecialForm(0, g);
  g.UseFirstSkillAutomatically();
  EXPECT_EQ(f.SkillTargets().size(), 1u);
}
