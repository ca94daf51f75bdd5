// Checks the generated pictures of the built game folder for what a player must be able to
// tell apart: every monster family has a figure of its own (compared as drawn on the floor,
// by the pixels each covers) and each higher rank adds to its outline, every trap picture
// and every item category icon its own shape, every tile sheet its own pattern; each sheet
// holds all its motions; the people's ranks wear gear of their own; the room shadow pieces
// that are blended without the colour key hold no key pixel; the status line's magic label
// cannot be read as its HP label, nor its 3 as a 2; and the seal mark is no blot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"

namespace content_pictures_test {

namespace fs = std::filesystem;

constexpr uint32_t kKey = 0xFF00FF;

fs::path DataDir() {
  const char* env = std::getenv("VELMIRA_GAME_DIR");
  return fs::path(env && *env ? env : VELMIRA_GAME_DIR) / "data";
}

std::string ReadAll(const fs::path& p) { return testsupport::ReadFileBytes(p); }

struct SPicture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // top row first
  uint32_t At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[static_cast<size_t>(y * w + x)] : kKey; }
  bool Solid(int x, int y) const { return At(x, y) != kKey; }
};

// The generated pictures are 24-bit BMP files, bottom row first.
SPicture ReadBmp(const fs::path& p) {
  const std::string b = ReadAll(p);
  SPicture out;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return out;
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                 static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
  };
  const uint32_t offset = u32(10);
  out.w = static_cast<int>(u32(18));
  out.h = static_cast<int>(u32(22));
  const size_t row = (static_cast<size_t>(out.w) * 3 + 3) & ~size_t{3};
  if (b.size() < offset + row * static_cast<size_t>(out.h)) return SPicture{};
  out.px.resize(static_cast<size_t>(out.w * out.h));
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      const size_t at = offset + row * static_cast<size_t>(out.h - 1 - y) + static_cast<size_t>(x) * 3;
      out.px[static_cast<size_t>(y * out.w + x)] =
          static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16;
    }
  return out;
}

// Image number -> picture, from the image list; each file is read once.
SPicture ReadImage(int number) {
  std::istringstream in(ReadAll(DataDir() / "image" / "main" / "list.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t comma = line.find(',');
    if (line.rfind("//", 0) == 0 || comma == std::string::npos) continue;
    if (std::atoi(line.c_str() + comma + 1) != number) continue;
    std::string name = line.substr(0, comma);
    std::replace(name.begin(), name.end(), '\\', '/');
    return ReadBmp(DataDir() / "image" / name);
  }
  return {};
}

const SPicture& Image(int number) {
  static std::map<int, SPicture> cache;
  auto it = cache.find(number);
  if (it == cache.end()) it = cache.emplace(number, ReadImage(number)).first;
  return it->second;
}

// A set of covered pixels in a common square, for comparing shapes: one bit a pixel.
constexpr int kCanvas = 80;
struct Mask {
  std::vector<uint64_t> bits;
  explicit Mask(int pixels = kCanvas * kCanvas) : bits(static_cast<size_t>((pixels + 63) / 64), 0) {}
  void Set(int i) { bits[static_cast<size_t>(i / 64)] |= uint64_t{1} << (i % 64); }
  bool Get(int i) const { return (bits[static_cast<size_t>(i / 64)] >> (i % 64)) & 1; }
};

// Intersection over union of two masks.
double Overlap(const Mask& a, const Mask& b) {
  int both = 0, any = 0;
  for (size_t i = 0; i < a.bits.size(); ++i) {
    both += __builtin_popcountll(a.bits[i] & b.bits[i]);
    any += __builtin_popcountll(a.bits[i] | b.bits[i]);
  }
  return any ? static_cast<double>(both) / any : 1.0;
}

// The covered pixels of a w x h cell at (x, y) of a picture, placed at (ox, oy) of the canvas.
Mask CellMask(const SPicture& p, int x, int y, int w, int h, int ox = 0, int oy = 0) {
  Mask m;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (p.Solid(x + i, y + j) && ox + i >= 0 && oy + j >= 0 && ox + i < kCanvas && oy + j < kCanvas) m.Set((oy + j) * kCanvas + ox + i);
  return m;
}

int Count(const Mask& m) {
  int n = 0;
  for (uint64_t w : m.bits) n += __builtin_popcountll(w);
  return n;
}

// Each pair whose overlap is at or above the limit, named.
std::string SimilarPairs(const std::vector<std::pair<std::string, Mask>>& shapes, double limit) {
  std::ostringstream out;
  for (size_t i = 0; i < shapes.size(); ++i)
    for (size_t j = i + 1; j < shapes.size(); ++j) {
      const double o = Overlap(shapes[i].second, shapes[j].second);
      if (o >= limit) out << shapes[i].first << " and " << shapes[j].first << " overlap " << o << "\n";
    }
  return out.str();
}

// The cells of every type's row of the monster table (type -> cells), from its UTF-8
// source: a "//" line closes a family of four.
const std::map<int, std::vector<std::string>>& MonsterTypeRows() {
  static const std::map<int, std::vector<std::string>> rows = [] {
    std::istringstream in(ReadAll(fs::path(VELMIRA_SOURCE_DIR) / "data" / "text" / "\xE3\x83\xA2\xE3\x83\xB3\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC.txt"));
    std::map<int, std::vector<std::string>> out;
    std::string line;
    int next = 0;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line.rfind("##", 0) == 0 || line == "QRPX2") continue;
      if (line.rfind("//", 0) == 0) {
        next = (next + 3) / 4 * 4;
        continue;
      }
      std::vector<std::string> cells;
      std::istringstream row(line);
      std::string cell;
      while (std::getline(row, cell, '\t')) cells.push_back(cell);
      out[next++] = cells;
    }
    return out;
  }();
  return rows;
}

