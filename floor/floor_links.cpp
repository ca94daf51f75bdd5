// Phase 5 of the generator: which sections are joined by corridors, until every room can
// be reached from the stairs section (or from one room of every group when isolated rooms
// get warps).
#include <algorithm>
#include <bit>
#include <cstdint>

#include "floor/floor_generator.h"
#include "game/cache_check.h"
#include "game/game_resource.h"
#include "game/rand.h"

namespace {

// A side is passed as one of these values, with 0 meaning no side, as at the start of a walk. The
// bits tested in a section's links field use the same numbering: 1 up, 2 left, 4 down, 8 right.
constexpr int kTop = 1, kLeftSide = 2, kBottom = 4, kRightSide = 8;

}  // namespace

// The result is 0 or 1, which indexes halfMarks directly, while splits_ holds the same splits at 1
// and 2, so callers add one to get back to the entry. A result of -1 means the section is not
// split.
int CFloorGenerator::GetWaterSplitIndex(int c, int r) const {
  for (int i = 1; i <= 2; ++i)
    if (splits_[i].requested && splits_[i].column == c && splits_[i].row == r) return i - 1;
  return -1;
}

// Tells which half of a split section a corridor at the given side touches. With across set the
// halves lie left and right, so the left and right sides decide alone, while top and bottom border
// both halves and need the corridor's half flag. Without across the roles swap. Side 0 counts as
// half 0.
int CFloorGenerator::HalfOf(int split, int side, bool half) const {
  const bool across = splits_[split + 1].across;
  if (side == 0) return 0;
  if (across) {
    if (side == kLeftSide) return 0;
    if (side == kRightSide) return 1;
  } else {
    if (side == kTop) return 0;
    if (side == kBottom) return 1;
  }
  return half ? 1 : 0;
}

// Each section is bit column * kRows + row, the same index as in sections_. While shopGroupKept_
// is set the stored mask is used; with cache checks on, it is compared with a list collected
// afresh. Callers test that the shop lies in the grid first.
uint64_t CFloorGenerator::ShopGroupBits() const {
  const SRoleSlot& shop = roles_[kRoleShop];
  const uint64_t bits = shopGroupKept_ ? shopGroup_ : GroupBits(shop.column, shop.row);
  if (cachecheck::On()) {
    std::vector<int> group;
    CollectGroup(shop.column, shop.row, group);
    uint64_t listed = 0;
    for (int i : group) listed |= uint64_t{1} << i;
    cachecheck::Compare("section group as bits", static_cast<long long>(bits), static_cast<long long>(listed));
  }
  return bits;
}

// A corridor is stored once, at its left or upper section, so a section's total is its own entries
// plus the right links of the left neighbour and the down links of the one above. For a member of
// the shop's group the result is the sum over the whole group.
int CFloorGenerator::CountCorridorLinks(int c, int r) const {
  auto own = [&](int x, int y) {
    int n = 0;
    for (uint8_t b : sections_[x * kRows + y].corridors) {
      if (b == 0) continue;
      ++n;
    }
    return n;
  };
  auto count = [&](int x, int y) {
    int n = own(x, y);
    if (x > 0)
      for (uint8_t b : sections_[(x - 1) * kRows + y].corridors) {
        if (b == 0) continue;
        n += (b & kLinkRight) != 0;
      }
    if (y > 0)
      for (uint8_t b : sections_[x * kRows + y - 1].corridors) {
        if (b == 0) continue;
        n += (b & kLinkDown) != 0;
      }
    return n;
  };
  const SRoleSlot& shop = roles_[kRoleShop];
  if (shop.requested && InGrid(shop.column, shop.row)) {
    const uint64_t group = ShopGroupBits();
    if (group & (uint64_t{1} << (c * kRows + r))) {
      int n = 0;
      // Clearing the lowest set bit each round visits the members in index order; dividing by
      // kRows gives the column, the remainder the row.
      for (uint64_t b = group; b != 0; b &= b - 1) {
        const int i = std::countr_zero(b);
        n += count(i / kRows, i % kRows);
      }
      return n;
    }
  }
  return count(c, r);
}

// Must be compared with CountCorridorLinks, which uses the same grouping: the limit of 2 applies
// to the shop's whole group together, not to each of its sections.
int CFloorGenerator::GetLinkLimit(int c, int r) const {
  const SRoleSlot& shop = roles_[kRoleShop];
  if (shop.requested && InGrid(shop.column, shop.row) && (ShopGroupBits() & (uint64_t{1} << (c * kRows + r))))
    return 2;
  return IsWaterSplitSection(c, r) ? 8 : 4;
}

