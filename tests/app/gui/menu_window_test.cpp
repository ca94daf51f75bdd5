// The game window with its menu bar, dialogs and dropped files, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/game_window.h"
#include "platform/sjis.h"
#include "app/app_fixture.h"
#include "app/menu_commands.h"
#include "app/dialogs/main_menu.h"
#include "shell/key_thread.h"
#include "platform/scan_codes.h"
#include "shell/settings_file.h"
#include "shell/special_rule.h"

namespace {

using testsupport::CHeadlessGame;

void Drop(QWidget* target, const std::vector<std::string>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const auto& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
  data.setUrls(urls);
  const QPointF at(20, 40);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
}

TEST(CGameMenuWindowTest, DroppingFilesReplacesTheDroppedList) {
  CHeadlessGame game;
  auto app = game.StartShown();
  ASSERT_TRUE(game.Run(*app, 2));
  QWidget* window = app->GetWindow()->Widget();
  const std::string dir = game.dir.path().string();
  Drop(window, {dir + "/old.rpl"});
  ASSERT_TRUE(game.Run(*app, 1));
  ASSERT_EQ(app->GetDroppedFiles().size(), 1u);
  Drop(window, {dir + "/a.rpl", dir + "/b.rpl", dir + "/" + "パス.txt"});
  ASSERT_TRUE(game.Run(*app, 1));
  const std::vector<std::string> expected = {dir + "/a.rpl", dir + "/b.rpl", dir + "/" + SJ("パス") + ".txt"};
  EXPECT_EQ(app->GetDroppedFiles(), expected);
}

TEST(CGameMenuWindowTest, MenuBarHoldsEveryCommandInOrder) {
  CHeadlessGame game;
  auto app = game.StartShown();
  QMenuBar* bar = app->GetWindow()->MenuBar();
  const auto menus = bar->actions();
  ASSERT_EQ(menus.size(), 5);
  EXPECT_EQ(menus[0]->text(), QString::fromUtf8("画面(&W)"));
  EXPECT_EQ(menus[4]->text(), QString::fromUtf8("ヘルプ(&H)"));
  // The window-size sub-menu of the first menu, in order.
  QMenu* screen = menus[0]->menu();
  ASSERT_NE(screen, nullptr);
  QMenu* sizes = screen->actions()[1]->menu();
  ASSERT_NE(sizes, nullptr);
  QStringList texts;
  for (QAction* a : sizes->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"320x240", "400x300", "512x384", "640x480", "800x600", "1024x768"}));
  CMainMenu* menu = app->GetMenuCommands()->GetMenu();
  EXPECT_TRUE(menu->IsChecked(kCmdJoypad));
  EXPECT_FALSE(menu->IsEnabled(kCmdExportCurrent));

  // The size items resize the window; the about box opens from its item.
  menu->Action(kCmdSize800)->trigger();
  int w = 0, h = 0;
  app->GetWindow()->GetClientSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  menu->Action(kCmdAbout)->trigger();
  ASSERT_TRUE(app->GetMenuCommands()->IsDialogOpen());
  EXPECT_EQ(app->GetMenuCommands()->GetOpenDialog()->windowTitle(), QString::fromUtf8("バージョン情報"));
}

TEST(CGameMenuWindowTest, DialogButtonsApplyAndCloseAndTheHandleIsCleared) {
  CHeadlessGame game;
  auto app = game.StartShown();
  ASSERT_TRUE(game.Run(*app, 2));
  CMenuCommands& menu = *app->GetMenuCommands();
  menu.GetMenu()->Action(kCmdGameSettings)->trigger();
  QDialog* dialog = menu.GetOpenDialog();
  ASSERT_NE(dialog, nullptr);
  auto* apply = dialog->findChild<QPushButton*>("3");
  auto* history = dialog->findChild<QLineEdit*>("1001");
  auto* popup = dialog->findChild<QCheckBox*>("1007");
  ASSERT_TRUE(apply && history && popup);
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_EQ(history->text(), "500");
  popup->click();
  EXPECT_TRUE(apply->isEnabled());
  history->setText("5000");
  apply->click();
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_EQ(GetGameConfig().damagePopup, popup->isChecked());
  EXPECT_EQ(history->text(), "5000") << "the dialog keeps what was entered";
  SGameConfig saved;
  ASSERT_EQ(saved.Load(kGameConfigPath), 0);
  EXPECT_EQ(saved.messageHistory, 1000);

  dialog->findChild<QPushButton*>("2")->click();
  QApplication::processEvents();
  EXPECT_FALSE(menu.IsDialogOpen());
  menu.GetMenu()->Action(kCmdSpeedSettings)->trigger();
  EXPECT_TRUE(menu.IsDialogOpen()) << "the next dialog opens once the first one closed";
}

