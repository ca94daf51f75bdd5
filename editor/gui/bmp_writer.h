// Writing an image as an uncompressed 24-bit BMP file (bottom-up rows padded to four
// bytes), the format the chart export produces whatever the screen depth.
#pragma once

#include <string>

class QImage;

// The complete file bytes.
std::string EncodeBmp24(const QImage& image);
// Writes the file (CP932 editor path, replaced atomically): 0 written, 1 the image is
// empty, 2 the file could not be written.
[[nodiscard]] int WriteBmp24(const std::string& path, const QImage& image);
