// The kana text entry of the menu scene: the grid, the text line above it, the keys and
// what the finished text does in each state (player names of new and renamed save data).
#include <filesystem>

#include "game/action_record.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "game/training_password.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "scenes/player_name.h"
#include "scenes/scene_host.h"
#include "scenes/scene_menu.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "shell/graphic_config.h"
#include "shell/key_thread.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "shell/text_input.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"

using namespace OrlendGameBase;

namespace {


bool IsPasswordState(int state) { return state == kMenuStatePasswordEntry; }

std::string StripBlanks(const std::string& text) {
  std::string out;
  const std::string& wide = SJ("　");
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text.compare(i, 2, wide) == 0) {
      i += 2;
    } else {
      const size_t n = sjis::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

bool FileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(ToNativePath(name), ec);
}

// "save\0003<name>.main" → the same path ending in ".head".
std::string HeaderPathOf(const std::string& body) {
  return body.size() > 5 ? body.substr(0, body.size() - 5) + ".head" : std::string();
}

}  // namespace

void CSceneMenu::OpenTextEntry() {
  const bool password = IsPasswordState(state_);
  entry_.Reset(password ? 9 : 8, password, state_ == kMenuStateNameItemKind);
  // The kind to be named or the item given a memo, as the opener chose it.
  entry_.target = (state_ == kMenuStateNameItemKind || state_ == kMenuStateItemMemo) && shared_.entryTarget >= 0
                      ? static_cast<uint16_t>(shared_.entryTarget)
                      : kNoId;
  SelectWindowOf(game_).CreateKanaGrid(8, 64, true, entry_.page, state_ == kMenuStateNameItemKind);
  DrawEntryText(false);
  if (auto keys = GetSceneControl() ? GetSceneControl()->GetKeyThread() : nullptr) keys->SetRepeat(4, 24);
}

void CSceneMenu::RedrawEntryGrid(bool closeFirst) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (closeFirst) select.CloseTopLevel(false, nullptr);
  select.CreateKanaGrid(8, 64, true, entry_.page, state_ == kMenuStateNameItemKind);
  DrawEntryText(false);
}

void CSceneMenu::DrawEntryText(bool closeFirst) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (closeFirst) select.CloseTopWindow(false, nullptr);
  const bool completion = entry_.IsCompletionShown();
  std::string text = completion ? "#y" + CompletionText() : entry_.Compose();
  if (text.empty()) text = " ";
  const int w = (IsPasswordState(state_) ? entry_.maxLength + 1 : entry_.maxLength) * 16;
  // Typed names are shown as they are: colour codes would only read markup from them.
  select.CreateWindow((320 - w) / 2, 40, false, text, w, -1, -1, completion);
  select.SetTopWindowFont(false);
  RedrawWindows();
}

void CSceneMenu::DrawEntryCursor(SceneSurface& surface) {
  // The pitch of one full-width character at the 320x240 scale, from the font's sample
  // width (kept at the double scale); products are taken before halving.
  const int twoC = GetGraphicConfig().charWidth > 0 ? GetGraphicConfig().charWidth : 28;
  const int pos = entry_.position;
  const int x = IsPasswordState(state_) ? 88 + (pos * twoC) / 2 + 7 * (pos / 3) : 102 + (pos * twoC) / 2;
  const platform::Rect underline{128, 45, 140, 48};
  BltByIndex(surface, image::kSystemSheet, x, 61, &underline);
  int f = 0;
  if (entry_.row > 0) {
    f = 2 * entry_.column;
  } else {
    static constexpr int kCommandColumns[5] = {0, 3, 8, 13, 16};
    f = kCommandColumns[entry_.column < 0 || entry_.column > 4 ? 0 : entry_.column];
    if (entry_.column == 2 && state_ != kMenuStateNameItemKind) f = 10;
  }
  const int y = 72 + 16 * entry_.row + entry_.row / 2 + (entry_.row == 1 ? 2 : 0);
  SelectWindowOf(game_).DrawPointer(surface, 20 + (f * twoC) / 2, y, nullptr);
}

