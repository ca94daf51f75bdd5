#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/frame_pacing.h"
#include "platform/frame_clock.h"
#include "platform/held_sound_backend.h"
#include "platform/game_window.h"
#include "platform/http_get.h"
#include "platform/input_devices.h"
#include "platform/qt_image_reader.h"
#include "platform/qt_keyboard.h"
#include "platform/scan_codes.h"
#include "platform/sjis.h"
#include "platform/sound_backend.h"
#include "app/menu_commands.h"
#include "app/scene_factory.h"
#include "app/dialogs/dialog_slot.h"
#include "app/dialogs/text_input_dialog.h"
#include "shell/archive.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "shell/image_decoder.h"
#include "shell/image_list.h"
#include "shell/image_loader.h"
#include "shell/key_thread.h"
#include "shell/music.h"
#include "shell/scene_control.h"
#include "shell/se_player.h"
#include "shell/settings_file.h"
#include "shell/version_check.h"

using namespace OrlendGameBase;

namespace {

CApp* g_app = nullptr;

constexpr const char* kKeyConfigPath = "save\\key.cfg";
constexpr const char* kMonsterDictionary = "dictionary\\monster.dat";
constexpr const char* kItemDictionary = "dictionary\\item.dat";

// The few Windows virtual-key codes the game asks IsKeyPushed about, as scan codes.
int VirtualKeyToScanCode(int vk) {
  namespace s = platform::scan;
  if (vk >= 0x70 && vk <= 0x79) return s::kF1 + (vk - 0x70);  // F1-F10
  if (vk == 0x7A) return s::kF11;
  if (vk == 0x7B) return s::kF12;
  if (vk >= '1' && vk <= '9') return s::k1 + (vk - '1');
  if (vk == '0') return s::k0;
  static const char kLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
  static const int kLetterCodes[] = {s::kQ, s::kW, s::kE, s::kR, s::kT, s::kY, s::kU, s::kI, s::kO,
                                     s::kP, s::kA, s::kS, s::kD, s::kF, s::kG, s::kH, s::kJ, s::kK,
                                     s::kL, s::kZ, s::kX, s::kC, s::kV, s::kB, s::kN, s::kM};
  for (int i = 0; kLetters[i]; ++i)
    if (vk == kLetters[i]) return kLetterCodes[i];
  switch (vk) {
    case 0x08: return s::kBack;
    case 0x09: return s::kTab;
    case 0x0D: return s::kReturn;
    case 0x10: return s::kLShift;
    case 0x11: return s::kLControl;
    case 0x12: return s::kLMenu;
    case 0x1B: return s::kEscape;
    case 0x20: return s::kSpace;
    case 0x21: return s::kPrior;
    case 0x22: return s::kNext;
    case 0x23: return s::kEnd;
    case 0x24: return s::kHome;
    case 0x25: return s::kLeft;
    case 0x26: return s::kUp;
    case 0x27: return s::kRight;
    case 0x28: return s::kDown;
    case 0x2D: return s::kInsert;
    case 0x2E: return s::kDelete;
    default: return 0;
  }
}

// The client widths of the window-size menu; 0 (unset) is handled by the caller.
bool IsWindowWidth(int32_t width) {
  for (int w : {320, 400, 512, 640, 800, 1024})
    if (width == w) return true;
  return false;
}

int ReadDictionary(const char* name, std::set<uint16_t>& out) {
  CFile file;
  if (file.Read(name) != 0) return 1;
  uint32_t count = 0;
  if (file.ReadBytes(&count, 4) != 0) return 2;
  // The count is checked against what the file holds before anything is read.
  if (count > (file.GetSize() - 4) / 2) return 2;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t id = 0;
    if (file.ReadBytes(&id, 2) != 0) return 2;
    out.insert(id);
  }
  return 0;
}

int WriteDictionary(const char* name, std::set<uint16_t> ids) {
  // Ids are only ever added: what the file holds stays in it.
  ReadDictionary(name, ids);
  std::vector<uint8_t> bytes;
  const uint32_t count = static_cast<uint32_t>(ids.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(count >> (8 * i)));
  for (uint16_t id : ids) {
    bytes.push_back(static_cast<uint8_t>(id));
    bytes.push_back(static_cast<uint8_t>(id >> 8));
  }
  return WriteFileAtomic(name, bytes.data(), bytes.size());
}

}  // namespace

