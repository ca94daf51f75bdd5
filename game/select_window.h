// The select window stack every menu is built from. One CSelectWindow holds an ordered
// list of windows (oldest first; the last is the top). A window has text items, optional
// sprites and labels, a type that fixes its layout and cursor movement, and a level:
// sub-menus open one level up, the top level is drawn focused and takes the keys, the
// level below it is drawn dimmed. Windows are drawn into one screen-sized window plane
// that the scene composites over itself; callers redraw after changing items or cursors.
//
// Positions and sizes are in units of the 320x240 screen; the plane and every draw into
// it are doubled in the double-size display. Item colours are 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/window_draw.h"
#include "platform/plane.h"
#include "shell/input_buttons.h"

struct SGameResource;

struct SWindowItem {
  std::string text;
  uint32_t color = 0xFFFFFF;
  bool selectable = true;
};

struct SWindowSprite {
  int32_t image = 0;
  int32_t x = 0, y = 0;                 // screen units
  platform::Rect source;                // left, top, right, bottom
};

struct SWindowLabel {
  std::string text;  // one character is shown
  int32_t x = 0, y = 0;
  int32_t kind = 0;  // 0 or 1
  bool mark = false;
};

// Layout and key behaviour of a window.
enum WindowType : int32_t {
  kWindowList = 0,
  kWindowPagedList = 1,
  kWindowCommandGrid = 2,
  kWindowDisplay = 3,
  kWindowIconList = 5,
  kWindowTwoColumn = 6,
  kWindowKanaGrid = 7,
  kWindowYesNo = 8,
  kWindowIndentedPagedList = 9,
  kWindowText = 10,
  kWindowItemCategory = 11,
  kWindowThreeLine = 12,
  kWindowInset = 13,
  kWindowTwoLine = 14,
};

struct SWindowRecord {
  std::vector<SWindowItem> items;
  std::vector<SWindowSprite> sprites;
  std::vector<SWindowLabel> labels;
  int32_t type = -1;
  int32_t x = -1, y = -1;
  int32_t width = 0, height = 0;
  int32_t rows = 0;
  int32_t indent = 0;
  // Item (or entry) index; negative: no cursor; at or past the item count: hidden.
  int32_t cursor = 0;
  int32_t level = 0;
  bool proportionalFont = true;
  bool dirty = true;
  std::vector<int32_t> columnWidths;

  // Type, position and level of a new window placed on a stack whose last level is
  // `lastLevel` (0 for an empty stack).
  void SetPlacement(int32_t windowType, int32_t px, int32_t py, int32_t lastLevel, bool newLevel);
  // x or y of -1 becomes the centred position on the 320x240 screen.
  void CentreIfUnplaced();
  platform::Rect ScreenRect() const { return {x, y, x + width, y + height}; }
};

// The cursor after one key of `mask` on a window of `type` with n items (n >= 1), height
// and cursor c. Returns c when no key of the type moves it. The move itself as a plain
// rule; the hidden-cursor start and the sounds are CSelectWindow::HandleKeys'.
int32_t MoveWindowCursor(int32_t type, int32_t n, int32_t height, int32_t c, uint32_t mask);

// The text colour of an item in a dimmed (unfocused) window: its colour at half brightness.
// A grey line dims as a white one does: halved, its grey would match the dimmed panel
// wherever the panel lets a light floor through, and only its dark shadow would show.
uint32_t DimmedItemColor(uint32_t color);

// The cursor a hidden cursor becomes before the move (hidden-cursor mode 0, 1 or 2), or
// `kNoStart` when the keys do not place it.
inline constexpr int32_t kNoStart = -1000;
int32_t HiddenCursorStart(int32_t type, int32_t mode, uint32_t mask);

// The status panel's dungeon-name tag: cut after the character that reaches byte 11 of
// the tag (simple) or 19 (full, which starts with "["), ".." behind a cut name, then "]".
std::string MakeStatusNameTag(const std::string& name, bool full);

class CSelectWindow : public IWindowDraw {
 public:
  CSelectWindow() = default;
  ~CSelectWindow() override = default;

  // ---------------------------------------------------------------- creation
  // Each answers 0; the typed variants answer 1 when afterwards the stack is empty.
  int CreateWindow(int32_t x, int32_t y, bool newLevel, const std::string& text, int32_t width,
                   int32_t rows, int32_t cursor, bool colorPrefix);
  int CreatePagedList(int32_t x, int32_t y, bool newLevel, const std::string& text, int32_t width,
                      int32_t rows, int32_t cursor, bool colorPrefix);
  int CreateIndentedPagedList(int32_t x, int32_t y, bool newLevel, const std::string& text,
                              int32_t width, int32_t rows);
  int CreateInsetList(int32_t x, int32_t y, bool newLevel, const std::string& text, int32_t width,
                      int32_t rows);
  int CreateIconList(int32_t x, int32_t y, bool newLevel, const std::string& text, int32_t width,
                     int32_t rows, int32_t cursor);
  int CreateList(int32_t x, int32_t y, bool newLevel, const std::string& text, int32_t width,
                 int32_t rows, int32_t cursor);
  int CreateTwoColumnList(int32_t x, int32_t y, bool newLevel, const std::string& text,
                          int32_t width, int32_t rows, int32_t cursor);
  int CreateTextWindow(int32_t x, int32_t y, bool newLevel, const std::string& text, int32_t width,
                       int32_t rows, int32_t cursor);
  int CreateThreeLineList(int32_t x, int32_t y, bool newLevel, const std::string& text,
                          int32_t width, int32_t rows, int32_t cursor);
  int CreateTwoLineList(int32_t x, int32_t y, bool newLevel, const std::string& text, int32_t width,
                        int32_t rows, int32_t cursor);

