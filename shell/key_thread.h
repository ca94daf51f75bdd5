// The game's 24 virtual buttons from the keyboard and one joypad, with key repeat per
// button, a suppress mask that makes buttons wait for their release, and the key
// configuration of the fifteen remappable commands ("save\key.cfg").
//
// Despite its name nothing here runs on a thread of its own: the frame loop and the
// input settings dialog call it on the game thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/input_devices.h"

class CKeyThread {
 public:
  struct SConfigData {
    int32_t command = 0;  // button 0..14
    int32_t device = 0;   // 0 keyboard, 1 pad
    int32_t code = 0;     // scan code, or pad code (0..3 directions, 4 + n button n)
    bool operator==(const SConfigData&) const = default;
  };

  static constexpr int kButtonCount = 24;
  static constexpr int kCommandCount = 15;
  static constexpr int kVirtualKeyCount = 88;
  static constexpr int kPadButtonsRead = 20;
  static constexpr int kRepeatOnce = 128;

  // Buttons with fixed meanings.
  enum : int {
    kButtonUp = 10,
    kButtonLeft = 11,
    kButtonDown = 12,
    kButtonRight = 13,
    kButtonLook = 14,
    kButtonUpLeft = 15,
    kButtonUpRight = 16,
    kButtonDownLeft = 17,
    kButtonDownRight = 18,
    kButtonEscape = 19,
    kButtonAlt = 20,
    kButtonEnter = 21,
    kButtonF1 = 22,
    kButtonTab = 23,
  };

  // Devices default to the process-wide ones (platform::GetKeyboard / GetJoypads).
  CKeyThread();
  explicit CKeyThread(std::string configPath);
  CKeyThread(std::string configPath, std::shared_ptr<platform::IKeyboard> keyboard,
             std::shared_ptr<platform::IJoypads> pads);

  void Init();

  uint32_t GetInputMask();
  bool GetButton(int button);
  void SetRepeat(int button, int value);
  void SetAllRepeat(int value);
  void SetDirectionRepeat(int value);
  void SetCommandRepeat(int value);
  void SuppressButton(int button);
  void SuppressButtons(uint32_t mask);
  void EnablePad(bool on);
  // 0 fast, 1 normal, 2 slow.
  void SetSpeed(int speed) { speed_ = speed; }
  int GetSpeed() const { return speed_; }

  void SetDefaultBindings();
  void ApplyBindings();
  // 0 loaded; 1 the file cannot be read; 2 fewer than 4 bytes; 3 fewer records than the
  // header counts (list unchanged in 1..3); 4 the check sum differs: the defaults come
  // back, the error box is shown and the defaults are saved.
  int Load();
  // Load from a file image already in memory (same results; 1 is never returned).
  int LoadFromMemory(const uint8_t* data, size_t size);
  void LoadIfEmpty();
  int Reload() { return Load(); }
  // 0 written; 1 the file cannot be written (error box); 2 the list is empty (the file is
  // left as it was).
  [[nodiscard]] int Save();

  void BeginKeyConfig(int command, bool pad);
  void CancelKeyConfig();
  void KeyConfigStep();
  bool IsKeyConfigMode() const { return keyConfigMode_; }
  int GetConfigCommand() const { return configCommand_; }

  // -1 when the command has no binding on that device.
  int GetBoundCode(int command, bool pad) const;
  // Display name (CP932) of a scan code, or of 256 + a pad code.
  static const std::string& GetKeyName(int code);
  // Lowest code pushed at the last poll (held now, not before), -1 when none.
  int FindPushedKey(int device) const;
  bool IsReservedKey(int code) const { return reserved_.count(code) != 0; }

  int GetPadNumber() const { return padNumber_; }
  const std::vector<SConfigData>& GetBindings() const { return bindings_; }
  void SetBindings(std::vector<SConfigData> list) { bindings_ = std::move(list); }
  const std::string& GetConfigPath() const { return configPath_; }

  // The file image of a binding list: header (count << 16 | sum) and the records.
  static std::vector<uint8_t> Encode(const std::vector<SConfigData>& list);
  static std::vector<SConfigData> DefaultBindings();

 private:
  void Poll();
  bool VirtualKeyHeld(int key) const;
  void Bind(int key, int device, int code);

  std::shared_ptr<platform::IKeyboard> keyboard_;
  std::shared_ptr<platform::IJoypads> pads_;
  bool padEnabled_ = true;
  int padNumber_ = 0;

  // Per device the state of this poll and the one before.
  std::array<platform::KeyStateTable, 2> current_{};
  std::array<platform::KeyStateTable, 2> previous_{};
  // Each virtual key is the OR of its bound (device, code) pairs.
  std::array<std::vector<std::pair<int, int>>, kVirtualKeyCount> virtualKeys_;

  uint32_t suppressMask_ = 0xFFFFFFFFu;
  std::array<int32_t, 32> repeat_{};
  std::array<int32_t, 32> counter_{};
  uint32_t heldMask_ = 0;
  int speed_ = 1;
  std::string configPath_;
  bool keyConfigMode_ = false;
  int configCommand_ = -1;
  int configDevice_ = 0;
  std::set<int> reserved_;
  std::vector<SConfigData> bindings_;
  SConfigData kept_{};
};