CApp* GetApp() { return g_app; }

const std::string& GetAppCaption() {
  static const std::string caption = [] {
    char version[32];
    std::snprintf(version, sizeof version, " ver%d.%02d", 2, 0);
    return SJ("ヴェルミラ") + version;
  }();
  return caption;
}

CApp::CApp(SAppDevices devices, std::unique_ptr<IAppGameHooks> hooks)
    : devices_(std::move(devices)), hooks_(std::move(hooks)) {
  // The frame loop has nothing to run without the game's hooks.
  if (!hooks_) {
    std::fprintf(stderr, "CApp: started without the game's hooks\n");
    std::abort();
  }
  SGlobalConfig& global = GetGlobalConfig();
  if (global.knownVersion < 100) global.knownVersion = 100;
  if (!devices_.clock) devices_.clock = platform::MakeRealFrameClock(60);
  if (!devices_.sound) devices_.sound = std::make_shared<platform::CRecordingSoundBackend>();
  // Without a keyboard of its own (the headless script) the game reads the window's keys.
  windowKeys_ = std::dynamic_pointer_cast<platform::CQtKeyboard>(devices_.keyboard);
  if (!devices_.keyboard) {
    windowKeys_ = std::make_shared<platform::CQtKeyboard>();
    devices_.keyboard = windowKeys_;
  }
  if (!devices_.pads) devices_.pads = std::make_shared<platform::CScriptedInput>();
}

CApp::~CApp() {
  if (setUp_) Shutdown();
  if (g_app == this) g_app = nullptr;
  if (GetAppServices() == this) SetAppServices(nullptr);
}

int CApp::CreateMainWindow() {
  centred_ = false;
  platform::EnsureGuiApplication();
  GetGlobalConfig().Load(kMainConfigPath);
  SGraphicConfig& graphic = GetGraphicConfig();
  if (graphic.Load(kGraphicConfigPath) != 0) {
    int sw = devices_.screenWidth, sh = devices_.screenHeight;
    if (sw <= 0 || sh <= 0) platform::GetScreenSize(sw, sh);
    if (sw > 640 && sh > 480) {
      graphic.doubleSize = true;
      graphic.windowWidth = 640;
    } else {
      graphic.doubleSize = false;
      graphic.windowWidth = 320;
    }
    centred_ = true;
  } else if (graphic.windowWidth != 0 && !IsWindowWidth(graphic.windowWidth)) {
    // A width no menu command can set (a damaged or hand-edited file) is taken as unset:
    // the start-up chooses it from the double-size flag and centres the window, so no
    // size or position derived from it is used or written back.
    graphic.windowWidth = 0;
    graphic.windowX = -1;
    graphic.windowY = -1;
    centred_ = true;
  } else if (graphic.windowX == -1) {
    centred_ = true;
  }
  GetGameConfig().Load(kGameConfigPath);
  GetSpecialRule().Load(GetRuleConfigPath(""));

  // BMP and yga are decoded by our own code, every other format by Qt's readers.
  SetImageDecodeHook(&platform::DecodeImageWithQt);
  platform::CGameWindow::Options options;
  options.caption = GetAppCaption();
  options.clientWidth = graphic.windowWidth > 0 ? graphic.windowWidth : (graphic.doubleSize ? 640 : 320);
  options.centre = centred_;
  options.fullScreen = false;
  options.show = devices_.showWindow;
  window_ = std::make_unique<platform::CGameWindow>(options);
  shownCaption_ = options.caption;
  platform::CGameWindow::Events events;
  events.onKey = [this](int code, bool down) {
    if (windowKeys_) windowKeys_->OnKey(code, down);
  };
  events.onFocus = [this](bool focused) {
    focused_ = focused;
    if (!focused) deactivated_ = true;
    if (windowKeys_) windowKeys_->OnFocus(focused);
  };
  events.onDrop = [this](const std::vector<std::string>& files) { droppedFiles_ = files; };
  events.onCloseRequest = [this] { closeRequested_ = true; };
  window_->SetEvents(std::move(events));
  return 0;
}

