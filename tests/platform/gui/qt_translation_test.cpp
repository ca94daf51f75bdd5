// Qt's own texts in the programs' windows (message box buttons, the file and font dialogs)
// are Japanese like the programs' own.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>

#include "platform/game_window.h"

namespace {

TEST(QtTranslationTest, TheApplicationSpeaksJapaneseInQtsOwnButtons) {
  platform::EnsureGuiApplication();
  EXPECT_TRUE(platform::InstallQtTranslation()) << "qtbase_ja is part of the packages the build installs";
  QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  struct SCase {
    QDialogButtonBox::StandardButton button;
    const char* japanese;
  };
  const SCase cases[] = {{QDialogButtonBox::Yes, "はい"},
                         {QDialogButtonBox::No, "いいえ"},
                         {QDialogButtonBox::Cancel, "キャンセル"},
                         {QDialogButtonBox::Save, "保存"}};
  for (const SCase& c : cases)
    EXPECT_TRUE(box.button(c.button)->text().contains(QString::fromUtf8(c.japanese)))
        << box.button(c.button)->text().toStdString();
}

}  // namespace
