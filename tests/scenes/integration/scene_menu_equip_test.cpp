// The dungeon and its menus in the scene control, driven by buttons alone: the menu key
// opens the command menu, "持ち物" the bag, and confirming twice on a sword equips it: the
// menu scene returns, the dungeon runs the queued equip command as a turn and the floor's
// action log holds it.
#include <gtest/gtest.h>

#include <memory>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "items/item.h"
#include "items/item_control.h"
#include "records/action_log.h"
#include "support/run_folder_fixture.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/scene_control.h"
#include "turn/dungeon_input.h"

namespace scene_menu_equip_test {

using OrlendGameBase::CSceneControl;

class CMenuHost : public scenefake::CTableHost {
 public:
  bool IsSceneAvailable(int id) const override { return id == 2 || id == 3 || id == 5; }
};

// Makes the real dungeon and menu scenes over one game state.
class CRunFactory : public OrlendGameBase::ISceneFactory {
 public:
  CRunFactory(SGameResource& game, ISceneHost& host) : game_(game), host_(host) {}
  std::shared_ptr<OrlendGameBase::IScene> CreateScene(int id, CSceneControl* control) override {
    if (id == OrlendGameBase::kSceneGameMain) return std::make_shared<CSceneGameMain>(control, game_, host_);
    if (id == OrlendGameBase::kSceneMenu) return std::make_shared<CSceneMenu>(control, game_, host_);
    return std::make_shared<OrlendGameBase::CSceneNull>(control);
  }

 private:
  SGameResource& game_;
  ISceneHost& host_;
};

class SceneMenuEquipTest : public runtest::CRunFolderTest {
 protected:
  void Frames(int n, uint32_t mask = 0) {
    for (int i = 0; i < n; ++i) {
      uint32_t m = mask;
      control.OnMove(&m);
    }
  }
  // One frame with the buttons between frames without them.
  void Press(uint32_t buttons) {
    Frames(2);
    Frames(1, buttons);
    Frames(2);
  }
  CSceneMenu* Menu() { return dynamic_cast<CSceneMenu*>(control.GetCurrentScene()); }

  SGame g;
  CSceneControl control;
  CMenuHost host;
};

TEST_F(SceneMenuEquipTest, ConfirmConfirmOnASwordEquipsItAsATurnThatTheLogKeeps) {
  Boot(g);
  SGameResource& game = *g.game;
  game.saveSlot = 1;
  game.playerName = "Aki";
  game.SetupRun(FirstDungeon(), 31337, 11);
  game.StartRun();
  auto factory = std::make_shared<CRunFactory>(game, host);
  control.SetFactory(factory);
  factory->SetParam(CSceneGameMain::kNewRun);
  control.JumpScene(OrlendGameBase::kSceneGameMain);
  Frames(CSceneGameMain::kFloorFadeFrames + 4);
  ASSERT_EQ(control.GetCurrentId(), OrlendGameBase::kSceneGameMain);

  // A fixture bag: the sword alone, not yet equipped.
  CItemControl& items = ItemsOf(game);
  uint16_t swordKind = 0;
  for (int kind = 1; kind < items.GetDefinitionCount() && swordKind == 0; ++kind)
    if (items.GetItemDef(kind).category == item_category::kWeapon) swordKind = static_cast<uint16_t>(kind);
  ASSERT_NE(swordKind, 0);
  game.bag.fill(0xFFFF);
  game.weapon = 0xFFFF;
  const uint16_t sword = items.CreateItem(game, swordKind, false);
  game.bag[0] = sword;
  const int turnsBefore = game.floorTurns;

  Press(input::kMenu);
  ASSERT_EQ(control.GetCurrentId(), OrlendGameBase::kSceneMenu);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(Menu()->GetState(), 1);
  Press(0x1);  // 持ち物
  ASSERT_EQ(Menu()->GetState(), 2);
  Press(0x1);  // the sword's commands
  ASSERT_EQ(Menu()->GetState(), 4);
  Press(0x1);  // 装備
  // The menu scene has returned; the dungeon runs the command.
  Frames(60);
  ASSERT_EQ(control.GetCurrentId(), OrlendGameBase::kSceneGameMain);
  EXPECT_EQ(game.weapon, sword);
  EXPECT_GT(game.floorTurns, turnsBefore) << "equipping took a turn";

  game.FlushActionLog();
  CActionLog log;
  ASSERT_FALSE(log.LoadResumeLog(1, 1, 0, false));
  bool logged = false;
  SActionRecord r;
  while (log.ReadNextCommand(r))
    if (r.kind == 9 && r.b == sword && r.c == 1) logged = true;
  EXPECT_TRUE(logged) << "the equip command is in the floor's log";
}

}  // namespace
