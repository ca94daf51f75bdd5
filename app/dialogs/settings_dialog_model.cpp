/*
 * Models of the settings dialogs, free of any widgets. Open copies the process-wide record into
 * `shown`, the view edits that copy and the text fields, and Apply writes back only the fields its
 * own dialog offers, saves the record and, in most of the dialogs, asks the host to put the new
 * values into effect. Defaults changes the copy alone, so nothing reaches the record before Apply.
 * The game behaviour and speed dialogs share one record, which is why fields are copied one by one
 * and never as a whole.
 */
#include "app/dialogs/settings_dialog_model.h"

#include <cctype>
#include <limits>

#include "app/dialogs/dialog_host.h"
#include "shell/settings_file.h"

namespace {

// Strips spaces and tabs at both ends by narrowing the half-open range [a, b); a text of blanks
// alone ends with a == b and gives an empty string.
std::string Trimmed(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  return text.substr(a, b - a);
}

// Digits only, at most 32 bits; false otherwise.
bool ParseDigits(const std::string& digits, uint32_t& out) {
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Tested after each digit, so v is at most 4294967295 before the next multiplication and the
    // 64-bit sum cannot overflow, however long the text. 4294967295 passes, 4294967296 fails.
    if (v > std::numeric_limits<uint32_t>::max()) return false;
  }
  out = static_cast<uint32_t>(v);
  return true;
}

// Copies just the members named in the table. Fields of the record that have no check box here
// keep their current values, even if they changed since `from` was taken.
template <class R>
void CopyBoxes(const std::vector<SCheckBoxField<R>>& boxes, const R& from, R& to) {
  for (const auto& box : boxes) to.*(box.member) = from.*(box.member);
}

// A record without a path gets the default one before it is saved; a path already set is kept.
void EnsurePath(std::string& path, const char* fallback) {
  if (path.empty()) path = fallback;
}

}  // namespace

// Text that is empty, holds anything but digits or exceeds 32 bits counts as 0, so the caller
// cannot tell it from an entered 0.
uint32_t ParseDialogUnsigned(const std::string& text) {
  uint32_t v = 0;
  return ParseDigits(Trimmed(text), v) ? v : 0;
}

int32_t ParseDialogSigned(const std::string& text) {
  const std::string t = Trimmed(text);
  const bool negative = !t.empty() && t[0] == '-';
  uint32_t v = 0;
  // Only one leading minus is removed, so "--5" and "- 5" fail in ParseDigits and give 0, as does
  // a leading plus.
  if (!ParseDigits(negative ? t.substr(1) : t, v)) return 0;
  if (negative) {
    if (v > 2147483648u) return 0;
    // The negation is done in 64 bits because 2147483648, the magnitude of the lowest value, does
    // not fit a positive int32_t: "-2147483648" is accepted, "-2147483649" gives 0.
    return static_cast<int32_t>(-static_cast<int64_t>(v));
  }
  if (v > 2147483647u) return 0;
  return static_cast<int32_t>(v);
}

// --- sound -----------------------------------------------------------------------------

const std::vector<SCheckBoxField<SGlobalConfig>>& CSoundDialogModel::CheckBoxes() {
  // Each row joins a control number, its label and the member it edits. CopyBoxes works from the
  // same table, so a box added here is also stored by Apply.
  static const std::vector<SCheckBoxField<SGlobalConfig>> boxes = {
      {1004, "BGMを再生しない", &SGlobalConfig::bgmOff},
      {1006, "SEを再生しない", &SGlobalConfig::seOff},
      {1007, "非アクティブのときにBGMを止めない", &SGlobalConfig::bgmWhenInactive},
      {1010, "再生していないファイルのメモリを常に開放", &SGlobalConfig::releaseUnplayed},
  };
  return boxes;
}