bool CSceneMenu::OnTextEntryState(uint32_t mask) {
  if (mask & kConfirm) {
    PlaySE(se::kConfirm);
    switch (entry_.Press()) {
      case CTextEntry::kPressPage:
        RedrawEntryGrid(true);
        break;
      case CTextEntry::kPressDirect: {
        std::string text;
        const int limit = IsPasswordState(state_) ? entry_.maxLength + 2 : entry_.maxLength;
        if (RunTextInput(limit, text) && !text.empty()) {
          if (IsPasswordState(state_)) text = StripBlanks(text);
          FinishTextEntry(text);
        }
        // Both cancel buttons wait for their release after the dialog.
        shared_.guards[1] = shared_.guards[3] = true;
        break;
      }
      case CTextEntry::kPressComplete:
        CompleteEntryText();
        DrawEntryText(true);
        break;
      case CTextEntry::kPressDone:
        FinishTextEntry(entry_.IsCompletionShown() ? CompletionText() : entry_.Compose());
        break;
      default:
        DrawEntryText(true);
        break;
    }
    return true;
  }
  if (mask & 0x20) {
    PlaySE(se::kConfirm);
    entry_.ToggleVoicing(-1);
    DrawEntryText(true);
    return true;
  }
  if (mask & 0x80) {
    PlaySE(se::kConfirm);
    entry_.row = 0;
    entry_.column = CTextEntry::kDone;
    return true;
  }
  if (mask & 0x40) {
    PlaySE(se::kConfirm);
    entry_.page = (entry_.page + 1) % 3;
    RedrawEntryGrid(true);
    return true;
  }
  if (mask & kCancel) {
    PlaySE(se::kCancel);
    if (entry_.position != 0 || entry_.IsCompletionShown()) {
      entry_.Erase();
    } else {
      entry_.target = kNoId;
      CloseTopLevel();
      PopState();
      return true;
    }
    DrawEntryText(true);
    return true;
  }
  const int column = entry_.column, row = entry_.row;
  if (mask & kUp) entry_.MoveDown(true);
  if (mask & kDown) entry_.MoveDown(false);
  if (mask & kLeft) entry_.MoveAcross(true);
  if (mask & kRight) entry_.MoveAcross(false);
  if (entry_.column != column || entry_.row != row) PlaySE(se::kCursorMoved);
  return false;
}