// The cells of the first-rank row of every ordinary monster family (family -> cells): every
// fourth type from 24.
std::map<int, std::vector<std::string>> FirstRankRows() {
  std::map<int, std::vector<std::string>> out;
  for (const auto& [type, cells] : MonsterTypeRows())
    if (type >= 24 && type % 4 == 0) out[type / 4] = cells;
  return out;
}

// The ordinary monster families whose rank-0 row names a monster in the table.
std::vector<int> MonsterFamilies() {
  std::vector<int> out;
  for (const auto& [family, cells] : FirstRankRows()) out.push_back(family);
  return out;
}

// A type's frame size, from the size cell of its row as the game cuts its sheet ("s" 24 x 24,
// "l" 40 x 40, "p" 32 x 40, none 32 x 32): the frames lie from the sheet's corner, seven
// columns (fifteen for people) by eight facings, and a sheet may hold more beside them (the
// egg family's thrown shell pieces).
struct SFrame {
  int w, h;
};
SFrame FrameOf(int type) {
  const auto it = MonsterTypeRows().find(type);
  if (it == MonsterTypeRows().end()) return SFrame{32, 32};
  const std::vector<std::string>& cells = it->second;
  const char size = cells.size() > 20 && !cells[20].empty() ? cells[20][0] : ' ';
  return size == 's'   ? SFrame{24, 24}
         : size == 'l' ? SFrame{40, 40}
         : size == 'p' ? SFrame{32, 40}
                       : SFrame{32, 32};
}

// The covered pixels of frame (column, facing) of a type's sheet as the game places it on a
// cell: centred across the cell, its top a quarter of its height plus half of it above the
// cell's middle (the cell's corner at (24, 24) of the canvas).
Mask PlacedFrame(int type, int column, int facing) {
  const SPicture& sheet = Image(480 + type);
  const SFrame f = FrameOf(type);
  return CellMask(sheet, column * f.w, facing * f.h, f.w, f.h, 24 + 16 - f.w / 2, 24 + 16 - f.h / 4 - f.h / 2);
}

TEST(ContentPicturesTest, EveryMonsterFamilyHasAFigureOfItsOwn) {
  const std::vector<int> families = MonsterFamilies();
  ASSERT_GE(families.size(), 36u);
  std::vector<std::pair<std::string, Mask>> shapes;
  for (int family : families) {
    const SPicture& sheet = Image(480 + family * 4);
    ASSERT_GT(sheet.w, 0) << "run the build first: no sheet for family " << family;
    const Mask m = PlacedFrame(family * 4, 0, 0);
    EXPECT_GE(Count(m), 60) << "family " << family << " draws almost nothing";
    shapes.emplace_back("family " + std::to_string(family), m);
  }
  // Two figures that cover mostly the same pixels read as one shape in another colour.
  EXPECT_EQ(SimilarPairs(shapes, 0.85), "");
}