// Makes one pass over the sections in random order, adding at most one corridor per section, to
// the right or else downwards. Existing corridors stay, so repeated calls make the network denser.
void CFloorGenerator::AddCorridorLinks(SGameResource& game, bool forced) {
  CRand& rand = game.rand;
  // Chance out of 256 for one corridor: an amount of 128 gives 128 * 192 / 256 = 96. An amount of
  // 1 rounds down to 0 and an unforced pass then adds nothing, while a forced pass works with at
  // least 8.
  int p = game.dungeonData.floor.corridorAmount * 192 / 256;
  if (!forced && p <= 0) return;
  if (forced) p = std::max(p, 8);
  // Starts out true in an unforced pass, so the raised chance in attempt below applies to forced
  // passes alone, and there just until one corridor has been made.
  bool firstLink = !forced;
  // The links below join sections by corridors only: the shop's group stays as it is.
  const SRoleSlot& shop = roles_[kRoleShop];
  // The destructor drops the kept mask however the pass ends; otherwise later calls of
  // ShopGroupBits would go on using a mask from before the groups changed.
  struct SKeptGroup {
    bool& kept;
    ~SKeptGroup() { kept = false; }
  } keptGroup{shopGroupKept_};
  if (shop.requested && InGrid(shop.column, shop.row)) {
    shopGroup_ = GroupBits(shop.column, shop.row);
    shopGroupKept_ = true;
  }
  std::vector<SPoint> order;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) order.push_back({c, r});
  CMapControl::ShufflePoints(order, rand);
  for (const SPoint& at : order) {
    const int c = at.x, r = at.y;
    SFloorSection& section = Sec(c, r);
    if (section.kind == 0 || section.kind == 4) continue;
    int rights = 0, downs = 0, free = -1;
    bool rightHalf = false, downHalf = false;
    // Entries are filled from the front, so the first zero ends the list and is the slot a new
    // corridor goes into. The half of the last link in each direction is remembered for a possible
    // second one.
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = section.corridors[i];
      if (b == 0) {
        free = i;
        break;
      }
      if (b & kLinkRight) {
        ++rights;
        rightHalf = (b & kHalf) != 0;
      }
      if (b & kLinkDown) {
        ++downs;
        downHalf = (b & kHalf) != 0;
      }
    }
    if (free < 0) continue;
    const int n = CountCorridorLinks(c, r);
    if (n >= GetLinkLimit(c, r)) continue;
    const int split = GetWaterSplitIndex(c, r);
    // Every rule is tested before the draw, so a refused pair takes no random number; moving the
    // draw would change the floor a given random sequence produces. The corridor bit is also
    // tested against links, so both fields must use the same bits for right and down.
    auto attempt = [&](int nc, int nr, uint8_t mergeBit, int already, bool twoAllowed) {
      const SFloorSection& other = Sec(nc, nr);
      if (other.kind < 1 || other.kind > 3) return false;
      if (section.links & mergeBit) return false;
      const int m = CountCorridorLinks(nc, nr);
      if (m >= GetLinkLimit(nc, nr)) return false;
      // With p at 96, an ordinary pair has 96 in 256, and a pair with an unlinked end 128. In a
      // forced pass that has made no link yet, such a pair gets 256 + 32 = 288, more than the
      // range drawn from, so it is joined for certain.
      int chance = p;
      if (!firstLink && (n == 0 || m == 0)) chance = 256;
      if (n == 0 || m == 0) chance += 32;
      if (already >= (twoAllowed ? 2 : 1)) return false;
      return Draw(rand, 256) < chance;
    };
    auto link = [&](int nc, int nr, uint8_t bit, int already, bool lastHalf) {
      uint8_t value = bit;
      firstLink = true;
      // A section of kind 1 is not entered by WalkSections, so an end that gains a corridor has to
      // become a junction, kind 3, or the corridor would lead nowhere.
      if (section.kind == 1) section.kind = 3;
      if (Sec(nc, nr).kind == 1) Sec(nc, nr).kind = 3;
      // One half bit serves both ends, so it is needed when either is split. A second corridor in
      // the same direction takes the opposite half from the first, which gives each half its own.
      if (split >= 0 || IsWaterSplitSection(nc, nr)) {
        bool half = false;
        if (already > 0)
          half = !lastHalf;
        else
          half = Draw(rand, 2) == 0;
        if (half) value |= kHalf;
      }
      section.corridors[free] = value;
    };
    bool linked = false;
    if (c < columns_ - 1) {
      // Two corridors to the right are allowed where the halves lie one above the other, since
      // both then border the right side. For corridors downwards the condition is reversed.
      const bool two = split >= 0 && !splits_[split + 1].across;
      if (attempt(c + 1, r, kLinkRight, rights, two)) {
        link(c + 1, r, kLinkRight, rights, rightHalf);
        linked = true;
      }
    }
    // Skipped after a link to the right, because the slot in free and the count n were taken
    // before that link and no longer hold.
    if (!linked && r < rows_ - 1) {
      const bool two = split >= 0 && splits_[split + 1].across;
      if (attempt(c, r + 1, kLinkDown, downs, two)) link(c, r + 1, kLinkDown, downs, downHalf);
    }
  }
}

