// Search over the cells of a table in display reading order (STableData::FindNext and
// STableData::FindPrevious), wrapping around so the start cell is visited last.
#pragma once

// Results of the table search.
enum : int { kFindFound = 0, kFindNotFound = 1, kFindEmptyText = 2, kFindStepLimit = 3 };
