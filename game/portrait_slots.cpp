/*
 * Cross-fades up to three pictures side by side on a 320 by 240 screen. The sign of a slot's fade
 * gives its direction, 1 to 255 coming in and -255 to 0 going out, and its size is the blend
 * ratio. Set starts the fades, Step advances them once per call, and Draw and MarkDirty read the
 * state. outgoing_ holds a replaced picture while its successor appears in current_.
 */
#include "game/portrait_slots.h"

#include <algorithm>
#include <cstdlib>

#include "shell/image_loader.h"

void CPortraitSlots::Set(int slot, int image) {
  if (slot < 0 || slot > 2) return;
  SSlot& cur = current_[static_cast<size_t>(slot)];
  // A picture already fading out is dropped at once and does not move to outgoing_.
  if (cur.fade < 0) cur = SSlot{};
  const bool empty = cur.image == -1;
  if (image != -1 || empty) {
    if (!empty) outgoing_[static_cast<size_t>(slot)] = SSlot{cur.image, -255};
    cur = image == -1 ? SSlot{} : SSlot{image, 1};
  } else {
    cur.fade = -255;
  }
}

// Both sides of a swap take 32 steps: 1 reaches 249 after 31 and is then capped at 255, while -255
// reaches -7 and then 0. outgoing_ is stepped last, so a swap answers 1 until its final step,
// which answers 2.
int CPortraitSlots::Step() {
  int result = 0;
  auto step = [&result](SSlot& s) {
    if (s.image == -1) return;
    if (s.fade < 0) {
      s.fade = std::min(s.fade + 8, 0);
      if (s.fade == 0)
        s = SSlot{};
      else
        result = 1;
    } else if (s.fade == 0) {
      s = SSlot{};
    } else if (s.fade < 255) {
      s.fade = std::min(s.fade + 8, 255);
      result = 2;
    }
  };
  for (SSlot& s : current_) step(s);
  for (SSlot& s : outgoing_) step(s);
  return result;
}

void CPortraitSlots::Clear() {
  current_.fill(SSlot{});
  outgoing_.fill(SSlot{});
}

bool CPortraitSlots::IsFading() const {
  return std::any_of(current_.begin(), current_.end(), [](const SSlot& s) {
    return s.image != -1 && s.fade != 0 && s.fade != 255;
  });
}

// Pictures on their way out end as empty slots, those on their way in at full strength.
void CPortraitSlots::Finish() {
  outgoing_.fill(SSlot{});
  for (SSlot& s : current_) {
    if (s.fade <= 0)
      s = SSlot{};
    else
      s.fade = 255;
  }
}

void CPortraitSlots::Draw(OrlendGameBase::CBltSupport& blt, platform::CPlane& plane,
                          int background, bool withOutgoing) const {
  if (background != -1) blt.BltFastByIndex(plane, background, 0, 0);
  for (int i = 0; i < 3; ++i) {
    const SSlot& s = current_[static_cast<size_t>(i)];
    if (s.image == -1) continue;
    const platform::CPlane& picture = GetImage(s.image);
    const int w = picture.Width();
    const int h = picture.Height();
    // The columns are centred at 80, 160 and 240: a picture 100 wide stands at 30, 110 or 190.
    int x = std::max(80 * i + (160 - w) / 2, 0);
    int y = std::max((240 - h) / 2, 0);
    if (x + w > 320) x = 320 - w;
    if (y + h > 240) y = 240 - h;
    const int ratio = std::min(std::abs(s.fade), 255);
    if (ratio > 0) blt.BlendBltFastByIndex(plane, s.image, x, y + 16, ratio);
  }
  if (!withOutgoing) return;
  for (int i = 0; i < 3; ++i) {
    const SSlot& s = outgoing_[static_cast<size_t>(i)];
    if (s.image == -1) continue;
    const platform::CPlane& picture = GetImage(s.image);
    const int ratio = std::min(std::abs(s.fade), 255);
    if (ratio > 0)
      blt.BlendBltFastByIndex(plane, s.image, 80 * i + (160 - picture.Width()) / 2,
                              (240 - picture.Height()) / 2, ratio);
  }
}

void CPortraitSlots::MarkDirty(std::vector<platform::Rect>& list) const {
  for (int i = 0; i < 3; ++i) {
    const SSlot& s = current_[static_cast<size_t>(i)];
    if (s.image == -1) continue;
    const platform::CPlane& picture = GetImage(s.image);
    const int x = std::max(80 * i + (160 - picture.Width()) / 2, 0);
    const int y = std::max((240 - picture.Height()) / 2, 0);
    const int right = std::min(x + picture.Width(), 320);
    const int bottom = std::min(y + picture.Height(), 240);
    list.push_back(platform::Rect{x, y, right, bottom});
    if (s.fade != 0 && s.fade != 255) list.push_back(platform::Rect{0, 0, 320, 240});
  }
}
