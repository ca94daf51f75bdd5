// The dungeon scene's screen fade: a grey level added to the whole picture (toward white)
// or subtracted from it (toward black), growing over a fade-out and shrinking over a
// fade-in. The game logic waits while a fade runs.
#pragma once

#include "platform/plane.h"

class CScreenFade {
 public:
  // out: fade-out (else fade-in); white: add the grey (else subtract it); dim: half strength.
  // While a fade runs, a request in its own direction is ignored and one in the other
  // direction restarts it with the new length, keeping its direction.
  void Start(bool out, bool white, int length, bool dim = false);
  // One frame; true while the fade runs.
  bool Step();
  // The grey level of this frame (0 when no fade runs).
  int GetGrey() const;
  void Draw(platform::CPlane& back) const;
  bool IsRunning() const { return length_ > 0; }
  bool IsFadingOut() const { return out_; }
  bool IsWhite() const { return white_; }
  bool IsDim() const { return dim_; }
  int GetLength() const { return length_; }

  // Set when a fade-out has reached full strength; a fade-in clears it.
  bool done = false;

 private:
  bool out_ = false;
  bool white_ = false;
  bool dim_ = false;
  int length_ = 0;
  int counter_ = 0;
  mutable platform::CPlane layer_;  // the grey drawn over the screen, reused between frames
};
