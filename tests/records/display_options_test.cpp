// The display and message options reach the windows and the map: the message wait and
// scroll of the speed mode in use, translucency, smooth text, the corridor shadow and the
// history limit.
#include <gtest/gtest.h>

#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "records/display_options.h"
#include "records/game_service_factory.h"
#include "shell/settings_file.h"

namespace {

TEST(DisplayOptionsTest, FeedAndScrollSettingsGiveTheWindowsFigures) {
  struct Case {
    int setting, delay, step;
    bool delayKnown, stepKnown;
  } cases[] = {{0, 9, 8, true, true},   {1, 18, 16, true, true}, {2, 36, 32, true, true},
               {3, -1, 0, true, false}, {4, 0, 0, false, false}, {-1, 0, 0, false, false}};
  for (const Case& c : cases) {
    int delay = 0, step = 0;
    EXPECT_EQ(MessageDelayFor(c.setting, delay), c.delayKnown) << c.setting;
    EXPECT_EQ(ScrollStepFor(c.setting, step), c.stepKnown) << c.setting;
    if (c.delayKnown) { EXPECT_EQ(delay, c.delay) << c.setting; }
    if (c.stepKnown) { EXPECT_EQ(step, c.step) << c.setting; }
  }
}

TEST(DisplayOptionsTest, TheSettingsOfTheSpeedModeInUseReachTheWindowsAndTheMap) {
  SGraphicConfig& graphic = GetGraphicConfig();
  SGameConfig& config = GetGameConfig();
  const SGraphicConfig savedGraphic = graphic;
  const SGameConfig savedConfig = config;

  CGameServiceFactory factory;
  SGameResource game(factory);
  CMessageWindow& messages = MessageWindowOf(game);
  graphic.menuTransparent = false;
  graphic.smoothText = true;
  graphic.passageShadowFade = false;
  config.messageHistory = 5000;  // above the limit: kept at 1000
  config.doubleSpeed = 1;
  config.messageFeed = {0, 3};
  config.messageScroll = {0, 2};
  ApplyDisplayOptions(game);
  EXPECT_EQ(messages.DefaultDelay(), -1) << "the double-speed mode's wait for a key";
  EXPECT_EQ(messages.ScrollStep(), 32);
  EXPECT_FALSE(messages.GetSelectWindow().IsAlphaSurface());
  EXPECT_EQ(MapOf(game).hardShadows, 1);
  EXPECT_EQ(game.optionsApplied, 1);

  // An unknown value leaves the window's figure alone.
  config.doubleSpeed = 0;
  config.messageFeed = {7, 3};
  config.messageScroll = {1, 2};
  graphic.passageShadowFade = true;
  ApplyDisplayOptions(game);
  EXPECT_EQ(messages.DefaultDelay(), -1);
  EXPECT_EQ(messages.ScrollStep(), 16);
  EXPECT_EQ(MapOf(game).hardShadows, 0);

  graphic = savedGraphic;
  config = savedConfig;
}

}  // namespace
