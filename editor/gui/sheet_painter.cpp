/*
 * Draws a sheet, as a table of cells or as a monster chart, and renders a whole chart to an image.
 * PaintSheet collects the pixel sizes of the visible columns and rows in an SSheetLayout, then
 * runs the painting steps in an order where later ones cover earlier ones: grid, selection
 * outline, header bands, chart bars, row numbers and cells, column captions. RenderChartImage
 * takes the same path with an unscrolled copy of the view. Cell text is held in CP932 and
 * converted for drawing.
 */
#include "editor/gui/sheet_painter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "editor/core/draw_data.h"
#include "editor/core/monster_chart.h"
#include "editor/core/table_data.h"
#include "platform/sjis.h"

// The red part is in the low byte: 0xC0A0A0 gives red A0, green A0 and blue C0.
QColor ColorFromRef(uint32_t ref) {
  return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                static_cast<int>((ref >> 16) & 0xFF));
}

QColor ChartAttributeColor(int code) {
  static const uint32_t kColors[10] = {0xC0C0FF, 0x80FF80, 0x60E0E0, 0xA0A0A0, 0xFFFF80,
                                       0xFFA0FF, 0xFFA0A0, 0x5050FF, 0xFFFFFF, 0xE0FFFF};
  // A code outside the table is drawn in the colour of code 0.
  if (code < 0 || code > 9) code = 0;
  return ColorFromRef(kColors[code]);
}

// Both directions go by way of UTF-8, which is what QString's std::string conversions use.
QString ToQString(const std::string& cp932) { return QString::fromStdString(sjis::ToUtf8(cp932)); }
std::string FromQString(const QString& text) { return sjis::FromUtf8(text.toStdString()); }

namespace {

// These values are meant for ColorFromRef, red in the low byte, so kOnColor comes out blue and
// kOffColor red.
constexpr uint32_t kGridColor = 0xC0C0C0;
constexpr uint32_t kSelectionColor = 0x402020;
constexpr uint32_t kHeaderBrushColor = 0xC0A0A0;
constexpr uint32_t kSwitchedOffColor = 0xA0C0A0;
constexpr uint32_t kOnColor = 0xE00000;
constexpr uint32_t kOffColor = 0x0000E0;

// A rectangle given like the system's Rectangle call: outline on the left/top edges and
// one pixel inside the right/bottom coordinates.
void DrawBox(QPainter& p, int left, int top, int right, int bottom) {
  // Boxes without any extent are dropped. Qt's one-pixel outline covers one pixel more than the
  // width given, hence the -1: left 10 and right 20 draw columns 10 to 19.
  if (right - left < 1 || bottom - top < 1) return;
  p.drawRect(left, top, right - left - 1, bottom - top - 1);
}

// Centred across only; the text starts at the top. The size is kept to at least 1 and clipping is
// off, so a caption still appears where its header is too narrow.
void DrawCentred(QPainter& p, int left, int top, int right, int bottom, const QString& text) {
  p.drawText(QRect(left, top, std::max(1, right - left), std::max(1, bottom - top)),
             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, text);
}

// Draws the lines of a cell's text, each line below the last. The text is clipped to its
// own cell: a long note or a wide line would otherwise run over the neighbouring cells,
// and their values, drawn later, would mix with it so that neither could be read.
void DrawCellLines(QPainter& p, const QFontMetrics& fm, const std::string& text, int x, int y,
                   int columnWidth, int rowBottom, int margin) {
  // The clip is intersected with the one already set, and restore() below gives the caller's clip
  // back. Its size stops short of the grid lines that end the cell.
  p.save();
  p.setClipRect(QRect(x, y, std::max(0, columnWidth - 1), std::max(0, rowBottom - y - 1)),
                Qt::IntersectClip);
  int lineY = y + margin / 2 + 1;
  size_t start = 0;
  // The test is <= because `start` ends at size + 1 after the last line: "a\nb" goes 0, 2, 4.
  // Lines starting below the row are not converted at all. Splitting at the LF byte cannot cut a
  // character, as no second byte of CP932 has that value.
  while (start <= text.size() && lineY < rowBottom) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    QString line = ToQString(text.substr(start, end - start));
    int w = fm.horizontalAdvance(line);
    int h = fm.height();
    int lineX = x + margin + 2;
    p.drawText(QRect(lineX, lineY, std::max(1, w), h),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, line);
    lineY += h;
    start = end + 1;
  }
  p.restore();
}

