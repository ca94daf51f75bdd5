#include "floor/map_control.h"

#include <utility>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/game_resource.h"
#include "game/rand.h"
#include "game/terrain_ids.h"
#include "platform/sjis.h"
#include "tables/no_id.h"

namespace {

// The neighbours in the order the explored marks and the automap glyph walk them:
// up, up-left, left, down-left, down, down-right, right, up-right.
constexpr int kRing[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                             {0, 1},  {1, 1},   {1, 0},  {1, -1}};

const char* const kBackgroundNames[20] = {
    "倉庫",   "洞窟白", "洞窟青", "洞窟茶", "遺跡緑", "遺跡黒", "鍾乳洞",
    "砂漠",   "金属白", "金属黄", "金属紫", "神殿白", "神殿青", "神殿茶",
    "廃墟白", "廃墟緑", "廃墟茶", "廃坑白", "廃坑緑", "廃坑茶"};

bool IsCorridor(const SMapCell& cell) { return !cell.IsInRoom() && cell.terrain > 4; }

// The corner shapes of a wall glyph whose explored walkable neighbours are the bits of
// `open` (in kRing order): one shape per quarter.
constexpr uint16_t CornersOfOpen(unsigned open) {
  auto corner = [open](int a, int d, int b) -> uint16_t {
    const bool oa = open & (1u << a), od = open & (1u << d), ob = open & (1u << b);
    if (oa && ob) return 3;
    if (oa) return 1;
    if (ob) return 2;
    return od ? 4 : 0;
  };
  return static_cast<uint16_t>(corner(0, 1, 2) | corner(2, 3, 4) << 3 | corner(4, 5, 6) << 6 |
                               corner(6, 7, 0) << 9);
}

// Every neighbourhood's corners worked out once: a whole map's glyphs are drawn at every
// floor whose map is known from the start.
constexpr std::array<uint16_t, 256> kCornersOfOpen = [] {
  std::array<uint16_t, 256> table{};
  for (unsigned open = 0; open < 256; ++open) table[open] = CornersOfOpen(open);
  return table;
}();

// The same corners by the three-row windows of a cell's column and the two beside it:
// bits 0-2 the column to the left (up, level, down), 3-5 its own (the middle bit unused)
// and 6-8 the column to the right.
constexpr std::array<uint16_t, 512> kCornersOfColumns = [] {
  std::array<uint16_t, 512> table{};
  for (unsigned w = 0; w < 512; ++w) {
    const unsigned west = w & 7, here = (w >> 3) & 7, east = (w >> 6) & 7;
    // kRing order: up, up-left, left, down-left, down, down-right, right, up-right.
    const unsigned open = (here & 1) | (west & 1) << 1 | ((west >> 1) & 1) << 2 | ((west >> 2) & 1) << 3 |
                          ((here >> 2) & 1) << 4 | ((east >> 2) & 1) << 5 | ((east >> 1) & 1) << 6 |
                          (east & 1) << 7;
    table[w] = CornersOfOpen(open);
  }
  return table;
}();

// The automap glyph of a cell of terrain `t` whose explored walkable neighbours are the
// bits of `open` (in kRing order): the terrain's base and a corner shape per quarter.
uint16_t GlyphOfOpen(int t, unsigned open) {
  if (t > 4) return t == 10 ? 0x4000 : 0x1000;
  const uint16_t glyph = t >= 3 ? 0x2000 : 0x3000;
  return glyph | kCornersOfOpen[open & 0xFF];
}

}  // namespace

CMapControl::CMapControl() {
  cells_.fill(SMapCell{});
  Clear();
  hardShadows = 0;
  blind = 0;
  blackout = 0;
  redrawAll = 0;
  roomLit = 0;
  bonusStairsExposed = 0;
}

SMapCell& CMapControl::GetAreaCell(int x, int y) {
  ForgetKeptAnswers();
  if (static_cast<unsigned>(x) < kAreaWidth && static_cast<unsigned>(y) < kAreaHeight)
    return Cell(x + kAreaLeft, y + kAreaTop);
  scratchCell_ = SMapCell{};
  return scratchCell_;
}

void CMapControl::Clear() {
  exploredBox = {-1, 0, 0, 0};
  glyphs_.fill(0);
  background = 0;
  lavaFloor = iceFloor = softWallFloor = 0;
  stairsKnown = 0;
  monsterHouseRoom = -1;
  monsterHouseName.clear();
  shopRoom = -1;
  specialRooms.clear();
  fixedMap = 0;
  cells_.fill(SMapCell{});
  mayHoldPillars_ = true;
  ringColumn = ringRow = 0;
  frameCounter = 0;
  counter64 = 0;
  lastWaterFrame = -1;
  lastCircleFrame = -1;
  litBox = {255, 255, 0, 0};
  recentre = 1;
  blinkCounter = 0;
  automapCursor = {0, 0};
  wave = 0;
  darkFloor = 0;
  blackout = 0;
  corridorsVisible = 0;
  floorRevealed = monsterPositionsKnown = itemPositionsKnown = anyPositionKnown = 0;
  scratch.clear();
  roomExits_.clear();
  stairsCell = bonusStairsCell = boxCell = {-1, -1};
  allyCells.clear();
  ForgetKeptAnswers();
  InvalidateView();
}

void CMapControl::ForgetKeptAnswers() {
  ++roomsEpoch_;
  roomShown_.valid = false;
  stairsKept_ = false;
  waterState_ = 0;
}

int CMapControl::FindBackground(const std::string& name) {
  for (int i = 0; i < 20; ++i)
    if (name == SJ(kBackgroundNames[i])) return i;
  return -1;
}

void CMapControl::SetMonsterHouse(int room, const std::string& name) {
  monsterHouseRoom = room;
  monsterHouseName = name;
}

int CMapControl::Animate(bool displayChanged) {
  if (displayChanged) redrawAll = 1;
  frameCounter = (frameCounter + 1) % 256;
  counter64 = (counter64 + 1) % 64;
  blinkCounter = (blinkCounter + 1) % 32;
  wave = (wave + 4) % 512;
  if (wave > 384 || wave < 128) wave = 128;
  return 0;
}

// ---------------------------------------------------------------- objects and queries

void CMapControl::SetObject(int x, int y, uint8_t code, uint16_t value, bool known) {
  SMapCell& cell = GetCell(x, y);
  if (code == kObjectPillar) mayHoldPillars_ = true;
  if (code == kObjectStairs || cell.object == kObjectStairs) stairsKept_ = false;
  cell.object = code;
  cell.objectValue = value;
  cell.objectKnown = known ? 1 : 0;
  cell.objectChanged = 1;
}

void CMapControl::FindStairsCells(std::vector<SPoint>& out) const {
  out.clear();
  ForEachObjectCell(kObjectStairs, [&](int x, int y, const SMapCell&) { out.push_back({x, y}); });
}

const std::vector<SPoint>& CMapControl::StairsCells() const {
  if (stairsKept_) {
    for (const SPoint& p : stairs_)
      if (Cell(p.x, p.y).object != kObjectStairs) stairsKept_ = false;
  }
  if (!stairsKept_) {
    FindStairsCells(stairs_);
    stairsKept_ = true;
  } else if (cachecheck::On()) {
    std::vector<SPoint> fresh;
    FindStairsCells(fresh);
    bool same = fresh.size() == stairs_.size();
    for (size_t i = 0; same && i < fresh.size(); ++i) same = fresh[i] == stairs_[i];
    cachecheck::Compare("stairs cells of the floor", static_cast<long long>(stairs_.size()),
                        same ? static_cast<long long>(stairs_.size()) : -1 - static_cast<long long>(fresh.size()));
  }
  return stairs_;
}

