#include "scenes/scene_menu.h"

#include <cstdio>

#include "characters/character_control.h"
#include "characters/character_draw.h"
#include "floor/map_control.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/training_password.h"
#include "platform/plane.h"
#include "scenes/scene_host.h"
#include "shell/app_services.h"
#include "shell/file.h"
#include "shell/game_config.h"
#include "shell/graphic_config.h"
#include "shell/input_buttons.h"
#include "shell/key_thread.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "turn/headless_turns.h"
#include "turn/menu_script.h"

using namespace OrlendGameBase;

namespace {

// Buttons of the held guards, in the order of the guard flags (the last guards 10-13).
constexpr uint32_t kGuardBits[5] = {1u << 0, 1u << 1, 1u << 3, 1u << 2, 1u << 4};
constexpr int kTurnRepeatFrames = 8;

// The direction 0..7 the held buttons give (8 none): the diagonal buttons first, then the
// combinations of the four straight ones.
int HeldDirection(uint32_t mask) {
  if (mask & (1u << 15)) return 3;
  if (mask & (1u << 16)) return 5;
  if (mask & (1u << 17)) return 1;
  if (mask & (1u << 18)) return 7;
  const bool up = mask & CSceneMenu::kUp, down = mask & CSceneMenu::kDown;
  const bool left = mask & CSceneMenu::kLeft, right = mask & CSceneMenu::kRight;
  if (up && left) return 3;
  if (up && right) return 5;
  if (down && left) return 1;
  if (down && right) return 7;
  if (up) return 4;
  if (down) return 0;
  if (left) return 2;
  if (right) return 6;
  return 8;
}

// The key help page each state shows.
int HelpPageOf(int state, bool editDungeon) {
  switch (state) {
    case kMenuStateBagList:
    case kMenuStatePotContents:
    case kMenuStateSecondItemChooser:
    case kMenuStateUnderfootList:
    case kMenuStateCompositionBaseChooser:
    case kMenuStateCompositionMaterialChooser:
    case kMenuStateBoxPutList:
    case kMenuStateBoxTakeList:
    case kMenuStateDepositList:
    case kMenuStateWithdrawList: return 4;
    case kMenuStateTriggerWindow: return 5;
    case kMenuStateSkillList:
    case kMenuStateAbilityList: return 6;
    case kMenuStateCharacterPanel: return 7;
    case kMenuStateNameItemKind:
    case kMenuStateItemMemo:
    case kMenuStateRenameEntry:
    case kMenuStatePlayerNameEntry: return 8;
    case kMenuStateRegisterSoulPotList: return 9;
    case kMenuStateDungeonList: return editDungeon ? 3 : 10;
    case kMenuStateMessageHistory: return 11;
    case kMenuStateDictionaryList:
    case kMenuStateRunItemList:
    case kMenuStateHistoryList:
    case kMenuStateMonsterDictionary: return 12;
    default: return 3;
  }
}

}  // namespace

CSceneMenu::CSceneMenu(CSceneControl* control, SGameResource& game, ISceneHost& host)
    : IScene(control), game_(game), host_(host) {
  host_.answer = SMenuAnswer{};
  // The answer a town action reads: no decision until a line is confirmed.
  townmenu::OpenMenu(game_);
  for (int i = 0; i < 5; ++i) shared_.guards[static_cast<size_t>(i)] = true;
  entry_.Reset(8);
  shared_.bagCount = game_.CountBagItems();
  SelectWindowOf(game_).CloseAll();

  int kind = 0;
  if (control && control->GetFactory()) control->GetFactory()->GetParam(kind);
  const auto& openers = Tables().openers;
  if (const auto it = openers.find(kind); it != openers.end()) {
    it->second(*this, kind);
  } else {
    // A menu this scene cannot show closes at once, as when the player leaves it, so the
    // action that asked for it ends instead of asking again; every guard is set and the
    // scene returns at its first frame.
    if (kind > 0) townmenu::CloseUnanswered(game_, kind);
    shared_.guards.fill(true);
  }
  RedrawWindows();
}

const CSceneMenu::SMenuTables& CSceneMenu::Tables() {
  static const SMenuTables tables = [] {
    SMenuTables t;
    AddCoreMenus(t);
    AddTitleMenus(t);
    AddCommandMenus(t);
    AddItemListMenus(t);
    AddItemCommandMenus(t);
    AddTownMenus(t);
    AddInfoMenus(t);
    AddCampMenus(t);
    AddRankingMenus(t);
    return t;
  }();
  return tables;
}