// A bar waiting to be painted. The block is in chart units, floors across and lanes down, not in
// pixels.
struct SChartBar {
  int row;
  SCellRect block;
};

// Works in two passes: the first gathers the bars in view, the second paints them, since the
// marked one must be known before painting starts. Rows are gathered from the last up, so where
// bars overlap the lower-numbered row ends up on top.
void PaintChartBars(QPainter& p, const SSheetPaintInput& in, int headerWidth, int visibleColumns,
                    int visibleRows) {
  const STableData& table = *in.table;
  const SDrawData& view = *in.view;
  p.setPen(Qt::black);
  std::vector<SChartBar> bars;
  for (int row = table.GetRowCount() - 1; row >= 0; --row) {
    SCellRect block;
    if (GetMonsterChartRect(table, view, row, block, -1, true) != kChartEntry) continue;
    // `right` is exclusive: with scrollColumn 10 a block over 5..10 is left out, while 5..11 still
    // shows one column. At the far side one column more than the visible count is let through.
    if (block.left > view.scrollColumn + visibleColumns || block.right <= view.scrollColumn)
      continue;
    if (block.top > view.scrollRow + visibleRows || block.top + 1 <= view.scrollRow) continue;
    bars.push_back({row, block});
  }
  // A single-cell selection marks only the lowest-numbered bar in it.
  int singleMarked = -1;
  if (in.showSelection && view.HasCellSelection()) {
    for (const SChartBar& bar : bars)
      if (IsInSelection(view, bar.block)) singleMarked = bar.row;  // bars run from the last row up
  }
  const QFontMetrics fm(p.font());
  for (const SChartBar& bar : bars) {
    SCellRect r = GetChartCellRect(view, bar.block, headerWidth, true);
    bool marked = false;
    // When the selection is not a cell selection, each bar lying in it is marked.
    if (in.showSelection)
      marked = view.HasCellSelection() ? bar.row == singleMarked : IsInSelection(view, bar.block);
    const std::string& name = table.GetCell(kChartNameColumn, bar.row, view.sortOrder);
    std::string label;
    if (!table.GetCell(kChartBonusColumn, bar.row, view.sortOrder).empty()) label = SJ("★");
    label += name;
    if (in.showRates) label += "/" + table.GetCell(kChartRateColumn, bar.row, view.sortOrder);
    // A second value of 0 means one colour for the whole bar. Without an attribute map both stay 0
    // and the bar gets the colour of code 0.
    std::pair<int, int> attr{0, 0};
    if (in.attributes) attr = GetMonsterAttribute(*in.attributes, name);
    QPen outline = marked ? QPen(ColorFromRef(kSelectionColor), 3) : QPen(Qt::black, 1);
    const int height = r.bottom - r.top;
    // Two colours split the bar into an upper and a lower half. The fills overlap so that no gap
    // is left at odd heights: with a height of 21 the upper one covers 12 pixel rows and the lower
    // one starts after 10, painting over the last two. The brush is then switched off so the
    // outline does not fill over them.
    if (attr.second != 0) {
      p.fillRect(r.left, r.top, r.right - r.left, r.bottom + 1 - height / 2 - r.top,
                 ChartAttributeColor(attr.first));
      p.fillRect(r.left, r.top + height / 2, r.right - r.left, r.bottom - r.top - height / 2,
                 ChartAttributeColor(attr.second));
      p.setBrush(Qt::NoBrush);
    } else {
      p.setBrush(ChartAttributeColor(attr.first));
    }
    p.setPen(outline);
    DrawBox(p, r.left, r.top, r.right, r.bottom);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    QString text = ToQString(label);
    // The rectangle is as wide as the text, not as the bar, so a long label runs on past a short
    // bar.
    p.drawText(QRect(r.left + view.margin + 2, r.top + view.margin / 2 + 2,
                     std::max(1, fm.horizontalAdvance(text)), fm.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  }
}

// Number of monsters on each floor, over the rows that are on; the size is the first floor
// no monster reaches.
std::vector<int> CountFloors(const STableData& table, const SDrawData& view) {
  std::vector<int> counts;
  for (int row = 0; row < table.GetRowCount(); ++row) {
    SCellRect block;
    if (GetMonsterChartRect(table, view, row, block, -1, true) != kChartEntry) continue;
    // Keep the table sane: floors beyond the table limits are not counted.
    int right = std::min(block.right, STableData::kMaxRows);
    // The list grows to the farthest right edge met so far, and new floors start at 0.
    if (right > static_cast<int>(counts.size())) counts.resize(right, 0);
    // The right edge is exclusive: a block from 2 to 5 adds one to floors 2, 3 and 4. A negative
    // left edge starts at floor 0.
    for (int f = std::max(0, block.left); f < right; ++f) ++counts[f];
  }
  return counts;
}

}  // namespace

// Converts a block from floors and lanes to pixels. With margin 4 and font size 12 a column is 28
// wide; origin 40, scrollColumn 2 and a block over 5..8 give left 40 + 28 * 3 = 124 and right 124
// + 84 + 1 = 209. The sums are made in long long and limited at the end, so large scroll positions
// do not overflow an int.
SCellRect GetChartCellRect(const SDrawData& view, const SCellRect& block, int originX, bool clip) {
  const long long w = static_cast<long long>(view.margin) + 2LL * view.fontSize;
  long long left = originX + w * (static_cast<long long>(block.left) - view.scrollColumn);
  long long width = w * (static_cast<long long>(block.right) - block.left);
  // Cuts off what lies under the row headers: in the same example with scrollColumn 6, left is 12
  // and width 84, which become 40 and 56.
  if (clip && left < originX) {
    width -= originX - left;
    left = originX;
  }
  if (left < 0) left = 0;
  auto clampPixel = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, -0x3FFFFFFF, 0x3FFFFFFF));
  };
  SCellRect r;
  r.left = clampPixel(left);
  // DrawBox stops one pixel inside the right edge, so the extra pixel puts the outline where the
  // next column begins and touching bars share one border. The bottom edge works the same way.
  r.right = clampPixel(left + width + 1);
  // The + 1 leaves room for the caption row above the first lane.
  r.top = clampPixel(static_cast<long long>(view.rowHeight) *
                     (static_cast<long long>(block.top) - view.scrollRow + 1));
  r.bottom = clampPixel(static_cast<long long>(r.top) + view.rowHeight + 1);
  return r;
}

