// Every text of the menu bar and the settings dialogs that the player reads, pinned to the
// system's own wording in one table: menu items by command, check boxes, radio buttons and
// buttons by control number, and the remaining labels, group titles and dialog titles by
// presence in their dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/dialogs/main_menu.h"
#include "app/menu_commands.h"

namespace {

using testsupport::CHeadlessGame;

struct SMenuText {
  int command;
  const char* text;
};

// The texts are compared whole, with mnemonics, key hints and spacing, so a changed shortcut
// letter fails as well as a changed word.
const SMenuText kMenuTexts[] = {
    {kCmdFullScreen, "フルスクリーン切り替え(Alt+Enter)"},
    {kCmdDoubleSize, "画面の拡大表示切替(F1)"},
    {kCmdSize320, "320x240"},
    {kCmdSize400, "400x300"},
    {kCmdSize512, "512x384"},
    {kCmdSize640, "640x480"},
    {kCmdSize800, "800x600"},
    {kCmdSize1024, "1024x768"},
    {kCmdItemWindow, "持ち物ウィンドウを開く(&F3)"},
    {kCmdKeyWindow, "操作説明ウィンドウを開く(&F4)"},
    {kCmdInputSettings, "入力設定(&K)"},
    {kCmdJoypad, "ジョイパッド有効(&J)"},
    {kCmdBasicSettings, "アプリケーション設定(&B)"},
    {kCmdGraphicSettings, "描画設定(&V)"},
    {kCmdSoundSettings, "サウンド設定(&S)"},
    {kCmdGameSettings, "ゲーム動作設定(&P)"},
    {kCmdSpeedSettings, "倍速モード設定(&T)"},
    {kCmdSpecialRules, "特殊ルール設定(&R)"},
    {kCmdNormalFont, "通常フォント設定(&P)"},
    {kCmdFixedFont, "固定幅フォント設定(&F)"},
    {kCmdStatusFont, "能力表示フォント設定(&A)"},
    {kCmdExportCurrent, "今回の冒険のプレイデータを出力する(&P)"},
    {kCmdExportTotal, "総合プレイデータを出力する(&T)"},
    {kCmdManual, "マニュアルを開く(&M)"},
    {kCmdInstallFolder, "インストールフォルダを開く(&F)"},
    {kCmdWebPage, "ヴェルミラ情報ページをブラウザで開く(&W)"},
    {kCmdAbout, "バージョン情報 ...(&A)"},
};

// A control of a dialog: by control number when it has one (0: found by its text among the
// dialog's labels, group titles and window title).
struct SDialogText {
  int command;  // the menu command that opens the dialog
  int control;
  const char* text;
};

// Keep the rows of one dialog together: the test opens a dialog whenever the command differs from
// the row before, so scattered rows would close and reopen it. Control numbers count only within
// their dialog; 1004 is a sound check box in one and the weapon ban in another. Two controls of
// the speed dialog share the same text and are told apart by 1022 and 1052.
const SDialogText kDialogTexts[] = {
    // Sound.
    {kCmdSoundSettings, 0, "サウンド設定"},
    {kCmdSoundSettings, 0, "BGM音量"},
    {kCmdSoundSettings, 0, "SE音量"},
    {kCmdSoundSettings, 1004, "BGMを再生しない"},
    {kCmdSoundSettings, 1006, "SEを再生しない"},
    {kCmdSoundSettings, 1007, "非アクティブのときにBGMを止めない"},
    {kCmdSoundSettings, 1010, "再生していないファイルのメモリを常に開放"},
    {kCmdSoundSettings, 1053, "デフォルトに戻す"},
    {kCmdSoundSettings, 3, "適用"},
    // Application.
    {kCmdBasicSettings, 0, "基本設定"},
    {kCmdBasicSettings, 1004, "タイトルバーにプレイ時間を表示する"},
    {kCmdBasicSettings, 1006, "プレイ記録を毎フロア個別に保存"},
    {kCmdBasicSettings, 1007, "リプレイファイルを保存するかどうか毎回確認する"},
    {kCmdBasicSettings, 1010, "起動時に最新バージョンを確認する（インターネット接続が必要）"},
    // Drawing.
    {kCmdGraphicSettings, 0, "描画設定"},
    {kCmdGraphicSettings, 1004, "メニュー時に背景を動かす"},
    {kCmdGraphicSettings, 1006, "メニューウィンドウを透過する"},
    {kCmdGraphicSettings, 1007, "通路の影をフェードにする"},
    {kCmdGraphicSettings, 1010, "文字を滑らかにする"},
    {kCmdGraphicSettings, 1018, "文字に影をつける"},
    // Game behaviour.
    {kCmdGameSettings, 0, "ゲーム動作設定"},
    {kCmdGameSettings, 1005, "武器・盾はメモのみ表示"},
    {kCmdGameSettings, 1006, "仲間のＨＰバーを表示する"},
    {kCmdGameSettings, 1007, "ダメージをポップアップ表示する"},
    {kCmdGameSettings, 1010, "ダメージポップアップの数字を大きくする"},
    {kCmdGameSettings, 1018, "ダメージポップアップしたときはメッセージを出さない"},
    {kCmdGameSettings, 1012, "メニューのステータス表示を簡易にする"},
    {kCmdGameSettings, 1017, "アイテムの行動選択メニューを二行にする"},
    {kCmdGameSettings, 1013, "必ずトリガーウィンドウを開く"},
    {kCmdGameSettings, 1011, "トリガーのカーソル位置を記憶する"},
    {kCmdGameSettings, 1014, "魔力獲得メッセージを出さない"},
    {kCmdGameSettings, 1009, "経験値獲得メッセージを出さない"},
    {kCmdGameSettings, 1016, "レベルアップボーナスを必ず保留する"},
    {kCmdGameSettings, 1015, "選択カーソルをはじめから表示する"},
    {kCmdGameSettings, 1022, "「使う」項目を最上段にする"},
    {kCmdGameSettings, 1023, "初期カーソル位置を二段目にする"},
    {kCmdGameSettings, 1024, "メニューが二行のときのみ有効"},
    {kCmdGameSettings, 1019, "常に一番上に"},
    {kCmdGameSettings, 1020, "↓入力で一番上"},
    {kCmdGameSettings, 1021, "↑入力で一番上"},
    {kCmdGameSettings, 1061, "方向転換キーで整頓・斜めキーで向き変更"},
    {kCmdGameSettings, 1062, "斜めキーで整頓"},
    {kCmdGameSettings, 0, "メッセージ履歴の最大保存数\n(1～1000を指定)"},
    // Double speed.
    {kCmdSpeedSettings, 0, "倍速モード設定"},
    {kCmdSpeedSettings, 1019, "早い"},
    {kCmdSpeedSettings, 1020, "普通"},
    {kCmdSpeedSettings, 1021, "遅い"},
    {kCmdSpeedSettings, 1022, "入力待ち"},
    {kCmdSpeedSettings, 1052, "入力待ち"},
    // Special rules.
    {kCmdSpecialRules, 0, "特殊ルール設定"},
    {kCmdSpecialRules, 1020, "特殊ルールを有効にする"},
    {kCmdSpecialRules, 0, "禁止アイテム"},
    {kCmdSpecialRules, 0, "個別禁止アイテム"},
    {kCmdSpecialRules, 1004, "武器"},
    {kCmdSpecialRules, 1006, "盾"},
    {kCmdSpecialRules, 1007, "お守り"},
    {kCmdSpecialRules, 1010, "矢"},
    {kCmdSpecialRules, 1018, "食料"},
    {kCmdSpecialRules, 1012, "水薬"},
    {kCmdSpecialRules, 1017, "巻物"},
    {kCmdSpecialRules, 1013, "杖"},
    {kCmdSpecialRules, 1008, "ペン"},
    {kCmdSpecialRules, 1014, "魔法石"},
    {kCmdSpecialRules, 1009, "心"},
    {kCmdSpecialRules, 1015, "壺"},
    {kCmdSpecialRules, 1016, "魂の壺"},
    {kCmdSpecialRules, 1005, "翼"},
    {kCmdSpecialRules, 1011, "その他"},
    {kCmdSpecialRules, 1019, "モンスターハウスのアイテムを削除"},
    {kCmdSpecialRules, 0, "モンスターの特技使用倍率"},
    {kCmdSpecialRules, 0, "アイテムドロップ倍率"},
    {kCmdSpecialRules, 0, "モンスターの初期レベル追加"},
    {kCmdSpecialRules, 0, "魔力獲得倍率"},
    {kCmdSpecialRules, 1058, "禁止登録"},
    {kCmdSpecialRules, 1056, "選択したアイテムをクリア"},
    {kCmdSpecialRules, 1057, "リストをすべてクリア"},
    {kCmdSpecialRules, 1060, "現在の冒険の設定をロード"},
    {kCmdSpecialRules, 0, "変更が有効になるのは次回の冒険からとなります"},
    // Input.
    {kCmdInputSettings, 0, "入力設定"},
    {kCmdInputSettings, 0, "攻撃/決定"},
    {kCmdInputSettings, 0, "ダッシュ/キャンセル"},
    {kCmdInputSettings, 0, "方向転換"},
    {kCmdInputSettings, 0, "メニューウィンドウを開く"},
    {kCmdInputSettings, 0, "トリガー/複数選択"},
    {kCmdInputSettings, 0, "斜め移動"},
    {kCmdInputSettings, 0, "全体マップのみ表示"},
    {kCmdInputSettings, 0, "オートダッシュ/サポートウィンドウの表示切替"},
    {kCmdInputSettings, 0, "アイテムウィンドウを開く/ウィンドウを閉じる"},
    {kCmdInputSettings, 0, "メッセージログを開く"},
    {kCmdInputSettings, 0, "見渡す"},
};

// The window title, every label and every group title of the dialog.
std::vector<QString> FreeTexts(QDialog* dialog) {
  // findChildren searches the whole tree below the dialog, so labels nested in groups or pages are
  // found too.
  std::vector<QString> texts = {dialog->windowTitle()};
  for (QLabel* l : dialog->findChildren<QLabel*>()) texts.push_back(l->text());
  for (QGroupBox* g : dialog->findChildren<QGroupBox*>()) texts.push_back(g->title());
  return texts;
}

// Looks up each menu action by its command and then walks the dialog table, triggering the menu
// entry that opens the dialog and reading the texts from the live widgets. Both tables are UTF-8
// and are converted before the comparison.
TEST(DialogTextsTest, MenuItemsAndDialogControlsCarryTheSystemsOwnTexts) {
  CHeadlessGame game;
  auto app = game.StartShown();
  ASSERT_TRUE(game.Run(*app, 2));
  CMenuCommands& menu = *app->GetMenuCommands();
  for (const SMenuText& m : kMenuTexts) {
    QAction* action = menu.GetMenu()->Action(m.command);
    // Stops the test on a missing entry, since the action is dereferenced right after.
    ASSERT_NE(action, nullptr) << m.command;
    EXPECT_EQ(action->text(), QString::fromUtf8(m.text)) << m.command;
  }

  int opened = -1;
  QDialog* dialog = nullptr;
  for (const SDialogText& t : kDialogTexts) {
    SCOPED_TRACE(std::to_string(t.command) + " " + std::to_string(t.control) + " " + t.text);
    // Consecutive rows with the same command share the open dialog; -1 at the start stands for
    // none opened yet.
    if (opened != t.command) {
      if (dialog) {
        dialog->close();
        // Lets Qt handle what the closing has queued before the next menu entry is triggered.
        QApplication::processEvents();
      }
      menu.GetMenu()->Action(t.command)->trigger();
      // The dialog is asked for right after trigger() returns, so the menu must open it without
      // waiting for it to close. A dialog run with exec() would hold the test here.
      dialog = menu.GetOpenDialog();
      ASSERT_NE(dialog, nullptr);
      opened = t.command;
    }
    const QString want = QString::fromUtf8(t.text);
    if (t.control != 0) {
      // The dialogs carry the control number as the object name, in decimal. Searching for
      // QAbstractButton covers check boxes, radio buttons and push buttons alike; a control of
      // another type under that number gives null and fails below.
      auto* control = dialog->findChild<QAbstractButton*>(QString::number(t.control));
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->text(), want);
    } else {
      // Only presence is checked here: the text may stand in any label, group title or the window
      // title, and a second copy is not noticed.
      const std::vector<QString> texts = FreeTexts(dialog);
      EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end());
    }
  }
  // The loop closes a dialog only when the next one is due, so the last one is closed here.
  if (dialog) dialog->close();
}