// Marks everything reachable from one section, using an explicit stack. For a split section marks
// stands for half 0 and halfMarks for half 1. Marks are added to, never cleared, so several walks
// can share them.
void CFloorGenerator::WalkSections(std::vector<uint8_t>& marks, std::array<uint8_t, 2>& halfMarks,
                                   int c, int r, int side, bool half) const {
  struct SVisit {
    int c, r, side;
    bool half;
  };
  std::vector<SVisit> stack{{c, r, side, half}};
  // The links found at a section, in the order found; one list for the whole walk (a
  // floor build walks the sections several times per pass).
  std::vector<SVisit> next;
  while (!stack.empty()) {
    const SVisit v = stack.back();
    stack.pop_back();
    if (!InGrid(v.c, v.r)) continue;
    const SFloorSection& section = sections_[v.c * kRows + v.r];
    const int split = GetWaterSplitIndex(v.c, v.r);
    int entered = 0;
    if (split >= 0) {
      entered = HalfOf(split, v.side, v.half);
      uint8_t& mark = entered == 0 ? marks[v.c * kRows + v.r] : halfMarks[split];
      // A section can be stacked more than once before it is visited, so the mark is tested when
      // it is taken off; this also ends loops.
      if (mark) continue;
      mark = 1;
    } else {
      if (section.kind == 0 || section.kind == 1) continue;
      if (marks[v.c * kRows + v.r]) continue;
      marks[v.c * kRows + v.r] = 1;
    }
    next.clear();
    if (section.kind == 2) {
      if (section.links & 1) next.push_back({v.c, v.r - 1, kBottom, false});
      if (section.links & 2) next.push_back({v.c - 1, v.r, kRightSide, false});
      if (section.links & 4) next.push_back({v.c, v.r + 1, kTop, false});
      if (section.links & 8) next.push_back({v.c + 1, v.r, kLeftSide, false});
    }
    // In a split section the walk may leave just from the half it came in by. The other half
    // counts as reached only if some corridor leads into it.
    auto attached = [&](int leavingSide, bool bitHalf) {
      return split < 0 || HalfOf(split, leavingSide, bitHalf) == entered;
    };
    // Corridors are walked both ways though stored once: the section's own entries lead down and
    // right, the neighbours' entries lead back up and left. Empty entries match no bit.
    for (int i = 0; i < 4; ++i) {
      const uint8_t own = section.corridors[i];
      if (own & kLinkDown && attached(kBottom, own & kHalf))
        next.push_back({v.c, v.r + 1, kTop, (own & kHalf) != 0});
      if (own & kLinkRight && attached(kRightSide, own & kHalf))
        next.push_back({v.c + 1, v.r, kLeftSide, (own & kHalf) != 0});
      if (v.r > 0) {
        const uint8_t above = sections_[v.c * kRows + v.r - 1].corridors[i];
        if (above & kLinkDown && attached(kTop, above & kHalf))
          next.push_back({v.c, v.r - 1, kBottom, (above & kHalf) != 0});
      }
      if (v.c > 0) {
        const uint8_t left = sections_[(v.c - 1) * kRows + v.r].corridors[i];
        if (left & kLinkRight && attached(kLeftSide, left & kHalf))
          next.push_back({v.c - 1, v.r, kRightSide, (left & kHalf) != 0});
      }
    }
    // Visit in the order the links were found, as the recursive walk would.
    for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
  }
}

