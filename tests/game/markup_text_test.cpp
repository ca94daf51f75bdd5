/*
 * Checks how "#" markup becomes coloured text, first as data and then as pixels. SplitMarkupRuns
 * turns a string into runs with a text colour and a shadow colour, GetMarkupColor supplies the
 * colour for a code character, and RenderMarkupText draws one plane per run. Run colours keep red
 * in the low byte while plane pixels keep it on top, so the pixel checks compare converted values.
 * The rendering cases also depend on the shared text shadow option.
 */
#include "game/markup_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/game_window.h"
#include "platform/sjis.h"
#include "shell/graphic_config.h"
#include "shell/settings_file.h"

namespace markup_text_test {

struct SRunCase {
  const char* name;
  std::string text;
  bool shadow;
  std::vector<TextRun> runs;
};

std::string Cp(const char* utf8) { return sjis::FromUtf8(utf8); }

TEST(MarkupTextTest, SplitsIntoColourRuns) {
  // A two-byte character whose trail byte is "#" (0x23): "・" is 0x81 0x45, so build one.
  const std::string trailHash = std::string("\x81\x23", 2);
  // A "#" outside a coloured stretch takes the next character as its code, and the next "#"
  // returns to white. In "##x#y" the second "#" is therefore a code, an unknown one, so x is white
  // and the third "#" closes the stretch.
  const SRunCase cases[] = {
      {"three runs", "a#rb#c", false, {{"a", 0xFFFFFF, kNoShadow}, {"b", 0x8080FF, kNoShadow}, {"c", 0xFFFFFF, kNoShadow}}},
      {"empty runs dropped", "#r#", false, {}},
      {"empty text", "", false, {}},
      {"second # is the code", "##x#y", false, {{"x", 0xFFFFFF, kNoShadow}, {"y", 0xFFFFFF, kNoShadow}}},
      {"unknown code is white", "#zab", false, {{"ab", 0xFFFFFF, kNoShadow}}},
      {"trail byte # is text", "#1" + trailHash + "#", false, {{trailHash, 0xA0A0FF, kNoShadow}}},
      {"ends after an opening #", "ab#", false, {{"ab", 0xFFFFFF, 0x404040}}},
      {"lead byte at the end is dropped", "ab\x82", false, {{"ab", 0xFFFFFF, 0x404040}}},
      {"shadow on", "a#3b#c", true, {{"a", 0xFFFFFF, 0x404040}, {"b", 0xFFFFA0, 0x3F3F28}, {"c", 0xFFFFFF, 0x3F3F3F}}},
      {"two-byte code taken whole", "#" + Cp("あ") + "x", false, {{"x", 0xFFFFFF, kNoShadow}}},
  };
  // Shadows are a quarter of each channel: 0xFFFFA0 gives 0x3F3F28, as 255 / 4 = 63 and 160 / 4 =
  // 40. Text before the first "#" has the starting shadow 0x404040, slightly different from the
  // 0x3F3F3F computed for white after a closing "#".
  for (const SRunCase& c : cases) {
    const std::vector<TextRun> runs = SplitMarkupRuns(c.text, c.shadow);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.name << " run " << i;
      EXPECT_EQ(runs[i].color, c.runs[i].color) << c.name << " run " << i;
      // The first run's shadow only matters when shadows are drawn; check it then.
      if (c.shadow || i > 0) { EXPECT_EQ(runs[i].shadow, c.runs[i].shadow) << c.name << " run " << i; }
    }
  }
}

TEST(MarkupTextTest, ColourTable) {
  // Codes are case-sensitive: "r" is red but "R" falls back to white, as do "0", "#" and a lone
  // lead byte.
  const std::pair<char, uint32_t> table[] = {
      {'1', 0xA0A0FF}, {'2', 0xA0FFA0}, {'3', 0xFFFFA0}, {'4', 0xA0FFFF}, {'5', 0xFFA0FF},
      {'6', 0xFFA0A0}, {'7', 0xFFE0C0}, {'8', 0xE0FFC0}, {'9', 0xC0A0FF}, {'b', 0xFF8080},
      {'d', 0x4040FF}, {'g', 0x80FF80}, {'n', 0xA0A0A0}, {'p', 0xE080FF}, {'r', 0x8080FF},
      {'y', 0x80FFFF}, {'0', 0xFFFFFF}, {'#', 0xFFFFFF}, {'R', 0xFFFFFF}, {'\x82', 0xFFFFFF}};
  for (const auto& [code, color] : table) EXPECT_EQ(GetMarkupColor(code), color) << code;
  EXPECT_EQ(ColorRefToRgb(0x8080FF), 0xFF8080u) << "red in the low byte becomes red on top";
}

class MarkupRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
  // The option lives in one shared configuration object, so it is reset before and after each
  // test; otherwise the shadow test would leave it on for whatever runs next.
  void SetUp() override { GetGraphicConfig().textShadow = false; }
  void TearDown() override { GetGraphicConfig().textShadow = false; }
};

// The three runs of "a#rb#c" land in three planes side by side; the middle one is drawn
// in the red code's colour, the others in white.
TEST_F(MarkupRenderTest, ThreeRunsInTheirColours) {
  std::vector<platform::CPlane> planes;
  RenderMarkupText(planes, "a#rb#c", false);
  ASSERT_EQ(planes.size(), 3u);
  // Gathers the distinct colours of fully opaque pixels, leaving out the colour key that marks the
  // background. Comparing with a one-element set then also proves that no other opaque colour was
  // drawn.
  auto colours = [](const platform::CPlane& p) {
    std::set<uint32_t> seen;
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x) {
        const uint32_t v = p.GetPixel(x, y);
        if ((v & 0xFFFFFF) != platform::kDefaultColorKey && (v >> 24) == 255) seen.insert(v & 0xFFFFFF);
      }
    return seen;
  };
  EXPECT_EQ(colours(planes[0]), std::set<uint32_t>{0xFFFFFF});
  EXPECT_EQ(colours(planes[1]), std::set<uint32_t>{0xFF8080});
  EXPECT_EQ(colours(planes[2]), std::set<uint32_t>{0xFFFFFF});
  for (const auto& p : planes) EXPECT_GT(p.Width(), 0);
  RenderMarkupText(planes, "", false);
  EXPECT_TRUE(planes.empty()) << "the previous contents are replaced";
}

// Both calls pass the same arguments; the configuration option alone makes the difference.
TEST_F(MarkupRenderTest, ShadowOnlyWithTheOption) {
  std::vector<platform::CPlane> plain, shadowed;
  RenderMarkupText(plain, "#3A#", false);
  GetGraphicConfig().textShadow = true;
  RenderMarkupText(shadowed, "#3A#", false);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(shadowed.size(), 1u);
  EXPECT_EQ(shadowed[0].Width(), plain[0].Width() + 1) << "the shadow sits one pixel right";
  bool shadowPixel = false;
  // The mask drops the alpha byte before comparing. Code "3" is 0xFFFFA0, so its quarter-strength
  // shadow is 0x3F3F28, converted to the plane's channel order.
  for (int y = 0; y < shadowed[0].Height(); ++y)
    for (int x = 0; x < shadowed[0].Width(); ++x)
      shadowPixel |= (shadowed[0].GetPixel(x, y) & 0xFFFFFF) == ColorRefToRgb(0x3F3F28);
  EXPECT_TRUE(shadowPixel);
}

}  // namespace