void CApp::CreateFolders() {
  for (const char* folder : {"save", "replay", "ranking", "dungeon", "temp", "dictionary"}) {
    std::error_code ec;
    std::filesystem::create_directories(ToNativePath(folder), ec);
  }
}

void CApp::TellOfRecoveredSettings() {
  SGlobalConfig& global = GetGlobalConfig();
  if (global.RecoveredFrom.empty()) return;
  std::string shown = global.RecoveredFrom;
  std::replace(shown.begin(), shown.end(), '\\', '/');
  ShowErrorBox(shown + (global.RecoveredMissing ? SJ("が見つからなかったため、\n最後に正しく保存された写しから読み込みました。")
                                               : SJ("が壊れていたため、\n最後に正しく保存された写しから読み込みました。")));
  global.RecoveredFrom.clear();
  global.RecoveredMissing = false;
  // The damaged or missing file is replaced by what was read, so the next start reads it again.
  if (global.Save() != 0) LogFailure("the global settings could not be written");
}

void CApp::Setup() {
  if (!window_) CreateMainWindow();
  g_app = this;
  SetAppServices(this);
  setUp_ = true;

  SGraphicConfig& graphic = GetGraphicConfig();
  SGameConfig& game = GetGameConfig();
  versionCheck_ = std::make_unique<CCheckVersion>(devices_.http ? devices_.http : platform::MakeCurlHttpGet());
  versionHost_ = GetVersionCheckHost();
  StartVersionCheckIfEnabled(*versionCheck_, GetGlobalConfig(), versionHost_);
  graphic.UpdateFontMetrics();
  graphic.textShadow = false;
  CreateFolders();
  // This game folder's resume stamps are mirrored under a slot no other folder uses; the
  // settings file that keeps the slot is written into the folder just made.
  ClaimRegistrySlot(GetGlobalConfig(), GetBaseFolder());
  TellOfRecoveredSettings();

  if (game.doubleSpeed != 0) {
    game.doubleSpeed = 1;
    devices_.clock->SetFps(120);
  } else {
    devices_.clock->SetFps(60);
  }

  if (graphic.windowWidth == 0) graphic.windowWidth = graphic.doubleSize ? 640 : 320;
  ChangeScreenMode(graphic.windowWidth, graphic.windowWidth * 3 / 4, 32, graphic.fullScreen);
  if (graphic.fullScreen) {
    ChangeScreenMode(0, 0, 32, true);
  } else if (graphic.windowX != -1) {
    int sw = devices_.screenWidth, sh = devices_.screenHeight;
    if (sw <= 0 || sh <= 0) platform::GetScreenSize(sw, sh);
    int x = graphic.windowX, y = graphic.windowY;
    const int w = graphic.windowWidth;
    // A position left over from a larger or another screen must not hide the window.
    if (x < -w || x > sw || y < -32 || y > sh) {
      x = (sw - w) / 2;
      y = (sh - w * 3 / 4) / 2;
    }
    window_->SetPosition(x, y);
  }
  lastFullScreen_ = fullScreen_;
  lastDoubleSize_ = graphic.doubleSize;
  ResizeBackSurface();
  menu_ = std::make_unique<CMenuCommands>(*this);
  // The scenes' text-input dialog needs someone at the window to type.
  if (!devices_.headless && window_)
    SetTextInput(MakeQtTextInput(window_.get(), [this] { return keyThread_.get(); }));

  hooks_->InitGameState();

  CImageList& list = CImageList::GetInstance();
  list.SetColorKey(platform::kDefaultColorKey);
  list.SetFolder("data\\image2\\");
  list.SetListFile("list2.txt");
  list.Open(32);

  heldSound_ = std::make_shared<platform::CHeldSoundBackend>(devices_.sound);
  GetMusic().Open(heldSound_, 0xFFFF);
  CSEPlayer::GetInstance().Open(heldSound_, 0xFFFF);
  ApplySoundSettings();

  keyThread_ = std::make_shared<CKeyThread>(kKeyConfigPath, devices_.keyboard, devices_.pads);
  keyThread_->Init();
  sceneControl_ = std::make_unique<CSceneControl>();
  sceneControl_->SetFactory(std::make_shared<CSceneFactory>());
  sceneControl_->SetKeyThread(keyThread_);
  keyThread_->SetSpeed(game.keyRepeatSpeed[game.doubleSpeed ? 1 : 0]);
  keyThread_->SetAllRepeat(CKeyThread::kRepeatOnce);
  keyThread_->SetRepeat(CKeyThread::kButtonAlt, 0);

  if (hooks_->LoadSystemData() != 0) RequestClose();
  sceneControl_->JumpScene(kSceneTitle);
  LoadDictionary();
}

