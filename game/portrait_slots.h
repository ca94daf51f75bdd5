// The three portrait slots of talk scenes (0 left, 1 centre, 2 right) with their fades.
// Each slot has a current picture and an outgoing one, each with a fade value: v > 0
// fading in (255 shown), v < 0 fading out (−255 full), 0 empty.
#pragma once

#include <array>
#include <vector>

#include "shell/blt_support.h"

class CPortraitSlots {
 public:
  struct SSlot {
    int image = -1;
    int fade = 0;
  };

  // Slots outside 0..2 are ignored. A slot fading out is emptied first; a picture (or
  // an empty slot) starts a cross-fade from the old picture; −1 fades the shown picture
  // out.
  void Set(int slot, int image);
  // One frame of fading; 0 nothing fading, 1 fading out, 2 fading in (from the last slot
  // examined that still fades).
  int Step();
  void Clear();
  bool IsFading() const;
  void Finish();
  // The talk-scene background (−1 none) opaque at (0, 0), then the current pictures, and
  // the outgoing ones when asked.
  void Draw(OrlendGameBase::CBltSupport& blt, platform::CPlane& plane, int background,
            bool withOutgoing) const;
  // Adds the rectangles the pictures cover; a fading picture adds the whole screen.
  void MarkDirty(std::vector<platform::Rect>& list) const;

  const SSlot& Current(int slot) const { return current_.at(static_cast<size_t>(slot)); }
  const SSlot& Outgoing(int slot) const { return outgoing_.at(static_cast<size_t>(slot)); }

 private:
  std::array<SSlot, 3> current_{};
  std::array<SSlot, 3> outgoing_{};
};
