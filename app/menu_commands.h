// The application's side of the game window's menu bar: carries out the menu commands,
// opens the settings dialogs (modeless, one at a time) and the two tool windows, and
// serves the dialogs what they need of the application. Commands never do the frame
// loop's work: they set its request flags and values, and the loop carries them out on
// its next frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/dialogs/dialog_host.h"

class CApp;
class CMainMenu;
class CKeyWindow;
class CItemListWindow;
class CDialogSlot;
class QDialog;

class CMenuCommands : public ISettingsDialogHost {
 public:
  // Builds the menu bar on the app's window (when it has one).
  explicit CMenuCommands(CApp& app);
  ~CMenuCommands() override;
  CMenuCommands(const CMenuCommands&) = delete;
  CMenuCommands& operator=(const CMenuCommands&) = delete;

  // One menu command. Ignored while a settings dialog is open.
  void OnCommand(int command);

  bool IsDialogOpen() const;
  QDialog* GetOpenDialog() const;
  // Caption of the open dialog (UTF-8); empty when none is open.
  std::string GetOpenDialogTitle() const;
  // The input settings dialog is open: the game then gets no input.
  bool DialogTakesKeys() const { return takesKeys_ && IsDialogOpen(); }
  // Closes the open dialog as its close button does.
  void CloseDialog();

  CMainMenu* GetMenu() const { return menu_.get(); }
  void UpdateJoypadMenuCheck();
  void UpdateExportMenu(bool current, bool total);

  // Tool windows. The item window is made anew on every call; the key window only when
  // none is open. Their windows stay hidden in headless runs.
  void OpenItemWindow();
  bool IsItemWindowOpen() const;
  void OpenKeyWindowIfClosed();
  CKeyWindow* GetKeyWindow() const { return keyWindow_.get(); }
  CItemListWindow* GetItemWindow() const { return itemWindow_.get(); }
  // The frame loop's per-frame steps of the two windows.
  void RefreshToolWindows(int keyHelpPage);

  // The program that opens files, folders and pages (tests change it).
  void SetDesktopHandler(std::string handler) { handler_ = std::move(handler); }

  // ISettingsDialogHost
  void RequestSpeed(int doubleSpeed) override;
  void RequestSpeedSettings() override;
  void ApplySoundSettings() override;
  void ScaleMixerVolume(uint32_t level) override;
  uint32_t GetStartupMixerVolume() const override { return startupMixer_; }
  void StoreMixerVolume() override { startupMixer_ = currentMixer_; }
  CKeyThread* GetKeyThread() override;
  const SSpecialRule* GetRunRule() const override;
  std::string GetItemName(uint16_t kind) const override;
  void OnDialogKey(int scanCode, bool down) override;

  // A face chosen for one of the three font commands: stored in its field, the font
  // metrics measured again, the drawing settings saved.
  void ApplyFontFace(int command, const std::string& face);

 private:
  void Open(int dialogId);
  void ChooseFont(int command);
  void OpenWithDesktop(const std::string& targetUtf8);

  CApp& app_;
  std::unique_ptr<CMainMenu> menu_;
  std::unique_ptr<CDialogSlot> dialog_;
  bool takesKeys_ = false;
  std::unique_ptr<CKeyWindow> keyWindow_;
  std::unique_ptr<CItemListWindow> itemWindow_;
  int itemFrames_ = 0;
  uint32_t startupMixer_ = 65535;
  uint32_t currentMixer_ = 65535;
  std::string handler_ = "xdg-open";
};
