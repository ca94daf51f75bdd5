/*
 * Turns one line of "#" markup into drawn planes. SplitMarkupRuns cuts the line into coloured
 * runs, StyleMarkupRuns gives each the face, size and shadow that the drawing settings and display
 * size ask for, and RenderMarkupText has RenderTextPiece draw each into its own plane. Colours
 * keep red in the low byte all the way, until RenderTextPiece converts them for the planes.
 */
#include "game/markup_text.h"

#include <algorithm>

#include "platform/sjis.h"
#include "platform/text_plane.h"
#include "shell/blt_support.h"
#include "shell/graphic_config.h"
#include "shell/settings_file.h"

namespace {

// Shadow of the text before the first "#". SplitMarkupRuns sets it whatever its textShadow
// argument says, so a caller has to check the option itself, as StyleMarkupRuns does.
constexpr uint32_t kFirstRunShadow = 0x404040;

// A quarter of each channel. The mask drops the two bits that each channel shifts into its lower
// neighbour: 0xFFA0A0 becomes 0x3FE828, then 0x3F2828.
uint32_t ShadowOf(uint32_t color) { return (color >> 2) & 0x3F3F3F; }

}  // namespace

uint32_t GetMarkupColor(char code) {
  // Bytes from 0x80 up turn negative here and fall to white. With red in the low byte, 0xA0A0FF is
  // a light red and 0xFF8080 a light blue.
  switch (static_cast<signed char>(code)) {
    case '1': return 0xA0A0FF;
    case '2': return 0xA0FFA0;
    case '3': return 0xFFFFA0;
    case '4': return 0xA0FFFF;
    case '5': return 0xFFA0FF;
    case '6': return 0xFFA0A0;
    case '7': return 0xFFE0C0;
    case '8': return 0xE0FFC0;
    case '9': return 0xC0A0FF;
    case 'b': return 0xFF8080;
    case 'd': return 0x4040FF;
    case 'g': return 0x80FF80;
    case 'n': return kMarkupGrey;
    case 'p': return 0xE080FF;
    case 'r': return 0x8080FF;
    case 'y': return 0x80FFFF;
    default: return kMarkupWhite;
  }
}

std::vector<TextRun> SplitMarkupRuns(const std::string& line, bool textShadow) {
  std::vector<TextRun> runs;
  TextRun current;
  current.shadow = kFirstRunShadow;
  bool open = false;
  const size_t n = line.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '#') {
      uint32_t color = kMarkupWhite;
      // A closing "#" takes one byte and reads no code, so changing colour directly needs two of
      // them. In "#1ab#2cd" the second "#" only closes, and "2cd" is white text; "#1ab##2cd"
      // colours both parts.
      if (open) {
        open = false;
        ++i;
      } else {
        if (i + 1 >= n) break;  // "#" at the end: no code, the text ends here
        const unsigned char code = static_cast<unsigned char>(line[i + 1]);
        color = GetMarkupColor(static_cast<char>(code));
        // A two-byte code character is taken whole (it is no code, so white), never
        // leaving its trail byte behind as text.
        i += (sjis::IsLeadByte(code) && i + 2 < n) ? 3 : 2;
        open = true;
      }
      if (!current.text.empty()) runs.push_back(current);
      current = TextRun{};
      current.color = color;
      current.shadow = textShadow ? static_cast<int64_t>(ShadowOf(color)) : kNoShadow;
      continue;
    }
    if (sjis::IsLeadByte(c)) {
      if (i + 1 >= n) break;  // a lead byte without its trail byte ends the text
      current.text.append(line, i, 2);
      i += 2;
    } else {
      current.text.push_back(static_cast<char>(c));
      ++i;
    }
  }
  // Also reached from the breaks above, so text gathered before a dangling "#" or half a character
  // is kept.
  if (!current.text.empty()) runs.push_back(current);
  return runs;
}

