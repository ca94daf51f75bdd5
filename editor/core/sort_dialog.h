// What the sort dialog shows and records: the column choices, three keys with their
// directions and the row range, kept between uses of the dialog. The dialog's widgets fill
// themselves from this model and hand the entered values back.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/edit_operation.h"

struct STableData;
struct SDrawData;

class CSortDialogModel {
 public:
  // List entries: "(なし)", then the caption of every column of the table.
  std::vector<std::string> choices;
  // Selected list index per key (0 = none), direction per key, range as shown (from 1).
  std::array<int, 3> selections{0, 0, 0};
  std::array<bool, 3> ascending{true, true, true};
  int firstRow = 0;
  int lastRow = 0;

  // Fills choices, key selections and range from the page; the directions keep what was
  // last chosen in the dialog. Whole selected rows are proposed as the range.
  void Fill(const STableData& table, const SDrawData& view);
  // Reads a range field: optional "-", digits up to the first other character, no digit 0.
  static int ReadNumberField(std::string_view text);
  // The sort edit for the values shown.
  SEditOperation MakeOperation() const;
};
