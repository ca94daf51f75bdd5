#include "scenes/scene_menu.h"

#include "game/game_resource.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "platform/plane.h"
#include "scenes/scene_host.h"
#include "shell/app_services.h"
#include "shell/key_thread.h"
#include "shell/scene_control.h"
#include "turn/menu_script.h"

using namespace OrlendGameBase;

namespace {

constexpr int kTitleImage = 12000;
constexpr int kCampImage = 12002;
constexpr int kLastState = 173;
constexpr int kReturnState = 80;
// Buttons of the held guards, in the order of the guard flags (the last guards 10-13).
constexpr uint32_t kGuardBits[5] = {1u << 0, 1u << 1, 1u << 3, 1u << 2, 1u << 4};
constexpr uint32_t kAllButtons = 0xFFFFFF;

}  // namespace

CSceneMenu::CSceneMenu(CSceneControl* control, SGameResource& game, ISceneHost& host)
    : IScene(control), game_(game), host_(host) {
  host_.answer = SMenuAnswer{};
  for (int i = 0; i < 5; ++i) guards_[static_cast<size_t>(i)] = true;
  entry_.Reset(8);
  SelectWindowOf(game_).CloseAll();

  int kind = 0;
  if (control && control->GetFactory()) control->GetFactory()->GetParam(kind);
  const auto& openers = Tables().openers;
  if (const auto it = openers.find(kind); it != openers.end()) {
    (this->*(it->second))(kind);
  } else {
    // A menu this scene cannot show closes at once, as when the player leaves it, so the
    // action that asked for it ends instead of asking again; every guard is set and the
    // scene returns at its first frame.
    if (kind > 0) townmenu::CloseUnanswered(game_, kind);
    guards_.fill(true);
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
  t.openers[kMenuTitleYesNo] = &CSceneMenu::OpenTitleYesNo;
  for (int s : {69}) t.handlers[s] = &CSceneMenu::OnChoiceState;
  for (int s : {167, 169}) t.handlers[s] = &CSceneMenu::OnInfoViewState;
  for (int s : {6, 10, 114, 154, 162}) t.handlers[s] = &CSceneMenu::OnTextEntryState;
}

void CSceneMenu::OpenTitleYesNo(int /*kind*/) {
  titleBackground_ = true;
  SelectWindowOf(game_).CreateYesNo(16, QuestionRow(), true, 0);
  PushState(69);
}

// ------------------------------------------------------------------ states

void CSceneMenu::PushState(int state) {
  stack_.push_back(state_);
  state_ = state;
  game_.itemWindowRefresh = 1;
  SetKeyRepeats();
  UpdateKeyHelpPage();
}

void CSceneMenu::PopState() {
  if (stack_.empty()) {
    state_ = 0;
  } else {
    state_ = stack_.back();
    stack_.pop_back();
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
  keys->SuppressButtons(state_ == 0 ? kAllButtons & ~((1u << 1) | (1u << 2)) : kAllButtons);
  if (state_ == 13 || state_ == 59) {
    keys->SetAllRepeat(24);
    return;
  }
  keys->SetAllRepeat(CKeyThread::kRepeatOnce);
  keys->SetDirectionRepeat(18);
  keys->SetRepeat(4, 0);
}

void CSceneMenu::UpdateKeyHelpPage() {
  IAppServices* app = GetAppServices();
  if (!app) return;
  int page = 3;
  if (state_ == 6 || state_ == 10 || state_ == 154 || state_ == 162) page = 8;
  app->SetKeyHelpPage(page);
}

bool CSceneMenu::DispatchState(uint32_t mask) {
  if (state_ < 1 || state_ > kLastState || state_ == kReturnState) {
    GetSceneControl()->ReturnScene();
    return true;
  }
  const auto& table = Tables().handlers;
  const auto it = table.find(state_);
  if (it == table.end()) return false;
  return (this->*(it->second))(mask);
}

// ------------------------------------------------------------------ frame

void CSceneMenu::OnMove(uint32_t* inputMask) {
  uint32_t mask = *inputMask;
  if (!titleBackground_ && campBackground_) {
    auto keys = GetSceneControl() ? GetSceneControl()->GetKeyThread() : nullptr;
    MessageWindowOf(game_).Update(0, game_, keys.get());
  }
  bool held = false;
  for (size_t i = 0; i < 5; ++i) {
    if (!guards_[i]) continue;
    if (mask & kGuardBits[i]) held = true;
    else guards_[i] = false;
  }
  if (guards_[5]) {
    if (mask & (0xFu << 10)) held = true;
    else guards_[5] = false;
  }
  if (held) mask = 0;

  if (DispatchState(mask)) return;
  CSelectWindow& select = SelectWindowOf(game_);
  const int before = select.GetCursor();
  select.HandleKeys(mask, game_);
  if (select.GetCursor() != before) RedrawWindows();
}

void CSceneMenu::OnDraw(SceneSurface* surface) {
  if (state_ == 0 || !surface) return;
  platform::Fill(*surface, 0xFF000000u);
  if (titleBackground_) BltFastByIndex(*surface, kTitleImage, 0, 0);
  else if (campBackground_) BltFastByIndex(*surface, kCampImage, 0, 0);
  CSelectWindow& select = SelectWindowOf(game_);
  if (windowsDirty_) {
    select.RebuildPlane();
    select.DrawAll(game_);
    windowsDirty_ = false;
  }
  select.Draw(*surface);
  select.DrawCursors(*surface, nullptr);
  MessageWindowOf(game_).Draw(*surface);
  if (state_ == 6 || state_ == 10 || state_ == 114 || state_ == 154 || state_ == 162) DrawEntryCursor(*surface);
  for (Overlay overlay : Tables().overlays) (this->*overlay)(*surface);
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

// ------------------------------------------------------------------ shared handlers

// The yes/no question (state 69): confirm answers with the cursor's choice and closes the
// menu; cancel closes it without an answer. A question answers nothing until its cursor
// is placed.
bool CSceneMenu::OnChoiceState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (mask & kConfirm) {
    const int cursor = select.GetCursor();
    const auto& windows = select.Windows();
    if (cursor < 0 || windows.empty() || cursor >= static_cast<int>(windows.back().items.size()) ||
        !select.IsCursorItemSelectable())
      return true;
    PlaySE(2);
    host_.answer.yes = cursor == 0;
    host_.answer.cancelled = false;
    CloseTopLevel();
    PushState(0);
    return true;
  }
  if (mask & kCancel) {
    PlaySE(3);
    CloseTopLevel();
    PopState();
    return true;
  }
  return false;
}

// Views that only show a notice: any of the buttons closes them.
bool CSceneMenu::OnInfoViewState(uint32_t mask) {
  if (!(mask & (0x1 | 0x8 | 0x10 | 0x20 | 0x4 | 0x2))) return false;
  PlaySE((mask & 0x2) && !(mask & (0x1 | 0x8 | 0x10 | 0x20 | 0x4)) ? 3 : 2);
  if (state_ == 167 || state_ == 169) {
    PushState(0);
    return true;
  }
  CloseTopWindow();
  PopState();
  return true;
}
