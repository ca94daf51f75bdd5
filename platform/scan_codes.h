// Keyboard keys as DirectInput-style scan codes (0-255), the numbers that key
// configuration files store. One table maps the GUI toolkit's key codes to them.
#pragma once

#include <cstdint>

namespace platform {

namespace scan {
inline constexpr int kEscape = 0x01, k1 = 0x02, k0 = 0x0B, kMinus = 0x0C, kEquals = 0x0D,
                     kBack = 0x0E, kTab = 0x0F, kQ = 0x10, kW = 0x11, kE = 0x12, kR = 0x13,
                     kT = 0x14, kY = 0x15, kU = 0x16, kI = 0x17, kO = 0x18, kP = 0x19,
                     kLBracket = 0x1A, kRBracket = 0x1B, kReturn = 0x1C, kLControl = 0x1D,
                     kA = 0x1E, kS = 0x1F, kD = 0x20, kF = 0x21, kG = 0x22, kH = 0x23,
                     kJ = 0x24, kK = 0x25, kL = 0x26, kSemicolon = 0x27, kApostrophe = 0x28,
                     kGrave = 0x29, kLShift = 0x2A, kBackslash = 0x2B, kZ = 0x2C, kX = 0x2D,
                     kC = 0x2E, kV = 0x2F, kB = 0x30, kN = 0x31, kM = 0x32, kComma = 0x33,
                     kPeriod = 0x34, kSlash = 0x35, kRShift = 0x36, kMultiply = 0x37,
                     kLMenu = 0x38, kSpace = 0x39, kCapital = 0x3A, kF1 = 0x3B, kF2 = 0x3C,
                     kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40, kF7 = 0x41, kF8 = 0x42,
                     kF9 = 0x43, kF10 = 0x44, kNumLock = 0x45, kScroll = 0x46,
                     kNumpad7 = 0x47, kNumpad8 = 0x48, kNumpad9 = 0x49, kSubtract = 0x4A,
                     kNumpad4 = 0x4B, kNumpad5 = 0x4C, kNumpad6 = 0x4D, kAdd = 0x4E,
                     kNumpad1 = 0x4F, kNumpad2 = 0x50, kNumpad3 = 0x51, kNumpad0 = 0x52,
                     kDecimal = 0x53, kF11 = 0x57, kF12 = 0x58, kKana = 0x70, kConvert = 0x79,
                     kNoConvert = 0x7B, kYen = 0x7D, kCircumflex = 0x90, kAt = 0x91,
                     kColon = 0x92, kUnderline = 0x93, kKanji = 0x94, kNumpadEnter = 0x9C,
                     kRControl = 0x9D, kDivide = 0xB5, kSysRq = 0xB7, kRMenu = 0xB8,
                     kPause = 0xC5, kHome = 0xC7, kUp = 0xC8, kPrior = 0xC9, kLeft = 0xCB,
                     kRight = 0xCD, kEnd = 0xCF, kDown = 0xD0, kNext = 0xD1, kInsert = 0xD2,
                     kDelete = 0xD3, kLWin = 0xDB, kRWin = 0xDC, kApps = 0xDD;
}  // namespace scan

// Maps a Qt key code (Qt::Key value) to a scan code; 0 when the key has none.
// `keypad` is set when the event carried the keypad modifier (digits and operators of the
// number block). `nativeScanCode` is the X11/evdev key code when the platform gives one
// (0 otherwise); it only tells right-hand Shift, Control and Alt from the left ones.
int QtKeyToScanCode(int qtKey, bool keypad, uint32_t nativeScanCode = 0);

}  // namespace platform
