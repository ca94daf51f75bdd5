// What the heroine and companion allies hold in the drawing, and the pictures drawn from it:
// the held weapon and shield, the swing of a blow over the directions it sweeps, the
// condition icons and the auras, all from the generated sheets.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flight_fixture.h"
#include "items/item_definitions.h"
#include "platform/game_window.h"
#include "platform/plane.h"
#include "shell/image_loader.h"
#include "support/game_folder_images.h"
#include "turn/equipment_view.h"
#include "turn/fake_dungeon_operations.h"
#include "turn/fake_turn_roster.h"
#include "turn/turn_engine.h"

namespace {

using platform::CPlane;

struct SView {
  int weapon, style, shield, flag;
};

SView ViewOf(const SCharacter& c) { return {c.weaponOverlay, c.gripStyle, c.shieldOverlay, c.gripFlag}; }

class EquipmentViewTest : public flighttest::FlightFixture {
 protected:
  int Weight(int kind) { return items().GetDefinitions()->GetWeaponWeight(kind); }
  int Motion(int kind) { return items().GetDefinitions()->GetWeaponMotion(kind); }
  uint16_t Equip(uint16_t kind) { return items().CreateItem(game(), kind); }
  SMonster& Ally(int slot, int type) {
    SMonster& m = AddMonster(slot, 12, 10);
    m.kind = characters::kKindAlly;
    m.monsterType = type;
    return m;
  }
};

void ExpectView(const SCharacter& c, SView want, const char* what) {
  const SView got = ViewOf(c);
  EXPECT_EQ(got.weapon, want.weapon) << what;
  EXPECT_EQ(got.style, want.style) << what;
  EXPECT_EQ(got.shield, want.shield) << what;
  EXPECT_EQ(got.flag, want.flag) << what;
}

TEST_F(EquipmentViewTest, TheHeroineHoldsHerWeaponAndShieldAndAlliesTheirFamilysWeapon) {
  equipview::RefreshEquipmentView(game());
  ExpectView(heroine(), {0xFFFF, 2, 0xFFFF, 1}, "empty hands");

  game().weapon = Equip(10);
  game().shield = Equip(52);
  equipview::RefreshEquipmentView(game());
  ExpectView(heroine(), {7, 1 + Weight(10), 2, Motion(10)}, "weapon kind 10 and shield kind 52");

  heroine().motionCode = 8;
  equipview::RefreshEquipmentView(game());
  ExpectView(heroine(), {0xFFFF, 2, 0xFFFF, 1}, "nothing is shown in the nudge");
  heroine().motionCode = 0;

  // Allies of the companion families carry their family's weapon; ordinary monsters none.
  SMonster& second = Ally(0, 2 * 4);
  SMonster& third = Ally(1, 3 * 4 + 1);
  SMonster& first = Ally(2, 1 * 4);
  SMonster& ordinary = Ally(3, SomeMonsterType());
  equipview::RefreshEquipmentView(game());
  ExpectView(second, {45, 4, 0xFFFF, 1}, "family 2");
  ExpectView(third, {37, 1 + Weight(40), 0xFFFF, 0}, "family 3");
  ExpectView(first, {2, 1 + Weight(5), 0xFFFF, 0}, "family 1");
  ExpectView(ordinary, {0xFFFF, 2, 0xFFFF, 1}, "an ordinary monster ally holds nothing");
}

TEST_F(EquipmentViewTest, TheTurnsStartRefreshesTheView) {
  game().weapon = Equip(10);
  turnfixture::CFakeTurnRoster roster;
  turnfixture::CFakeOperations ops;
  CTurnEngine engine{roster, ops};
  engine.BeginTurn(game());
  EXPECT_EQ(heroine().weaponOverlay, 7);
}

// Drawing over the generated sheets.
class EquipmentDrawTest : public EquipmentViewTest {
 protected:
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
  void SetUp() override {
    EquipmentViewTest::SetUp();
    ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  }
  void TearDown() override { GetImage(0, 1); }

