/*
 * Turns menu commands into work: the menu bar's callback feeds one switch, which passes a request
 * to the application, opens a dialog in the single slot, or changes a setting and saves it at
 * once. Dialogs receive this object as their host, and most of their calls go straight on to the
 * application or its game hooks. The two tool windows live outside the slot, so they can stay open
 * beside a dialog and depend on RefreshToolWindows being called to follow the game.
 */
#include "app/menu_commands.h"

#include "platform/game_window.h"
#include "platform/process.h"
#include "platform/sjis.h"
#include "app/app.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "app/dialogs/dialog_slot.h"
#include "app/dialogs/item_list_window.h"
#include "app/dialogs/key_window.h"
#include "app/dialogs/main_menu.h"
#include "app/dialogs/settings_dialogs.h"
#include "shell/key_thread.h"
#include "shell/settings_file.h"
#include "tables/name_lookup.h"

// The dialog slot is always made, so the other methods use it unchecked; the menu exists only with
// a window, so menu updates test for it first.
CMenuCommands::CMenuCommands(CApp& app) : app_(app), dialog_(std::make_unique<CDialogSlot>()) {
  platform::CGameWindow* window = app_.GetWindow();
  if (window) menu_ = std::make_unique<CMainMenu>(*window, [this](int c) { OnCommand(c); });
  UpdateJoypadMenuCheck();
}

// Left to the default order, handler_ and the tool windows, declared after dialog_, would be
// destroyed before the dialog had closed.
CMenuCommands::~CMenuCommands() {
  dialog_.reset();  // still needs this object as its host while it closes
  menu_.reset();
}

bool CMenuCommands::IsDialogOpen() const { return dialog_->IsOpen(); }

QDialog* CMenuCommands::GetOpenDialog() const { return dialog_->Dialog(); }

std::string CMenuCommands::GetOpenDialogTitle() const { return dialog_->Title(); }

void CMenuCommands::CloseDialog() { dialog_->Close(); }

void CMenuCommands::UpdateJoypadMenuCheck() {
  if (menu_) menu_->SetChecked(kCmdJoypad, GetGlobalConfig().joypadEnabled);
}

void CMenuCommands::UpdateExportMenu(bool current, bool total) {
  if (!menu_) return;
  menu_->SetEnabled(kCmdExportCurrent, current);
  menu_->SetEnabled(kCmdExportTotal, total);
}

void CMenuCommands::Open(int dialogId) { dialog_->Open(dialogId, app_.GetWindow(), *this, GetNameLookup()); }

void CMenuCommands::OnCommand(int command) {
  // One dialog at a time: while one is open the menu does nothing.
  if (IsDialogOpen()) return;
  // Only the input settings command sets this again. Otherwise the flag would survive that
  // dialog's closing, and the next one, say the sound settings, would also cut the game off from
  // input.
  takesKeys_ = false;
  SGlobalConfig& global = GetGlobalConfig();
  switch (command) {
    case kCmdFullScreen: app_.ToggleFullScreen(); break;
    case kCmdDoubleSize: app_.RequestDoubleSizeToggle(); break;
    case kCmdSize320: app_.SetWindowSize(320); break;
    case kCmdSize400: app_.SetWindowSize(400); break;
    case kCmdSize512: app_.SetWindowSize(512); break;
    case kCmdSize640: app_.SetWindowSize(640); break;
    case kCmdSize800: app_.SetWindowSize(800); break;
    case kCmdSize1024: app_.SetWindowSize(1024); break;
    case kCmdItemWindow: OpenItemWindow(); break;
    case kCmdKeyWindow: app_.RequestKeyWindow(); break;
    case kCmdInputSettings:
      Open(kDialogInput);
      takesKeys_ = true;
      break;
    case kCmdJoypad:
      global.joypadEnabled = !global.joypadEnabled;
      if (global.FilePath.empty()) global.FilePath = kMainConfigPath;
      // A failed save is only logged: the flipped value stays in force for this run, and the
      // application is still asked to act on it.
      if (global.Save() != 0) LogFailure("the global settings could not be written");
      app_.RequestJoypad();
      UpdateJoypadMenuCheck();
      break;
    case kCmdBasicSettings: Open(kDialogBasic); break;
    case kCmdGraphicSettings: Open(kDialogGraphic); break;
    case kCmdSoundSettings: Open(kDialogSound); break;
    case kCmdGameSettings: Open(kDialogGameBehaviour); break;
    case kCmdSpeedSettings: Open(kDialogSpeed); break;
    case kCmdSpecialRules: Open(kDialogSpecialRule); break;
    case kCmdNormalFont:
    case kCmdFixedFont:
    case kCmdStatusFont: ChooseFont(command); break;
    case kCmdExportCurrent: app_.RequestExport(false); break;
    case kCmdExportTotal: app_.RequestExport(true); break;
    case kCmdManual: OpenWithDesktop(ToNativePath("./manual.html")); break;
    case kCmdInstallFolder: OpenWithDesktop(GetBaseFolder()); break;
    case kCmdWebPage: OpenWithDesktop(GetProductPageUrl()); break;
    case kCmdAbout: Open(kDialogAbout); break;
    case kCmdClose: app_.RequestClose(); break;
    default: break;
  }
}