bool CMapControl::CanPlaceObject(int x, int y, uint8_t code) const {
  const SMapCell& cell = GetCell(x, y);
  const int t = cell.terrain;
  if (t < 4 || t > 19) return false;
  const bool plainFloor = (t >= 5 && t <= 12) || t == 19;
  switch (code) {
    case kObjectItem:
      return cell.object == 0 || cell.object == kObjectPillar;
    case kObjectTrap:
    case kObjectWarp:
    case kObjectCircle:
      return plainFloor && cell.object == 0;
    case kObjectStairs:
      return t >= 5 && t <= 19 && cell.object == 0;
    case kObjectPillar:
      return plainFloor && (cell.object == 0 || cell.object == kObjectItem ||
                            cell.object == kObjectCircle || cell.object == kObjectPillar);
    default:
      return false;
  }
}

void CMapControl::ForEachCellWithObject(
    uint8_t object, const std::function<void(int x, int y, const SMapCell&)>& visit) const {
  // The same cells in the same order as a look at every cell: a group of sixteen is tested
  // when it is reached, after the visits before it, and read cell by cell.
  ForEachObjectCell(object, [&](int x, int y, const SMapCell& cell) { visit(x, y, cell); });
}

namespace {

bool IsWaterTerrain(int t) { return t == 4 || (t >= 13 && t <= 17); }

// The rows top..bottom of a column (one bit per row) whose cells belong to the room.
// `readable` cells from the column's first one on may be read: with 48 of them, the room
// bytes of 16 cells at a time are compared and gathered into one mask.
#if defined(__SSE2__)
template <int K>
__m128i MoveRoomByte(__m128i v) {
  // The room byte (byte 1 of a cell) of cell K goes to byte K.
  if constexpr (K == 0)
    return _mm_srli_si128(v, 1);
  else if constexpr (K == 1)
    return v;
  else
    return _mm_slli_si128(v, K - 1);
}

template <int... K>
uint64_t RoomBitsOf16(const SMapCell* cells, __m128i room, std::integer_sequence<int, K...>) {
  const __m128i roomByte = _mm_setr_epi8(0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  __m128i gathered = _mm_setzero_si128();
  ((gathered = _mm_or_si128(
        gathered, MoveRoomByte<K>(_mm_and_si128(
                      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + K)), room),
                      roomByte)))),
   ...);
  return static_cast<uint32_t>(_mm_movemask_epi8(gathered));
}
#endif

uint64_t RoomRowsOfColumn(const SMapCell* column, size_t readable, uint8_t room, int top, int bottom) {
  static_assert(sizeof(SMapCell) == 16 && offsetof(SMapCell, room) == 1);
#if defined(__SSE2__)
  if (readable >= 48 && top >= 0 && bottom < 48) {
    const uint64_t rows = ((uint64_t{2} << bottom) - 1) & ~((uint64_t{1} << top) - 1);
    const __m128i r = _mm_set1_epi8(static_cast<char>(room));
    const auto sixteen = std::make_integer_sequence<int, 16>{};
    const uint64_t bits = RoomBitsOf16(column, r, sixteen) | RoomBitsOf16(column + 16, r, sixteen) << 16 |
                          RoomBitsOf16(column + 32, r, sixteen) << 32;
    return bits & rows;
  }
#endif
  (void)readable;
  uint64_t bits = 0;
  for (int cy = top; cy <= bottom; ++cy) bits |= uint64_t{column[cy].room == room} << cy;
  return bits;
}

}  // namespace

bool CMapControl::MayHoldWater() const {
  if (waterState_ == 0) {
    bool any = false;
    for (const SMapCell& cell : cells_) any = any || IsWaterTerrain(cell.terrain);
    waterState_ = any ? 2 : 1;
  }
  return waterState_ == 2;
}

void CMapControl::CollectItemsOnWater(std::vector<uint16_t>& items) const {
  // Runs at the end of every turn over a floor that holds few items. The items come in
  // the storage order. Most floors hold no water at all.
  const size_t given = items.size();
  const bool water = MayHoldWater();
  if (water)
    ForEachObjectCell(kObjectItem, [&](int, int, const SMapCell& cell) {
      if (IsWaterTerrain(cell.terrain)) items.push_back(cell.objectValue);
    });
  if (cachecheck::On()) {
    std::vector<uint16_t> anew;
    int wet = 0;
    for (const SMapCell& cell : cells_) {
      wet += IsWaterTerrain(cell.terrain) ? 1 : 0;
      if (cell.object == kObjectItem && IsWaterTerrain(cell.terrain)) anew.push_back(cell.objectValue);
    }
    const bool same = std::equal(anew.begin(), anew.end(), items.begin() + static_cast<std::ptrdiff_t>(given),
                                 items.end());
    cachecheck::Compare("items on water", 1, same ? 1 : 0);
    if (!water) cachecheck::Compare("cells of water", 0, wet);
  }
}

bool CMapControl::IsWaterCell(int x, int y) const { return IsWaterTerrain(GetCell(x, y).terrain); }

int CMapControl::IsInMonsterHouseRoom(int x, int y) const {
  if (monsterHouseRoom < 0) return -1;
  return GetCell(x, y).room == monsterHouseRoom ? 0 : -1;
}

bool CMapControl::IsShopFloor(int x, int y) const { return GetCell(x, y).terrain == terrain::kShopFloor; }

void CMapControl::RevealObject(int x, int y) {
  SMapCell& cell = GetCell(x, y);
  cell.objectKnown = 1;
  cell.objectChanged = 1;
}

void CMapControl::RemovePillar(SMapCell& cell) {
  cell.objectKnown = 0;
  cell.object = 0;
  cell.objectValue = 0;
  cell.automapMark = 0;
  cell.objectCounter = 0;
  cell.playerTrap = 0;
  cell.objectChanged = 1;
}

int CMapControl::PlaceFirePillar(int x, int y, uint16_t value, int turns) {
  SMapCell& cell = GetCell(x, y);
  const int t = cell.terrain;
  if (!((t >= 5 && t <= 9) || t == 19)) return 1;
  if (cell.object == kObjectPillar) {
    turns = std::max(turns, static_cast<int>(cell.objectCounter));
    RemovePillar(cell);
  } else if (cell.object != 0) {
    return 2;
  }
  cell.objectCounter = static_cast<uint8_t>(std::clamp(turns, 0, 254));
  cell.object = kObjectPillar;
  mayHoldPillars_ = true;
  cell.objectValue = value;
  cell.objectKnown = 1;
  cell.objectChanged = 1;
  return 0;
}

void CMapControl::CountDownFirePillars() {
  if (!mayHoldPillars_) {
    if (cachecheck::On()) CheckNoPillars();
    return;
  }
  // Every cell counts down on its own, so the cells are walked in storage order.
  bool left = false;
  for (SMapCell& cell : cells_) {
    if (cell.object != kObjectPillar) continue;
    if (cell.objectCounter != 255 && cell.objectCounter <= 1) {
      RemovePillar(cell);
      continue;
    }
    if (cell.objectCounter != 255) --cell.objectCounter;
    left = true;
  }
  mayHoldPillars_ = left;
}

