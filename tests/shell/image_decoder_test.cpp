/*
 * Builds small picture files byte by byte in memory and checks which pixels or which error code
 * DecodeImage and CGraphicLoader give for them. YgaHeader and Bmp24 produce a well-formed start
 * that the tests extend, patch or cut before the fixture's Decode hands it on. Pixels are expected
 * as 0xAARRGGBB words with the top row first. Among the codes, 4 answers damaged data, 1 data that
 * no reader takes, and 2 and 3 a compressed BMP and an unsupported bit depth. The decode hook
 * outlives a single test, so the fixture clears it afterwards.
 */
#include "shell/image_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/file.h"
#include "shell/lzss.h"

namespace {

// Lowest byte first, whatever the host's byte order: the pixel 0x80112233 is stored as 33 22 11
// 80, that is blue, green, red, alpha.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

// The 24-byte header: the magic and five words. A non-zero `compressed` announces an LZSS stream
// instead of raw pixels. The size word is computed in 32 bits and wraps for huge pictures, which
// DamagedYgaIsRefused makes use of.
std::vector<uint8_t> YgaHeader(uint32_t w, uint32_t h, uint32_t compressed) {
  std::vector<uint8_t> v = {'y', 'g', 'a', 0};
  Put32(v, w);
  Put32(v, h);
  Put32(v, compressed);
  Put32(v, w * h * 4);
  Put32(v, 0);
  return v;
}

// A BMP with the given rows, listed top row first; stored bottom-up as BMPs are.
std::vector<uint8_t> Bmp24(const std::vector<std::vector<uint32_t>>& rowsTopFirst) {
  // Needs at least one row, and rows of equal length, because the width is taken from the first.
  int w = static_cast<int>(rowsTopFirst[0].size());
  int h = static_cast<int>(rowsTopFirst.size());
  // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and are stored in 12, 1
  // pixel takes 3 and is stored in 4.
  int rowBytes = (w * 3 + 3) / 4 * 4;
  std::vector<uint8_t> v = {'B', 'M'};
  // The pixels start at 54, after a file header of 14 bytes and an info header of 40.
  Put32(v, 54 + rowBytes * h);
  Put32(v, 0);
  Put32(v, 54);
  Put32(v, 40);
  Put32(v, w);
  Put32(v, h);
  Put16(v, 1);
  Put16(v, 24);
  Put32(v, 0);
  Put32(v, rowBytes * h);
  for (int i = 0; i < 4; ++i) Put32(v, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (uint32_t px : rowsTopFirst[y]) {
      v.push_back(static_cast<uint8_t>(px));
      v.push_back(static_cast<uint8_t>(px >> 8));
      v.push_back(static_cast<uint8_t>(px >> 16));
    }
    for (int pad = w * 3; pad < rowBytes; ++pad) v.push_back(0);
  }
  return v;
}

class ImageDecoderTest : public ::testing::Test {
 protected:
  // Some tests install hooks that refer to their own local counters. Left in place, such a hook
  // would refer to dead variables in the next test.
  void TearDown() override { SetImageDecodeHook(nullptr); }
  int Decode(const std::vector<uint8_t>& bytes, const char* suffix, SDecodedImage& out) {
    return DecodeImage(bytes.data(), bytes.size(), suffix, out);
  }
};

TEST_F(ImageDecoderTest, RawYgaTwoByOne) {
  std::vector<uint8_t> y = YgaHeader(2, 1, 0);
  Put32(y, 0x80112233);
  Put32(y, 0xFF445566);
  // 24 header bytes and two pixels of four bytes confirm that the helper built the layout the
  // decoder is meant to see.
  ASSERT_EQ(y.size(), 32u);
  SDecodedImage img;
  ASSERT_EQ(Decode(y, "yga", img), 0);
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.height, 1);
  EXPECT_TRUE(img.hasAlpha);
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0x80112233, 0xFF445566}));
}

