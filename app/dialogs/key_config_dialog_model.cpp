#include "app/dialogs/key_config_dialog_model.h"

#include "shell/key_thread.h"

namespace {

// Keys of the numeric keypad. Some of them are the fixed diagonal and direction keys,
// the others are refused as well so the whole pad stays free for them.
bool IsKeypadCode(int code) {
  return code == 0x37 || code == 0x45 || (code >= 0x47 && code <= 0x53) || code == 0x8D ||
         code == 0x9C || code == 0xB3 || code == 0xB5;
}

}  // namespace

const std::array<int, CKeyConfigDialogModel::kBoxCount>& CKeyConfigDialogModel::BoxIds() {
  static const std::array<int, kBoxCount> ids = {
      1033, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1021, 1022, 1023, 1024, 1025,
      1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1029, 1030, 1031, 1032, 1026,
  };
  return ids;
}

const char* CKeyConfigDialogModel::CommandLabel(int command) {
  static const char* const kLabels[CKeyThread::kCommandCount] = {
      "攻撃/決定",
      "ダッシュ/キャンセル",
      "方向転換",
      "メニューウィンドウを開く",
      "トリガー/複数選択",
      "斜め移動",
      "全体マップのみ表示",
      "オートダッシュ/サポートウィンドウの表示切替",
      "アイテムウィンドウを開く/ウィンドウを閉じる",
      "メッセージログを開く",
      "上",
      "左",
      "下",
      "右",
      "見渡す",
  };
  if (command < 0 || command >= CKeyThread::kCommandCount) return "";
  return kLabels[command];
}

bool CKeyConfigDialogModel::PositionCommand(int position, int& command, bool& pad) {
  if (position < 1 || position > kBoxCount) return false;
  pad = position >= 16;
  command = pad ? position - 16 : position - 1;
  return true;
}

void CKeyConfigDialogModel::Refill() {
  for (int p = 1; p <= kBoxCount; ++p) {
    int command = 0;
    bool pad = false;
    PositionCommand(p, command, pad);
    const int code = keys_->GetBoundCode(command, pad);
    texts_[static_cast<size_t>(p - 1)] = CKeyThread::GetKeyName(code < 0 ? -1 : (pad ? 256 + code : code));
  }
}

void CKeyConfigDialogModel::Begin(int position) {
  int command = 0;
  bool pad = false;
  if (!PositionCommand(position, command, pad)) return;
  beforeConfig_ = keys_->GetBindings();
  keys_->BeginKeyConfig(command, pad);
}

void CKeyConfigDialogModel::Open() {
  if (!keys_) return;
  keys_->LoadIfEmpty();
  Refill();
  focusRequest_ = 1;
  keys_->CancelKeyConfig();
  Begin(1);
  lastPosition_ = 1;
  applyEnabled_ = false;
}

void CKeyConfigDialogModel::Tick(int focusedPosition) {
  if (!keys_) return;
  int position = focusedPosition;
  if (position < 1 || position > kBoxCount) position = 0;
  if (position != lastPosition_) {
    keys_->CancelKeyConfig();
    Begin(position);
    lastPosition_ = position;
  }
  keys_->GetInputMask();  // runs one key-configuration step
  if (position == 0 || keys_->IsKeyConfigMode()) return;
  int command = 0;
  bool pad = false;
  PositionCommand(position, command, pad);
  if (!pad && IsKeypadCode(keys_->GetBoundCode(command, false))) {
    // Refused: the bindings go back to what they were and the box keeps waiting.
    keys_->SetBindings(beforeConfig_);
    Begin(position);
    return;
  }
  // A key was taken: show it and go on with the next box.
  Refill();
  const int next = position + 1;
  if (next <= kBoxCount) {
    focusRequest_ = next;
    Begin(next);
    lastPosition_ = next;
  } else {
    focusRequest_ = 0;
    lastPosition_ = 0;
  }
  applyEnabled_ = true;
}

int CKeyConfigDialogModel::Apply() {
  if (!keys_) return 0;
  // The box being configured has its binding taken out; put it back before saving so the
  // file never loses a command, then go on configuring that box.
  const bool configuring = keys_->IsKeyConfigMode();
  keys_->CancelKeyConfig();
  const int result = keys_->Save();
  keys_->LoadIfEmpty();
  if (configuring) Begin(lastPosition_);
  applyEnabled_ = false;
  return result;
}

void CKeyConfigDialogModel::Defaults() {
  if (!keys_) return;
  keys_->CancelKeyConfig();
  keys_->Reload();
  keys_->SetDefaultBindings();
  keys_->LoadIfEmpty();
  Refill();
  Begin(lastPosition_);
  applyEnabled_ = true;
}

void CKeyConfigDialogModel::Close() {
  if (!keys_) return;
  keys_->CancelKeyConfig();
  keys_->Reload();
  lastPosition_ = 0;
}
