/*
 * Supplies the default fonts, passes the display options through an archive in record order, and
 * measures the message font.
 */
#include "shell/graphic_config.h"

#include "platform/sjis.h"
#include "platform/text_plane.h"

SGraphicConfig::SGraphicConfig()
    : fixedFont(SJ("ＭＳ ゴシック")), normalFont(SJ("ＭＳ Ｐゴシック")), statusFont(SJ("HG行書体")) {}

void SGraphicConfig::Serialize(CSerialize& ar) {
  ar.Serialize(doubleSize);
  ar.Serialize(fullScreen);
  ar.Serialize(windowWidth);
  ar.Serialize(windowX);
  ar.Serialize(windowY);
  ar.Serialize(menuBackgroundMoves);
  ar.Serialize(menuTransparent);
  ar.Serialize(passageShadowFade);
  ar.Serialize(smoothText);
  ar.Serialize(textShadow);
  ar.Serialize(fixedFont);
  ar.Serialize(normalFont);
  ar.Serialize(statusFont);
}

// The result depends on fixedFont and doubleSize, and Serialize does not refresh it, so measure
// again after either has been read or changed.
void SGraphicConfig::UpdateFontMetrics() {
  fontHeight = 14;
  const platform::FontSpec font{fixedFont, doubleSize ? 28 : 14, kMetricsWeight};
  charWidth = platform::MeasureText(SJ("あ"), font);
}