bool CApp::IsThreadValid() {
  // A frame run ahead follows the last one within microseconds: what came meanwhile is
  // taken by the wait that ends the stretch (see Pace).
  if (window_ && !runningAhead_) {
    window_->ProcessEvents();
    if (window_->IsCloseRequested()) closeRequested_ = true;
  }
  return !closeRequested_;
}

bool CApp::HasFocus() const {
  if (devices_.headless || !window_) return true;
  return focused_ && window_->HasFocus();
}

bool CApp::IsApplicationActiveNow() const {
  if (devices_.applicationActive) return devices_.applicationActive();
  // Without a window on screen nobody else can be in front.
  if (devices_.headless || !window_) return true;
  return IsApplicationActive();
}

bool CApp::Frame() {
  if (!IsThreadValid()) return false;
  SGlobalConfig& global = GetGlobalConfig();
  SGraphicConfig& graphic = GetGraphicConfig();
  SGameConfig& game = GetGameConfig();

  ++frameCounter_;
  if (sceneControl_->IsExited()) return false;

  // Another program became active while the game filled the screen: back to the window,
  // at the size of the double-size setting.
  if (deactivated_) {
    deactivated_ = false;
    // Our own dialogs and tool windows taking the focus do not count.
    const bool active = IsApplicationActiveNow();
    if (fullScreen_ && !active) {
      ToggleFullScreen();
      displayChanged_ = true;
    }
  }

  if (joypadRequest_) {
    joypadRequest_ = false;
    keyThread_->EnablePad(global.joypadEnabled);
  }

  // The input settings dialog runs the key input itself while it is open.
  uint32_t mask = (menu_ && menu_->DialogTakesKeys()) ? 0 : keyThread_->GetInputMask();
  if (!HasFocus()) mask = 0;
  const bool alt = mask & (1u << CKeyThread::kButtonAlt);

  // Tab switches double speed; Alt+Tab belongs to the window system.
  if ((mask & (1u << CKeyThread::kButtonTab)) && !alt) speedRequest_ = (game.doubleSpeed + 1) % 2;
  if (speedRequest_ != -1) {
    game.doubleSpeed = speedRequest_ != 0 ? 1 : 0;
    speedRequest_ = -1;
    devices_.clock->SetFps(game.doubleSpeed == 0 ? 60 : 120);
    frameSkip_ = -1;
    speedSettingsRequest_ = true;
  }

  if ((alt && (mask & (1u << CKeyThread::kButtonEnter))) || fullScreen_ != lastFullScreen_) {
    ToggleFullScreen();
    lastFullScreen_ = fullScreen_;
  }

  if ((mask & (1u << CKeyThread::kButtonF1)) || graphic.doubleSize != lastDoubleSize_) {
    graphic.doubleSize = !graphic.doubleSize;
    lastDoubleSize_ = graphic.doubleSize;
    GetImage(0, 2);
    if (graphic.doubleSize) {
      ChangeWindowSize(640, 480, 0);
      graphic.windowWidth = 640;
    } else {
      ChangeWindowSize(320, 240, 0);
      graphic.windowWidth = 320;
    }
    graphic.fullScreen = fullScreen_;
    graphic.UpdateFontMetrics();
    if (graphic.Save() != 0) LogFailure("the drawing settings could not be written");
    ResizeBackSurface();
    if (window_) window_->ShowCursor(true);
  }

  if (IsKeyPushed(0x72) && menu_ && !menu_->IsItemWindowOpen()) menu_->OpenItemWindow();  // F3
  if (IsKeyPushed(0x73) || keyWindowRequest_) {  // F4
    keyWindowRequest_ = false;
    if (menu_) menu_->OpenKeyWindowIfClosed();
  }

  if (speedSettingsRequest_) {
    speedSettingsRequest_ = false;
    hooks_->ApplySpeedSettings();
    keyThread_->SetSpeed(game.keyRepeatSpeed[game.doubleSpeed ? 1 : 0]);
  }

  if (exportCurrent_) {
    exportCurrent_ = false;
    if (hooks_->ExportPlayData(exportFileName_) != 0) ShowErrorBox(SJ("ファイルが出力できませんでした"));
  }
  if (exportTotal_) {
    exportTotal_ = false;
    if (hooks_->ExportPlayData("") != 0) ShowErrorBox(SJ("ファイルが出力できませんでした"));
  }

  // The music is held while another program is in front, unless the player asked for it
  // to go on ("非アクティブのときにBGMを止めない"); it goes on when the game is back.
  GetMusic().SetPaused(!global.bgmWhenInactive && !IsApplicationActiveNow());
  GetMusic().Tick();
  lastMask_ = mask;
  sceneControl_->OnMove(&mask);
  if (menu_) menu_->RefreshToolWindows(keyHelpPage_);

  // In full screen a dialog would be hidden behind the game's drawing.
  const bool skip = fullScreen_ && menu_ && menu_->IsDialogOpen();
  ++frameSkip_;
  if (game.doubleSpeed == 0) frameSkip_ = 0;
  else frameSkip_ %= 2;

  bool shown = false;
  if (!devices_.clock->IsLate() && frameSkip_ == 0 && !skip) {
    CheckDisplayChange();
    ResizeBackSurface();
    // A frame that draws the picture the back surface already holds (a menu waiting for a
    // key) is neither drawn nor shown again; the scene's drawing code still runs in full.
    if (skipStillFrames_) back_.BeginDeferredFrame();
    sceneControl_->OnDraw(&back_);
    shown = skipStillFrames_ ? back_.EndDeferredFrame() : true;
    if (shown) ++framesDrawn_;
    // The pause given to other programs follows a frame that drew; a still one drew nothing,
    // and one worked out ahead of its tick waits for it anyway.
    if (shown && !runningAhead_ && global.cpuSleepMs > 0 && !devices_.headless)
      std::this_thread::sleep_for(std::chrono::milliseconds(global.cpuSleepMs));
    UpdateWindowTitle();
  }

  if (versionCheckRequest_) {
    versionCheckRequest_ = false;
    versionCheck_->Start(global.knownVersion, versionHost_);
  }
  DeliverVersionResult(*versionCheck_, global, versionHost_);

  Pace(shown);
  return true;
}

