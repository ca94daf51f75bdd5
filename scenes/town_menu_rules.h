// Rules of the town menus on plain values: which catalogue rows the camp counters offer,
// what an order costs, how much gold the storage keeper may move, and how the amount
// window writes the amount.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace townrules {

// The most gold a purse or the savings can hold.
inline constexpr uint32_t kGoldLimit = 999'999'999;

// One row of the camp shop's order catalogue.
struct SOrderRow {
  uint16_t kind = 0;
  int count = 1;       // units per order
  int cost = 100;      // order points per order
  int threshold = -1;  // points beyond the cost before the row is offered
};

// The rows offered, in catalogue order: every row below both list sizes whose points are
// set (not 0xFFFF) and reach its cost plus its threshold. `points` holds the saved 16-bit
// values.
std::vector<int> ListOrderCandidates(const std::vector<SOrderRow>& rows, const std::vector<uint16_t>& points);

// An order is taken only while the row's points cover its cost, so the points never go
// below zero (a negative threshold offers a row before that).
bool CanTakeOrder(uint16_t points, int cost);

// The price of one order: the kind's buying price for each unit; a pot costs double.
int OrderPrice(int unitPrice, int count, bool pot);

// The gold that may move: at most what was asked, what the giver holds and what the
// receiver still has room for under the limit.
uint32_t ClampGoldTransfer(uint64_t wanted, uint32_t giverHolds, uint32_t receiverHolds);

// The amount right-aligned in a field of ten full-width digits: two blanks for every
// digit short of ten, two more, the digits, then "Ｇ" (CP932).
std::string FormatAmountField(uint32_t amount);

}  // namespace townrules
