// A monster's knock-back blow in the running dungeon scene: the heroine is flung, and the
// message window names the monster that did it (the line is left as a screenshot).
#include <gtest/gtest.h>

#include <memory>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/geometry.h"
#include "game/message_window.h"
#include "platform/game_window.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_fakes.h"
#include "shell/fake_app_services.h"
#include "shell/scene_control.h"
#include "support/game_folder_images.h"
#include "support/run_folder_fixture.h"
#include "turn/action_queue.h"

namespace knockback_line_test {

using OrlendGameBase::CSceneControl;

class CDungeonHost : public scenefake::CTableHost {
 public:
  bool IsSceneAvailable(int id) const override { return id == 2 || id == 3 || id == 5; }
};

class KnockbackLineTest : public runtest::CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    control.SetFactory(factory);
  }
  static void Frames(CSceneGameMain& scene, int n) {
    for (int i = 0; i < n; ++i) {
      uint32_t mask = 0;
      scene.OnMove(&mask);
    }
  }
  std::shared_ptr<OrlendGameBase::CSceneFactoryNull> factory = std::make_shared<OrlendGameBase::CSceneFactoryNull>();
  CSceneControl control;
  CDungeonHost host;
};

TEST_F(KnockbackLineTest, TheHeroineFlungByAMonsterReadsWhoStruckHer) {
  platform::EnsureGuiApplication();  // the message window's text is drawn with the fonts
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  testsupport::CFakeAppServices app;
  SGame g;
  Boot(g);
  SGameResource& game = *g.game;
  game.saveSlot = 1;
  game.playerName = "Aki";
  game.SetupRun(FirstDungeon(), 31337, 11);
  game.StartRun();
  factory->SetParam(CSceneGameMain::kNewRun);
  auto scene = std::make_unique<CSceneGameMain>(&control, game, host);
  Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);

  // A monster beside the heroine, which flings her away from it as a charging foe does.
  CCharacterControl& roster = CharactersOf(game);
  CMapControl& map = MapOf(game);
  SPlayer& heroine = roster.GetPlayer();
  heroine.hp = heroine.maxHp = 60;
  int monster = -1;
  for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot)
    if (roster.GetSlot(slot).kind == 3) monster = slot;
  ASSERT_GE(monster, 0) << "the first floor has monsters";
  int away = -1;
  for (int d = 0; d < 8 && away < 0; d += 2) {
    int dx = 0, dy = 0;
    GetDirectionVector(d, dx, dy);
    const int x = heroine.x - dx, y = heroine.y - dy;
    if (map.GetCell(x, y).terrain < 5 || roster.FindCharacterAt(x, y) != -1) continue;
    SMonster& m = roster.GetSlot(monster);
    m.x = x;
    m.y = y;
    m.hp = m.maxHp = 500;
    m.sleepDepth = 4;
    away = d;
  }
  ASSERT_GE(away, 0);
  roster.UpdateVisibility(game);
  const std::string name = game.GetCharacterNameText(roster.GetSlot(monster));
  ConsequenceQueueOf(game).PushKnockback(0xFFFF, away, 2, monster, 4);
  Frames(*scene, 90);

  const std::deque<std::string>& history = MessageWindowOf(game).History();
  bool named = false;
  std::string said;
  // The history keeps the message's lines apart: who struck her, then the damage.
  for (size_t i = 0; i < history.size(); ++i) {
    said += sjis::ToUtf8(history[i]) + "|";
    if (i + 1 < history.size() && history[i] == name + SJ("から ") &&
        history[i + 1].find(SJ("のダメージを受けた。")) != std::string::npos)
      named = true;
  }
  EXPECT_TRUE(named) << said;
  EXPECT_LT(heroine.hp, 60);

  platform::CPlane shown(320, 240);
  scene->OnDraw(&shown);
  ASSERT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / "knockback_line.png").string()), 0);
}

}  // namespace knockback_line_test
