/*
 * Turns keyboard and pad state into a mask of virtual buttons and manages the player's key
 * settings. GetInputMask polls both devices into current_, keeping the last state in previous_,
 * and GetButton then applies suppression and auto-repeat to each button. bindings_ is the editable
 * list that is saved and loaded; virtualKeys_ is the lookup table ApplyBindings builds from it
 * plus the fixed keys. Init must run first to obtain the devices and load the settings. While a
 * key is being configured, GetInputMask drives that dialogue instead and reports no buttons.
 */
#include "shell/key_thread.h"

#include <algorithm>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "shell/file.h"

namespace {

constexpr const char* kDefaultConfigPath = "save\\key.cfg";

// Keyboard key and pad code of each remappable command, in command order.
constexpr int kDefaultKeys[CKeyThread::kCommandCount][2] = {
    {44, 4},  {45, 5},  {46, 6},   {47, 7},   {30, 8},   {31, 9},   {32, 10}, {33, 11},
    {17, 12}, {57, 13}, {200, 0},  {203, 2},  {208, 1},  {205, 3},  {38, 14},
};

// Fixed keyboard keys, bound after the configured ones in this order.
constexpr int kFixedKeys[][2] = {
    {10, 72}, {11, 75}, {12, 80}, {13, 77}, {15, 71}, {16, 73}, {17, 79},
    {18, 81}, {19, 1},  {20, 56}, {20, 184}, {21, 28}, {22, 59}, {23, 15},
};

// Keyboard codes that key configuration refuses. Each code in kFixedKeys is among them, so the
// player cannot give a fixed key a second meaning; a key added there belongs here as well.
constexpr int kReservedKeys[] = {79, 80,  81,  75,  77,  71,  72,  73,  56,  184, 28,
                                 1,  59,  15,  123, 121, 112, 219, 220, 221, 183};

// Adds the low and high 16-bit halves of the three fields, modulo 65536. The record {0, 0, 44}
// gives 44, while a field of -1 adds 0xFFFF twice.
uint16_t RecordSum(const CKeyThread::SConfigData& r) {
  uint32_t sum = 0;
  for (int32_t v : {r.command, r.device, r.code}) {
    uint32_t u = static_cast<uint32_t>(v);
    sum += (u & 0xFFFFu) + (u >> 16);
  }
  return static_cast<uint16_t>(sum);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

CKeyThread::CKeyThread() : CKeyThread(kDefaultConfigPath) {}

CKeyThread::CKeyThread(std::string configPath)
    : CKeyThread(std::move(configPath), nullptr, nullptr) {}

// Devices passed as null are filled in by Init with the platform's own; given ones are kept.
CKeyThread::CKeyThread(std::string configPath, std::shared_ptr<platform::IKeyboard> keyboard,
                       std::shared_ptr<platform::IJoypads> pads)
    : keyboard_(std::move(keyboard)), pads_(std::move(pads)), configPath_(std::move(configPath)) {}

void CKeyThread::Init() {
  heldMask_ = 0;
  keyConfigMode_ = false;
  configCommand_ = -1;
  configDevice_ = 0;
  // Every button waits for its first release, so keys held while the game starts do not
  // fire.
  suppressMask_ = 0xFFFFFFFFu;
  repeat_.fill(0);
  counter_.fill(0);
  if (!keyboard_) keyboard_ = platform::GetKeyboard();
  if (!pads_) pads_ = platform::GetJoypads();
  padEnabled_ = true;
  // Pad 0 when it exists, else pad 1.
  padNumber_ = (pads_ && pads_->PadCount() > 0) ? 0 : 1;
  current_ = {};
  previous_ = {};
  SetDefaultBindings();
  // The defaults are already in place, so a missing or too short file leaves them active and Save
  // writes them out as the new file.
  if (Load() != 0 && Save() != 0) LogFailure("the key settings could not be written");
  reserved_.clear();
  reserved_.insert(std::begin(kReservedKeys), std::end(kReservedKeys));
}

void CKeyThread::Poll() {
  // The old state must be saved before the new one is read: FindPushedKey compares the two to tell
  // a fresh push from a key held down. A second Poll in the same frame would hide that push.
  previous_ = current_;
  if (keyboard_) keyboard_->ReadState(current_[0]);
  else current_[0].fill(0);
  platform::SPadState pad;
  if (padEnabled_ && pads_ && pads_->ReadPad(padNumber_, pad)) {
    platform::PadStateToCodes(pad, kPadButtonsRead, current_[1]);
  } else {
    // The switched-off pad reads as a pad that does not exist.
    current_[1].fill(0);
  }
}

bool CKeyThread::VirtualKeyHeld(int key) const {
  if (key < 0 || key >= kVirtualKeyCount) return false;
  // A button may have several bindings on either device, and one held key is enough. The indices
  // need no check here because Bind refused those out of range.
  for (const auto& [device, code] : virtualKeys_[static_cast<size_t>(key)]) {
    if (current_[static_cast<size_t>(device)][static_cast<size_t>(code)] != 0) return true;
  }
  return false;
}

void CKeyThread::Bind(int key, int device, int code) {
  if (key < 0 || key >= kVirtualKeyCount || device < 0 || device > 1 || code < 0 ||
      code >= platform::kKeyCodeCount)
    return;
  virtualKeys_[static_cast<size_t>(key)].emplace_back(device, code);
}

uint32_t CKeyThread::GetInputMask() {
  // KeyConfigStep does its own Poll, so the devices are read once per call either way. Returning 0
  // keeps the key being chosen from acting on the scene.
  if (keyConfigMode_) {
    KeyConfigStep();
    return 0;
  }
  Poll();
  uint32_t mask = 0;
  for (int i = 0; i < kButtonCount; ++i) {
    if (GetButton(i)) mask |= 1u << i;
  }
  return mask;
}

// Each call advances the button's repeat counter, so call it once per frame and button; an extra
// call would speed up the repeat. A repeat value of 0 reports the button for as long as it is
// held.
bool CKeyThread::GetButton(int i) {
  if (i < 0 || i >= 32) return false;
  const uint32_t bit = 1u << i;
  bool pressed = VirtualKeyHeld(i);
  // A suppressed button stays silent until a call finds it released; only then is its bit cleared,
  // and the next press counts.
  if ((suppressMask_ & bit) && pressed) return false;
  suppressMask_ &= ~bit;
  int r = repeat_[static_cast<size_t>(i)];
  if (r == 0) return pressed;
  int32_t& counter = counter_[static_cast<size_t>(i)];
  if (!pressed) {
    counter = 0;
    heldMask_ &= ~bit;
    return false;
  }
  if (r != kRepeatOnce) {
    // Speed 0 halves the delay and speed 2 doubles it, measured in calls. Other speeds use the
    // value as set.
    if (speed_ == 0) r /= 2;
    else if (speed_ == 2) r *= 2;
  }
  if (counter > 0) {
    // A kRepeatOnce counter is not run down, so while it is positive the button stays quiet until
    // its release resets it.
    if (r != kRepeatOnce) --counter;
    return false;
  }
  // The first press waits the full delay, later repeats an eighth of it. With r = 16 the button
  // fires, is quiet for 16 calls, fires again, and from then on is quiet for 16 >> 3 = 2 calls
  // between hits. Below 8 the shift gives 0, so it then fires on every call.
  counter = (heldMask_ & bit) ? (r >> 3) : r;
  heldMask_ |= bit;
  return true;
}

void CKeyThread::SetRepeat(int button, int value) {
  if (button < 0 || button >= kButtonCount) return;
  repeat_[static_cast<size_t>(button)] = value;
}

void CKeyThread::SetAllRepeat(int value) {
  for (int i = 0; i < kButtonCount; ++i) repeat_[static_cast<size_t>(i)] = value;
  // These four override what the loop has just written, so they must come after it. Alt reports
  // its held state, and the other three do not auto-repeat.
  repeat_[kButtonAlt] = 0;
  repeat_[kButtonEnter] = kRepeatOnce;
  repeat_[kButtonF1] = kRepeatOnce;
  repeat_[kButtonTab] = kRepeatOnce;
}

void CKeyThread::SetDirectionRepeat(int value) {
  // Both the four straight and the four diagonal directions, matching the bits in input_buttons.h:
  // kUp = 0x400 is bit 10 and kDownRight = 0x40000 is bit 18. Button 14 lies between the groups
  // and is left out.
  for (int b : {10, 11, 12, 13, 15, 16, 17, 18}) repeat_[static_cast<size_t>(b)] = value;
}

void CKeyThread::SetCommandRepeat(int value) {
  for (int b = 0; b <= 9; ++b) repeat_[static_cast<size_t>(b)] = value;
}

void CKeyThread::SuppressButton(int button) {
  if (button < 0 || button >= 32) return;
  suppressMask_ |= 1u << button;
}

void CKeyThread::SuppressButtons(uint32_t mask) {
  // Alt, Enter, F1 and Tab act on the window (full screen, size, speed), never on a scene:
  // a scene using up its buttons leaves them alone, so Alt held through a fade still joins
  // the next Enter.
  constexpr uint32_t kWindowButtons = (1u << kButtonAlt) | (1u << kButtonEnter) |
                                      (1u << kButtonF1) | (1u << kButtonTab);
  suppressMask_ |= mask & ~kWindowButtons;
}

void CKeyThread::EnablePad(bool on) {
  padEnabled_ = on;
  // Both snapshots are cleared so that a pad button held at the switch does not linger as pressed
  // until the next Poll.
  current_[1].fill(0);
  previous_[1].fill(0);
}

std::vector<CKeyThread::SConfigData> CKeyThread::DefaultBindings() {
  std::vector<SConfigData> list;
  for (int c = 0; c < kCommandCount; ++c) {
    list.push_back({c, 0, kDefaultKeys[c][0]});
    list.push_back({c, 1, kDefaultKeys[c][1]});
  }
  return list;
}

void CKeyThread::SetDefaultBindings() {
  bindings_ = DefaultBindings();
  ApplyBindings();
}

void CKeyThread::ApplyBindings() {
  // The table is rebuilt from nothing, otherwise keys of the previous settings would keep working
  // beside the new ones.
  for (auto& keys : virtualKeys_) keys.clear();
  for (const SConfigData& r : bindings_) {
    // A record whose command is out of range is not bound but stays in bindings_, so Save writes
    // it back.
    if (r.command >= 0 && r.command < kCommandCount) Bind(r.command, r.device, r.code);
  }
  for (const auto& fixed : kFixedKeys) Bind(fixed[0], 0, fixed[1]);
}

std::vector<uint8_t> CKeyThread::Encode(const std::vector<SConfigData>& list) {
  uint16_t sum = 0;
  for (const SConfigData& r : list) sum = static_cast<uint16_t>(sum + RecordSum(r));
  std::vector<uint8_t> out;
  out.reserve(4 + 12 * list.size());
  // The header holds the record count in its high half and the checksum in its low half. A single
  // record {0, 0, 44} gives 0x0001002C and 16 bytes in all.
  PutU32(out, (static_cast<uint32_t>(list.size()) << 16) | sum);
  for (const SConfigData& r : list) {
    PutU32(out, static_cast<uint32_t>(r.command));
    PutU32(out, static_cast<uint32_t>(r.device));
    PutU32(out, static_cast<uint32_t>(r.code));
  }
  return out;
}

int CKeyThread::Load() {
  CFile file;
  if (file.Read(configPath_) != 0) return 1;
  return LoadFromMemory(file.GetMemory(), file.GetSize());
}

int CKeyThread::LoadFromMemory(const uint8_t* data, size_t size) {
  if (!data || size < 4) return 2;
  const uint32_t header = GetU32(data);
  const size_t count = header >> 16;
  // size is at least 4 here, so the subtraction cannot wrap. Bytes beyond the last record are
  // ignored. Codes 2 and 3 return before the current bindings are touched.
  if (size - 4 < count * 12) return 3;

  uint16_t sum = 0;
  std::vector<SConfigData> list;
  list.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data + 4 + i * 12;
    SConfigData r{static_cast<int32_t>(GetU32(p)), static_cast<int32_t>(GetU32(p + 4)),
                  static_cast<int32_t>(GetU32(p + 8))};
    // Summed before the checks below, because the stored checksum covers the records that are left
    // out as well.
    sum = static_cast<uint16_t>(sum + RecordSum(r));
    // A record naming no real device or key cannot be bound; leave it out.
    if (r.device != 0 && r.device != 1) continue;
    if (r.code < 0 || r.code >= platform::kKeyCodeCount) continue;
    list.push_back(r);
  }
  if (sum != (header & 0xFFFFu)) {
    // A damaged file must not leave the game without controls: the defaults come back
    // and replace the file.
    SetDefaultBindings();
    ShowErrorBox(SJ("キーコンフィグファイルの読み込みに失敗しました。"));
    if (Save() != 0) LogFailure("the key settings could not be written");
    return 4;
  }
  bindings_ = std::move(list);
  bool hasLook = std::any_of(bindings_.begin(), bindings_.end(),
                             [](const SConfigData& r) { return r.command == kButtonLook; });
  // A list without any record for this command gets the default key and pad code. A record on
  // either device counts as present, and then nothing is added.
  if (!hasLook) {
    bindings_.push_back({kButtonLook, 0, 38});
    bindings_.push_back({kButtonLook, 1, 14});
  }
  ApplyBindings();
  return 0;
}

void CKeyThread::LoadIfEmpty() {
  if (bindings_.empty()) Load();
}

int CKeyThread::Save() {
  // An empty list would only leave an empty file behind; keep what is there.
  if (bindings_.empty()) return 2;
  std::vector<uint8_t> bytes = Encode(bindings_);
  // The file is replaced through WriteFileAtomic, and a failure leaves bindings_ as they are, so
  // the settings still hold for this run.
  if (WriteFileAtomic(configPath_, bytes.data(), bytes.size()) != 0) {
    ShowErrorBox(SJ("キーコンフィグファイルの保存に失敗しました。"));
    return 1;
  }
  return 0;
}

void CKeyThread::BeginKeyConfig(int command, bool pad) {
  int device = pad ? 1 : 0;
  auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const SConfigData& r) {
    return r.device == device && r.command == command;
  });
  if (it != bindings_.end()) {
    kept_ = *it;
    // The old binding is taken out of the list while the new key is awaited, so pressing the same
    // key again finds no owner and simply restores it. kept_ holds it for a cancel or a swap.
    bindings_.erase(it);
  }
  keyConfigMode_ = true;
  configCommand_ = command;
  configDevice_ = device;
}