void CSoundDialogModel::Open() {
  shown = GetGlobalConfig();
  // The slider moves in steps of ten volume units. A level of 1239 becomes position 123, unless
  // kMasterMax caps it lower.
  uint32_t level = host_.GetStartupMixerVolume() / 10;
  masterPosition = static_cast<int>(level > kMasterMax ? kMasterMax : level);
  // Sends the rounded level back, so the volume heard matches the slider: 1239 becomes 1230.
  host_.ScaleMixerVolume(static_cast<uint32_t>(masterPosition) * 10);
  applyEnabled_ = false;
}

void CSoundDialogModel::MoveMaster(int position) {
  if (position < 0) position = 0;
  if (position > kMasterMax) position = kMasterMax;
  masterPosition = position;
  // The master volume changes while the slider moves; Apply only has the host remember it.
  host_.ScaleMixerVolume(static_cast<uint32_t>(position) * 10);
  applyEnabled_ = true;
}

void CSoundDialogModel::Defaults() {
  // The master slider is not part of the record and stays where it is.
  shown = SGlobalConfig();
  applyEnabled_ = true;
}

int CSoundDialogModel::Apply() {
  host_.StoreMixerVolume();
  SGlobalConfig& global = GetGlobalConfig();
  // Clamped to 0..255 on the way into the record; `shown` itself keeps the value it had.
  global.bgmVolume = shown.bgmVolume < 0 ? 0 : (shown.bgmVolume > 255 ? 255 : shown.bgmVolume);
  global.seVolume = shown.seVolume < 0 ? 0 : (shown.seVolume > 255 ? 255 : shown.seVolume);
  CopyBoxes(CheckBoxes(), shown, global);
  EnsurePath(global.FilePath, kMainConfigPath);
  const int result = global.Save();
  // Runs whatever Save returned, so the new settings are heard even when the file could not be
  // written.
  host_.ApplySoundSettings();
  applyEnabled_ = false;
  return result;
}

// --- application -------------------------------------------------------------------------

const std::vector<SCheckBoxField<SGlobalConfig>>& CBasicDialogModel::CheckBoxes() {
  static const std::vector<SCheckBoxField<SGlobalConfig>> boxes = {
      {1004, "タイトルバーにプレイ時間を表示する", &SGlobalConfig::showPlayTime},
      {1006, "プレイ記録を毎フロア個別に保存", &SGlobalConfig::playRecordPerFloor},
      {1007, "リプレイファイルを保存するかどうか毎回確認する", &SGlobalConfig::askReplaySave},
      {1010, "起動時に最新バージョンを確認する（インターネット接続が必要）",
       &SGlobalConfig::checkVersion},
  };
  return boxes;
}

void CBasicDialogModel::Open() {
  shown = GetGlobalConfig();
  // The number is edited as text and parsed only in Apply; `shown.cpuSleepMs` does not follow the
  // typing.
  cpuSleepText = std::to_string(shown.cpuSleepMs);
  applyEnabled_ = false;
}

void CBasicDialogModel::Defaults() {
  shown = SGlobalConfig();
  cpuSleepText = std::to_string(shown.cpuSleepMs);
  applyEnabled_ = true;
}

int CBasicDialogModel::Apply() {
  SGlobalConfig& global = GetGlobalConfig();
  CopyBoxes(CheckBoxes(), shown, global);
  const uint32_t sleep = ParseDialogUnsigned(cpuSleepText);
  // A value above the signed range, such as 3000000000, leaves the stored one alone; unreadable
  // text has already become 0 and is stored as 0.
  if (sleep <= 2147483647u) global.cpuSleepMs = static_cast<int32_t>(sleep);
  EnsurePath(global.FilePath, kMainConfigPath);
  applyEnabled_ = false;
  return global.Save();
}

// --- drawing -----------------------------------------------------------------------------

const std::vector<SCheckBoxField<SGraphicConfig>>& CGraphicDialogModel::CheckBoxes() {
  static const std::vector<SCheckBoxField<SGraphicConfig>> boxes = {
      {1004, "メニュー時に背景を動かす", &SGraphicConfig::menuBackgroundMoves},
      {1006, "メニューウィンドウを透過する", &SGraphicConfig::menuTransparent},
      {1007, "通路の影をフェードにする", &SGraphicConfig::passageShadowFade},
      {1010, "文字を滑らかにする", &SGraphicConfig::smoothText},
      {1018, "文字に影をつける", &SGraphicConfig::textShadow},
  };
  return boxes;
}

