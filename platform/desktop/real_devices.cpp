/*
 * Gathers Qt keyboard and message box with SDL pads and sound; where an SDL factory returns null,
 * a scripted pad or recording sound object fills the slot and the matching flag keeps its default.
 */
#include "platform/real_devices.h"

#include "platform/qt_message_box.h"
#include "platform/sdl_pad.h"
#include "platform/sdl_sound_backend.h"

namespace platform {

SRealDevices MakeRealDevices(std::function<QWidget*()> owner) {
  SRealDevices d;
  d.keyboard = std::make_shared<CQtKeyboard>();
  if (auto pads = MakeSdlJoypads()) {
    d.pads = std::move(pads);
    d.padsAreReal = true;
  } else {
    d.pads = std::make_shared<CScriptedInput>();
  }
  if (auto sound = MakeSdlSoundBackend()) {
    d.sound = std::move(sound);
    d.soundIsReal = true;
  } else {
    d.sound = std::make_shared<CRecordingSoundBackend>();
  }
  d.messageBox = std::make_shared<CQtMessageBox>(std::move(owner));
  return d;
}

}  // namespace platform