void CMapControl::CheckNoPillars() const {
  int pillars = 0;
  for (const SMapCell& cell : cells_) pillars += cell.object == kObjectPillar ? 1 : 0;
  cachecheck::Compare("fire pillars on the floor", 0, pillars);
}

// ---------------------------------------------------------------- explored and seen

void CMapControl::ExploreNeighbours(int x, int y) {
  for (const auto& d : kRing) GetCell(x + d[0], y + d[1]).explored = 1;
  for (const auto& d : kRing) UpdateGlyph(x + d[0], y + d[1], true);
}

void CMapControl::UpdateExplored(int x, int y) {
  GetCell(x, y).explored = 1;
  UpdateGlyph(x, y, true);
  for (int cx = x - 5; cx <= x + 5; ++cx)
    for (int cy = y - 4; cy <= y + 4; ++cy)
      if (IsInGrid(cx, cy)) Cell(cx, cy).seen = 1;
  if (blind) return;
  const SMapCell& here = GetCell(x, y);
  if (!here.IsInRoom()) {
    ExploreNeighbours(x, y);
    return;
  }
  const uint8_t room = here.room;
  int left = 1, right = 62, top = 1, bottom = 42;
  if (darkFloor) {
    left = std::max(1, x - 4);
    right = std::min(62, x + 4);
    top = std::max(1, y - 4);
    bottom = std::min(42, y + 4);
  }
  // The room's cells inside the window, column by column (the storage order), one bit
  // per row.
  static_assert(kWidth <= 64 && kHeight <= 64);
  const SRoomCells& cells = RoomCellsOf(room);
  const uint64_t rows = ((uint64_t{2} << bottom) - 1) & ~((uint64_t{1} << top) - 1);
  std::array<uint64_t, kWidth> roomColumns{};
  const int from = std::max(left, cells.first), to = std::min(right, cells.last);
  for (int cx = from; cx <= to; ++cx)
    roomColumns[static_cast<size_t>(cx)] = cells.columns[static_cast<size_t>(cx)] & rows;
  if (cachecheck::On()) {
    for (int cx = left; cx <= right; ++cx) {
      const size_t first = static_cast<size_t>(cx) * kHeight;
      const uint64_t anew = RoomRowsOfColumn(&cells_[first], cells_.size() - first, room, top, bottom);
      cachecheck::Compare("room cells of a column", static_cast<long long>(roomColumns[static_cast<size_t>(cx)]),
                          static_cast<long long>(anew));
    }
  }
  // Walking on in a room whose refresh left everything it reads and writes as it stands,
  // its cells in the window the same: the refresh would write what is there.
  if (RoomShownStands(roomColumns)) {
    if (cachecheck::On()) {
      const std::array<SMapCell, kWidth * kHeight> cellsBefore = cells_;
      const std::array<uint16_t, kWidth * kHeight> glyphsBefore = glyphs_;
      const SCellRect boxBefore = exploredBox;
      const uint8_t stairsBefore = stairsKnown;
      SCellRect shown;
      cachecheck::Compare("room left as refreshed: explored", 1,
                          CheckRoomRefresh(roomColumns, from, to, top, bottom, &shown) ? 1 : 0);
      cachecheck::Compare("room left as refreshed: cells", 0,
                          std::memcmp(cellsBefore.data(), cells_.data(), sizeof cellsBefore) != 0);
      cachecheck::Compare("room left as refreshed: glyphs", 0, glyphsBefore != glyphs_);
      cachecheck::Compare("room left as refreshed: box and stairs", 0,
                          !(boxBefore == exploredBox) || stairsBefore != stairsKnown);
    }
    return;
  }
  // Walking in a room explored before: its cells and the ring around them are all
  // explored already, so every glyph below reads the marks as they stand and the order
  // of the work cannot matter: each cell is shown once.
  SCellRect shown;
  const bool quick = cachecheck::On() ? CheckRoomRefresh(roomColumns, from, to, top, bottom, &shown)
                                      : RefreshExploredRoom(roomColumns, from, to, &shown);
  if (quick)
    KeepRoomShown(roomColumns, shown);
  else
    ExploreRoom(roomColumns, from, to, top, bottom);
}

const CMapControl::SRoomCells& CMapControl::RoomCellsOf(uint8_t room) {
  if (roomCells_.room == room && roomCells_.epoch == roomsEpoch_) return roomCells_;
  roomCells_.room = room;
  roomCells_.epoch = roomsEpoch_;
  roomCells_.first = 0;
  roomCells_.last = -1;
  roomCells_.columns.fill(0);
  for (int cx = 1; cx <= kWidth - 2; ++cx) {
    const size_t first = static_cast<size_t>(cx) * kHeight;
    const uint64_t bits = RoomRowsOfColumn(&cells_[first], cells_.size() - first, room, 1, kHeight - 2);
    roomCells_.columns[static_cast<size_t>(cx)] = bits;
    if (bits == 0) continue;
    if (roomCells_.last < 0) roomCells_.first = cx;
    roomCells_.last = cx;
  }
  return roomCells_;
}

namespace {

// The bytes of a cell that a room's refresh reads or writes: of a cell it shows, terrain,
// room, the explored and seen marks, the object, its known mark and its changed mark; of
// a neighbour its glyphs read, terrain and the explored mark alone.
#if defined(__SSE2__)
static_assert(sizeof(SMapCell) == 16 && offsetof(SMapCell, terrain) == 0 && offsetof(SMapCell, room) == 1 &&
              offsetof(SMapCell, explored) == 3 && offsetof(SMapCell, seen) == 4 &&
              offsetof(SMapCell, objectKnown) == 6 && offsetof(SMapCell, object) == 7 &&
              offsetof(SMapCell, objectChanged) == 13);
#endif

SMapCell RefreshedBytes(const SMapCell& c, bool shown) {
  SMapCell m;  // every other byte 0
  m.terrain = c.terrain;
  m.explored = c.explored;
  m.room = 0;
  m.objectChanged = 0;
  if (shown) {
    m.room = c.room;
    m.seen = c.seen;
    m.objectKnown = c.objectKnown;
    m.object = c.object;
    m.objectChanged = c.objectChanged;
  }
  return m;
}

// Whether the rows of a column's cells hold the kept bytes, the rows of `shown` masked as
// shown cells, the others as neighbours.
bool SameRefreshedBytes(const SMapCell* cells, const SMapCell* kept, size_t n, uint64_t shown) {
#if defined(__SSE2__)
  const __m128i shownMask = _mm_setr_epi8(-1, -1, 0, -1, -1, 0, -1, -1, 0, 0, 0, 0, 0, -1, 0, 0);
  const __m128i aroundMask = _mm_setr_epi8(-1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  __m128i differ = _mm_setzero_si128();
  for (size_t i = 0; i < n; ++i, shown >>= 1) {
    const __m128i mask = (shown & 1) != 0 ? shownMask : aroundMask;
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i)), mask);
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept + i));
    differ = _mm_or_si128(differ, _mm_xor_si128(a, b));
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
#else
  for (size_t i = 0; i < n; ++i, shown >>= 1) {
    const SMapCell a = RefreshedBytes(cells[i], (shown & 1) != 0);
    if (std::memcmp(&a, kept + i, sizeof a) != 0) return false;
  }
  return true;
#endif
}

}  // namespace

