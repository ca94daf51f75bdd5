// Pixel layout of the sheet: how the view's size units follow the font, how many columns
// and rows fit a client area, how a point maps to a cell, and the selection spans the
// painter and the in-place editor use. The SDrawData members for widths, heights,
// captions and the selection are defined in grid_geometry.cpp as well.
#pragma once

#include <string>
#include <vector>

struct SDrawData;

// The window's client area in pixels, as the sheet sees it.
struct SClientArea {
  int width = 0;
  int height = 0;
};

// A block of chart cells: columns [left, right), rows [top, bottom).
struct SCellRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Brings the view's sizes to the point size `pointSize`; stored widths scale with the
// font, stored heights snap down to whole rows. A size of 0 or less changes nothing.
void RescaleWidths(SDrawData& view, int pointSize);

// Resizes a column (columnFlag) or a row by `delta` pixels, never below one column unit
// or one row unit; rows keep whole row units. A delta of 0 does nothing.
void ResizeColumnOrRow(bool columnFlag, SDrawData& view, int index, int delta);

// Rows (or columns) from the scroll position that are at least partly visible in the
// given height (width). Columns need the client height too: the row-number column
// widens with the row numbers shown.
int CountVisibleRows(const SDrawData& view, int height);
int CountVisibleColumns(const SDrawData& view, int width, const SClientArea& client);

// Width of the row-number column for the rows visible in the client area.
int GetRowHeaderWidth(const SDrawData& view, const SClientArea& client);

// The cell under a client point. A point in the row-number column gives scrollColumn - 1,
// one in the header row scrollRow - 1; callers read that as "whole row/column".
void HitTestCell(const SDrawData& view, const SClientArea& client, int x, int y, int& column,
                 int& row);

// Visible sizes along one axis (columns when columnFlag) up to `limit` pixels (client
// width/height when negative) and the pixel span of the selection along that axis.
// A span that starts (ends) before the visible part gives 0, after it 0xFFFFFF; an empty
// span gives 0, 0.
void HitTestHeader(bool columnFlag, const SDrawData& view, const SClientArea& client, int limit,
                   std::vector<int>& sizes, int& spanStart, int& spanEnd);

// Chart selection test: the rows of `rect` lie wholly inside the selected rows and its
// columns overlap the selected columns (a negative anchor selects all along that axis).
bool IsInSelection(const SDrawData& view, const SCellRect& rect);

// Left edge of a visible column and top edge of a visible row in client pixels.
int GetCellLeft(const SDrawData& view, const SClientArea& client, int column);
int GetCellTop(const SDrawData& view, int row);

// Default column label: bijective base 26 over A..Z (0 -> A, 26 -> AA, 702 -> AAA).
std::string DefaultColumnLabel(int column);
