// Menu commands, the tool windows and their texts, on the headless application.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/game_window.h"
#include "platform/http_get.h"
#include "platform/user_store.h"
#include "platform/scan_codes.h"
#include "platform/sjis.h"
#include "app/app_fixture.h"
#include "app/menu_commands.h"
#include "app/dialogs/item_list_window.h"
#include "app/dialogs/key_window.h"
#include "app/dialogs/list_window.h"
#include "app/dialogs/main_menu.h"
#include "app/dialogs/settings_dialogs.h"
#include "shell/key_thread.h"

namespace {

using testsupport::CHeadlessGame;
namespace scan = platform::scan;

// A bag that changes when the test says so.
class CBagHooks : public testsupport::CFakeAppHooks {
 public:
  // The text is read through the shared pointer at each call, so a test changes what the windows
  // show by writing to its own copy of the pointer.
  std::string GetBagListText() override { return *text; }
  bool TakeItemWindowChanged() override {
    // The flag is copied before it is cleared, so one change is reported once and the next call
    // answers false.
    const bool c = *changed;
    *changed = false;
    return c;
  }
  // Both values are shared because the hooks object moves into the application. The test keeps
  // copies of the pointers and can still reach the values afterwards.
  std::shared_ptr<std::string> text = std::make_shared<std::string>();
  std::shared_ptr<bool> changed = std::make_shared<bool>(false);
};

std::unique_ptr<CKeyThread> DefaultKeys(const std::shared_ptr<platform::CScriptedInput>& input) {
  // One scripted input serves as both device arguments, so keys and pad buttons come from the same
  // object.
  auto keys = std::make_unique<CKeyThread>("save\\key.cfg", input, input);
  keys->SetDefaultBindings();
  return keys;
}

TEST(CKeyWindowTextTest, PageZeroStartsWithTheLineOfCommandZero) {
  auto input = std::make_shared<platform::CScriptedInput>();
  auto keys = DefaultKeys(input);
  const std::string text = CKeyWindow::BuildText(*keys, 0);
  // The expected line is put together as pad name, slash, key name in brackets, then the text of
  // the command. By default command 0 sits on pad button 0 and on Z.
  const std::string first = SJ("【") + SJ("Pad ０") + "/" + SJ("Ｚ") + SJ("】攻撃・話す") + "\n";
  ASSERT_GE(text.size(), first.size());
  EXPECT_EQ(text.substr(0, first.size()), first);
  // The fixed lines stand as they are, between the command lines.
  const auto lines = SplitListLines(text);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[2], SJ("【攻撃とダッシュ同時押し】ターン送り"));
  // Only the end of the line is compared, since the names of the bound keys stand in front of it.
  EXPECT_EQ(lines[12].substr(lines[12].size() - SJ("アイテムメニューを開く").size()), SJ("アイテムメニューを開く"));
  EXPECT_EQ(CKeyWindow::BuildText(*keys, -1), "");
}

TEST(CKeyWindowTextTest, UnboundCommandsShowUnknownAndUnlistedPagesConfirmAndCancel) {
  auto input = std::make_shared<platform::CScriptedInput>();
  auto keys = DefaultKeys(input);
  std::vector<CKeyThread::SConfigData> list;
  // Only the record of command 0 on device 1 is dropped. Its Z key stays, so the line below shows
  // the unknown mark on the pad side alone.
  for (const auto& r : keys->GetBindings())
    if (!(r.command == 0 && r.device == 1)) list.push_back(r);
  keys->SetBindings(list);
  EXPECT_EQ(CKeyWindow::FormatKeyLine(*keys, 0, SJ("決定")), SJ("【不明/Ｚ】決定") + "\n");
  // The page of the dungeon shows the same for its first line.
  const auto page0 = SplitListLines(CKeyWindow::BuildText(*keys, 0));
  ASSERT_FALSE(page0.empty());
  EXPECT_EQ(page0[0], SJ("【不明/Ｚ】攻撃・話す"));
  // Pages 13 and 31 give the same two lines, confirm and cancel, while page 11 further down has
  // eight lines of its own.
  const std::string other = CKeyWindow::BuildText(*keys, 13);
  EXPECT_EQ(other, CKeyWindow::BuildText(*keys, 31));
  EXPECT_EQ(SplitListLines(other).size(), 2u);
  EXPECT_NE(other.find(SJ("】キャンセル")), std::string::npos);
  EXPECT_EQ(SplitListLines(CKeyWindow::BuildText(*keys, 11)).size(), 8u);
}