void CApp::Pace(bool shown) {
  platform::IFrameClock& clock = *devices_.clock;
  runningAhead_ = false;
  const bool heard = heldSound_->HasHeld();
  heldSound_->Hold(false);
  const bool eventful = shown || heard;
  const bool runAhead = window_ && !devices_.headless && skipStillFrames_;
  // A frame worked out ahead of its tick that changes what is seen or heard waits for its
  // tick; an input coming first cuts the wait short (the input is answered in the next
  // frame, which is then due at once).
  if (runAhead && eventful && clock.FrameDueMicros() > clock.NowMicros()) {
    if (window_->WaitForInput(clock.FrameDueMicros() - clock.NowMicros())) clock.Reanchor();
  }
  heldSound_->Release();
  // A device silent for a while lets its output go until the next sound.
  heldSound_->Rest();
  if (window_ && shown) window_->Present(back_);
  if (!runAhead) {
    clock.WaitFrame(shown);
    return;
  }
  const int64_t period = 1000000 / clock.GetFps();
  const int64_t untilNext = clock.FrameDueMicros() + period - clock.NowMicros();
  const bool quiet = keyThread_->IsInputQuiet() && !(menu_ && (menu_->IsDialogOpen() || menu_->DialogTakesKeys())) &&
                     !closeRequested_;
  switch (PaceNextFrame(quiet, untilNext, period, 1000000)) {
    case EFramePace::kRunAhead:
      runningAhead_ = true;
      clock.SkipWait();
      // What the next frame does to the sound is heard at its tick.
      heldSound_->Hold(untilNext > 0);
      break;
    case EFramePace::kWaitForInput:
      if (window_->WaitForInput(untilNext)) clock.Reanchor();
      clock.SkipWait();
      break;
    case EFramePace::kWaitTick: clock.WaitFrame(shown); break;
  }
}

