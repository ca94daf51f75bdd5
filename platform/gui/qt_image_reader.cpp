/*
 * Decodes an encoded image held in memory into 32-bit ARGB pixels, with the rows packed top to
 * bottom. Every failure returns 1 and leaves the size 0 by 0 and the pixels empty.
 */
#include "platform/qt_image_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace platform {

int DecodeImageWithQt(const uint8_t* data, size_t size, int& width, int& height,
                      std::vector<uint32_t>& pixels) {
  width = height = 0;
  pixels.clear();
  if (!data || size == 0) return 1;
  // The bytes are not copied, so `data` must stay valid until the read below is done.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                             static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Refuse absurd sizes before any pixel memory is allocated.
  const QSize declared = reader.size();
  if (declared.isValid() && (declared.width() > 16384 || declared.height() > 16384)) return 1;
  QImage img;
  if (!reader.read(&img) || img.isNull()) return 1;
  // The header may declare no size, so the decoded picture is checked too.
  if (img.width() > 16384 || img.height() > 16384) return 1;
  img = img.convertToFormat(QImage::Format_ARGB32);
  width = img.width();
  height = img.height();
  pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    std::copy(row, row + width, pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  }
  return 0;
}

}  // namespace platform
