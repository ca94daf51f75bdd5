// The random floor generator: lays terrain, rooms, corridors, special rooms, stairs and a
// box into the game's map, has the floor populated and hands the map its per-floor flags.
// `Make` is a phase machine; every step draws from the game's one generator in a fixed
// order and count, because replays rebuild each floor from its seeds.
//
// The generation area is the 54 x 36 window of the map whose area cell (x, y) is map
// cell (x + 5, y + 4); every generation step works in area cells through
// CMapControl::GetAreaCell. The area is cut into a grid of up to 9 x 6 sections; rooms
// are laid in some of them and linked by corridors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "floor/floor_population.h"
#include "floor/map_control.h"
#include "game/geometry.h"

class CErrorLog;
class CFile;
class CRand;
struct SGameResource;
struct SDungeonFloorData;
struct SChance;

// One section of the grid, or (in the second array) the room laid inside it.
struct SFloorSection {
  // Section: 0 out of use, 1 usable, 2 room, 3 corridor junction, 4 isolated room.
  // Room record: the room number.
  int32_t kind = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  // Room record: 0..3 doors of its own down and right links, 4..7 doors of links coming
  // from the left and from above.
  std::array<SPoint, 8> doors{};
  // Merge links: 1 up, 2 left, 4 down, 8 right; 16 the top-left of a 2 x 2 block.
  uint8_t links = 0;
  // Corridor links, the first 0 ends them: 4 down, 8 right, 16 the half bit, 32 wide.
  std::array<uint8_t, 4> corridors{};
  int32_t value = 0;  // room value: the role a decorator gave the room
  uint8_t hidden = 0;

  SFloorSection() { doors.fill({-1, -1}); }
};

enum SpecialRoomRole : int {
  kRoleNone = 0,
  kRoleMaze = 1,
  kRoleMonsterHouse = 2,
  kRoleShop = 3,
  kRoleTreasure = 4,
  kRolePillar = 5,
  kRoleCount = 7,
};

// The floor's terrain style: 1..19 ordinary, 30/31 ice, 32/33 lava, 34 the pattern floor,
// or the background the floor table names. Uses its own generator: any floor may be asked
// at any time without touching the game's draws.
int ChooseFloorLayoutKind(const SGameResource& game, int floor, int sub);

class CFloorGenerator {
 public:
  static constexpr int kColumns = 9;
  static constexpr int kRows = 6;
  static constexpr int kAreaWidth = CMapControl::kAreaWidth;
  static constexpr int kAreaHeight = CMapControl::kAreaHeight;
  static constexpr int kAttemptLimit = 1000;
  // Merge link bits of SFloorSection::links; kBlock marks the top-left of a 2 x 2 block.
  static constexpr uint8_t kUp = 1, kLeft = 2, kDown = 4, kRight = 8, kBlock = 16;
  // Corridor link bits of SFloorSection::corridors.
  static constexpr uint8_t kLinkDown = 4, kLinkRight = 8, kHalf = 16, kWide = 32;
  // The side of a room a door is chosen on.
  static constexpr int kDirDown = 0, kDirLeft = 2, kDirUp = 4, kDirRight = 6;

  struct SRoleSlot {
    bool requested = false;
    int32_t column = -1;
    int32_t row = -1;
  };
  struct SWaterSplit {
    bool requested = false;
    int32_t column = -1;
    int32_t row = -1;
    bool across = false;
  };
  // Area rectangle, right and bottom exclusive.
  struct SBounds {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };

  CFloorGenerator();

  // Builds one random floor; 0 built, 1 when the attempt limit was reached. Without
  // `useFixedSeed` the floor setting 固定乱数 is ignored and the given seeds are used.
  int Make(SGameResource& game, IFloorPopulation& population, uint32_t seedA, uint32_t seedB,
           bool useFixedSeed = true);
  // The floor entry's loop: Make until a floor is built, both seeds growing by one after
  // each failure, for at most `maxCalls` calls. A fixed-seed floor derives the same seeds
  // on every call, so after its first failure "ダンジョンが作成できませんでした" is shown
  // once and the caller's seeds are used from then on; the same message is shown when
  // every call failed. 0 built, 1 not built.
  int BuildFloor(SGameResource& game, IFloorPopulation& population, uint32_t seedA,
                 uint32_t seedB, int maxCalls = 65536);
  // How a failure is shown; tests replace it.
  void (*errorBox)(std::string_view text) = nullptr;

