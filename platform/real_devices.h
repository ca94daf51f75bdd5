// The devices of a normal run with a display, made in one place: the Qt keyboard (fed by
// the game window's key and focus events), SDL2 pads, SDL2_mixer sound and Qt message
// boxes. A device that cannot start falls back to its headless form, so the game still
// runs (silently, or without pads).
#pragma once

#include <functional>
#include <memory>

#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/qt_keyboard.h"
#include "platform/sound_backend.h"

class QWidget;

namespace platform {

struct SRealDevices {
  std::shared_ptr<CQtKeyboard> keyboard;
  std::shared_ptr<IJoypads> pads;
  std::shared_ptr<ISoundBackend> sound;
  std::shared_ptr<IMessageBox> messageBox;
  bool soundIsReal = false;
  bool padsAreReal = false;
};

// `owner` gives the window that owns message boxes (asked at each box).
SRealDevices MakeRealDevices(std::function<QWidget*()> owner = {});

}  // namespace platform
