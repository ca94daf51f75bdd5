// Every picture an effect draws is in the generated image list and shows something where it
// is read. Each effect is started as the game starts it, run through its whole life, and the
// pieces it draws every frame are checked against the sheets the build generated: the image
// exists, the rectangle lies inside it and holds more than a few stray pixels, and a
// picture blended without the colour key holds no key colour. The double-size display's
// reads (the pairs from 10000 on, the flames' own larger pictures) are checked the same way.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/effect_kinds.h"
#include "game/screen_draw.h"
#include "platform/game_window.h"
#include "shell/image_loader.h"
#include "support/game_folder_images.h"
#include "turn/ability_support.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/turn_fixture.h"

#include "ability_fixture.h"

namespace effect_pictures_test {

using platform::Rect;
namespace ek = effect_kind;

constexpr uint32_t kKey = 0xFF00FF;

class EffectPicturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
  void SetUp() override {
    images = testsupport::InstallGameFolderImages();
    ASSERT_FALSE(images.empty()) << "generated images missing under " << VELMIRA_GAME_DIR;
  }
  void TearDown() override { GetImage(0, 1); }

  // What is wrong with reading `r` of image `number`; empty when nothing is.
  std::string Problem(int number, const Rect& r, bool opaque) {
    const std::string image = "image " + std::to_string(number) + ": ";
    if (images.count(number) == 0) return image + "not in the image list";
    const platform::CPlane& p = GetImage(number);
    const std::string at = " at (" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
                           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
    if (r.left < 0 || r.top < 0 || r.right > p.Width() || r.bottom > p.Height() || r.Width() <= 0 || r.Height() <= 0)
      return image + "read outside the " + std::to_string(p.Width()) + " x " + std::to_string(p.Height()) + " picture" + at;
    int solid = 0, keyed = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ((p.GetPixel(x, y) & 0xFFFFFF) == kKey ? keyed : solid) += 1;
    const int area = r.Width() * r.Height();
    if (solid < std::max(3, area / 64)) return image + "blank" + at + ", " + std::to_string(solid) + " drawn pixels";
    if (opaque && keyed > 0) return image + std::to_string(keyed) + " key pixels in a picture blended without the key" + at;
    return {};
  }

  // Every read of one piece, at normal size and in the double-size display.
  void CheckPiece(const effects::SPiece& piece, std::set<std::string>& problems) {
    const bool opaque = piece.mode == effects::SPiece::EMode::kOpaqueBlend;
    const Rect twice{piece.source.left * 2, piece.source.top * 2, piece.source.right * 2, piece.source.bottom * 2};
    std::vector<std::pair<int, Rect>> reads{{piece.image, piece.source}};
    if (piece.doubleImage >= 0) reads.push_back({piece.doubleImage, twice});
    else if (piece.image >= OrlendGameBase::CBltSupport::kDoubleImageBase) reads.push_back({piece.image + 1, twice});
    for (const auto& [number, r] : reads) {
      const std::string problem = Problem(number, r, opaque);
      if (!problem.empty()) problems.insert(problem);
    }
  }

  std::map<int, std::string> images;
};

// An effect as a handler starts it, on a floor where the heroine stands at (30, 20) and the
// view shows the cells 25-34 x 16-23.
struct SStart {
  std::string name;
  std::function<void(SEffectObject&, SGameResource&)> start;
};

