// Committing the in-place cell editor: the edit that stores the editor's text in the cell,
// the column caption or, in the monster chart, the edited column of the bar's row.
#pragma once

#include <string_view>

#include "editor/core/edit_operation.h"

struct SPageSet;

// Builds the edit for the editor's text (CR LF line breaks) on page `page`: kind 3 for the
// anchor cell, kind 4 for a column caption (anchor row -1), kind 22 in chart mode for
// `chartColumn` of the first monster row in the anchor lane that lies in the selection.
// The whole text is kept up to the cell limit. Gives false when there is nothing to
// record: no target, or the text equals what is stored.
bool MakeCellCommit(const SPageSet& set, int page, std::string_view editorText, int chartColumn,
                    SEditOperation& op);
