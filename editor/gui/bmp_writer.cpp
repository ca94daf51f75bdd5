/*
 * Turns a Qt image into the bytes of a BMP file and stores them. The headers and pixel rows are
 * appended to one string in file order, so the sequence of Put calls is the file layout and must
 * not be rearranged.
 */
#include "editor/gui/bmp_writer.h"

#include <QImage>

#include "editor/core/editor_file.h"

namespace {
// Low byte first, whatever the byte order of the machine.
void PutU16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
}  // namespace

std::string EncodeBmp24(const QImage& source) {
  if (source.isNull()) return std::string();
  QImage image = source.convertToFormat(QImage::Format_RGB32);
  const uint32_t width = static_cast<uint32_t>(image.width());
  const uint32_t height = static_cast<uint32_t>(image.height());
  // Rounds a row up to a multiple of four: a width of 5 gives 15 + 3 = 18, masked to 16.
  const uint32_t stride = (width * 3 + 3) & ~3u;
  const uint32_t dataSize = stride * height;
  std::string out;
  out.reserve(54 + dataSize);
  out += "BM";
  PutU32(out, 54 + dataSize);
  PutU32(out, 0);
  PutU32(out, 54);
  PutU32(out, 40);
  PutU32(out, width);
  PutU32(out, height);  // positive: rows bottom-up
  PutU16(out, 1);
  PutU16(out, 24);
  PutU32(out, 0);  // no compression
  PutU32(out, dataSize);
  PutU32(out, 2835);  // 72 dpi
  PutU32(out, 2835);
  PutU32(out, 0);
  PutU32(out, 0);
  for (int y = static_cast<int>(height) - 1; y >= 0; --y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    size_t start = out.size();
    for (uint32_t x = 0; x < width; ++x) {
      out.push_back(static_cast<char>(qBlue(line[x])));
      out.push_back(static_cast<char>(qGreen(line[x])));
      out.push_back(static_cast<char>(qRed(line[x])));
    }
    out.resize(start + stride, '\0');
  }
  return out;
}

int WriteBmp24(const std::string& path, const QImage& image) {
  // Checked before encoding, since the encoder returns an empty string for such an image and that
  // would be written as an empty file.
  if (image.isNull()) return 1;
  return EditorWriteFile(path, EncodeBmp24(image)) == 0 ? 0 : 2;
}