void CMapControl::KeepRoomShown(const std::array<uint64_t, kWidth>& roomColumns, const SCellRect& shownBox) {
  SRoomShown& k = roomShown_;
  k.valid = shownBox.left <= shownBox.right;
  if (!k.valid) return;
  k.roomColumns = roomColumns;
  // The cells shown: the room's with the ring around each, as the refresh works them out.
  k.shown.fill(0);
  for (int cx = 1; cx <= kWidth - 2; ++cx) {
    const uint64_t bits = roomColumns[static_cast<size_t>(cx)];
    if (bits == 0) continue;
    const uint64_t ring = bits | bits << 1 | bits >> 1;
    k.shown[static_cast<size_t>(cx - 1)] |= ring;
    k.shown[static_cast<size_t>(cx)] |= ring;
    k.shown[static_cast<size_t>(cx + 1)] |= ring;
  }
  k.box = {std::max(0, shownBox.left - 1), std::max(0, shownBox.top - 1), std::min(kWidth - 1, shownBox.right + 1),
           std::min(kHeight - 1, shownBox.bottom + 1)};
  k.cells.clear();
  k.glyphs.clear();
  for (int cx = k.box.left; cx <= k.box.right; ++cx)
    for (int cy = k.box.top; cy <= k.box.bottom; ++cy) {
      k.cells.push_back(RefreshedBytes(Cell(cx, cy), (k.shown[static_cast<size_t>(cx)] >> cy & 1) != 0));
      k.glyphs.push_back(glyphs_[static_cast<size_t>(cx) * kHeight + cy]);
    }
  k.exploredBox = exploredBox;
  k.stairsKnown = stairsKnown;
}

bool CMapControl::RoomShownStands(const std::array<uint64_t, kWidth>& roomColumns) const {
  const SRoomShown& k = roomShown_;
  if (!k.valid || !(k.exploredBox == exploredBox) || k.stairsKnown != stairsKnown || k.roomColumns != roomColumns)
    return false;
  const size_t height = static_cast<size_t>(k.box.bottom - k.box.top + 1);
  size_t at = 0;
  for (int cx = k.box.left; cx <= k.box.right; ++cx, at += height) {
    const size_t first = static_cast<size_t>(cx) * kHeight + static_cast<size_t>(k.box.top);
    if (!SameRefreshedBytes(&cells_[first], &k.cells[at], height, k.shown[static_cast<size_t>(cx)] >> k.box.top))
      return false;
    if (std::memcmp(&glyphs_[first], &k.glyphs[at], height * sizeof(uint16_t)) != 0) return false;
  }
  return true;
}

bool CMapControl::RefreshExploredRoom(const std::array<uint64_t, kWidth>& roomColumns, int left,
                                      int right, SCellRect* shownBox) {
  if (shownBox != nullptr) *shownBox = {0, 0, -1, -1};
  // The room's cells with the ring around each, column by column.
  std::array<uint64_t, kWidth> shown{};
  for (int cx = left; cx <= right; ++cx) {
    const uint64_t bits = roomColumns[static_cast<size_t>(cx)];
    if (bits == 0) continue;
    const uint64_t ring = bits | bits << 1 | bits >> 1;
    shown[static_cast<size_t>(cx - 1)] |= ring;
    shown[static_cast<size_t>(cx)] |= ring;
    shown[static_cast<size_t>(cx + 1)] |= ring;
  }
  int first = -1, last = -1;
  uint64_t rows = 0;
  for (int cx = left - 1; cx <= right + 1; ++cx) {
    const uint64_t bits = shown[static_cast<size_t>(cx)];
    if (bits == 0) continue;
    const SMapCell* column = &Cell(cx, 0);
    for (uint64_t b = bits; b != 0; b &= b - 1)
      if (!column[std::countr_zero(b)].explored) return false;
    if (first < 0) first = cx;
    last = cx;
    rows |= bits;
  }
  if (first < 0) return true;
  // The explored walkable cells of the columns around, one bit per row: showing a cell
  // changes neither mark nor terrain, so they hold for every glyph below, and a glyph is
  // read from them in place of eight cell look-ups.
  std::array<uint64_t, kWidth + 2> open{};  // column cx at cx + 1; the two outside stay empty
  const int top = std::max(0, std::countr_zero(rows) - 1);
  const int bottom = std::min(kHeight - 1, 64 - std::countl_zero(rows));
  for (int cx = std::max(0, first - 1); cx <= std::min(kWidth - 1, last + 1); ++cx) {
    const SMapCell* column = &Cell(cx, 0);
    uint64_t bits = 0;
    for (int cy = top; cy <= bottom; ++cy)
      bits |= uint64_t{column[cy].explored != 0 && column[cy].terrain > 4} << cy;
    open[static_cast<size_t>(cx + 1)] = bits;
  }
  for (int cx = first; cx <= last; ++cx) {
    SMapCell* column = &Cell(cx, 0);
    uint16_t* glyphs = &glyphs_[static_cast<size_t>(cx) * kHeight];
    // Rows shifted by one so that the row above the top one reads as empty.
    const uint64_t west = open[static_cast<size_t>(cx)] << 1, here = open[static_cast<size_t>(cx + 1)] << 1,
                   east = open[static_cast<size_t>(cx + 2)] << 1;
    for (uint64_t b = shown[static_cast<size_t>(cx)]; b != 0; b &= b - 1) {
      const int cy = std::countr_zero(b);
      ShowCell(column[cy], true);
      // kRing order: up, up-left, left, down-left, down, down-right, right, up-right.
      const unsigned ring = static_cast<unsigned>((here >> cy) & 1) | static_cast<unsigned>((west >> cy) & 1) << 1 |
                            static_cast<unsigned>((west >> (cy + 1)) & 1) << 2 |
                            static_cast<unsigned>((west >> (cy + 2)) & 1) << 3 |
                            static_cast<unsigned>((here >> (cy + 2)) & 1) << 4 |
                            static_cast<unsigned>((east >> (cy + 2)) & 1) << 5 |
                            static_cast<unsigned>((east >> (cy + 1)) & 1) << 6 |
                            static_cast<unsigned>((east >> cy) & 1) << 7;
      glyphs[cy] = GlyphOfOpen(column[cy].terrain, ring);
    }
  }
  // Every cell shown widens the explored box; the box of them all does the same.
  GrowExploredBox(first, std::countr_zero(rows));
  GrowExploredBox(last, 63 - std::countl_zero(rows));
  if (shownBox != nullptr) *shownBox = {first, std::countr_zero(rows), last, 63 - std::countl_zero(rows)};
  return true;
}

void CMapControl::ExploreRoom(const std::array<uint64_t, kWidth>& roomColumns, int left, int right,
                              int top, int bottom) {
  // Explored row by row from the top left: the glyphs depend on that order. Exploring
  // changes no room byte, so the cells found first are the same cells.
  std::array<uint64_t, kHeight> inRoom{};
  for (int cx = left; cx <= right; ++cx)
    for (uint64_t b = roomColumns[static_cast<size_t>(cx)]; b != 0; b &= b - 1)
      inRoom[static_cast<size_t>(std::countr_zero(b))] |= uint64_t{1} << cx;
  // A neighbour that is a room cell still to come gets its glyph when its own turn comes,
  // after every change made before it: working it out now as well would be overwritten
  // unread (a glyph reads only the explored marks and terrain around it).
  auto comesLater = [&](int nx, int ny, int cx, int cy) {
    if (ny < cy || (ny == cy && nx <= cx) || ny > bottom || nx < 0 || nx >= kWidth) return false;
    return (inRoom[static_cast<size_t>(ny)] >> nx & 1u) != 0;
  };
  for (int cy = top; cy <= bottom; ++cy)
    for (uint64_t bits = inRoom[static_cast<size_t>(cy)]; bits != 0; bits &= bits - 1) {
      const int cx = std::countr_zero(bits);
      Cell(cx, cy).explored = 1;
      UpdateGlyph(cx, cy, true);
      for (const auto& d : kRing) GetCell(cx + d[0], cy + d[1]).explored = 1;
      for (const auto& d : kRing)
        if (!comesLater(cx + d[0], cy + d[1], cx, cy)) UpdateGlyph(cx + d[0], cy + d[1], true);
    }
}