  // Called at every pass through phase 0 (the pause that lets long retry runs yield);
  // null pauses nothing.
  void (*phasePause)() = nullptr;

  // ---------------------------------------------------------------- results
  int GetAttempts() const { return attempts_; }
  int GetLayoutKind() const { return layoutKind_; }
  int GetNamedLayout() const { return namedLayout_; }
  int GetRoomCount() const;
  SPoint GetStairsCell() const { return stairs_; }
  SPoint GetBoxCell() const { return boxCell_; }
  const SFloorSection& Section(int c, int r) const { return sections_[c * kRows + r]; }
  const SFloorSection& Room(int c, int r) const { return rooms_[c * kRows + r]; }
  int GetColumns() const { return columns_; }
  int GetRows() const { return rows_; }
  const SRoleSlot& GetRole(int role) const { return roles_[role]; }
  const SWaterSplit& GetWaterSplit(int i) const { return splits_[i]; }
  int GetWaterwayLevel() const { return waterway_; }

  // ---------------------------------------------------------------- the steps
  void ClearRequests();
  void ResetArea(SGameResource& game);
  void ApplyFloorOptions(SGameResource& game);
  void RequestMonsterHouse(SGameResource& game, bool roll);
  void BuildSectionGrid(SGameResource& game, bool small);
  bool LaySectionGrid(int columns, int rows, int width, int height);
  void LayDefaultSectionGrid(int columns, int rows, int width, int height);
  bool TryRemoveSection(int c, int r);
  void AssignRooms(SGameResource& game);
  void MergeRooms(SGameResource& game);
  void LinkSections(SGameResource& game);
  void AddCorridorLinks(SGameResource& game, bool forced);
  bool CheckReachability(bool relaxed);
  void CollectIsolatedGroups(CRand& rand);
  void CarveRooms(SGameResource& game);
  void CarveCorridors(SGameResource& game);
  void DecorateRooms(SGameResource& game);
  void AddUnbreakableWalls(SGameResource& game);
  void SplitRoomsWithWater(SGameResource& game);
  int PlaceStairs(SGameResource& game);
  int PlaceBox(SGameResource& game, int x, int y);
  bool CheckMap(SGameResource& game);
  void Populate(SGameResource& game);
  int FixCharacterPositions(SGameResource& game);
  void ChooseSpecialtyShop(SGameResource& game);

  // A fixed map text: 0 laid (the phase is then 12 or 14), 1 when the file cannot be read
  // or holds no grid line.
  int ReadMapText(const std::string& path, SGameResource& game);
  // The same for a text already read (its name for the log's lines), its errors into `log`.
  int LayMapText(CFile& file, const std::string& path, SGameResource& game, CErrorLog& log);
  int PlaceMapObject(int x, int y, uint8_t object, uint16_t value, uint8_t known,
                     uint8_t counter, SGameResource& game, int xOffset, int yOffset);
  // A map cell for the stairs of a map text whose own stairs cell cannot hold them: a
  // room cell drawn from the game's generator, outside the map's shop and monster house
  // (`avoidedRooms`, -1 for none) where it can be, else the first cell that takes them;
  // {-1, -1} when no cell does.
  SPoint ChooseFallbackStairsCell(SGameResource& game, std::array<int, 2> avoidedRooms);
  // "x,y" in the text's coordinates: 0 valid (the largest x and y grow to it); 1 x not a
  // number, 2 x outside 0..53, 3 y not a number, 4 y outside 0..35.
  static int ParseMapPosition(const std::string& text, int& x, int& y, int& largestX,
                              int& largestY);
  // Only for tests and tools that run one step alone.
  void SetPopulation(IFloorPopulation& population) { population_ = &population; }

  // The two floors laid by hand: the camp's item storage as a floor (0 built, 1 when the
  // storage keeper cannot be created) and a goal floor of the dungeon (always 0).
  int BuildStorageFloor(SGameResource& game, IFloorPopulation& population);
  int BuildPatternFloor(SGameResource& game, IFloorPopulation& population);