std::vector<SStart> Starts() {
  std::vector<SStart> out;
  auto plain = [&](const std::string& name, int kind, int x = 31, int y = 20) {
    out.push_back({name, [=](SEffectObject& e, SGameResource& g) { effects::Start(e, g, kind, x, y); }});
  };
  plain("lightning", ek::kThunder);
  plain("falling stone", ek::kFallingStone);
  plain("falling icicle", ek::kFallingIcicle);
  plain("falling rock", ek::kFallingRock);
  plain("explosion", ek::kExplosion);
  plain("large explosion", ek::kBigExplosion);
  plain("sleep gas", ek::kSleepGas);
  plain("hallucination gas", ek::kHallucinationGas);
  plain("poison gas", ek::kPoisonGas);
  plain("seal gas", ek::kSealGas);
  plain("flames", ek::kFlames);
  plain("water spout", ek::kWaterSplash);
  plain("expanding glow", ek::kScrollGlow, 30, 20);
  plain("bear trap", ek::kBearTrapSnap);
  plain("poison drops", ek::kPoisonCloud);
  plain("burst", ek::kLightBurst);
  plain("falling drop", ek::kMeteorStone);
  plain("falling drop, odd row", ek::kMeteorStoneOdd, 31, 21);
  plain("screen sweep", ek::kScreenSweep, 30, 20);
  out.push_back({"flame breath", [](SEffectObject& e, SGameResource& g) { effects::StartBolt(e, g, 27, 20, 33, 22, 0); }});
  out.push_back({"frost beam", [](SEffectObject& e, SGameResource& g) { effects::StartFrostBeam(e, g, 27, 20, 33, 20); }});
  out.push_back({"gas breath", [](SEffectObject& e, SGameResource& g) { effects::StartCloudTrail(e, g, 30, 20, 33, 17, 1); }});
  out.push_back({"magic bolt", [](SEffectObject& e, SGameResource& g) { effects::StartMagicBolt(e, g, 30, 20, 33, 20, 0); }});
  for (int variant : {0, 1})
    out.push_back({"splash " + std::to_string(variant),
                   [=](SEffectObject& e, SGameResource& g) { effects::StartSplash(e, g, variant, 30, 20); }});
  for (int style : {0, 1})
    out.push_back({"burst " + std::to_string(style),
                   [=](SEffectObject& e, SGameResource& g) { effects::StartBurst(e, g, 30, 20, style); }});
  for (int piece : {ek::kFallingStone, ek::kFallingIcicle, ek::kFallingRock, ek::kCharmGuard})
    out.push_back({"fragment of " + std::to_string(piece),
                   [=](SEffectObject& e, SGameResource& g) { effects::StartFragment(e, g, piece, 40, false, 31, 20); }});
  for (int direction = 0; direction < 8; ++direction)
    out.push_back({"puff " + std::to_string(direction),
                   [=](SEffectObject& e, SGameResource& g) { effects::StartPuff(e, g, 31, 20, direction); }});
  // The shell pieces of a hatching egg, in their three colours, and the blow-away trap's gust
  // from every direction (from the floor's edge: the fixture's floor has no walls).
  for (int row = 0; row < 3; ++row)
    out.push_back({"thrown-up piece " + std::to_string(row), [=](SEffectObject& e, SGameResource& g) {
                     effects::StartThrownIcon(e, g, row, 40 + 60 * row, 31, 20);
                   }});
  for (int direction = 0; direction < 8; ++direction)
    out.push_back({"gust " + std::to_string(direction),
                   [=](SEffectObject& e, SGameResource& g) { effects::StartGust(e, g, 31, 20, direction); }});
  out.push_back({"shatter", [](SEffectObject& e, SGameResource& g) { effects::StartShatter(e, g, 31, 20, 0, 0); }});
  out.push_back({"spiral", [](SEffectObject& e, SGameResource& g) { effects::StartSpiral(e, g, 31, 20, 24); }});
  out.push_back({"soul flash", [](SEffectObject& e, SGameResource& g) { effects::StartSoulFlash(e, g, 29, 20, 32, 21); }});
  for (int colour = 0; colour < 3; ++colour)
    for (bool big : {false, true})
      out.push_back({"number " + std::to_string(colour) + (big ? " big" : ""), [=](SEffectObject& e, SGameResource& g) {
                       effects::SetupNumberPopup(e, g, 0xFFFF, 1234567890, colour, big, false);
                     }});
  // Items on their way, by category (17, a trap, shows its own sprite).
  for (int category = 1; category <= 19; ++category) {
    const int kind = category == 17 ? 330 : 1;
    const std::string c = std::to_string(category);
    out.push_back({"item drop " + c, [=](SEffectObject& e, SGameResource& g) {
                     effects::StartItemDrop(e, g, 30, 20, 31, 20, category, kind, false);
                   }});
    out.push_back({"item flight " + c, [=](SEffectObject& e, SGameResource& g) {
                     effects::StartItemFlight(e, g, 30, 20, 33, 20, category, kind, 0, 0);
                   }});
    out.push_back({"item scatter " + c, [=](SEffectObject& e, SGameResource& g) {
                     effects::StartItemScatter(e, g, 30, 20, 31, 21, category, kind);
                   }});
    out.push_back({"item fly-away " + c, [=](SEffectObject& e, SGameResource& g) {
                     effects::StartItemFlyAway(e, g, 30, 20, category, kind);
                   }});
  }
  for (int row = 0; row < 3; ++row)
    out.push_back({"sparkle " + std::to_string(row), [=](SEffectObject& e, SGameResource& g) {
                     g.effectList1.clear();
                     abilityfx::AddEffect(g, 1, ek::kSparkle, 30, 20, -1, -1, 32, row);
                     e = g.effectList1.back();
                   }});
  // Kinds the handlers add through the ability effects' own set-up.
  for (int kind : {ek::kFireball, ek::kKnockedAwayItem})
    out.push_back({"arc of kind " + std::to_string(kind), [=](SEffectObject& e, SGameResource& g) {
                     g.effectList1.clear();
                     abilityfx::AddEffect(g, 1, kind, 30, 20, 33, 20, kind == ek::kFireball ? 16 : 24);
                     e = g.effectList1.back();
                   }});
  return out;
}

