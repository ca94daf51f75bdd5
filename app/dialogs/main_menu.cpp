/*
 * Builds the menu bar from one static table and routes each chosen item to a single handler by its
 * command number. The constructor walks the table once, creating the actions and recording them by
 * number; the check and enable calls later find them through that map. Numbers absent from the
 * table are ignored by the setters and read as false.
 */
#include "app/dialogs/main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "platform/game_window.h"

class CMainMenu::Impl {
 public:
  // Pointers only; the menus own the actions, so they are not deleted here.
  std::map<int, QAction*> actions;
  std::vector<QMetaObject::Connection> connections;
  // Guarded pointers, because the window owns the shortcuts and may destroy them before this
  // object goes.
  std::vector<QPointer<QShortcut>> shortcuts;
};

const std::vector<CMainMenu::SMenu>& CMainMenu::Layout() {
  static const std::vector<SMenu> layout = {
      {"画面(&W)",
       {{-1, "画面設定(&G)"},
        {kCmdFullScreen, "フルスクリーン切り替え(Alt+Enter)"},
        {kCmdDoubleSize, "画面の拡大表示切替(F1)"},
        {-2, ""},
        {-1, "ウィンドウサイズ(&W)"},
        {kCmdSize320, "320x240"},
        {kCmdSize400, "400x300"},
        {kCmdSize512, "512x384"},
        {kCmdSize640, "640x480"},
        {kCmdSize800, "800x600"},
        {kCmdSize1024, "1024x768"},
        {-2, ""},
        {kCmdItemWindow, "持ち物ウィンドウを開く(&F3)"},
        {kCmdKeyWindow, "操作説明ウィンドウを開く(&F4)"}}},
      {"設定(&C)",
       {{kCmdInputSettings, "入力設定(&K)"},
        {kCmdJoypad, "ジョイパッド有効(&J)"},
        {kCmdBasicSettings, "アプリケーション設定(&B)"},
        {kCmdGraphicSettings, "描画設定(&V)"},
        {kCmdSoundSettings, "サウンド設定(&S)"},
        {kCmdGameSettings, "ゲーム動作設定(&P)"},
        {kCmdSpeedSettings, "倍速モード設定(&T)"},
        {kCmdSpecialRules, "特殊ルール設定(&R)"}}},
      {"フォント(&F)",
       {{kCmdNormalFont, "通常フォント設定(&P)"},
        {kCmdFixedFont, "固定幅フォント設定(&F)"},
        {kCmdStatusFont, "能力表示フォント設定(&A)"}}},
      {"出力(&O)",
       {{kCmdExportCurrent, "今回の冒険のプレイデータを出力する(&P)"},
        {kCmdExportTotal, "総合プレイデータを出力する(&T)"}}},
      {"ヘルプ(&H)",
       {{kCmdManual, "マニュアルを開く(&M)"},
        {kCmdInstallFolder, "インストールフォルダを開く(&F)"},
        {kCmdWebPage, "ヴェルミラ情報ページをブラウザで開く(&W)"},
        {kCmdAbout, "バージョン情報 ...(&A)"}}},
  };
  return layout;
}

std::string CMainMenu::CommandText(int command) {
  // The markers -1 and -2 are no commands; without this test, -1 would return the title of the
  // first sub-menu.
  if (command <= 0) return {};
  for (const SMenu& menu : Layout())
    for (const SItem& item : menu.items)
      if (item.command == command) return item.text;
  return {};
}

CMainMenu::CMainMenu(platform::CGameWindow& gameWindow, std::function<void(int)> onCommand)
    : impl_(std::make_unique<Impl>()), onCommand_(std::move(onCommand)) {
  QMenuBar* bar = gameWindow.MenuBar();
  QWidget* window = gameWindow.Widget();
  for (const SMenu& menu : Layout()) {
    QMenu* top = bar->addMenu(QString::fromUtf8(menu.title));
    // Where the next item goes: the top menu, or the sub-menu opened last. In the first menu, -1
    // points it at a new sub-menu, the size items land there, and -2 points it back to `top`.
    // Sub-menus are always added to `top`, so they nest one level deep.
    QMenu* current = top;
    for (const SItem& item : menu.items) {
      if (item.command == -1) {
        current = top->addMenu(QString::fromUtf8(item.text));
        continue;
      }
      if (item.command == -2) {
        current = top;
        continue;
      }
      QAction* action = current->addAction(QString::fromUtf8(item.text));
      const int command = item.command;
      // The lambda keeps `this`, so the connection is recorded for the destructor to cut.
      impl_->connections.push_back(QObject::connect(action, &QAction::triggered, action, [this, command] {
        if (onCommand_) onCommand_(command);
      }));
      impl_->actions[command] = action;
    }
  }
  SetChecked(kCmdJoypad, true);
  // Both exports start greyed out until SetEnabled turns them on.
  SetEnabled(kCmdExportCurrent, false);
  SetEnabled(kCmdExportTotal, false);
  if (window) {
    for (const char* keys : {"Alt+?", "Alt+/"}) {
      auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), window);
      impl_->connections.push_back(QObject::connect(shortcut, &QShortcut::activated, shortcut, [this] {
        if (onCommand_) onCommand_(kCmdAbout);
      }));
      impl_->shortcuts.push_back(shortcut);
    }
  }
}

CMainMenu::~CMainMenu() {
  // The actions belong to the menu bar, which may outlive this object: they must not call
  // back any more.
  for (const auto& c : impl_->connections) QObject::disconnect(c);
  // A shortcut the window has already destroyed reads as null here, and deleting null does
  // nothing.
  for (const auto& s : impl_->shortcuts) delete s.data();
}

void CMainMenu::SetChecked(int command, bool on) {
  QAction* a = Action(command);
  if (!a) return;
  // Items become checkable on their first SetChecked, even with `on` false; setChecked has no
  // effect on an action that is not checkable.
  a->setCheckable(true);
  a->setChecked(on);
}

bool CMainMenu::IsChecked(int command) const {
  QAction* a = Action(command);
  return a && a->isChecked();
}

void CMainMenu::SetEnabled(int command, bool on) {
  if (QAction* a = Action(command)) a->setEnabled(on);
}

bool CMainMenu::IsEnabled(int command) const {
  QAction* a = Action(command);
  return a && a->isEnabled();
}

QAction* CMainMenu::Action(int command) const {
  auto it = impl_->actions.find(command);
  return it == impl_->actions.end() ? nullptr : it->second;
}
