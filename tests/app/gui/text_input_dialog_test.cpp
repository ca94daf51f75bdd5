#include "app/dialogs/text_input_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/game_window.h"
#include "platform/sjis.h"

namespace {

// Types into the open modal dialog once it shows, then presses one of its buttons.
void TypeThenPress(const QString& typed, QDialogButtonBox::StandardButton button, QString* shown) {
  QTimer::singleShot(0, [typed, button, shown] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      // Not shown yet: try again on the next turn of the loop.
      TypeThenPress(typed, button, shown);
      return;
    }
    auto* edit = dialog->findChild<QLineEdit*>();
    edit->insert(typed);
    *shown = edit->text();
    dialog->findChild<QDialogButtonBox*>()->button(button)->click();
  });
}

TEST(TextInputDialogTest, TheEditHoldsTwiceTheLengthInBytesAndOkHandsItBack) {
  platform::EnsureGuiApplication();
  QString shown;
  std::string out;
  TypeThenPress(QString::fromUtf8("あいうえおかきくけこ"), QDialogButtonBox::Ok, &shown);
  EXPECT_TRUE(RunTextInputDialog(nullptr, nullptr, 4, out));
  EXPECT_EQ(shown, QString::fromUtf8("あいうえ"));
  EXPECT_EQ(out, SJ("あいうえ"));

  // Half-width letters count one byte each.
  TypeThenPress("abcdefghij", QDialogButtonBox::Ok, &shown);
  EXPECT_TRUE(RunTextInputDialog(nullptr, nullptr, 4, out));
  EXPECT_EQ(out, "abcdefgh");

  // A longer limit still hands back no more than 31 bytes, whole characters only.
  TypeThenPress(QString::fromUtf8("あいうえおかきくけこさしすせそたちつてと"), QDialogButtonBox::Ok, &shown);
  EXPECT_TRUE(RunTextInputDialog(nullptr, nullptr, 20, out));
  EXPECT_EQ(out, sjis::FromUtf8("あいうえおかきくけこさしすせそ"));
}

TEST(TextInputDialogTest, CancelHandsBackNothing) {
  platform::EnsureGuiApplication();
  QString shown;
  std::string out = "old";
  TypeThenPress("name", QDialogButtonBox::Cancel, &shown);
  EXPECT_FALSE(RunTextInputDialog(nullptr, nullptr, 8, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
