// The application object: builds every long-lived object of the game, runs one frame per
// clock tick (input, application keys, scene step, drawing, pacing) and saves the settings
// on the way out. Everything the game does happens inside its frame loop on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/plane.h"
#include "app/game_hooks.h"
#include "shell/app_services.h"

class CKeyThread;
class CCheckVersion;
class CMenuCommands;

namespace platform {
class CGameWindow;
class IFrameClock;
class ISoundBackend;
class CHeldSoundBackend;
class IKeyboard;
class IJoypads;
class CQtKeyboard;
class IHttpGet;
}  // namespace platform

namespace OrlendGameBase {
class CSceneControl;
}

// The devices the game runs on. Null members get the real devices; the headless driver
// and the tests pass a virtual clock, scripted input and a recording sound backend.
struct SAppDevices {
  bool headless = false;
  bool showWindow = true;
  std::shared_ptr<platform::IFrameClock> clock;
  std::shared_ptr<platform::ISoundBackend> sound;
  std::shared_ptr<platform::IKeyboard> keyboard;
  std::shared_ptr<platform::IJoypads> pads;
  // Transport of the version check; null uses libcurl.
  std::shared_ptr<platform::IHttpGet> http;
  // Whether one of the program's windows is the desktop's active window; null asks the
  // window system (tests stand in for another program taking the focus).
  std::function<bool()> applicationActive;
  // Screen size used to choose the first window size; 0 asks the window system.
  int screenWidth = 0;
  int screenHeight = 0;
};

class CApp : public IAppServices {
 public:
  // The hooks are the game the frame loop runs (MakeGameHooks for the program); the
  // application refuses to start without them.
  CApp(SAppDevices devices, std::unique_ptr<IAppGameHooks> hooks);
  ~CApp() override;
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  // Loads the settings and opens the main window in the stored (or a chosen) size.
  int CreateMainWindow();
  // Set-up, the frame loop until the window closes or a scene exits, shutdown.
  int MainThread();
  // The same in pieces, for the headless driver: Setup once, Frame until it returns
  // false (it then has not run a frame), Shutdown once.
  void Setup();
  bool Frame();
  void Shutdown();

  // Display modes.
  int ChangeScreenMode(int width, int height, int depth, bool fullScreen);
  int ToggleFullScreenMode(int width, int height, int depth);
  int ChangeWindowSize(int width, int height, int depth);
  void CheckDisplayChange();
  void ToggleFullScreen();
  void SetWindowSize(int width);
  bool IsFullScreen() const { return fullScreen_; }
  platform::CPlane& GetStretchSurface();
  platform::CPlane& GetBackSurface() { return back_; }

  int ApplySoundSettings();
  // Master volume of the sound dialog: the program's own gain (0-65535 scale), not stored.
  void ScaleMixerVolume(uint32_t level);
  int LoadDictionary();
  // Each file gets the set joined with what the file already holds, so a set that is
  // emptier than its file (a failed read at start-up, say) never shrinks it.
  [[nodiscard]] int SaveDictionary();
  // Fills the two dictionary sets from the game: the monsters the play totals count as
  // defeated, the item kinds seen. Before the sets are written at exit.
  void CollectDictionary();
  void CreateFolders();
  // A main.cfg found damaged and read from its last good copy: the player hears which file
  // it was, and the file is written again.
  void TellOfRecoveredSettings();
  void RequestClose();

  platform::CGameWindow* GetWindow() const { return window_.get(); }
  OrlendGameBase::CSceneControl* GetSceneControl() const { return sceneControl_.get(); }
  std::shared_ptr<CKeyThread> GetKeyThread() const { return keyThread_; }
  IAppGameHooks& GetGameHooks() { return *hooks_; }
  bool WasCentred() const { return centred_; }
  // Run by the headless driver or a test: no one is at the window to answer a dialog.
  bool IsHeadless() const { return devices_.headless; }
  uint32_t GetLastInputMask() const { return lastMask_; }
  // Frames whose picture was drawn and shown; a still frame (the same picture again) is not.
  uint64_t GetFramesShown() const { return framesDrawn_; }
  // Off: every frame is drawn in full and shown (the driver compares the pictures both ways).
  void SetStillFramesSkipped(bool on) { skipStillFrames_ = on; }