void CApp::UpdateWindowTitle() {
  if (titleCounter_++ <= 60) return;
  titleCounter_ = 0;
  if (!window_) return;
  const std::string dungeon = hooks_->GetDungeonName();
  std::string caption = GetAppCaption();
  if (!dungeon.empty()) caption += " [" + dungeon + "]" + hooks_->GetTitleSuffix();
  // The same caption is not handed to the window again: each hand-over converts it and
  // asks the window system to set it, once a second for as long as the game runs.
  if (caption == shownCaption_) return;
  window_->SetCaption(caption);
  shownCaption_ = std::move(caption);
}

int CApp::MainThread() {
  Setup();
  while (Frame()) {
  }
  Shutdown();
  return 0;
}

void CApp::Shutdown() {
  if (!setUp_) return;
  setUp_ = false;
  // Dialogs and tool windows go first: the input dialog still needs the key input.
  menu_.reset();
  if (!devices_.headless && window_) SetTextInput(nullptr);
  if (hooks_->GetPlayMode() == 0) hooks_->RecordRunEnd();
  hooks_->WriteEditRecords();

  GetImage(0, 1);
  CSEPlayer::GetInstance().Close();
  CSEPlayer::DestroyInstance();
  GetMusic().Close();
  CMusic::DestroyInstance();
  CImageList::GetInstance().Close();
  CImageList::DestroyInstance();

  SGraphicConfig& graphic = GetGraphicConfig();
  if (window_ && !fullScreen_) window_->GetPosition(graphic.windowX, graphic.windowY);
  if (hooks_->StoreResumeStamp() == 0) {
    if (GetGlobalConfig().Save() != 0) LogFailure("the global settings could not be written");
    if (GetGameConfig().Save() != 0) LogFailure("the game settings could not be written");
  }
  if (graphic.Save() != 0) LogFailure("the drawing settings could not be written");
  CollectDictionary();
  if (SaveDictionary() != 0) LogFailure("the dictionaries could not be written");
  if (versionCheck_) versionCheck_->Stop();

  sceneControl_.reset();
  keyThread_.reset();
  if (g_app == this) g_app = nullptr;
  if (GetAppServices() == this) SetAppServices(nullptr);
}

void CApp::RequestClose() {
  closeRequested_ = true;
  if (window_) window_->RequestClose();
}

void CApp::ResizeBackSurface() {
  const bool doubled = GetGraphicConfig().doubleSize;
  const int w = doubled ? 640 : 320;
  const int h = doubled ? 480 : 240;
  if (back_.Width() != w || back_.Height() != h) back_.Create(w, h, 0xFF000000u);
}

int CApp::ChangeScreenMode(int width, int height, int depth, bool fullScreen) {
  fullScreen_ = fullScreen;
  width_ = width == 0 ? 640 : width;
  height_ = height == 0 ? 480 : height;
  depth_ = depth == 0 ? 32 : depth;
  if (!window_) return 0;
  if (fullScreen_) return window_->SetFullScreen(true);
  window_->SetFullScreen(false);
  return window_->SetClientWidth(width_);
}

int CApp::ToggleFullScreenMode(int width, int height, int depth) {
  if (width == 0) width = width_;
  if (height == 0) height = height_;
  if (depth == 0) depth = depth_;
  if (window_) {
    if (fullScreen_) {
      window_->SetFullScreen(false);
      window_->SetClientWidth(width);
    } else {
      window_->SetFullScreen(true);
    }
  }
  fullScreen_ = !fullScreen_;
  width_ = width;
  height_ = height;
  depth_ = depth;
  return 0;
}

int CApp::ChangeWindowSize(int width, int height, int depth) {
  if (width == 0) width = width_;
  if (height == 0) height = height_;
  if (depth == 0) depth = depth_;
  // A size change always ends in the window; the next frame sees the full-screen state
  // differ from the last one and goes back to full screen at the new size.
  if (fullScreen_) ToggleFullScreenMode(0, 0, 0);
  const int result = window_ ? window_->SetClientWidth(width) : 0;
  if (result != 0) return result;
  width_ = width;
  height_ = height;
  depth_ = depth;
  return 0;
}