// Walks from every point in starts_, or from the stairs when there is none, then tests what was
// marked. With relaxed set it also changes the floor: unreached junctions are turned back to kind
// 1 and lose their corridors.
bool CFloorGenerator::CheckReachability(bool relaxed) {
  std::vector<uint8_t> marks(kColumns * kRows, 0);
  std::array<uint8_t, 2> halfMarks{};
  if (starts_.empty()) {
    WalkSections(marks, halfMarks, stairs_.x, stairs_.y, 0, false);
  } else {
    for (const SPoint& start : starts_) WalkSections(marks, halfMarks, start.x, start.y, 0, false);
  }
  // Both halves of a requested split must be reached. This returns before the relaxed clean-up
  // below, so no junction is removed while a split is still cut off.
  for (int i = 1; i <= 2; ++i) {
    const SWaterSplit& split = splits_[i];
    if (!split.requested) continue;
    if (!InGrid(split.column, split.row) || !marks[split.column * kRows + split.row] ||
        !halfMarks[i - 1])
      return false;
  }
  auto reached = [&](int c, int r) {
    const int split = GetWaterSplitIndex(c, r);
    if (split >= 0) return marks[c * kRows + r] && halfMarks[split];
    return marks[c * kRows + r] != 0;
  };
  int rooms = 0, roomsReached = 0, junctions = 0, junctionsReached = 0;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      SFloorSection& section = Sec(c, r);
      if (section.kind == 2) {
        ++rooms;
        roomsReached += reached(c, r);
      } else if (section.kind == 3) {
        ++junctions;
        if (reached(c, r)) {
          ++junctionsReached;
        } else if (relaxed) {
          section.kind = 1;
          section.corridors.fill(0);
          ++junctionsReached;
        }
      }
    }
  if (roles_[kRoleTreasure].requested) --rooms;
  if (roomsReached < rooms || junctionsReached < junctions) return false;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const int kind = Sec(c, r).kind;
      if (kind == 0 || kind == 1 || kind == 4) continue;
      if (!reached(c, r)) return false;
    }
  return true;
}

// Fills starts_ with one section for each group that corridors and links hold together. Split
// sections are never chosen, and as a walk does not cross between halves, the sections on either
// side may form separate groups.
void CFloorGenerator::CollectIsolatedGroups(CRand& rand) {
  starts_.clear();
  std::vector<uint8_t> done(kColumns * kRows, 0);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const int kind = Sec(c, r).kind;
      if ((kind != 2 && kind != 3) || IsWaterSplitSection(c, r) || done[c * kRows + r]) continue;
      std::vector<uint8_t> marks(kColumns * kRows, 0);
      std::array<uint8_t, 2> halfMarks{};
      WalkSections(marks, halfMarks, c, r, 0, false);
      std::vector<SPoint> members;
      for (int y = 0; y < rows_; ++y)
        for (int x = 0; x < columns_; ++x) {
          if (!marks[x * kRows + y]) continue;
          done[x * kRows + y] = 1;
          const int k = Sec(x, y).kind;
          if ((k == 2 || k == 3) && !IsWaterSplitSection(x, y)) members.push_back({x, y});
        }
      // After the shuffle the first room found is a random one. A group made of junctions alone
      // has its first member turned into a room, so that each group has a room as its start.
      CMapControl::ShufflePoints(members, rand);
      if (members.empty()) continue;
      SPoint start = members.front();
      bool found = false;
      for (const SPoint& m : members)
        if (Sec(m.x, m.y).kind == 2) {
          start = m;
          found = true;
          break;
        }
      if (!found) Sec(start.x, start.y).kind = 2;
      starts_.push_back(start);
    }
}

void CFloorGenerator::LinkSections(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  AddCorridorLinks(game, false);
  auto clearCorridors = [&] {
    for (SFloorSection& section : sections_) section.corridors.fill(0);
  };
  bool lastChance = false;
  if (settings.isolatedRoomsAllowed) {
    if (!settings.warpInIsolatedRoom) return;
    CollectIsolatedGroups(game.rand);
    if (CheckReachability(false)) return;
    lastChance = true;
  }
  if (!lastChance) {
    // Corridors pile up from try to try until the check passes. The later steps give up more and
    // more: corridors are cleared at 100, 200 and 400, splits dropped at 250 and 300, and kind 4
    // sections opened as rooms at 400.
    for (int t = 0; t < 1024; ++t) {
      AddCorridorLinks(game, true);
      if (CheckReachability(false)) return;
      bool clear = t == 100 || t == 400;
      if (t == 200) {
        // Called for its clean-up of unreached junctions; the strict check after it walks the
        // changed floor anew and decides.
        CheckReachability(true);
        if (CheckReachability(false)) return;
        clear = true;
      }
      if (clear) clearCorridors();
      if (t == 250 || t == 300) {
        // Drops one split per step, the higher slot first: with both requested, slot 2 goes at 250
        // and slot 1 at 300.
        for (int i = 2; i >= 1; --i)
          if (splits_[i].requested) {
            splits_[i] = SWaterSplit{};
            break;
          }
      }
      if (t == 400)
        for (SFloorSection& section : sections_)
          if (section.kind == 4) section.kind = 2;
    }
  }
  CheckReachability(true);
  // Failure is reported through phase_ alone, as the method returns nothing.
  if (!CheckReachability(false)) phase_ = 0;
}