  // Menu bar, settings dialogs and tool windows (null before Setup).
  CMenuCommands* GetMenuCommands() const { return menu_.get(); }
  CCheckVersion* GetVersionCheck() const { return versionCheck_.get(); }
  // The menu's double-size command: the next frame toggles the double size.
  void RequestDoubleSizeToggle();
  // Keys typed into a dialog that takes keys reach the key input as the window's keys do.
  void OnDialogKey(int scanCode, bool down);
  int GetKeyHelpPage() const { return keyHelpPage_; }

  // IAppServices
  bool IsDoubleSize() const override;
  bool IsDisplayChanged() const override { return displayChanged_; }
  bool IsMinimized() const override;
  void GetDrawSize(int& width, int& height) const override;
  const std::vector<std::string>& GetDroppedFiles() const override { return droppedFiles_; }
  void SetDroppedFiles(std::vector<std::string> files) override { droppedFiles_ = std::move(files); }
  int32_t GetFrameCounter() const override { return frameCounter_; }
  void RequestSpeedSettings() override { speedSettingsRequest_ = true; }
  void RequestSpeed(int doubleSpeed) override { speedRequest_ = doubleSpeed; }
  void RequestJoypad() override { joypadRequest_ = true; }
  void RequestKeyWindow() override { keyWindowRequest_ = true; }
  void RequestVersionCheck() override { versionCheckRequest_ = true; }
  void RequestExport(bool total) override { (total ? exportTotal_ : exportCurrent_) = true; }
  void SetPlayDataExport(const std::string& fileName, bool totalAvailable) override;
  bool IsKeyPushed(int virtualKey) override;
  void SetKeyHelpPage(int page) override { keyHelpPage_ = page; }
  std::set<uint16_t>& GetMonsterDictionary() override { return monsterDictionary_; }
  std::set<uint16_t>& GetItemDictionary() override { return itemDictionary_; }

 private:
  bool IsThreadValid();
  bool HasFocus() const;
  // Whether one of the program's windows is the desktop's active window.
  bool IsApplicationActiveNow() const;
  void ResizeBackSurface();
  void UpdateWindowTitle();
  // Ends a frame: shows it and waits for the next one, or goes on at once (frame_pacing.h).
  void Pace(bool shown);

  SAppDevices devices_;
  std::unique_ptr<IAppGameHooks> hooks_;
  std::unique_ptr<platform::CGameWindow> window_;
  std::shared_ptr<platform::CQtKeyboard> windowKeys_;  // key state fed by the window, if any
  std::shared_ptr<CKeyThread> keyThread_;
  // The players' sound goes through here, so that a frame run ahead is heard at its time.
  std::shared_ptr<platform::CHeldSoundBackend> heldSound_;
  std::unique_ptr<OrlendGameBase::CSceneControl> sceneControl_;
  platform::CPlane back_;
  platform::CPlane stretch_;

  std::vector<std::string> droppedFiles_;
  bool joypadRequest_ = true;
  std::set<uint16_t> monsterDictionary_;
  std::set<uint16_t> itemDictionary_;
  bool lastFullScreen_ = false;
  bool lastDoubleSize_ = false;
  int32_t speedRequest_ = -1;
  int32_t frameSkip_ = 0;
  int32_t frameCounter_ = 0;
  uint64_t framesDrawn_ = 0;
  bool skipStillFrames_ = true;
  // The frame now running was started ahead of its tick (see Pace).
  bool runningAhead_ = false;
  bool speedSettingsRequest_ = false;
  bool exportCurrent_ = false;
  bool exportTotal_ = false;
  std::string exportFileName_;
  bool exportTotalAvailable_ = false;
  bool keyWindowRequest_ = false;
  bool versionCheckRequest_ = false;
  int keyHelpPage_ = -1;

  // Screen mode last set.
  bool fullScreen_ = false;
  int width_ = 640;
  int height_ = 480;
  int depth_ = 32;
  bool displayChanged_ = true;
  bool displayChecked_ = false;
  bool rememberedFullScreen_ = false;

  bool centred_ = false;
  bool focused_ = true;
  bool setUp_ = false;
  bool closeRequested_ = false;
  uint32_t lastMask_ = 0;
  int titleCounter_ = 0;
  // The caption the window shows, as last handed to it.
  std::string shownCaption_;
  std::map<int, bool> keyWasDown_;

  bool deactivated_ = false;  // the window lost the focus since the last frame
  std::unique_ptr<CCheckVersion> versionCheck_;
  std::string versionHost_;
  std::unique_ptr<CMenuCommands> menu_;
};

// The application object of the running frame loop; null outside it.
CApp* GetApp();
// "ヴェルミラ ver2.00" in CP932.
const std::string& GetAppCaption();