bool CMapControl::CheckRoomRefresh(const std::array<uint64_t, kWidth>& roomColumns, int left,
                                   int right, int top, int bottom, SCellRect* shownBox) {
  // The quick refresh, and the room explored the long way from the same state: the same
  // cells, marks, glyphs and box. The quick answer stands, whatever the comparison found.
  const std::array<SMapCell, kWidth * kHeight> cellsBefore = cells_;
  const std::array<uint16_t, kWidth * kHeight> glyphsBefore = glyphs_;
  const SCellRect boxBefore = exploredBox;
  const uint8_t stairsBefore = stairsKnown;
  if (!RefreshExploredRoom(roomColumns, left, right, shownBox)) return false;
  const std::array<SMapCell, kWidth * kHeight> cellsKept = cells_;
  const std::array<uint16_t, kWidth * kHeight> glyphsKept = glyphs_;
  const SCellRect boxKept = exploredBox;
  const uint8_t stairsKept = stairsKnown;
  cells_ = cellsBefore;
  glyphs_ = glyphsBefore;
  exploredBox = boxBefore;
  stairsKnown = stairsBefore;
  ExploreRoom(roomColumns, left, right, top, bottom);
  cachecheck::Compare("explored room: cells", 0,
                      std::memcmp(cellsKept.data(), cells_.data(), sizeof cellsKept) != 0);
  cachecheck::Compare("explored room: glyphs", 0, glyphsKept != glyphs_);
  cachecheck::Compare("explored room: box and stairs", 0, !(boxKept == exploredBox) || stairsKept != stairsKnown);
  cells_ = cellsKept;
  glyphs_ = glyphsKept;
  exploredBox = boxKept;
  stairsKnown = stairsKept;
  return true;
}

void CMapControl::ExploreWholeMap(bool showObjects) {
  for (int y = 3; y <= 40; ++y)
    for (int x = 4; x <= 59; ++x) {
      Cell(x, y).explored = 1;
      Cell(x, y).seen = 1;
    }
  RefreshAutomap(showObjects);
}

void CMapControl::ShowItemPositions() {
  itemPositionsKnown = 1;
  anyPositionKnown = 1;
}

void CMapControl::RevealAllTraps() {
  for (SMapCell& cell : cells_)
    if (cell.object == kObjectTrap) cell.objectKnown = 1;
}

void CMapControl::UncoverCell(SMapCell& cell) {
  waterState_ = 0;
  cell.terrain = cell.pendingTerrain;
  cell.pendingTerrain = 0;
}

void CMapControl::RevealMap() {
  std::array<uint8_t, kWidth * kHeight> seen{};
  for (size_t i = 0; i < cells_.size(); ++i) seen[i] = cells_[i].seen;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (Cell(x, y).pendingTerrain != 0) UncoverCell(Cell(x, y));
  for (int y = 3; y <= 40; ++y)
    for (int x = 4; x <= 59; ++x) {
      Cell(x, y).explored = 1;
      Cell(x, y).seen = 1;
    }
  RefreshAutomap(true);
  floorRevealed = 1;
  monsterPositionsKnown = 1;
  anyPositionKnown = 1;
  InvalidateView();
  for (size_t i = 0; i < cells_.size(); ++i) cells_[i].seen = seen[i];
}

void CMapControl::UpdateGlyph(int x, int y, bool showObjects) {
  if (!IsInGrid(x, y)) return;
  SMapCell& cell = Cell(x, y);
  if (!cell.explored) return;
  ShowCell(cell, showObjects);
  glyphs_[static_cast<size_t>(x) * kHeight + y] = GlyphOf(x, y, cell);
  GrowExploredBox(x, y);
}

void CMapControl::ShowCell(SMapCell& cell, bool showObjects) {
  cell.seen = 1;
  if (!showObjects) return;
  switch (cell.object) {
    case kObjectItem:
    case kObjectCircle:
    case kObjectWarp:
      cell.objectKnown = 1;
      cell.objectChanged = 1;
      break;
    case kObjectStairs:
      cell.objectKnown = 1;
      stairsKnown = 1;
      cell.objectChanged = 1;
      break;
    case kObjectTrap:
    case kObjectPillar:
      if (cell.objectKnown) cell.objectChanged = 1;
      break;
    default:
      break;
  }
}

uint16_t CMapControl::GlyphOf(int x, int y, const SMapCell& cell) const {
  const int t = cell.terrain;
  if (t > 4) return GlyphOfOpen(t, 0);
  unsigned open = 0;
  for (int i = 0; i < 8; ++i) {
    const SMapCell& n = GetCell(x + kRing[i][0], y + kRing[i][1]);
    if (n.explored && n.terrain > 4) open |= 1u << i;
  }
  return GlyphOfOpen(t, open);
}

void CMapControl::GrowExploredBox(int x, int y) {
  if (exploredBox.left < 0) {
    exploredBox = {x, y, x, y};
  } else {
    exploredBox.left = std::min(exploredBox.left, x);
    exploredBox.top = std::min(exploredBox.top, y);
    exploredBox.right = std::max(exploredBox.right, x);
    exploredBox.bottom = std::max(exploredBox.bottom, y);
  }
}

void CMapControl::RefreshAutomap(bool showObjects) {
  // UpdateGlyph of every cell of the box. Showing a cell changes neither its explored mark
  // nor its terrain, so the glyphs may be drawn in any order, column by column, each from
  // bits of the explored walkable cells of its column and the two beside it rather than
  // from eight cell look-ups. The box and its ring of neighbours lie inside the grid.
  constexpr int kLeft = 4, kRight = 59, kTop = 3, kBottom = 40;
  static_assert(kLeft - 1 >= 0 && kRight + 1 < kWidth && kTop - 1 >= 0 && kBottom + 1 < kHeight);
  static_assert(kHeight + 2 <= 64, "a column's bits, shifted by one, in one word");
  std::array<uint64_t, kWidth> open{};
  for (int cx = kLeft - 1; cx <= kRight + 1; ++cx) {
    const SMapCell* column = &Cell(cx, 0);
    uint64_t bits = 0;
    for (int cy = kTop - 1; cy <= kBottom + 1; ++cy)
      bits |= uint64_t{column[cy].explored != 0 && column[cy].terrain > 4} << cy;
    open[static_cast<size_t>(cx)] = bits;
  }
  // Every explored cell widens the explored box; the box of them all does the same.
  int boxLeft = kWidth, boxTop = kHeight, boxRight = -1, boxBottom = -1;
  for (int x = kLeft; x <= kRight; ++x) {
    SMapCell* column = &Cell(x, 0);
    uint16_t* glyphs = &glyphs_[static_cast<size_t>(x) * kHeight];
    // Rows shifted by one so that bit cy of a word is the row above cy.
    const uint64_t west = open[static_cast<size_t>(x - 1)] << 1, here = open[static_cast<size_t>(x)] << 1,
                   east = open[static_cast<size_t>(x + 1)] << 1;
    for (int y = kTop; y <= kBottom; ++y) {
      SMapCell& cell = column[y];
      if (!cell.explored) continue;
      ShowCell(cell, showObjects);
      const int t = cell.terrain;
      uint16_t glyph = 0;
      if (t > 4) {
        glyph = GlyphOfOpen(t, 0);
      } else {
        const unsigned window = static_cast<unsigned>((west >> y) & 7) | static_cast<unsigned>((here >> y) & 7) << 3 |
                                static_cast<unsigned>((east >> y) & 7) << 6;
        glyph = static_cast<uint16_t>((t >= 3 ? 0x2000 : 0x3000) | kCornersOfColumns[window]);
      }
      glyphs[y] = glyph;
      if (cachecheck::On()) cachecheck::Compare("automap glyph of a known map", glyph, GlyphOf(x, y, cell));
      boxLeft = std::min(boxLeft, x);
      boxTop = std::min(boxTop, y);
      boxRight = std::max(boxRight, x);
      boxBottom = std::max(boxBottom, y);
    }
  }
  if (boxRight >= 0) {
    GrowExploredBox(boxLeft, boxTop);
    GrowExploredBox(boxRight, boxBottom);
  }
  for (SMapCell& cell : cells_) cell.seen = 1;
}