TEST(CGameMenuWindowTest, SpecialRulesDialogKeepsTheRecordsValuesAndItsBoxesAreTheKindsInOrder) {
  CHeadlessGame game;
  auto app = game.StartShown();
  ASSERT_TRUE(game.Run(*app, 2));
  CMenuCommands& menu = *app->GetMenuCommands();
  menu.GetMenu()->Action(kCmdSpecialRules)->trigger();
  QDialog* dialog = menu.GetOpenDialog();
  ASSERT_NE(dialog, nullptr);
  auto* skill = dialog->findChild<QLineEdit*>("1002");
  auto* drop = dialog->findChild<QLineEdit*>("1003");
  auto* level = dialog->findChild<QLineEdit*>("1059");
  auto* apply = dialog->findChild<QPushButton*>("3");
  auto* group = dialog->findChild<QGroupBox*>();
  ASSERT_TRUE(skill && drop && level && apply && group);
  auto* grid = qobject_cast<QGridLayout*>(group->layout());
  ASSERT_NE(grid, nullptr);

  // The boxes read row by row are the kinds' display positions 1 to 15.
  const char* const labels[15] = {"武器", "盾",   "お守り", "矢", "食料", "水薬",   "巻物", "杖",
                                  "ペン", "魔法石", "心",     "壺", "魂の壺", "翼", "その他"};
  std::vector<QCheckBox*> boxes;
  for (int i = 0; i < 15; ++i) {
    QLayoutItem* item = grid->itemAtPosition(i / 5, i % 5);
    auto* box = item ? qobject_cast<QCheckBox*>(item->widget()) : nullptr;
    ASSERT_NE(box, nullptr) << i;
    EXPECT_EQ(box->text(), QString::fromUtf8(labels[i])) << i;
    boxes.push_back(box);
  }
  boxes[2]->click();   // お守り: position 3
  boxes[11]->click();  // 壺: position 12
  skill->setText("50");
  drop->setText("250");
  level->setText("-2");
  ASSERT_TRUE(apply->isEnabled());
  apply->click();

  SSpecialRule saved;
  ASSERT_EQ(saved.Load(kRuleConfigPath), 0);
  EXPECT_EQ(saved.monsterSkillRate, 100);
  EXPECT_EQ(saved.itemDropRate, 100);
  EXPECT_EQ(saved.monsterLevelAdd, 0);
  EXPECT_EQ(saved.forbiddenKinds, (std::set<uint16_t>{3, 12}));
  // The dialog is filled again with what the record kept.
  EXPECT_EQ(skill->text(), "100");
  EXPECT_EQ(drop->text(), "100");
  EXPECT_EQ(level->text(), "0");
  EXPECT_TRUE(boxes[2]->isChecked());
  EXPECT_FALSE(boxes[0]->isChecked());
  EXPECT_FALSE(apply->isEnabled());
}

TEST(CGameMenuWindowTest, LosingTheFocusInFullScreenReturnsToTheWindow) {
  CHeadlessGame game;
  auto active = std::make_shared<bool>(true);
  SAppDevices devices = game.ShownDevices();
  devices.applicationActive = [active] { return *active; };
  auto app = game.Start(devices);
  ASSERT_TRUE(game.Run(*app, 2));
  app->ToggleFullScreen();
  ASSERT_TRUE(app->IsFullScreen());
  ASSERT_TRUE(game.Run(*app, 2));
  ASSERT_TRUE(app->IsFullScreen());
  // One of the game's own windows taking the focus leaves full screen alone.
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(app->GetWindow()->Widget(), &deactivate);
  ASSERT_TRUE(game.Run(*app, 1));
  ASSERT_TRUE(app->IsFullScreen());
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(app->GetWindow()->Widget(), &activate);
  // Another program does not.
  *active = false;
  QCoreApplication::sendEvent(app->GetWindow()->Widget(), &deactivate);
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_FALSE(app->IsFullScreen());
  EXPECT_FALSE(app->GetWindow()->IsFullScreen());
  int w = 0, h = 0;
  app->GetWindow()->GetClientSize(w, h);
  EXPECT_EQ(w, app->IsDoubleSize() ? 640 : 320);
  ASSERT_TRUE(game.Run(*app, 3));
  EXPECT_FALSE(app->IsFullScreen()) << "the loop does not switch back by itself";
}

