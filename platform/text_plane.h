// Text drawn with the system's font engine into our own planes, and text measuring.
// Text arrives as CP932; face names are the game's Windows face names, mapped to the IPA
// fonts. Half-width characters are exactly half as wide as full-width ones in the fixed
// faces, as the layout code assumes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/plane.h"

namespace platform {

struct FontSpec {
  std::string face;  // CP932 face name as the game stores it ("ＭＳ ゴシック", ...)
  int height = 16;   // pixel height of the character cell
  int weight = 400;  // 100-900; 300 light, 400 normal, 700 bold
  bool italic = false;
  bool operator==(const FontSpec&) const = default;
};

struct TextStyle {
  uint32_t color = 0xFFFFFF;      // RGB of the glyphs
  bool shadow = false;            // draw a copy one pixel right and down first
  uint32_t shadowColor = 0x000000;
  bool antialias = false;         // smooth edges (partial alpha); off gives crisp pixels
  int lineHeight = 0;             // distance of "\n"-separated lines; 0 means the font height
  bool operator==(const TextStyle&) const = default;
};

// The installed family used for a CP932 face name: "ＭＳ ゴシック" -> "IPAGothic",
// "ＭＳ Ｐゴシック" -> "IPAPGothic", anything else (also an empty name) -> "IPAGothic".
std::string MapFaceName(const std::string& cp932Face);

// The font engine behind MeasureText and RenderText. The GUI layer installs Qt's with the GUI
// application (EnsureGuiApplication); a program without one (the simulator) measures text as
// EstimateTextWidth does and renders none.
class ITextEngine {
 public:
  virtual ~ITextEngine() = default;
  virtual int Measure(const std::string& cp932, const FontSpec& font) = 0;
  virtual int Render(CPlane& out, const std::string& cp932, const FontSpec& font, const TextStyle& style) = 0;
};
void SetTextEngine(ITextEngine* engine);

// Half the font height per byte of the longest line: the layout's own rule for the fixed
// faces, used where no font engine is installed.
int EstimateTextWidth(const std::string& cp932, const FontSpec& font);

// Width in pixels of one line of CP932 text in the font (the widest line when the text
// holds "\n"). Needs a Qt application object (see EnsureGuiApplication in game_window.h);
// without one the width is estimated as height / 2 per byte.
int MeasureText(const std::string& cp932, const FontSpec& font);

// Renders CP932 text into `out`, which is resized to fit the text (plus one pixel for a
// shadow). The plane gets alpha: glyph pixels carry the style's colour with their coverage
// as alpha; background pixels are the colour key 0x00FF00FF, so both keyed copies and
// alpha blits draw only the glyphs. Empty text leaves `out` empty. Returns 0, or 1 when
// no font engine is installed or no Qt application object exists (out is left empty).
int RenderText(CPlane& out, const std::string& cp932, const FontSpec& font,
               const TextStyle& style = {});

// Draws CP932 text straight onto `dst` at (x, y) (top-left of the first line), keyed.
// Returns RenderText's result.
int DrawText(CPlane& dst, int x, int y, const std::string& cp932, const FontSpec& font,
             const TextStyle& style = {});

}  // namespace platform
