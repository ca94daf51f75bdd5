#include "turn/screen_fade.h"

void CScreenFade::Start(bool out, bool white, int length, bool dim) {
  if (!out) done = false;
  if (length_ > 0) {
    if (out == out_) return;
    length_ = length;  // the running fade starts over in its own direction
    counter_ = 0;
    return;
  }
  out_ = out;
  white_ = white;
  dim_ = dim;
  length_ = length;
  counter_ = 0;
}

bool CScreenFade::Step() {
  if (length_ <= 0) return false;
  if (++counter_ >= length_) {
    if (out_) done = true;
    length_ = 0;
    counter_ = 0;
    return false;
  }
  return true;
}

int CScreenFade::GetGrey() const {
  if (length_ <= 0) return 0;
  const int grey = out_ ? counter_ * 255 / length_ : (length_ - counter_) * 255 / length_;
  return dim_ ? grey / 2 : grey;
}

void CScreenFade::Draw(platform::CPlane& back) const {
  const int grey = GetGrey();
  if (grey <= 0) return;
  const uint32_t g = static_cast<uint32_t>(grey);
  const uint32_t colour = 0xFF000000u | (g << 16) | (g << 8) | g;
  // The grey layer is kept between frames: a new screen-sized plane on every frame of a fade
  // cost more than the blit itself.
  if (layer_.Width() != back.Width() || layer_.Height() != back.Height()) {
    layer_.Create(back.Width(), back.Height(), colour);
  } else {
    platform::Fill(layer_, colour);
  }
  platform::Blt(back, layer_, white_ ? platform::BltOp::kAdd : platform::BltOp::kSubtract, 0, 0);
}