// ---------------------------------------------------------------- terrain changes

void CMapControl::UncoverRoom(int room) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      SMapCell& cell = Cell(x, y);
      if (cell.room == static_cast<uint8_t>(room) && cell.pendingTerrain != 0) UncoverCell(cell);
    }
  RefreshAutomap(true);
  InvalidateView();
}

bool CMapControl::Uncover(int x, int y, int direction) {
  if (!IsInGrid(x, y)) return false;
  SMapCell& cell = Cell(x, y);
  if (cell.pendingTerrain == 0) return false;
  UncoverCell(cell);
  AddExitsOfCell(x, y);
  if (!cell.IsInRoom()) {
    if (direction >= 0 && direction <= 7) {
      int dx = 0, dy = 0;
      GetDirectionVector(direction, dx, dy);
      int cx = x + dx, cy = y + dy;
      while (IsInGrid(cx, cy) && !Cell(cx, cy).IsInRoom() && Cell(cx, cy).pendingTerrain != 0) {
        UncoverCell(Cell(cx, cy));
        AddExitsOfCell(cx, cy);
        cx += dx;
        cy += dy;
      }
    }
  } else {
    const uint8_t room = cell.room;
    for (int cy = 0; cy < kHeight; ++cy)
      for (int cx = 0; cx < kWidth; ++cx) {
        SMapCell& other = Cell(cx, cy);
        if (other.room != room || other.pendingTerrain == 0) continue;
        UncoverCell(other);
        AddExitsOfCell(cx, cy);
      }
  }
  OnTerrainChanged(x, y);
  return true;
}

void CMapControl::ExposeBonusStairs() {
  bonusStairsExposed = 1;
  soundRequest = 1;
}

int CMapControl::DigWall(int x, int y) {
  if (!IsInGrid(x, y)) return 1;
  SMapCell& cell = Cell(x, y);
  if (cell.pendingTerrain != 0) return 3;
  if (cell.terrain > 4) return 2;
  if (cell.terrain != 2) return -1;
  cell.terrain = 9;
  OnTerrainChanged(x, y);
  if (cell.object == kObjectStairs && cell.objectValue == 2) ExposeBonusStairs();
  return 0;
}

int CMapControl::DrainCell(int x, int y) {
  if (!IsInGrid(x, y)) return 1;
  SMapCell& cell = Cell(x, y);
  if (cell.terrain > 4) return 2;
  if (cell.terrain != 4) return -1;
  cell.terrain = 9;
  waterState_ = 0;
  OnTerrainChanged(x, y);
  return 0;
}

void CMapControl::DrainWater(int x, int y) {
  // The flood visits left, up, right, down depth first, as the recursive form would;
  // the stack holds the neighbours still to try of each open cell.
  struct SFrame {
    int x, y, next;
  };
  constexpr int kOrder[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  if (!IsInGrid(x, y) || Cell(x, y).terrain != 4) return;
  waterState_ = 0;
  Cell(x, y).terrain = 9;
  std::vector<SFrame> stack{{x, y, 0}};
  while (!stack.empty()) {
    SFrame& top = stack.back();
    if (top.next == 4) {
      stack.pop_back();
      continue;
    }
    const int nx = top.x + kOrder[top.next][0];
    const int ny = top.y + kOrder[top.next][1];
    ++top.next;
    if (IsInGrid(nx, ny) && Cell(nx, ny).terrain == 4) {
      Cell(nx, ny).terrain = 9;
      stack.push_back({nx, ny, 0});
    }
  }
  RebuildRoomExits();
}

void CMapControl::EvaporateWater() {
  // A puddle leaves the floor it was poured on; never ice (10) or shop floor (11).
  constexpr uint8_t kPuddleFloor[5] = {7, 8, 9, 8, 9};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      SMapCell& cell = Cell(x, y);
      if (cell.terrain == 4 || cell.terrain == 10) {
        cell.terrain = 9;
        OnTerrainChanged(x, y);
      } else if (cell.terrain >= 13 && cell.terrain <= 17) {
        cell.terrain = kPuddleFloor[cell.terrain - 13];
      }
    }
  InvalidateView();
  waterState_ = 0;
  iceFloor = 0;
  RebuildRoomExits();
}

void CMapControl::FreezeWater() {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      SMapCell& cell = Cell(x, y);
      if (cell.terrain == 4 || (cell.terrain >= 13 && cell.terrain <= 17)) {
        cell.terrain = 10;
        OnTerrainChanged(x, y);
      } else if (lavaFloor && cell.terrain == 3) {
        cell.terrain = 9;
        OnTerrainChanged(x, y);
      }
    }
  InvalidateView();
  waterState_ = 0;
  if (lavaFloor)
    lavaFloor = 0;
  else
    iceFloor = 1;
  RebuildRoomExits();
}

void CMapControl::CollapseWalls() {
  for (int y = 3; y <= 40; ++y)
    for (int x = 3; x <= 60; ++x) {
      SMapCell& cell = Cell(x, y);
      const int t = cell.terrain;
      if (t == 0 || t == 11 || t == 12 || t == 19 || t == 20) continue;
      if (t <= 2 && cell.object == kObjectStairs && cell.objectValue == 2) ExposeBonusStairs();
      if (t < 5 || t > 9) cell.terrain = 5;
    }
  for (int y = 3; y <= 40; ++y)
    for (int x = 3; x <= 60; ++x) {
      SMapCell& cell = Cell(x, y);
      cell.room = 0;
      cell.explored = 0;
      cell.pendingTerrain = 0;
    }
  ForgetKeptAnswers();
  for (int y = 3; y <= 40; ++y)
    for (int x = 4; x <= 59; ++x) {
      Cell(x, y).explored = 1;
      Cell(x, y).seen = 1;
    }
  RefreshAutomap(true);
  InvalidateView();
  darkFloor = 0;
  if (monsterHouseRoom >= 0) monsterHouseRoom = 0;
  RebuildRoomExits();
}

// ---------------------------------------------------------------- room upkeep

