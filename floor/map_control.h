// The map of the current floor: 64 x 44 cells stored column-major (cell (x, y) is element
// x * 44 + y), the per-floor flags the generator and the item effects set, the room exits
// the characters query, and the few counters and marks the view, the automap and the
// dungeon scene read. One map lives in the game state for the whole process and is
// cleared for every floor.
//
// Terrain: walkable means terrain above 4, wall terrain 2 or less, liquid 3 (lava) or 4
// (water). A room byte with bit 7 set means "not in a room".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/cache_check.h"
#include "game/game_services.h"
#include "game/geometry.h"
#include "platform/plane.h"
#include "tables/no_id.h"

class CRand;
struct SGameResource;

// What the floor view needs of the heroine each frame; the roster fills it (the map sits
// below the characters and does not read their records).
struct SViewSubject {
  int x = 0, y = 0;              // her cell
  int offsetX = 0, offsetY = 0;  // pixel offset of a step in progress
  int jumpHeight = 0;
  int originX = 0, originY = 0;  // the view origin (scroll position) of this frame
  bool locked = false;           // look mode on a cell
  int lockedX = -1, lockedY = -1, lockedOffsetX = 0, lockedOffsetY = 0;
  bool blind = false;
  bool hallucinating = false;
};

class CMapControl : public IMapControl {
 public:
  using SCell = SMapCell;
  // The generation window: area cell (x, y) is map cell (x + 5, y + 4).
  static constexpr int kAreaWidth = 54;
  static constexpr int kAreaHeight = 36;
  static constexpr int kAreaLeft = 5;
  static constexpr int kAreaTop = 4;

  CMapControl();

  // ------------------------------------------------------------ cells
  // Defined here and final so the many cell reads of the turn engine inline.
  SMapCell& GetCell(int x, int y) final {
    if (IsInGrid(x, y)) return Cell(x, y);
    scratchCell_ = SMapCell{};
    return scratchCell_;
  }
  const SMapCell& GetCell(int x, int y) const final {
    if (IsInGrid(x, y)) return Cell(x, y);
    scratchCell_ = SMapCell{};
    return scratchCell_;
  }
  // The generation area's cell; outside the area a blank scratch cell. Handing one out
  // for writing forgets the answers the map keeps from its cells (ForgetKeptAnswers).
  SMapCell& GetAreaCell(int x, int y);
  // The terrain of every cell of the generation area into `out`, one row of the area
  // after another, `stride` bytes apart: the area's cell (x, y) goes to out[y * stride + x].
  void CopyAreaTerrain(uint8_t* out, int stride) const {
    static_assert(kAreaLeft + kAreaWidth <= kWidth && kAreaTop + kAreaHeight <= kHeight);
    for (int x = 0; x < kAreaWidth; ++x) {
      const SMapCell* column = &Cell(x + kAreaLeft, kAreaTop);
      for (int y = 0; y < kAreaHeight; ++y) out[y * stride + x] = column[y].terrain;
    }
  }
  static bool IsInGrid(int x, int y) {
    return static_cast<unsigned>(x) < kWidth && static_cast<unsigned>(y) < kHeight;
  }
  // Whether a cell of the 3 x 3 block around (x, y) has the room byte `room`, a cell off
  // the grid reading as GetCell's blank one. The sight rules ask it of every character
  // several times a turn: inside the grid the block's three columns are read in place.
  bool IsRoomAround(int x, int y, uint8_t room) const {
    if (x >= 1 && y >= 1 && x < kWidth - 1 && y < kHeight - 1) {
      const SMapCell* column = &Cell(x - 1, y - 1);
      for (int c = 0; c < 3; ++c, column += kHeight)
        if (column[0].room == room || column[1].room == room || column[2].room == room) return true;
      return false;
    }
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox)
        if (GetCell(x + ox, y + oy).room == room) return true;
    return false;
  }

  void Clear() override;
  // The map keeps a few answers worked out from its cells between turns: the cells of the
  // room walked in last, the state its last refresh left behind, and whether any cell holds
  // water. Its own operations keep them in step; code that writes room bytes, or terrain
  // that may turn a cell into water, straight into the cells of a map already explored
  // (the floor's build, water poured on a cell) calls this afterwards.
  void ForgetKeptAnswers();
  // Background number of a floor-table background name, -1 when unknown.
  static int FindBackground(const std::string& name);
  void SetMonsterHouse(int room, const std::string& name);
  // Once per frame: the animation counters.
  int Animate(bool displayChanged = false);

  // ------------------------------------------------------------ objects and queries
  void SetObject(int x, int y, uint8_t code, uint16_t value, bool known);
  bool CanPlaceObject(int x, int y, uint8_t code) const;
  bool IsWaterCell(int x, int y) const override;
  void ForEachCellWithObject(uint8_t object,
                             const std::function<void(int x, int y, const SMapCell&)>& visit) const override;
  void CollectItemsOnWater(std::vector<uint16_t>& items) const override;
  // Calls `visit(x, y, cell)` for every cell holding object `code`, column by column (the
  // storage order). The object bytes of sixteen cells are tested at once and only a group
  // holding one is read cell by cell: floors hold few objects of a kind, and the turn asks
  // for some of them every turn.
  template <class Visit>
  void ForEachObjectCell(uint8_t code, Visit&& visit) const {
    const SMapCell* cells = cells_.data();
    const size_t n = cells_.size();
    auto take = [&](size_t k) {
      if (cells[k].object == code)
        visit(static_cast<int>(k / kHeight), static_cast<int>(k % kHeight), cells[k]);
    };
#if defined(__SSE2__)
    static_assert(sizeof(SMapCell) == 16 && offsetof(SMapCell, object) == 7);
    static_assert(kWidth * kHeight % 16 == 0);
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(code));
    for (size_t i = 0; i < n; i += 16) {
      const __m128i* p = reinterpret_cast<const __m128i*>(cells + i);
      __m128i any = _mm_cmpeq_epi8(_mm_loadu_si128(p), wanted);
      for (int k = 1; k < 16; ++k) any = _mm_or_si128(any, _mm_cmpeq_epi8(_mm_loadu_si128(p + k), wanted));
      if ((_mm_movemask_epi8(any) & (1 << offsetof(SMapCell, object))) == 0) continue;
      for (size_t k = i; k < i + 16; ++k) take(k);
    }
