// Drawing the sheet of one page with QPainter: grid lines, selection outline, header
// bands, row numbers, column captions and cell texts, or on the monster page in chart mode
// the monster bars coloured by their dictionary attributes with the floor counts. The same
// code renders the chart alone into an image for the image export.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <string>

#include "editor/core/dictionaries.h"
#include "editor/core/grid_geometry.h"

class QFont;
class QPainter;
struct STableData;
struct SDrawData;

// A COLORREF value (0x00BBGGRR) as a Qt colour.
QColor ColorFromRef(uint32_t colorRef);
// Fill colour of a chart bar for an attribute code (0 unknown, 1..9 the marks).
QColor ChartAttributeColor(int code);

// CP932 text <-> Qt text.
QString ToQString(const std::string& cp932);
std::string FromQString(const QString& text);

struct SSheetPaintInput {
  const STableData* table = nullptr;
  const SDrawData* view = nullptr;
  int width = 0;  // client area in pixels
  int height = 0;
  bool chart = false;         // the monster chart instead of the grid
  bool showRates = false;     // bar labels end with "/" and the rate
  bool showSelection = true;  // false for the image export: no outline, no marked bar
  const MonsterAttributeMap* attributes = nullptr;
  const QFont* font = nullptr;
};

// Paints the page; a view never scaled to a font (fontSize < 0) paints nothing and gives
// false.
bool PaintSheet(QPainter& painter, const SSheetPaintInput& input);

// Pixel rectangle (left, top, right, bottom) of a chart block of floors and lanes for the
// view, with the row-number column width as x origin; with `clip` a left edge before the
// origin is moved to it.
SCellRect GetChartCellRect(const SDrawData& view, const SCellRect& block, int originX, bool clip);

// Largest lane + 1 over the monster rows that are on (0 when none).
int MeasureChartLanes(const STableData& table, const SDrawData& view);

// The chart of the page as an image for the export: as wide as the row-number column and
// four floors beyond the last floor reached, two rows taller than the lanes used, drawn
// from the top-left corner without selection, with the floor numbers repeated in the
// bottom row.
QImage RenderChartImage(const STableData& table, const SDrawData& view, const QFont& font,
                        const MonsterAttributeMap& attributes, bool showRates);

// Nearest whole step of a drag distance in pixels (a chart column or a row), rounding
// halves away from the press point in both directions.
int RoundChartSteps(int delta, int unit);