CMapControl::SRun CMapControl::FindJoinRun(int fixed, int around, bool alongRow, int room) const {
  const int limit = alongRow ? kWidth : kHeight;
  auto joins = [&](int i) {
    if (i < 0 || i >= limit) return false;
    const SMapCell& c = alongRow ? Cell(i, fixed) : Cell(fixed, i);
    return c.room == room || (c.room == 255 && c.terrain >= 5);
  };
  SRun run{around, around - 1};
  if (!joins(around)) return run;
  run.start = run.end = around;
  while (joins(run.start - 1)) --run.start;
  while (joins(run.end + 1)) ++run.end;
  return run;
}

bool CMapControl::GrowRooms(int x, int y) {
  bool grew = false;
  // Each pass grows a room on one side of (x, y) over the strips towards the cell: `step`
  // walks away from the room, the room row or column lies at n - step.
  auto pass = [&](bool alongRow, int start, int step) {
    const int limit = alongRow ? kHeight : kWidth;
    const int across = alongRow ? x : y;
    for (int n = start; n >= 0 && n < limit; n += step) {
      const int roomLine = n - step;
      if (roomLine < 0 || roomLine >= limit) break;
      const SMapCell& here = alongRow ? Cell(across, n) : Cell(n, across);
      const SMapCell& inner = alongRow ? Cell(across, roomLine) : Cell(roomLine, across);
      if (here.IsInRoom() || !inner.IsInRoom()) break;
      const int room = inner.room;
      const SRun a = FindJoinRun(roomLine, across, alongRow, room);
      const SRun b = FindJoinRun(n, across, alongRow, room);
      if (!(b.start <= b.end && b.start <= a.start && b.end >= a.end)) break;
      for (int i = a.start; i <= a.end; ++i)
        (alongRow ? Cell(i, n) : Cell(n, i)).room = static_cast<uint8_t>(room);
      ++roomsEpoch_;
      grew = true;
    }
  };
  pass(true, y, -1);  // upward from a room below
  pass(true, y, 1);   // downward from a room above
  pass(false, x, -1);  // leftward from a room to the right
  pass(false, x, 1);   // rightward from a room to the left
  return grew;
}

void CMapControl::OnTerrainChanged(int x, int y) {
  if (!IsInGrid(x, y)) return;
  if (GrowRooms(x, y)) {
    RenumberRooms();
    RebuildRoomExits();
  } else {
    AddExitsOfCell(x, y);
  }
  UpdateGlyph(x, y, true);
  RefreshAutomap(true);
  InvalidateView();
}

CMapControl::SRun CMapControl::FindRoomRun(int fixed, int around, bool alongRow,
                                           const std::set<int>& finished) const {
  const int limit = alongRow ? kWidth : kHeight;
  auto free = [&](int i) {
    if (i < 0 || i >= limit) return false;
    const SMapCell& c = alongRow ? Cell(i, fixed) : Cell(fixed, i);
    return c.IsInRoom() && finished.count(c.room) == 0;
  };
  SRun run{around, around - 1};
  if (!free(around)) return run;
  run.start = run.end = around;
  while (free(run.start - 1)) --run.start;
  while (free(run.end + 1)) ++run.end;
  return run;
}

void CMapControl::GrowRoomRect(int x, int y, const std::set<int>& finished) {
  const SRun h = FindRoomRun(y, x, true, finished);
  if (h.end < h.start) return;
  int top = 0, bottom = kHeight - 1;
  for (int c = h.start; c <= h.end; ++c) {
    const SRun col = FindRoomRun(c, y, false, finished);
    top = std::max(top, col.start);
    bottom = std::min(bottom, col.end);
  }
  const SRun v = FindRoomRun(x, y, false, finished);
  int left = 0, right = kWidth - 1;
  for (int r = v.start; r <= v.end; ++r) {
    const SRun row = FindRoomRun(r, x, true, finished);
    left = std::max(left, row.start);
    right = std::min(right, row.end);
  }
  const uint8_t room = Cell(x, y).room;
  ++roomsEpoch_;
  for (int cx = left; cx <= right; ++cx)
    for (int cy = top; cy <= bottom; ++cy) Cell(cx, cy).room = room;
}

void CMapControl::RenumberRooms() {
  std::set<int> finished;
  auto fix = [&](int room) {
    if (room < 0 || room > 127 || finished.count(room)) return;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (Cell(x, y).room == room) {
          GrowRoomRect(x, y, finished);
          finished.insert(room);
          return;
        }
  };
  fix(shopRoom);
  fix(monsterHouseRoom);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const SMapCell& cell = Cell(x, y);
      if (!cell.IsInRoom() || finished.count(cell.room)) continue;
      const int room = cell.room;
      GrowRoomRect(x, y, finished);
      finished.insert(room);
    }
}

void CMapControl::MarkMonsterZones(const SGameResource& game) {
  for (SMapCell& cell : cells_) cell.monsterZone = 0;
  const ICharacterControl& roster = game.characters.Lower();
  const int used = std::min(roster.GetUsedCount(), ICharacterControl::kSlots);
  for (int slot = ICharacterControl::kAllySlots; slot < used; ++slot) {
    const ICharacter& c = roster.GetCharacter(slot);
    if (c.GetKind() != 3 || c.IsDefeated()) continue;
    const int mx = c.GetX(), my = c.GetY();
    if (!IsInGrid(mx, my)) continue;
    // Inside a wall or floating on a liquid.
    const bool hidden = Cell(mx, my).terrain <= 4;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        SMapCell& cell = GetCell(mx + dx, my + dy);
        if (hidden)
          cell.monsterZone = 2;
        else if (cell.monsterZone != 2)
          cell.monsterZone = 1;
      }
  }
}

// ---------------------------------------------------------------- cell lists

void CMapControl::AddExitsOfCell(int x, int y) {
  const SMapCell& cell = GetCell(x, y);
  if (!IsCorridor(cell) || !IsInGrid(x, y)) return;
  constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& d : kSides) {
    const SMapCell& n = GetCell(x + d[0], y + d[1]);
    if (n.terrain > 4 && n.IsInRoom()) roomExits_.emplace(n.room, SPoint{x, y});
  }
}

void CMapControl::RebuildRoomExits() {
  roomExits_.clear();
  for (int y = 4; y <= 39; ++y)
    for (int x = 5; x <= 58; ++x) AddExitsOfCell(x, y);
}

void CMapControl::GetPointsOfKind(std::vector<SPoint>& out, int room) const {
  out.clear();
  const auto range = roomExits_.equal_range(room);
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
}

void CMapControl::GetUsableExits(std::vector<SPoint>& out, int room, int x, int y,
                                 const std::function<bool(int, int)>& isObstacle) const {
  out.clear();
  auto blocked = [&](int cx, int cy) { return isObstacle && isObstacle(cx, cy); };
  auto blocksPassage = [&](int cx, int cy) {
    const SMapCell& c = GetCell(cx, cy);
    return c.IsInRoom() && c.room == room && blocked(cx, cy) && cx != x && cy != y;
  };
  const auto range = roomExits_.equal_range(room);
  for (auto it = range.first; it != range.second; ++it) {
    const SPoint p = it->second;
    if (std::abs(p.x - x) <= 1 && std::abs(p.y - y) <= 1) continue;
    if (blocked(p.x, p.y) && p.x != x && p.y != y) continue;
    if (GetCell(p.x - 1, p.y).terrain < 3 && GetCell(p.x + 1, p.y).terrain < 3 &&
        (blocksPassage(p.x, p.y - 1) || blocksPassage(p.x, p.y + 1)))
      continue;
    if (GetCell(p.x, p.y - 1).terrain < 3 && GetCell(p.x, p.y + 1).terrain < 3 &&
        (blocksPassage(p.x - 1, p.y) || blocksPassage(p.x + 1, p.y)))
      continue;
    out.push_back(p);
  }
}