// A label as the player reads it: without its mnemonic "(&X)" and without a trailing key
// hint in brackets ("(F4)", "(Alt+Enter)").
std::string ReadLabel(std::string text) {
  // Cuts from the last opening bracket, and only if the text ends with a closing one: "入力設定(&K)"
  // becomes "入力設定", while "320x240" stays as it is. Searching for a single byte is sound in UTF-8,
  // because every byte of a Japanese character has its top bit set and cannot look like a bracket.
  const size_t open = text.rfind('(');
  if (open != std::string::npos && !text.empty() && text.back() == ')') text.erase(open);
  return text;
}

// The first start's walkthrough sends the player to the menu bar with "[menu→item]": every
// such path must name a menu and an item the menu bar really has, or the player looks for
// an entry that is not there.
TEST(DialogTextsTest, TheWalkthroughNamesMenuBarEntriesThatExist) {
  // Reads the file from the source folder, in binary mode so that the bytes arrive unchanged.
  std::ifstream in(std::string(VELMIRA_SOURCE_DIR) + "/data/text/walkthrough.txt", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  const std::string arrow = "→";
  int paths = 0;
  // Each search starts one past the last opening bracket, so the scan moves on after skipped
  // brackets too and ends when none is left.
  for (size_t open = text.find('['); open != std::string::npos; open = text.find('[', open + 1)) {
    const size_t close = text.find(']', open);
    ASSERT_NE(close, std::string::npos);
    const std::string path = text.substr(open + 1, close - open - 1);
    const size_t split = path.find(arrow);
    // Brackets without an arrow are ordinary text; they are neither checked nor counted.
    if (split == std::string::npos) continue;
    ++paths;
    // The arrow takes three bytes in UTF-8, so the item name starts at split plus the arrow's
    // length, not at split + 1.
    const std::string menu = path.substr(0, split), item = path.substr(split + arrow.size());
    bool found = false;
    for (const CMainMenu::SMenu& m : CMainMenu::Layout()) {
      // The item has to be in the menu the text names; the same label in a different menu does not
      // count. Entries whose command is not positive are passed over.
      if (ReadLabel(m.title) != menu) continue;
      for (const CMainMenu::SItem& i : m.items)
        if (i.command > 0 && ReadLabel(i.text) == item) found = true;
    }
    EXPECT_TRUE(found) << "[" << path << "] is not in the menu bar";
  }
  // Without a minimum the test would also pass on a text in which no path was recognised, as the
  // loop would then have checked nothing.
  EXPECT_GE(paths, 3);
}

}  // namespace
