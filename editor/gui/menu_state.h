// What the menu bar and the caption show for a document: enabled and checked items, the
// texts of the recent lists and the window title. Plain data, so it is tested without a
// display; the window copies it onto its actions.
#pragma once

#include <map>
#include <string>

#include "editor/core/config_data.h"
#include "editor/core/document.h"

struct SMenuItemState {
  bool enabled = true;
  bool checked = false;
  std::string text;  // CP932; empty = keep the item's own text
};

struct SMenuState {
  bool pageMenuEnabled = true;
  std::map<int, SMenuItemState> items;  // by command id
};

// Page labels of the caption, "[F1:ヘッダー]" .. "[F9:モンスター設定変更]" (CP932).
const std::string& PageLabel(int page);

// "Tessark - <name> [page]" with " *" while any page has unsaved changes (CP932).
std::string MakeWindowTitle(const SDocument& doc);

SMenuState ComputeMenuState(const SDocument& doc, const SConfigData& config);