void CKeyThread::CancelKeyConfig() {
  // The removed binding goes back at the end of the list; the order of the records does not matter
  // to the lookups by command and device.
  if (keyConfigMode_) bindings_.push_back(kept_);
  keyConfigMode_ = false;
  configCommand_ = -1;
  configDevice_ = -1;
}

void CKeyThread::KeyConfigStep() {
  Poll();
  const int device = configDevice_ == 1 ? 1 : 0;
  const int key = FindPushedKey(device);
  const int other = FindPushedKey(1 - device);
  // A push on the device not being configured cancels, and it is tested first, so it wins over a
  // key pushed on the right device in the same poll.
  if (other != -1) {
    CancelKeyConfig();
    return;
  }
  // No push yet, or a reserved key: the mode stays on and the next GetInputMask call tries again.
  if (key == -1) return;
  if (device == 0 && IsReservedKey(key)) return;
  auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const SConfigData& r) {
    return r.device == device && r.code == key;
  });
  // Example: command 0 has key 44, command 1 has 45, and command 0 is being set. Pressing 45 turns
  // {1, 0, 45} into {1, 0, 44}, and the line after this block adds {0, 0, 45}, so neither command
  // is left without a key.
  if (it != bindings_.end()) {
    // The command that had the key takes over the configured command's previous key.
    SConfigData swapped{it->command, device, kept_.code};
    bindings_.erase(it);
    bindings_.push_back(swapped);
    kept_ = SConfigData{};
  }
  // This changes bindings_ only; the buttons follow it once ApplyBindings has rebuilt
  // virtualKeys_, which loading or restoring the defaults does.
  bindings_.push_back({configCommand_, device, key});
  keyConfigMode_ = false;
  configCommand_ = -1;
  configDevice_ = -1;
}

