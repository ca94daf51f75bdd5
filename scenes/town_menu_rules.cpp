/*
 * Works out order offers, prices and gold transfers for the town as functions without state,
 * widening to 64 bits where a sum or product could overflow.
 */
#include "scenes/town_menu_rules.h"

#include <algorithm>

#include "game/message_texts.h"
#include "platform/sjis.h"

namespace townrules {

std::vector<int> ListOrderCandidates(const std::vector<SOrderRow>& rows, const std::vector<uint16_t>& points) {
  std::vector<int> offered;
  const size_t n = std::min(rows.size(), points.size());
  for (size_t i = 0; i < n; ++i) {
    if (points[i] == 0xFFFF) continue;
    // A cost of 100 with a threshold of 20 offers the row from 120 points; CanTakeOrder asks for
    // the cost alone.
    const int64_t needed = static_cast<int64_t>(rows[i].cost) + rows[i].threshold;
    if (static_cast<int64_t>(points[i]) >= needed) offered.push_back(static_cast<int>(i));
  }
  return offered;
}

bool CanTakeOrder(uint16_t points, int cost) { return points != 0xFFFF && cost >= 0 && points >= cost; }

int OrderPrice(int unitPrice, int count, bool pot) {
  const int64_t price = static_cast<int64_t>(unitPrice) * std::max(count, 1) * (pot ? 2 : 1);
  return static_cast<int>(std::clamp<int64_t>(price, 0, kGoldLimit));
}

uint32_t ClampGoldTransfer(uint64_t wanted, uint32_t giverHolds, uint32_t receiverHolds) {
  // The limit is tested first, since the unsigned subtraction would wrap for a receiver above it.
  const uint64_t room = receiverHolds >= kGoldLimit ? 0 : kGoldLimit - receiverHolds;
  return static_cast<uint32_t>(std::min({wanted, static_cast<uint64_t>(giverHolds), room}));
}

std::string FormatAmountField(uint32_t amount) {
  const size_t digits = std::to_string(amount).size();
  // Right-aligns on ten digits at two blanks each: 1234 gets 14 blanks, a ten-digit amount 2.
  const size_t blanks = 2 * (digits < 10 ? 10 - digits : 0) + 2;
  return std::string(blanks, ' ') + ToFullWidthNumberUnsigned(amount) + SJ("Ｇ");
}

}  // namespace townrules