  // Pixels that differ between two planes of one size.
  static int Differing(const CPlane& a, const CPlane& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
  }
  CPlane Draw(const std::function<void(CPlane&)>& draw) {
    CPlane plane(320, 240);
    platform::Fill(plane, 0xFF000000u);
    draw(plane);
    return plane;
  }
};

TEST_F(EquipmentDrawTest, HeldEquipmentAndTheSwingOfABlowAreDrawn) {
  SPlayer& h = heroine();
  h.motionCode = 0;
  const CPlane bare = Draw([&](CPlane& p) { h.DrawCompanion(p, 144, 100, game()); });
  game().weapon = Equip(10);
  game().shield = Equip(52);
  equipview::RefreshEquipmentView(game());
  const CPlane armed = Draw([&](CPlane& p) { h.DrawCompanion(p, 144, 100, game()); });
  EXPECT_GT(Differing(bare, armed), 20) << "weapon and shield in her hands";

  // A blow: the swing covers one, three or all eight directions.
  h.motionCode = 6;
  h.motionLength = 8;
  h.motionFrame = 4;
  int previous = 0;
  for (int span : {1, 3, 8}) {
    h.swingSpan = span;
    const CPlane swing = Draw([&](CPlane& p) { h.DrawWithEquipment(p, 144, 100); });
    const int drawn = Differing(Draw([](CPlane&) {}), swing);
    EXPECT_GT(drawn, previous) << "span " << span;
    previous = drawn;
  }
  EXPECT_EQ(platform::SavePlanePng(Draw([&](CPlane& p) {
                           h.DrawCompanion(p, 144, 100, game());
                           h.DrawWithEquipment(p, 144, 100);
                         }),
                         testsupport::GameScreenshotFolder() / "heroine_swing.png"), 0);
  // Once the blow is over the swing is no longer shown.
  h.motionCode = 0;
  EXPECT_EQ(Differing(Draw([](CPlane&) {}), Draw([&](CPlane& p) { h.DrawWithEquipment(p, 144, 100); })), 0);
  EXPECT_EQ(h.swingSpan, 0);
}

// The shield on her arm is the shield of the shield sheet (image 156: one 20 x 20 frame per
// shield kind - 50 and facing), not the category icon of the item sheet.
TEST_F(EquipmentDrawTest, AnEquippedShieldIsDrawnAsTheShield) {
  SPlayer& h = heroine();
  h.motionCode = 0;
  game().shield = Equip(52);
  equipview::RefreshEquipmentView(game());
  ASSERT_EQ(h.shieldOverlay, 2);
  const platform::CPlane& sheet = GetImage(156);
  ASSERT_FALSE(sheet.IsEmpty()) << "the shield sheet is generated";
  const platform::CPlane& icons = GetImage(10);
  // Facing right she holds it on the far arm, behind her.
  for (int facing : {0, 1, 2, 4, 7}) {
    h.SetDirection(facing);
    const CPlane bare = [&] {
      const int kept = h.shieldOverlay;
      h.shieldOverlay = 0xFFFF;
      CPlane p = Draw([&](CPlane& plane) { h.DrawCompanion(plane, 144, 100, game()); });
      h.shieldOverlay = kept;
      return p;
    }();
    const CPlane armed = Draw([&](CPlane& p) { h.DrawCompanion(p, 144, 100, game()); });
    // Every pixel the shield changed shows a pixel of its frame in the shield sheet, and
    // the frame's pixels are there.
    int fromSheet = 0, changed = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        if (bare.GetPixel(x, y) == armed.GetPixel(x, y)) continue;
        ++changed;
        bool found = false;
        for (int sy = 0; sy < 20 && !found; ++sy)
          for (int sx = 0; sx < 20 && !found; ++sx)
            found = (sheet.GetPixel(40 + sx, 20 * facing + sy) & 0xFFFFFF) == (armed.GetPixel(x, y) & 0xFFFFFF);
        fromSheet += found ? 1 : 0;
      }
    EXPECT_GT(changed, 15) << "facing " << facing;
    EXPECT_EQ(fromSheet, changed) << "facing " << facing;
    // The shield category icon (image 10, 112,160 - 128,176) is not pasted on her.
    int iconPixels = 0, iconTotal = 0;
    for (int sy = 0; sy < 16; ++sy)
      for (int sx = 0; sx < 16; ++sx) {
        const uint32_t c = icons.GetPixel(112 + sx, 160 + sy) & 0xFFFFFF;
        if (c == 0xFF00FF) continue;
        ++iconTotal;
        bool seen = false;
        for (int y = 80; y < 150 && !seen; ++y)
          for (int x = 120; x < 200 && !seen; ++x) seen = (armed.GetPixel(x, y) & 0xFFFFFF) == c && (bare.GetPixel(x, y) & 0xFFFFFF) != c;
        iconPixels += seen ? 1 : 0;
      }
    EXPECT_LT(iconPixels, iconTotal / 4) << "facing " << facing;
  }
  h.SetDirection(0);
  EXPECT_EQ(platform::SavePlanePng(Draw([&](CPlane& p) { h.DrawCompanion(p, 144, 100, game()); }),
                         testsupport::GameScreenshotFolder() / "heroine_shield.png"), 0);
}

TEST_F(EquipmentDrawTest, EveryConditionShowsItsIcon) {
  SMonster& m = AddMonster(0, 12, 10);
  m.frame = 0;  // clock 0: the paralysis bolt is shown, the sleep "Z" is the first
  const CPlane plain = Draw([&](CPlane& p) { m.DrawConditionIcons(p, 144, 100, 0, game()); });
  struct SCase {
    const char* name;
    std::function<void(SMonster&)> set;
  };
  const SCase cases[] = {
      {"sleep", [](SMonster& c) { c.bad.sleep = 3; }},
      {"hallucination", [](SMonster& c) { c.bad.hallucination = 3; }},
      {"seal", [](SMonster& c) { c.bad.seal = 3; }},
      {"blindness", [](SMonster& c) { c.bad.blindness = 3; }},
      {"paralysis", [](SMonster& c) { c.bad.paralysis = 3; }},
      {"confusion", [](SMonster& c) { c.bad.confusion = 3; }},
      {"shadow bind", [](SMonster& c) { c.bad.shadowBind = 3; }},
      {"anger", [](SMonster& c) { c.good.anger = 3; }},
      {"recklessness", [](SMonster& c) { c.good.recklessness = 3; }},
      {"attack down", [](SMonster& c) { c.bad.attackDown = 3; }},
      {"level up", [](SMonster& c) { c.good.levelUp = 3; }},
      {"soul link", [](SMonster& c) { c.soulLink = 4; }},
      {"ally of an ordinary type", [](SMonster& c) { c.kind = characters::kKindAlly; }},
  };
  for (const SCase& c : cases) {
    SMonster saved = m;
    c.set(m);
    const CPlane shown = Draw([&](CPlane& p) { m.DrawConditionIcons(p, 144, 100, 0, game()); });
    EXPECT_GT(Differing(plain, shown), 10) << c.name;
    m = saved;
  }
}

}  // namespace
