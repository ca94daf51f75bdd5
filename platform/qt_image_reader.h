// Decodes image formats other than BMP and yga (PNG, JPEG, GIF ...) with Qt's built-in
// image readers. The application installs it as the image decoder's hook at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Decodes `size` bytes into width, height and 32-bit ARGB pixels, top row first.
// Returns 0, or 1 when no reader accepts the data (outputs cleared).
int DecodeImageWithQt(const uint8_t* data, size_t size, int& width, int& height,
                      std::vector<uint32_t>& pixels);

}  // namespace platform