void CGraphicDialogModel::Open() {
  shown = GetGraphicConfig();
  applyEnabled_ = false;
}

void CGraphicDialogModel::Defaults() {
  shown = SGraphicConfig();
  applyEnabled_ = true;
}

int CGraphicDialogModel::Apply() {
  SGraphicConfig& graphic = GetGraphicConfig();
  CopyBoxes(CheckBoxes(), shown, graphic);
  EnsurePath(graphic.FilePath, kGraphicConfigPath);
  const int result = graphic.Save();
  // The record is already updated at this point, so the frame loop finds the new values when it
  // carries out the request.
  host_.RequestSpeedSettings();
  applyEnabled_ = false;
  return result;
}

// --- game behaviour ---------------------------------------------------------------------

const std::vector<SCheckBoxField<SGameConfig>>& CGameBehaviourDialogModel::CheckBoxes() {
  static const std::vector<SCheckBoxField<SGameConfig>> boxes = {
      {1005, "武器・盾はメモのみ表示", &SGameConfig::memoOnlyWeapons},
      {1006, "仲間のＨＰバーを表示する", &SGameConfig::allyHpBar},
      {1007, "ダメージをポップアップ表示する", &SGameConfig::damagePopup},
      {1010, "ダメージポップアップの数字を大きくする", &SGameConfig::largePopupDigits},
      {1018, "ダメージポップアップしたときはメッセージを出さない", &SGameConfig::popupWithoutMessage},
      {1012, "メニューのステータス表示を簡易にする", &SGameConfig::simpleMenuStatus},
      {1017, "アイテムの行動選択メニューを二行にする", &SGameConfig::twoLineItemMenu},
      {1013, "必ずトリガーウィンドウを開く", &SGameConfig::alwaysOpenTrigger},
      {1011, "トリガーのカーソル位置を記憶する", &SGameConfig::rememberTriggerCursor},
      {1014, "魔力獲得メッセージを出さない", &SGameConfig::noMagicGainMessage},
      {1009, "経験値獲得メッセージを出さない", &SGameConfig::noExpGainMessage},
      {1016, "レベルアップボーナスを必ず保留する", &SGameConfig::holdLevelUpBonus},
      {1015, "選択カーソルをはじめから表示する", &SGameConfig::showCursorFromStart},
      {1022, "「使う」項目を最上段にする", &SGameConfig::useOnTop},
      {1023, "初期カーソル位置を二段目にする", &SGameConfig::secondRowCursor},
      {1024, "メニューが二行のときのみ有効", &SGameConfig::onlyWithTwoLines},
  };
  return boxes;
}

void CGameBehaviourDialogModel::Open() {
  shown = GetGameConfig();
  messageHistoryText = std::to_string(shown.messageHistory);
  applyEnabled_ = false;
}

void CGameBehaviourDialogModel::Defaults() {
  shown = SGameConfig();
  messageHistoryText = std::to_string(shown.messageHistory);
  applyEnabled_ = true;
}

int CGameBehaviourDialogModel::Apply() {
  SGameConfig& game = GetGameConfig();
  CopyBoxes(CheckBoxes(), shown, game);
  // These two are not check boxes, so CopyBoxes does not cover them.
  game.hiddenCursorReset = shown.hiddenCursorReset;
  game.itemMenuMode = shown.itemMenuMode;
  // Written as entered; reading the file brings it into range. A number beyond the
  // signed range is kept at its top rather than wrapping to a negative count.
  const uint32_t history = ParseDialogUnsigned(messageHistoryText);
  game.messageHistory = history > 2147483647u ? 2147483647 : static_cast<int32_t>(history);
  EnsurePath(game.FilePath, kGameConfigPath);
  const int result = game.Save();
  host_.RequestSpeedSettings();
  applyEnabled_ = false;
  return result;
}

