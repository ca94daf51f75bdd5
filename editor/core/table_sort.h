// Sorting never moves rows: it builds the view's display order (STableData::SortView)
// from up to three keys over a range of display rows, comparing cells with CompareCells.
#pragma once

#include <vector>

// True when `order` is a permutation of the rows 0 .. rowCount - 1.
bool IsSortOrderValid(const std::vector<int>& order, int rowCount);