int RenderTextPiece(platform::CPlane& out, const std::string& text, const STextPieceStyle& style) {
  out.Release();
  platform::FontSpec font{style.face, style.height, 400};
  platform::TextStyle ts;
  ts.color = ColorRefToRgb(style.color);
  ts.antialias = style.smooth;
  ts.lineHeight = style.lineHeight;
  platform::CPlane glyphs;
  if (platform::RenderText(glyphs, text, font, ts) != 0 || glyphs.IsEmpty()) return 1;
  if (style.shadow == kNoShadow || style.shadowOffset <= 0) {
    out = std::move(glyphs);
    return 0;
  }
  platform::TextStyle ss = ts;
  ss.color = ColorRefToRgb(static_cast<uint32_t>(style.shadow));
  platform::CPlane shadow;
  platform::RenderText(shadow, text, font, ss);
  const int o = style.shadowOffset;
  // Larger by the offset both ways so that the shifted shadow fits: 20 x 16 glyphs with offset 1
  // need 21 x 17. The fill is the key colour with a zero top byte, which the lambda below takes as
  // an empty pixel.
  out.Create(glyphs.Width() + o, glyphs.Height() + o, platform::kDefaultColorKey & 0xFFFFFF);
  out.SetHasAlpha(true);
  out.SetColorKey(platform::kDefaultColorKey);
  // Shadow first, then the glyphs over it; a glyph pixel with partial coverage is mixed
  // with the shadow under it and keeps the stronger of the two alphas.
  auto put = [&](const platform::CPlane& src, int dx, int dy) {
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width(); ++x) {
        const uint32_t s = src.GetPixel(x, y);
        // Compares the colour only, without the alpha byte; a key-coloured source pixel leaves the
        // target as it is.
        if (((s ^ platform::kDefaultColorKey) & 0xFFFFFF) == 0) continue;
        const uint32_t sa = s >> 24;
        if (sa == 0) continue;
        const uint32_t d = out.GetPixel(x + dx, y + dy);
        // An empty target has no colour to mix with, so the source is copied along with its alpha;
        // mixing would tint the glyph edges with the key colour.
        if (((d ^ platform::kDefaultColorKey) & 0xFFFFFF) == 0 || sa >= 255) {
          out.SetPixel(x + dx, y + dy, s);
          continue;
        }
        uint32_t mixed = 0;
        for (int sh = 0; sh <= 16; sh += 8) {
          const uint32_t sc = (s >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
          // Weighted by the source alpha: a channel of 255 at alpha 128 over 63 gives (255 * 128 +
          // 63 * 127) / 255 = 159.
          mixed |= ((sc * sa + dc * (255 - sa)) / 255) << sh;
        }
        out.SetPixel(x + dx, y + dy, (std::max(sa, d >> 24) << 24) | mixed);
      }
  };
  put(shadow, o, o);
  put(glyphs, 0, 0);
  return 0;
}

std::string GetProportionalFace() {
  const std::string& face = GetGraphicConfig().normalFont;
  return face.empty() ? SJ("ＭＳ Ｐゴシック") : face;
}
std::string GetFixedFace() {
  const std::string& face = GetGraphicConfig().fixedFont;
  return face.empty() ? SJ("ＭＳ ゴシック") : face;
}
std::string GetLabelFace() {
  const std::string& face = GetGraphicConfig().statusFont;
  return face.empty() ? SJ("HG行書体") : face;
}

std::vector<SStyledRun> StyleMarkupRuns(const std::string& line, bool smooth) {
  const bool textShadow = GetGraphicConfig().textShadow;
  const bool twice = OrlendGameBase::CBltSupport::IsDoubleSize();
  STextPieceStyle style;
  style.face = GetProportionalFace();
  style.height = twice ? 28 : 14;
  style.lineHeight = twice ? 32 : 16;
  style.shadowOffset = twice ? 2 : 1;
  style.smooth = smooth;
  std::vector<SStyledRun> out;
  for (const TextRun& run : SplitMarkupRuns(line, textShadow)) {
    style.color = run.color;
    // Removes the fixed shadow of the first run when the option is off.
    style.shadow = textShadow ? run.shadow : kNoShadow;
    out.push_back({run.text, style});
  }
  return out;
}

void RenderMarkupText(std::vector<platform::CPlane>& out, const std::string& line, bool smooth) {
  out.clear();
  for (const SStyledRun& run : StyleMarkupRuns(line, smooth)) {
    platform::CPlane plane;
    // The result is not checked: a run that yields no picture still adds an empty plane, so plane
    // k belongs to run k of StyleMarkupRuns.
    RenderTextPiece(plane, run.text, run.style);
    out.push_back(std::move(plane));
  }
}