TEST_F(ImageDecoderTest, CodedYgaTwoByOne) {
  // Eight literals behind one flag byte: the smallest LZSS stream for 8 bytes.
  std::vector<uint8_t> y = YgaHeader(2, 1, 1);
  // Each set bit in the flag byte marks one literal, so 0xFF covers the eight pixel bytes that
  // follow. The upper-case suffix below shows that case does not matter.
  y.push_back(0xFF);
  Put32(y, 0x80112233);
  Put32(y, 0xFF445566);
  SDecodedImage img;
  ASSERT_EQ(Decode(y, "YGA", img), 0);
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0x80112233, 0xFF445566}));
}

TEST_F(ImageDecoderTest, CodedYgaFromTheEncoderKeepsRowOrder) {
  const uint32_t w = 16, h = 8;
  std::vector<uint8_t> raw;
  for (uint32_t yy = 0; yy < h; ++yy)
    for (uint32_t x = 0; x < w; ++x) Put32(raw, 0xFF000000u | (yy << 8) | x);
  CLZSS codec;
  std::vector<uint8_t> coded;
  // Encoding with the project's own codec yields a stream with more than the hand-made literals of
  // the test above.
  ASSERT_EQ(codec.Encode(raw.data(), raw.size(), coded), 0);
  std::vector<uint8_t> y = YgaHeader(w, h, 1);
  y.insert(y.end(), coded.begin(), coded.end());
  SDecodedImage img;
  ASSERT_EQ(Decode(y, "yga", img), 0);
  ASSERT_EQ(img.pixels.size(), w * h);
  EXPECT_EQ(img.pixels[0], 0xFF000000u);
  // The pixel value carries its own position, row in the second byte and column in the lowest:
  // index 16 * 3 + 5 = 53 must hold row 3, column 5. Swapped or flipped rows would show up here.
  EXPECT_EQ(img.pixels[w * 3 + 5], 0xFF000305u);
  // The same stream cut short is refused, not read past its end.
  std::vector<uint8_t> cut(y.begin(), y.end() - static_cast<long>(coded.size() / 2));
  EXPECT_EQ(Decode(cut, "yga", img), 4);
  // img held the good picture from the decode before, so a refused decode has to clear it.
  EXPECT_TRUE(img.IsEmpty());
}

TEST_F(ImageDecoderTest, DamagedYgaIsRefused) {
  SDecodedImage img;
  std::vector<uint8_t> shortData = YgaHeader(2, 2, 0);
  Put32(shortData, 1);  // 4 of 16 pixel bytes
  EXPECT_EQ(Decode(shortData, "yga", img), 4);
  // This picture would need 40,000,000,000 bytes, which wraps to 1,345,294,336 in the 32-bit size
  // word. A decoder that relied on that word could allocate too little.
  std::vector<uint8_t> huge = YgaHeader(100000, 100000, 1);
  huge.push_back(0);
  EXPECT_EQ(Decode(huge, "yga", img), 4);
  std::vector<uint8_t> zero = YgaHeader(0, 1, 0);
  EXPECT_EQ(Decode(zero, "yga", img), 4);
  // The magic is right but the header ends within the width field.
  std::vector<uint8_t> header = {'y', 'g', 'a', 0, 1, 0, 0};
  EXPECT_EQ(Decode(header, "yga", img), 4);
  EXPECT_TRUE(img.IsEmpty());
}

TEST_F(ImageDecoderTest, YgaNeedsBothSuffixAndMagic) {
  std::vector<uint8_t> y = YgaHeader(1, 1, 0);
  Put32(y, 0xFF010203);
  int hookCalls = 0;
  // The hook counts its calls and declines, so a count that goes up proves that the data was
  // passed on and not refused earlier.
  SetImageDecodeHook([&](const uint8_t*, size_t, int&, int&, std::vector<uint32_t>&) {
    ++hookCalls;
    return 1;
  });
  SDecodedImage img;
  EXPECT_EQ(Decode(y, "bmp", img), 1);  // yga data named .bmp goes to the hook
  EXPECT_EQ(hookCalls, 1);
  y[0] = 'Y';
  EXPECT_EQ(Decode(y, "yga", img), 1);  // bad magic
  EXPECT_EQ(hookCalls, 2);
}