void CApp::CheckDisplayChange() {
  // Only the full-screen state can change the display here: the pixel format is always
  // 32-bit.
  if (!displayChecked_) {
    displayChecked_ = true;
    rememberedFullScreen_ = fullScreen_;
    displayChanged_ = true;
    return;
  }
  displayChanged_ = rememberedFullScreen_ != fullScreen_;
  rememberedFullScreen_ = fullScreen_;
}

void CApp::ToggleFullScreen() {
  GetImage(0, 2);
  SGraphicConfig& graphic = GetGraphicConfig();
  if (graphic.doubleSize) ToggleFullScreenMode(640, 480, 0);
  else ToggleFullScreenMode(320, 240, 0);
  graphic.fullScreen = fullScreen_;
  lastFullScreen_ = fullScreen_;
  if (window_) window_->ShowCursor(true);
}

void CApp::SetWindowSize(int width) {
  ChangeWindowSize(width, width * 3 / 4, 0);
  SGraphicConfig& graphic = GetGraphicConfig();
  graphic.doubleSize = width != 320;
  GetImage(0, 2);
  lastDoubleSize_ = graphic.doubleSize;
  graphic.windowWidth = width;
  graphic.fullScreen = fullScreen_;
  if (window_) window_->ShowCursor(true);
  graphic.UpdateFontMetrics();
  ResizeBackSurface();
}

platform::CPlane& CApp::GetStretchSurface() {
  if (stretch_.IsEmpty()) stretch_.Create(640, 480, 0xFF000000u);
  return stretch_;
}

bool CApp::IsDoubleSize() const { return GetGraphicConfig().doubleSize; }

bool CApp::IsMinimized() const { return window_ && window_->IsMinimized(); }

void CApp::GetDrawSize(int& width, int& height) const {
  width = width_ == 320 ? 320 : 640;
  height = height_ == 240 ? 240 : 480;
}

void CApp::SetPlayDataExport(const std::string& fileName, bool totalAvailable) {
  exportFileName_ = fileName;
  exportTotalAvailable_ = totalAvailable;
  if (menu_) menu_->UpdateExportMenu(!fileName.empty(), totalAvailable);
}

bool CApp::IsKeyPushed(int virtualKey) {
  const int code = VirtualKeyToScanCode(virtualKey);
  platform::KeyStateTable keys{};
  if (devices_.keyboard) devices_.keyboard->ReadState(keys);
  const bool down = code > 0 && code < platform::kKeyCodeCount && keys[code] != 0;
  bool& wasDown = keyWasDown_[virtualKey];
  if (down && HasFocus()) {
    if (wasDown) return false;
    wasDown = true;
    return true;
  }
  wasDown = false;
  return false;
}

int CApp::ApplySoundSettings() {
  const SGlobalConfig& global = GetGlobalConfig();
  GetMusic().SetVolume(global.bgmVolume);
  CSEPlayer::GetInstance().SetVolume(global.seVolume);
  GetMusic().SetEnabled(!global.bgmOff);
  CSEPlayer::GetInstance().SetEnabled(!global.seOff);
  return 0;
}

void CApp::ScaleMixerVolume(uint32_t level) {
  if (level > 65535) level = 65535;
  (heldSound_ ? static_cast<platform::ISoundBackend&>(*heldSound_) : *devices_.sound).SetMasterGain(VolumeToHundredthDb(static_cast<int>(level * 255 / 65535)));
}

int CApp::LoadDictionary() {
  monsterDictionary_.clear();
  itemDictionary_.clear();
  ReadDictionary(kMonsterDictionary, monsterDictionary_);
  ReadDictionary(kItemDictionary, itemDictionary_);
  return 0;
}

void CApp::CollectDictionary() { hooks_->CollectDictionary(monsterDictionary_, itemDictionary_); }

int CApp::SaveDictionary() {
  const int a = WriteDictionary(kMonsterDictionary, monsterDictionary_);
  const int b = WriteDictionary(kItemDictionary, itemDictionary_);
  return a != 0 ? a : b;
}

void CApp::RequestDoubleSizeToggle() { lastDoubleSize_ = !GetGraphicConfig().doubleSize; }

void CApp::OnDialogKey(int scanCode, bool down) {
  if (windowKeys_) windowKeys_->OnKey(scanCode, down);
}
