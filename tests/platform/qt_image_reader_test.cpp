/*
 * Builds small images in memory, encodes them with Qt and hands the bytes to the decoder under
 * test, so nothing is read from disk. One test reads pixels back from the returned vector to pin
 * size, row order and alpha. The other feeds data that must be refused and checks that old output
 * values are reset.
 */
#include "platform/qt_image_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace platform {
namespace {

std::vector<uint8_t> Encode(const QImage& img, const char* format) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(QtImageReaderTest, DecodesPngWithAlphaTopRowFirst) {
  QImage img(3, 2, QImage::Format_ARGB32);
  img.fill(0xFF000000);
  img.setPixel(0, 0, 0xFFFF0000);
  img.setPixel(2, 0, 0x8000FF00);
  img.setPixel(1, 1, 0x000000FF);
  const std::vector<uint8_t> png = Encode(img, "PNG");
  ASSERT_FALSE(png.empty());
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_EQ(DecodeImageWithQt(png.data(), png.size(), w, h, px), 0);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  ASSERT_EQ(px.size(), 6u);
  // The index is y * 3 + x, so px[4] is pixel (1, 1), fully transparent; its colour bits are left
  // unchecked.
  EXPECT_EQ(px[0], 0xFFFF0000u);
  EXPECT_EQ(px[2], 0x8000FF00u);
  EXPECT_EQ(px[4] >> 24, 0u);
  EXPECT_EQ(px[3], 0xFF000000u);
}

TEST(QtImageReaderTest, RefusesDataNoReaderKnows) {
  const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  int w = 5, h = 5;
  std::vector<uint32_t> px{1, 2};
  EXPECT_EQ(DecodeImageWithQt(junk, sizeof junk, w, h, px), 1);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(px.empty());
  EXPECT_EQ(DecodeImageWithQt(nullptr, 0, w, h, px), 1);
  // A truncated PNG is refused rather than half decoded into garbage sizes.
  QImage img(64, 64, QImage::Format_RGB32);
  img.fill(0xFF336699);
  std::vector<uint8_t> png = Encode(img, "PNG");
  // Twenty bytes end inside the PNG header, after the width and before the height.
  png.resize(20);
  EXPECT_EQ(DecodeImageWithQt(png.data(), png.size(), w, h, px), 1);
}

}  // namespace
}  // namespace platform
