/*
 * Checks how a pad's state is turned into a table of codes, how scripted input plays the part of
 * keyboard and pads, and how the shared devices are replaced. Scripted state comes from the
 * setters or from LoadScript, whose changes take effect when AdvanceTo reaches their frame;
 * ReadState and ReadPad then copy out the current state. Buttons start at code 4, so button n is
 * code 4 + n.
 */
#include "platform/input_devices.h"

#include <gtest/gtest.h>

namespace {

using platform::CScriptedInput;
using platform::KeyStateTable;
using platform::SPadState;

TEST(PadStateToCodesTest, DirectionsFromCrossKeysOrStick) {
  KeyStateTable codes;
  // Stale values everywhere, to show that the conversion writes the whole table and not just the
  // codes that are down.
  codes.fill(7);
  SPadState pad;
  pad.axisX = 16384;   // exactly half: right
  pad.axisY = -16383;  // not quite half: no up
  pad.down = true;
  // With 20 buttons read, 0 to 19 count: button 19 sets code 23, while button 20 leaves code 24 at
  // 0.
  pad.buttons = (1u << 0) | (1u << 19) | (1u << 20);
  platform::PadStateToCodes(pad, 20, codes);
  EXPECT_EQ(codes[platform::kPadCodeUp], 0);
  EXPECT_EQ(codes[platform::kPadCodeDown], 1);
  EXPECT_EQ(codes[platform::kPadCodeLeft], 0);
  EXPECT_EQ(codes[platform::kPadCodeRight], 1);
  EXPECT_EQ(codes[4], 1);
  EXPECT_EQ(codes[4 + 19], 1);
  EXPECT_EQ(codes[4 + 20], 0);  // beyond the buttons read
  EXPECT_EQ(codes[100], 0);     // everything else cleared
}

TEST(CScriptedInputTest, KeysAndPadsAsSet) {
  CScriptedInput input;
  input.SetKey(44, true);
  input.SetKey(256, true);  // ignored
  input.SetKey(-1, true);   // ignored
  KeyStateTable keys;
  input.ReadState(keys);
  // Counting the whole table shows that 256 and -1 did not land on another key, as 256 wrapped to
  // 0 would.
  int held = 0;
  for (uint8_t k : keys) held += k ? 1 : 0;
  EXPECT_EQ(held, 1);
  EXPECT_EQ(keys[44], 1);

  SPadState pad;
  EXPECT_EQ(input.PadCount(), 0);
  // A failed read must clear what the caller's struct held before.
  pad.buttons = 5;
  EXPECT_FALSE(input.ReadPad(0, pad));
  EXPECT_EQ(pad.buttons, 0u);
  input.SetPadCount(2);
  input.SetPadButton(1, 3, true);
  input.SetPadButton(1, 40, true);  // ignored
  input.SetPadDirection(1, platform::kPadCodeLeft, true);
  ASSERT_TRUE(input.ReadPad(1, pad));
  // Button 3 is bit 3, so the mask is 8; button 40 added nothing to it.
  EXPECT_EQ(pad.buttons, 8u);
  EXPECT_TRUE(pad.left);
  ASSERT_TRUE(input.ReadPad(0, pad));
  EXPECT_EQ(pad.buttons, 0u);
  input.ReleaseAll();
  input.ReadState(keys);
  EXPECT_EQ(keys[44], 0);
  // ReleaseAll lets buttons go but keeps the pads connected, so this read still succeeds.
  ASSERT_TRUE(input.ReadPad(1, pad));
  EXPECT_EQ(pad.buttons, 0u);
}

TEST(CScriptedInputTest, ScriptAppliesChangesByFrame) {
  CScriptedInput input;
  input.SetPadCount(1);
  // Frame 5 stands before frame 3 on purpose: lines may come in any order.
  ASSERT_EQ(input.LoadScript("# hold Z for two frames\n"
                             "5 key 44 0\n"
                             "3 key 44 1\n"
                             "\n"
                             "4 pad 0 6 1\n"
                             "8 release\n"),
            0);
  KeyStateTable keys;
  SPadState pad;
  input.AdvanceTo(2);
  input.ReadState(keys);
  EXPECT_EQ(keys[44], 0);
  input.AdvanceTo(3);
  input.ReadState(keys);
  EXPECT_EQ(keys[44], 1);
  input.AdvanceTo(4);
  input.ReadPad(0, pad);
  EXPECT_EQ(pad.buttons, 4u);  // pad code 6 is button 2
  input.AdvanceTo(5);
  input.ReadState(keys);
  EXPECT_EQ(keys[44], 0);
  // The jump from 5 to 8 skips frames; the release clears the button held since frame 4.
  input.AdvanceTo(8);
  input.ReadPad(0, pad);
  EXPECT_EQ(pad.buttons, 0u);
}

TEST(CScriptedInputTest, BadScriptLinesAreNamed) {
  CScriptedInput input;
  // The result is the number of the bad line counted from 1, and 0 when all are good.
  EXPECT_EQ(input.LoadScript("1 key 44 1\n2 key 300 1\n"), 2);
  EXPECT_EQ(input.LoadScript("x key 1 1"), 1);
  EXPECT_EQ(input.LoadScript("1 key 1 2"), 1);
  EXPECT_EQ(input.LoadScript("1 pad 0 1"), 1);
  EXPECT_EQ(input.LoadScript("1 jump"), 1);
  EXPECT_EQ(input.LoadScript("-1 release"), 1);
  EXPECT_EQ(input.LoadScript("1 key 44 1\r\n"), 0);
}

TEST(InputDevicesTest, DefaultsAreHeadlessAndReplaceable) {
  auto keyboard = platform::GetKeyboard();
  auto pads = platform::GetJoypads();
  ASSERT_NE(keyboard, nullptr);
  ASSERT_NE(pads, nullptr);
  auto mine = std::make_shared<CScriptedInput>();
  platform::SetInputDevices(mine, mine);
  // One object serves as both devices, so the cast picks its keyboard base for comparing
  // addresses.
  EXPECT_EQ(platform::GetKeyboard().get(), static_cast<platform::IKeyboard*>(mine.get()));
  platform::SetInputDevices(nullptr, nullptr);
  EXPECT_NE(platform::GetKeyboard(), nullptr);
}

}  // namespace
