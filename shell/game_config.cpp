/*
 * Passes the game options through an archive, then brings out-of-range numbers back into range.
 * The same calls serve reading and storing, so their order is the record's layout; it differs from
 * the order of the declarations.
 */
#include "shell/game_config.h"

void SGameConfig::Serialize(CSerialize& ar) {
  ar.Serialize(memoOnlyWeapons);
  ar.Serialize(twoLineItemMenu);
  ar.Serialize(simpleMenuStatus);
  ar.Serialize(alwaysOpenTrigger);
  ar.Serialize(rememberTriggerCursor);
  ar.Serialize(allyHpBar);
  ar.Serialize(damagePopup);
  ar.Serialize(largePopupDigits);
  ar.Serialize(popupWithoutMessage);
  ar.Serialize(noMagicGainMessage);
  ar.Serialize(noExpGainMessage);
  ar.Serialize(holdLevelUpBonus);
  ar.Serialize(showCursorFromStart);
  ar.Serialize(hiddenCursorReset);
  ar.Serialize(messageHistory);
  ar.Serialize(doubleSpeed);
  // The record holds all five speeds of the normal mode, then all five of the double-speed mode.
  for (size_t mode = 0; mode < 2; ++mode) {
    ar.Serialize(keyRepeatSpeed[mode]);
    ar.Serialize(moveSpeed[mode]);
    ar.Serialize(dashSpeed[mode]);
    ar.Serialize(messageFeed[mode]);
    ar.Serialize(messageScroll[mode]);
  }

  // Corrections act on what was read, and on the memory values after storing.
  if (hiddenCursorReset < 0 || hiddenCursorReset > 2) hiddenCursorReset = 1;
  // A negative count becomes 1, but 0 stays 0; 5000 is cut to 1000.
  if (messageHistory < 0) messageHistory = 1;
  if (messageHistory > 1000) messageHistory = 1000;
  if (doubleSpeed < 0 || doubleSpeed > 1) doubleSpeed = 0;
  for (size_t mode = 0; mode < 2; ++mode) {
    // The cast lets one comparison catch negative values too: -1 turns into 255, which is above 2.
    if (static_cast<unsigned char>(keyRepeatSpeed[mode]) > 2) keyRepeatSpeed[mode] = 1;
    if (moveSpeed[mode] < 0 || moveSpeed[mode] > 2) moveSpeed[mode] = 1;
    if (dashSpeed[mode] < 0 || dashSpeed[mode] > 2) dashSpeed[mode] = 1;
    if (messageFeed[mode] < 0 || messageFeed[mode] > 3) messageFeed[mode] = 1;
    if (messageScroll[mode] < 0 || messageScroll[mode] > 2) messageScroll[mode] = 1;
  }
}
