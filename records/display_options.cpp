/*
 * Turns the loaded graphic and game settings into figures for the map and the message and select
 * windows. Two small tables translate setting numbers, and a number outside its table is refused
 * before it can index the array, so the window keeps the figure it had.
 */
#include "records/display_options.h"

#include <algorithm>

#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "shell/settings_file.h"

bool MessageDelayFor(int feed, int& delay) {
  static constexpr int kDelays[] = {9, 18, 36, -1};
  if (feed < 0 || feed > 3) return false;
  delay = kDelays[feed];
  return true;
}

bool ScrollStepFor(int scroll, int& step) {
  static constexpr int kSteps[] = {8, 16, 32};
  if (scroll < 0 || scroll > 2) return false;
  step = kSteps[scroll];
  return true;
}

void ApplyDisplayOptions(SGameResource& game) {
  const SGraphicConfig& graphic = GetGraphicConfig();
  const SGameConfig& config = GetGameConfig();
  game.map->hardShadows = graphic.passageShadowFade ? 0 : 1;
  CMessageWindow& messages = game.messages;
  messages.SetAlphaSurface(graphic.menuTransparent);
  messages.GetSelectWindow().SetAlphaSurface(graphic.menuTransparent);
  messages.SetSmoothText(graphic.smoothText);
  messages.GetSelectWindow().SetSmoothText(graphic.smoothText);
  // Exactly 1 picks the second entry of the per-mode settings; another value, such as 2, falls
  // back to entry 0.
  const size_t mode = config.doubleSpeed == 1 ? 1 : 0;
  int delay = 0, step = 0;
  if (MessageDelayFor(config.messageFeed[mode], delay)) messages.SetDefaultDelay(delay);
  if (ScrollStepFor(config.messageScroll[mode], step)) messages.SetScrollStep(step);
  // A stored 0 becomes 1 and 5000 becomes 1000.
  messages.SetHistoryCap(std::clamp(config.messageHistory, 1, 1000));
  game.optionsApplied = 1;
}