  // ---------------------------------------------------------------- shared routines
  // Room cells of a map rectangle, shuffled: no object, room not 255, terrain 5..19
  // (floor-only: exactly 5; any-cell: objects allowed).
  static void CollectRoomCells(std::vector<SPoint>& out, CMapControl& map, int x0, int y0,
                               int width, int height, int roomFilter, CRand& rand,
                               bool floorOnly, bool anyCell);
  SBounds GetRoomBounds(int c, int r, CMapControl& map) const;
  static void FillArea(CMapControl& map, int x, int y, int width, int height, int room,
                       uint8_t terrain, uint8_t pending, bool force);
  static void ClearArea(CMapControl& map, int x, int y, int width, int height);
  void DrawCorridor(CMapControl& map, int x1, int y1, int x2, int y2, int direction,
                    uint8_t terrain, CRand& rand, uint8_t pending, bool force, bool wallOnly);
  void DrawWideCorridor(CMapControl& map, int x1, int y1, int x2, int y2, int direction,
                        uint8_t terrain, CRand& rand, uint8_t pending, bool force);
  void RandomWalkTerrain(SGameResource& game, int x, int y, SBounds rect, int n,
                         uint8_t terrain, bool safe);
  bool IsRectangularGroup(int c, int r) const;
  int GetWaterSplitIndex(int c, int r) const;
  bool IsWaterSplitSection(int c, int r) const { return GetWaterSplitIndex(c, r) >= 0; }
  int FindRoomValue(int c, int r) const;
  void PaintRoomValue(int c, int r, int value);
  void PaintRoomNumber(int c, int r, int number);

  // The builder of a named layout (1..20); 0 done with the next phase set, 1 failure.
  int BuildLayout(SGameResource& game, int layout);
  int SplitFloorInto(SGameResource& game, int columns, int rows);

  // Maze carvers over area bounds (right and bottom exclusive; odd sizes of at least 5).
  void CarveMazeByWalls(CMapControl& map, SBounds bounds, CRand& rand);
  void CarveMazeByDigging(CMapControl& map, SBounds bounds, CRand& rand);

 private:
  struct SGroupTable {
    std::array<int, kColumns * kRows> size{};
    std::array<int, kColumns * kRows> role{};
  };
  struct SMazeGrid;

  SFloorSection& Sec(int c, int r) { return sections_[c * kRows + r]; }
  SFloorSection& Rm(int c, int r) { return rooms_[c * kRows + r]; }
  bool InGrid(int c, int r) const { return c >= 0 && r >= 0 && c < columns_ && r < rows_; }
  int Draw(CRand& rand, int n) const;
  int DrawRange(CRand& rand, int a, int b) const;

