// What the scene tests share to drive a scene: the frames of a button press. (A factory
// whose scenes do nothing is the shell's own CSceneFactoryNull.)
#pragma once

#include <cstdint>

namespace testsupport {

// One frame of the scene with the buttons held.
template <class TScene>
void Frame(TScene& scene, uint32_t buttons) {
  uint32_t mask = buttons;
  scene.OnMove(&mask);
}

// A press as a player makes it: a frame without buttons (a scene ignores buttons held
// since it opened), one with them, one without.
template <class TScene>
void Press(TScene& scene, uint32_t buttons) {
  Frame(scene, 0);
  Frame(scene, buttons);
  Frame(scene, 0);
}

}  // namespace testsupport
