#include "platform/text_plane.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/sjis.h"

namespace platform {

namespace {

ITextEngine* g_engine = nullptr;

// The pictures DrawText made last, each for its text, font and style. A screen that draws
// the same text frame after frame (the full map's status line, a caption) then draws it
// from the same picture: a picture made and dropped within a frame makes the frame be
// drawn and compared in full (a dropped source is drawn from at once), which kept a still
// full map at several times the idle cost of the floor. Each picture stays where it is
// made, since a held frame keeps its sources by address; the one used longest ago is made
// again for a new text.
struct SKeptText {
  std::string text;
  FontSpec font;
  TextStyle style;
  CPlane plane;
  uint64_t used = 0;
};
std::array<std::unique_ptr<SKeptText>, 8> g_keptTexts;
uint64_t g_keptUses = 0;

}  // namespace

void SetTextEngine(ITextEngine* engine) {
  g_engine = engine;
  // Another engine draws other pictures.
  for (auto& kept : g_keptTexts) kept.reset();
}

std::string MapFaceName(const std::string& cp932Face) {
  if (cp932Face == SJ("ＭＳ Ｐゴシック")) return "IPAPGothic";
  return "IPAGothic";
}

int EstimateTextWidth(const std::string& cp932, const FontSpec& font) {
  int widest = 0, run = 0;
  for (char c : cp932) {
    if (c == '\n') run = 0;
    else widest = std::max(widest, ++run);
  }
  return widest * std::max(font.height, 1) / 2;
}

int MeasureText(const std::string& cp932, const FontSpec& font) {
  return g_engine ? g_engine->Measure(cp932, font) : EstimateTextWidth(cp932, font);
}

int RenderText(CPlane& out, const std::string& cp932, const FontSpec& font,
               const TextStyle& style) {
  if (g_engine) return g_engine->Render(out, cp932, font, style);
  out.Release();
  return 1;
}

int DrawText(CPlane& dst, int x, int y, const std::string& cp932, const FontSpec& font,
             const TextStyle& style) {
  SKeptText* found = nullptr;
  for (auto& kept : g_keptTexts)
    if (kept && kept->text == cp932 && kept->font == font && kept->style == style) {
      found = kept.get();
      break;
    }
  if (found == nullptr) {
    // An empty place, or the picture used longest ago.
    auto* place = &g_keptTexts[0];
    for (auto& kept : g_keptTexts) {
      if (!kept) {
        place = &kept;
        break;
      }
      if (kept->used < (*place)->used) place = &kept;
    }
    if (!*place) *place = std::make_unique<SKeptText>();
    SKeptText& made = **place;
    const int rc = RenderText(made.plane, cp932, font, style);
    if (rc != 0) {
      place->reset();
      return rc;
    }
    made.text = cp932;
    made.font = font;
    made.style = style;
    found = &made;
  }
  found->used = ++g_keptUses;
  if (!found->plane.IsEmpty()) Blt(dst, found->plane, BltOp::kColorKeyAlpha, x, y);
  return 0;
}

}  // namespace platform
