// The ".edt" view file of one table: the serialized view state followed by its 16-bit byte
// sum. Written atomically.
#pragma once

#include <string>

#include "editor/core/draw_data.h"

// Writes path + ".edt": 0 written, 1 failed.
[[nodiscard]] int SaveViewState(const SDrawData& view, const std::string& path);
// Reads path + ".edt": 0 read, 1 missing or unreadable, 2 byte sum wrong, 3 version not 1,
// 4 malformed. The view is changed only when the result is 0.
int LoadViewState(SDrawData& view, const std::string& path);
// The complete bytes of an ".edt" file for the view.
std::string ViewFileBytes(const SDrawData& view);

// Drops a sort order that is not a permutation of the first rows of a table of `rowCount`
// rows (entries 0..n-1 each once, n <= rowCount); gives true when it was dropped.
bool DropInvalidSortOrder(SDrawData& view, int rowCount);