// Frame (column, facing) of a type's sheet with every colour replaced by the order of its
// first appearance: two frames are recolours of each other when these are equal.
std::vector<uint8_t> ColourPattern(int type, int column, int facing) {
  const SPicture& sheet = Image(480 + type);
  const SFrame f = FrameOf(type);
  std::vector<uint32_t> seen;
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(f.w * f.h));
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      const uint32_t c = sheet.At(column * f.w + x, facing * f.h + y);
      size_t k = 0;
      while (k < seen.size() && seen[k] != c) ++k;
      if (k == seen.size()) seen.push_back(c);
      out.push_back(static_cast<uint8_t>(std::min<size_t>(k, 255)));
    }
  return out;
}

// True when two frames of a type's sheet hold the same pixels.
bool SameFrame(int type, int ca, int fa, int cb, int fb) {
  const SPicture& a = Image(480 + type);
  const SFrame f = FrameOf(type);
  for (int y = 0; y < f.h; ++y) {
    const uint32_t* ra = &a.px[static_cast<size_t>((fa * f.h + y) * a.w + ca * f.w)];
    const uint32_t* rb = &a.px[static_cast<size_t>((fb * f.h + y) * a.w + cb * f.w)];
    if (!std::equal(ra, ra + f.w, rb)) return false;
  }
  return true;
}

TEST(ContentPicturesTest, RanksOfAFamilyDifferInShapeAsWellAsColour) {
  for (int family : MonsterFamilies()) {
    std::vector<std::pair<std::string, Mask>> ranks;
    std::vector<std::vector<uint8_t>> frames;
    for (int rank = 0; rank < 4; ++rank) {
      const SPicture& sheet = Image(480 + family * 4 + rank);
      ASSERT_GT(sheet.w, 0);
      ranks.emplace_back("rank " + std::to_string(rank), PlacedFrame(family * 4 + rank, 0, 0));
      frames.push_back(ColourPattern(family * 4 + rank, 0, 0));
    }
    // A higher rank is more than a recolour: horns, armour, a crown, size or markings change
    // which pixels share a colour.
    for (size_t i = 0; i < ranks.size(); ++i)
      for (size_t j = i + 1; j < ranks.size(); ++j)
        EXPECT_NE(frames[i], frames[j]) << "family " << family << ": " << ranks[i].first << " and " << ranks[j].first;
  }
}

// The pixels `higher` covers that `lower` does not.
int Added(const Mask& lower, const Mask& higher) {
  int n = 0;
  for (size_t i = 0; i < lower.bits.size(); ++i) n += __builtin_popcountll(higher.bits[i] & ~lower.bits[i]);
  return n;
}

TEST(ContentPicturesTest, AHigherRankAddsToTheOutlineOfItsFamilysFigure) {
  // A crown, horns, a larger body or a part of its own puts new pixels round the figure; a
  // recolour or a flat marking puts none, and at the game's size the player sees the same
  // monster. Each rank standing as the floor shows it, facing the player, must cover at
  // least a third of its outline's length in new pixels against the rank below it (the
  // outline of a figure of A pixels is about 3.5 √A long).
  const std::map<int, std::vector<std::string>> rows = FirstRankRows();
  std::ostringstream faults;
  for (int family : MonsterFamilies()) {
    for (int rank = 0; rank < 3; ++rank) {
      const SPicture& lowerSheet = Image(480 + family * 4 + rank);
      const SPicture& higherSheet = Image(480 + family * 4 + rank + 1);
      ASSERT_GT(lowerSheet.w, 0) << "run the build first";
      ASSERT_GT(higherSheet.w, 0);
      const int type = family * 4 + rank;
      const Mask lower = PlacedFrame(type, 0, 0), higher = PlacedFrame(type + 1, 0, 0);
      const int added = Added(lower, higher);
      const double need = std::max(12.0, 1.2 * std::sqrt(static_cast<double>(Count(lower))));
      if (added < need)
        faults << rows.at(family).at(0) << " rank " << rank << " -> " << rank + 1 << ": " << added << " new pixels of " << need << "\n";
    }
  }
  EXPECT_EQ(faults.str(), "");
}