TEST_F(EffectPicturesTest, EveryPictureAnEffectDrawsExistsAndShowsSomethingWhereItIsRead) {
  std::ostringstream report;
  int frames = 0;
  for (const SStart& s : Starts()) {
    turnfixture::CTurnGame t;
    t.Fill(0, 0, 63, 43, 5, 0);
    t.PlaceHeroine(30, 20, 0);
    t.game.viewOriginX = 25 * 32;
    t.game.viewOriginY = 16 * 32;
    SEffectObject e;
    s.start(e, t.game);
    std::set<std::string> problems;
    int drawn = 0;
    // Drawn once as started, then after every update that keeps it alive.
    for (int guard = 0; guard < 1000; ++guard) {
      const std::vector<effects::SPiece> pieces = effects::GetPieces(e, t.game);
      drawn += pieces.empty() ? 0 : 1;
      for (const effects::SPiece& p : pieces) CheckPiece(p, problems);
      ++frames;
      if (effects::Update(e, t.game) != 0) break;
    }
    if (drawn == 0) report << s.name << ": draws nothing in its whole life\n";
    // One line per image and fault, with the first rectangle read.
    std::set<std::string> said;
    for (const std::string& p : problems)
      if (said.insert(p.substr(0, p.find(" at ("))).second) report << s.name << ": " << p << "\n";
  }
  EXPECT_GT(frames, 500);
  EXPECT_EQ(report.str(), "");
}

// What the hatching skill and the blow-away trap put on the effect lists, as their handlers
// start it: each effect is drawn on some frame of its life, from pictures that show
// something where they are read.
TEST_F(EffectPicturesTest, TheEggShellsOfAHatchingAndTheGustOfABlowAwayTrapAreSeen) {
  std::ostringstream report;
  int checked = 0;
  // Each effect the handler left on the lists, through its whole life.
  auto check = [&](const std::string& who, SGameResource& game) {
    for (auto* list : {&game.effectList1, &game.effectList2})
      for (SEffectObject e : *list) {
        const std::string name = who + ", kind " + std::to_string(e.effectKind);
        std::set<std::string> problems;
        int drawn = 0;
        for (int guard = 0; guard < 1000; ++guard) {
          const std::vector<effects::SPiece> pieces = effects::GetPieces(e, game);
          drawn += pieces.empty() ? 0 : 1;
          for (const effects::SPiece& p : pieces) CheckPiece(p, problems);
          if (effects::Update(e, game) != 0) break;
        }
        if (drawn < 8) report << name << ": drawn on " << drawn << " frames\n";
        for (const std::string& p : problems) report << name << ": " << p << "\n";
        ++checked;
      }
  };
  {
    // The heroine at (10, 10) in the middle of the view; an egg hatches beside her.
    abilitytest::SAbilityGame t;
    t.game->viewOriginX = 5 * 32;
    t.game->viewOriginY = 6 * 32;
    SMonster& egg = t.AddMonster(5, 11, 9, 436, 1);
    abilityfx::SpawnHooks().spawnFromAppearTable = [](SGameResource&, int) { return -1; };
    t.Begin(5, 0xFFFF);
    t.Run(436, 0, egg, nullptr);
    abilityfx::SpawnHooks() = {};
    EXPECT_EQ(t.game->effectList2.size(), 6u);
    check("hatching", *t.game);
  }
  {
    // A monster facing down steps on the trap right of the heroine: the wind comes from her
    // side (the left), from the room's wall at column 0 through her.
    abilitytest::SAbilityGame t;
    t.game->viewOriginX = 5 * 32;
    t.game->viewOriginY = 6 * 32;
    SMonster& victim = t.AddMonster(6, 13, 10);
    victim.direction = 0;
    t.turnQueue().PushBlowAway(13, 10);
    t.turnQueue().Update(*t.game);
    EXPECT_EQ(t.game->effectList1.size(), 1u);
    check("blow-away trap", *t.game);
  }
  EXPECT_EQ(checked, 7);
  EXPECT_EQ(report.str(), "");
}

// The flame icons over fire pillars and fire-natured monsters, at both display sizes.
TEST_F(EffectPicturesTest, EveryMapIconFrameShowsAFlameOfItsSize) {
  std::set<std::string> problems;
  for (bool doubled : {false, true})
    for (int type = 0; type < 4; ++type)
      for (int animation = 0; animation < 64; animation += 8) {
        screen::SMapIconSource icon;
        ASSERT_TRUE(screen::GetMapIconSource(0, type, animation, doubled, icon));
        const std::string problem = Problem(icon.image, icon.source, false);
        if (!problem.empty()) problems.insert(problem);
      }
  std::ostringstream report;
  std::set<std::string> said;
  for (const std::string& p : problems)
    if (said.insert(p.substr(0, p.find(" at ("))).second) report << p << "\n";
  EXPECT_EQ(report.str(), "");
}

}  // namespace effect_pictures_test
