// Game behaviour and speed options ("save\game.cfg"). The two-element fields hold the
// normal mode first, then the double-speed mode.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/archive.h"

struct SGameConfig : public IArchive {
  bool memoOnlyWeapons = false;
  bool allyHpBar = true;
  bool damagePopup = true;
  bool largePopupDigits = true;
  bool popupWithoutMessage = false;
  bool simpleMenuStatus = false;
  bool twoLineItemMenu = true;
  bool alwaysOpenTrigger = false;
  bool rememberTriggerCursor = true;
  bool noMagicGainMessage = false;
  bool noExpGainMessage = false;
  bool holdLevelUpBonus = false;
  bool showCursorFromStart = false;
  // 0 always to the top, 1 to the top on down, 2 to the top on up.
  int32_t hiddenCursorReset = 1;
  int32_t messageHistory = 500;  // kept messages
  int32_t doubleSpeed = 0;       // 1 while the 120 frames per second mode is on
  // Speeds: 0 fast, 1 normal, 2 slow (message feed also 3: wait for a key).
  std::array<char, 2> keyRepeatSpeed{1, 1};
  std::array<int32_t, 2> moveSpeed{1, 1};
  std::array<int32_t, 2> dashSpeed{1, 1};
  std::array<int32_t, 2> messageFeed{1, 1};
  std::array<int32_t, 2> messageScroll{1, 1};
  // Item menu keys: 0 the turn key tidies and the diagonal keys turn, 1 the diagonal keys
  // tidy. This and the three foot-menu switches are stored after the record.
  uint32_t itemMenuMode = 1;
  bool useOnTop = false;
  bool secondRowCursor = false;
  bool onlyWithTwoLines = true;
  std::string FilePath;

  void Serialize(CSerialize& archive) override;

  int Load(const std::string& path);
  // The same from a file image in memory (check value included); 2 when damaged.
  int LoadFromBuffer(std::vector<uint8_t> bytes);
  [[nodiscard]] int Save();
};
