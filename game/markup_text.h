// Colour markup of message and menu texts, and the renderer that turns one line of it
// into text planes. "#" and a code character open a coloured run; the next "#" returns to
// white. A "#" that is the trail byte of a two-byte character is ordinary text.
//
// Colours here are stored as the game's data gives them: 24 bits with red in the low byte
// (0x00BBGGRR). Our planes hold 0x00RRGGBB, so drawing code converts with ColorRefToRgb.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plane.h"

// White, the colour of unmarked text and of every unknown code.
inline constexpr uint32_t kMarkupWhite = 0xFFFFFF;
// Grey, the colour of code "n": a line shown but not to be chosen.
inline constexpr uint32_t kMarkupGrey = 0xA0A0A0;
// No shadow.
inline constexpr int64_t kNoShadow = -1;

// 0x00BBGGRR -> 0x00RRGGBB (and back: the swap is its own inverse).
inline constexpr uint32_t ColorRefToRgb(uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The colour of a markup code (compared as a signed byte); white for any other code.
uint32_t GetMarkupColor(char code);

struct TextRun {
  std::string text;  // bytes without any markup
  uint32_t color = kMarkupWhite;
  int64_t shadow = kNoShadow;  // shadow colour, or kNoShadow
};

// Splits one line (no "\n") into its non-empty colour runs. `textShadow` is the
// text-shadow option of the drawing settings.
std::vector<TextRun> SplitMarkupRuns(const std::string& line, bool textShadow);

// Font and size of one rendered text piece.
struct STextPieceStyle {
  std::string face;          // CP932 face name
  int height = 14;           // font height
  int lineHeight = 16;       // height of one text line
  int shadowOffset = 1;      // pixels right and down
  uint32_t color = kMarkupWhite;   // 0x00BBGGRR
  int64_t shadow = kNoShadow;      // 0x00BBGGRR or kNoShadow
  bool smooth = false;       // anti-aliased (alpha) edges; else crisp keyed pixels
};

// Renders text (lines split at "\n") into `out`: glyph pixels carry their coverage as
// alpha, everything else is the colour key. The shadow is drawn first, offset by the
// style's shadow offset. Returns 0, 1 when no text could be rendered (out is empty).
int RenderTextPiece(platform::CPlane& out, const std::string& text, const STextPieceStyle& style);

// The proportional face of the drawing settings ("ＭＳ Ｐゴシック" when unset).
std::string GetProportionalFace();
// The fixed-width face ("ＭＳ ゴシック" when unset) and the label face ("HG行書体").
std::string GetFixedFace();
std::string GetLabelFace();

// One run of a markup line with the style it is rendered in.
struct SStyledRun {
  std::string text;
  STextPieceStyle style;
};
// The runs of `line` as RenderMarkupText renders them: the proportional face at height 14
// (28 in the double-size display), each run's colour and shadow.
std::vector<SStyledRun> StyleMarkupRuns(const std::string& line, bool smooth);

// Renders each run of `line` into its own plane, left to right, in the proportional face
// at height 14 (28 in the double-size display). `out` is replaced.
void RenderMarkupText(std::vector<platform::CPlane>& out, const std::string& line, bool smooth);
