// Plays a score into samples: each note through its instrument, the drums from noise and
// swept sines, an echo and a reverb. The result is one loop: whatever rings past the end
// (a release, an echo, the reverb's tail) is folded onto the start, so the file repeats
// without a seam.
#pragma once

#include <string>
#include <vector>

#include "music/score.h"

namespace music {

struct SRendered {
  std::string error;
  std::vector<float> samples;  // -1 .. 1, mono
};

SRendered Render(const SScore& score, int rate);

}  // namespace music