TEST(ContentPicturesTest, EverySheetHoldsItsMotionsInEveryFacing) {
  std::ostringstream faults;
  for (int family : MonsterFamilies())
    for (int rank = 0; rank < 4; ++rank) {
      const int type = family * 4 + rank;
      const SPicture& sheet = Image(480 + type);
      const SFrame f = FrameOf(type);
      ASSERT_GE(sheet.w, 7 * f.w) << "type " << type;
      ASSERT_GE(sheet.h, 8 * f.h) << "type " << type;
      for (int facing = 0; facing < 8; ++facing) {
        for (int column = 0; column < 7; ++column) {
          int solid = 0, edge = 0;
          for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
              const bool on = sheet.Solid(column * f.w + x, facing * f.h + y);
              solid += on;
              edge += on && (x == 0 || y == 0 || x == f.w - 1 || y == f.h - 1);
            }
          if (solid < 40) faults << "type " << type << " facing " << facing << " column " << column << " draws almost nothing\n";
          // No figure is cut off by its frame: the outline keeps inside the frame's edge.
          if (edge > 0) faults << "type " << type << " facing " << facing << " column " << column << " is cut off by its frame\n";
          // The steps, the hurt look, the wind-up, the blow and the special move are drawn,
          // not copies of the standing frame.
          if (column > 0 && SameFrame(type, 0, facing, column, facing))
            faults << "type " << type << " facing " << facing << " column " << column << " is the standing frame\n";
        }
        if (SameFrame(type, 1, facing, 2, facing)) faults << "type " << type << " facing " << facing << ": the two steps are one\n";
      }
      // Seen from the front, the side and the back, the figure is not the same picture.
      if (SameFrame(type, 0, 0, 0, 4)) faults << "type " << type << ": front and back are one picture\n";
      if (SameFrame(type, 0, 0, 0, 2)) faults << "type " << type << ": front and side are one picture\n";
    }
  EXPECT_EQ(faults.str(), "");
}

// Width and height of the covered pixels of a mask.
std::pair<int, int> Extent(const Mask& m) {
  int left = kCanvas, right = -1, top = kCanvas, bottom = -1;
  for (int y = 0; y < kCanvas; ++y)
    for (int x = 0; x < kCanvas; ++x)
      if (m.Get(y * kCanvas + x)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  return {right - left + 1, bottom - top + 1};
}

TEST(ContentPicturesTest, FlyingBeastsAreDrawnWithSpreadWings) {
  // The flying families that are not spirits (a bat, a bird, a young wyvern): seen from the
  // front their wings make them much wider than tall, at every rank.
  int flyers = 0;
  for (const auto& [family, cells] : FirstRankRows()) {
    ASSERT_GT(cells.size(), 10u);
    const std::string& attributes = cells[10];
    const bool flies = attributes.find("\xE9\xA3\x9B") != std::string::npos;  // 飛
    const bool spirit = attributes.find("\xE6\xAD\xBB") != std::string::npos;  // 死
    if (!flies || spirit) continue;
    ++flyers;
    for (int rank = 0; rank < 4; ++rank) {
      const SPicture& sheet = Image(480 + family * 4 + rank);
      ASSERT_GT(sheet.w, 0);
      const auto [w, h] = Extent(PlacedFrame(family * 4 + rank, 0, 0));
      EXPECT_GE(w * 2, h * 3) << cells[0] << " rank " << rank << " is " << w << " x " << h;
    }
  }
  EXPECT_GE(flyers, 3);
}

// The ordinary monster family whose first rank has this name (UTF-8), or -1.
int FamilyNamed(const std::string& name) {
  for (const auto& [family, cells] : FirstRankRows())
    if (!cells.empty() && cells[0] == name) return family;
  return -1;
}

TEST(ContentPicturesTest, BlockyFiguresKeepTheirBodiesSeenFromTheSide) {
  // The stone golem, the gingerbread figure and the wind-up toy soldier: seen from the side
  // (facing 2) each is at least half as wide as seen from the front, at every rank.
  for (const char* name : {"\xE7\x9F\xB3\xE4\xBA\xBA\xE5\xBD\xA2",                          // 石人形
                           "\xE3\x83\x91\xE3\x83\xB3\xE4\xBA\xBA\xE5\xBD\xA2",              // パン人形
                           "\xE3\x81\x8B\xE3\x82\x89\xE3\x81\x8F\xE3\x82\x8A\xE4\xBA\xBA\xE5\xBD\xA2"}) {  // からくり人形
    const int family = FamilyNamed(name);
    ASSERT_GE(family, 6) << name;
    for (int rank = 0; rank < 4; ++rank) {
      const SPicture& sheet = Image(480 + family * 4 + rank);
      ASSERT_GT(sheet.w, 0);
      const int front = Extent(PlacedFrame(family * 4 + rank, 0, 0)).first,
                side = Extent(PlacedFrame(family * 4 + rank, 0, 2)).first;
      EXPECT_GE(side * 2, front) << name << " rank " << rank << ": " << side << " wide from the side, " << front << " from the front";
    }
  }
}

TEST(ContentPicturesTest, EachPersonHasABodyOfTheirOwnAndRanksThatShow) {
  // The heroine and the three companions (types 0-15), the keeper (16) and the shopkeeper
  // (20): 15 columns of 32 x 40 frames in 8 facings.
  std::vector<std::pair<std::string, Mask>> people;
  // The first faults are named, the rest counted.
  std::ostringstream faults;
  int count = 0;
  auto fault = [&](const std::string& what) {
    if (++count <= 12) faults << what << "\n";
  };
  for (int type : {0, 4, 8, 12, 16, 20}) {
    const SPicture& sheet = Image(480 + type);
    ASSERT_EQ(sheet.w, 32 * 15) << "type " << type;
    ASSERT_EQ(sheet.h, 40 * 8) << "type " << type;
    people.emplace_back("type " + std::to_string(type), CellMask(sheet, 0, 0, 32, 40));
  }
  // Not one body recoloured: the standing figures cover pixels of their own (people share
  // more of a shape than monster families do).
  EXPECT_EQ(SimilarPairs(people, 0.9), "");
  for (int type = 0; type < 24; ++type) {
    if (type > 16 && type < 20) continue;
    const SPicture& sheet = Image(480 + type);
    ASSERT_GT(sheet.w, 0) << "type " << type;
    // Every frame keeps its figure, arms included, inside the frame: a limb cut by the
    // frame's edge is a limb apart from the body.
    for (int d = 0; d < 8; ++d)
      for (int c = 0; c < 15; ++c) {
        int edge = 0, solid = 0;
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 32; ++x) {
            const bool on = sheet.Solid(c * 32 + x, d * 40 + y);
            solid += on;
            edge += on && (x == 0 || y == 0 || x == 31 || y == 39);
          }
        const std::string frame = "type " + std::to_string(type) + " facing " + std::to_string(d) + " column " + std::to_string(c);
        if (solid < 80) fault(frame + " draws almost nothing");
        if (edge > 0) fault(frame + " touches its frame");
      }
  }
  // A companion's ranks differ by more than a shade: which pixels share a colour changes.
  for (int who = 0; who < 4; ++who)
    for (int rank = 1; rank < 4; ++rank)
      if (ColourPattern(who * 4 + rank - 1, 0, 0) == ColourPattern(who * 4 + rank, 0, 0))
        fault("person " + std::to_string(who) + ": rank " + std::to_string(rank) + " is rank " + std::to_string(rank - 1) + " recoloured");
  EXPECT_EQ(count, 0) << faults.str();
}

