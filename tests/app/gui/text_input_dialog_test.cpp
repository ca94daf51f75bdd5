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

// Reads the buttons of the open modal dialog once it shows, then cancels it.
void ReadButtonsThenCancel(QString* ok, QString* cancel) {
  QTimer::singleShot(0, [ok, cancel] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ReadButtonsThenCancel(ok, cancel);
      return;
    }
    auto* box = dialog->findChild<QDialogButtonBox*>();
    *ok = box->button(QDialogButtonBox::Ok)->text();
    *cancel = box->button(QDialogButtonBox::Cancel)->text();
    box->button(QDialogButtonBox::Cancel)->click();
  });
}

// The dialog's buttons read as the game names them.
TEST(TextInputDialogTest, TheButtonsAreKetteiAndCancel) {
  platform::EnsureGuiApplication();
  QString ok, cancel;
  ReadButtonsThenCancel(&ok, &cancel);
  std::string out;
  EXPECT_FALSE(RunTextInputDialog(nullptr, nullptr, 8, out));
  EXPECT_EQ(ok, QString::fromUtf8("決定"));
  EXPECT_EQ(cancel, QString::fromUtf8("キャンセル"));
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
