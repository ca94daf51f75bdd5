// Model of the special-rules dialog: fifteen boxes of forbidden item categories, two
// switches, four rate edits and the list of single forbidden items. Changes take effect
// from the next adventure; the dialog edits the process-wide rule record and
// "save\rule.cfg".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/settings_dialog_model.h"
#include "shell/special_rule.h"

class INameLookup;

class CSpecialRuleDialogModel : public CDialogModelBase {
 public:
  struct SKindBox {
    int controlId;
    const char* label;  // UTF-8
  };
  // The category boxes in dialog order; box i stands for category position i + 1.
  static const std::array<SKindBox, 15>& KindBoxes();

  struct SListEntry {
    std::string name;  // CP932, as the list shows it
    uint16_t kind;
  };

  // `names` turns typed names into item kinds; the host names the kinds of the record.
  // An empty `rulePath` means "save\rule.cfg".
  CSpecialRuleDialogModel(ISettingsDialogHost& host, const INameLookup& names,
                          std::string rulePath = {});

  void Open();
  void Defaults();
  // Reads the controls into the record, writes the file and shows the record again with
  // the values it keeps. 0, or the result of SSpecialRule::Save.
  int Apply();
  // The item name edit: Enter or "禁止登録". Adds the name when it names an item kind
  // (true); the edit is emptied either way.
  bool RegisterTypedItem();
  // "選択したアイテムをクリア" (index into `items`; others are ignored) and
  // "リストをすべてクリア".
  void RemoveItem(int index);
  void ClearItems();
  // "現在の冒険の設定をロード": false when no run is in progress.
  bool LoadCurrentRun();

  std::array<bool, 15> kindChecked{};
  bool deleteHouseItems = false;
  bool rulesEnabled = false;
  std::string monsterSkillRateText;
  std::string itemDropRateText;
  std::string monsterLevelAddText;
  std::string magicGainRateText;
  std::string typedItem;  // the item name edit (CP932)
  std::vector<SListEntry> items;

 private:
  void Fill(const SSpecialRule& rule);

  ISettingsDialogHost& host_;
  const INameLookup& names_;
  std::string rulePath_;
};