void CSceneMenu::AddCoreMenus(SMenuTables& t) {
  t.openers[kMenuKindTitleYesNo] = &CSceneMenu::OpenTitleYesNo;
  for (int s : {kMenuStateNameItemKind, kMenuStateItemMemo, kMenuStatePasswordEntry, kMenuStateRenameEntry,
                kMenuStatePlayerNameEntry})
    t.handlers[s] = &CSceneMenu::OnTextEntryState;
}

void CSceneMenu::OpenTitleYesNo(int /*kind*/) {
  titleBackground_ = true;
  SelectWindowOf(game_).CreateYesNo(16, QuestionRow(), true, 0);
  PushState(kMenuStateYesNo);
}

// ------------------------------------------------------------------ states

void CSceneMenu::PushState(int state) {
  stack_.push_back(state_);
  state_ = state;
  game_.itemWindowRefresh = 1;
  turnShown_ = -1;
  turnDrawn_ = -1;
  SetKeyRepeats();
  UpdateKeyHelpPage();
}

void CSceneMenu::PopState() {
  if (stack_.empty()) {
    state_ = kMenuStateNone;
  } else {
    state_ = stack_.back();
    stack_.pop_back();
  }
  // The records menu opens its lists from their starts again.
  if (state_ == kMenuStateRecordsMenu) {
    shared_.boxPage = shared_.boxLine = 0;
    shared_.orderPage = shared_.orderLine = 0;
  }
  if (auto keys = GetSceneControl() ? GetSceneControl()->GetKeyThread() : nullptr) keys->SetRepeat(4, 0);
  UpdateKeyHelpPage();
  SetKeyRepeats();
}

void CSceneMenu::SetKeyRepeats() {
  auto keys = GetSceneControl() ? GetSceneControl()->GetKeyThread() : nullptr;
  if (!keys) return;
  // A button still held from the screen before never acts here; with the menu closing,
  // the two cancel buttons stay usable for the scene below.
  keys->SuppressButtons(state_ == kMenuStateNone ? button::kAll & ~((1u << 1) | (1u << 2)) : button::kAll);
  if (state_ == kMenuStateSpellCircleList || state_ == kMenuStateMessageHistory) {
    keys->SetAllRepeat(24);
    return;
  }
  keys->SetAllRepeat(CKeyThread::kRepeatOnce);
  keys->SetDirectionRepeat(18);
  keys->SetRepeat(4, 0);
  if (IsTurnInPlaceState(state_)) {
    // The turn button is read while held; the other of buttons 2 and 5 keeps firing once.
    const int turn = TurnButton();
    keys->SetRepeat(turn, 0);
    keys->SetRepeat(turn == 5 ? 2 : 5, CKeyThread::kRepeatOnce);
  }
  if (state_ == kMenuStateSkillList || state_ == kMenuStateAbilityList) keys->SetRepeat(4, CKeyThread::kRepeatOnce);
}

void CSceneMenu::UpdateKeyHelpPage() {
  IAppServices* app = GetAppServices();
  if (!app) return;
  app->SetKeyHelpPage(HelpPageOf(state_, game_.editDungeon != 0));
}

int CSceneMenu::TurnButton() const { return GetGameConfig().itemMenuMode == 0 ? 5 : 2; }

bool CSceneMenu::IsTurnInPlaceState(int state) const {
  if (game_.playMode != SGameResource::kPlayModeNormal) return false;
  switch (state) {
    case kMenuStateBagList:
    case kMenuStatePotContents:
    case kMenuStateItemCommand:
    case kMenuStateUnderfootList:
    case kMenuStateSkillList:
    case kMenuStateAbilityList:
    case kMenuStateTriggerWindow: return true;
    default: return false;
  }
}

bool CSceneMenu::TurnInPlace(uint32_t mask) {
  auto keys = GetSceneControl() ? GetSceneControl()->GetKeyThread() : nullptr;
  if (!(mask & (1u << TurnButton()))) {
    if (turnShown_ != -1 && keys) keys->SetDirectionRepeat(18);
    turnShown_ = -1;
    return false;
  }
  if (keys) keys->SetDirectionRepeat(0);
  const int direction = HeldDirection(mask);
  if (turnCountdown_ <= 0) {
    turnShown_ = direction == 8 ? -1 : direction;
    if (direction != 8) {
      CharactersOf(game_).GetPlayer().SetDirection(direction);
      SActionRecord turn;
      turn.kind = command_kind::kFace;
      turn.a = direction;
      game_.commandQueue.push_back(turn);
      turnCountdown_ = kTurnRepeatFrames;
    }
  } else {
    --turnCountdown_;
    if (direction == 8) turnCountdown_ = 0;
  }
  return true;
}