// Looks at the whole table and ignores scrolling; without a chart entry the result is 0.
int MeasureChartLanes(const STableData& table, const SDrawData& view) {
  int lanes = 0;
  for (int row = 0; row < table.GetRowCount(); ++row) {
    SCellRect block;
    if (GetMonsterChartRect(table, view, row, block, -1, true) == kChartEntry)
      lanes = std::max(lanes, block.bottom);
  }
  return lanes;
}

namespace {

// Where the sheet's parts fall in the client area: the header sizes, the visible columns'
// and rows' sizes and the selection's edges in pixels.
struct SSheetLayout {
  SClientArea client;
  int rowHeight = 0;
  int margin = 0;
  int headerWidth = 0;
  // Entry 0 belongs to the first visible column or row, so the painting code adds the scroll
  // position to get the sheet index.
  std::vector<int> columnSizes, rowSizes;
  int selectionLeft = 0, selectionRight = 0, selectionTop = 0, selectionBottom = 0;
};

// Lines are drawn at the far edge of each column and row and run through the headers too;
// PaintHeaders covers that part later.
void PaintGridLines(QPainter& p, const SSheetLayout& layout) {
  // Grid.
  p.setPen(QPen(ColorFromRef(kGridColor), 1));
  {
    int x = layout.headerWidth;
    for (int s : layout.columnSizes) {
      x += s;
      p.drawLine(x, 0, x, layout.client.height);
    }
    int y = layout.rowHeight;
    for (int s : layout.rowSizes) {
      y += s;
      p.drawLine(0, y, layout.client.width, y);
    }
  }
}

// A negative anchor stands for a selection without limits in that direction: both negative is the
// whole sheet, a negative column means whole rows, a negative row whole columns. Such selections
// get lines right across the client area instead of a box. An empty pixel range draws nothing.
void PaintSelectionOutline(QPainter& p, const SDrawData& view, const SSheetLayout& layout) {
  p.setPen(QPen(ColorFromRef(kSelectionColor), 3));
  p.setBrush(Qt::NoBrush);
  if (view.anchorColumn < 0 && view.anchorRow < 0) {
    p.drawLine(layout.headerWidth, 0, layout.headerWidth, layout.client.height);
    p.drawLine(0, layout.rowHeight, layout.client.width, layout.rowHeight);
  } else if (view.anchorColumn < 0) {
    if (layout.selectionBottom > layout.selectionTop) {
      p.drawLine(0, layout.selectionTop, layout.client.width, layout.selectionTop);
      p.drawLine(0, layout.selectionBottom, layout.client.width, layout.selectionBottom);
    }
  } else if (view.anchorRow < 0) {
    if (layout.selectionRight > layout.selectionLeft) {
      p.drawLine(layout.selectionLeft, 0, layout.selectionLeft, layout.client.height);
      p.drawLine(layout.selectionRight, 0, layout.selectionRight, layout.client.height);
    }
  } else if (layout.selectionRight > layout.selectionLeft &&
             layout.selectionBottom > layout.selectionTop) {
    DrawBox(p, layout.selectionLeft, layout.selectionTop, layout.selectionRight + 1,
            layout.selectionBottom + 1);
  }
}

// The header bands, the headers of the selected columns and rows, and their separators.
void PaintHeaders(QPainter& p, const SSheetPaintInput& in, const SDrawData& view,
                  const SSheetLayout& layout) {
  // Header bands.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  // The extra pixel at the far end moves that outline just outside the client area, so the bands
  // show no closing edge.
  DrawBox(p, 0, 0, layout.client.width + 1, layout.rowHeight + 1);
  DrawBox(p, 0, 0, layout.headerWidth + 1, layout.client.height + 1);

  // Headers of the selected columns and rows.
  if (in.showSelection) {
    p.setBrush(ColorFromRef(kHeaderBrushColor));
    // Whole rows take in all columns, so the entire caption band is tinted. Otherwise the tint
    // starts no further left than the row headers, as a selection may begin in a part scrolled out
    // of view. The row headers below follow the same rule.
    if (view.anchorColumn < 0)
      DrawBox(p, layout.headerWidth, 0, layout.client.width + 1, layout.rowHeight + 1);
    else if (layout.selectionRight > layout.selectionLeft)
      DrawBox(p, std::max(layout.headerWidth, layout.selectionLeft), 0, layout.selectionRight + 1,
              layout.rowHeight + 1);
    if (view.anchorRow < 0)
      DrawBox(p, 0, layout.rowHeight, layout.headerWidth + 1, layout.client.height + 1);
    else if (layout.selectionBottom > layout.selectionTop)
      DrawBox(p, 0, std::max(layout.rowHeight, layout.selectionTop), layout.headerWidth + 1,
              layout.selectionBottom + 1);
    // The corner is tinted only when the whole sheet is selected.
    if (view.anchorColumn < 0 && view.anchorRow < 0)
      DrawBox(p, 0, 0, layout.headerWidth + 1, layout.rowHeight + 1);
  }
  p.setBrush(Qt::NoBrush);

  // Header separators.
  p.setPen(QPen(Qt::black, 1));
  {
    // Repeats the positions of PaintGridLines, whose lines the bands have just covered.
    int x = layout.headerWidth;
    for (int s : layout.columnSizes) {
      x += s;
      p.drawLine(x, 0, x, layout.rowHeight);
    }
    int y = layout.rowHeight;
    for (int s : layout.rowSizes) {
      y += s;
      p.drawLine(0, y, layout.headerWidth, y);
    }
  }
}

// The row numbers and the cells (a chart shows its floor counts in its first row instead).
void PaintRows(QPainter& p, const SSheetPaintInput& in, const QFontMetrics& fm,
               const SSheetLayout& layout) {
  const STableData& table = *in.table;
  const SDrawData& view = *in.view;
  // Rows.
  std::vector<int> floorCounts;
  // The counts need a pass over the entire table, so they are made only when the first visible row
  // is going to show them.
  if (in.chart && view.scrollRow < 2) floorCounts = CountFloors(table, view);
  int y = layout.rowHeight + 1;
  for (int i = 0; i < static_cast<int>(layout.rowSizes.size()); ++i) {
    const int row = view.scrollRow + i;
    const int height = layout.rowSizes[i];
    p.setPen(Qt::black);
    // Row numbers start at 1; the sum is made in long long so that it cannot overflow.
    DrawCentred(p, layout.margin, y + layout.margin / 2 + 1, layout.headerWidth - layout.margin,
                y + layout.rowHeight - layout.margin / 2,
                QString::number(static_cast<long long>(row) + 1));
    if (in.chart) {
      if (i == 0 && view.scrollRow < 2) {
        int x = layout.headerWidth;
        for (int j = 0; j < static_cast<int>(layout.columnSizes.size()); ++j) {
          int floor = view.scrollColumn + j;
          // Floors past the last one reached stay blank, while a gap between monsters shows 0.
          if (floor < static_cast<int>(floorCounts.size()))
            DrawCellLines(p, fm, std::to_string(floorCounts[floor]), x, y, layout.columnSizes[j],
                          y + height, layout.margin);
          x += layout.columnSizes[j];
        }
      }
    } else {
      const bool rowOff = IsRowSwitchedOff(table, row, view);
      int x = layout.headerWidth;
      for (int j = 0; j < static_cast<int>(layout.columnSizes.size()); ++j) {
        const std::string& text = table.GetCell(view.scrollColumn + j, row, view.sortOrder);
        if (!text.empty()) {
          uint32_t color = 0;
          // The order decides the colour: in a switched-off row even "on" gets the switched-off
          // colour, as does text starting with "//". Text matching none of the cases stays black.
          if (rowOff || text.rfind("//", 0) == 0)
            color = kSwitchedOffColor;
          else if (text == "on")
            color = kOnColor;
          else if (text == "off")
            color = kOffColor;
          p.setPen(ColorFromRef(color));
          DrawCellLines(p, fm, text, x, y, layout.columnSizes[j], y + height, layout.margin);
        }
        x += layout.columnSizes[j];
      }
    }
    y += height;
  }
}

void PaintColumnCaptions(QPainter& p, const SSheetPaintInput& in, const SSheetLayout& layout) {
  const SDrawData& view = *in.view;
  // Column captions.
  p.setPen(Qt::black);
  {
    int x = layout.headerWidth;
    for (int j = 0; j < static_cast<int>(layout.columnSizes.size()); ++j) {
      const int column = view.scrollColumn + j;
      QString caption =
          in.chart ? QString::number(column) : ToQString(view.GetColumnCaption(column));
      DrawCentred(p, x + layout.margin, layout.margin / 2 + 1,
                  x + layout.columnSizes[j] - layout.margin, layout.rowHeight - layout.margin / 2,
                  caption);
      x += layout.columnSizes[j];
    }
  }
}

}  // namespace

