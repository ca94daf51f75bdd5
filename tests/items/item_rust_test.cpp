/*
 * Checks how rust acts on one item and on everything the heroine wears, by comparing the result
 * code, the item's fields and the messages posted. A single item goes through RustItem, whose last
 * argument decides whether the player is told; RustCharacterEquipment picks among weapon, shield
 * and worn charms in a random order. The fixture supplies the pool, bag, roster and message log,
 * so a test places its items there before it calls either function.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "items/item_fixture.h"
#include "items/item_rust.h"
#include "tables/random_source.h"

namespace item_rust_test {

using itemtest::ItemFixture;
using itemtest::S;

class RustTest : public ItemFixture {
 protected:
  CSpellCircleControl& circles() { return *game.spellCircles; }
  // A circle of the pen kind over the whole floor covers everyone (CoverFloorWithCircle).
  void CoverWithCircle(int kind) { gamefake::CoverFloorWithCircle(game, kind); }
  // Gives an empty string when nothing was posted, so a text check fails cleanly instead of
  // reading the back of an empty list.
  std::string LastText() { return posted().empty() ? "" : posted().back().text; }
};

TEST_F(RustTest, APlatedShieldLosesItsPlatingAndKeepsItsValue) {
  const uint16_t shield = Make(itemtest::kShield);
  At(shield).value = 3;
  // extraC holds the layers of plating. Rust of 3 against 2 layers strips both, and the leftover
  // step is dropped instead of lowering the value of 3.
  At(shield).extraC = 2;
  EXPECT_EQ(RustItem(game, shield, 3, true), 4);
  EXPECT_EQ(At(shield).extraC, 0u);
  EXPECT_EQ(At(shield).value, 3);
  ASSERT_EQ(posted().size(), 1u);
  EXPECT_NE(LastText().find(S("の\nメッキが　はがれてしまった！")), std::string::npos);
  EXPECT_EQ(posted().back().wait, CMessageWindow::kKeyWait) << "waits for a key";

  // Still plated after a smaller rust: told so, with the default delay.
  At(shield).extraC = 3;
  // One step takes one layer, 3 to 2. The result is 4 again, so only the message and extraC tell
  // plating that held from plating that came off.
  EXPECT_EQ(RustItem(game, shield, 1, true), 4);
  EXPECT_EQ(At(shield).extraC, 2u);
  EXPECT_NE(LastText().find(S("は\nメッキされていて　錆びなかった。")), std::string::npos);
}

TEST_F(RustTest, KindsThatResistNeverRustAndCirclesKeepRustOff) {
  struct SCase {
    const char* name;
    uint16_t kind;
    bool protect;
    bool circle;
    int expected;
  };
  // Result 3 means the kind resists, 2 that a circle kept the rust off, and 1 that the item cannot
  // rust, either by its kind or because it is protected. The value must stay at 4 in each case.
  const SCase cases[] = {
      {"kind 28 resists", 28, false, false, 3},
      {"kind 73 resists", 73, false, false, 3},
      {"kind 22 never rusts", 22, false, false, 1},
      {"protected", itemtest::kShield, true, false, 1},
      {"circle", itemtest::kShield, false, true, 2},
  };
  // The heroine stands on the floor, where a circle over the floor covers her.
  roster().GetPlayer().x = 20;
  roster().GetPlayer().y = 20;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t item = Make(itemtest::kShield);
    // Only the kind is replaced; the record keeps the category and other fields of a shield, so a
    // difference in the result comes from the kind.
    At(item).kind = c.kind;
    At(item).value = 4;
    if (c.protect) At(item).flags |= item_flag::kProtected;
    // The floor is shared by the cases, so a circle laid for one of them must not cover the next.
    circles().ClearFloor();
    if (c.circle) CoverWithCircle(230);
    EXPECT_EQ(RustItem(game, item, 2, false), c.expected);
    EXPECT_EQ(At(item).value, 4);
  }
}

TEST_F(RustTest, AWeaponRustsDownAndARottingKindRots) {
  // The fixture's sword sits on kind 3, which rots rather than rusts.
  const uint16_t sword = Make(itemtest::kSword);
  At(sword).value = 4;
  // Two steps take the value from 4 to 2. Rotting returns 0 just as rusting does, and only the
  // wording of the message differs.
  EXPECT_EQ(RustItem(game, sword, 2, true), 0);
  EXPECT_EQ(At(sword).value, 2);
  EXPECT_NE(LastText().find(S("は\nくさって　弱くなってしまった。")), std::string::npos);

  const uint16_t shield = Make(itemtest::kShield);
  At(shield).value = 1;
  EXPECT_EQ(RustItem(game, shield, 1, true), 0);
  EXPECT_NE(LastText().find(S("は\n錆びて　弱くなってしまった。")), std::string::npos);
}

TEST_F(RustTest, TheTrapsCallTellsNothingEvenWhenTheItemRusts) {
  const uint16_t shield = Make(itemtest::kShield);
  At(shield).value = 3;
  // With the last argument false the item still rusts and the result is still 0, but no message
  // may be posted.
  EXPECT_EQ(RustItem(game, shield, 1, false), 0);
  EXPECT_LT(At(shield).value, 3);
  EXPECT_TRUE(posted().empty());
}

TEST_F(RustTest, ACharmLosesChargesAndGetsBrittle) {
  const uint16_t charm = Make(itemtest::kCharm);
  At(charm).value = 5;
  At(charm).extraA = 0;
  EXPECT_EQ(RustItem(game, charm, 2, true), 0);
  EXPECT_EQ(At(charm).value, 3);
  // The steps hit a charm twice: 2 charges go, 5 to 3, and extraA drops by the same 2, from 0 to
  // -2.
  EXPECT_EQ(At(charm).extraA, -2);
  EXPECT_NE(LastText().find(S("は\n錆びて　壊れやすくなってしまった。")), std::string::npos);
  // A plated charm loses one layer whatever the steps.
  At(charm).extraC = 3;
  EXPECT_EQ(RustItem(game, charm, 5, false), 4);
  EXPECT_EQ(At(charm).extraC, 2u);
}

TEST_F(RustTest, OtherItemsOnlyGetWetAndNoItemIsRefused) {
  const uint16_t scroll = Make(itemtest::kScroll);
  const uint16_t potion = Make(itemtest::kPotionA);
  const uint16_t potionFlags = At(potion).flags;
  EXPECT_EQ(RustItem(game, scroll, 1, true), -2);
  EXPECT_TRUE(At(scroll).Has(item_flag::kWet));
  // The result is -2 whether or not the item got wet: the scroll takes the flag and the potion
  // keeps its flags unchanged, so a caller must look at the item to know.
  EXPECT_EQ(RustItem(game, potion, 1, true), -2);
  EXPECT_EQ(At(potion).flags, potionFlags);
  // 0xFFFF is the index that stands for no item, and it gets a code of its own.
  EXPECT_EQ(RustItem(game, 0xFFFF, 1, true), -1);
  EXPECT_TRUE(posted().empty());
}

// The heroine's rust: weapon, shield and worn charms are tried in the order the game's
// generator shuffles them, and the first place that applies takes the rust.
TEST_F(RustTest, TheHeroinesRustFallsOnTheFirstPlaceOfAShuffledOrder) {
  SPlayer& heroine = roster().GetPlayer();
  // Nothing to rust: one message.
  EXPECT_EQ(RustCharacterEquipment(game, heroine, 1), 0);
  ASSERT_EQ(posted().size(), 1u);
  EXPECT_EQ(LastText(), S("しかし　何も錆びなかった。"));

  const uint16_t weapon = Make(itemtest::kSword), guard = Make(itemtest::kShield), charm = Make(itemtest::kCharm);
  // A charm counts as worn through this flag, while the weapon and shield are named by index in
  // the game state.
  At(charm).flags |= item_flag::kEquipped;
  game.bag[0] = weapon;
  game.bag[1] = guard;
  game.bag[2] = charm;
  game.weapon = weapon;
  game.shield = guard;
  std::set<int> firsts;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    // Values are restored for each seed, so the rust of earlier rounds does not add up, and the
    // names are read afresh before the call.
    At(weapon).value = At(guard).value = 5;
    At(charm).value = 10;
    const std::string swordName = Name(weapon), shieldName = Name(guard);
    messages().ClearShown();
    game.rand.SetSeed(seed);
    // A copy of the generator predicts the order without advancing the real one. This holds only
    // while the shuffle is the first thing RustCharacterEquipment draws for; a draw added before
    // it would break the prediction.
    CRand probe = game.rand;
    // 0 stands for the weapon, 1 for the shield and 2 for the charms, and the list must start in
    // this same order to shuffle alike.
    std::vector<int> order{0, 1, 2};
    ShuffleInts(order, probe);
    firsts.insert(order[0]);
    RustCharacterEquipment(game, heroine, 1);
    ASSERT_FALSE(posted().empty()) << seed;
    const std::string told = posted().front().text;
    // A rust roll can leave the weapon or shield unchanged ("なんともなかった"), but it never
    // names the other place.
    const bool unchanged = told == S("しかし　なんともなかった。");
    const bool sword = told.find(swordName) != std::string::npos, shield = told.find(shieldName) != std::string::npos;
    EXPECT_EQ(told.find(S("お守り")) != std::string::npos, order[0] == 2) << seed;
    if (order[0] == 0) { EXPECT_TRUE((sword || unchanged) && !shield) << seed; }
    if (order[0] == 1) { EXPECT_TRUE((shield || unchanged) && !sword) << seed; }
  }
  // Without this the checks above could pass with one of the three places never tried first.
  EXPECT_EQ(firsts.size(), 3u) << "the seeds reach every place first";
}

TEST_F(RustTest, WornCharmsTellWhetherTheyRustedOrTheirPlatingHeld) {
  SPlayer& heroine = roster().GetPlayer();
  const uint16_t bare = Make(itemtest::kCharm), plated = Make(itemtest::kCharm);
  for (uint16_t c : {bare, plated}) {
    At(c).flags |= item_flag::kEquipped;
    At(c).value = 10;
  }
  At(plated).extraC = 1;
  game.bag[0] = bare;
  game.bag[1] = plated;
  // With no weapon or shield the charms are always reached.
  RustCharacterEquipment(game, heroine, 1);
  // One call handles both charms: the bare one is covered by a general line about unplated charms,
  // and the plated one then gets a message about its lost plating.
  ASSERT_EQ(posted().size(), 2u);
  EXPECT_EQ(posted()[0].text, S("身に着けていた　メッキされていないお守りが\n錆びて　壊れやすくなってしまった。"));
  EXPECT_NE(posted()[1].text.find(S("の\nメッキが　はがれてしまった！")), std::string::npos);
  EXPECT_EQ(At(plated).extraC, 0u);
}

TEST_F(RustTest, WaterOnTheHeroineWetsHerBag) {
  const uint16_t scroll = Make(itemtest::kScroll);
  game.bag[0] = scroll;
  // Entering water reaches items in the bag, not only those lying on the floor.
  roster().GetPlayer().OnEnterWater(game, 1);
  EXPECT_TRUE(At(scroll).Has(item_flag::kWet));
}

}  // namespace