void CSceneMenu::SetMenuAnswer(bool yes, bool cancelled) {
  townmenu::Answer(game_) = yes ? 1 : 0;
  townmenu::Cancelled(game_) = cancelled ? 1 : 0;
  host_.answer.yes = yes;
  host_.answer.cancelled = cancelled;
}

bool CSceneMenu::DispatchState(uint32_t mask) {
  // While the key settings capture a key nothing else happens.
  if (auto keys = GetSceneControl() ? GetSceneControl()->GetKeyThread() : nullptr; keys && keys->IsKeyConfigMode())
    return true;
  if (IsTurnInPlaceState(state_) && TurnInPlace(mask)) return true;
  if (state_ <= kMenuStateNone || state_ > kMenuStateLast || state_ == kMenuStateEnd) {
    GetSceneControl()->ReturnScene();
    return true;
  }
  const auto& table = Tables().handlers;
  const auto it = table.find(state_);
  if (it == table.end()) return false;
  return it->second(*this, mask);
}

// ------------------------------------------------------------------ frame

void CSceneMenu::OnMove(uint32_t* inputMask) {
  uint32_t mask = *inputMask;
  auto keys = GetSceneControl() ? GetSceneControl()->GetKeyThread() : nullptr;
  if (!titleBackground_ && shared_.campBackground) {
    MessageWindowOf(game_).Update(0, game_, keys.get());
  } else if (!titleBackground_ && state_ != kMenuStateGrowthChoice && IsDungeonLive()) {
    AdvanceDungeon();
  }
  bool held = false;
  for (size_t i = 0; i < 5; ++i) {
    if (!shared_.guards[i]) continue;
    if (mask & kGuardBits[i]) held = true;
    else shared_.guards[i] = false;
  }
  if (shared_.guards[5]) {
    if (mask & (0xFu << 10)) held = true;
    else shared_.guards[5] = false;
  }
  if (held) mask = 0;

  if (DispatchState(mask)) {
    if (state_ == kMenuStateCommandMenu && shared_.statusRefresh) {
      shared_.statusRefresh = false;
      RebuildStatusWindow();
    }
    return;
  }
  CSelectWindow& select = SelectWindowOf(game_);
  const int before = select.GetCursor();
  select.HandleKeys(mask, game_);
  if (select.GetCursor() != before) RedrawWindows();
}

bool CSceneMenu::IsDungeonLive() const {
  if (GetGraphicConfig().menuBackgroundMoves) return true;
  if (!shared_.liveBackground) return false;
  switch (state_) {
    case kMenuStateUnderfootList:
    case kMenuStateStairsMenu:
    case kMenuStateYesNo:
    case kMenuStateTwoLineChoice:
    case kMenuStateRecruitQuestion:
    case kMenuStateAllyTalk:
    case kMenuStateTriggerWindow: return true;
    default: return false;
  }
}

// One frame of the floor under the menu: effects, portrait fades, the characters'
// motions, the map's animation and the message window.
void CSceneMenu::AdvanceDungeon() {
  AdvanceFloorFrame(game_);
  game_.StepPortraitFades();
  auto keys = GetSceneControl() ? GetSceneControl()->GetKeyThread() : nullptr;
  MessageWindowOf(game_).Update(0, game_, keys.get());
}

void CSceneMenu::RebuildStatusWindow() {
  // The status window beside the command menu was closed when an entry was chosen; it is
  // built anew with what the entry changed.
  CSelectWindow& select = SelectWindowOf(game_);
  if (!select.Windows().empty() && select.Windows().back().type == kWindowDisplay) select.CloseTopWindow(false, nullptr);
  select.CreateStatusWindow(false, game_);
  RedrawWindows();
}

