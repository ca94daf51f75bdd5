/*
 * Exercises the headless message box, which takes its answers from a queued script and records
 * what it was asked to show. When the script is empty or its next answer is not a button of the
 * box, a default is given instead. The last test routes calls through the current service, then
 * replaces it with null.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace {

using platform::CHeadlessMessageBox;
using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

TEST(HeadlessMessageBoxTest, AnswersFromTheScriptAndRecords) {
  CHeadlessMessageBox box;
  box.SetAnswers({MessageBoxAnswer::kYes, MessageBoxAnswer::kCancel});
  EXPECT_EQ(box.Show("delete?", "cap", MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion),
            MessageBoxAnswer::kYes);
  EXPECT_EQ(box.Show("again?", "cap", MessageBoxButtons::kOkCancel, MessageBoxIcon::kNone),
            MessageBoxAnswer::kCancel);
  auto shown = box.Shown();
  // Stops the test here on a wrong count, so the indexing below stays in range.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "delete?");
  EXPECT_EQ(shown[0].caption, "cap");
  EXPECT_EQ(shown[0].buttons, MessageBoxButtons::kYesNo);
  EXPECT_EQ(shown[0].icon, MessageBoxIcon::kQuestion);
  EXPECT_EQ(shown[1].answer, MessageBoxAnswer::kCancel);
  box.ClearShown();
  EXPECT_EQ(box.ShownCount(), 0u);
}

TEST(HeadlessMessageBoxTest, UnscriptedOrUnfittingAnswersRefuse) {
  struct Case {
    MessageBoxButtons buttons;
    MessageBoxAnswer expected;
  } cases[] = {
      {MessageBoxButtons::kOk, MessageBoxAnswer::kOk},
      {MessageBoxButtons::kOkCancel, MessageBoxAnswer::kCancel},
      {MessageBoxButtons::kYesNo, MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNoCancel, MessageBoxAnswer::kCancel},
  };
  CHeadlessMessageBox box;
  // With nothing scripted, each set yields its refusing button; a lone OK has no other choice.
  for (const Case& c : cases)
    EXPECT_EQ(box.Show("t", "c", c.buttons, MessageBoxIcon::kNone), c.expected);
  // "Yes" is not a button of an OK/Cancel box: the scripted answer is used up, the
  // default given.
  box.PushAnswer(MessageBoxAnswer::kYes);
  EXPECT_EQ(box.Show("t", "c", MessageBoxButtons::kOkCancel, MessageBoxIcon::kNone),
            MessageBoxAnswer::kCancel);
  // Had the misfit kYes stayed queued, it would be met before this kOk and give kCancel again.
  box.PushAnswer(MessageBoxAnswer::kOk);
  EXPECT_EQ(box.Show("t", "c", MessageBoxButtons::kOkCancel, MessageBoxIcon::kNone),
            MessageBoxAnswer::kOk);
}

TEST(MessageBoxServiceTest, CurrentServiceIsSettableAndNeverNull) {
  auto mine = std::make_shared<CHeadlessMessageBox>();
  platform::SetMessageBox(mine);
  EXPECT_EQ(platform::GetMessageBox(), mine);
  mine->PushAnswer(MessageBoxAnswer::kYes);
  // An unscripted Yes/No box answers kNo, so kYes shows the call reached this box.
  EXPECT_EQ(platform::ShowMessageBox("q", "c", MessageBoxButtons::kYesNo), MessageBoxAnswer::kYes);
  EXPECT_EQ(mine->ShownCount(), 1u);
  platform::SetMessageBox(nullptr);
  auto fallback = platform::GetMessageBox();
  ASSERT_NE(fallback, nullptr);
  EXPECT_NE(fallback, mine);
  EXPECT_EQ(platform::ShowMessageBox("x", "c"), MessageBoxAnswer::kOk);
  // Still 1: the call above went to the fallback, not to the replaced box.
  EXPECT_EQ(mine->ShownCount(), 1u);
}

}  // namespace
