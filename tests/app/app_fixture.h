// A game folder in a temp folder (a copy of the built data), with headless devices, for
// tests that run the real application object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/frame_clock.h"
#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/sound_backend.h"
#include "platform/user_store.h"
#include "app/app.h"
#include "shell/file.h"
#include "shell/settings_file.h"
#include "support/fake_app_hooks.h"
#include "support/game_data_copy.h"
#include "support/temp_dir.h"

namespace testsupport {

class CHeadlessGame {
 public:
  explicit CHeadlessGame(bool copyData = true) {
    namespace fs = std::filesystem;
    if (copyData)
      CopyBuiltGameData(dir.path() / "data");
    SetBaseFolder(dir.path().string() + "/");
    // The settings are process-wide: every test starts from the defaults.
    GetGlobalConfig() = SGlobalConfig();
    GetGraphicConfig() = SGraphicConfig();
    GetGameConfig() = SGameConfig();
    GetSpecialRule() = SSpecialRule();
    platform::SetMessageBox(boxes);
    platform::SetUserStore(platform::MakeMemoryUserStore());
  }
  ~CHeadlessGame() { platform::SetMessageBox(nullptr); }

  SAppDevices Devices() {
    SAppDevices d;
    d.headless = true;
    d.showWindow = false;
    d.clock = clock;
    d.sound = sound;
    d.keyboard = input;
    d.pads = input;
    return d;
  }
  // Devices with the window shown, as the window tests want them.
  SAppDevices ShownDevices() {
    SAppDevices d = Devices();
    d.showWindow = true;
    return d;
  }
  // The application on the devices, its main window created and set up.
  std::unique_ptr<CApp> Start(const SAppDevices& devices) {
    auto app = std::make_unique<CApp>(devices, std::make_unique<CFakeAppHooks>());
    app->CreateMainWindow();
    app->Setup();
    return app;
  }
  std::unique_ptr<CApp> Start() { return Start(Devices()); }
  std::unique_ptr<CApp> StartShown() { return Start(ShownDevices()); }
  // Runs up to n frames; false when the loop ended before.
  bool Run(CApp& app, int n) {
    for (int i = 0; i < n; ++i) {
      input->AdvanceTo(frame_++);
      if (!app.Frame()) return false;
    }
    return true;
  }
  // Holds a key for one frame, then releases it for one.
  bool Press(CApp& app, int scanCode) {
    input->SetKey(scanCode, true);
    const bool a = app.Frame();
    input->SetKey(scanCode, false);
    return a && app.Frame();
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(dir.path() / rel); }
  // "save\main.cfg" as the first start leaves it when no run was played: the settings
  // file holds the folder's own resume slot and no stamp.
  bool OnlyTheResumeSlotIsKept() const {
    SGlobalConfig kept;
    return kept.Load(kMainConfigPath) == 0 && kept.registrySlot >= 0 && kept.ResumeStamps.empty();
  }

  TempDir dir;
  std::shared_ptr<platform::CHeadlessMessageBox> boxes = std::make_shared<platform::CHeadlessMessageBox>();
  std::shared_ptr<platform::CScriptedInput> input = std::make_shared<platform::CScriptedInput>();
  std::shared_ptr<platform::CRecordingSoundBackend> sound = std::make_shared<platform::CRecordingSoundBackend>();
  std::shared_ptr<platform::IFrameClock> clock = platform::MakeVirtualFrameClock(60);

 private:
  int frame_ = 0;
};

}  // namespace testsupport
