// Display and drawing options ("save\graphic.cfg").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/archive.h"

struct SGraphicConfig : public IArchive {
  SGraphicConfig();

  bool doubleSize = true;  // the 320x240 screen shown at 640x480
  bool fullScreen = false;
  // 320, 400, 512, 640, 800 or 1024; 0 lets start-up choose from the double-size flag.
  int32_t windowWidth = 0;
  int32_t windowX = -1;  // -1 centres the window
  int32_t windowY = -1;
  bool menuBackgroundMoves = false;
  bool menuTransparent = true;
  bool passageShadowFade = true;
  bool smoothText = false;
  bool textShadow = false;  // switched off at every start-up
  // Metrics of the message font, measured at run time and never stored.
  int32_t fontHeight = 0;
  int32_t charWidth = 28;
  std::string fixedFont;   // CP932 face names
  std::string normalFont;
  std::string statusFont;
  std::string work;  // run-time only
  std::string FilePath;

  void Serialize(CSerialize& archive) override;

  // Font height 14, and the width of "あ" in the fixed-width face at the height the display
  // draws it (28 doubled, else 14) as the character width. At start-up and whenever the
  // display size or the face changes.
  void UpdateFontMetrics();
  // The weight the metrics are measured at (light).
  static constexpr int kMetricsWeight = 300;

  int Load(const std::string& path);
  // The same from a file image in memory (check value included); 2 when damaged.
  int LoadFromBuffer(std::vector<uint8_t> bytes);
  [[nodiscard]] int Save();
};
