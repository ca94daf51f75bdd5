/*
 * Keeps the notice as a finished plane, so the text is laid out only when the wording or the
 * screen size changes and other frames just copy it to the corner.
 */
#include "game/corner_notice.h"

#include "game/markup_text.h"
#include "platform/sjis.h"
#include "shell/blt_support.h"

namespace {

constexpr uint32_t kTextColour = 0xFFE0C0;        // light blue (red in the low byte)
constexpr uint32_t kBackgroundColour = 0x402010;  // dark blue

}  // namespace

void CCornerNotice::Draw(platform::CPlane& screen, const std::string& text, int timer) {
  if (timer <= 0) return;
  const int twice = OrlendGameBase::CBltSupport::IsDoubleSize() ? 1 : 0;
  // The size starts at -1, so the first visible draw always passes here; clearing the kept text
  // forces a fresh render.
  if (twice != doubleSize_) {
    text_.clear();
    plane_.Release();
    doubleSize_ = twice;
  }
  if (!text.empty() && text != text_) {
    STextPieceStyle style;
    style.face = SJ("ＭＳ Ｐゴシック");
    style.height = twice ? 28 : 14;
    style.lineHeight = style.height;
    style.color = kTextColour;
    platform::CPlane glyphs;
    plane_.Release();
    if (RenderTextPiece(glyphs, text, style) == 0) {
      plane_.Create(glyphs.Width(), glyphs.Height(), ColorRefToRgb(kBackgroundColour));
      platform::Blt(plane_, glyphs, platform::BltOp::kColorKeyAlpha, 0, 0);
    }
    // Stored even when rendering fails, so a failing text isn't retried every frame.
    text_ = text;
  }
  if (plane_.IsEmpty()) return;
  const int w = twice ? 640 : 320, h = twice ? 480 : 240;
  platform::BltFast(screen, plane_, w - plane_.Width(), h - plane_.Height());
}
