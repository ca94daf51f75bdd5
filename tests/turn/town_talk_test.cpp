/*
 * Exercises the town talks: the shopkeeper's sale and payment, the storage keeper's gifts, the
 * transfer to and from a box, and the talk with allies and captured souls. A setup builds the map
 * and pushes a talk on the turn queue, the script holds the menu answers, and RunQueued then plays
 * the talk to its end. A table of cases goes through this twice, first in normal play and then as
 * a replay fed with the first run's log, and both runs must end alike. The tests after it take up
 * single rules, such as milestones, full bags, stopped time and sleeping companions.
 */
#include <functional>

#include <gtest/gtest.h>

#include "turn/town_fixture.h"
#include "game/terrain_ids.h"
#include "turn/town_talk.h"

namespace towntest {
namespace {

// A shopkeeper of the kind in front of the heroine, on a shop floor; the talk queued.
void ShopAhead(CTownWorld& w, int keeperKind) {
  // The shop floor starts at y 21, so the keeper at (20, 21) stands on it while the heroine at
  // (20, 20) stays on plain floor.
  w.Fill(19, 21, 21, 23, terrain::kShopFloor, 1);
  w.Place(5, keeperKind, 0xFFFF, 20, 21);
  towntalk::PushShopkeeperTalk(w.turnQueue(), 5, 20, 21);
}

// A box (box number 0) in front of the heroine holding a rice ball and a sword, out of
// their sorted order; the transfer queued.
void BoxAhead(CTownWorld& w) {
  SMonster& box = w.Place(5, 7, 0xFFFF, 20, 21);
  // The level of a box monster is its box number, which must match the first argument of the
  // SetBoxItem calls below.
  box.level = 0;
  // The rice ball goes in at place 0 and the sword at place 1. Sorting swaps them, so the sort
  // case can tell a sorted box from an untouched one.
  w.items().SetBoxItem(0, 0, w.Make(kRice));
  w.items().SetBoxItem(0, 1, w.Make(kSword));
  towntalk::PushBoxTransfer(w.turnQueue(), 5, 20, 21);
}

// One talk with the answers given, the log expected and the state it must leave. The same setup
// and check serve the normal run and the replay, so a check that differs between them has to
// branch on playMode.
struct STownCase {
  const char* name;
  std::function<void(CTownWorld&)> setup;  // builds the world and queues the action
  // Called after setup on the same world, because some steps name items by an index that exists
  // only once setup has made them, such as bag[0]. The replay does not call it.
  std::function<std::vector<SMenuStep>(CTownWorld&)> menus;
  std::vector<int> logged;  // the kinds of the logged records
  // Compared only when at least two records were logged. A case that logs nothing leaves it at 0
  // without meaning.
  int decision;             // c of the logged kind-14 record
  std::function<void(CTownWorld&)> check;
};

const std::vector<STownCase>& TownCases() {
  static const std::vector<STownCase> cases = {
      {"shop sale",
       [](CTownWorld& w) {
         w.MakeInBag(kSword);
         ShopAhead(w, 4);
       },
       [](CTownWorld& w) {
         // Answering No at the shop menu leads on to the sale menu and logs decision 1, while Yes
         // at the payment menu logs 0. The soul cases go the other way round, Yes giving 1 and No
         // giving 0, so the number has to be read per talk.
         return std::vector<SMenuStep>{SMenuStep::No(kMenuKindShop), SMenuStep::Items(kMenuKindSale, {w.game.bag[0]})};
       },
       {37, 14, 15},
       1,
       [](CTownWorld& w) {
         EXPECT_GT(w.game.gold, 0);
         EXPECT_EQ(0, w.BagCount());
       }},
      {"shop payment",
       [](CTownWorld& w) {
         // She owes 100 and holds 150, so paying leaves 50 and clears the debt.
         w.game.shopBookkeeping = 100;
         w.game.gold = 150;
         ShopAhead(w, 5);
       },
       [](CTownWorld&) { return std::vector<SMenuStep>{SMenuStep::Yes(kMenuKindShopPayment)}; },
       {37, 14},
       0,
       [](CTownWorld& w) {
         EXPECT_EQ(50, w.game.gold);
         EXPECT_EQ(0, w.game.shopBookkeeping);
       }},
      {"cancelled soul join",
       [](CTownWorld& w) {
         w.Place(0, 2, kSlime, 20, 21);
         towntalk::PushSoulCapture(w.turnQueue(), 0);
       },
       [](CTownWorld&) { return std::vector<SMenuStep>{SMenuStep::Cancel(kMenuKindJoin)}; },
       {},
       0,
       [](CTownWorld& w) {
         // A cancelled join logs nothing, so the replay has to reach this same state from an empty
         // log: the soul still in its slot but no longer drawn.
         EXPECT_TRUE(w.roster().GetSlot(0).IsPresent());
         EXPECT_EQ(0, w.roster().GetSlot(0).drawByte) << "the soul no longer shows";
         EXPECT_FALSE(w.Posted("魂は 消え去った……。"));
       }},
      {"dismissed soul",
       [](CTownWorld& w) {
         w.Place(0, 2, kSlime, 20, 21);
         towntalk::PushSoulCapture(w.turnQueue(), 0);
       },
       [](CTownWorld&) { return std::vector<SMenuStep>{SMenuStep::No(kMenuKindJoin)}; },
       {36, 14},
       0,
       [](CTownWorld& w) {
         EXPECT_FALSE(w.roster().GetSlot(0).IsPresent());
         EXPECT_TRUE(w.Posted("魂は 消え去った……。"));
       }},
      {"soul joins",
       [](CTownWorld& w) {
         w.Place(0, 2, kSlime, 20, 21);
         towntalk::PushSoulCapture(w.turnQueue(), 0);
       },
       [](CTownWorld&) { return std::vector<SMenuStep>{SMenuStep::Yes(kMenuKindJoin)}; },
       {36, 14},
       1,
       [](CTownWorld& w) { EXPECT_TRUE(w.roster().GetSlot(0).IsPresent()); }},
      {"box sort only",
       [](CTownWorld& w) { BoxAhead(w); },
       [](CTownWorld&) {
         SMenuStep put = SMenuStep::No(kMenuKindBoxTake);
         // The step carries its own record of kind 32 for the sort. The replay opens no menu and
         // so never runs apply; this record is what lets it put the sword first as well.
         put.records.push_back({32, 0, 0, 0, ""});
         // The box menu sorts the box itself in normal play.
         put.apply = [](SGameResource& game) { ItemsOf(game).SortBox(game, 0); };
         return std::vector<SMenuStep>{SMenuStep::No(kMenuKindBox), put};
       },
       {38, 14, 32},
       0,
       [](CTownWorld& w) {
         EXPECT_EQ(kSword, w.At(w.items().GetBoxItem(0, 0)).kind);
         EXPECT_EQ(kRice, w.At(w.items().GetBoxItem(0, 1)).kind);
       }},
      {"box take out",
       [](CTownWorld& w) { BoxAhead(w); },
       [](CTownWorld& w) {
         // Place 1 holds the sword, as BoxAhead leaves the box unsorted.
         return std::vector<SMenuStep>{SMenuStep::No(kMenuKindBox),
                                       SMenuStep::Items(kMenuKindBoxTake, {w.items().GetBoxItem(0, 1)})};
       },
       {38, 14, 15},
       0,
       [](CTownWorld& w) {
         EXPECT_EQ(1, w.BagCount());
         EXPECT_EQ(kSword, w.At(w.game.bag[0]).kind);
       }},
      {"ally left alone",
       [](CTownWorld& w) {
         w.Place(0, 2, kSlime, 20, 21);
         towntalk::PushTalkToAlly(w.turnQueue(), 0, true);
       },
       [](CTownWorld&) { return std::vector<SMenuStep>{SMenuStep::Row(kMenuKindTalk, 1)}; },
       {36, 14},
       1,
       [](CTownWorld& w) {
         EXPECT_TRUE(w.roster().GetSlot(0).IsPresent());
         // Leaving the ally alone passes the heroine's turn in normal play only.
         EXPECT_EQ(w.game.playMode == SGameResource::kPlayModeNormal ? 1u : 0u, w.game.commandQueue.size());
       }},
      {"ally back into its pot",
       [](CTownWorld& w) {
         const uint16_t soul = w.MakeInBag(kSoul);
         EXPECT_EQ(0, w.items().MakeSoulItem(w.game, w.At(soul), kSlime, false));
         // The value is set to 0 first, so that finding it above 0 in the check shows that the
         // talk itself put the ally back.
         w.At(soul).value = 0;
         w.Place(0, 2, kSlime, 20, 21).heartItem = soul;
         towntalk::PushTalkToAlly(w.turnQueue(), 0, true);
       },
       [](CTownWorld&) { return std::vector<SMenuStep>{SMenuStep::Row(kMenuKindAllyWithPot, 2)}; },
       {36, 14},
       2,
       [](CTownWorld& w) {
         EXPECT_FALSE(w.roster().GetSlot(0).IsPresent());
         EXPECT_GT(w.At(w.game.bag[0]).value, 0);
       }},
      {"ally's tactics changed",
       [](CTownWorld& w) {
         w.Place(0, 2, kSlime, 20, 21);
         towntalk::PushTalkToAlly(w.turnQueue(), 0, true);
       },
       [](CTownWorld&) {
         return std::vector<SMenuStep>{SMenuStep::Row(kMenuKindTalk, 0), SMenuStep::No(kMenuKindTactics)};
       },
       {36, 14},
       0,
       [](CTownWorld& w) {
         // The tactic list follows in normal play only; a replay takes the tactic from its own record.
         const bool normal = w.game.playMode == SGameResource::kPlayModeNormal;
         EXPECT_EQ(normal ? (std::vector<int>{kMenuKindTalk, kMenuKindTactics}) : std::vector<int>{},
                   w.script.Served());
       }},
  };
  return cases;
}

std::vector<int> Kinds(const std::vector<SActionRecord>& records) {
  std::vector<int> kinds;
  for (const SActionRecord& r : records) kinds.push_back(r.kind);
  return kinds;
}

// Runs each case in normal play, keeps its log and texts, and gives the log to a second world in
// replay mode. A decision missing from the log would leave the replay without its answer, since
// its script is empty.
TEST(TownLogging, NormalPlayLogsTheDecisionAndAReplayTakesItBackWithoutMenus) {
  for (const STownCase& c : TownCases()) {
    SCOPED_TRACE(c.name);
    std::vector<SActionRecord> logged;
    std::vector<std::string> normalTexts;
    {
      // The inner scope ends the normal world before the replay begins. Just the logged records
      // and the texts are carried over.
      CTownWorld normal;
      c.setup(normal);
      for (SMenuStep& step : c.menus(normal)) normal.script.Add(std::move(step));
      normal.RunQueued();
      // A step left over would mean that the talk opened fewer menus than the case describes.
      EXPECT_TRUE(normal.script.IsEmpty());
      logged = normal.Logged();
      EXPECT_EQ(c.logged, Kinds(logged));
      // In the cases that log anything, the kind-14 record comes second, after the one for the
      // talk itself, hence index 1.
      if (logged.size() >= 2) { EXPECT_EQ(c.decision, logged[1].c); }
      c.check(normal);
      normalTexts = normal.Texts();
    }
    CTownWorld replay;
    // The same setup on a fresh world gives the replay the starting state the logged run had.
    c.setup(replay);
    replay.game.playMode = SGameResource::kPlayModeReplay;
    testsupport::TempDir dir;
    // A failed assertion here ends the whole test, so the cases after it would not run.
    ASSERT_TRUE(testsupport::LoadForReading(replay.log(), dir, logged));
    replay.RunQueued();
    EXPECT_TRUE(replay.script.Served().empty());
    EXPECT_EQ(0, replay.log().PeekKind()) << "every logged command was read back";
    // A replay must not log again the commands it reads.
    EXPECT_TRUE(replay.Logged().empty());
    c.check(replay);
    EXPECT_EQ(normalTexts, replay.Texts());
  }
}

class TownTalkTest : public TownFixture {};

// ------------------------------------------------------------------ storage keeper

TEST_F(TownTalkTest, SavingsMilestonesGiveOneGiftPerTalk) {
  // This balance is enough for all seven gifts at once, yet they come one per talk. The flag
  // counts the stage: it starts at 1, reads 2 after the first talk and 8 after the seventh.
  game.balance = 160000;
  game.flag.values[2] = 1;
  // The first gift of each milestone, with the value the keeper sets (-1 none).
  const std::vector<std::pair<uint16_t, int>> expected = {{kGiftH, 3}, {kGiftB, -1}, {kGiftD, -1}, {kGiftE, -1},
                                                          {kGiftI, -1}, {kGiftF, 5},  {kGiftG, 10}};
  for (size_t talk = 0; talk < expected.size(); ++talk) {
    SCOPED_TRACE(talk);
    // An empty bag makes the gift land in bag[0], where the checks look for it.
    game.bag.fill(0xFFFF);
    script.Add(SMenuStep::Yes(kMenuKindKeeper));
    towntalk::PushStorageDeposit(turnQueue(), 5, 20, 21);
    RunQueued();
    EXPECT_EQ(talk + 2, game.flag.values[2]);
    ASSERT_NE(0xFFFF, game.bag[0]);
    EXPECT_EQ(expected[talk].first, At(game.bag[0]).kind);
    if (expected[talk].second >= 0) { EXPECT_EQ(expected[talk].second, At(game.bag[0]).value); }
  }
  game.bag.fill(0xFFFF);
  script.Add(SMenuStep::Yes(kMenuKindKeeper));
  towntalk::PushStorageDeposit(turnQueue(), 5, 20, 21);
    RunQueued();
  EXPECT_EQ(8u, game.flag.values[2]);  // waits for 300,000
  EXPECT_EQ(0, BagCount());
}

TEST_F(TownTalkTest, FirstTalkWithTheKeeperStartsTheStagesAndIgnoresAStaleAnswer) {
  // A leftover 1 must not be taken for the answer to this talk. The scripted Yes leaves 0 here, so
  // the 1 is shown to be overwritten.
  townmenu::Answer(game) = 1;  // left over from an earlier menu
  script.Add(SMenuStep::Yes(kMenuKindKeeper));
  towntalk::PushStorageDeposit(turnQueue(), 5, 20, 21);
    RunQueued();
  EXPECT_EQ(1u, game.flag.values[2]);
  EXPECT_EQ(std::vector<int>{kMenuKindKeeper}, script.Served());
  EXPECT_EQ(0, townmenu::Answer(game));
  EXPECT_TRUE(Logged().empty());
}

// The handler is a plain function and cannot capture, so it shares this static list with the test.
// The list outlives a test, which is why it is cleared before use.
std::vector<SActionEntry>& Falls() {
  static std::vector<SActionEntry> falls;
  return falls;
}

int RecordFall(CActionQueue& queue, SGameResource&) {
  Falls().push_back(queue.Current());
  return 0;
}

TEST_F(TownTalkTest, GiftGoesToStorageWhenTheBagIsFullAndThenToTheFloor) {
  // Replaces the handler of entry kind 11, the falling item, so that a fall is noted and not
  // carried out.
  turnQueue().SetHandler(11, &RecordFall);
  Falls().clear();
  // With no free place in the bag, the first gift has to go to storage.
  for (int i = 0; i < SGameResource::kBagSize; ++i) MakeInBag(kRice);
  game.balance = 10000;
  game.flag.values[2] = 1;
  script.Add(SMenuStep::Yes(kMenuKindKeeper));
  towntalk::PushStorageDeposit(turnQueue(), 5, 20, 21);
    RunQueued();
  EXPECT_EQ(1, items().GetStorageCount());
  bool stored = false;
  for (const std::string& text : Texts()) stored = stored || text.find(S("が倉庫に入った。")) != std::string::npos;
  EXPECT_TRUE(stored);
  EXPECT_TRUE(Falls().empty());

  // Storage is filled by writing kind and category straight into its records, so the next gift
  // finds neither bag nor storage open and has to fall.
  for (uint16_t i = 0; i < CItemControl::kStorageSize; ++i) {
    items().GetStorageItem(i).kind = kRice;
    items().GetStorageItem(i).category = 4;
  }
  game.balance = 20000;
  script.Add(SMenuStep::Yes(kMenuKindKeeper));
  towntalk::PushStorageDeposit(turnQueue(), 5, 20, 21);
    RunQueued();
  EXPECT_EQ(3u, game.flag.values[2]);
  ASSERT_EQ(1u, Falls().size());
  EXPECT_EQ(11, Falls()[0].kind);
  EXPECT_EQ(1, Falls()[0].E);
  ASSERT_EQ(1u, Falls()[0].targets.size());
  // The target's id is the item's index, so the gift can be looked up although it never reached
  // the bag or storage.
  EXPECT_EQ(kGiftB, At(Falls()[0].targets[0].id).kind);
}

// ------------------------------------------------------------------ shopkeeper

TEST_F(TownTalkTest, ShopkeeperIsSilentDuringStoppedTime) {
  ShopAhead(*this, 5);
  // Set after the talk is queued but before it runs, so it is in force when the keeper would
  // speak.
  game.floorLists.timedSkills[SGameResource::SFloorLists::kTimeStop] = 3;
  RunQueued();
  EXPECT_EQ(std::vector<std::string>{S("店主「……」")}, Texts());
  EXPECT_TRUE(script.Served().empty());
  EXPECT_TRUE(Logged().empty());
}

TEST_F(TownTalkTest, PaymentNeedsTheWholeAmount) {
  struct Case {
    int gold;
    int goldAfter;
    const char* answer;
  };
  // The two sides of the limit with 100 owed: 100 in gold pays and leaves 0, while 99 is refused
  // and stays 99.
  for (const Case& c : {Case{100, 0, "店主「ありがとうございました」"}, Case{99, 99, "店主「お金が足りません！」"}}) {
    SCOPED_TRACE(c.gold);
    CTownWorld w;
    ShopAhead(w, 5);
    w.game.shopBookkeeping = 100;
    w.game.gold = c.gold;
    w.script.Add(SMenuStep::Yes(kMenuKindShopPayment));
    w.RunQueued();
    EXPECT_EQ(c.goldAfter, w.game.gold);
    EXPECT_TRUE(w.Posted(c.answer));
    ASSERT_EQ(2u, w.Logged().size());
    // The log holds her choice to pay, not whether it succeeded: the refused payment logs 0 as
    // well.
    EXPECT_EQ(0, w.Logged()[1].c);
  }
}

TEST_F(TownTalkTest, NothingOwedThanksWithoutAMenu) {
  ShopAhead(*this, 5);
  RunQueued();
  EXPECT_TRUE(Posted("店主「ありがとうございました」"));
  EXPECT_TRUE(script.Served().empty());
  // The talk and a decision are logged even though no menu was shown.
  EXPECT_EQ((std::vector<int>{37, 14}), Kinds(Logged()));
}

// ------------------------------------------------------------------ boxes

TEST_F(TownTalkTest, PuttingItemsIntoABoxCountsWhatFit) {
  BoxAhead(*this);
  // With two items already inside, a capacity of 4 leaves room for two of the three offered, so
  // one stays in the bag.
  items().boxCapacity[0] = 4;
  const uint16_t a = MakeInBag(kRice);
  const uint16_t b = MakeInBag(kSword);
  const uint16_t c = MakeInBag(kShield);
  script.Add(SMenuStep::Yes(kMenuKindBox));
  script.Add(SMenuStep::Items(kMenuKindBoxPut, {a, b, c}));
  RunQueued();
  const std::string box = game.GetCharacterNameText(roster().GetSlot(5));
  EXPECT_EQ(S("#3２#") + S("個のアイテムを\n") + box + S("に入れた。"), Texts().back());
  EXPECT_EQ(1, BagCount());
  EXPECT_EQ(80, sound().effects.back());
  // There are three records of kind 15, as many as the items chosen, although two fitted.
  EXPECT_EQ((std::vector<int>{38, 14, 17, 15, 15, 15, 1}), Kinds(Logged()));

  towntalk::PushBoxTransfer(turnQueue(), 5, 20, 21);
  script.Add(SMenuStep::Yes(kMenuKindBox));
  script.Add(SMenuStep::Items(kMenuKindBoxPut, {game.bag[0]}));
  RunQueued();
  EXPECT_EQ(S("箱の中にはもう入らない。"), Texts().back());
  EXPECT_EQ(1, BagCount());
}

TEST_F(TownTalkTest, BoxMenuLeftWithoutAChoiceLogsNothing) {
  BoxAhead(*this);
  script.Add(SMenuStep::Yes(kMenuKindBox));
  script.Add(SMenuStep::No(kMenuKindBoxPut));
  RunQueued();
  // The first menu was answered, but leaving the second without a choice means that not even the
  // start of the talk is logged.
  EXPECT_TRUE(Logged().empty());
  EXPECT_EQ(roster().GetSlot(5).GetMaxHP(game), roster().GetSlot(5).hp);  // the box shows its contents again
}

// ------------------------------------------------------------------ allies

TEST_F(TownTalkTest, AllyComingBackGoesIntoItsPotWithoutAMenu) {
  const uint16_t soul = MakeInBag(kSoul);
  ASSERT_EQ(0, items().MakeSoulItem(game, At(soul), kSlime, false));
  SMonster& ally = Place(0, 2, kSlime, 20, 21);
  ally.heartItem = soul;
  ally.allyTactic = 17;
  At(soul).value = 0;
  // The last argument is false here and true where the heroine opens the talk. With false the ally
  // returns to its pot unasked.
  towntalk::PushTalkToAlly(turnQueue(), 0, false);
  RunQueued();
  EXPECT_TRUE(script.Served().empty());
  EXPECT_FALSE(roster().GetSlot(0).IsPresent());
  EXPECT_GT(At(soul).value, 0);
  EXPECT_TRUE(game.commandQueue.empty());
  for (const std::string& text : Texts()) EXPECT_EQ(std::string::npos, text.find("[Lv"));
  EXPECT_EQ((std::vector<int>{36, 14}), Kinds(Logged()));
  // The same decision 2 as when the pot row is picked from the menu, so both ways read alike in
  // the log.
  EXPECT_EQ(2, Logged()[1].c);
}

TEST_F(TownTalkTest, TakingBackAHeldItemWithAFullBag) {
  SMonster& ally = Place(0, 2, kSlime, 20, 21);
  ally.heldItem = Make(kSword);
  for (int i = 0; i < SGameResource::kBagSize; ++i) MakeInBag(kRice);
  script.Add(SMenuStep::Row(kMenuKindAllyHolding, 3));
  towntalk::PushTalkToAlly(turnQueue(), 0, true);
  RunQueued();
  EXPECT_EQ(std::vector<int>{kMenuKindAllyHolding}, script.Served());
  EXPECT_TRUE(Posted("しかし 持ちきれなかった。"));
  // A refused return must leave the item with the ally, or it would be lost.
  EXPECT_TRUE(ally.HasHeldItem());

  // Emptying the bag and dropping commands left from the first talk lets the same request succeed
  // in the second.
  game.bag.fill(0xFFFF);
  game.commandQueue.clear();
  script.Add(SMenuStep::Row(kMenuKindAllyHolding, 3));
  towntalk::PushTalkToAlly(turnQueue(), 0, true);
  RunQueued();
  EXPECT_FALSE(ally.HasHeldItem());
  EXPECT_EQ(kSword, At(game.bag[0]).kind);
}

TEST_F(TownTalkTest, CompanionOffersCompositionOnlyWithPointsAndMagic) {
  struct Case {
    int points;
    bool magic;
    int menu;
  };
  for (const Case& c :
       {Case{-1, true, kMenuKindTalk}, Case{0, true, kMenuKindCompanionCompose}, Case{0, false, kMenuKindTalk}}) {
    SCOPED_TRACE(c.points);
    CTownWorld w;
    w.Place(0, 2, 0, 20, 21);  // the first companion's first rank
    w.game.secondPower = c.points;
    w.game.dungeonData.floor.magicUsed = c.magic;
    w.script.Add(SMenuStep::Row(c.menu, 1));
    towntalk::PushTalkToAlly(w.turnQueue(), 0, true);
    w.RunQueued();
    EXPECT_EQ(std::vector<int>{c.menu}, w.script.Served());
    bool offered = false;
    for (const std::string& text : w.Texts()) offered = offered || text.find(S("何か、合成したいものはある？")) != std::string::npos;
    EXPECT_EQ(c.menu == kMenuKindCompanionCompose, offered);
  }
}

TEST_F(TownTalkTest, SleepingCompanionSaysNothingAndIsNotTurned) {
  SMonster& c = Place(0, 2, 0, 20, 21);
  c.bad.sleep = 5;
  // The heroine stands above the companion, so a turn towards her would change this sideways
  // direction and show in the last check.
  c.SetDirection(6);
  script.Add(SMenuStep::Row(kMenuKindTalk, 1));
  towntalk::PushTalkToAlly(turnQueue(), 0, true);
  RunQueued();
  EXPECT_EQ(std::vector<int>{kMenuKindTalk}, script.Served());
  ASSERT_FALSE(Texts().empty());
  EXPECT_NE(std::string::npos, Texts().front().find(S("「……」")));
  EXPECT_EQ(6, c.GetDirection());
}

}  // namespace
}  // namespace towntest
