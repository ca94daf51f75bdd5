#include "scenes/scene_title.h"

#include "characters/character_control.h"
#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_window.h"
#include "platform/plane.h"
#include "platform/sjis.h"
#include "scenes/player_name.h"
#include "scenes/scene_host.h"
#include "scenes/scene_menu.h"
#include "scenes/scene_ranking.h"
#include "shell/app_services.h"
#include "shell/error_log.h"
#include "shell/global_config.h"
#include "shell/key_thread.h"
#include "shell/music.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "tables/dungeon_header_data.h"

using namespace OrlendGameBase;

namespace {

constexpr int kHelpPageTitle = 30;
constexpr const char* kSettingsPath = "save\\main.cfg";

void SaveGlobalConfig() {
  SGlobalConfig& global = GetGlobalConfig();
  if (global.FilePath.empty()) global.FilePath = kSettingsPath;
  if (global.Save() != 0) LogFailure("the global settings could not be written");
}

void SetHelpPage(int page) {
  if (IAppServices* app = GetAppServices()) app->SetKeyHelpPage(page);
}

}  // namespace

CSceneTitle::CSceneTitle(CSceneControl* control, SGameResource& game, ISceneHost& host)
    : IScene(control), game_(game), host_(host) {
  GetMusic().FadeOut(32);
  if (IAppServices* app = GetAppServices()) app->SetPlayDataExport("", false);
  if (!GetGlobalConfig().setupDone) {
    MessageWindowOf(game_).SetLineCount(3);
    setupActive_ = true;
    script_.Load();
    SetHelpPage(kHelpPageTitle);
    return;
  }
  const std::string replay = TakeStartupCommand();
  if (!replay.empty()) {
    if (game_.records->LoadReplay(game_, replay) == 0) {
      fadeCounter_ = -1;  // the replay starts at the first frame
      return;
    }
    ShowErrorBox(SJ("リプレイファイルが読み込めませんでした。\n正しいリプレイファイルをドロップすると再生します。"));
  }
  int param = 0;
  const bool has = control && control->GetFactory() && control->GetFactory()->GetParam(param);
  if (!has) {
    game_.InitNewGame();
  } else if (param == -1) {
    fadeCounter_ = -1;
  } else {
    fadeCounter_ = -1;
    const int slot = game_.saveSlot;
    const std::string name = game_.playerName;
    const bool edit = game_.editDungeon != 0;
    game_.InitNewGame();
    host_.LoadSaveHeader(game_, slot, name, edit);
    resumeEditRun_ = true;
  }
}

void CSceneTitle::OnMove(uint32_t* inputMask) {
  const uint32_t mask = *inputMask;
  // A press that cuts a fade short is used up by it: the menu or the scene that follows
  // sees the buttons only once they have been released.
  auto useUp = [this, mask] {
    if (mask == 0 || GetSceneControl() == nullptr) return;
    if (auto keys = GetSceneControl()->GetKeyThread()) keys->SuppressButtons(mask);
  };
  if (fadeCounter_ > 0) {
    fadeCounter_ = mask ? 0 : fadeCounter_ - 1;
    useUp();
    return;
  }
  if (fadeCounter_ < 0) {
    fadeCounter_ = mask ? 0 : fadeCounter_ + 1;
    if (fadeCounter_ != 0) return;
    useUp();
    StartGame();
    return;
  }
  if (setupActive_) {
    RunSetupStep(mask);
    return;
  }
  GetSceneControl()->GetFactory()->SetParam(kMenuKindTitle);
  GetSceneControl()->CallScene(kSceneMenu);
}

void CSceneTitle::StartGame() {
  GetMusic().Reload();
  // An opened replay plays from its first floor in the dungeon scene.
  if (!game_.replayFolder.empty() && host_.IsSceneAvailable(kSceneGameMain)) {
    game_.floor = 1;
    game_.subFloor = 0;
    game_.branchLength = 0;
    game_.branchExitFloor = 0;
    GetSceneControl()->GetFactory()->SetParam(2);
    GetSceneControl()->JumpScene(kSceneGameMain);
    return;
  }
  // A new run of an edit dungeon: the title menu copied the save into the edit slot and
  // chose the dungeon; a fresh seed pair starts it.
  if (game_.editDungeon != 0 && !resumeEditRun_) {
    StartEditRun();
    return;
  }
  const int mode = game_.playMode;
  if (host_.LoadSave(game_) != 0) {
    ShowErrorBox(NameFileInMessage(SJ("セーブデータが読み込めませんでした。"), host_.GetSaveBodyPath(game_)));
    game_.InitNewGame();
    return;
  }
  // What the player knows of the items in edit play lives beside the saves.
  if (game_.editDungeon != 0) host_.LoadItemDictionary(game_);
  game_.playMode = mode == SGameResource::kPlayModeReplay ? mode : SGameResource::kPlayModeResume;
  GetGlobalConfig().lastRunNumber = game_.saveSlot;
  SaveGlobalConfig();
  int scene = kSceneCamp;
  int param = 0;
  bool withParam = false;
  if (giveUpChosen_) {
    scene = kSceneGameMain;
    param = 3;
    withParam = true;
  } else if (!game_.dungeonName.empty()) {
    scene = kSceneGameMain;
    param = 1;
    withParam = true;
  }
  if (!host_.IsSceneAvailable(scene)) {
    // The save loads, but the scene it plays in is not there yet: back to the menu.
    game_.InitNewGame();
    game_.playMode = SGameResource::kPlayModeNormal;
    giveUpChosen_ = false;
    return;
  }
  // The camp starts the heroine from her plain record; a run keeps the loaded one.
  if (scene == kSceneCamp) CharactersOf(game_).GetPlayer().Reset();
  if (withParam) GetSceneControl()->GetFactory()->SetParam(param);
  GetSceneControl()->JumpScene(scene);
}

