/*
 * Checks that text requests go to the installed input service, clamp its answer to the asked
 * length, and end false with an empty string when no answer comes.
 */
#include "shell/text_input.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace {

TEST(TextInputServiceTest, WithoutAServiceEveryRequestIsCancelled) {
  SetTextInput(nullptr);
  std::string out = "left over";
  EXPECT_FALSE(RunTextInput(8, out));
  EXPECT_TRUE(out.empty());
}

TEST(TextInputServiceTest, ScriptedAnswersAreClampedAndAnEmptyScriptCancels) {
  auto scripted = std::make_shared<CScriptedTextInput>();
  SetTextInput(scripted);
  const std::string wide16 = sjis::FromUtf8("あいうえおかきくけこさしすせそた");
  scripted->Push(SJ("ヴェルミラ"));
  // Two Shift-JIS bytes a character make 32 bytes here, so a limit of 16 keeps fifteen characters.
  scripted->Push(wide16);
  std::string out;
  EXPECT_TRUE(RunTextInput(8, out));
  EXPECT_EQ(out, SJ("ヴェルミラ"));
  EXPECT_EQ(scripted->LastMaxLength(), 8);
  EXPECT_TRUE(RunTextInput(16, out));
  EXPECT_EQ(out, wide16.substr(0, 30)) << "31 bytes would cut the sixteenth character";
  EXPECT_FALSE(RunTextInput(16, out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(scripted->Requests(), 3);
  SetTextInput(nullptr);
}

}  // namespace
