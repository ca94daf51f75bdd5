/*
 * Runs the camp between dungeon runs as a small state machine stepped once a frame. The
 * constructor settles whether a scenario or the retry menu comes first; OnMove then lets the
 * opening fade, the dark hold, portrait fades, message window and talk script each finish before
 * RunScenario or Idle gets its turn. Menus and scenarios pass their choice on as a factory
 * parameter, which Idle reads to leave for the title, begin an event or call StartDungeon.
 * Commands left by a called scene are carried out in OnReturn.
 */
#include "scenes/scene_camp.h"

#include "characters/character_control.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_window.h"
#include "game/music_ids.h"
#include "game/rand.h"
#include "game/sound_ids.h"
#include "game/story_flags.h"
#include "game/training_password.h"
#include "items/item_control.h"
#include "platform/plane.h"
#include "platform/sjis.h"
#include "scenes/menu_states.h"
#include "scenes/scene_host.h"
#include "scenes/story_progress.h"
#include "shell/app_services.h"
#include "shell/error_log.h"
#include "shell/key_thread.h"
#include "shell/music.h"
#include "shell/scene_control.h"
#include "tables/dungeon_header_data.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"

using namespace OrlendGameBase;

CSceneCamp::CSceneCamp(CSceneControl* control, SGameResource& game, ISceneHost& host)
    : IScene(control), game_(game), host_(host) {
  // A parameter left in the factory is not meant for the camp.
  int dropped = 0;
  if (control && control->GetFactory()) control->GetFactory()->GetParam(dropped);
  if (control)
    if (auto keys = control->GetKeyThread()) keys->SetRepeat(7, 0);
  if (IAppServices* app = GetAppServices()) app->SetKeyHelpPage(kHelpPage);
  CMessageWindow& window = MessageWindowOf(game_);
  window.SetLineCount(3);
  window.StartNewPage();
  window.HideNow();

  game_.playTimeTotal = 0;
  game_.floorStart = 0;
  game_.floorAccumulated = 0;
  game_.lastPlayTimeRecord = 0;
  game_.endedRun = {};
  game_.showStatusLine = 1;
  game_.talkPicture = -1;

  ICharacter& heroine = game_.GetPlayer();
  // The HP the run ended with is read here, before the player is reset below.
  if (heroine.GetHP() > 0 && game_.editDungeon == 0) {
    game_.dungeonName.clear();
  } else {
    // A defeat or an edit run: the retry menu comes first.
    retryMenuPending_ = true;
    GetMusic().FadeOut(32);
  }
  CharactersOf(game_).GetPlayer().Reset();
  game_.playMode = SGameResource::kPlayModeNormal;
  if (IAppServices* app = GetAppServices()) app->SetPlayDataExport("", false);

  // The story belongs to the main game: an edit dungeon's run ends in its retry menu, and
  // the copy of the save it was played on neither plays nor advances a scenario.
  if (game_.editDungeon == 0) {
    story::CatchUpStory(game_);
    eventIndex_ = story::AdvanceStage(game_);
  }
  if (game_.flag.mode == 0 && eventIndex_ == 0) {
    // A beginner who failed the first dungeon is offered the retry, not the first
    // scenario again.
    if (retryMenuPending_) eventIndex_ = -1;
  } else if (eventIndex_ >= 0) {
    // A scenario to play wins over the retry menu, even after a defeat.
    retryMenuPending_ = false;
    game_.dungeonName.clear();
    GetMusic().Play(music::kCamp, 32);
  }
}

// Each stage returns while it is busy, so their order is their priority. The message window is
// asked before the talk script, so the script does not move on while the window's update still
// returns true.
void CSceneCamp::OnMove(uint32_t* inputMask) {
  const uint32_t mask = inputMask ? *inputMask : 0;
  if (fadeCounter_ > 0) {
    // Any input ends the opening fade at once.
    fadeCounter_ = mask ? 0 : fadeCounter_ - 1;
    return;
  }
  if (portraitHold_ > 0) {
    --portraitHold_;
    if (portraitHold_ > 0) return;
    // Dark from here until the run starts in this same frame.
    game_.ClearPortraits();
    // Back to 1, not 0, so that OnDraw keeps to its dark branch instead of showing the full camp
    // picture. There is no return here: the same frame goes on to Idle, which finds the parameter
    // that starts the run.
    portraitHold_ = 1;
  }
  if (game_.IsPortraitFading()) {
    if (mask & (1u << 7)) game_.FinishPortraitFades();
    if (game_.StepPortraitFades() != 0) return;
  }
  auto keys = GetSceneControl() ? GetSceneControl()->GetKeyThread() : nullptr;
  if (eventIndex_ >= 0 && MessageWindowOf(game_).Update(mask, game_, keys.get())) return;
  if (game_.RunTalkScript()) return;
  if (eventIndex_ >= 0) {
    RunScenario();
    // RunScenario sets eventIndex_ to -1 when the event ends or its file fails. The phase must
    // then stay 0, or the next event would skip opening its script and go straight to its effect.
    if (eventIndex_ >= 0) ++eventPhase_;
    else MessageWindowOf(game_).HideNow();
    return;
  }
  Idle();
}

