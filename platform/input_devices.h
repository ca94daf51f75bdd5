// Input devices as the button code sees them: a keyboard read as a 256-entry state table
// indexed by DirectInput-style scan codes (the codes key.cfg stores), and joypads read as
// buttons and axes. The real devices (Qt key events, SDL2 game controllers) live in their
// own files; the headless form here takes its state from a script or a test. The scan
// codes are named in platform/scan_codes.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr int kKeyCodeCount = 256;
using KeyStateTable = std::array<uint8_t, kKeyCodeCount>;  // nonzero while held

class IKeyboard {
 public:
  virtual ~IKeyboard() = default;
  // Copies the keys held right now into `out`.
  virtual void ReadState(KeyStateTable& out) = 0;
};

// One pad as read at a poll. Axes run from -32768 to 32767 (positive x right, positive y
// down); the four direction flags come from the pad's cross keys.
constexpr int kPadButtonCount = 32;
struct SPadState {
  int16_t axisX = 0;
  int16_t axisY = 0;
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  uint32_t buttons = 0;  // bit n: button n held
};

// Pad codes as the key configuration numbers them: 0 up, 1 down, 2 left, 3 right,
// 4 + n button n.
constexpr int kPadCodeUp = 0;
constexpr int kPadCodeDown = 1;
constexpr int kPadCodeLeft = 2;
constexpr int kPadCodeRight = 3;
constexpr int kPadCodeButton0 = 4;
// An axis counts as a direction beyond half its travel.
constexpr int kPadAxisThreshold = 16384;

// Turns a pad's state into the code table (directions from the cross keys or the stick,
// `buttonCount` buttons from code 4).
void PadStateToCodes(const SPadState& pad, int buttonCount, KeyStateTable& out);

class IJoypads {
 public:
  virtual ~IJoypads() = default;
  // Pads attached now.
  virtual int PadCount() const = 0;
  // Reads pad `index`; false (and `out` cleared) when there is no such pad.
  virtual bool ReadPad(int index, SPadState& out) = 0;
};

// Headless form of both devices: keys and pads are set by the test or by a script.
class CScriptedInput : public IKeyboard, public IJoypads {
 public:
  void ReadState(KeyStateTable& out) override;
  int PadCount() const override;
  bool ReadPad(int index, SPadState& out) override;

  void SetKey(int code, bool held);  // codes outside 0..255 are ignored
  void ReleaseAll();
  void SetPadCount(int count);  // pads 0..count-1 exist, all idle
  void SetPadButton(int pad, int button, bool held);
  void SetPadDirection(int pad, int padCode, bool held);  // padCode 0..3
  void SetPadAxes(int pad, int16_t x, int16_t y);

  // Script of timed changes, one per line: "<frame> key <code> <0|1>",
  // "<frame> pad <index> <padcode> <0|1>" or "<frame> release"; blank lines and lines
  // beginning with "#" are skipped. Returns 0, or the 1-based number of the first bad line.
  int LoadScript(std::string_view text);
  // Applies every scripted change whose frame is <= `frame` and not yet applied.
  void AdvanceTo(int64_t frame);

 private:
  struct SEvent {
    int64_t frame = 0;
    int kind = 0;  // 0 key, 1 pad code, 2 release all
    int index = 0;
    int code = 0;
    bool held = false;
  };
  KeyStateTable keys_{};
  std::vector<SPadState> pads_;
  std::vector<SEvent> script_;
  size_t scriptPos_ = 0;
};

// The devices in use, chosen at start. Until set, a shared headless instance serves both.
void SetInputDevices(std::shared_ptr<IKeyboard> keyboard, std::shared_ptr<IJoypads> pads);
std::shared_ptr<IKeyboard> GetKeyboard();
std::shared_ptr<IJoypads> GetJoypads();

}  // namespace platform