  // Sections, links and groups.
  void CollectGroup(int c, int r, std::vector<int>& out) const;
  // The sections of CollectGroup's group as bits by section index (c * kRows + r), worked
  // out without a list: the link counts ask it of the shop's group at every section.
  uint64_t GroupBits(int c, int r) const;
  // GroupBits of the shop's section (which must be in the grid). Kept while corridor links
  // are added, which join sections by corridors and leave the links that make groups alone.
  uint64_t ShopGroupBits() const;
  void RecountGroup(SGroupTable& groups, int c, int r) const;
  void SetUpGroups(SGroupTable& groups) const;
  void ChooseStairsSection(std::vector<SPoint>& candidates, bool stairsInHouse, CRand& rand);
  int CountCorridorLinks(int c, int r) const;
  int GetLinkLimit(int c, int r) const;
  void WalkSections(std::vector<uint8_t>& marks, std::array<uint8_t, 2>& halfMarks, int c,
                    int r, int side, bool half) const;
  int HalfOf(int split, int side, bool half) const;
  void KeepHiddenRoomsApart();
  // Layout builders.
  void ChooseStairsRoom(CRand& rand);
  bool GridAttemptLoop(SGameResource& game, int minColumns, int minRows, bool presetLast);
  void ConvertWalkToCorridors();
  // A depth-first walk over the grid leaving direction bits in the links bytes; `single`
  // clears them first and fails when the walk would branch.
  bool WalkGrid(CRand& rand, bool single);
  // Chooses the stairs among the room sections and resumes the common steps at `nextPhase`.
  int ResumeAfterStairsRoom(CRand& rand, int nextPhase);
  void MaybeMakeBigRoomIce(SGameResource& game);
  // Merges a section with its neighbour in `direction` (0 up, 1 left, 2 down, 3 right).
  void JoinSections(int column, int row, int direction);
  bool IsBorderSection(int column, int row) const;
  void LayCentredRoom(CMapControl& map, int width, int height);
  // The treasure room, when requested, in a section off the border.
  void PlaceInnerTreasure(CRand& rand);
  // A grid with rooms assigned, every section then a room (or else a junction), and a
  // branching walk over it; false when either failed.
  bool LayWalkedGrid(SGameResource& game, bool everySectionRoom);
  // The floor split layouts cut the lattice after a column or a row.
  void CutAfterColumn(int column);
  void CutAfterRow(int row);
  void EmptySection(int column, int row);
  void SplitAtMiddleColumn();
  void SplitAtMiddleRow();
  // One builder per named layout; each returns as BuildLayout does.
  int BuildBigRoomLayout(SGameResource& game);
  int BuildBigMazeLayout(SGameResource& game);
  int BuildSpiralLayout(SGameResource& game);
  int BuildRingLayout(SGameResource& game, bool merged);
  int BuildUnbranchedLayout(SGameResource& game);
  int BuildShapedBigRoomLayout(SGameResource& game);
  int BuildMazeCorridorLayout(SGameResource& game);
  int BuildCentralBigRoomLayout(SGameResource& game);
  int BuildFourRoomRingLayout(SGameResource& game);
  int BuildRoomLatticeLayout(SGameResource& game);
  int BuildCorridorLatticeLayout(SGameResource& game);
  int BuildRingCorridorLayout(SGameResource& game);
  int BuildNoCorridorLayout(SGameResource& game);
  int BuildFloorSplitLayout(SGameResource& game, int layout);
  // Carving.
  void TurnDeadEndsIntoRooms(SGameResource& game);
  void NumberRooms();
  void CarveSectionRoom(SGameResource& game, int c, int r, bool oddRoomWanted);
  // Rooms close together reach into each other.
  void StretchCloseRooms(SGameResource& game);
  // Merged rooms: the cells between linked rooms filled, first in scan order, then backwards.
  void FillMergedRooms(CMapControl& map);
  void GrowMergedRoomRecords();
  // A merged maze or pillar room keeps an odd size.
  void KeepMergedRoomsOdd(CMapControl& map);
  void WidenCorridors(SGameResource& game);
  void PlaceJunction(SGameResource& game, int c, int r);
  void AlignCloseDoors(int c, int r, int nc, int nr, bool down, SPoint& start, SPoint& end,
                       CRand& rand);
  void CarveCorridor(SGameResource& game, int c, int r, int i);
  SPoint ChooseDoor(int c, int r, int direction, bool half, CRand& rand);
  SPoint FindChannelEnd(int c, int r, int x, int y, int side) const;
  // SplitRoomsWithWater's steps.
  void DigSplitChannels(CMapControl& map, CRand& rand);
  std::vector<SPoint> PourLakes(CMapControl& map, CRand& rand);
  void LeadChannelsAway(CMapControl& map, CRand& rand, std::vector<SPoint>& rivers);
  void RunRiversToBorder(CMapControl& map, CRand& rand, const std::vector<SPoint>& rivers);
  // Special rooms.
  void CollectDecoratableRooms(std::vector<SPoint>& out, CRand& rand, bool rectangularOnly,
                               bool houseAllowed);
  int CollectGroupDoors(std::vector<SPoint>& out, int c, int r) const;
  void MakeMonsterHouse(SGameResource& game);
  void MakeShop(SGameResource& game);
  int PrepareShopRoom(SGameResource& game, int c, int r);
  void MakeTreasureRoom(SGameResource& game);
  void MakeMazeRoom(SGameResource& game);
  void MakePillarRoom(SGameResource& game);
  int MakePillarGrid(SGameResource& game, int c, int r);
  void RoundRoomCorners(SGameResource& game);
  void RoundRoomCorner(int corner, int a, int b, int u, int v, const SFloorSection& room,
                       SBounds rect, CMapControl& map, CRand& rand);
  void MakePondRooms(SGameResource& game);
  int MakePondRoom(SGameResource& game, int c, int r, bool large);
  void MakePuddleRooms(SGameResource& game);
  // Stairs and the check.
  int PlaceGroupWarps(CMapControl& map, CRand& rand);
  void FloodReachable(CMapControl& map, std::vector<uint8_t>& marks, int x, int y) const;
  void ScatterFloorVariant(SGameResource& game, int x, int y, SBounds rect, int n);
  int PlaceAllies(SGameResource& game);
  // The steps of CheckMap, in its order.
  void MarkDoorSides(CMapControl& map);
  bool CheckReachable(SGameResource& game);
  void FinishTerrain(CMapControl& map, bool box);
  void ScatterRoomVariants(SGameResource& game);
  bool PlaceHeroine(SGameResource& game, int stairsRoom);
  void WriteMaze(CMapControl& map, SBounds bounds, const SMazeGrid& grid);
  // Map texts: the stairs at the text's cell or a fallback one, and the special rooms the
  // text named, filled now or (with ランダム配置) by the common steps.
  void PlaceMapStairs(SGameResource& game, SPoint stairs, SPoint offset,
                      std::array<int, 2> avoidedRooms);
  void SetMapTextRooms(CMapControl& map, bool randomPlacement, int houseRoom, int shopRoom);
  // Publishing.
  void MarkShopFloor(SGameResource& game);
  void HidePendingCells(SGameResource& game);
  void Publish(SGameResource& game);
  // Population steps.
  void GiveRewardItems(SGameResource& game);
  void PlaceFixedItems(SGameResource& game);
  void PlaceListedMonsters(SGameResource& game, const std::vector<SMonsterSpec>& specs,
                           int count, bool boss);
  int StockShop(SGameResource& game, int c, int r);
  void PopulateMonsterHouse(SGameResource& game, int c, int r);
  // Populate's steps in their order. The treasure room is false when it has no cell.
  bool FillTreasureRoom(SGameResource& game);
  void MakeRequestedShop(SGameResource& game);
  void MakeMapTextShop(SGameResource& game);
  void AddRequestedBox();
  void FillMonsterHouse(SGameResource& game);
  void ScatterItemsAndMoney(SGameResource& game);
  void ScatterTraps(SGameResource& game);
  void PlaceSplitRoomTraps(SGameResource& game);
  // Returns how far the walk over the shuffled room cells went; the ice pillars go on from
  // there.
  size_t ScatterMonsters(SGameResource& game);
  void PlaceIcePillars(SGameResource& game, size_t walk);
  void SoakAndFreezeItems(SGameResource& game);