  // The special windows (select_window_special.cpp).
  int CreateCommandGrid(int32_t x, int32_t y, bool newLevel, bool items, int32_t feetKind,
                        int32_t unused1, int32_t unused2, bool blocked, int32_t unused3, bool skills,
                        bool dictionary);
  int CreateItemCategoryWindow(uint32_t available, int32_t x, int32_t y, bool newLevel,
                               SGameResource& game);
  int CreateStatusWindow(bool newLevel, SGameResource& game);
  int CreateConditionWindow(int32_t character, int32_t x, int32_t y, bool newLevel, int32_t width,
                            SGameResource& game, bool secondPage, int32_t* pageCount);
  // The condition list from counters already gathered (the rule behind the one above).
  int CreateConditionWindowFrom(const struct SConditionView& view, int32_t x, int32_t y, bool newLevel,
                                int32_t width, bool secondPage, int32_t* pageCount);
  int CreateKanaGrid(int32_t x, int32_t y, bool newLevel, int32_t page, bool header);
  int CreateYesNo(int32_t x, int32_t y, bool newLevel, int32_t unused);

  // ---------------------------------------------------------------- additions to the top
  void AddSprite(int32_t image, int32_t x, int32_t y, const platform::Rect& source);
  void AddLabel(int32_t x, int32_t y, const std::string& text, int32_t kind);
  void MarkLastLabel();
  void SetTopWindowFont(bool proportional);
  void SetTopWindowIndent(int32_t indent);
  void SetLastWindowCursor(int32_t n);

  // ---------------------------------------------------------------- queries and cursor
  int32_t GetCursor() const;
  void SetCursor(int32_t n);
  bool IsCursorItemSelectable() const;
  int32_t GetTopWindowType() const;
  // True when it redrew every window after a change of the display size.
  bool HandleKeys(uint32_t mask, SGameResource& game);

  // ---------------------------------------------------------------- closing
  int CloseTopLevel(bool clear, std::vector<platform::Rect>* list);
  int CloseTopWindow(bool clear, std::vector<platform::Rect>* list);
  void CloseAll();
  void ClearWindowArea(SWindowRecord& window, std::vector<platform::Rect>* list);

  // ---------------------------------------------------------------- drawing
  int DrawActive(SGameResource& game, std::vector<platform::Rect>* list);
  int DrawTop(SGameResource& game, std::vector<platform::Rect>* list);
  int DrawDimmed(SGameResource& game, std::vector<platform::Rect>* list);
  int DrawAll(SGameResource& game);
  void DrawWindow(SWindowRecord& window, int32_t focusedLevel, SGameResource& game,
                  std::vector<platform::Rect>* list);
  int DrawCursors(platform::CPlane& screen, std::vector<platform::Rect>* list);
  int DrawCursor(platform::CPlane& target, const SWindowRecord& window, int32_t bob, bool dimmed,
                 std::vector<platform::Rect>* list);
  void DrawPointer(platform::CPlane& screen, int32_t x, int32_t y, std::vector<platform::Rect>* list);
  // Composites the window plane onto the screen at the clip rectangle's corner (or 0, 0),
  // limited to the rectangle.
  int Draw(platform::CPlane& screen, const platform::Rect* clip = nullptr);
  void GetWindowRects(std::vector<platform::Rect>& list) const;
  void SetAlphaSurface(bool on);
  void SetSmoothText(bool on);
  void RebuildPlane();

  // ---------------------------------------------------------------- state
  std::vector<SWindowRecord>& Windows() { return windows_; }
  const std::vector<SWindowRecord>& Windows() const { return windows_; }
  const platform::CPlane& Plane() const { return plane_; }
  int32_t cursorStyle = 0;
  int32_t BlinkCounter() const { return blink_; }
  bool IsAlphaSurface() const { return alpha_; }

 private:
  // The last window of the top level whose cursor is not negative; null when none.
  SWindowRecord* Interactive();
  const SWindowRecord* Interactive() const;
  int32_t LastLevel() const { return windows_.empty() ? 0 : windows_.back().level; }
  // Creates a list window (type 0) with the items of `text` on top of the stack.
  SWindowRecord& Push(int32_t x, int32_t y, bool newLevel, const std::string& text, int32_t width,
                      int32_t rows, int32_t cursor, bool colorPrefix);
  // A special window's record: fixed-width font, placed on the stack's last level.
  SWindowRecord SpecialRecord(int32_t type, int32_t x, int32_t y, bool newLevel, int32_t width, int32_t height,
                              int32_t rows, int32_t indent, int32_t cursor) const;
  // Centres an unplaced window and puts it on top.
  void Append(SWindowRecord&& window);
  void EnsurePlane();
  int DrawLevels(SGameResource& game, std::vector<platform::Rect>* list, int32_t focused);

  std::vector<SWindowRecord> windows_;
  platform::CPlane plane_;
  int32_t blink_ = 0;
  bool alpha_ = true;
  bool smooth_ = false;
  int lastDoubleSize_ = -1;
};
