// Sizing cell texts in the sheet font. Automatic sizing measures thousands of lines in one
// pass, so the font metrics are built once per font, not once per line.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <string>

#include "editor/core/config_data.h"
#include "editor/core/edit_operation.h"

// The sheet font of the settings: the face (the two usual Japanese faces map to the IPA
// fonts, an unknown face to IPAGothic), its pixel height, weight and slant.
QFont SheetFontFor(const SConfigData& config);

class CFontTextMeasurer : public ITextMeasurer {
 public:
  explicit CFontTextMeasurer(const QFont& font = QFont()) : metrics_(font) {}
  void SetFont(const QFont& font) { metrics_ = QFontMetrics(font); }
  // Width of one line of CP932 text in pixels.
  int MeasureText(const std::string& line) override;

 private:
  QFontMetrics metrics_;
};
