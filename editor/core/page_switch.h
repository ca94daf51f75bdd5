// Switching the page shown and the default column layouts of the nine dungeon tables: a
// new dungeon shows named columns of useful widths instead of the letter labels.
#pragma once

#include <string>
#include <vector>

#include "editor/core/document.h"

// One default column: caption (UTF-8 literal) and width code. A code of 1 or more counts
// half-width characters; 0 sizes the column to its caption.
struct SDefaultColumn {
  const char* caption;
  int widthCode;
};

inline constexpr int kMonsterPage = 4;

// Results of the page switch.
enum : int { kPageSwitched = 0, kPageIgnored = 1 };

// Default columns of a dungeon page, in column order (empty outside 0..8).
const std::vector<SDefaultColumn>& GetDefaultColumns(int page);

// Stores the caption of `column` (always) and its width, only where the column has no
// width yet, so a width the user set is kept.
void AddDefaultColumn(SDrawData& view, int column, const std::string& caption, int widthCode);

// Shows `page`: its view is brought to the sheet font size and, with `initialise` while a
// dungeon is open, given the page's default columns. Without `initialise` switching to the
// page already shown does nothing. Pages outside 0..8 are ignored. The caller repaints
// (without `initialise`), measures the chart of the monster page and updates its menus.
int SwitchPage(SDocument& doc, int page, bool initialise, int sheetFontSize);

// The monster page in table or chart mode. From a key (F5, Shift+F5) while the page is
// shown the mode toggles; otherwise the page is shown in the asked mode. A mode change
// on the shown page re-enters it so it is painted anew. Only while a dungeon is open.
int ShowMonsterPage(SDocument& doc, bool chart, bool fromKey, int sheetFontSize);
