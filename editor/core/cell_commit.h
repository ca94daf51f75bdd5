// Committing the in-place cell editor: the edit that stores the editor's text in the cell,
// the column caption or, in the monster chart, the edited column of the bar's row.
#pragma once

#include <string>
#include <string_view>

#include "editor/core/edit_operation.h"

struct SPageSet;

// What closing the editor records.
enum class ECellCommit {
  kNothing,  // no target, or the text equals what is stored
  kEdit,     // `op` holds the edit
  kTooLong,  // the changed text is longer than a cell may be: refused whole, nothing recorded
};

// Builds the edit for the editor's text (CR LF line breaks) on page `page`: kind 3 for the
// anchor cell, kind 4 for a column caption (anchor row -1), kind 22 in chart mode for
// `chartColumn` of the first monster row in the anchor lane that lies in the selection.
// The text is compared with the stored one before anything else, so an editor opened on
// a cell read from a file and closed unchanged records nothing, however long the cell.
// A changed text over the cell limit is never cut: it is refused.
ECellCommit MakeCellCommit(const SPageSet& set, int page, std::string_view editorText,
                           int chartColumn, SEditOperation& op);

// The box shown when a typed text would be longer than a cell may be.
std::string CellTooLongMessage();