// Works in two calls for each event. At phase 0 it opens the script and runs its first step;
// OnMove calls it again only when both window and script are done, and then the event's effect is
// applied and the script closed.
void CSceneCamp::RunScenario() {
  if (eventPhase_ == 0) {
    CMessageWindow& window = MessageWindowOf(game_);
    window.SetLineCount(3);
    window.StartNewPage();
    window.HideNow();
    const std::string path =
        story::ScenarioPath(eventIndex_, static_cast<int>(game_.flag.mode), game_.flag.storyEvents.size());
    if (game_.talkScript.OpenFile(path) != 0) {
      ShowErrorBox(SJ("シナリオファイルが読み込めませんでした。"));
      // The event is dropped; the stage stays advanced.
      eventIndex_ = -1;
      eventPhase_ = 0;
      game_.talkScript.Close();
      return;
    }
    game_.RunTalkScript();
    return;
  }
  const story::SEventEffect effect = story::ApplyEvent(game_, eventIndex_);
  if (effect.startDungeon) {
    // The run starts in the idle step once the screen has faded to black.
    GetSceneControl()->GetFactory()->SetParam(1);
    // OnMove counts this down and returns before Idle, so the parameter set above waits 60 frames
    // before it is read.
    portraitHold_ = kPortraitHoldFrames;
    if (eventIndex_ == 0) fadeCounter_ = 0;
  }
  eventIndex_ = -1;
  eventPhase_ = 0;
  game_.talkScript.Close();
}

// Reached when no fade, script or event is running. Handles one thing per call: the retry menu, a
// waiting parameter, or, with none waiting, the title or the camp menu.
void CSceneCamp::Idle() {
  CSceneControl* control = GetSceneControl();
  ISceneFactory* factory = control->GetFactory().get();
  // A yes answer skips this block, so neither the dungeon name is cleared nor an edit run sent to
  // the title before the parameter is read.
  if (!host_.answer.yes) {
    if (retryMenuPending_) {
      // Cleared before the call, so that the next idle step after the menu goes on to its answer
      // instead of opening it again.
      retryMenuPending_ = false;
      factory->SetParam(kMenuKindRetry);
      control->CallScene(kSceneMenu);
      return;
    }
    if (game_.IsStorageRun()) game_.dungeonName.clear();
    if (game_.editDungeon != 0) {
      game_.dungeonName.clear();
      control->JumpScene(kSceneTitle);
      return;
    }
  }
  int param = 0;
  if (factory->GetParam(param)) {
    if (param == -1) {
      control->JumpScene(kSceneTitle);
    } else if (param > 100) {
      // Only noted here: on a later frame OnMove finds the index and RunScenario opens the script
      // from phase 0.
      eventIndex_ = param;
      eventPhase_ = 0;
    } else if (param >= 0) {
      StartDungeon(param);
    }
    return;
  }
  if (!story::IsGoalReached(game_.flag, 1)) {
    // Until the first dungeon is cleared the title lies over the camp.
    control->CallScene(kSceneTitle);
    return;
  }
  game_.dungeonName.clear();
  game_.ClearPortraits();
  GetMusic().Play(music::kCamp, 16);
  factory->SetParam(kMenuKindCamp);
  control->CallScene(kSceneMenu);
}

