// Models of the settings dialogs with check boxes, sliders, radio groups and number
// edits: sound, application, drawing, game behaviour and double-speed settings. A model
// holds what the controls show; the Qt view only mirrors it. Every dialog follows the same
// protocol: opening fills the controls from the process-wide record and disables "適用";
// any change enables it; OK and "適用" read the controls into the record and write its
// file at once; "デフォルトに戻す" shows the values of a new record without applying them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/game_config.h"
#include "shell/global_config.h"
#include "shell/graphic_config.h"

class ISettingsDialogHost;

// Text of a number edit read as an unsigned decimal number: surrounding blanks are
// allowed, anything else (or a value beyond 32 bits) reads as 0.
uint32_t ParseDialogUnsigned(const std::string& text);
// The same with an optional leading "-"; values beyond 32 bits read as 0.
int32_t ParseDialogSigned(const std::string& text);

template <class R>
struct SCheckBoxField {
  int controlId;
  const char* label;  // UTF-8, as the view shows it
  bool R::*member;
};

class CDialogModelBase {
 public:
  virtual ~CDialogModelBase() = default;
  bool IsApplyEnabled() const { return applyEnabled_; }
  // A control changed (a click, an edit, a slider move).
  void OnControlChanged() { applyEnabled_ = true; }

 protected:
  bool applyEnabled_ = false;
};

// Sound settings (SGlobalConfig): master volume, music and effect volumes and four boxes.
class CSoundDialogModel : public CDialogModelBase {
 public:
  static constexpr int kMasterMax = 6553;
  static const std::vector<SCheckBoxField<SGlobalConfig>>& CheckBoxes();

  explicit CSoundDialogModel(ISettingsDialogHost& host) : host_(host) {}
  // Also applies the opening master volume at once.
  void Open();
  // The master slider applies at once; it is never stored.
  void MoveMaster(int position);
  void Defaults();
  // 0, or the result of SGlobalConfig::Save.
  int Apply();

  SGlobalConfig shown;  // bgmVolume, seVolume and the boxes' fields
  int masterPosition = 0;

 private:
  ISettingsDialogHost& host_;
};

// Application settings (SGlobalConfig): four boxes and the CPU-load milliseconds.
class CBasicDialogModel : public CDialogModelBase {
 public:
  static const std::vector<SCheckBoxField<SGlobalConfig>>& CheckBoxes();

  void Open();
  void Defaults();
  int Apply();

  SGlobalConfig shown;
  std::string cpuSleepText;
};

// Drawing settings (SGraphicConfig): five boxes.
class CGraphicDialogModel : public CDialogModelBase {
 public:
  static const std::vector<SCheckBoxField<SGraphicConfig>>& CheckBoxes();

  explicit CGraphicDialogModel(ISettingsDialogHost& host) : host_(host) {}
  void Open();
  void Defaults();
  int Apply();

  SGraphicConfig shown;

 private:
  ISettingsDialogHost& host_;
};

// Game behaviour settings (SGameConfig): sixteen boxes, two radio groups and the message
// history length.
class CGameBehaviourDialogModel : public CDialogModelBase {
 public:
  static const std::vector<SCheckBoxField<SGameConfig>>& CheckBoxes();
  // Radio buttons of the hidden-cursor reset (values 0, 1, 2) and the item menu mode (0, 1).
  static constexpr std::array<int, 3> kCursorResetIds{1019, 1020, 1021};
  static constexpr std::array<int, 2> kItemMenuModeIds{1061, 1062};

  explicit CGameBehaviourDialogModel(ISettingsDialogHost& host) : host_(host) {}
  void Open();
  void Defaults();
  int Apply();

  SGameConfig shown;
  std::string messageHistoryText;

 private:
  ISettingsDialogHost& host_;
};

// Double-speed settings (SGameConfig): the mode box and five speed groups per mode.
class CSpeedDialogModel : public CDialogModelBase {
 public:
  struct SGroup {
    const char* label;  // UTF-8
    std::array<int, 4> normalIds;  // 0 where the group has only three buttons
    std::array<int, 4> doubleIds;
    int buttons;  // 3, or 4 for the message feed ("入力待ち")
  };
  static constexpr int kDoubleSpeedBoxId = 1015;
  static const std::vector<SGroup>& Groups();

  explicit CSpeedDialogModel(ISettingsDialogHost& host) : host_(host) {}
  void Open();
  void Defaults();
  int Apply();

  // The value of group g (in Groups() order) for mode 0 (normal) or 1 (double speed).
  int GetChoice(size_t group, int mode) const;
  void SetChoice(size_t group, int mode, int value);

  SGameConfig shown;  // the speed fields; doubleSpeed is the mode box
  bool doubleSpeedBox = false;

 private:
  ISettingsDialogHost& host_;
};