void CSceneTitle::StartEditRun() {
  SDungeonHeaderData header;
  if (!host_.IsSceneAvailable(kSceneGameMain) || !SDungeonData::IsSafeDungeonName(game_.dungeonName) ||
      header.Load(game_, std::string())) {
    // The dungeon's tables are gone since the list was read: the title menu opens again.
    game_.InitNewGame();
    return;
  }
  int seed = 0;
  uint16_t second = 0;
  game_.DrawRunSeed(seed, second);
  game_.trainingRun = 0;
  game_.SetupRun(game_.dungeonName, seed, second);
  GetSceneControl()->JumpScene(kSceneGameMain);
}

void CSceneTitle::PostStepTexts(int step) {
  CMessageWindow& window = MessageWindowOf(game_);
  for (const SWalkthroughText& t : script_.Step(step)) {
    if (t.newPage) window.StartNewPage();
    window.AddWrappedText(t.text, -1);
  }
}

void CSceneTitle::RunSetupStep(uint32_t mask) {
  CMessageWindow& window = MessageWindowOf(game_);
  auto keys = GetSceneControl()->GetKeyThread();
  if (window.Update(mask, game_, keys.get())) return;
  if (waitingForDialog_) {
    if (host_.IsKeySettingsOpen()) return;
    waitingForDialog_ = false;
  }
  switch (setupStep_) {
    case 0:
      window.keepShown = true;
      if (keys) keys->SetRepeat(7, 0);
      window.SetLineCount(3);
      PostStepTexts(0);
      break;
    case 2:
      host_.OpenKeySettings();
      waitingForDialog_ = true;
      PostStepTexts(2);
      break;
    case 6:
      GetSceneControl()->GetFactory()->SetParam(kMenuKindTitleYesNo);
      GetSceneControl()->CallScene(kSceneMenu);
      break;
    case 7:
      if (host_.answer.yes) {
        updateCheckChosen_ = true;
        GetGlobalConfig().checkVersion = true;
      }
      PostStepTexts(7);
      break;
    default:
      if (setupStep_ >= 9) {
        window.Reset();
        window.keepShown = false;
        setupStep_ = 0;
        setupActive_ = false;
        GetGlobalConfig().setupDone = true;
        SaveGlobalConfig();
        if (updateCheckChosen_)
          if (IAppServices* app = GetAppServices()) app->RequestVersionCheck();
        return;
      }
      PostStepTexts(setupStep_);
      break;
  }
  ++setupStep_;
}

void CSceneTitle::OnReturn() {
  fadeCounter_ = 0;
  resumeEditRun_ = false;
  int param = 0;
  if (GetSceneControl()->GetFactory()->GetParam(param)) {
    if (param == 1) giveUpChosen_ = true;
    if (param == 10) resumeEditRun_ = true;
  }
  if (game_.saveSlot >= 0 || !game_.replayFolder.empty()) fadeCounter_ = -kFadeFrames;
  if (setupActive_) SetHelpPage(kHelpPageTitle);
  host_.GetRankingBook().Clear();
  if (IAppServices* app = GetAppServices()) app->SetPlayDataExport("", false);
}

void CSceneTitle::OnDraw(SceneSurface* surface) {
  if (!surface) return;
  if (fadeCounter_ != 0) {
    platform::Fill(*surface, 0xFF000000u);
    const int ratio = fadeCounter_ > 0 ? 255 - 8 * fadeCounter_ : -8 * fadeCounter_;
    BlendBltFastByIndex(*surface, image::kTitlePicture, 0, 0, ratio);
    return;
  }
  BltFastByIndex(*surface, image::kTitlePicture, 0, 0);
  if (setupActive_) {
    MessageWindowOf(game_).Draw(*surface);
    // Colour-keyed: the pad picture need not cover the whole screen.
    if (setupStep_ == 2 || setupStep_ == 3) BltByIndex(*surface, image::kGamepadPicture, 0, 0);
  }
}