// --- double speed -------------------------------------------------------------------------

const std::vector<CSpeedDialogModel::SGroup>& CSpeedDialogModel::Groups() {
  // Each row holds a label, the button numbers for the two speed modes and the count of buttons in
  // use. A 0 fills the fourth place where a group has three choices.
  static const std::vector<SGroup> groups = {
      {"移動速度", {1019, 1020, 1021, 0}, {1037, 1038, 1039, 0}, 3},
      {"ダッシュ速度", {1028, 1029, 1030, 0}, {1043, 1044, 1045, 0}, 3},
      {"キーリピート速度", {1031, 1032, 1033, 0}, {1046, 1047, 1048, 0}, 3},
      {"メッセージスクロール", {1034, 1035, 1036, 0}, {1049, 1050, 1051, 0}, 3},
      {"メッセージ送り", {1025, 1026, 1027, 1022}, {1040, 1041, 1042, 1052}, 4},
  };
  return groups;
}

int CSpeedDialogModel::GetChoice(size_t group, int mode) const {
  // Mode 0 selects the first entry of each pair, any other number the second.
  const size_t m = mode == 0 ? 0 : 1;
  switch (group) {
    case 0: return shown.moveSpeed[m];
    case 1: return shown.dashSpeed[m];
    // Read as unsigned, so a stored char with its top bit set comes back as 128..255 and is not
    // mistaken for the -1 of an unknown group.
    case 2: return static_cast<unsigned char>(shown.keyRepeatSpeed[m]);
    case 3: return shown.messageScroll[m];
    case 4: return shown.messageFeed[m];
    default: return -1;
  }
}

void CSpeedDialogModel::SetChoice(size_t group, int mode, int value) {
  if (group >= Groups().size()) return;
  // The limit comes from the group's row: 0..3 for the last group, 0..2 for the others. A refused
  // value changes nothing and leaves applyEnabled_ as it was.
  if (value < 0 || value >= Groups()[group].buttons) return;
  const size_t m = mode == 0 ? 0 : 1;
  switch (group) {
    case 0: shown.moveSpeed[m] = value; break;
    case 1: shown.dashSpeed[m] = value; break;
    case 2: shown.keyRepeatSpeed[m] = static_cast<char>(value); break;
    case 3: shown.messageScroll[m] = value; break;
    case 4: shown.messageFeed[m] = value; break;
    default: break;
  }
  applyEnabled_ = true;
}

void CSpeedDialogModel::Open() {
  shown = GetGameConfig();
  // The box is kept apart from `shown`, because Apply passes it on as a request and does not copy
  // it into the live record.
  doubleSpeedBox = shown.doubleSpeed != 0;
  applyEnabled_ = false;
}

void CSpeedDialogModel::Defaults() {
  shown = SGameConfig();
  doubleSpeedBox = shown.doubleSpeed != 0;
  applyEnabled_ = true;
}

int CSpeedDialogModel::Apply() {
  SGameConfig& game = GetGameConfig();
  const int wanted = doubleSpeedBox ? 1 : 0;
  // The frame loop switches the mode and the frame rate; the record keeps its value
  // until then.
  if (wanted != game.doubleSpeed) host_.RequestSpeed(wanted);
  game.moveSpeed = shown.moveSpeed;
  game.dashSpeed = shown.dashSpeed;
  game.keyRepeatSpeed = shown.keyRepeatSpeed;
  game.messageScroll = shown.messageScroll;
  game.messageFeed = shown.messageFeed;
  EnsurePath(game.FilePath, kGameConfigPath);
  // The file must already hold the wanted mode while the live record still holds the old one,
  // hence the copy. With the record at 0 and the box ticked, RequestSpeed(1) is called,
  // `game.doubleSpeed` stays 0 and the file gets 1.
  SGameConfig file = game;
  file.doubleSpeed = wanted;
  const int result = file.Save();
  host_.RequestSpeedSettings();
  applyEnabled_ = false;
  return result;
}
