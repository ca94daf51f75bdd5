#include "platform/text_plane.h"

#include <algorithm>

#include "platform/sjis.h"

namespace platform {

namespace {

ITextEngine* g_engine = nullptr;

}  // namespace

void SetTextEngine(ITextEngine* engine) { g_engine = engine; }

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
  CPlane text;
  const int rc = RenderText(text, cp932, font, style);
  if (rc == 0 && !text.IsEmpty()) Blt(dst, text, BltOp::kColorKeyAlpha, x, y);
  return rc;
}

}  // namespace platform
