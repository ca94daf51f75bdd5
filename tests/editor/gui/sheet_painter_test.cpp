// The sheet painter on its own: text colours of on/off and switched-off cells, the pages
// never laid out, text kept inside its own cell, and the chart's floor-count row.
#include "editor/gui/sheet_painter.h"

#include <QFont>
#include <QPainter>
#include <set>

#include "editor/core/draw_data.h"
#include "editor/core/grid_geometry.h"
#include "editor/core/table_data.h"
#include "tessark_test_window.h"

namespace {

class TessarkSheetPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TessarkTestApplication();
    font_ = QFont(QStringLiteral("IPAGothic"));
    font_.setPixelSize(15);
    // Solid glyph pixels, so a text's colour can be read back exactly.
    font_.setStyleStrategy(QFont::NoAntialias);
    RescaleWidths(view_, 11);
    view_.anchorColumn = 9;
    view_.anchorRow = 9;
  }

  QImage Paint(bool chart = false) {
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    SSheetPaintInput in;
    in.table = &table_;
    in.view = &view_;
    in.width = image.width();
    in.height = image.height();
    in.chart = chart;
    in.font = &font_;
    in.attributes = &attributes_;
    painted_ = PaintSheet(painter, in);
    return image;
  }

  // Colours found inside a cell, white and the grid left out.
  std::set<QRgb> CellColours(const QImage& image, int column, int row) {
    const SClientArea client{image.width(), image.height()};
    const int left = GetCellLeft(view_, client, column);
    const int top = GetCellTop(view_, row);
    std::set<QRgb> colours;
    for (int y = top + 2; y < top + view_.GetRowHeight(row, false) - 1; ++y)
      for (int x = left + 2; x < left + view_.GetColumnWidth(column, false) - 1; ++x)
        colours.insert(image.pixel(x, y) & 0xFFFFFF);
    colours.erase(0xFFFFFF);
    return colours;
  }

  STableData table_;
  SDrawData view_;
  MonsterAttributeMap attributes_;
  QFont font_;
  bool painted_ = false;
};

TEST_F(TessarkSheetPainterTest, OnIsBlueOffIsRedAndSwitchedOffRowsAreGreyGreen) {
  table_.SetCell(0, 0, "name");
  table_.SetCell(1, 0, "on");
  table_.SetCell(2, 0, "off");
  table_.SetCell(3, 0, "ON");
  table_.SetCell(4, 0, "//note");
  table_.SetCell(0, 1, "//row");
  table_.SetCell(1, 1, "on");
  const QImage image = Paint();
  ASSERT_TRUE(painted_);
  const QRgb blue = 0x0000E0, red = 0xE00000, greyGreen = 0xA0C0A0, black = 0x000000;
  EXPECT_EQ(CellColours(image, 0, 0), std::set<QRgb>{black});
  EXPECT_EQ(CellColours(image, 1, 0), std::set<QRgb>{blue});
  EXPECT_EQ(CellColours(image, 2, 0), std::set<QRgb>{red});
  EXPECT_EQ(CellColours(image, 3, 0), std::set<QRgb>{black});
  EXPECT_EQ(CellColours(image, 4, 0), std::set<QRgb>{greyGreen});
  EXPECT_EQ(CellColours(image, 0, 1), std::set<QRgb>{greyGreen});
  EXPECT_EQ(CellColours(image, 1, 1), std::set<QRgb>{greyGreen});  // "on" in a row that is off
  EXPECT_TRUE(CellColours(image, 5, 0).empty());
}

TEST_F(TessarkSheetPainterTest, TextTooLongOrTooTallForItsCellLeavesTheNeighboursReadable) {
  // A ten-line note above two values, and a line far wider than its column beside one.
  std::string note;
  for (int i = 0; i < 10; ++i) note += "note line\n";
  table_.SetCell(1, 0, note);
  table_.SetCell(1, 1, "on");
  table_.SetCell(1, 2, "off");
  table_.SetCell(0, 3, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  table_.SetCell(1, 3, "on");
  const QImage image = Paint();
  ASSERT_TRUE(painted_);
  const QRgb blue = 0x0000E0, red = 0xE00000, black = 0x000000;
  EXPECT_EQ(CellColours(image, 1, 0), std::set<QRgb>{black}) << "the note's first line stays";
  EXPECT_EQ(CellColours(image, 1, 1), std::set<QRgb>{blue}) << "no note lines mixed into the value below";
  EXPECT_EQ(CellColours(image, 1, 2), std::set<QRgb>{red});
  EXPECT_EQ(CellColours(image, 0, 3), std::set<QRgb>{black});
  EXPECT_EQ(CellColours(image, 1, 3), std::set<QRgb>{blue}) << "the wide line stops at its own cell";
}

TEST_F(TessarkSheetPainterTest, AViewNeverLaidOutForTheFontPaintsNothing) {
  view_.Reset();
  const QImage image = Paint();
  EXPECT_FALSE(painted_);
  EXPECT_EQ(image.pixel(100, 100) & 0xFFFFFF, 0u);  // left as it was
}

TEST_F(TessarkSheetPainterTest, TheFloorCountRowGoesWhenTheChartScrollsTwoLanesDown) {
  table_.SetCell(0, 0, "m");
  table_.SetCell(2, 0, "0");
  table_.SetCell(3, 0, "1");
  table_.SetCell(5, 0, "9");  // a lane far below, so the counts' cells stay clear of bars
  view_.chartMode = true;
  const SClientArea client{640, 400};
  auto countCell = [&](const QImage& image) {
    const int left = GetRowHeaderWidth(view_, client);
    std::set<QRgb> colours;
    for (int y = view_.rowHeight + 2; y < 2 * view_.rowHeight - 1; ++y)
      for (int x = left + 2; x < left + view_.GetColumnWidth(0, true) - 1; ++x)
        colours.insert(image.pixel(x, y) & 0xFFFFFF);
    colours.erase(0xFFFFFF);
    return colours;
  };
  EXPECT_EQ(countCell(Paint(true)), std::set<QRgb>{0});  // "1" in black under floor 0
  view_.scrollRow = 1;
  EXPECT_EQ(countCell(Paint(true)), std::set<QRgb>{0});
  view_.scrollRow = 2;
  EXPECT_TRUE(countCell(Paint(true)).empty());
}

TEST(TessarkChartGeometryTest, BarRectanglesAndDragStepsFollowTheChartColumns) {
  SDrawData view;
  RescaleWidths(view, 11);  // margin 2, row height 18, chart column 24
  view.scrollColumn = 2;
  view.scrollRow = 1;
  SCellRect block{1, 3, 5, 4};  // floors 1-4, lane 3
  SCellRect r = GetChartCellRect(view, block, 30, false);
  EXPECT_EQ(r.left, 30 - 24);
  EXPECT_EQ(r.right, 30 - 24 + 4 * 24 + 1);
  EXPECT_EQ(r.top, 18 * 3);
  EXPECT_EQ(r.bottom, 18 * 4 + 1);
  r = GetChartCellRect(view, block, 30, true);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right, 30 + 3 * 24 + 1);
  // Nearest whole step both ways (an exact half rounds toward the larger step).
  const int cases[][2] = {{0, 0},   {11, 0},  {12, 1},   {35, 1},  {36, 2},
                          {-11, 0}, {-12, 0}, {-13, -1}, {-36, -2}};
  for (const auto& c : cases) EXPECT_EQ(RoundChartSteps(c[0], 24), c[1]) << c[0];
}

}  // namespace