// Prepares a run and jumps to the dungeon scene. On any failure it returns without a jump, so the
// camp stays in place, though the queues and portraits have already been cleared.
void CSceneCamp::StartDungeon(int param) {
  ConsequenceQueueOf(game_).ResetCurrent();
  TurnQueueOf(game_).ResetCurrent();
  game_.ClearPortraits();
  int seed = 0;
  uint16_t second = 0;
  if (param == 10) {
    if (game_.passwords.empty()) {
      ShowErrorBox(SJ("特訓パスワードが読み込めませんでした。"));
      return;
    }
    const auto [frontSeed, packed] = game_.passwords.front();
    int choice = 0;
    uint32_t decodedSeed = 0;
    uint32_t number = 0;
    // The stored pair is encoded and decoded again to get the run's seed and number from it. A
    // nonzero result or a choice of 0 counts as unreadable, and trainingRun is then left as it
    // was.
    if (DecodeTrainingPassword(EncodeTrainingPassword(frontSeed, packed), choice, decodedSeed, number) != 0 ||
        choice == 0) {
      ShowErrorBox(SJ("特訓パスワードが読み込めませんでした。"));
      return;
    }
    seed = static_cast<int>(decodedSeed);
    second = static_cast<uint16_t>(number);
    game_.trainingRun = 1;
  } else {
    game_.DrawRunSeed(seed, second);
    game_.trainingRun = 0;
  }
  game_.items->RestoreRegisteredItems(game_);
  game_.playMode = SGameResource::kPlayModeNormal;
  game_.saveVersion = SGameResource::kSaveVersion;
  // The storage run uses neither the dungeon name nor the seeds, so it leaves before the name is
  // checked.
  if (param == 0) {
    game_.StartStorageRun();
    GetSceneControl()->JumpScene(kSceneGameMain);
    return;
  }
  if (game_.dungeonName.empty()) return;
  SDungeonHeaderData header;
  // Load returns true on failure. The name test stands first, so no table is loaded for a name it
  // refuses.
  if (!SDungeonData::IsSafeDungeonName(game_.dungeonName) || header.Load(game_, std::string())) {
    // A dungeon whose tables are not there cannot be started: the camp stays and offers
    // its menu instead of a run that would end on its first floor.
    game_.dungeonName.clear();
    return;
  }
  GetMusic().Reload();
  game_.SetupRun(game_.dungeonName, seed, second);
  GetSceneControl()->JumpScene(kSceneGameMain);
}

void CSceneCamp::OnReturn() {
  // The called scene may have set its own key repeat, so the constructor's setting is put back.
  if (auto keys = GetSceneControl()->GetKeyThread()) keys->SetRepeat(7, 0);
  while (!game_.commandQueue.empty()) DrainCommand();
}

// Needs a queue that is not empty. Each call removes at least one record, which is what ends the
// loop in OnReturn.
void CSceneCamp::DrainCommand() {
  std::deque<SActionRecord>& queue = game_.commandQueue;
  if (queue.front().kind == command_kind::kItemList) {
    std::vector<SActionRecord> collected;
    bool ended = false;
    while (!queue.empty()) {
      const SActionRecord record = queue.front();
      queue.pop_front();
      if (record.kind == command_kind::kListEnd) {
        ended = true;
        break;
      }
      collected.push_back(record);
    }
    // A group that never ends is dropped without deleting anything.
    if (ended)
      for (const SActionRecord& record : collected)
        if (record.c == item_command::kDiscard) DiscardItem(record);
  } else {
    const SActionRecord record = queue.front();
    queue.pop_front();
    if (record.kind == command_kind::kItem && record.c == item_command::kDiscard) DiscardItem(record);
  }
  game_.items->CompactPool(game_);
}

void CSceneCamp::DiscardItem(const SActionRecord& record) {
  const uint16_t item = static_cast<uint16_t>(record.b);
  if (game_.IsEquipmentStuck(item, false)) return;
  CItemControl& items = ItemsOf(game_);
  int position = -1;
  uint16_t pot = kNoId;
  // The position is looked up anew for each record, so an earlier discard in the same group cannot
  // leave it out of date.
  if (!items.FindInInventory(item, game_, position, pot, false)) return;
  // Without a pot, position is a place in the bag; otherwise it is a place inside that pot.
  if (pot == kNoId) items.DeleteBagItem(game_, position);
  else items.RemovePotItem(game_, items.GetItem(pot), position, true);
}

void CSceneCamp::OnDraw(SceneSurface* surface) {
  if (!surface) return;
  if (fadeCounter_ != 0) {
    platform::Fill(*surface, 0xFF000000u);
    // Brightens from 255 - 8 * 30 = 15 on the first frame to 247 at a count of 1, after which the
    // picture is drawn in full.
    const int ratio = fadeCounter_ > 0 ? 255 - 8 * fadeCounter_ : -8 * fadeCounter_;
    BlendBltFastByIndex(*surface, image::kCampPicture, 0, 0, ratio);
    return;
  }
  if (portraitHold_ != 0) {
    platform::Fill(*surface, 0xFF000000u);
    // Darkens from 4 * 60 = 240 down to 4. Portraits and the message window are not drawn during
    // the hold.
    BlendBltFastByIndex(*surface, image::kCampPicture, 0, 0, 4 * portraitHold_);
    return;
  }
  BltFastByIndex(*surface, image::kCampPicture, 0, 0);
  game_.DrawPortraits(*surface, true);
  if (eventIndex_ >= 0) MessageWindowOf(game_).Draw(*surface);
}