TEST(ContentPicturesTest, EveryTrapPictureHasAShapeOfItsOwn) {
  const SPicture& traps = Image(11);
  ASSERT_GT(traps.w, 0) << "run the build first";
  std::vector<std::pair<std::string, Mask>> shapes;
  for (int kind = 325; kind <= 349; ++kind) {
    const int k = kind - 325;
    const int x = k < 23 ? (k % 8) * 32 : (k - 23) * 32, y = k < 23 ? (k / 8) * 32 : 96;
    const Mask m = CellMask(traps, x, y, 32, 32);
    EXPECT_GE(Count(m), 80) << "trap " << kind;
    shapes.emplace_back("trap " + std::to_string(kind), m);
  }
  EXPECT_EQ(SimilarPairs(shapes, 0.85), "");
  // The effects' pieces below the trap pictures: falling icicle, giant rock, stone, the
  // snapped bear trap, the puff, and a gust frame for each of the eight directions.
  const int pieces[][4] = {{0, 128, 16, 32}, {16, 128, 16, 16}, {32, 128, 32, 32}, {64, 128, 16, 16},
                           {64, 144, 16, 16}, {80, 128, 32, 32}, {112, 128, 32, 32}};
  for (const auto& r : pieces) EXPECT_GE(Count(CellMask(traps, r[0], r[1], r[2], r[3])), 20) << r[0] << "," << r[1];
  std::vector<std::pair<std::string, Mask>> gusts;
  for (int g = 0; g < 8; ++g) {
    gusts.emplace_back("gust " + std::to_string(g), CellMask(traps, 32 * g, 160, 32, 32));
    EXPECT_GE(Count(gusts.back().second), 40) << "gust " << g;
  }
  EXPECT_EQ(SimilarPairs(gusts, 0.95), "") << "each gust frame points its own way";
}

