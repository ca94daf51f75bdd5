#include "app/scene_factory.h"

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/dialogs/main_menu.h"
#include "app/game_hooks.h"
#include "app/menu_commands.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "records/game_records.h"
#include "records/ranking_book.h"
#include "records/replay_package.h"
#include "records/resume_guard.h"
#include "scenes/scene_host.h"
#include "scenes/scene_camp.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_menu.h"
#include "scenes/scene_ranking.h"
#include "scenes/scene_title.h"
#include "shell/image_list.h"
#include "shell/se_player.h"

using namespace OrlendGameBase;

namespace {

// The scenes' way to the save files and to the application's dialogs.
class CAppSceneHost : public ISceneHost {
 public:
  int LoadSaveHeader(SGameResource& game, int slot, const std::string& name, bool edit) override {
    return CGameRecords::LoadSaveHeader(game, slot, name, edit);
  }
  int LoadSave(SGameResource& game) override { return CGameRecords::LoadSave(game); }
  std::string GetSaveBodyPath(const SGameResource& game) const override {
    return CGameRecords::GetSaveBodyPath(game);
  }
  int CarryResumeStamp(SGameResource& game, uint32_t previousBodyCrc) override {
    return ::CarryResumeStamp(game, previousBodyCrc);
  }
  int WriteSnapshotSave(SGameResource& game) override { return CGameRecords::WriteSaveFiles(game, true); }
  void LoadItemDictionary(SGameResource& game) override { ItemsOf(game).LoadDictionary(game); }
  bool IsSceneAvailable(int id) const override { return IsSceneBuilt(id); }
  void OpenKeySettings() override {
    // A headless run has no one to close the dialog.
    CApp* app = GetApp();
    if (!app || app->IsHeadless() || !app->GetMenuCommands()) return;
    app->GetMenuCommands()->OnCommand(kCmdInputSettings);
  }
  bool IsKeySettingsOpen() const override {
    CApp* app = GetApp();
    return app && app->GetMenuCommands() && app->GetMenuCommands()->IsDialogOpen();
  }
  std::string GetReplayFileName(const SGameResource& game, bool previous) const override {
    return ::GetReplayFileName(game, previous);
  }
  IRankingBook& GetRankingBook() override { return rankings_; }

 private:
  // The application's ranking list: the file the ranking screens opened last.
  CRankingBook rankings_;
};

}  // namespace

// Scene 6 is made (an empty scene) but never offered: the ranking screens are menu states.
bool IsSceneBuilt(int id) {
  return id == kSceneLogo || id == kSceneTitle || id == kSceneGameMain || id == kSceneCamp || id == kSceneMenu;
}

CSceneFactory::CSceneFactory() : host_(std::make_unique<CAppSceneHost>()) {}
CSceneFactory::~CSceneFactory() = default;

SGameResource* CSceneFactory::FindGame() {
  if (game_) return game_;
  CApp* app = GetApp();
  return app ? app->GetGameHooks().GetGame() : nullptr;
}

std::shared_ptr<IScene> CSceneFactory::CreateScene(int id, CSceneControl* control) {
  CImageList::GetInstance().ReleaseAll();
  // The menu is called over a running scene and keeps its sounds.
  if (id != kSceneMenu) CSEPlayer::GetInstance().Reload(true);
  SGameResource* game = FindGame();
  const bool needsGame = id == kSceneTitle || id == kSceneGameMain || id == kSceneCamp || id == kSceneMenu;
  if (needsGame && !game) {
    // The hooks set up no game state: a fault of the program, not a screen to show.
    std::fprintf(stderr, "CSceneFactory: scene %d needs a game state and the application has none\n", id);
    std::abort();
  }
  switch (id) {
    case kSceneLogo:
      return std::make_shared<CSceneLogo>(control);
    case kSceneTitle:
      return std::make_shared<CSceneTitle>(control, *game, *host_);
    case kSceneGameMain:
      return std::make_shared<CSceneGameMain>(control, *game, *host_);
    case kSceneCamp:
      return std::make_shared<CSceneCamp>(control, *game, *host_);
    case kSceneMenu:
      return std::make_shared<CSceneMenu>(control, *game, *host_);
    case kSceneRanking:
      return std::make_shared<CSceneRanking>(control);
    default:
      // The empty scene 6 and ids no scene answers to.
      return std::make_shared<CSceneNull>(control);
  }
}

CSceneLogo::CSceneLogo(CSceneControl* control) : IScene(control) {
  int discarded = 0;
  control->GetFactory()->GetParam(discarded);
}
