/*
 * Turns the key of a Qt event, which names a symbol, into a scan code, which names a place on the
 * keyboard. The lookup goes from the special to the general: the number block, then letters,
 * digits and function keys by arithmetic, then the right-hand modifiers by their native code, and
 * last the table of the other keys. The first match wins, so the order of the steps matters. No
 * state is kept between calls.
 */
#include "platform/scan_codes.h"

#include <Qt>

namespace platform {

namespace {

// One Qt key and the scan code it gives. Several keys may share a code: Tab and Backtab both give
// kTab.
struct KeyMap {
  int qtKey;
  int code;
};

// Keys outside the number block. Letters and digits are computed below.
constexpr KeyMap kMainKeys[] = {
    {Qt::Key_Escape, scan::kEscape},     {Qt::Key_Minus, scan::kMinus},
    {Qt::Key_Equal, scan::kEquals},      {Qt::Key_Backspace, scan::kBack},
    {Qt::Key_Tab, scan::kTab},           {Qt::Key_Backtab, scan::kTab},
    {Qt::Key_BracketLeft, scan::kLBracket}, {Qt::Key_BracketRight, scan::kRBracket},
    {Qt::Key_Return, scan::kReturn},     {Qt::Key_Control, scan::kLControl},
    {Qt::Key_Semicolon, scan::kSemicolon}, {Qt::Key_Apostrophe, scan::kApostrophe},
    {Qt::Key_QuoteLeft, scan::kGrave},   {Qt::Key_Shift, scan::kLShift},
    {Qt::Key_Backslash, scan::kBackslash}, {Qt::Key_Comma, scan::kComma},
    {Qt::Key_Period, scan::kPeriod},     {Qt::Key_Slash, scan::kSlash},
    {Qt::Key_Alt, scan::kLMenu},         {Qt::Key_Space, scan::kSpace},
    {Qt::Key_CapsLock, scan::kCapital},  {Qt::Key_NumLock, scan::kNumLock},
    {Qt::Key_ScrollLock, scan::kScroll}, {Qt::Key_F11, scan::kF11},
    {Qt::Key_F12, scan::kF12},           {Qt::Key_Kana_Lock, scan::kKana},
    {Qt::Key_Katakana, scan::kKana},     {Qt::Key_Hiragana_Katakana, scan::kKana},
    {Qt::Key_Henkan, scan::kConvert},    {Qt::Key_Muhenkan, scan::kNoConvert},
    {Qt::Key_yen, scan::kYen},           {Qt::Key_AsciiCircum, scan::kCircumflex},
    {Qt::Key_At, scan::kAt},             {Qt::Key_Colon, scan::kColon},
    {Qt::Key_Underscore, scan::kUnderline}, {Qt::Key_Zenkaku_Hankaku, scan::kKanji},
    {Qt::Key_Kanji, scan::kKanji},       {Qt::Key_Enter, scan::kNumpadEnter},
    {Qt::Key_AltGr, scan::kRMenu},       {Qt::Key_SysReq, scan::kSysRq},
    {Qt::Key_Print, scan::kSysRq},       {Qt::Key_Pause, scan::kPause},
    {Qt::Key_Home, scan::kHome},         {Qt::Key_Up, scan::kUp},
    {Qt::Key_PageUp, scan::kPrior},      {Qt::Key_Left, scan::kLeft},
    {Qt::Key_Right, scan::kRight},       {Qt::Key_End, scan::kEnd},
    {Qt::Key_Down, scan::kDown},         {Qt::Key_PageDown, scan::kNext},
    {Qt::Key_Insert, scan::kInsert},     {Qt::Key_Delete, scan::kDelete},
    {Qt::Key_Meta, scan::kLWin},         {Qt::Key_Super_L, scan::kLWin},
    {Qt::Key_Super_R, scan::kRWin},      {Qt::Key_Menu, scan::kApps},
    // Shifted symbols of a US layout land on their unshifted key.
    {Qt::Key_Exclam, scan::k1},          {Qt::Key_NumberSign, 0x04},
    {Qt::Key_Dollar, 0x05},              {Qt::Key_Percent, 0x06},
    {Qt::Key_Ampersand, 0x08},           {Qt::Key_Asterisk, 0x09},
    {Qt::Key_ParenLeft, 0x0A},           {Qt::Key_ParenRight, scan::k0},
    {Qt::Key_Plus, scan::kEquals},       {Qt::Key_BraceLeft, scan::kLBracket},
    {Qt::Key_BraceRight, scan::kRBracket}, {Qt::Key_QuoteDbl, scan::kApostrophe},
    {Qt::Key_AsciiTilde, scan::kGrave},  {Qt::Key_Bar, scan::kBackslash},
    {Qt::Key_Less, scan::kComma},        {Qt::Key_Greater, scan::kPeriod},
    {Qt::Key_Question, scan::kSlash},
};

// Keys of the number block (the event carries the keypad modifier).
constexpr KeyMap kKeypadKeys[] = {
    {Qt::Key_0, scan::kNumpad0},   {Qt::Key_1, scan::kNumpad1},   {Qt::Key_2, scan::kNumpad2},
    {Qt::Key_3, scan::kNumpad3},   {Qt::Key_4, scan::kNumpad4},   {Qt::Key_5, scan::kNumpad5},
    {Qt::Key_6, scan::kNumpad6},   {Qt::Key_7, scan::kNumpad7},   {Qt::Key_8, scan::kNumpad8},
    {Qt::Key_9, scan::kNumpad9},   {Qt::Key_Asterisk, scan::kMultiply},
    {Qt::Key_Plus, scan::kAdd},    {Qt::Key_Minus, scan::kSubtract},
    {Qt::Key_Period, scan::kDecimal}, {Qt::Key_Comma, scan::kDecimal},
    {Qt::Key_Slash, scan::kDivide}, {Qt::Key_Enter, scan::kNumpadEnter},
    {Qt::Key_Return, scan::kNumpadEnter},
    // With Num Lock off the number block sends the cursor keys.
    {Qt::Key_Insert, scan::kNumpad0}, {Qt::Key_End, scan::kNumpad1},
    {Qt::Key_Down, scan::kNumpad2}, {Qt::Key_PageDown, scan::kNumpad3},
    {Qt::Key_Left, scan::kNumpad4}, {Qt::Key_Clear, scan::kNumpad5},
    {Qt::Key_Right, scan::kNumpad6}, {Qt::Key_Home, scan::kNumpad7},
    {Qt::Key_Up, scan::kNumpad8},   {Qt::Key_PageUp, scan::kNumpad9},
    {Qt::Key_Delete, scan::kDecimal},
};

// Letter rows of the keyboard in scan-code order.
constexpr char kRowQ[] = "QWERTYUIOP";
// Each row is a string of its own because each has its own first code; a letter's index in its row
// is added to that code, so the order of the letters must not change.
constexpr char kRowA[] = "ASDFGHJKL";
constexpr char kRowZ[] = "ZXCVBNM";

// X11 key codes (evdev + 8) of the right-hand modifiers.
constexpr uint32_t kXRightShift = 62, kXRightControl = 105, kXRightAlt = 108;

}  // namespace

// `keypad` separates keys that Qt gives the same value: Key_7 is kNumpad7 with it and k1 + 6
// without. `nativeScanCode` is looked at only for Shift, Control and Alt.
int QtKeyToScanCode(int qtKey, bool keypad, uint32_t nativeScanCode) {
  if (keypad) {
    // A key missing from this table goes on to the steps below: Key_Equal with the keypad flag
    // still gives kEquals.
    for (const KeyMap& m : kKeypadKeys)
      if (m.qtKey == qtKey) return m.code;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    const char c = static_cast<char>('A' + (qtKey - Qt::Key_A));
    // Key_S, for example, is 18 past Key_A, so c is 'S'; it is not in kRowQ and stands at index 1
    // of kRowA, which gives kA + 1.
    for (int i = 0; kRowQ[i]; ++i) if (kRowQ[i] == c) return scan::kQ + i;
    for (int i = 0; kRowA[i]; ++i) if (kRowA[i] == c) return scan::kA + i;
    for (int i = 0; kRowZ[i]; ++i) if (kRowZ[i] == c) return scan::kZ + i;
  }
  // Key_4 gives k1 + 3. Zero is handled apart: Qt numbers it before 1, while on the keyboard it
  // follows 9.
  if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9) return scan::k1 + (qtKey - Qt::Key_1);
  if (qtKey == Qt::Key_0) return scan::k0;
  // The run stops at F10 because the scan codes of F11 and F12 do not follow on from it; kMainKeys
  // holds those two.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F10) return scan::kF1 + (qtKey - Qt::Key_F1);
  // Qt reports the same key for the left and right modifier, so these tests must come before
  // kMainKeys, which answers with the left one. That is also the result for any other native code.
  if (qtKey == Qt::Key_Shift && nativeScanCode == kXRightShift) return scan::kRShift;
  if (qtKey == Qt::Key_Control && nativeScanCode == kXRightControl) return scan::kRControl;
  if (qtKey == Qt::Key_Alt && nativeScanCode == kXRightAlt) return scan::kRMenu;
  // A shifted symbol and its plain key give one code, so a key pressed as "!" and released as "1",
  // after Shift was let go, is k1 both times.
  for (const KeyMap& m : kMainKeys)
    if (m.qtKey == qtKey) return m.code;
  // 0 stands for no key; CQtKeyboard::OnKey ignores it.
  return 0;
}

}  // namespace platform