int CKeyThread::GetBoundCode(int command, bool pad) const {
  const int device = pad ? 1 : 0;
  for (const SConfigData& r : bindings_) {
    // The code is the device's own, so pad codes start at 0. A command whose key is being chosen
    // gives -1, since BeginKeyConfig has removed its record.
    if (r.command == command && r.device == device) return r.code;
  }
  return -1;
}

int CKeyThread::FindPushedKey(int device) const {
  if (device < 0 || device > 1) return -1;
  const auto& now = current_[static_cast<size_t>(device)];
  const auto& before = previous_[static_cast<size_t>(device)];
  for (int code = 0; code < platform::kKeyCodeCount; ++code) {
    // Only a change from up to down counts, so a key still held from opening the configuration is
    // not taken. Of several pushed at once, the lowest code wins.
    if (now[static_cast<size_t>(code)] && !before[static_cast<size_t>(code)]) return code;
  }
  return -1;
}

const std::string& CKeyThread::GetKeyName(int code) {
  struct SName {
      int code;
      const char* text;
    };
    static const SName kNames[] = {
        {2, "１"}, {3, "２"}, {4, "３"}, {5, "４"}, {6, "５"}, {7, "６"}, {8, "７"},
        {9, "８"}, {10, "９"}, {11, "０"}, {12, "－"}, {13, "＾"}, {14, "BS"}, {15, "Tab "},
        {16, "Ｑ"}, {17, "Ｗ"}, {18, "Ｅ"}, {19, "Ｒ"}, {20, "Ｔ"}, {21, "Ｙ"}, {22, "Ｕ"},
        {23, "Ｉ"}, {24, "Ｏ"}, {25, "Ｐ"}, {26, "＠"}, {27, "「"}, {28, "ENTER "},
        {29, "左Ctrl"}, {30, "Ａ"}, {31, "Ｓ"}, {32, "Ｄ"}, {33, "Ｆ"}, {34, "Ｇ"},
        {35, "Ｈ"}, {36, "Ｊ"}, {37, "Ｋ"}, {38, "Ｌ"}, {39, "；"}, {40, "："}, {41, "」"},
        {42, "左Shift "}, {43, "￥"}, {44, "Ｚ"}, {45, "Ｘ"}, {46, "Ｃ"}, {47, "Ｖ"},
        {48, "Ｂ"}, {49, "Ｎ"}, {50, "Ｍ"}, {51, "，"}, {53, "．"}, {54, "右Shift "},
        {55, "Num ＊"}, {56, "左Menu"}, {57, "Space "}, {58, "Cap "}, {59, "Ｆ１"},
        {60, "Ｆ２"}, {61, "Ｆ３"}, {62, "Ｆ４"}, {63, "Ｆ５"}, {64, "Ｆ６"}, {65, "Ｆ７"},
        {66, "Ｆ８"}, {67, "Ｆ９"}, {68, "Ｆ１０"}, {69, "NLock "}, {70, "Scroll"},
        {71, "Num ７"}, {72, "Num ８"}, {73, "Num ９"}, {74, "Num －"}, {75, "Num ４"},
        {76, "Num ５"}, {77, "Num ６"}, {78, "Num ＋"}, {79, "Num １"}, {80, "Num ２"},
        {81, "Num ３"}, {82, "Num ０"}, {83, "Num ．"}, {87, "Ｆ１１"}, {88, "Ｆ１２"},
        {125, "￥"}, {156, "NEnter"}, {157, "右Ctrl"}, {181, "Num ／"}, {197, "Pause"},
        {199, "Home"}, {200, "↑"}, {201, "PageUp"}, {203, "←"}, {205, "→"}, {207, "End"},
        {208, "↓"}, {209, "PageDn"}, {210, "Insert"}, {211, "Delete"},
        {256, "Pad ↑"}, {257, "Pad ↓"}, {258, "Pad ←"}, {259, "Pad →"}, {260, "Pad ０"},
        {261, "Pad １"}, {262, "Pad ２"}, {263, "Pad ３"}, {264, "Pad ４"}, {265, "Pad ５"},
        {266, "Pad ６"}, {267, "Pad ７"}, {268, "Pad ８"}, {269, "Pad ９"}, {270, "Pad １０"},
        {271, "Pad １１"}, {272, "Pad １２"}, {273, "Pad １３"}, {274, "Pad １４"},
        {275, "Pad １５"},
    };
  static const auto names = [] {
    // Built once, on the first call. It keeps the addresses of the strings SJ returns, so those
    // must stay alive. Keyboard names sit at 0 to 255 and pad names at 256 plus the pad code, so
    // pad code 4 is looked up as 260. A name added above 275 needs a larger table.
    std::array<const std::string*, 256 + 20> table{};
    for (const SName& n : kNames) table[static_cast<size_t>(n.code)] = &SJ(n.text);
    return table;
  }();
  // Codes without a name have a null entry and, like codes outside the table, get the fallback
  // text.
  if (code >= 0 && code < static_cast<int>(names.size()) && names[static_cast<size_t>(code)])
    return *names[static_cast<size_t>(code)];
  return SJ("不明");
}