void CSceneMenu::FinishTextEntry(const std::string& text) {
  if ((state_ == kMenuStatePlayerNameEntry || state_ == kMenuStateRenameEntry) && !IsValidPlayerName(text)) {
    // The name becomes part of the save files' names: refused, and the entry stays.
    ShowErrorBox(SJ("その名前は使えません。"));
    return;
  }
  if (state_ == kMenuStatePlayerNameEntry) {
    // New save data is a new game, whatever the title did with the state before: the
    // first start's walkthrough leaves it as it was built, before the system tables (and
    // with them the order catalogue) were read.
    game_.InitNewGame();
    game_.saveSlot = GetGlobalConfig().nextRunNumber;
    title_.AdvanceNextSlotNumber();
    game_.playerName = text;
    game_.flag.mode = static_cast<uint32_t>(title_.ChosenDifficulty());
    if (game_.Save() != 0) LogFailure("the save of slot %d failed", game_.saveSlot);
    PushState(kMenuStateNone);
    return;
  }
  if (state_ == kMenuStateRenameEntry) {
    if (title_.SelectSaveSlot(shared_.boxPage * 3 + shared_.boxLine) != 0) {
      ShowErrorBox(SJ("ファイルが読み込めませんでした。"));
      return;
    }
    if (text != game_.playerName) {
      if (host_.LoadSave(game_) != 0) {
        ShowErrorBox(NameFileInMessage(SJ("ファイルが読み込めませんでした。"), host_.GetSaveBodyPath(game_)));
        return;
      }
      const std::string oldBody = host_.GetSaveBodyPath(game_);
      const uint32_t oldBodyCrc = game_.lastSaveCrc;
      game_.playerName = text;
      const std::string newBody = host_.GetSaveBodyPath(game_);
      // The old files go only when the new body and header stand. A body without its
      // header would never be listed: it goes again, and the old files stay.
      const int saved = game_.Save();
      if (saved == 0 && !newBody.empty() && FileExists(newBody) && FileExists(HeaderPathOf(newBody))) {
        // The name is part of the body, so its check value changes: a suspended run's stamp
        // is moved onto the new body, or the rename does not happen at all.
        if (host_.CarryResumeStamp(game_, oldBodyCrc) == 0) {
          title_.DeleteSaveFiles(oldBody);
        } else {
          title_.DeleteSaveFiles(newBody);
          ShowErrorBox(NameFileInMessage(SJ("セーブデータの保存に失敗しました。"), GetGlobalConfig().FilePath));
        }
      } else if (saved == 0) {
        std::error_code ec;
        if (!newBody.empty()) std::filesystem::remove(ToNativePath(newBody), ec);
        ShowErrorBox(SJ("セーブデータの保存に失敗しました。"));
      }
    }
    game_.InitNewGame();
    PushState(kMenuStateNone);
    return;
  }
  if (state_ == kMenuStatePasswordEntry) {
    int choice = 0;
    uint32_t seed = 0, number = 0;
    if (DecodeTrainingPassword(text, choice, seed, number) != 0) {
      PushState(kMenuStateWrongPasswordNotice);
      SelectWindowOf(game_).CreateWindow(48, 100, true, SJ("パスワードが間違っています"), -1, -1, -1, true);
      RedrawWindows();
      return;
    }
    game_.AddTrainingPasswordText(text);
    CloseTopLevel();
    PopState();
    CloseTopWindow();
    return;
  }
  if (state_ == kMenuStateNameItemKind || state_ == kMenuStateItemMemo) {
    FinishItemNaming(text);
    return;
  }
  CloseTopLevel();
  PopState();
}

std::string CSceneMenu::CompletionText() const {
  const int kind = entry_.CompletionKind();
  if (kind < 0) return {};
  return GetTextBeforeLastNo(ItemsOf(game_).KindName(kind));
}

void CSceneMenu::CompleteEntryText() {
  std::vector<int> offer;
  if (!entry_.IsCompletionShown()) {
    const CItemControl& items = ItemsOf(game_);
    items.ListKnownKinds(offer, items.GetItemDef(entry_.target).category, entry_.Compose());
  }
  entry_.NextCompletion(offer);
}

void CSceneMenu::FinishItemNaming(const std::string& text) {
  const bool kindName = state_ == kMenuStateNameItemKind;
  const uint16_t target = entry_.target;
  entry_.target = kNoId;
  // Queued so that a replay names the item as the player did; the name applies at once.
  CItemControl& items = ItemsOf(game_);
  int category = 0;
  const bool known = target != kNoId && (kindName ? target < items.GetDefinitionCount() : !items.IsFree(target));
  if (known) {
    SActionRecord record;
    record.kind = kindName ? command_kind::kNameItemKind : command_kind::kItemMemo;
    record.b = target;
    record.text = text;
    game_.commandQueue.push_back(record);
  }
  if (!known) {
    // Nothing to name: the entry closes without a record.
  } else if (kindName) {
    items.SetKindUserName(target, text);
    category = items.GetItemDef(target).category;
  } else {
    items.SetItemUserName(items.GetItem(target), text);
    category = items.Get(target).category;
  }
  CloseTopLevel();
  PopState();
  if (state_ == kMenuStateUnderfootList) {  // named from the underfoot menu
    PushState(kMenuStateNone);
    return;
  }
  if (state_ == kMenuStateRunItemList) {
    // The catalogue shows the new name at once.
    info_.ShowCatalogueListAgain();
    RedrawWindows();
    return;
  }
  // The item command window, and the comparison beside it for weapons and shields; the
  // list below shows the new name at once.
  CloseTopWindow();
  if (category == item_category::kWeapon || category == item_category::kShield) CloseTopWindow();
  PopState();
  RedrawWindows();
  itemList_.RefreshItemList();
  itemList_.UpdateBagPrices();
}
