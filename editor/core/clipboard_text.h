// Cells exchanged with other programs as plain text: cells separated by TAB, rows by
// CR LF, a cell holding TAB or LF quoted as in the table files. Copy reads the selection of
// the current page; paste becomes an edit operation, so it can be undone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/core/edit_operation.h"

struct SPageSet;

// The system clipboard as the editor uses it (plain text).
class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Replaces the clipboard's content; false when the clipboard cannot be opened.
  virtual bool SetText(const std::string& text) = 0;
  // The clipboard's text; false when it cannot be opened or holds no text.
  virtual bool GetText(std::string& text) = 0;
};

// Text of the current selection of `page`: the selected block in the grid; in the monster
// chart every selected monster row (only the first one for a single-cell selection), with
// start floor, end floor and lane written as numbers.
std::string BuildClipboardText(const SPageSet& set, int page);
// Clipboard text without its CR bytes. Rows end in CR LF, and a CR right after the closing
// quote of a quoted cell would otherwise be read as part of that cell (swallowing the rows
// after it); a stored cell never holds CR, so nothing else changes.
std::string DropCarriageReturns(std::string_view text);
// Rows of cells of a clipboard text, read after DropCarriageReturns.
std::vector<std::vector<std::string>> ParseClipboardText(std::string_view text);

// Copy: gives false when the clipboard could not be written.
bool CopyToClipboard(const SPageSet& set, int page, IClipboard& clipboard);
// Builds the paste edit (EditKind::Paste or EditKind::PasteIntoSelection) from the
// clipboard text up to its first NUL, without CR bytes; false when there is no text.
bool MakePasteOperation(IClipboard& clipboard, int kind, SEditOperation& op);

// Cells of a paste edit that are longer than a cell may be: the table refuses them (the
// other cells are pasted). `cells` receives how many cells the paste holds.
int CountOverlongPasteCells(const SEditOperation& op, int& cells);
// The box that says so.
std::string PasteRefusedMessage(int refused);