bool PaintSheet(QPainter& p, const SSheetPaintInput& in) {
  // False means that nothing was painted; the painter is untouched then.
  if (!in.table || !in.view || in.view->fontSize < 0) return false;
  const SDrawData& view = *in.view;
  SSheetLayout layout;
  layout.client = SClientArea{in.width, in.height};
  layout.rowHeight = view.rowHeight;
  layout.margin = view.margin;
  const int visibleRows = CountVisibleRows(view, layout.client.height);
  const int visibleColumns = CountVisibleColumns(view, layout.client.width, layout.client);
  layout.headerWidth = GetRowHeaderWidth(view, layout.client);
  // Called for the sizes and selection edges they write into the layout; the return values are not
  // used. The steps below depend on both.
  HitTestHeader(true, view, layout.client, -1, layout.columnSizes, layout.selectionLeft,
                layout.selectionRight);
  HitTestHeader(false, view, layout.client, -1, layout.rowSizes, layout.selectionTop,
                layout.selectionBottom);

  p.save();
  p.fillRect(0, 0, layout.client.width, layout.client.height, Qt::white);
  PaintGridLines(p, layout);
  if (in.showSelection) PaintSelectionOutline(p, view, layout);
  PaintHeaders(p, in, view, layout);
  // Set inside save() and restore(), so the caller's font comes back, and before the metrics are
  // taken, as line heights and widths are measured from them.
  if (in.font) p.setFont(*in.font);
  const QFontMetrics fm(p.font());
  if (in.chart) PaintChartBars(p, in, layout.headerWidth, visibleColumns, visibleRows);
  PaintRows(p, in, fm, layout);
  PaintColumnCaptions(p, in, layout);
  p.restore();
  return true;
}