TEST(CKeyWindowTextTest, ListLinesEndAtNewlines) {
  // A line counts only once its newline is reached: the empty line between two newlines is kept,
  // and the unfinished "rest" is dropped.
  EXPECT_EQ(SplitListLines("a\n\nb\nrest"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitListLines("no newline").empty());
}

TEST(CKeyWindowTest, ListIsRebuiltOnlyWhenThePageChanges) {
  // Qt needs its application object before the first widget is constructed.
  platform::EnsureGuiApplication();
  auto input = std::make_shared<platform::CScriptedInput>();
  auto keys = DefaultKeys(input);
  CKeyWindow window(*keys, 0, false);
  // The constructor already builds the list, so the count starts at 1 and the refresh with the
  // same page leaves it there.
  EXPECT_EQ(window.RebuildCount(), 1);
  EXPECT_EQ(window.View().Lines().size(), 13u);
  window.Refresh(*keys, 0);
  EXPECT_EQ(window.RebuildCount(), 1);
  // Page -1 counts as a change from page 0, so the list is rebuilt even though the result is
  // empty.
  window.Refresh(*keys, -1);
  EXPECT_EQ(window.RebuildCount(), 2);
  EXPECT_TRUE(window.View().Lines().empty());
  window.Refresh(*keys, 20);
  EXPECT_EQ(window.View().Lines().size(), 6u);
}

TEST(CMenuCommandsTest, WithADialogOpenMenuCommandsAreIgnored) {
  CHeadlessGame game;
  auto app = game.Start();
  CMenuCommands& menu = *app->GetMenuCommands();
  ASSERT_NE(menu.GetMenu(), nullptr);
  menu.OnCommand(kCmdSoundSettings);
  ASSERT_TRUE(menu.IsDialogOpen());
  // The pointer is kept to show later that the same dialog is still open, not just some dialog.
  QDialog* sound = menu.GetOpenDialog();
  EXPECT_EQ(sound->windowTitle(), QString::fromUtf8("サウンド設定"));
  menu.OnCommand(kCmdGraphicSettings);
  EXPECT_EQ(menu.GetOpenDialog(), sound);
  // The setting is remembered rather than assumed, so the checks hold whichever way the joypad is
  // set at the start.
  const bool pad = GetGlobalConfig().joypadEnabled;
  menu.OnCommand(kCmdJoypad);
  EXPECT_EQ(GetGlobalConfig().joypadEnabled, pad);
  // Triggered through the menu bar itself, too.
  menu.GetMenu()->Action(kCmdJoypad)->trigger();
  EXPECT_EQ(GetGlobalConfig().joypadEnabled, pad);

  menu.CloseDialog();
  EXPECT_FALSE(menu.IsDialogOpen());
  // The same action works again once the dialog is closed: it flips the setting, its check mark
  // follows, and the main settings file exists afterwards.
  menu.GetMenu()->Action(kCmdJoypad)->trigger();
  EXPECT_EQ(GetGlobalConfig().joypadEnabled, !pad);
  EXPECT_EQ(menu.GetMenu()->IsChecked(kCmdJoypad), !pad);
  EXPECT_TRUE(game.Exists("save/main.cfg"));
}

TEST(CMenuCommandsTest, InputSettingsDialogTakesTheKeysFromTheGame) {
  CHeadlessGame game;
  auto app = game.Start();
  ASSERT_TRUE(game.Run(*app, 3));
  CMenuCommands& menu = *app->GetMenuCommands();
  // Z is tried first without a dialog. Its nonzero mask shows that keys do reach the game, which
  // gives the zero mask further down its meaning.
  game.input->SetKey(scan::kZ, true);
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_NE(app->GetLastInputMask(), 0u);
  // Z is released and a frame is run before the dialog opens, so no held key is carried into the
  // second half.
  game.input->SetKey(scan::kZ, false);
  ASSERT_TRUE(game.Run(*app, 1));

  menu.OnCommand(kCmdInputSettings);
  ASSERT_TRUE(menu.DialogTakesKeys());
  EXPECT_EQ(menu.GetOpenDialog()->windowTitle(), QString::fromUtf8("入力設定"));
  game.input->SetKey(scan::kX, true);
  ASSERT_TRUE(game.Run(*app, 2));
  EXPECT_EQ(app->GetLastInputMask(), 0u);
  game.input->SetKey(scan::kX, false);
  menu.CloseDialog();
  EXPECT_FALSE(menu.DialogTakesKeys());
  EXPECT_FALSE(app->GetKeyThread()->IsKeyConfigMode()) << "closing ends the configuration";
}

TEST(CMenuCommandsTest, DoubleSizeCommandActsOnTheNextFrameAndExportItemsFollowTheRun) {
  CHeadlessGame game;
  auto app = game.Start();
  ASSERT_TRUE(game.Run(*app, 1));
  CMenuCommands& menu = *app->GetMenuCommands();
  const bool doubled = app->IsDoubleSize();
  menu.OnCommand(kCmdDoubleSize);
  // The command alone changes nothing yet; the size flips only when the next frame runs.
  EXPECT_EQ(app->IsDoubleSize(), doubled);
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_EQ(app->IsDoubleSize(), !doubled);

  EXPECT_FALSE(menu.GetMenu()->IsEnabled(kCmdExportCurrent));
  EXPECT_FALSE(menu.GetMenu()->IsEnabled(kCmdExportTotal));
  // The file name governs the item for the current run and the flag the one for the totals. Each
  // call sets both, so the second call turns the first item off again.
  app->SetPlayDataExport("run.txt", false);
  EXPECT_TRUE(menu.GetMenu()->IsEnabled(kCmdExportCurrent));
  EXPECT_FALSE(menu.GetMenu()->IsEnabled(kCmdExportTotal));
  app->SetPlayDataExport("", true);
  EXPECT_FALSE(menu.GetMenu()->IsEnabled(kCmdExportCurrent));
  EXPECT_TRUE(menu.GetMenu()->IsEnabled(kCmdExportTotal));
}

TEST(CMenuCommandsTest, ShellCommandsWithoutAHandlerShowAnErrorBox) {
  CHeadlessGame game;
  auto app = game.Start();
  CMenuCommands& menu = *app->GetMenuCommands();
  // With a handler program that does not exist, each of the three commands must fail and show its
  // own box.
  menu.SetDesktopHandler("velmira-no-such-handler");
  for (int command : {kCmdManual, kCmdInstallFolder, kCmdWebPage}) menu.OnCommand(command);
  ASSERT_EQ(game.boxes->ShownCount(), 3u);
  EXPECT_EQ(game.boxes->Shown()[0].caption, SJ("エラー"));
  // The standard command "true" exits with success whatever its arguments, so the box count stays
  // at three.
  menu.SetDesktopHandler("true");
  menu.OnCommand(kCmdManual);
  EXPECT_EQ(game.boxes->ShownCount(), 3u);
}

TEST(CMenuCommandsTest, ToolWindowsOpenFromKeysAndMenuAndFollowTheGame) {
  CHeadlessGame game;
  auto hooks = std::make_unique<CBagHooks>();
  // The copies must be taken before the hooks are moved into the application, as the local pointer
  // is empty after that.
  auto bag = hooks->text;
  auto changed = hooks->changed;
  *bag = SJ("やくそう") + "\n" + SJ("鉄の剣") + "\n";
  CApp app(game.Devices(), std::move(hooks));
  app.CreateMainWindow();
  app.Setup();
  ASSERT_TRUE(game.Run(app, 2));
  CMenuCommands& menu = *app.GetMenuCommands();
  EXPECT_EQ(menu.GetKeyWindow(), nullptr);

  ASSERT_TRUE(game.Press(app, scan::kF4));
  ASSERT_NE(menu.GetKeyWindow(), nullptr);
  EXPECT_EQ(app.GetKeyHelpPage(), 30) << "the title's page";
  // The open window takes up the new page on the next frame, where page 3 has four lines.
  app.SetKeyHelpPage(3);
  ASSERT_TRUE(game.Run(app, 1));
  EXPECT_EQ(menu.GetKeyWindow()->View().Lines().size(), 4u);
  CKeyWindow* first = menu.GetKeyWindow();
  menu.OnCommand(kCmdKeyWindow);  // one is open: no second window
  ASSERT_TRUE(game.Run(app, 1));
  EXPECT_EQ(menu.GetKeyWindow(), first);

  ASSERT_TRUE(game.Press(app, scan::kF3));
  ASSERT_NE(menu.GetItemWindow(), nullptr);
  EXPECT_EQ(menu.GetItemWindow()->View().Lines(), (std::vector<std::string>{SJ("やくそう"), SJ("鉄の剣")}));
  *bag = SJ("やくそう") + "\n";
  *changed = true;
  // The window looks for changes only now and then, so enough frames are run for one such look.
  // The cleared flag below shows that the hook was asked.
  ASSERT_TRUE(game.Run(app, 62));
  EXPECT_EQ(menu.GetItemWindow()->View().Lines().size(), 1u);
  EXPECT_FALSE(*changed);
  CItemListWindow* items = menu.GetItemWindow();
  menu.OnCommand(kCmdItemWindow);  // the menu always makes a new one
  EXPECT_NE(menu.GetItemWindow(), items);
  // The change flag is already used up here, so the new window must have read the bag text itself
  // when it opened.
  EXPECT_EQ(menu.GetItemWindow()->View().Lines().size(), 1u);
}

// Answers the version check from memory and counts the requests.
class CFakeHttp : public platform::IHttpGet {
 public:
  int Get(const std::string& url, size_t maxBytes, std::string& body) override {
    // The request arrives on the thread of the check while the test reads the list and changes the
    // answer, so both sides take this mutex.
    std::lock_guard<std::mutex> lock(mutex);
    urls.push_back(url);
    // The body is cut to the limit of the caller, as the interface passes one.
    body = answer.substr(0, maxBytes);
    return 0;
  }
  std::mutex mutex;
  std::string answer;
  std::vector<std::string> urls;
};

// Runs frames until the known version changes (the check runs on its own thread).
bool RunUntilKnownVersion(CHeadlessGame& game, CApp& app, int32_t version) {
  // The wait ends after 500 frames at the latest. The short sleep in each round gives the other
  // thread time to answer.
  for (int i = 0; i < 500 && GetGlobalConfig().knownVersion != version; ++i) {
    if (!game.Run(app, 1)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The value is compared again because the loop also ends when its rounds are used up.
  return GetGlobalConfig().knownVersion == version;
}

TEST(CAppVersionCheckTest, StartUpAndTheTitlesRequestReachTheSettingsThroughTheFrameLoop) {
  CHeadlessGame game;
  GetGlobalConfig().checkVersion = true;
  // The host stored here becomes the host part of the requested URL, which is checked below.
  platform::GetUserStore().SetString("Software/Orlend/velmira/VersionHost", "127.0.0.1:9");
  auto http = std::make_shared<CFakeHttp>();
  http->answer = "150";
  SAppDevices devices = game.Devices();
  devices.http = http;
  CApp app(devices, std::make_unique<testsupport::CFakeAppHooks>());
  app.CreateMainWindow();
  app.Setup();
  ASSERT_TRUE(RunUntilKnownVersion(game, app, 150));
  EXPECT_EQ(game.boxes->ShownCount(), 1u);
  EXPECT_TRUE(game.Exists("save/main.cfg"));
  {
    std::lock_guard<std::mutex> lock(http->mutex);
    ASSERT_EQ(http->urls.size(), 1u);
    EXPECT_EQ(http->urls[0], "http://127.0.0.1:9/velmira/version.txt");
    // The answer is changed under the lock, and the block ends before the next request so that the
    // other thread can take the mutex.
    http->answer = "170";
  }
  // A request made while running takes the same path: version 170 replaces 150, and a second box
  // is shown.
  app.RequestVersionCheck();
  ASSERT_TRUE(RunUntilKnownVersion(game, app, 170));
  EXPECT_EQ(game.boxes->ShownCount(), 2u);
}

TEST(CAppVersionCheckTest, WithTheSettingOffNothingIsAsked) {
  CHeadlessGame game;
  auto http = std::make_shared<CFakeHttp>();
  http->answer = "150";
  SAppDevices devices = game.Devices();
  devices.http = http;
  CApp app(devices, std::make_unique<testsupport::CFakeAppHooks>());
  app.CreateMainWindow();
  app.Setup();
  // The test leaves the setting alone and relies on it being off. Thirty frames give an unwanted
  // request the chance to show up.
  ASSERT_TRUE(game.Run(app, 30));
  app.Shutdown();
  std::lock_guard<std::mutex> lock(http->mutex);
  EXPECT_TRUE(http->urls.empty());
  // The known version keeps its starting value of 100, although the fake would have answered 150.
  EXPECT_EQ(GetGlobalConfig().knownVersion, 100);
}

}  // namespace