  IFloorPopulation* population_ = nullptr;
  int phase_ = 0;
  int attempts_ = 0;
  int layoutKind_ = 0;
  int namedLayout_ = 0;
  int waterway_ = 0;
  bool iceFloor_ = false;
  bool bigRoomFloor_ = false;
  bool lavaFloor_ = false;
  bool patternFloor_ = false;
  std::array<SRoleSlot, kRoleCount> roles_{};
  int forcedLayout_ = 0;
  int mapTextHouseRoom_ = -1;
  int mapTextShopRoom_ = -1;
  int houseRoom_ = -1;
  std::string houseName_;
  int shopRoom_ = -1;
  std::array<SPoint, 2> keeperCells_{SPoint{-1, -1}, SPoint{-1, -1}};
  bool shopFloorLimit_ = false;
  int mazeMaxArea_ = 0;
  bool darkFloor_ = false;
  std::array<SFloorSection, kColumns * kRows> sections_{};
  // ShopGroupBits kept by AddCorridorLinks for its own calls (valid while shopGroupKept_).
  uint64_t shopGroup_ = 0;
  bool shopGroupKept_ = false;
  std::array<SFloorSection, kColumns * kRows> rooms_{};
  int columns_ = 0;
  int rows_ = 0;
  SPoint stairs_{0, 0};
  bool boxRequested_ = false;
  SPoint boxCell_{-1, -1};
  std::array<SWaterSplit, 3> splits_{};  // records 1 and 2; 0 unused
  std::vector<SPoint> starts_;
  std::array<SPoint, 3> channelEnds1_{};
  std::array<SPoint, 3> channelEnds2_{};
  bool shopMade_ = false;
};