void CSceneMenu::OnDraw(SceneSurface* surface) {
  if (state_ == kMenuStateNone || !surface) return;
  platform::Fill(*surface, 0xFF000000u);
  if (titleBackground_) BltFastByIndex(*surface, image::kTitlePicture, 0, 0);
  else if (shared_.campBackground) BltFastByIndex(*surface, image::kCampPicture, 0, 0);
  else DrawDungeonBackground(*surface);
  CSelectWindow& select = SelectWindowOf(game_);
  if (windowsDirty_) {
    select.RebuildPlane();
    select.DrawAll(game_);
    windowsDirty_ = false;
  }
  select.Draw(*surface);
  select.DrawCursors(*surface, nullptr);
  CMessageWindow& messages = MessageWindowOf(game_);
  const bool messagesDrawn = messages.IsShown() && !CoversAMenuWindow(messages.ScreenRect());
  if (messagesDrawn) messages.Draw(*surface);
  SDrawReport& report = game_.drawReport;
  ++report.menuPasses;
  report.menuState = state_;
  report.menuWindows = 0;
  for (const SWindowRecord& window : select.Windows())
    if (window.width > 0 && window.height > 0) ++report.menuWindows;
  report.menuMessages = messagesDrawn;
  if (state_ == kMenuStateNameItemKind || state_ == kMenuStateItemMemo || state_ == kMenuStatePasswordEntry ||
      state_ == kMenuStateRenameEntry || state_ == kMenuStatePlayerNameEntry)
    DrawEntryCursor(*surface);
  for (const Overlay& overlay : Tables().overlays) overlay(*this, *surface);
}

// Whether a window of the stack lies in the rectangle (screen units). The message window
// the run left shown is drawn only where no menu window is: the windows that reach the
// bottom of the screen (the status panel, the label line of the item lists, the
// comparison, the description, the result screen) would otherwise lie under its text,
// while the questions placed above it keep the message they answer beside them.
bool CSceneMenu::CoversAMenuWindow(const platform::Rect& r) const {
  for (const SWindowRecord& w : SelectWindowOf(game_).Windows()) {
    if (w.width <= 0 || w.height <= 0) continue;
    if (w.x < r.right && r.left < w.x + w.width && w.y < r.bottom && r.top < w.y + w.height) return true;
  }
  return false;
}

// The floor under the menu: the view, popups, characters and darkness, the heroine's
// facing while she turns in place, the effects, the status line and the portraits.
void CSceneMenu::DrawDungeonBackground(SceneSurface& plane) {
  CMapControl& map = MapOf(game_);
  CCharacterControl& roster = CharactersOf(game_);
  const SPlayer& heroine = roster.GetPlayer();
  const SViewSubject who = chardraw::ViewSubjectOf(heroine);
  game_.viewOriginX = who.originX;
  game_.viewOriginY = who.originY;
  map.DrawFloorView(plane, game_, who);
  game_.DrawPopups(plane);
  if (map.roomLit != 0) {
    map.DrawDarkness(plane, who);
    roster.DrawAll(plane, game_, false);
  } else {
    roster.DrawAll(plane, game_, false);
    map.DrawDarkness(plane, who);
  }
  if (turnShown_ >= 0) game_.DrawActionSprite(plane, heroine, turnShown_);
  turnDrawn_ = turnShown_;
  game_.DrawEffects(plane);
  if (!noStatusLine_) {
    // The windows are composited over the line: a figure one of them would cut is left out.
    std::vector<platform::Rect> windows;
    SelectWindowOf(game_).GetWindowRects(windows);
    game_.DrawStatusLine(plane, windows);
  }
  game_.DrawPortraits(plane, true);
}

// ------------------------------------------------------------------ window helpers

void CSceneMenu::CloseTopLevel() {
  SelectWindowOf(game_).CloseTopLevel(false, nullptr);
  RedrawWindows();
}

void CSceneMenu::CloseTopWindow() {
  SelectWindowOf(game_).CloseTopWindow(false, nullptr);
  RedrawWindows();
}

void CSceneMenu::PlaySE(int number) { game_.PlaySE(number); }

int CSceneMenu::QuestionRow() const {
  const int lines = MessageWindowOf(game_).LineCount();
  return lines < 3 ? 136 : 172 - 18 * lines;
}

// ------------------------------------------------------------------ password files

// A dropped password file holds three little-endian 32-bit values: one skipped, the seed
// and the packed password. A pair that does not decode to a dungeon is refused.
bool CSceneMenu::ReadPasswordFile(const std::string& path) {
  std::FILE* file = std::fopen(ToNativePath(path).c_str(), "rb");
  if (!file) return false;
  unsigned char bytes[12];
  const size_t read = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  if (read != sizeof bytes) return false;
  auto word = [&](int i) {
    const unsigned char* b = bytes + 4 * i;
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  };
  const uint32_t seed = word(1), packed = word(2);
  int choice = 0;
  uint32_t decodedSeed = 0, number = 0;
  if (DecodeTrainingPassword(EncodeTrainingPassword(seed, packed), choice, decodedSeed, number) != 0 || choice == 0)
    return false;
  return game_.AddTrainingPassword(seed, packed) == 0;
}
