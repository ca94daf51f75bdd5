// Monster rows read as chart entries: on the monster page every row spans floors
// [start, end + 1) in one lane, which the chart draws as a bar and the chart edits move.
#pragma once

#include <string>
#include <string_view>

#include "editor/core/grid_geometry.h"

struct STableData;
struct SDrawData;

// Columns of the monster table that the chart reads.
enum : int {
  kChartNameColumn = 0,
  kChartRateColumn = 1,
  kChartStartColumn = 2,
  kChartEndColumn = 3,
  kChartBonusColumn = 4,
  kChartLaneColumn = 5,
};

// Results of GetMonsterChartRect.
enum : int { kChartEntry = 0, kChartNoEntry = 1, kChartRowOff = 2 };

// Reads an optional leading minus and at least one digit; parsing stops at the first other
// character. Gives false when there is no digit. Values saturate instead of overflowing.
bool ParseChartNumber(std::string_view text, int& value);

// True when the row is switched off (column 0 starts with "//").
bool IsRowSwitchedOff(const STableData& table, int row, const SDrawData& view);

// Chart entry of display row `row`: 0 with the rectangle in floors and lanes, 1 when the
// numbers do not parse or the lane differs from `laneFilter` (>= 0), 2 when `skipOff` is
// set and the row is switched off.
int GetMonsterChartRect(const STableData& table, const SDrawData& view, int row, SCellRect& rect,
                        int laneFilter, bool skipOff);

// Largest right edge (end + 1) over the rows that are on, never below `current`.
int MeasureMonsterChart(const STableData& table, const SDrawData& view, int current);
