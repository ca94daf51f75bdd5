// Checks the images, sounds and list files that the build's generators wrote into the
// game folder: every listed file exists and is readable, the sheets cover the source
// rectangles the drawing code uses, and every picture from 10000 on has its double-size
// twin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

fs::path DataDir() {
  const char* env = std::getenv("VELMIRA_GAME_DIR");
  return fs::path(env && *env ? env : VELMIRA_GAME_DIR) / "data";
}

std::string ReadAll(const fs::path& p) { return testsupport::ReadFileBytes(p); }

// number -> file name, from "name,number" lines ending CR LF ("//" lines skipped).
std::map<int, std::string> ReadList(const fs::path& p) {
  std::map<int, std::string> out;
  const std::string text = ReadAll(p);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "line without CR LF in " << p;
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    const size_t comma = line.find(',');
    EXPECT_NE(comma, std::string::npos) << line;
    if (comma == std::string::npos) continue;
    out[std::stoi(line.substr(comma + 1))] = line.substr(0, comma);
  }
  return out;
}

fs::path Native(const fs::path& folder, std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return folder / name;
}

struct BmpSize {
  int width = 0, height = 0, bits = 0;
};

BmpSize ReadBmpHeader(const fs::path& p) {
  const std::string b = ReadAll(p);
  BmpSize s;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return s;
  auto u32 = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                            static_cast<uint8_t>(b[at + 2]) << 16 |
                            static_cast<uint8_t>(b[at + 3]) << 24);
  };
  s.width = u32(18);
  s.height = u32(22);
  s.bits = static_cast<uint8_t>(b[28]);
  const size_t rowBytes = (static_cast<size_t>(s.width) * 3 + 3) & ~size_t{3};
  EXPECT_EQ(b.size(), 54 + rowBytes * s.height) << p;
  return s;
}

TEST(GeneratedAssetsTest, ImagesAreListedWithTheirSizesAndTwins) {
  const fs::path list = DataDir() / "image" / "main" / "list.txt";
  ASSERT_TRUE(fs::exists(list)) << "run the build first: " << list;
  const auto images = ReadList(list);
  std::map<int, BmpSize> sizes;
  for (const auto& [number, name] : images) {
    const BmpSize s = ReadBmpHeader(Native(DataDir() / "image", name));
    EXPECT_EQ(s.bits, 24) << name;
    sizes[number] = s;
  }
  for (int needed : {10, 11, 12, 13, 11010, 12000, 12002, 12010, 14000, 14020, 14040, 14060, 14080}) EXPECT_EQ(sizes.count(needed), 1u) << needed;
  // Icon sheet: item rows for 19 categories, sprites up to x 352 and the marker at y 480.
  EXPECT_GE(sizes[10].width, 352);
  EXPECT_GE(sizes[10].height, 19 * 32);
  // System sheet: gauges 200 wide from two 100-pixel pieces, icons down to y 336.
  EXPECT_GE(sizes[11010].width, 208);
  EXPECT_GE(sizes[11010].height, 336);
  EXPECT_EQ(sizes[12000].width, 320);
  EXPECT_EQ(sizes[12000].height, 240);
  for (const auto& [number, s] : sizes) {
    if (number < 10000 || number % 2 != 0) continue;
    ASSERT_EQ(sizes.count(number + 1), 1u) << "twin of " << number;
    EXPECT_EQ(sizes[number + 1].width, 2 * s.width) << number;
    EXPECT_EQ(sizes[number + 1].height, 2 * s.height) << number;
  }
  EXPECT_TRUE(fs::exists(DataDir() / "image2" / "list2.txt"));
}

// The colour-keyed pixels (magenta) of a 24-bit bottom-up BMP's rectangle, and its size.
int KeyedPixels(const std::string& b, int left, int top, int right, int bottom) {
  auto u32 = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                            static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint8_t>(b[at + 3]) << 24);
  };
  const int width = u32(18), height = u32(22);
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  int keyed = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const size_t at = 54 + rowBytes * static_cast<size_t>(height - 1 - y) + 3 * static_cast<size_t>(x);
      keyed += static_cast<uint8_t>(b[at]) == 0xFF && static_cast<uint8_t>(b[at + 1]) == 0 &&
               static_cast<uint8_t>(b[at + 2]) == 0xFF;
    }
  return keyed;
}

// Small sprites the menus take from the system sheet show something (the number entry's
// digit marker and the text entry's underline share one strip).
TEST(GeneratedAssetsTest, TheSystemSheetsSmallSpritesAreNotBlank) {
  const auto images = ReadList(DataDir() / "image" / "main" / "list.txt");
  ASSERT_EQ(images.count(11010), 1u);
  const std::string sheet = ReadAll(Native(DataDir() / "image", images.at(11010)));
  ASSERT_GT(sheet.size(), 54u);
  struct SSprite {
    const char* name;
    int left, top, right, bottom;
  };
  const SSprite sprites[] = {{"digit marker and underline", 128, 45, 140, 48}};
  for (const SSprite& s : sprites) {
    const int area = (s.right - s.left) * (s.bottom - s.top);
    EXPECT_LT(KeyedPixels(sheet, s.left, s.top, s.right, s.bottom), area / 2) << s.name;
  }
}

TEST(GeneratedAssetsTest, SoundListsNameWaveFiles) {
  const auto effects = ReadList(DataDir() / "se" / "list.txt");
  for (int needed : {1, 2, 3, 4}) EXPECT_EQ(effects.count(needed), 1u) << "effect " << needed;
  const auto music = ReadList(DataDir() / "music" / "list.txt");
  EXPECT_EQ(music.count(0), 1u);
  auto checkWave = [](const fs::path& p) {
    const std::string b = ReadAll(p);
    ASSERT_GT(b.size(), 44u) << p;
    EXPECT_EQ(b.substr(0, 4), "RIFF") << p;
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ") << p;
  };
  for (const auto& [n, name] : effects) checkWave(Native(DataDir() / "se", name));
  for (const auto& [n, name] : music) checkWave(Native(DataDir() / "music", name));
  EXPECT_TRUE(fs::exists(DataDir() / "music" / "listPre.txt"));
}

}  // namespace
