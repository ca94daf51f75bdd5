// Turns the content of an image file into 32-bit ARGB pixels. BMP (16 and 24 bits per
// pixel, uncompressed) and "yga" (32-bit pixels with alpha, raw or LZSS-coded) are decoded
// here; every other format goes to a hook that the platform layer fills with Qt's image
// readers at start-up. Decoder plug-ins are never loaded.
//
// "yga" layout (u32 little-endian): "yga\0", width, height, compressed flag, size of the
// pixel data after decoding (width * height * 4), one unused word, then the rows top to
// bottom, each pixel the bytes blue, green, red, alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class CFile;

// Pixels top row first, width * height of them, each 0xAARRGGBB.
struct SDecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // The top byte of each pixel is an alpha value ("yga" and hook images); a BMP's top
  // byte is 0xFF and means nothing.
  bool hasAlpha = false;

  bool IsEmpty() const { return width <= 0 || height <= 0; }
  void Clear() {
    width = height = 0;
    pixels.clear();
    hasAlpha = false;
  }
};

// Decodes an image of any other format: 0 with width, height and width * height pixels
// (top row first), nonzero when it cannot.
using ImageDecodeHook = std::function<int(const uint8_t* data, size_t size, int& width,
                                          int& height, std::vector<uint32_t>& pixels)>;
// Set once at start-up, before images load; an empty hook refuses other formats.
void SetImageDecodeHook(ImageDecodeHook hook);

// Images larger than this on either side are refused (as the drawing planes do).
inline constexpr int kMaxImageSide = 16384;

// Decides the format and decodes. BMP is tried first (content over 53 bytes beginning
// with "BM"), then "yga" (the suffix is "yga" in any ASCII case and the content begins
// with the magic), then the hook. 0 decoded; 1 no decoder accepted the content; 2 a
// compressed BMP; 3 a BMP depth other than 16 or 24 bits; 4 damaged data (sizes beyond
// the content, a short or broken pixel stream). On failure `out` is left empty.
int DecodeImage(const uint8_t* data, size_t size, std::string_view suffix, SDecodedImage& out);
// The same for a file read through CFile (its content and GetSuffix).
int DecodeImage(const CFile& file, SDecodedImage& out);

// The loader object as the image cache drives it: Load decides the format and keeps the
// decoded pixels, GetSize reports them, CopyToSurface puts them into a 32-bit surface.
class CGraphicLoader {
 public:
  // 0 loaded; otherwise DecodeImage's code, and the loader is empty.
  int Load(const CFile& file);
  // 0 with the size, 1 when nothing is loaded.
  int GetSize(int& width, int& height) const;
  bool IsYga() const { return yga_; }
  bool IsBmp() const { return bmp_; }
  // Copies the picture into ARGB memory of surfaceWidth x surfaceHeight pixels with a row
  // pitch of pitchPixels, clipped to both; 0 copied, 1 nothing loaded or no surface.
  int CopyToSurface(uint32_t* surface, int pitchPixels, int surfaceWidth, int surfaceHeight) const;
  const SDecodedImage& Image() const { return image_; }
  void Release();

 private:
  SDecodedImage image_;
  bool yga_ = false;
  bool bmp_ = false;
};