#else
    for (size_t i = 0; i < n; ++i) take(i);
#endif
  }
  // The cells holding the stairs, in storage order (column by column). The list is kept
  // between calls: a shopkeeper asks for it every turn, and a floor's stairs stay put
  // except through SetObject, a floor's build and an object sliding off its cell. Cells
  // may be written through GetCell, so a kept list is used only while every cell in it
  // still holds the stairs; otherwise the map is searched again. Code that writes the
  // stairs straight into a cell calls ForgetStairs afterwards.
  const std::vector<SPoint>& StairsCells() const;
  void ForgetStairs() { stairsKept_ = false; }
  int IsInMonsterHouseRoom(int x, int y) const;
  bool IsShopFloor(int x, int y) const override;
  void RevealObject(int x, int y) override;
  void InvalidateView() override;
  int GetViewInvalidations() const { return viewInvalidations_; }

  // 0 placed, 1 terrain not 5..9 or 19, 2 another object on the cell.
  int PlaceFirePillar(int x, int y, uint16_t value, int turns);
  void CountDownFirePillars();
  // Calls `visit(x, y, cell)` for every cell holding a fire pillar, column by column (the
  // storage order). Most floors hold none, and a floor is only walked while one may be
  // there (MayHoldPillars).
  template <class Visit>
  void ForEachPillar(Visit&& visit) {
    if (!mayHoldPillars_) {
      if (cachecheck::On()) CheckNoPillars();
      return;
    }
    for (size_t i = 0; i < cells_.size(); ++i)
      if (cells_[i].object == kObjectPillar)
        visit(static_cast<int>(i / kHeight), static_cast<int>(i % kHeight), cells_[i]);
  }
  // Whether a cell may hold a fire pillar: from the start of every floor (whatever its
  // build placed) and after every pillar placed through the map, until a count-down of
  // the pillars finds none left. Pillars come into play only through PlaceFirePillar and
  // SetObject; a floor's build may place them any way it likes.
  bool MayHoldPillars() const { return mayHoldPillars_; }

  // ------------------------------------------------------------ explored and seen
  void UpdateExplored(int x, int y);
  void ExploreWholeMap(bool showObjects);
  void ShowItemPositions();
  void RevealAllTraps();
  // Uncovers every hidden cell and shows the whole map without changing what the heroine
  // has seen. The caller marks the monster-house sleepers again afterwards.
  void RevealMap();
  // Automap glyph of one cell (only explored cells), and of the whole play box.
  void UpdateGlyph(int x, int y, bool showObjects);
  void RefreshAutomap(bool showObjects);

  // ------------------------------------------------------------ terrain changes
  void UncoverRoom(int room);
  // Uncovers a hidden cell; a hidden corridor opens along the direction (0..7), a hidden
  // room entirely.
  bool Uncover(int x, int y, int direction);
  // 0 dug, 1 outside the grid, 2 nothing to dig, 3 hidden passage, -1 not diggable.
  int DigWall(int x, int y);
  // 0 drained, 1 outside the grid, 2 walkable, -1 not water.
  int DrainCell(int x, int y);
  // Drains the water connected to (x, y) (left, up, right, down order of a flood).
  void DrainWater(int x, int y);
  // Water and ice dry to ground; puddles leave floor (13->7, 14->8, 15->9, 16->8, 17->9).
  void EvaporateWater();
  void FreezeWater();
  void CollapseWalls();
  // After a cell became walkable: rooms beside it grow over strips that span their side.
  void OnTerrainChanged(int x, int y);
  void RenumberRooms();

  // ------------------------------------------------------------ floor view (floor_view.cpp)
  // The view plane holds 13 x 11 tiles of 32 x 32 pixels as a ring: tile ((rc + i) mod 13,
  // (rr + j) mod 11) shows cell (viewLeft + i, viewTop + j).
  static constexpr int kViewColumns = 13;
  static constexpr int kViewRows = 11;
  struct SViewTile {
    int32_t cellX = 0, cellY = 0;
    uint8_t dark = 0;
    uint8_t edge = 0;  // neighbours in the lit room, bit 0 up then clockwise on screen
    uint8_t redraw = 1;
    uint8_t knownCopy = 0;
    uint16_t valueCopy = 0;
    uint8_t objectCopy = 0;
  };
  void InitViewTiles(const SViewSubject& who);
  void ScrollView(const SViewSubject& who);
  void SetBlackout(bool on);
  bool IsCellInView(int x, int y) const;
  int GetViewLeft() const { return viewLeft_; }
  int GetViewTop() const { return viewTop_; }
  const platform::CPlane& GetViewPlane() const { return viewPlane_; }
  // Tiles drawn into the view plane since the floor view started (for tests and tuning).
  int GetTilesDrawn() const { return tilesDrawn_; }
  void DrawFloorView(platform::CPlane& plane, SGameResource& game, const SViewSubject& who);
  // 1 when a corridor shows nothing lit (nothing drawn), else 0.
  int DrawDarkness(platform::CPlane& plane, const SViewSubject& who);
  void DrawFirePillar(platform::CPlane& plane, SGameResource& game, int x, int y, int ox, int oy);
  // The floor view's list of map images: the background number (tiles of image 300 +
  // number) of a floor-table "マップ背景" name, -1 when the name is unknown.
  int GetMapImageNumber(const std::string& name) const override { return FindBackground(name); }

  // ------------------------------------------------------------ automap (automap_draw.cpp)
  static constexpr std::array<uint32_t, 9> kAutomapPalette = {
      0xD0D0D0, 0xFFFFFF, 0xA0A000, 0x00C000, 0xFF0000, 0x00FFFF, 0xFF8000, 0xFFFF00, 0xBF7F00};
  struct SMapArea {
    int left = 0, top = 0, w = 0, h = 0;
  };
  SMapArea GetMapArea(bool forCursor) const;
  void UpdateObjectMarks(SGameResource& game);
  SPoint ToScreenCell(int x, int y) const;
  void SetCursor(int x, int y);
  void MoveCursor(int dx, int dy);
  // The terrain layer (full 1: full-map mode over a cleared screen) and the marks layer.
  void DrawAutomap(platform::CPlane& plane, bool full);
  // heroineOnly (she is blind or hallucinating) draws her mark alone; a locked view's cell
  // (look-around, x -1 none) gets the cup mark either way.
  void DrawAutomapMarks(platform::CPlane& plane, SGameResource& game, bool heroineOnly,
                        SPoint lockedCell = {-1, -1});
  // Top-left pixel of automap-area cell (i, j) on a surface of the given width, in the
  // 320 x 240 layout (the caller doubles it for the 640 x 480 display).
  SPoint AutomapPixel(int surfaceWidth1x, int i, int j) const;
  // The full-map view's guides through the cursor (automap_guides.cpp): a cross, or the
  // two diagonals; long ones cross the whole map, short ones stay near the cursor.
  void DrawCrossGuide(platform::CPlane& plane, bool longGuide);
  void DrawDiagonalGuide(platform::CPlane& plane, bool longGuide);
  // The full map's status line: the floor's notes and the cursor's cell.
  void DrawFullMapStatus(platform::CPlane& plane);
  // The guides' grey, pulsing with the wave, and their offset for an even explored box.
  uint32_t GuideColor() const;
  SPoint GuideOffset() const;

  // Rebuilds the monster-zone bytes from the monsters of the roster.
  void MarkMonsterZones(const SGameResource& game);

  // ------------------------------------------------------------ cell lists
  void RebuildRoomExits();
  void AddExitsOfCell(int x, int y);
  void GetPointsOfKind(std::vector<SPoint>& out, int room) const;
  // The exits of the room a character at (x, y) can use to leave; `isObstacle` tells
  // whether a cell holds an obstacle (an object or a paralysed character).
  void GetUsableExits(std::vector<SPoint>& out, int room, int x, int y,
                      const std::function<bool(int, int)>& isObstacle) const;
  void KeepPointsBesideRoom(std::vector<SPoint>& points, int x, int y, uint16_t key);
  static void ShufflePoints(std::vector<SPoint>& points, CRand& rand);
  // Cells around (x, y) of terrain minTerrain or more: size 0 the cell, 1 the 3 x 3
  // square, 2 also the ring of the 5 x 5 square (ring cells behind walls dropped); order
  // -1 or a facing direction puts the cells nearest to it first.
  void CollectAreaCells(std::vector<SPoint>& out, int x, int y, int minTerrain, int size,
                        int order) const;

  // ------------------------------------------------------------ floor state
  int32_t background = 0;
  uint8_t lavaFloor = 0;
  uint8_t iceFloor = 0;
  uint8_t softWallFloor = 0;
  SPoint stairsCell{-1, -1};
  SPoint bonusStairsCell{-1, -1};
  int32_t monsterHouseRoom = -1;
  std::string monsterHouseName;
  int32_t shopRoom = -1;
  std::set<int> specialRooms;
  uint8_t fixedMap = 0;
  uint8_t darkFloor = 0;
  uint8_t floorRevealed = 0;
  uint8_t monsterPositionsKnown = 0;
  uint8_t corridorsVisible = 0;
  uint8_t itemPositionsKnown = 0;
  uint8_t anyPositionKnown = 0;
  uint8_t roomLit = 0;
  // Set when a wall holding the bonus stairs is dug or collapses; the dungeon scene
  // announces them and clears it.
  uint8_t bonusStairsExposed = 0;
  uint8_t recentre = 1;
  // Animation counters.
  int ringColumn = 0;
  int ringRow = 0;
  int frameCounter = 0;
  int lastWaterFrame = -1;
  int lastCircleFrame = -1;
  int counter64 = 0;
  SCellRect litBox{255, 255, 0, 0};
  // Darkness state.
  uint8_t hardShadows = 0;
  uint8_t blind = 0;
  uint8_t blackout = 0;
  // Explored box, left -1 while nothing is explored.
  SCellRect exploredBox{-1, 0, 0, 0};
  uint8_t stairsKnown = 0;
  std::vector<SPoint> allyCells;
  SPoint boxCell{-1, -1};
  int blinkCounter = 0;
  SPoint automapCursor{0, 0};
  int wave = 0;
  // Output of the roster's and the population's cell searches.
  std::vector<SPoint> scratch;
  uint8_t redrawAll = 0;
  // The map's one-shot sound (the bonus stairs came to light): the dungeon scene plays
  // sound effect 102 once when this is set, and clears it.
  uint8_t soundRequest = 0;
  // Any of them set: the darkness is drawn before the characters; the third also rules
  // how the characters are drawn while the heroine is blind.
  std::array<uint8_t, 3> darknessOrder{};
  // The floor rectangle the look-around cursor stays inside.
  SCellRect lookCursorRect{0, 0, kWidth - 1, kHeight - 1};

  // Reads and clears the sound request.
  bool TakeSoundRequest() {
    const bool set = soundRequest != 0;
    soundRequest = 0;
    return set;
  }
  // Reads and clears the bonus-stairs-exposed flag.
  bool TakeBonusStairsExposed() {
    const bool set = bonusStairsExposed != 0;
    bonusStairsExposed = 0;
    return set;
  }
  bool IsSpecialRoom(int room) const { return fixedMap != 0 || specialRooms.count(room) != 0; }
  const std::multimap<int, SPoint>& GetRoomExits() const { return roomExits_; }

 private:
  // The bonus stairs came out of their wall: the flag for the scene's word, and the sound.
  void ExposeBonusStairs();
  // The floor tests read the automap glyphs and the view tiles, which nothing outside the
  // map's own drawing needs, through it (tests/support/map_control_probe.h).
  friend struct SMapControlProbe;
  struct SRun {
    int start = 0;
    int end = -1;  // empty when end < start
  };
  SMapCell& Cell(int x, int y) { return cells_[static_cast<size_t>(x) * kHeight + y]; }
  const SMapCell& Cell(int x, int y) const {
    return cells_[static_cast<size_t>(x) * kHeight + y];
  }
  void UncoverCell(SMapCell& cell);
  void ExploreNeighbours(int x, int y);
  // The room part of UpdateExplored: the quick refresh of a room whose cells and their
  // rings are all explored (false, nothing done, when one is not), and the full walk.
  // The columns hold one bit per row of the room's cells within the bounds.
  // The refresh also gives the box of the cells it showed, when it ran.
  bool RefreshExploredRoom(const std::array<uint64_t, kWidth>& roomColumns, int left, int right,
                           SCellRect* shownBox = nullptr);
  void ExploreRoom(const std::array<uint64_t, kWidth>& roomColumns, int left, int right, int top,
                   int bottom);
  // True when the quick refresh applied (its result stands); shownBox as above.
  bool CheckRoomRefresh(const std::array<uint64_t, kWidth>& roomColumns, int left, int right, int top,
                        int bottom, SCellRect* shownBox);
  // The cells of a room, one bit per row (rows 1..42) per column (1..62), from the record
  // when it still holds, else scanned anew.
  struct SRoomCells {
    int room = -1;
    uint32_t epoch = 0;
    int first = 0, last = -1;  // the columns holding its cells
    std::array<uint64_t, kWidth> columns{};
  };
  const SRoomCells& RoomCellsOf(uint8_t room);
  // What a room's refresh read and wrote, as it left them: over the box of the cells
  // shown, grown by one for the neighbours their glyphs read, the glyphs and the cells'
  // bytes it reads or writes (terrain, room, marks and objects of a cell shown; terrain
  // and explored mark of a neighbour), with the explored box and the stairs mark. While
  // all of it stands, a refresh of the same room cells would write what is there already.
  struct SRoomShown {
    bool valid = false;
    std::array<uint64_t, kWidth> roomColumns{};  // the room cells it took, one bit per row
    SCellRect box{0, 0, -1, -1};
    std::array<uint64_t, kWidth> shown{};  // the cells shown, one bit per row
    std::vector<SMapCell> cells;  // column by column over the box, masked
    std::vector<uint16_t> glyphs;
    SCellRect exploredBox{-1, 0, 0, 0};
    uint8_t stairsKnown = 0;
  };
  void KeepRoomShown(const std::array<uint64_t, kWidth>& roomColumns, const SCellRect& shownBox);
  bool RoomShownStands(const std::array<uint64_t, kWidth>& roomColumns) const;
  // Whether any cell holds water, worked out again when unknown.
  bool MayHoldWater() const;
  // The parts of UpdateGlyph: the seen mark and the object marks, the glyph, the box.
  void ShowCell(SMapCell& cell, bool showObjects);
  uint16_t GlyphOf(int x, int y, const SMapCell& cell) const;
  void GrowExploredBox(int x, int y);
  SRun FindJoinRun(int fixed, int around, bool alongRow, int room) const;
  bool GrowRooms(int x, int y);
  SRun FindRoomRun(int fixed, int around, bool alongRow, const std::set<int>& finished) const;
  void GrowRoomRect(int x, int y, const std::set<int>& finished);
  void FillRoomArea(int x, int y, uint16_t key);
  void RemovePillar(SMapCell& cell);
  // The check of the kept "no pillar" answer against the cells.
  void CheckNoPillars() const;
  bool IsClosed(int x, int y) const { return GetCell(x, y).terrain <= 2; }

  void FindStairsCells(std::vector<SPoint>& out) const;

  std::array<SMapCell, kWidth * kHeight> cells_;
  mutable SMapCell scratchCell_;
  mutable std::vector<SPoint> stairs_;
  mutable bool stairsKept_ = false;
  bool mayHoldPillars_ = true;
  // Bumped by everything that may change a room byte: a kept room record of an older
  // epoch is scanned anew.
  uint32_t roomsEpoch_ = 1;
  SRoomCells roomCells_;
  SRoomShown roomShown_;
  // 0 unknown, 1 no cell holds water, 2 some cell may.
  mutable uint8_t waterState_ = 0;
  std::array<uint16_t, kWidth * kHeight> glyphs_{};
  // The automap's terrain layer as last drawn: the colours to blend, keyed by everything
  // they were worked out from, so that a floor standing still draws it from the kept plane
  // in one small operation instead of gathering thousands of pixels every frame. A copied
  // map starts without it.
  struct SAutomapLayer {
    platform::CPlane plane;        // the colour (top byte set) of each pixel to blend, 0 elsewhere
    std::vector<uint32_t> key;     // what the colours were worked out from
    platform::Rect bounds;         // the pixels set
    // This frame's key and marks, gathered into storage kept from frame to frame: a frame
    // of the floor allocates none of it.
    std::vector<uint32_t> nextKey;
    platform::CPixelBatch marks;
    SAutomapLayer() = default;
    SAutomapLayer(const SAutomapLayer&) {}
    SAutomapLayer& operator=(const SAutomapLayer&) { return *this; }
  };
  SAutomapLayer automapLayer_;
  std::multimap<int, SPoint> roomExits_;
  // The room-area cache of KeepPointsBesideRoom: 0 not visited, 1 outside, 2 inside.
  uint16_t areaKey_ = kNoId;
  int areaX_ = 0;
  int areaY_ = 0;
  std::array<uint8_t, kWidth * kHeight> area_{};
  int viewInvalidations_ = 0;
  // Floor view.
  void LoadViewTile(int tx, int ty, int cx, int cy);
  void UpdateDarkness(const SViewSubject& who);
  void DrawViewTile(int tx, int ty, bool halfBright, bool hideUnseen);
  void DrawTileObject(int tx, int ty, bool halfBright, SGameResource& game, const SViewSubject& who);
  SViewTile& Tile(int tx, int ty) { return viewTiles_[static_cast<size_t>(tx) * kViewRows + ty]; }
  std::array<SViewTile, kViewColumns * kViewRows> viewTiles_{};
  int viewLeft_ = 0;
  int viewTop_ = 0;
  platform::CPlane viewPlane_;
  int tilesDrawn_ = 0;
};

// The floor map the game state owns.
CMapControl& MapOf(SGameResource& game);
const CMapControl& MapOf(const SGameResource& game);
