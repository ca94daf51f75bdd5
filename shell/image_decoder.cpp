/*
 * Turns the bytes of an image file into top-down ARGB pixels, choosing a decoder by content and
 * suffix: BMP, yga or the installed hook. The decoders fill local buffers and swap them into the
 * output only after every check has passed, and DecodeImage clears the output on any nonzero code.
 * CGraphicLoader keeps one decoded picture for later size queries and copies. The hook is shared
 * by all callers, so a mutex guards reading and replacing it.
 */
#include "shell/image_decoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "shell/file.h"
#include "shell/lzss.h"

namespace {

std::mutex g_hookMutex;
ImageDecodeHook g_hook;

uint32_t ImageLe32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t ImageLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// More than 53 bytes means the 14-byte file header and a 40-byte info header are both present, so
// DecodeBmp can read its fixed fields without further size checks.
bool IsBmpContent(const uint8_t* data, size_t size) {
  return size > 53 && data[0] == 'B' && data[1] == 'M';
}

bool IsYgaSuffix(std::string_view suffix) {
  return suffix.size() == 3 && (suffix[0] | 0x20) == 'y' && (suffix[1] | 0x20) == 'g' &&
         (suffix[2] | 0x20) == 'a';
}

int DecodeBmp(const uint8_t* data, size_t size, SDecodedImage& out) {
  const uint8_t* info = data + 14;
  uint32_t infoSize = ImageLe32(info);
  // The info header may be longer than 40 bytes but must fit in the content. 14ull makes the sum
  // 64-bit, so an infoSize near 2^32 cannot wrap round to a small value.
  if (infoSize < 40 || 14ull + infoSize > size) return 4;
  int32_t width = static_cast<int32_t>(ImageLe32(info + 4));
  int32_t rawHeight = static_cast<int32_t>(ImageLe32(info + 8));
  uint16_t bits = ImageLe16(info + 14);
  uint32_t compression = ImageLe32(info + 16);
  if (compression != 0) return 2;
  if (bits != 16 && bits != 24) return 3;
  // A negative height marks rows stored top-down; the usual form is bottom-up.
  bool topDown = rawHeight < 0;
  // Widened before the negation, because the negative of INT32_MIN does not fit in 32 bits.
  int64_t height = topDown ? -int64_t{rawHeight} : int64_t{rawHeight};
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return 4;
  // Rows are padded to whole 4-byte words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  uint64_t rowBytes = ((uint64_t(width) * bits + 31) / 32) * 4;
  uint64_t offset = ImageLe32(data + 10);
  // offset is compared first so that size - offset cannot wrap below zero.
  if (offset > size || rowBytes * uint64_t(height) > size - offset) return 4;

  std::vector<uint32_t> pixels;
  try {
    pixels.resize(size_t(width) * size_t(height));
  } catch (const std::bad_alloc&) {
    return 4;
  }
  for (int64_t y = 0; y < height; ++y) {
    int64_t srcRow = topDown ? y : height - 1 - y;
    const uint8_t* row = data + offset + uint64_t(srcRow) * rowBytes;
    uint32_t* dst = pixels.data() + size_t(y) * size_t(width);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t r, g, b;
      if (bits == 24) {
        b = row[x * 3];
        g = row[x * 3 + 1];
        r = row[x * 3 + 2];
      } else {
        uint16_t v = ImageLe16(row + x * 2);  // 5 bits each of red, green, blue
        r = (v >> 10) & 31;
        g = (v >> 5) & 31;
        b = v & 31;
        // Repeating the top bits in the low ones stretches 0..31 over 0..255: 31 gives 248 | 7 =
        // 255 and 16 gives 128 | 4 = 132. A plain shift would leave white at 248.
        r = (r << 3) | (r >> 2);
        g = (g << 3) | (g >> 2);
        b = (b << 3) | (b >> 2);
      }
      dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  out.width = width;
  out.height = static_cast<int>(height);
  out.pixels.swap(pixels);
  out.hasAlpha = false;
  return 0;
}

int DecodeYga(const uint8_t* data, size_t size, SDecodedImage& out) {
  if (size < 24) return 4;
  uint32_t width = ImageLe32(data + 4);
  uint32_t height = ImageLe32(data + 8);
  uint32_t compressed = ImageLe32(data + 12);
  uint32_t decodedSize = ImageLe32(data + 16);
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return 4;
  if (decodedSize == 0) return 4;
  uint64_t need = uint64_t(width) * height * 4;
  const uint8_t* body = data + 24;
  size_t bodySize = size - 24;
  std::vector<uint32_t> pixels;
  if (compressed == 0) {
    // Raw pixels are measured by width and height alone; decodedSize only had to be nonzero to get
    // here.
    if (need > bodySize) return 4;
    try {
      pixels.resize(size_t(width) * height);
    } catch (const std::bad_alloc&) {
      return 4;
    }
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = ImageLe32(body + i * 4);
  } else {
    // The coded stream must yield every pixel; it cannot expand beyond 9 times its size.
    if (decodedSize < need || need > uint64_t(bodySize) * 9 + 18) return 4;
    std::vector<uint8_t> raw;
    try {
      pixels.resize(size_t(width) * height);
    } catch (const std::bad_alloc&) {
      return 4;
    }
    CLZSS codec;
    if (codec.Decode(body, bodySize, raw, static_cast<size_t>(need)) != 0) return 4;
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = ImageLe32(raw.data() + i * 4);
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.swap(pixels);
  out.hasAlpha = true;
  return 0;
}

int DecodeWithHook(const uint8_t* data, size_t size, SDecodedImage& out) {
  ImageDecodeHook hook;
  {
    // The hook is copied under the lock and called after it is released, so a slow decode does not
    // hold up SetImageDecodeHook, and a hook that calls it does not deadlock.
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_hook;
  }
  if (!hook) return 1;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (hook(data, size, width, height, pixels) != 0) return 1;
  // CopyToSurface computes its row addresses from width and height, so a hook result whose pixel
  // count disagrees with them is refused here.
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      pixels.size() != size_t(width) * size_t(height))
    return 1;
  out.width = width;
  out.height = height;
  out.pixels.swap(pixels);
  out.hasAlpha = true;
  return 0;
}

}  // namespace

void SetImageDecodeHook(ImageDecodeHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

int DecodeImage(const uint8_t* data, size_t size, std::string_view suffix, SDecodedImage& out) {
  out.Clear();
  if (!data) size = 0;
  int code;
  // The choice is final: content starting with "BM" is decoded as BMP even under a yga suffix, and
  // a BMP that fails keeps its own code instead of being offered to the hook.
  if (data && IsBmpContent(data, size)) {
    code = DecodeBmp(data, size, out);
  } else if (data && IsYgaSuffix(suffix) && size >= 4 && std::memcmp(data, "yga\0", 4) == 0) {
    code = DecodeYga(data, size, out);
  } else {
    code = data ? DecodeWithHook(data, size, out) : 1;
  }
  if (code != 0) out.Clear();
  return code;
}

int DecodeImage(const CFile& file, SDecodedImage& out) {
  return DecodeImage(file.GetMemory(), file.GetSize(), file.GetSuffix(), out);
}

int CGraphicLoader::Load(const CFile& file) {
  Release();
  int code = DecodeImage(file, image_);
  if (code != 0) return code;
  const uint8_t* data = file.GetMemory();
  // These tests repeat the ones DecodeImage uses, in the same order, and must change together with
  // them. Both flags stay false for a picture that came from the hook.
  bmp_ = IsBmpContent(data, file.GetSize());
  yga_ = !bmp_ && IsYgaSuffix(file.GetSuffix()) && file.GetSize() >= 4 &&
         std::memcmp(data, "yga\0", 4) == 0;
  return 0;
}

int CGraphicLoader::GetSize(int& width, int& height) const {
  if (image_.IsEmpty()) return 1;
  width = image_.width;
  height = image_.height;
  return 0;
}

int CGraphicLoader::CopyToSurface(uint32_t* surface, int pitchPixels, int surfaceWidth,
                                  int surfaceHeight) const {
  if (image_.IsEmpty() || !surface || surfaceWidth <= 0 || surfaceHeight <= 0 ||
      pitchPixels < surfaceWidth)
    return 1;
  // A 640x480 picture on an 800x400 surface copies 640x400. The rest of the surface keeps its old
  // content.
  int w = std::min(image_.width, surfaceWidth);
  int h = std::min(image_.height, surfaceHeight);
  for (int y = 0; y < h; ++y)
    std::memcpy(surface + size_t(y) * size_t(pitchPixels),
                image_.pixels.data() + size_t(y) * size_t(image_.width), size_t(w) * 4);
  return 0;
}

void CGraphicLoader::Release() {
  image_.Clear();
  yga_ = false;
  bmp_ = false;
}