// The platform:: prefix is needed, since the bare name would find this method itself.
void CMenuCommands::OpenWithDesktop(const std::string& targetUtf8) {
  // A desktop without a handler gets a box, never a crash or a shell.
  if (platform::OpenWithDesktop(targetUtf8, handler_) != 0)
    ShowErrorBox(SJ("ファイルを開くプログラムが見つかりませんでした。"));
}

void CMenuCommands::ChooseFont(int command) {
  const SGraphicConfig& graphic = GetGraphicConfig();
  const std::string* field = command == kCmdNormalFont  ? &graphic.normalFont
                             : command == kCmdFixedFont ? &graphic.fixedFont
                                                        : &graphic.statusFont;
  // The chooser works on a copy, so when it returns false the settings are untouched.
  std::string face = *field;
  if (!ChooseFontFace(app_.GetWindow(), face, graphic.fontHeight, command != kCmdNormalFont)) return;
  ApplyFontFace(command, face);
}

// The face goes into its field before the metrics are measured, or they would describe the old
// font. A failed save keeps the new face for this run.
void CMenuCommands::ApplyFontFace(int command, const std::string& face) {
  SGraphicConfig& graphic = GetGraphicConfig();
  std::string& field = command == kCmdNormalFont  ? graphic.normalFont
                       : command == kCmdFixedFont ? graphic.fixedFont
                                                  : graphic.statusFont;
  field = face;
  graphic.UpdateFontMetrics();
  if (graphic.FilePath.empty()) graphic.FilePath = kGraphicConfigPath;
  if (graphic.Save() != 0) LogFailure("the drawing settings could not be written");
}

void CMenuCommands::OpenItemWindow() {
  const bool show = IsGameWindowShown(app_.GetWindow());
  // The old window goes first; assigning alone would build the new one while the old still
  // existed.
  itemWindow_.reset();
  itemWindow_ = std::make_unique<CItemListWindow>(show);
  itemWindow_->SetText(app_.GetGameHooks().GetBagListText());
  itemFrames_ = 0;
}

// The pointer stays set after the window closes, so both tests are needed.
bool CMenuCommands::IsItemWindowOpen() const { return itemWindow_ && itemWindow_->IsOpen(); }

void CMenuCommands::OpenKeyWindowIfClosed() {
  if (keyWindow_ && keyWindow_->IsOpen()) return;
  CKeyThread* keys = GetKeyThread();
  if (!keys) return;
  const bool show = IsGameWindowShown(app_.GetWindow());
  keyWindow_.reset();
  keyWindow_ = std::make_unique<CKeyWindow>(*keys, app_.GetKeyHelpPage(), show);
}

void CMenuCommands::RefreshToolWindows(int keyHelpPage) {
  if (IsItemWindowOpen()) {
    // The bag is looked at on every 62nd frame only.
    if (itemFrames_++ > 60) {
      // The test sees the count before it is raised: calls 1 to 61 see 0 to 60, the 62nd sees 61
      // and starts over.
      itemFrames_ = 0;
      if (app_.GetGameHooks().TakeItemWindowChanged())
        itemWindow_->SetText(app_.GetGameHooks().GetBagListText());
    }
  }
  if (keyWindow_) {
    if (CKeyThread* keys = GetKeyThread()) keyWindow_->Refresh(*keys, keyHelpPage);
  }
}

void CMenuCommands::RequestSpeed(int doubleSpeed) { app_.RequestSpeed(doubleSpeed); }

void CMenuCommands::RequestSpeedSettings() { app_.RequestSpeedSettings(); }

void CMenuCommands::ApplySoundSettings() { app_.ApplySoundSettings(); }

// Levels above 65535 are cut, so 70000 becomes 65535. The result stays apart from the start-up
// level until StoreMixerVolume copies it there.
void CMenuCommands::ScaleMixerVolume(uint32_t level) {
  currentMixer_ = level > 65535 ? 65535 : level;
  app_.ScaleMixerVolume(currentMixer_);
}

// The bare pointer passes no ownership and can be null, which the callers here check.
CKeyThread* CMenuCommands::GetKeyThread() { return app_.GetKeyThread().get(); }

const SSpecialRule* CMenuCommands::GetRunRule() const { return app_.GetGameHooks().GetRunRule(); }

std::string CMenuCommands::GetItemName(uint16_t kind) const { return app_.GetGameHooks().GetItemName(kind); }

void CMenuCommands::OnDialogKey(int scanCode, bool down) { app_.OnDialogKey(scanCode, down); }
