#include "platform/gui/qt_text_engine.h"
#include "platform/text_plane.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "platform/sjis.h"

namespace platform {

namespace {

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QFont MakeFont(const FontSpec& spec, bool antialias) {
  QFont f(QString::fromStdString(MapFaceName(spec.face)));
  f.setPixelSize(std::max(spec.height, 1));
  f.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight, 100, 900)));
  f.setItalic(spec.italic);
  f.setStyleStrategy(antialias ? QFont::PreferAntialias : QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setKerning(false);
  return f;
}

QStringList Lines(const std::string& cp932) {
  return QString::fromStdString(sjis::ToUtf8(cp932)).split(QLatin1Char('\n'));
}

// The fixed-pitch face lays text out on a grid of half-width cells: a one-byte character
// takes one cell, a two-byte character two, whatever the glyph's own advance (a bold
// glyph may be a pixel wider). This is the layout the game's text code counts on.
bool IsFixedPitch(const FontSpec& spec) { return MapFaceName(spec.face) != "IPAPGothic"; }

// Width of one half-width cell: the advance of "A" at normal weight.
int HalfCell(const FontSpec& spec) {
  FontSpec normal = spec;
  normal.weight = 400;
  normal.italic = false;
  return QFontMetrics(MakeFont(normal, false)).horizontalAdvance(QLatin1Char('A'));
}

// One line of CP932 text as (cell, character) pairs.
struct SCell {
  int cell;
  QString text;
};
std::vector<std::vector<SCell>> CellLines(const std::string& cp932, int& widestCells) {
  std::vector<std::vector<SCell>> lines(1);
  widestCells = 0;
  int cell = 0;
  for (size_t i = 0; i < cp932.size();) {
    const size_t n = sjis::CharLength(cp932, i);
    if (cp932[i] == '\n') {
      lines.emplace_back();
      cell = 0;
    } else {
      lines.back().push_back({cell, QString::fromStdString(sjis::ToUtf8(cp932.substr(i, n)))});
      cell += static_cast<int>(n);
      widestCells = std::max(widestCells, cell);
    }
    i += n;
  }
  return lines;
}

// The Qt font engine. It works while a Qt GUI application object exists; without one it
// answers as a missing engine does.
class CQtTextEngine final : public ITextEngine {
 public:
  int Measure(const std::string& cp932, const FontSpec& font) override {
  if (!HaveGui()) return EstimateTextWidth(cp932, font);
  if (IsFixedPitch(font)) {
    int cells = 0;
    CellLines(cp932, cells);
    return cells * HalfCell(font);
  }
  const QFontMetrics m(MakeFont(font, false));
  int widest = 0;
  for (const QString& line : Lines(cp932)) widest = std::max(widest, m.horizontalAdvance(line));
  return widest;
}

  int Render(CPlane& out, const std::string& cp932, const FontSpec& font, const TextStyle& style) override {
  out.Release();
  if (!HaveGui()) return 1;
  if (cp932.empty()) return 0;
  const QFont qf = MakeFont(font, style.antialias);
  const QFontMetrics m(qf);
  const QStringList lines = Lines(cp932);
  const bool fixed = IsFixedPitch(font);
  int cells = 0;
  const auto cellLines = fixed ? CellLines(cp932, cells) : std::vector<std::vector<SCell>>{};
  const int half = fixed ? HalfCell(font) : 0;
  const int lineHeight = style.lineHeight > 0 ? style.lineHeight : std::max(font.height, 1);
  int width = cells * half;
  if (!fixed)
    for (const QString& line : lines) width = std::max(width, m.horizontalAdvance(line));
  const int extra = style.shadow ? 1 : 0;
  const int height = lineHeight * static_cast<int>(lines.size());
  if (width <= 0 || height <= 0) return 0;

  QImage img(width + extra, height + extra, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setFont(qf);
    p.setRenderHint(QPainter::TextAntialiasing, style.antialias);
    // The cell is `height` pixels; put the baseline where the font's ascent ends, scaled
    // into the cell when the font is taller than asked.
    const int ascent = std::min(m.ascent(), std::max(font.height, 1));
    auto drawAll = [&](int dx, int dy) {
      if (fixed) {
        for (size_t i = 0; i < cellLines.size(); ++i)
          for (const SCell& c : cellLines[i])
            p.drawText(dx + c.cell * half, dy + static_cast<int>(i) * lineHeight + ascent, c.text);
        return;
      }
      for (int i = 0; i < lines.size(); ++i)
        p.drawText(dx, dy + i * lineHeight + ascent, lines[i]);
    };
    if (style.shadow) {
      p.setPen(QColor::fromRgb(style.shadowColor & 0xFFFFFF));
      drawAll(1, 1);
    }
    p.setPen(QColor::fromRgb(style.color & 0xFFFFFF));
    drawAll(0, 0);
  }
  const QImage plain = img.convertToFormat(QImage::Format_ARGB32);
  std::vector<uint32_t> px(static_cast<size_t>(plain.width()) * plain.height());
  for (int y = 0; y < plain.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(plain.constScanLine(y));
    for (int x = 0; x < plain.width(); ++x) {
      const uint32_t c = row[x];
      px[static_cast<size_t>(y) * plain.width() + x] = (c >> 24) == 0 ? kDefaultColorKey : c;
    }
  }
  out.Assign(plain.width(), plain.height(), std::move(px));
  out.SetHasAlpha(true);
  out.SetColorKey(kDefaultColorKey);
  return 0;
}
};

}  // namespace

ITextEngine& QtTextEngine() {
  static CQtTextEngine engine;
  return engine;
}

}  // namespace platform