TEST_F(ImageDecoderTest, Bmp24LandsUpright) {
  SDecodedImage img;
  // A width of 3 leaves three pad bytes after each row; a reader that did not skip them would
  // shift the upper row. The expected pixels are opaque because 24-bit data has no alpha.
  std::vector<uint8_t> b = Bmp24({{0x112233, 0x445566, 0x778899}, {0xAABBCC, 0xDDEEFF, 0x010203}});
  ASSERT_EQ(Decode(b, "bmp", img), 0);
  EXPECT_EQ(img.width, 3);
  EXPECT_EQ(img.height, 2);
  EXPECT_FALSE(img.hasAlpha);
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC,
                                               0xFFDDEEFF, 0xFF010203}));
}

TEST_F(ImageDecoderTest, TopDownBmpKeepsItsOrder) {
  std::vector<uint8_t> b = Bmp24({{0x000001}, {0x000002}});
  // Mark the rows as top-down: the stored first row (0x000002) is then the top row.
  int32_t negative = -2;
  // Offset 22 is the height field, and a negative height says that the rows are stored from the
  // top down.
  std::memcpy(&b[22], &negative, 4);
  SDecodedImage img;
  ASSERT_EQ(Decode(b, "bmp", img), 0);
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0xFF000002, 0xFF000001}));
}

TEST_F(ImageDecoderTest, Bmp16UsesFiveBitsPerChannel) {
  std::vector<uint8_t> b = Bmp24({{0}, {0}});  // reuse the header, then rewrite as 16 bits
  // Offset 28 holds the bits per pixel. A row of one pixel takes 4 bytes at 16 as well as at 24
  // bits, so the size fields in the header still fit.
  b[28] = 16;
  b.resize(54);
  Put16(b, 0x7C00);  // red row, bottom
  // The second 16-bit word of each row is padding, not a pixel.
  Put16(b, 0);
  Put16(b, 0x001F | (0x10 << 5));  // top row: full blue, half green
  Put16(b, 0);
  SDecodedImage img;
  ASSERT_EQ(Decode(b, "bmp", img), 0);
  // Five bits are widened so that 31 becomes 255. Repeating the top bits below turns half green,
  // 16, into 128 + 4 = 132, or 0x84; a plain shift would give 0x80, and full blue only 0xF8.
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0xFF0084FF, 0xFFFF0000}));
}

TEST_F(ImageDecoderTest, BmpLimits) {
  SDecodedImage img;
  std::vector<uint8_t> b = Bmp24({{0x123456}});
  ASSERT_EQ(b.size(), 58u);
  // One byte less than the two BMP headers together.
  std::vector<uint8_t> b53(b.begin(), b.begin() + 53);
  int hookCalls = 0;
  SetImageDecodeHook([&](const uint8_t*, size_t, int&, int&, std::vector<uint32_t>&) {
    ++hookCalls;
    return 1;
  });
  EXPECT_EQ(Decode(b53, "bmp", img), 1);
  EXPECT_EQ(hookCalls, 1) << "53 bytes are no BMP and go to the other readers";
  std::vector<uint8_t> b54(b.begin(), b.begin() + 54);
  EXPECT_EQ(Decode(b54, "bmp", img), 4) << "a BMP header whose rows are missing";
  EXPECT_EQ(hookCalls, 1);
  std::vector<uint8_t> rle = b;
  // Offset 30 is the compression field, and 1 means run-length coding.
  rle[30] = 1;
  EXPECT_EQ(Decode(rle, "bmp", img), 2);
  std::vector<uint8_t> eight = b;
  eight[28] = 8;
  EXPECT_EQ(Decode(eight, "bmp", img), 3);
  std::vector<uint8_t> farOffset = b;
  // The pixel offset becomes 0xFFF0, or 65520, in a file of 58 bytes.
  farOffset[10] = 0xF0;
  farOffset[11] = 0xFF;
  EXPECT_EQ(Decode(farOffset, "bmp", img), 4);
  std::vector<uint8_t> wide = b;
  // A width of 65535 needs rows of 196608 bytes, while the file has 4 bytes of pixels.
  wide[18] = 0xFF;
  wide[19] = 0xFF;
  EXPECT_EQ(Decode(wide, "bmp", img), 4);
  EXPECT_TRUE(img.IsEmpty());
}