TEST(CGameMenuWindowTest, InputDialogBindsTheKeyPressedInTheFocusedBox) {
  CHeadlessGame game;
  auto app = game.StartShown();
  ASSERT_TRUE(game.Run(*app, 2));
  CMenuCommands& menu = *app->GetMenuCommands();
  menu.GetMenu()->Action(kCmdInputSettings)->trigger();
  QDialog* dialog = menu.GetOpenDialog();
  ASSERT_NE(dialog, nullptr);
  auto* first = dialog->findChild<QLineEdit*>("1033");
  auto* apply = dialog->findChild<QPushButton*>("3");
  ASSERT_TRUE(first && apply);
  EXPECT_EQ(first->text(), QString::fromUtf8("Ｚ"));
  EXPECT_FALSE(apply->isEnabled());
  // The dialog's own timer runs the key input; the game's frames get nothing meanwhile.
  game.input->SetKey(platform::scan::kQ, true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (first->text() != QString::fromUtf8("Ｑ") && std::chrono::steady_clock::now() < deadline) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  game.input->SetKey(platform::scan::kQ, false);
  EXPECT_EQ(first->text(), QString::fromUtf8("Ｑ"));
  EXPECT_TRUE(apply->isEnabled());
  EXPECT_EQ(app->GetKeyThread()->GetConfigCommand(), 1) << "the next box waits for its key";
  apply->click();
  dialog->findChild<QPushButton*>("1")->click();
  QApplication::processEvents();
  EXPECT_FALSE(menu.IsDialogOpen());
  EXPECT_EQ(app->GetKeyThread()->GetBoundCode(0, false), platform::scan::kQ);
  EXPECT_FALSE(app->GetKeyThread()->IsKeyConfigMode());
}

// Enter in a key box of the input dialog is OK (the new key is kept) and Esc is cancel (it
// is dropped); on a button Enter presses that button. The game window has the keyboard
// afterwards.
TEST(CGameMenuWindowTest, EnterInTheInputDialogIsOkAndEscIsCancel) {
  struct SCase {
    Qt::Key key;
    const char* focus;  // the button with the focus, or nullptr for the key box
    int boundAfter;
  };
  const SCase cases[] = {{Qt::Key_Return, nullptr, platform::scan::kQ},
                         {Qt::Key_Enter, nullptr, platform::scan::kQ},
                         {Qt::Key_Escape, nullptr, platform::scan::kZ},
                         {Qt::Key_Return, "1", platform::scan::kQ},
                         {Qt::Key_Return, "2", platform::scan::kZ}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " on " << (c.focus ? c.focus : "a box"));
    CHeadlessGame game;
    auto app = game.StartShown();
    ASSERT_TRUE(game.Run(*app, 2));
    CMenuCommands& menu = *app->GetMenuCommands();
    menu.GetMenu()->Action(kCmdInputSettings)->trigger();
    QDialog* dialog = menu.GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    auto* first = dialog->findChild<QLineEdit*>("1033");
    ASSERT_NE(first, nullptr);
    game.input->SetKey(platform::scan::kQ, true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (first->text() != QString::fromUtf8("Ｑ") && std::chrono::steady_clock::now() < deadline) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    game.input->SetKey(platform::scan::kQ, false);
    ASSERT_EQ(first->text(), QString::fromUtf8("Ｑ"));
    // On an X server the dialog gets the keyboard only when the server's focus event comes
    // back; until then the focus is still the game window's.
    const auto dialogDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((QApplication::focusWidget() == nullptr || QApplication::focusWidget()->window() != dialog) &&
           std::chrono::steady_clock::now() < dialogDeadline) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QWidget* target = QApplication::focusWidget();
    if (c.focus) {
      target = dialog->findChild<QPushButton*>(c.focus);
      ASSERT_NE(target, nullptr);
      target->setFocus();
    }
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->window(), dialog);
    QKeyEvent press(QEvent::KeyPress, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    if (menu.IsDialogOpen()) QApplication::sendEvent(target, &release);
    QApplication::processEvents();
    EXPECT_FALSE(menu.IsDialogOpen());
    EXPECT_EQ(app->GetKeyThread()->GetBoundCode(0, false), c.boundAfter);
    EXPECT_FALSE(app->GetKeyThread()->IsKeyConfigMode());
    // On an X server the window becomes active only when the server's focus event comes
    // back, which a loaded machine can take a while to deliver.
    const auto focusDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      QApplication::processEvents();
      if (app->GetWindow()->HasFocus()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < focusDeadline);
    EXPECT_TRUE(app->GetWindow()->HasFocus()) << "the keys go to the game again";
  }
}

// Saves the game window with its menu bar and the special-rules dialog beside it, for a
// reviewer to look at. On the X server (the run below) the whole screen is saved as well,
// as the X server composed it, and every file name ends in "_xvfb" so the two runs, which
// CTest may start side by side, never write the same file.
TEST(CGameMenuWindowTest, ScreenshotOfTheWindowWithItsMenuBarAndADialog) {
  const bool onX = std::getenv("VELMIRA_UNDER_XVFB") != nullptr;
  const std::string suffix = onX ? "_xvfb" : "";
  CHeadlessGame game;
  auto app = game.StartShown();
  ASSERT_TRUE(game.Run(*app, 30));
  CMenuCommands& menu = *app->GetMenuCommands();
  menu.GetMenu()->Action(kCmdSpecialRules)->trigger();
  QDialog* dialog = menu.GetOpenDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(game.Run(*app, 2));
  QApplication::processEvents();

  const QPixmap main = app->GetWindow()->Widget()->grab();
  const QPixmap side = dialog->grab();
  ASSERT_FALSE(main.isNull());
  ASSERT_FALSE(side.isNull());
  EXPECT_GT(app->GetWindow()->MenuBar()->height(), 0);
  QImage shot(main.width() + side.width() + 16, std::max(main.height(), side.height()), QImage::Format_RGB32);
  shot.fill(QColor(64, 64, 64));
  {
    QPainter p(&shot);
    p.drawPixmap(0, 0, main);
    p.drawPixmap(main.width() + 16, 0, side);
  }
  const std::filesystem::path out = std::filesystem::path(VELMIRA_GAME_DIR).parent_path() / "screenshots";
  std::filesystem::create_directories(out);
  const std::string file = (out / ("game_menu_and_special_rules_dialog" + suffix + ".png")).string();
  ASSERT_TRUE(shot.save(QString::fromStdString(file)));
  EXPECT_TRUE(std::filesystem::file_size(file) > 1000);
  // The picture shows the game's drawing under the menu bar, not an empty window.
  const QImage body = main.toImage();
  const int y = app->GetWindow()->MenuBar()->height() + 100;
  int coloured = 0;
  for (int x = 0; x < body.width(); x += 4)
    if ((body.pixel(x, y) & 0xFFFFFF) != 0) ++coloured;
  EXPECT_GT(coloured, 0);
  if (onX) {
    // What the X server shows: the window with its menu bar and the dialog, moved beside
    // it so the menu bar stays in sight.
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    app->GetWindow()->Widget()->move(16, 16);
    QApplication::processEvents();
    const QRect window = app->GetWindow()->Widget()->frameGeometry();
    dialog->move(std::max(0, std::min(window.right() + 16, screen->geometry().width() - dialog->width())),
                 window.top());
    ASSERT_TRUE(game.Run(*app, 2));
    QApplication::processEvents();
    const QImage whole = screen->grabWindow(0).toImage();
    ASSERT_FALSE(whole.isNull());
    const QRect frame = app->GetWindow()->Widget()->frameGeometry();
    const QRect bar(app->GetWindow()->MenuBar()->mapToGlobal(QPoint(0, 0)), app->GetWindow()->MenuBar()->size());
    ASSERT_TRUE(whole.rect().contains(bar)) << "the menu bar lies on the screen";
    // The menu bar is drawn: its pixels are not all of one colour.
    int differing = 0;
    const QRgb first = whole.pixel(bar.left(), bar.center().y());
    for (int x = bar.left(); x < bar.right(); x += 2)
      if (whole.pixel(x, bar.center().y()) != first) ++differing;
    EXPECT_GT(differing, 0) << "menu bar at " << bar.x() << "," << bar.y() << " in frame " << frame.width();
    ASSERT_TRUE(whole.save(QString::fromStdString((out / "game_screen_with_dialog_xvfb.png").string())));
  }

  // Each of the other dialogs on its own, for the same review.
  menu.CloseDialog();
  for (int command : {kCmdInputSettings, kCmdBasicSettings, kCmdGraphicSettings, kCmdSoundSettings,
                      kCmdGameSettings, kCmdSpeedSettings, kCmdAbout}) {
    menu.OnCommand(command);
    ASSERT_TRUE(menu.IsDialogOpen()) << command;
    QApplication::processEvents();
    const QPixmap picture = menu.GetOpenDialog()->grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(
        QString::fromStdString((out / ("dialog_" + std::to_string(command) + suffix + ".png")).string())));
    menu.CloseDialog();
  }
}

}  // namespace
