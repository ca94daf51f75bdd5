/*
 * Checks the mapping from Qt keys to the stored one-byte scan codes, first against a table of
 * expected pairs and then for collisions among letters and digits. The mapping takes the key, a
 * number block flag and a native code, because the Qt key alone does not settle the result.
 */
#include "platform/scan_codes.h"

#include <gtest/gtest.h>

#include <Qt>
#include <set>

namespace platform {
namespace {

TEST(ScanCodeTest, TableGivesTheStoredCodes) {
  struct Case {
    int key;
    bool keypad;
    // Qt uses one value for both Shift keys, so this tells them apart: Key_Shift gives 0x2A with 0
    // here and 0x36 with 62.
    uint32_t native;
    int code;
  };
  const Case cases[] = {
      {Qt::Key_Escape, false, 0, 0x01},  {Qt::Key_1, false, 0, 0x02},
      {Qt::Key_0, false, 0, 0x0B},       {Qt::Key_Q, false, 0, 0x10},
      {Qt::Key_P, false, 0, 0x19},       {Qt::Key_A, false, 0, 0x1E},
      {Qt::Key_L, false, 0, 0x26},       {Qt::Key_Z, false, 0, 0x2C},
      {Qt::Key_M, false, 0, 0x32},       {Qt::Key_Return, false, 0, 0x1C},
      {Qt::Key_Space, false, 0, 0x39},   {Qt::Key_Tab, false, 0, 0x0F},
      {Qt::Key_F1, false, 0, 0x3B},      {Qt::Key_F10, false, 0, 0x44},
      {Qt::Key_F12, false, 0, 0x58},     {Qt::Key_Up, false, 0, 0xC8},
      {Qt::Key_Down, false, 0, 0xD0},    {Qt::Key_Left, false, 0, 0xCB},
      {Qt::Key_Right, false, 0, 0xCD},   {Qt::Key_Shift, false, 0, 0x2A},
      {Qt::Key_Shift, false, 62, 0x36},  {Qt::Key_Control, false, 0, 0x1D},
      {Qt::Key_Control, false, 105, 0x9D}, {Qt::Key_Alt, false, 0, 0x38},
      {Qt::Key_Alt, false, 108, 0xB8},   {Qt::Key_Delete, false, 0, 0xD3},
      // Number block: digits and the cursor keys it sends with Num Lock off.
      {Qt::Key_8, true, 0, 0x48},        {Qt::Key_2, true, 0, 0x50},
      {Qt::Key_Up, true, 0, 0x48},       {Qt::Key_PageDown, true, 0, 0x51},
      {Qt::Key_Enter, true, 0, 0x9C},    {Qt::Key_Plus, true, 0, 0x4E},
      {Qt::Key_Slash, true, 0, 0xB5},    {Qt::Key_Asterisk, true, 0, 0x37},
      {Qt::Key_unknown, false, 0, 0},    {Qt::Key_VolumeUp, false, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QtKeyToScanCode(c.key, c.keypad, c.native), c.code) << "Qt key 0x" << std::hex
                                                                     << c.key;
}

TEST(ScanCodeTest, LettersAndDigitsHaveDistinctCodes) {
  std::set<int> codes;
  // Qt numbers A to Z and 0 to 9 without gaps, so the loops give 26 + 10 = 36 codes; a shared code
  // would shrink the set.
  for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k) codes.insert(QtKeyToScanCode(k, false));
  for (int k = Qt::Key_0; k <= Qt::Key_9; ++k) codes.insert(QtKeyToScanCode(k, false));
  EXPECT_EQ(codes.size(), 36u);
  EXPECT_EQ(codes.count(0), 0u);
}

}  // namespace
}  // namespace platform