TEST_F(ImageDecoderTest, OtherFormatsGoThroughTheHook) {
  SDecodedImage img;
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_EQ(Decode(png, "png", img), 1) << "no hook: refused";
  SetImageDecodeHook([](const uint8_t* d, size_t n, int& w, int& h, std::vector<uint32_t>& px) {
    if (n < 4 || d[1] != 'P') return 1;
    w = 2;
    h = 1;
    px = {0xFF0000FF, 0x00000000};
    return 0;
  });
  ASSERT_EQ(Decode(png, "png", img), 0);
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.pixels[0], 0xFF0000FFu);
  // A hook answer whose pixel count disagrees with its size is not trusted.
  SetImageDecodeHook([](const uint8_t*, size_t, int& w, int& h, std::vector<uint32_t>& px) {
    // The hook reports success for 4 x 4 = 16 pixels but delivers 3. Accepting that would let
    // later code read past the vector.
    w = 4;
    h = 4;
    px.assign(3, 0);
    return 0;
  });
  EXPECT_EQ(Decode(png, "png", img), 1);
  EXPECT_TRUE(img.IsEmpty());
}

TEST_F(ImageDecoderTest, GraphicLoaderCopiesIntoAWiderSurface) {
  std::vector<uint8_t> y = YgaHeader(2, 2, 0);
  for (uint32_t v : {1u, 2u, 3u, 4u}) Put32(y, v);
  CFile file;
  // The loader gets its suffix from the name given here, so the memory file needs one.
  ASSERT_EQ(file.ReadFromMemory(y.data(), y.size(), "chara.YGA"), 0);
  CGraphicLoader loader;
  int w = 0, h = 0;
  EXPECT_EQ(loader.GetSize(w, h), 1);
  ASSERT_EQ(loader.Load(file), 0);
  EXPECT_TRUE(loader.IsYga());
  EXPECT_FALSE(loader.IsBmp());
  ASSERT_EQ(loader.GetSize(w, h), 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // The filler value shows which pixels the copy leaves alone. Rows start four pixels apart, so
  // the second picture row lands at 4 and 5, while 2 and 8 lie outside the 2x2 picture.
  std::vector<uint32_t> surface(4 * 3, 0xEEEEEEEE);
  ASSERT_EQ(loader.CopyToSurface(surface.data(), 4, 3, 3), 0);
  EXPECT_EQ(surface[0], 1u);
  EXPECT_EQ(surface[1], 2u);
  EXPECT_EQ(surface[2], 0xEEEEEEEEu);
  EXPECT_EQ(surface[4], 3u);
  EXPECT_EQ(surface[5], 4u);
  EXPECT_EQ(surface[8], 0xEEEEEEEEu);
  // A smaller surface gets the clipped picture and nothing beyond it.
  std::vector<uint32_t> small(1, 0);
  ASSERT_EQ(loader.CopyToSurface(small.data(), 1, 1, 1), 0);
  EXPECT_EQ(small[0], 1u);
  loader.Release();
  EXPECT_EQ(loader.GetSize(w, h), 1);
  // With nothing loaded the copy reports 1, just as GetSize does.
  EXPECT_EQ(loader.CopyToSurface(surface.data(), 4, 3, 3), 1);
  // A failed load leaves the loader empty.
  std::vector<uint8_t> broken = {'y', 'g', 'a', 0};
  ASSERT_EQ(file.ReadFromMemory(broken.data(), broken.size(), "x.yga"), 0);
  EXPECT_NE(loader.Load(file), 0);
  EXPECT_EQ(loader.GetSize(w, h), 1);
}

}  // namespace
