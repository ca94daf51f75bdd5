#include "editor/gui/text_measurer.h"

#include <algorithm>
#include <cstdlib>

#include "editor/gui/sheet_painter.h"
#include "platform/sjis.h"

namespace {

// Sheet font family for a stored face name: the two usual Japanese faces map to the IPA
// fonts; a family this system knows is kept; anything else gets IPAGothic.
QString FontFamilyFor(const std::string& faceCp932) {
  if (faceCp932 == SJ("ＭＳ Ｐゴシック")) return QStringLiteral("IPAPGothic");
  if (faceCp932 == SJ("ＭＳ ゴシック") || faceCp932.empty()) return QStringLiteral("IPAGothic");
  QString family = ToQString(faceCp932);
  QFont probe(family);
  if (probe.exactMatch()) return family;
  return QStringLiteral("IPAGothic");
}

}  // namespace

QFont SheetFontFor(const SConfigData& config) {
  QFont font(FontFamilyFor(config.font.faceName.empty() ? config.faceName : config.font.faceName));
  int pixels = std::abs(config.font.height);
  if (pixels == 0) pixels = std::max(1, config.fontSize * 4 / 3);
  font.setPixelSize(pixels);
  // 0 is the stored "default weight".
  font.setWeight(config.font.weight > 0 ? static_cast<QFont::Weight>(std::clamp(config.font.weight, 100, 900))
                                        : QFont::Normal);
  font.setItalic(config.font.italic != 0);
  return font;
}

int CFontTextMeasurer::MeasureText(const std::string& line) {
  return metrics_.horizontalAdvance(ToQString(line));
}