void CMapControl::FillRoomArea(int x, int y, uint16_t key) {
  if (key == kNoId || x == -1) return;
  if (key == areaKey_ && IsInGrid(x, y) && area_[static_cast<size_t>(x) * kHeight + y] != 0)
    return;
  area_.fill(0);
  areaKey_ = key;
  areaX_ = x;
  areaY_ = y;
  if (!IsInGrid(x, y)) return;
  const uint8_t room = Cell(x, y).room;
  // Depth first in the order right, down, left, up, as the recursive flood would.
  struct SFrame {
    int x, y, next;
  };
  constexpr int kOrder[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  auto visit = [&](int cx, int cy) {
    if (!IsInGrid(cx, cy)) return false;
    uint8_t& mark = area_[static_cast<size_t>(cx) * kHeight + cy];
    if (mark != 0) return false;
    mark = 1;
    const SMapCell& c = Cell(cx, cy);
    if (c.room != room || c.terrain < 5) return false;
    mark = 2;
    return true;
  };
  if (!visit(x, y)) return;
  std::vector<SFrame> stack{{x, y, 0}};
  while (!stack.empty()) {
    SFrame& top = stack.back();
    if (top.next == 4) {
      stack.pop_back();
      continue;
    }
    const int nx = top.x + kOrder[top.next][0];
    const int ny = top.y + kOrder[top.next][1];
    ++top.next;
    if (visit(nx, ny)) stack.push_back({nx, ny, 0});
  }
}

void CMapControl::KeepPointsBesideRoom(std::vector<SPoint>& points, int x, int y, uint16_t key) {
  if (!GetCell(x, y).IsInRoom()) return;
  FillRoomArea(x, y, key);
  auto inside = [&](int cx, int cy) {
    return IsInGrid(cx, cy) && area_[static_cast<size_t>(cx) * kHeight + cy] == 2;
  };
  std::vector<SPoint> kept;
  for (const SPoint& p : points)
    if (inside(p.x - 1, p.y) || inside(p.x, p.y - 1) || inside(p.x + 1, p.y) ||
        inside(p.x, p.y + 1))
      kept.push_back(p);
  points.swap(kept);
}

void CMapControl::ShufflePoints(std::vector<SPoint>& points, CRand& rand) {
  const int n = static_cast<int>(points.size());
  // One draw per point, bound n - i for the i-th: the raw values are drawn in one block
  // first (the same values in the same order), then reduced.
  std::vector<uint32_t> raw(static_cast<size_t>(n));
  rand.GetRawBlock(raw.data(), raw.size());
  for (int i = 0; i < n; ++i) {
    const int j = i + static_cast<int>(raw[static_cast<size_t>(i)] % static_cast<uint32_t>(n - i));
    std::swap(points[i], points[j]);
  }
}

namespace {

struct SOffset {
  int dx, dy;
};

constexpr SOffset kSquareAll[9] = {{0, 0},  {0, -1}, {0, 1},  {-1, 0}, {1, 0},
                                   {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
constexpr SOffset kRingAll[16] = {{0, -2},  {0, 2},  {-2, 0},  {2, 0},  {-1, -2}, {1, 2},
                                  {-2, 1},  {2, -1}, {-1, 2},  {1, -2}, {-2, -1}, {2, 1},
                                  {-2, -2}, {2, 2},  {-2, 2},  {2, -2}};
constexpr SOffset kSquareUp[9] = {{0, 0},  {0, -1}, {-1, -1}, {1, -1}, {-1, 0},
                                  {1, 0},  {-1, 1}, {1, 1},   {0, 1}};
constexpr SOffset kRingUp[16] = {{0, -2}, {-1, -2}, {1, -2}, {-2, -2}, {2, -2}, {-2, -1},
                                 {2, -1}, {-2, 0},  {2, 0},  {-2, 1},  {2, 1},  {-2, 2},
                                 {2, 2},  {-1, 2},  {1, 2},  {0, 2}};
constexpr SOffset kSquareUpRight[9] = {{0, 0},   {1, -1}, {0, -1}, {1, 0}, {-1, -1},
                                       {1, 1},   {-1, 0}, {0, 1},  {-1, 1}};
constexpr SOffset kRingUpRight[16] = {{2, -2}, {1, -2},  {2, -1}, {0, -2},  {2, 0},  {-1, -2},
                                      {2, 1},  {-2, -2}, {2, 2},  {-2, -1}, {1, 2},  {-2, 0},
                                      {0, 2},  {-2, 1},  {-1, 2}, {-2, 2}};

SOffset Transform(SOffset o, int order) {
  switch (order) {
    case 0:
    case 1:
      return {-o.dx, -o.dy};
    case 2:
      return {o.dy, o.dx};
    case 6:
      return {-o.dy, -o.dx};
    case 3:
      return {-o.dx, o.dy};
    case 7:
      return {o.dx, -o.dy};
    default:
      return o;
  }
}

}  // namespace

void CMapControl::CollectAreaCells(std::vector<SPoint>& out, int x, int y, int minTerrain,
                                   int size, int order) const {
  out.clear();
  const SOffset* square = kSquareAll;
  const SOffset* ring = kRingAll;
  if (order == 0 || order == 2 || order == 4 || order == 6) {
    square = kSquareUp;
    ring = kRingUp;
  } else if (order == 1 || order == 3 || order == 5 || order == 7) {
    square = kSquareUpRight;
    ring = kRingUpRight;
  } else {
    order = -1;
  }
  auto add = [&](SOffset o) {
    if (GetCell(x + o.dx, y + o.dy).terrain >= minTerrain) out.push_back({x + o.dx, y + o.dy});
  };
  if (size <= 0) {
    add({0, 0});
    return;
  }
  for (int i = 0; i < 9; ++i) add(order < 0 ? square[i] : Transform(square[i], order));
  if (size < 2) return;
  // A ring cell lies behind a wall when a neighbour of the centre that it is reached
  // through is closed: straight out from the centre, or through either of the two
  // neighbours it touches.
  for (int i = 0; i < 16; ++i) {
    const SOffset o = order < 0 ? ring[i] : Transform(ring[i], order);
    const int sx = o.dx > 0 ? 1 : (o.dx < 0 ? -1 : 0);
    const int sy = o.dy > 0 ? 1 : (o.dy < 0 ? -1 : 0);
    bool dropped = false;
    if (std::abs(o.dx) == 2 && std::abs(o.dy) == 2) {
      dropped = IsClosed(x + sx, y + sy);  // a corner: the diagonal neighbour
    } else if (o.dx == 0 || o.dy == 0) {
      dropped = IsClosed(x + sx, y + sy);  // straight out
    } else if (std::abs(o.dy) == 2) {
      dropped = IsClosed(x, y + sy) || IsClosed(x + sx, y + sy);
    } else {
      dropped = IsClosed(x + sx, y) || IsClosed(x + sx, y + sy);
    }
    if (!dropped) add(o);
  }
}

// ---------------------------------------------------------------- the game state's map

CMapControl& MapOf(SGameResource& game) { return *game.map; }

const CMapControl& MapOf(const SGameResource& game) { return *game.map; }
