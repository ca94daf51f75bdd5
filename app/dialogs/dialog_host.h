// What the settings dialogs need of the application besides the process-wide settings
// records: the request flags the frame loop carries out, the sound settings, the key
// input, the current run's rule record and the item names. The application object
// provides it; tests pass a fake.
#pragma once

#include <cstdint>
#include <string>

class CKeyThread;
struct SSpecialRule;

class ISettingsDialogHost {
 public:
  virtual ~ISettingsDialogHost() = default;
  // Switch to (1) or from (0) double speed on the next frame.
  virtual void RequestSpeed(int doubleSpeed) = 0;
  // Re-apply the speed and drawing settings on the next frame.
  virtual void RequestSpeedSettings() = 0;
  virtual void ApplySoundSettings() = 0;
  // The program's own master volume, 0..65535; never stored in the settings.
  virtual void ScaleMixerVolume(uint32_t level) = 0;
  // The master volume the sound dialog opens with (the largest remembered level).
  virtual uint32_t GetStartupMixerVolume() const = 0;
  // Remembers the current master volume as the one the dialog opens with next time.
  virtual void StoreMixerVolume() = 0;
  // Null while no key input exists; the input settings dialog then does nothing.
  virtual CKeyThread* GetKeyThread() = 0;
  // The rule record of the run in progress; null when there is none.
  virtual const SSpecialRule* GetRunRule() const = 0;
  // Item name of a kind (CP932); empty when the kind is unknown.
  virtual std::string GetItemName(uint16_t kind) const = 0;
  // A key went down or up while a dialog that takes keys has the focus (scan code), so
  // the key input sees it as it sees the game window's keys.
  virtual void OnDialogKey(int scanCode, bool down) = 0;
};
