// The monster chart on the monster page: bars coloured by the monster dictionary, bar
// edges dragged with the mouse, and the chart written as a 24-bit BMP.
#include <QFile>

#include "editor/core/monster_chart.h"
#include "editor/core/page_switch.h"
#include "editor/gui/bmp_writer.h"
#include "editor/gui/command_ids.h"
#include "editor/gui/sheet_painter.h"
#include "platform/message_box.h"
#include "tessark_test_window.h"

namespace {

uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes.at(at + i));
  return v;
}

class TessarkChartTest : public TessarkWindowTest {
 protected:
  void SetUp() override {
    TessarkWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // スライム: floors 1-5 in lane 0; こうもり: floors 2-8 in lane 1 (the sample's rows).
    app_->Attributes()[sjis::FromUtf8("スライム")] = {1, 7};  // 獣 above, 火 below
    app_->Attributes()[sjis::FromUtf8("こうもり")] = {4, 0};  // 飛
    Key(Qt::Key_F5);
    ASSERT_EQ(app_->Doc().currentPage, kMonsterPage);
    if (View().chartMode) Key(Qt::Key_F5);
    ASSERT_FALSE(View().chartMode);
    Key(Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(app_->IsChartShown());
    // Keep the selection away from the bars, so none is outlined.
    View().anchorColumn = 30;
    View().anchorRow = 6;
    app_->Repaint();
  }

  SCellRect BarPixels(int row) {
    SCellRect block;
    EXPECT_EQ(GetMonsterChartRect(Table(), View(), row, block, -1, true), kChartEntry);
    return GetChartCellRect(View(), block, GetRowHeaderWidth(View(), Client()), true);
  }
};

TEST_F(TessarkChartTest, ShiftF5DrawsBarsInTheirAttributeColours) {
  EXPECT_EQ(Title(), "Tessark - サンプル [F5:モンスター出現]");
  EXPECT_TRUE(app_->Action(EditorCommand::Page4Chart)->isChecked());
  EXPECT_FALSE(app_->Action(EditorCommand::Page4)->isChecked());
  QImage shot = app_->RenderSheet();
  EXPECT_TRUE(shot.save(
      QString::fromStdString((ScreenshotFolder() / "tessark_monster_chart.png").string())));

  const SCellRect slime = BarPixels(0);
  const SCellRect bat = BarPixels(1);
  EXPECT_EQ(slime.right - slime.left, 5 * (View().margin + 2 * View().fontSize) + 1);
  // Right end of each bar, clear of the labels.
  const int sx = slime.right - 4;
  EXPECT_EQ(shot.pixelColor(sx, slime.top + 3), ColorFromRef(0x80FF80));     // 獣, upper half
  EXPECT_EQ(shot.pixelColor(sx, slime.bottom - 3), ColorFromRef(0x5050FF));  // 火, lower half
  EXPECT_EQ(shot.pixelColor(bat.right - 4, (bat.top + bat.bottom) / 2), ColorFromRef(0xFFFF80));
  // Unknown and out-of-range codes use the colour of an unknown monster.
  EXPECT_EQ(ChartAttributeColor(0), ColorFromRef(0xC0C0FF));
  EXPECT_EQ(ChartAttributeColor(12), ColorFromRef(0xC0C0FF));

  // A single cell on the overlap marks only the lower-numbered bar.
  View().anchorColumn = 3;
  View().anchorRow = 0;
  shot = app_->RenderSheet();
  EXPECT_EQ(shot.pixelColor(slime.left + 1, slime.top + 3), ColorFromRef(0x402020));
  EXPECT_NE(shot.pixelColor(bat.left + 1, bat.top + 3), ColorFromRef(0x402020));
}

TEST_F(TessarkChartTest, DraggingTheStartEdgePastTheEndStopsAtTheEndFloor) {
  const SCellRect slime = BarPixels(0);
  const int y = (slime.top + slime.bottom) / 2;
  const int w = View().margin + 2 * View().fontSize;
  Hover(QPoint(slime.left, y));
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(slime.left, y));
  QTest::mouseMove(Viewport(), QPoint(slime.left + 9 * w, y));
  EXPECT_FALSE(app_->CurrentDragGuide().blocks.size());
  EXPECT_TRUE(app_->CurrentDragGuide().line);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(slime.left + 9 * w, y));
  EXPECT_EQ(Table().GetCell(kChartStartColumn, 0), "5");
  EXPECT_EQ(Table().GetCell(kChartEndColumn, 0), "5");
  EXPECT_EQ(app_->History().GetHistorySize(kMonsterPage), 1);

  // An edge put back where it was records nothing.
  const SCellRect moved = BarPixels(0);
  Hover(QPoint(moved.left, y));
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(moved.left, y));
  QTest::mouseMove(Viewport(), QPoint(moved.left + w / 3, y));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(moved.left + w / 3, y));
  EXPECT_EQ(app_->History().GetHistorySize(kMonsterPage), 1);

  // The end edge dragged left of the start stops at the start floor.
  const SCellRect bat = BarPixels(1);
  const int by = (bat.top + bat.bottom) / 2;
  Hover(QPoint(bat.right, by));
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(bat.right, by));
  QTest::mouseMove(Viewport(), QPoint(bat.left - 2 * w, by));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(bat.left - 2 * w, by));
  EXPECT_EQ(Table().GetCell(kChartStartColumn, 1), "2");
  EXPECT_EQ(Table().GetCell(kChartEndColumn, 1), "2");

  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Table().GetCell(kChartStartColumn, 0), "1");
  EXPECT_EQ(Table().GetCell(kChartEndColumn, 1), "8");
}