TEST(ContentPicturesTest, EveryItemCategoryIconHasAShapeOfItsOwn) {
  const SPicture& icons = Image(10);
  ASSERT_GT(icons.w, 0) << "run the build first";
  std::vector<std::pair<std::string, Mask>> shapes;
  for (int category = 1; category <= 19; ++category) {
    const Mask m = CellMask(icons, 112, 128 + 16 * category, 16, 16);
    EXPECT_GE(Count(m), 25) << "category " << category;
    shapes.emplace_back("category " + std::to_string(category), m);
    // The look one column left (plated, cracked, ice) is the same pictogram.
    EXPECT_GT(Overlap(m, CellMask(icons, 96, 128 + 16 * category, 16, 16)), 0.8) << "category " << category;
  }
  EXPECT_EQ(SimilarPairs(shapes, 0.85), "");
}

// The colours of the 32 x 32 item cell of a category in column `column` (0 held, 1 on the
// floor, 2 in water).
std::vector<uint32_t> CellColours(const SPicture& icons, int column, int category) {
  std::vector<uint32_t> out;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t c = icons.At(column * 32 + x, (category - 1) * 32 + y);
      if (c != kKey && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
  return out;
}

bool Bluish(uint32_t c) { return (c & 0xFF) >= (c >> 16 & 0xFF); }

TEST(ContentPicturesTest, AnItemOnTheFloorOrInWaterShowsItsOwnPictogramInItsOwnColours) {
  const SPicture& icons = Image(10);
  ASSERT_GT(icons.w, 0) << "run the build first";
  for (int category = 1; category <= 19; ++category) {
    const std::vector<uint32_t> held = CellColours(icons, 0, category);
    auto isHeld = [&](uint32_t c) { return std::find(held.begin(), held.end(), c) != held.end(); };
    // Lying on the floor an item is not the plated look: its own colours (nothing brighter,
    // no sparkle), its outline and the dark of its shadow.
    for (uint32_t c : CellColours(icons, 1, category))
      EXPECT_TRUE(isHeld(c) || c == 0x141414) << "category " << category << " on the floor shows colour " << std::hex << c;
    // In water: its own colours above the surface, water-tinted ones below it, and the
    // water's own blues; nothing of another picture drawn over it.
    for (uint32_t c : CellColours(icons, 2, category))
      EXPECT_TRUE(isHeld(c) || Bluish(c)) << "category " << category << " in water shows colour " << std::hex << c;
    // And it is the whole pictogram, not a part of it: as many pixels as on the floor.
    const int floor = Count(CellMask(icons, 32, (category - 1) * 32, 32, 32));
    const int wet = Count(CellMask(icons, 64, (category - 1) * 32, 32, 32));
    EXPECT_GT(wet, floor / 2) << "category " << category;
  }
}

// Where the brightness changes between neighbouring pixels of the plain floors and the wall
// strip of a tile sheet: the pattern, whatever the colours.
Mask PatternOf(const SPicture& sheet) {
  Mask m(160 * 64);
  auto lum = [&](int x, int y) {
    const uint32_t c = sheet.At(x, y);
    return static_cast<int>(((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF));
  };
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 160; ++x) {
      const int l = lum(x, y);
      if ((x + 1 < 160 && std::abs(lum(x + 1, y) - l) > 60) || (y + 1 < 64 && std::abs(lum(x, y + 1) - l) > 60)) m.Set(y * 160 + x);
    }
  return m;
}

TEST(ContentPicturesTest, EveryTileSheetHasAPatternOfItsOwn) {
  std::vector<std::pair<std::string, Mask>> patterns;
  for (int number : {300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 330, 332, 334}) {
    const SPicture& sheet = Image(number);
    ASSERT_EQ(sheet.w, 160) << "run the build first: tile sheet " << number;
    patterns.emplace_back("sheet " + std::to_string(number), PatternOf(sheet));
  }
  EXPECT_EQ(SimilarPairs(patterns, 0.6), "");
}

// The first letter of a status-line label in the band drawn while the heroine is fed: the
// rows of its ink (the label's own colour, not the outline), from its top ink row, each
// '#' or '.', up to the first column without ink.
std::vector<std::string> FirstLetter(const SPicture& sheet, int x0, int x1) {
  constexpr uint32_t kInk = 0xC0FFC0;
  int left = x1, top = 176, bottom = 160;
  for (int y = 160; y < 176; ++y)
    for (int x = x0; x < x1; ++x)
      if (sheet.At(x, y) == kInk) left = std::min(left, x), top = std::min(top, y), bottom = std::max(bottom, y);
  int right = left;
  while (right < x1) {
    bool any = false;
    for (int y = top; y <= bottom; ++y) any = any || sheet.At(right, y) == kInk;
    if (!any) break;
    ++right;
  }
  std::vector<std::string> rows;
  for (int y = top; y <= bottom; ++y) {
    std::string row;
    for (int x = left; x < right; ++x) row += sheet.At(x, y) == kInk ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Whether one of the letter's top three rows is ink from side to side.
bool JoinedAtTheTop(const std::vector<std::string>& letter) {
  for (size_t r = 0; r < 3 && r < letter.size(); ++r)
    if (letter[r].find('.') == std::string::npos) return true;
  return false;
}

TEST(ContentPicturesTest, TheStatusLinesMagicLabelReadsMPAndNotHP) {
  const SPicture& sheet = Image(11010);
  ASSERT_GT(sheet.w, 0) << "run the build first";
  // An M joins its two stems at the top, an H does not: a small bold "M" without its middle
  // put "HP 0" beside "HP 30/30" on the status line.
  const std::vector<std::string> m = FirstLetter(sheet, 56, 80), h = FirstLetter(sheet, 8, 24);
  ASSERT_GE(m.size(), 7u);
  ASSERT_GE(h.size(), 7u);
  std::string drawn;
  for (const std::string& row : m) drawn += row + "\n";
  EXPECT_TRUE(JoinedAtTheTop(m)) << drawn;
  EXPECT_FALSE(JoinedAtTheTop(h));
}

// The ink of one figure of a digit set of the system sheet (cell `w` x `h` at (x, y)), from
// its top ink row to its bottom one, each '#' or '.', between its leftmost and rightmost ink.
std::vector<std::string> Figure(const SPicture& sheet, int x, int y, int w, int h, uint32_t ink) {
  int left = w, right = -1, top = h, bottom = -1;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (sheet.At(x + i, y + j) == ink) left = std::min(left, i), right = std::max(right, i), top = std::min(top, j), bottom = std::max(bottom, j);
  std::vector<std::string> rows;
  for (int j = top; j <= bottom; ++j) {
    std::string row;
    for (int i = left; i <= right; ++i) row += sheet.At(x + i, y + j) == ink ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Whether the left third of a figure holds ink between its top quarter and its bottom quarter.
bool InkOnTheLeftMiddle(const std::vector<std::string>& figure) {
  const size_t h = figure.size(), margin = (h + 3) / 4;
  for (size_t j = margin; j + margin < h; ++j)
    for (size_t i = 0; i < std::max<size_t>(figure[j].size() / 3, 1) && i < figure[j].size(); ++i)
      if (figure[j][i] == '#') return true;
  return false;
}

TEST(ContentPicturesTest, TheDigitThreeReadsAsAThreeAndNotATwo) {
  const SPicture& sheet = Image(11010);
  ASSERT_GT(sheet.w, 0) << "run the build first";
  // "HP 30/30" was read as "20/20" on the status line: the bold font's 3 had a flat bar
  // over a stroke down its left, a 2's shape. A 3 is open on the left between its top and
  // its foot; a 2 crosses there with its diagonal. Each digit set: the status line's three
  // colours, the pop-ups' large and small figures.
  struct SSet {
    int y, w, h;
    uint32_t ink;
  };
  const SSet sets[] = {{112, 8, 16, 0xFFFFFF}, {128, 8, 16, 0xFFE060}, {144, 8, 16, 0x80E0FF}, {256, 8, 16, 0xFFFFFF}, {208, 6, 12, 0xFFFFFF}};
  for (const SSet& set : sets) {
    const std::vector<std::string> three = Figure(sheet, 3 * set.w, set.y, set.w, set.h, set.ink);
    const std::vector<std::string> two = Figure(sheet, 2 * set.w, set.y, set.w, set.h, set.ink);
    ASSERT_GE(three.size(), 7u) << "digit set at y " << set.y;
    ASSERT_GE(two.size(), 7u) << "digit set at y " << set.y;
    std::string drawn;
    for (const std::string& row : three) drawn += row + "\n";
    EXPECT_FALSE(InkOnTheLeftMiddle(three)) << "the 3 at y " << set.y << " reads as a 2:\n" << drawn;
    EXPECT_TRUE(InkOnTheLeftMiddle(two)) << "the 2 at y " << set.y;
  }
}

// The colours of the standing figure of a person's sheet over its eight facings.
std::set<uint32_t> FigureColours(const SPicture& sheet) {
  std::set<uint32_t> out;
  for (int d = 0; d < 8; ++d)
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 32; ++x)
        if (sheet.Solid(x, d * 40 + y)) out.insert(sheet.At(x, d * 40 + y));
  return out;
}

// The colours a person's rank `rank` shows that their first rank does not: the rank's gear.
std::set<uint32_t> GearColours(int who, int rank) {
  const int first = who == 5 ? 20 : who * 4;
  const std::set<uint32_t> plain = FigureColours(Image(480 + first)), geared = FigureColours(Image(480 + first + rank));
  std::set<uint32_t> out;
  std::set_difference(geared.begin(), geared.end(), plain.begin(), plain.end(), std::inserter(out, out.end()));
  return out;
}

std::string Shared(const std::set<uint32_t>& a, const std::set<uint32_t>& b) {
  std::ostringstream out;
  for (uint32_t c : a)
    if (b.count(c)) out << std::hex << c << " ";
  return out.str();
}

TEST(ContentPicturesTest, EachPersonsRanksWearGearOfTheirOwn) {
  for (int type : {0, 4, 8, 12, 20}) ASSERT_EQ(Image(480 + type).w, 32 * 15) << "run the build first";
  // The heroine and the three companions at their third rank do not all put on one cape
  // and one gold trim: no colour that one's gear adds is added by another's.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      const std::set<uint32_t> ga = GearColours(a, 3), gb = GearColours(b, 3);
      EXPECT_FALSE(ga.empty()) << "person " << a;
      EXPECT_EQ(Shared(ga, gb), "") << "persons " << a << " and " << b << " at rank 3";
    }
  // The angry shopkeepers are shopkeepers in a rage, not knights: none of their ranks wears
  // a colour of the companions' gear.
  std::set<uint32_t> companions;
  for (int who = 0; who < 4; ++who)
    for (int rank = 1; rank < 4; ++rank) {
      const std::set<uint32_t> g = GearColours(who, rank);
      companions.insert(g.begin(), g.end());
    }
  for (int rank = 1; rank < 4; ++rank) {
    const std::set<uint32_t> g = GearColours(5, rank);
    EXPECT_FALSE(g.empty()) << "shopkeeper rank " << rank;
    EXPECT_EQ(Shared(g, companions), "") << "shopkeeper rank " << rank;
  }
}

TEST(ContentPicturesTest, TheSealMarkIsDrawnWithItsStrokesApart) {
  const SPicture& icons = Image(10);
  ASSERT_GT(icons.w, 0) << "run the build first";
  // The mark over a sealed character is the kanji "封" in its colour, 16 x 16 at (160, 368).
  // Drawn too heavy its strokes merge into a blot that covers most of its box; written
  // legibly the strokes cover well under half of it.
  int ink = 0, left = 16, right = -1, top = 16, bottom = -1;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (icons.At(160 + x, 368 + y) == 0xFFC040) {
        ++ink;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(ink, 20) << "the mark is drawn";
  const int box = (right - left + 1) * (bottom - top + 1);
  EXPECT_LE(ink * 2, box) << ink << " of " << box << " pixels of its box are ink";
}

TEST(ContentPicturesTest, RoomShadowPiecesBlendedWithoutTheKeyHoldNoKey) {
  const SPicture& fade = Image(401);
  ASSERT_EQ(fade.w, 256) << "run the build first";
  // The quarters drawn for a room on two sides of a cell: a key pixel there would be blended
  // in as magenta beside every doorway.
  const int quarters[4][4] = {{48, 16, 64, 32}, {112, 0, 128, 16}, {160, 0, 176, 16}, {224, 16, 240, 32}};
  for (const auto& q : quarters)
    for (int y = q[1]; y < q[3]; ++y)
      for (int x = q[0]; x < q[2]; ++x) ASSERT_NE(fade.At(x, y), kKey) << x << "," << y;
  // The one-sided and corner pieces fade: light (key) toward the room, shadow away from it.
  EXPECT_EQ(fade.At(9, 16), kKey);
  EXPECT_NE(fade.At(8, 31), kKey);
  EXPECT_EQ(fade.At(33, 33), kKey);
  EXPECT_NE(fade.At(63, 63), kKey);
  // The hard set darkens only the far corner of a two-sided cell.
  const SPicture& hard = Image(403);
  ASSERT_EQ(hard.w, 256);
  EXPECT_EQ(hard.At(32 + 4, 4), kKey);
  EXPECT_EQ(hard.At(32 + 28, 4), kKey);
  EXPECT_NE(hard.At(32 + 28, 28), kKey);
}

}  // namespace content_pictures_test
