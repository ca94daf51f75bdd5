#include "platform/sdl_pad.h"

#include "platform/frame_clock.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Buttons of a game controller in the order the key configuration counts them.
constexpr SDL_GameControllerButton kButtons[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
};
constexpr int kButtonsCount = sizeof kButtons / sizeof kButtons[0];

class CSdlJoypads final : public IJoypads {
 public:
  ~CSdlJoypads() override {
    Close();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    // The last SDL user lets go of SDL itself, so it frees what it keeps.
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }

  int PadCount() const override {
    const_cast<CSdlJoypads*>(this)->Refresh();
    return static_cast<int>(pads_.size());
  }

  bool ReadPad(int index, SPadState& out) override {
    out = SPadState{};
    Refresh();
    if (index < 0 || index >= static_cast<int>(pads_.size())) return false;
    const SPad& p = pads_[static_cast<size_t>(index)];
    if (p.controller) {
      SDL_GameController* c = p.controller;
      out.axisX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
      out.axisY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
      out.up = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
      out.down = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
      out.left = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
      out.right = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
      for (int i = 0; i < kButtonsCount; ++i)
        if (SDL_GameControllerGetButton(c, kButtons[i])) out.buttons |= 1u << i;
      // Triggers count as the next two buttons when pressed past half way.
      if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kPadAxisThreshold)
        out.buttons |= 1u << kButtonsCount;
      if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kPadAxisThreshold)
        out.buttons |= 1u << (kButtonsCount + 1);
      return true;
    }
    SDL_Joystick* j = p.joystick;
    if (SDL_JoystickNumAxes(j) >= 2) {
      out.axisX = SDL_JoystickGetAxis(j, 0);
      out.axisY = SDL_JoystickGetAxis(j, 1);
    }
    if (SDL_JoystickNumHats(j) >= 1) {
      const Uint8 hat = SDL_JoystickGetHat(j, 0);
      out.up = hat & SDL_HAT_UP;
      out.down = hat & SDL_HAT_DOWN;
      out.left = hat & SDL_HAT_LEFT;
      out.right = hat & SDL_HAT_RIGHT;
    }
    const int n = std::min(SDL_JoystickNumButtons(j), kPadButtonCount);
    for (int i = 0; i < n; ++i)
      if (SDL_JoystickGetButton(j, i)) out.buttons |= 1u << i;
    return true;
  }

 private:
  struct SPad {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
  };

  // Takes the devices' new state, and re-opens the list when pads came or went. With no
  // pad attached only a pad plugged in can change anything: that is looked for a few times
  // a second, not at every frame (each look asks the system several times).
  void Refresh() {
    if (pads_.empty()) {
      const int64_t now = MonotonicMicros();
      if (now - lastLook_ < kLookInterval) return;
      lastLook_ = now;
    }
    SDL_PumpEvents();
    SDL_GameControllerUpdate();
    SDL_JoystickUpdate();
    const int n = SDL_NumJoysticks();
    bool changed = n != static_cast<int>(pads_.size());
    for (const SPad& p : pads_) {
      SDL_Joystick* j = p.controller ? SDL_GameControllerGetJoystick(p.controller) : p.joystick;
      if (!SDL_JoystickGetAttached(j)) changed = true;
    }
    if (!changed) return;
    Close();
    for (int i = 0; i < n; ++i) {
      SPad pad;
      if (SDL_IsGameController(i)) pad.controller = SDL_GameControllerOpen(i);
      if (!pad.controller) pad.joystick = SDL_JoystickOpen(i);
      if (pad.controller || pad.joystick) pads_.push_back(pad);
    }
  }

  void Close() {
    for (SPad& p : pads_) {
      if (p.controller) SDL_GameControllerClose(p.controller);
      if (p.joystick) SDL_JoystickClose(p.joystick);
    }
    pads_.clear();
  }

  static constexpr int64_t kLookInterval = 250000;
  std::vector<SPad> pads_;
  int64_t lastLook_ = INT64_MIN / 2;
};

}  // namespace

std::unique_ptr<IJoypads> MakeSdlJoypads() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
  return std::make_unique<CSdlJoypads>();
}

}  // namespace platform