TEST_F(TessarkChartTest, DraggingABarBodyMovesItByWholeFloorsAndLanes) {
  const SCellRect bat = BarPixels(1);
  const int w = View().margin + 2 * View().fontSize;
  const QPoint grab((bat.left + bat.right) / 2, (bat.top + bat.bottom) / 2);
  Hover(grab);
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, grab);
  const QPoint drop = grab + QPoint(2 * w + w / 3, View().rowHeight);
  QTest::mouseMove(Viewport(), drop);
  EXPECT_EQ(app_->CurrentDragGuide().blocks.size(), 1u);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, drop);
  EXPECT_EQ(Table().GetCell(kChartStartColumn, 1), "4");
  EXPECT_EQ(Table().GetCell(kChartEndColumn, 1), "10");
  EXPECT_EQ(Table().GetCell(kChartLaneColumn, 1), "2");
  EXPECT_EQ(Table().GetCell(kChartStartColumn, 0), "1");  // the other bar stayed
}

TEST_F(TessarkChartTest, ImageExportWritesA24BitBmpOfTheChartsSize) {
  const auto path = dir_.path() / "chart.bmp";
  app_->SetFileDialogHook([&](const IEditorHost::SFileDialog& dialog, std::string& chosen) {
    EXPECT_EQ(sjis::ToUtf8(dialog.title), "画像を保存");
    EXPECT_TRUE(dialog.save);
    chosen = sjis::FromUtf8((dir_.path() / "chart").string());  // the extension is added
    return true;
  });
  ASSERT_TRUE(app_->Action(EditorCommand::ExportImage)->isEnabled());
  EXPECT_EQ(app_->OnCommand(EditorCommand::ExportImage), 0);
  QFile file(QString::fromStdString(path.string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  const std::string bytes(data.constData(), static_cast<size_t>(data.size()));
  ASSERT_GE(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24);  // bits per pixel
  // Font size 11: margin 2, row height 18, chart column 24 pixels. Last end floor 8 and
  // last lane 1 give 9 + 4 chart columns and 2 + 2 rows; four rows need a row-number
  // column of (3 + 1) * 11 * 2 / 3 + 2 * 2 = 33 pixels.
  const uint32_t width = U32At(bytes, 18);
  const uint32_t height = U32At(bytes, 22);
  EXPECT_EQ(width, 33u + 24u * 13u);
  EXPECT_EQ(height, 18u * 4u);
  const uint32_t stride = (width * 3 + 3) & ~3u;
  EXPECT_EQ(bytes.size(), 54u + stride * height);
  EXPECT_EQ(U32At(bytes, 2), bytes.size());

  // The floor numbers are repeated in the bottom row, and the bars are drawn.
  QImage image;
  ASSERT_TRUE(image.loadFromData(data, "BMP"));
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < image.width(); x += 7)
      ASSERT_EQ(image.pixel(x, y), image.pixel(x, image.height() - 18 + y)) << x << "," << y;
  EXPECT_EQ(image.pixelColor(33 + 24 * 6 - 4, 18 * 2 + 9), ColorFromRef(0xFFFF80));
  image.save(QString::fromStdString((ScreenshotFolder() / "tessark_chart_export.png").string()));
}

TEST_F(TessarkChartTest, AChartTooLargeForAnImageOrAnUnwritableFileIsReported) {
  auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
  platform::SetMessageBox(boxes);
  EXPECT_EQ(app_->ExportImageTo(sjis::FromUtf8((dir_.path() / "no" / "such" / "x.bmp").string())),
            3);
  ASSERT_EQ(boxes->ShownCount(), 1u);
  EXPECT_EQ(sjis::ToUtf8(boxes->Shown()[0].text), "画像ファイルが保存できませんでした。");
  EXPECT_EQ(sjis::ToUtf8(boxes->Shown()[0].caption), "エラー");
  Table().SetCell(kChartEndColumn, 1, "2000000000");
  const auto path = dir_.path() / "huge.bmp";
  EXPECT_EQ(app_->ExportImageTo(sjis::FromUtf8(path.string())), 2);
  EXPECT_EQ(boxes->ShownCount(), 2u);
  EXPECT_FALSE(std::filesystem::exists(path));
  platform::SetMessageBox(nullptr);
}

TEST(TessarkBmpTest, RowsAreStoredBottomUpInBlueGreenRedWithPadding) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(1, 2, 3));
  image.setPixel(1, 0, qRgb(4, 5, 6));
  image.setPixel(2, 0, qRgb(7, 8, 9));
  image.setPixel(0, 1, qRgb(10, 11, 12));
  image.setPixel(1, 1, qRgb(13, 14, 15));
  image.setPixel(2, 1, qRgb(16, 17, 18));
  const std::string bytes = EncodeBmp24(image);
  ASSERT_EQ(bytes.size(), 54u + 12u * 2u);
  // The two headers, field by field (little-endian).
  auto field = [&](size_t at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  const struct {
    const char* name;
    size_t at;
    int size;
    uint32_t value;
  } fields[] = {{"file size", 2, 4, 78},       {"reserved", 6, 4, 0},
                {"data offset", 10, 4, 54},    {"header size", 14, 4, 40},
                {"width", 18, 4, 3},           {"height", 22, 4, 2},
                {"planes", 26, 2, 1},          {"bits per pixel", 28, 2, 24},
                {"compression", 30, 4, 0},     {"data size", 34, 4, 24},
                {"colours used", 46, 4, 0},    {"important colours", 50, 4, 0}};
  for (const auto& f : fields) EXPECT_EQ(field(f.at, f.size), f.value) << f.name;
  // Bottom row first: pixel (0,1) is blue 12, green 11, red 10; then a pad byte.
  const std::string bottom = bytes.substr(54, 12);
  EXPECT_EQ(bottom, std::string("\x0c\x0b\x0a\x0f\x0e\x0d\x12\x11\x10\0\0\0", 12));
  const std::string top = bytes.substr(66, 12);
  EXPECT_EQ(top, std::string("\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0", 12));
  EXPECT_EQ(EncodeBmp24(QImage()), "");
}

}  // namespace
