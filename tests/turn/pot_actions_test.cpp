/*
 * Runs pot and pen actions as queue entries and checks where the items end up: in a pot's slots,
 * the bag, the camp storage, on the floor or deleted. An entry names the acting item in A and, for
 * a pot that takes something in, the item in B. Most tests build the items in the bag, run one
 * entry to its end and then look at the item records, the messages and the sounds. Item ids stay
 * usable for these checks after an item has left the bag, since the record can still be asked
 * whether it is free.
 */
#include <functional>

#include <gtest/gtest.h>

#include "turn/pot_actions.h"
#include "turn/town_fixture.h"

namespace towntest {
namespace {

class PotActionsTest : public TownFixture {
 protected:
  // An item of 0xFFFF means that nothing was chosen, and the pot then acts on what is around the
  // heroine or on herself.
  SActionEntry PutEntry(uint16_t pot, uint16_t item) {
    SActionEntry entry;
    entry.kind = potactions::kUsePot;
    entry.A = pot;
    entry.B = item;
    return entry;
  }
  SActionEntry PourEntry(uint16_t pot) {
    SActionEntry entry;
    entry.kind = potactions::kPourWater;
    entry.A = pot;
    return entry;
  }
  // Counts filled slots, with 0xFFFF marking an empty one. It looks at all ten slots whatever the
  // pot's capacity in value, so contents and capacity can be checked apart.
  int Contents(uint16_t pot) {
    int n = 0;
    for (int s = 0; s < 10; ++s) n += At(pot).slots[s] != 0xFFFF ? 1 : 0;
    return n;
  }
  bool InBag(uint16_t item) {
    for (uint16_t held : game.bag)
      if (held == item) return true;
    return false;
  }
  // Every storage record taken, so the camp storage refuses anything more.
  void FillStorage() {
    for (uint16_t i = 0; i < CItemControl::kStorageSize; ++i) {
      // The records are written directly, without creating items, which is enough for them to
      // count as taken.
      SItem& record = items().GetStorageItem(i);
      record.kind = kRice;
      record.category = 4;
    }
  }
};

TEST_F(PotActionsTest, StoragePotSendsEachItemAwayAndShrinksByOne) {
  const uint16_t pot = MakeInBag(kStoragePot);
  // For a pot, value is the capacity. It goes 3, 2, 1 over the two items sent away, while the
  // slots stay empty throughout.
  ASSERT_EQ(3, At(pot).value);
  const uint16_t sword = MakeInBag(kSword);
  const uint16_t rice = MakeInBag(kRice);

  RunEntry(PutEntry(pot, sword));
  EXPECT_EQ(2, At(pot).value);
  EXPECT_FALSE(InBag(sword));
  EXPECT_EQ(0, Contents(pot));
  RunEntry(PutEntry(pot, rice));
  EXPECT_EQ(1, At(pot).value);
  EXPECT_EQ(2, items().GetStorageCount());
  // Only the pot itself is left in the bag.
  EXPECT_EQ(1, BagCount());
  EXPECT_EQ(pot, game.lastUsedPot);
}

TEST_F(PotActionsTest, StoragePotWithFullStorageDropsTheItemAndKeepsItsSize) {
  const uint16_t pot = MakeInBag(kStoragePot);
  const uint16_t sword = MakeInBag(kSword);
  FillStorage();

  RunEntry(PutEntry(pot, sword));
  EXPECT_EQ(3, At(pot).value);
  EXPECT_EQ(0, Contents(pot));
  EXPECT_FALSE(InBag(sword));
  // The refused sword is not put down at once: an entry of kind 11 waits on the consequence queue
  // with the sword as its target and the heroine's cell (20, 20) as its place. Until that runs,
  // the sword is in neither bag nor pot, so its record must not be freed.
  ASSERT_EQ(1u, consequences().GetStack().size());
  const SActionEntry& fall = consequences().GetStack().back();
  EXPECT_EQ(11, fall.kind);
  ASSERT_EQ(1u, fall.targets.size());
  EXPECT_EQ(sword, fall.targets[0].id);
  EXPECT_EQ(20, fall.X);
  EXPECT_EQ(20, fall.Y);
  EXPECT_FALSE(At(sword).IsFree());
}

TEST_F(PotActionsTest, CopyingPotCopiesWhenTwoSlotsAreFreeAndNeverSharesTheMemo) {
  const uint16_t pot = MakeInBag(kCopyingPot);
  const uint16_t sword = MakeInBag(kSword);
  // Each of these fields tells the copy from the original in its own way: the value and the curse
  // carry over, while the name id and the shop mark must not.
  At(sword).value = 4;
  At(sword).nameId = 7;
  At(sword).flags |= item_flag::kShopGoods | item_flag::kCursed;

  RunEntry(PutEntry(pot, sword));
  ASSERT_EQ(2, Contents(pot));
  EXPECT_EQ(sword, At(pot).slots[0]);
  const uint16_t copy = At(pot).slots[1];
  EXPECT_NE(sword, copy);
  EXPECT_EQ(kSword, At(copy).kind);
  EXPECT_EQ(4, At(copy).value);
  EXPECT_EQ(0xFFFF, At(copy).nameId);
  EXPECT_TRUE(At(copy).Has(item_flag::kCursed));
  EXPECT_FALSE(At(copy).Has(item_flag::kShopGoods));
}

TEST_F(PotActionsTest, CopyingPotWithOneFreeSlotKeepsTheItemAndMakesNoCopy) {
  const uint16_t pot = MakeInBag(kCopyingPot);
  // With a capacity of 2 the rice and its copy fill the pot. Raising it to 3 afterwards leaves
  // exactly one free slot for the sword, and none for a second copy.
  At(pot).value = 2;
  const uint16_t first = MakeInBag(kRice);
  const uint16_t sword = MakeInBag(kSword);
  ASSERT_TRUE(potactions::PutItemIntoPot(game, pot, first));
  ASSERT_EQ(2, Contents(pot));  // the rice and its copy
  At(pot).value = 3;
  ASSERT_EQ(2, Contents(pot));

  const auto used = items().GetUsedItems().size();
  RunEntry(PutEntry(pot, sword));
  EXPECT_EQ(3, Contents(pot));
  EXPECT_EQ(sword, At(pot).slots[2]);
  EXPECT_EQ(used, items().GetUsedItems().size());  // the refused copy was deleted again
}

TEST_F(PotActionsTest, CrackedPotBreaksOnAnyUseBeforeAnythingGoesIn) {
  const uint16_t pot = MakeInBag(kStoragePot);
  const uint16_t inside = Make(kRice);
  ASSERT_EQ(0, items().PutIntoPot(game, At(pot), inside));
  // A pot with extraC at 1 breaks on its next use. The storage pot would otherwise have accepted
  // the sword, so the sword still being in the bag shows that the break comes first.
  At(pot).extraC = 1;
  const uint16_t sword = MakeInBag(kSword);
  // Messages name items in their colour.
  const std::string potName = items().GetMessageName(game, pot);

  RunEntry(PutEntry(pot, sword));
  EXPECT_TRUE(At(pot).IsFree());
  EXPECT_FALSE(InBag(pot));
  EXPECT_TRUE(InBag(sword));
  EXPECT_TRUE(Posted(sjis::ToUtf8(potName) + "は 割れてしまった！"));
  // Its contents came out on the heroine's cell.
  EXPECT_EQ(IMapControl::kObjectItem, map().GetCell(20, 20).object);
  EXPECT_EQ(inside, map().GetCell(20, 20).objectValue);
}

TEST_F(PotActionsTest, CrackedPotAlsoBreaksWhenWaterIsPoured) {
  const uint16_t pot = MakeInBag(kWaterPot);
  // There is water to pour, so an empty pot cannot be the reason the action ends.
  At(pot).slots[0] = Make(kWater);
  At(pot).extraC = 1;
  turnQueue().Push(PourEntry(pot));
  EXPECT_EQ(0, turnQueue().Update(game));  // the action ends at once
  EXPECT_TRUE(At(pot).IsFree());
  EXPECT_FALSE(InBag(pot));
}

TEST_F(PotActionsTest, PouringRefusalsByTheLastFilledSlot) {
  struct Case {
    const char* name;
    std::vector<uint16_t> contents;
    const char* message;
    bool poured;
  };
  // Only the last filled slot decides: two waters under a frozen one give nothing, while water
  // above a frozen one pours. The two refusals differ in the space after the first word, full
  // width for the empty pot and half width for the frozen one, so the texts are not
  // interchangeable.
  const std::vector<Case> cases = {
      {"empty", {}, "しかし　水は出なかった。", false},
      {"last froze", {kWater, kWater, kFrozenWater}, "しかし 水は出なかった。", false},
      {"water last", {kFrozenWater, kWater}, "は水をまいた！", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages and bag are reset for each row, or a text left from the row before could satisfy
    // the search.
    messages().ClearShown();
    game.bag.fill(0xFFFF);
    const uint16_t pot = MakeInBag(kWaterPot);
    std::vector<uint16_t> contents;
    for (size_t s = 0; s < c.contents.size(); ++s) {
      contents.push_back(Make(c.contents[s]));
      At(pot).slots[s] = contents.back();
    }
    RunEntry(PourEntry(pot));
    bool found = false;
    for (const std::string& text : Texts())
      found = found || sjis::ToUtf8(text).find(c.message) != std::string::npos;
    EXPECT_TRUE(found);
    // Pouring uses up one slot, so the last row goes from two filled slots to one.
    EXPECT_EQ(c.poured ? static_cast<int>(c.contents.size()) - 1 : static_cast<int>(c.contents.size()), Contents(pot));
    EXPECT_TRUE(InBag(pot));
  }
}

TEST_F(PotActionsTest, WaterPotFillsFromTheWaterInFrontUntilFull) {
  // The heroine stands on (20, 20), which makes this the cell in front of her. A single use fills
  // all three slots from it.
  map().GetCell(20, 21).terrain = 4;
  const uint16_t pot = MakeInBag(kWaterPot);
  items().Identify(game, pot, 0);  // a known water pot is used without a target
  RunEntry(PutEntry(pot, 0xFFFF));
  EXPECT_EQ(3, Contents(pot));
  for (int s = 0; s < 3; ++s) EXPECT_EQ(kWater, At(At(pot).slots[s]).kind);

  messages().ClearShown();
  RunEntry(PutEntry(pot, 0xFFFF));
  EXPECT_TRUE(Posted("しかし　中身はいっぱいだった。"));
  EXPECT_EQ(3, Contents(pot));
}

TEST_F(PotActionsTest, TrapUnderfootIsNotTakenWhenTheDungeonForbidsIt) {
  const uint16_t pot = MakeInBag(kStoragePot);
  map().GetCell(20, 20).object = IMapControl::kObjectTrap;
  map().GetCell(20, 20).objectValue = 330;
  RunEntry(PutEntry(pot, 0xFFFF));
  // The refusal is silent: no message is posted, and the trap stays on its cell.
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(0, Contents(pot));
  EXPECT_EQ(IMapControl::kObjectTrap, map().GetCell(20, 20).object);
}

TEST_F(PotActionsTest, SeveralItemsAreCountedAndPotsAreSkipped) {
  const uint16_t pot = MakeInBag(kIdentifyingPot);
  const uint16_t other = MakeInBag(kWaterPot);
  const uint16_t sword = MakeInBag(kSword);
  const uint16_t rice = MakeInBag(kRice);
  // The first id is the pot that receives, the rest are what goes in. The result 0 means the
  // action was queued, and a list holding only the pot gives 1 because nothing is left to put in.
  ASSERT_EQ(0, potactions::PushPutIntoPot(turnQueue(), {pot, other, sword, rice}, game));
  RunWithMenus(turnQueue(), game, script);
  // Of the three items offered, the water pot is passed over without stopping the sword and the
  // rice behind it.
  EXPECT_EQ(2, Contents(pot));
  EXPECT_TRUE(InBag(other));
  EXPECT_TRUE(items().IsIdentified(At(sword)));
  ASSERT_FALSE(posted().empty());
  EXPECT_NE(std::string::npos, posted().back().text.find(S("個のアイテムを\n")));
  EXPECT_EQ(1, potactions::PushPutIntoPot(turnQueue(), {pot}, game));
}

TEST_F(PotActionsTest, SealedPotRefusesAndStaysInTheBag) {
  const uint16_t pot = MakeInBag(kStoragePot);
  const uint16_t sword = MakeInBag(kSword);
  At(pot).flags |= item_flag::kSeal1;
  RunEntry(PutEntry(pot, sword));
  EXPECT_TRUE(InBag(pot));
  EXPECT_TRUE(InBag(sword));
  EXPECT_EQ(0, Contents(pot));
  // A sealed pot is checked before the item is touched, and the refusal is also heard as the first
  // effect played.
  ASSERT_FALSE(sound().effects.empty());
  EXPECT_EQ(87, sound().effects.front());
}

TEST_F(PotActionsTest, PenWithoutInkStillTriesToDraw) {
  const uint16_t pen = MakeInBag(kPen);
  At(pen).value = 0;
  SActionEntry entry;
  entry.kind = potactions::kDrawCircle;
  entry.A = pen;
  RunEntry(entry);
  const std::vector<std::string> texts = Texts();
  // Both lines must appear in this order: the attempt is announced before the missing ink is
  // noticed, and the pen is not used up by the failure.
  ASSERT_EQ(2u, texts.size());
  EXPECT_NE(std::string::npos, texts[0].find(S("は　魔法陣を描こうとした。")));
  EXPECT_EQ(S("しかし　インクが出なかった。"), texts[1]);
  EXPECT_TRUE(InBag(pen));
}

TEST_F(PotActionsTest, PenDrawsItsCircleAndSpendsInk) {
  const uint16_t pen = MakeInBag(kPen);
  // The ink is read beforehand because the rule is a drop of one, whatever amount a new pen holds.
  const int ink = At(pen).value;
  ASSERT_GT(ink, 0);
  SActionEntry entry;
  entry.kind = potactions::kDrawCircle;
  entry.A = pen;
  RunEntry(entry);
  EXPECT_EQ(ink - 1, At(pen).value);
  EXPECT_EQ(-1, At(pen).extraA);
  EXPECT_EQ(IMapControl::kObjectCircle, map().GetCell(20, 20).object);
}

// The last two numbers of a row are the filled slots and the capacity afterwards. The vanishing
// pot alone keeps nothing and ends at capacity 2, since it deletes the item and shrinks, while the
// others hold the changed item and stay at 3.
TEST_F(PotActionsTest, EachPotKindTreatsWhatGoesIn) {
  struct Case {
    const char* name;
    uint16_t pot;
    uint16_t item;
    // Left null where the item needs no preparation, so it is tested before the call.
    std::function<void(SItem&)> prepare;
    int contentsAfter;
    int capacityAfter;
    std::function<void(PotActionsTest&, uint16_t)> check;
  };
  const std::vector<Case> cases = {
      {"weakening", kWeakeningPot, kSword, [](SItem& i) { i.value = 3; }, 1, 3,
       [](PotActionsTest& t, uint16_t item) { EXPECT_EQ(2, t.At(item).value); }},
      {"weakening leaves a charm", kWeakeningPot, kCharm, [](SItem& i) { i.value = 3; }, 1, 3,
       [](PotActionsTest& t, uint16_t item) { EXPECT_EQ(3, t.At(item).value); }},
      {"drying", kDryingPot, kScroll, [](SItem& i) { i.flags |= item_flag::kWet | item_flag::kFrozen; }, 1, 3,
       [](PotActionsTest& t, uint16_t item) {
         EXPECT_FALSE(t.At(item).Has(item_flag::kWet));
         EXPECT_FALSE(t.At(item).Has(item_flag::kFrozen));
       }},
      {"drying a pen", kDryingPot, kPen, [](SItem& i) { i.flags |= item_flag::kFrozen; }, 1, 3,
       [](PotActionsTest& t, uint16_t item) {
         // Drying thaws the pen but also takes all its ink.
         EXPECT_EQ(0, t.At(item).value);
         EXPECT_FALSE(t.At(item).Has(item_flag::kFrozen));
       }},
      {"vanishing", kVanishingPot, kSword, nullptr, 0, 2,
       [](PotActionsTest& t, uint16_t item) { EXPECT_TRUE(t.At(item).IsFree()); }},
      {"identifying", kIdentifyingPot, kPotion, nullptr, 1, 3,
       [](PotActionsTest& t, uint16_t item) { EXPECT_TRUE(t.items().IsIdentified(t.At(item))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.bag.fill(0xFFFF);
    const uint16_t pot = MakeInBag(c.pot);
    const uint16_t item = MakeInBag(c.item);
    if (c.prepare) c.prepare(At(item));
    RunEntry(PutEntry(pot, item));
    EXPECT_EQ(c.contentsAfter, Contents(pot));
    EXPECT_EQ(c.capacityAfter, At(pot).value);
    EXPECT_FALSE(InBag(item));
    c.check(*this, item);
  }
}

TEST_F(PotActionsTest, HidingPotIsUsedUpAndHidesTheHeroine) {
  const uint16_t pot = MakeInBag(kHidingPot);
  items().Identify(game, pot, 0);
  RunEntry(PutEntry(pot, 0xFFFF));
  // The state lasts from a count of 30, and the pot is deleted rather than left empty in the bag.
  EXPECT_EQ(30, heroine().good.potStay);
  EXPECT_TRUE(At(pot).IsFree());
  EXPECT_EQ(0, BagCount());
}

TEST_F(PotActionsTest, TrappedPotIsDisarmedByAnIdentifiedItemOfItsKind) {
  const uint16_t pot = MakeInBag(kTrappedPot);
  // On a trapped pot, monsterKind holds the item kind that disarms it, and 0xFFFF once it is
  // disarmed. The same rice is refused while unidentified and used up once known, without ever
  // filling a slot.
  At(pot).monsterKind = kRice;
  const uint16_t rice = MakeInBag(kRice);
  RunEntry(PutEntry(pot, rice));
  EXPECT_TRUE(Posted("しかし アイテムが入らなかった。"));
  EXPECT_TRUE(InBag(rice));

  items().Identify(game, rice, 0);
  RunEntry(PutEntry(pot, rice));
  EXPECT_EQ(0xFFFF, At(pot).monsterKind);
  EXPECT_FALSE(InBag(rice));
  EXPECT_EQ(0, Contents(pot));
  EXPECT_EQ(80, sound().effects.back());
}

TEST_F(PotActionsTest, SuctionPotTakesTheNearestFloorItemsUntilFull) {
  const uint16_t pot = MakeInBag(kSuctionPot);
  items().Identify(game, pot, 0);
  At(pot).value = 2;
  // The items are made in a different order from their distance, so the slots show that nearness
  // decides. From (20, 20) the sword is 1 cell away, the shield 3 and the rice 6. With room for
  // two, the rice stays behind, and the water pot stays although it lies next to her.
  const uint16_t far = Make(kRice);
  const uint16_t near = Make(kSword);
  const uint16_t middle = Make(kShield);
  const uint16_t otherPot = Make(kWaterPot);
  items().PutItemOnFloor(game, far, 26, 26, false);
  items().PutItemOnFloor(game, near, 21, 21, false);
  items().PutItemOnFloor(game, middle, 23, 20, false);
  items().PutItemOnFloor(game, otherPot, 20, 21, false);
  Fill(40, 20, 42, 22, 5, 2);
  const uint16_t otherRoom = Make(kPotion);
  items().PutItemOnFloor(game, otherRoom, 41, 21, false);

  RunEntry(PutEntry(pot, 0xFFFF));
  ASSERT_EQ(2, Contents(pot));
  EXPECT_EQ(near, At(pot).slots[0]);
  EXPECT_EQ(middle, At(pot).slots[1]);
  EXPECT_EQ(0, map().GetCell(21, 21).object);
  EXPECT_EQ(IMapControl::kObjectItem, map().GetCell(26, 26).object);
  EXPECT_EQ(IMapControl::kObjectItem, map().GetCell(20, 21).object);
  EXPECT_EQ(IMapControl::kObjectItem, map().GetCell(41, 21).object);
  EXPECT_TRUE(Posted("アイテムを吸い込んだ！"));
}

TEST_F(PotActionsTest, SoulPotAbsorbsTheItemButRefusesRegisteredOnes) {
  const uint16_t soul = MakeInBag(kSoul);
  ASSERT_EQ(0, items().MakeSoulItem(game, At(soul), kSlime, false));
  const uint16_t registered = MakeInBag(kSword);
  At(registered).flags |= item_flag::kRegistered;
  SActionEntry entry = PutEntry(soul, registered);
  // The helper fills in the kind for ordinary pots, so it is replaced here. The entry is then
  // reused for the shield with only B changed.
  entry.kind = potactions::kUseSoulPot;
  RunEntry(entry);
  EXPECT_TRUE(Posted("この壺には入らない。"));
  EXPECT_TRUE(InBag(registered));

  const uint16_t shield = MakeInBag(kShield);
  entry.B = shield;
  RunEntry(entry);
  EXPECT_FALSE(InBag(shield));
  // An accepted item is deleted and not kept in a slot, while the soul pot itself remains in the
  // bag.
  EXPECT_TRUE(At(shield).IsFree());
  EXPECT_TRUE(InBag(soul));
}

}  // namespace
}  // namespace towntest
