// A copy of the game folder where Tessark's core writes dungeons into the "dungeon" folder
// and the headless driver plays them: a main.cfg and the save data of slot 1 whose heroine
// is back at the camp after the first two dungeons, with no story scene due.
#pragma once

#include <gtest/gtest.h>

#include "editor/core/editor_file.h"
#include "game/game_resource.h"
#include "game/story_flags.h"
#include "support/driver_save_folder.h"
#include "support/run_folder_fixture.h"

namespace testsupport {

class EditDungeonFolderTest : public DriverSaveFolderTest {
 protected:
  void SetUp() override {
    DriverSaveFolderTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    ASSERT_EQ(UseFolderConfig().Save(), 0);
    runtest::CRunFolderTest::SGame g;
    runtest::CRunFolderTest::Boot(g);
    SGameResource& game = *g.game;
    game.saveSlot = 1;
    game.playerName = "Aki";
    game.flag.mode = 1;
    story::Stage(game.flag) = 2;
    story::FloorCount(game.flag) = 0;
    game.flag.storyEvents = {1, 2};
    game.UnlockDungeon(1);
    game.UnlockDungeon(2);
    ASSERT_EQ(game.Save(), 0);
  }
  void TearDown() override {
    SetEditorRoot({});
    DriverSaveFolderTest::TearDown();
  }
};

}  // namespace testsupport
