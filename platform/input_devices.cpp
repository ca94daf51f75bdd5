/*
 * Turns pad states into code tables, plays scripted input and keeps the process-wide keyboard and
 * pads. LoadScript parses text into events ordered by frame, and AdvanceTo applies the due ones
 * through the same setters that direct callers use. SetPadCount has to come before pad events fall
 * due, since an event for an absent pad is used up without effect. One mutex guards the global
 * pointers, while CScriptedInput itself takes no lock.
 */
#include "platform/input_devices.h"

#include <algorithm>
#include <charconv>
#include <mutex>

namespace platform {

// Cross keys and stick are combined with OR, and the threshold itself counts: axisX -16384 sets
// left, -16383 does not. Left and right can both be set when the cross and the stick disagree.
void PadStateToCodes(const SPadState& pad, int buttonCount, KeyStateTable& out) {
  out.fill(0);
  out[kPadCodeUp] = (pad.up || pad.axisY <= -kPadAxisThreshold) ? 1 : 0;
  out[kPadCodeDown] = (pad.down || pad.axisY >= kPadAxisThreshold) ? 1 : 0;
  out[kPadCodeLeft] = (pad.left || pad.axisX <= -kPadAxisThreshold) ? 1 : 0;
  out[kPadCodeRight] = (pad.right || pad.axisX >= kPadAxisThreshold) ? 1 : 0;
  // The cap keeps the shift below the 32 bits of the button word and the highest index written at
  // 4 + 31 = 35. A negative count writes no buttons.
  if (buttonCount > kPadButtonCount) buttonCount = kPadButtonCount;
  for (int n = 0; n < buttonCount; ++n) {
    out[kPadCodeButton0 + n] = ((pad.buttons >> n) & 1u) ? 1 : 0;
  }
}

void CScriptedInput::ReadState(KeyStateTable& out) { out = keys_; }

int CScriptedInput::PadCount() const { return static_cast<int>(pads_.size()); }

bool CScriptedInput::ReadPad(int index, SPadState& out) {
  if (index < 0 || index >= PadCount()) {
    out = SPadState{};
    return false;
  }
  out = pads_[static_cast<size_t>(index)];
  return true;
}

void CScriptedInput::SetKey(int code, bool held) {
  if (code < 0 || code >= kKeyCodeCount) return;
  keys_[static_cast<size_t>(code)] = held ? 1 : 0;
}

// Pads stay attached and only become idle, axes included, so PadCount does not change.
void CScriptedInput::ReleaseAll() {
  keys_.fill(0);
  for (auto& p : pads_) p = SPadState{};
}

void CScriptedInput::SetPadCount(int count) {
  // Replaces every pad, so held buttons and axes are lost even when the count stays the same. A
  // negative count gives no pads.
  pads_.assign(static_cast<size_t>(count < 0 ? 0 : count), SPadState{});
}

void CScriptedInput::SetPadButton(int pad, int button, bool held) {
  if (pad < 0 || pad >= PadCount() || button < 0 || button >= kPadButtonCount) return;
  uint32_t bit = 1u << button;
  auto& p = pads_[static_cast<size_t>(pad)];
  p.buttons = held ? (p.buttons | bit) : (p.buttons & ~bit);
}

void CScriptedInput::SetPadDirection(int pad, int padCode, bool held) {
  if (pad < 0 || pad >= PadCount()) return;
  auto& p = pads_[static_cast<size_t>(pad)];
  switch (padCode) {
    case kPadCodeUp: p.up = held; break;
    case kPadCodeDown: p.down = held; break;
    case kPadCodeLeft: p.left = held; break;
    case kPadCodeRight: p.right = held; break;
    default: break;
  }
}

void CScriptedInput::SetPadAxes(int pad, int16_t x, int16_t y) {
  if (pad < 0 || pad >= PadCount()) return;
  pads_[static_cast<size_t>(pad)].axisX = x;
  pads_[static_cast<size_t>(pad)].axisY = y;
}

namespace {

// Splits a line at blanks.
std::vector<std::string_view> Words(std::string_view line) {
  // The words are views into the caller's text and hold no copy. A carriage return counts as a
  // blank, so lines ending in CR LF parse like the others.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be the number: "12x" fails because parsing stops at the x, and a value too
// large for T fails as well.
template <typename T>
bool ParseNumber(std::string_view s, T& value) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

int CScriptedInput::LoadScript(std::string_view text) {
  // Events gather here first, so a bad line returns with script_ and scriptPos_ still as they
  // were.
  std::vector<SEvent> events;
  int lineNo = 0;
  size_t pos = 0;
  // Using <= gives a pass to the empty rest after a final newline; the breaks on end ==
  // text.size() then finish the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    auto w = Words(line);
    if (w.empty() || w[0].front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    SEvent e;
    if (!ParseNumber(w[0], e.frame) || e.frame < 0) return lineNo;
    if (w.size() == 2 && w[1] == "release") {
      e.kind = 2;
    } else if (w.size() == 4 && w[1] == "key") {
      int held = 0;
      e.kind = 0;
      if (!ParseNumber(w[2], e.code) || e.code < 0 || e.code >= kKeyCodeCount) return lineNo;
      if (!ParseNumber(w[3], held) || (held != 0 && held != 1)) return lineNo;
      e.held = held == 1;
    } else if (w.size() == 5 && w[1] == "pad") {
      int held = 0;
      e.kind = 1;
      // No upper limit is checked, as the pad count may be set after loading; the setters test the
      // index when the event is applied.
      if (!ParseNumber(w[2], e.index) || e.index < 0) return lineNo;
      if (!ParseNumber(w[3], e.code) || e.code < 0 || e.code >= kPadCodeButton0 + kPadButtonCount)
        return lineNo;
      if (!ParseNumber(w[4], held) || (held != 0 && held != 1)) return lineNo;
      e.held = held == 1;
    } else {
      return lineNo;
    }
    events.push_back(e);
    if (end == text.size()) break;
  }
  // Keep the order of the text for changes of one frame; sort by frame only.
  std::stable_sort(events.begin(), events.end(),
                   [](const SEvent& a, const SEvent& b) { return a.frame < b.frame; });
  script_ = std::move(events);
  // The new script starts from its first event. Keys and pads still held from before stay held.
  scriptPos_ = 0;
  return 0;
}

// The position only moves forward. With events at frames 3, 3 and 7, AdvanceTo(5) applies two and
// AdvanceTo(7) the third; a smaller frame afterwards changes nothing.
void CScriptedInput::AdvanceTo(int64_t frame) {
  while (scriptPos_ < script_.size() && script_[scriptPos_].frame <= frame) {
    const SEvent& e = script_[scriptPos_++];
    switch (e.kind) {
      case 0: SetKey(e.code, e.held); break;
      case 1:
        // Codes 0 to 3 are directions and the rest buttons, so code 6 becomes button 2.
        if (e.code < kPadCodeButton0) SetPadDirection(e.index, e.code, e.held);
        else SetPadButton(e.index, e.code - kPadCodeButton0, e.held);
        break;
      default: ReleaseAll(); break;
    }
  }
}

namespace {
std::mutex g_inputMutex;
std::shared_ptr<IKeyboard> g_keyboard;
std::shared_ptr<IJoypads> g_pads;

// Call with g_inputMutex held. When both devices are missing, one object fills both places, so a
// script loaded into it drives keys and pads together; a device already set is kept.
void EnsureDefaults() {
  if (!g_keyboard || !g_pads) {
    auto headless = std::make_shared<CScriptedInput>();
    if (!g_keyboard) g_keyboard = headless;
    if (!g_pads) g_pads = headless;
  }
}
}  // namespace

// A null pointer clears that place, and the next getter call fills it with a new headless
// instance.
void SetInputDevices(std::shared_ptr<IKeyboard> keyboard, std::shared_ptr<IJoypads> pads) {
  std::lock_guard<std::mutex> lock(g_inputMutex);
  g_keyboard = std::move(keyboard);
  g_pads = std::move(pads);
}

std::shared_ptr<IKeyboard> GetKeyboard() {
  std::lock_guard<std::mutex> lock(g_inputMutex);
  EnsureDefaults();
  return g_keyboard;
}

std::shared_ptr<IJoypads> GetJoypads() {
  std::lock_guard<std::mutex> lock(g_inputMutex);
  EnsureDefaults();
  return g_pads;
}

}  // namespace platform