QImage RenderChartImage(const STableData& table, const SDrawData& sourceView, const QFont& font,
                        const MonsterAttributeMap& attributes, bool showRates) {
  // A copy, so resetting the scroll position leaves the caller's view alone.
  SDrawData view = sourceView;
  view.scrollColumn = 0;
  view.scrollRow = 0;
  if (view.fontSize < 0) return QImage();
  const int floors = MeasureMonsterChart(table, view, 0);
  const int lanes = MeasureChartLanes(table, view);
  const int rh = view.rowHeight;
  // The same column width as in GetChartCellRect; the two must change together or the image no
  // longer fits the bars.
  const long long w = static_cast<long long>(view.margin) + 2LL * view.fontSize;
  // Two rows beyond the lanes: the caption row at the top and its copy at the bottom. Row height
  // 20 with 5 lanes gives 140.
  const long long height = static_cast<long long>(rh) * (lanes + 2);
  // The row-number column depends on the rows shown, and so on the height.
  const int hw = GetRowHeaderWidth(
      view, SClientArea{0, static_cast<int>(std::min<long long>(height, 1 << 20))});
  // Leaves four columns beyond the measured floors: with w 28, 30 floors and a header of 40 the
  // width is 40 + 28 * 34 = 992.
  const long long width = hw + w * (static_cast<long long>(floors) + 4);
  // Keep absurd tables from asking for gigabytes.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return QImage();
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is returned.
    QPainter p(&image);
    SSheetPaintInput in;
    in.table = &table;
    in.view = &view;
    in.width = image.width();
    in.height = image.height();
    in.chart = true;
    in.showRates = showRates;
    in.showSelection = false;
    in.attributes = &attributes;
    in.font = &font;
    PaintSheet(p, in);
    // The floor numbers again under the chart.
    QImage header = image.copy(0, 0, image.width(), rh);
    // The strip covers the full width of the last row, including the row number PaintSheet put
    // there.
    p.drawImage(0, image.height() - rh, header);
  }
  return image;
}

// Rounds a pixel distance to whole steps. Integer division cuts towards zero, so a negative sum is
// first moved down by one unit: with unit 10, 14 gives 1 and 16 gives 2, while -14 gives -1 and
// -16 gives -2. A unit of zero or less gives 0, which also avoids dividing by zero.
int RoundChartSteps(int delta, int unit) {
  if (unit <= 0) return 0;
  int n = delta + unit / 2;
  if (n < 0) n -= unit;
  return n / unit;
}
