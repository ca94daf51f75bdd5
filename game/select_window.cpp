/*
 * Keeps a stack of menu windows, draws them into one off-screen plane and copies that plane to the
 * screen. The Create functions cut a text into items and push a window record; a level number
 * groups windows, and keys act on the newest window of the top level that has a cursor. Closing
 * can wipe a window's area and mark the windows it overlapped for redrawing, so a drawing call has
 * to follow before Draw copies the plane. Cursors in focus go straight to the screen, after that
 * copy; dimmed ones are part of the plane.
 */
#include "game/select_window.h"

#include <algorithm>

#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/markup_text.h"
#include "game/screen_draw.h"
#include "game/sound_ids.h"
#include "game/window_draw.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"
#include "shell/app_services.h"
#include "shell/game_config.h"
#include "shell/graphic_config.h"
#include "shell/image_loader.h"
#include "shell/input_buttons.h"
#include "shell/settings_file.h"

namespace {

// Window height, page length, text rows and the cursor position are derived from this one number,
// so they change together.
constexpr int kRowPitch = 18;

// Remainder of truncating division, as the cursor rules are written with it.
int32_t Rem(int32_t a, int32_t b) { return b == 0 ? 0 : a % b; }

// A null list means the caller does not want the touched areas; those added here are in logical
// pixels.
void AddRect(std::vector<platform::Rect>* list, int x, int y, int w, int h) {
  if (list) list->push_back({x, y, x + w, y + h});
}

// The items of a "\n"-separated text: an empty line ends the list; with colour prefixes
// a leading "#" and a code give the item's colour (code "n": shown but not selectable).
std::vector<SWindowItem> ParseItems(const std::string& text, bool colorPrefix) {
  std::vector<SWindowItem> items;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string line = text.substr(pos, end - pos);
    if (line.empty()) break;
    SWindowItem item;
    if (colorPrefix && line[0] == '#') {
      if (line.size() < 2) break;  // "#" alone: the list ends here
      const unsigned char code = static_cast<unsigned char>(line[1]);
      // A two-byte character used as the code is removed whole, so no half of it starts the text,
      // though its first byte alone picks the colour. "#nClosed" becomes "Closed", shown but not
      // selectable.
      const size_t codeLength = (sjis::IsLeadByte(code) && line.size() > 2) ? 2 : 1;
      item.color = GetMarkupColor(static_cast<char>(code));
      item.selectable = code != 'n';
      item.text = line.substr(1 + codeLength);
    } else {
      item.text = std::move(line);
    }
    items.push_back(std::move(item));
    pos = end + 1;
  }
  return items;
}

bool AnyOverlaps(const platform::Rect& r, const std::vector<platform::Rect>& covers) {
  return std::any_of(covers.begin(), covers.end(),
                     [&r](const platform::Rect& c) { return OrlendGameBase::CBltSupport::RectsOverlap(r, c); });
}

// Draws a rendered text piece at (x, y) on the plane, leaving out whole every character
// whose cell (its advance, the font's height) a window stacked above crosses: a character
// is shown whole or not at all, never its half beside or below the window over it. The
// characters left are rendered one by one where the whole line puts them.
void DrawTextUncut(platform::CPlane& plane, const platform::CPlane& piece, const std::string& text,
                   const STextPieceStyle& style, int x, int y, const std::vector<platform::Rect>& covers) {
  // When no window above crosses the line, the finished piece is copied in one go. The covers are
  // in plane pixels, as are x and y.
  if (!AnyOverlaps({x, y, x + piece.Width(), y + style.height}, covers)) {
    DrawTextOnWindowPlane(plane, piece, x, y);
    return;
  }
  const platform::FontSpec font{style.face, style.height, 400};
  platform::CPlane glyph;
  int left = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = std::max<size_t>(sjis::CharLength(text, i), 1);
    // Measuring the text from its start, not the single character, keeps a glyph where the whole
    // line would put it, even if the separate widths do not add up exactly.
    const int right = platform::MeasureText(text.substr(0, i + n), font);
    if (right > left && !AnyOverlaps({x + left, y, x + right, y + style.height}, covers) &&
        RenderTextPiece(glyph, text.substr(i, n), style) == 0)
      DrawTextOnWindowPlane(plane, glyph, x + left, y);
    left = std::max(left, right);
    i += n;
  }
}

// An entry index of the item under the cursor (entries of three or two items).
int32_t EntryIndex(const SWindowRecord& w) {
  // The cursor counts entries, so cursor 2 of a three-line list stands for item 6, the first of
  // its three.
  if (w.type == kWindowThreeLine) return w.cursor * 3;
  if (w.type == kWindowTwoLine) return w.cursor * 2;
  return w.cursor;
}

}  // namespace

// ------------------------------------------------------------------ records

void SWindowRecord::SetPlacement(int32_t windowType, int32_t px, int32_t py, int32_t lastLevel,
                                 bool newLevel) {
  type = windowType;
  x = px;
  y = py;
  // Without newLevel the window joins the level passed in, and windows of one level are focused
  // and closed together.
  level = lastLevel + (newLevel ? 1 : 0);
}

void SWindowRecord::CentreIfUnplaced() {
  if (x == -1) x = (screen::kWidth - width) / 2;
  if (y == -1) y = (screen::kHeight - height) / 2;
}

// ------------------------------------------------------------------ cursor rules

int32_t MoveWindowCursor(int32_t type, int32_t n, int32_t height, int32_t c, uint32_t mask) {
  if (n <= 0) return c;
  int32_t out = c;
  if (type == kWindowCommandGrid || type == kWindowTwoColumn) {
    // h is the column length, rounded up, and b the first index of the cursor's column. With 8
    // items h is 4: down from 3 wraps to 0 within the column, and right goes from 3 to 7.
    const int32_t h = std::max<int32_t>((n + 1) / 2, 1);
    const int32_t b = (c / h) * h;
    if (mask & button::kUp) out = b + Rem(c + h - 1, h);
    else if (mask & button::kDown) out = b + Rem(c + 1, h);
    else if (mask & button::kLeft) out = Rem(c - h + n, n);
    else if (mask & button::kRight) out = Rem(c + h + n, n);
  } else if (type == kWindowItemCategory) {
    // Columns are five items long here: with ten items, down from 4 gives 0 and right from 2 gives
    // 7.
    const int32_t b = (c / 5) * 5;
    if (mask & button::kUp) out = b + Rem(c + 4, 5);
    else if (mask & button::kDown) out = b + Rem(c + 1, 5);
    else if (mask & button::kLeft) out = Rem(c + n - 5, n);
    else if (mask & button::kRight) out = Rem(c + n + 5, n);
  } else {
    int32_t k = n;
    // A page is as many rows as fit the window: 5 rows make a height of 5 · 18 + 12 = 102, and 102
    // / 18 is 5 again. The cursor wraps within the page; left and right do not move it in this
    // branch.
    if (type == kWindowPagedList || type == kWindowIndentedPagedList) k = height / kRowPitch;
    else if (type == kWindowThreeLine) k = n / 3;
    else if (type == kWindowTwoLine) k = n / 2;
    k = std::max<int32_t>(k, 1);
    if (mask & button::kUp) out = Rem(c + k - 1, k);
    else if (mask & button::kDown) out = Rem(c + k + 1, k);
  }
  // A move never leaves a negative cursor: it wraps into 0..n-1 (a chooser with fewer
  // items than a column still moves sideways). A hidden cursor past the items stays.
  if (out < 0) out = Rem(Rem(out, n) + n, n);
  return out;
}

uint32_t DimmedItemColor(uint32_t color) {
  // Grey is turned into white first, so both dim to the same colour. Halving three channels in one
  // shift leaks a bit into the channel below, which the mask removes: 0xFF8040 becomes 0x7F4020.
  if (color == kMarkupGrey) color = kMarkupWhite;
  return (color >> 1) & 0x7F7F7F;
}

int32_t HiddenCursorStart(int32_t type, int32_t mode, uint32_t mask) {
  // The result is a starting point that MoveWindowCursor then moves by the same key. In a single
  // column, down takes -1 to the first item and -2 to the last, while up takes 0 to the last and 1
  // to the first.
  if (mask & button::kDown) return mode == 2 ? -2 : -1;
  if (mask & button::kUp) return mode == 1 ? 0 : 1;
  if (type == kWindowPagedList && (mask & (button::kLeft | button::kRight))) return 0;
  return kNoStart;
}

// ------------------------------------------------------------------ creation

SWindowRecord& CSelectWindow::Push(int32_t x, int32_t y, bool newLevel, const std::string& text,
                                   int32_t width, int32_t rows, int32_t cursor, bool colorPrefix) {
  SWindowRecord w;
  w.SetPlacement(kWindowList, x, y, LastLevel(), newLevel);
  w.items = ParseItems(text, colorPrefix);
  size_t longest = 0;
  for (const SWindowItem& item : w.items) longest = std::max(longest, item.text.size());
  // Length is counted in bytes, without the colour prefix: a longest item of 10 bytes gives (10 +
  // 4) · 7 = 98 pixels.
  w.width = width == -1 ? static_cast<int32_t>((longest + 4) * 7) : width;
  w.rows = rows == -1 ? static_cast<int32_t>(w.items.size()) : rows;
  w.height = w.rows * kRowPitch + 12;
  // The size is cut at the screen edge before centring, because centring depends on the final
  // size. rows keeps its value even when the height is cut.
  if (x + w.width > screen::kWidth) w.width = screen::kWidth - x;
  if (y + w.height > screen::kHeight) w.height = screen::kHeight - y;
  w.CentreIfUnplaced();
  w.indent = 0;
  w.cursor = cursor;
  w.proportionalFont = true;
  w.dirty = true;
  // The reference returned points into windows_, so it holds only until the next window is added
  // or this one is removed.
  windows_.push_back(std::move(w));
  return windows_.back();
}

int CSelectWindow::CreateWindow(int32_t x, int32_t y, bool newLevel, const std::string& text,
                                int32_t width, int32_t rows, int32_t cursor, bool colorPrefix) {
  Push(x, y, newLevel, text, width, rows, cursor, colorPrefix);
  return 0;
}

int CSelectWindow::CreatePagedList(int32_t x, int32_t y, bool newLevel, const std::string& text,
                                   int32_t width, int32_t rows, int32_t cursor, bool colorPrefix) {
  Push(x, y, newLevel, text, width, rows, cursor, colorPrefix).type = kWindowPagedList;
  return windows_.empty() ? 1 : 0;
}

int CSelectWindow::CreateIndentedPagedList(int32_t x, int32_t y, bool newLevel,
                                           const std::string& text, int32_t width, int32_t rows) {
  SWindowRecord& w = Push(x, y, newLevel, text, width, rows, 0, true);
  w.type = kWindowIndentedPagedList;
  w.indent = 8;
  return windows_.empty() ? 1 : 0;
}

int CSelectWindow::CreateInsetList(int32_t x, int32_t y, bool newLevel, const std::string& text,
                                   int32_t width, int32_t rows) {
  // Cursor -1 keeps the window out of Interactive, so keys go to another window of the same level
  // if one has a cursor. The 40-pixel indent holds for the first three items; DrawWindow puts the
  // rest at the normal margin.
  SWindowRecord& w = Push(x, y, newLevel, text, width, rows, -1, true);
  w.type = kWindowInset;
  w.indent = 40;
  return windows_.empty() ? 1 : 0;
}

int CSelectWindow::CreateIconList(int32_t x, int32_t y, bool newLevel, const std::string& text,
                                  int32_t width, int32_t rows, int32_t cursor) {
  SWindowRecord& w = Push(x, y, newLevel, text, width, rows, 0, true);
  w.type = kWindowIconList;
  w.indent = 24;
  w.cursor = cursor;
  if (width == -1) w.width += 16;
  if (w.width < 200) w.width = 200;
  // SetCursor limits the cursor to the last item. It finds this window because a cursor of 0 or
  // more on the newest window makes it the interactive one.
  if (cursor != -1) SetCursor(cursor);
  return windows_.empty() ? 1 : 0;
}

int CSelectWindow::CreateList(int32_t x, int32_t y, bool newLevel, const std::string& text,
                              int32_t width, int32_t rows, int32_t cursor) {
  SWindowRecord& w = Push(x, y, newLevel, text, width, rows, 0, true);
  w.type = kWindowList;
  // Not limited to the items: a cursor past the last one counts as hidden until HandleKeys brings
  // it back.
  w.cursor = cursor;
  if (w.width < width) w.width += 16;  // it was cut at the screen edge
  return windows_.empty() ? 1 : 0;
}

int CSelectWindow::CreateTwoColumnList(int32_t x, int32_t y, bool newLevel, const std::string& text,
                                       int32_t width, int32_t rows, int32_t cursor) {
  SWindowRecord& w = Push(x, y, newLevel, text, width, rows, cursor, true);
  w.type = kWindowTwoColumn;
  w.indent = 8;
  return windows_.empty() ? 1 : 0;
}

int CSelectWindow::CreateTextWindow(int32_t x, int32_t y, bool newLevel, const std::string& text,
                                    int32_t width, int32_t rows, int32_t cursor) {
  // Colour prefixes stay in the text because DrawWindow passes these lines to the markup parser,
  // which splits them into styled runs.
  Push(x, y, newLevel, text, width, rows, cursor, false).type = kWindowText;
  return windows_.empty() ? 1 : 0;
}

int CSelectWindow::CreateThreeLineList(int32_t x, int32_t y, bool newLevel, const std::string& text,
                                       int32_t width, int32_t rows, int32_t cursor) {
  Push(x, y, newLevel, text, width, rows, cursor, true).type = kWindowThreeLine;
  return windows_.empty() ? 1 : 0;
}

int CSelectWindow::CreateTwoLineList(int32_t x, int32_t y, bool newLevel, const std::string& text,
                                     int32_t width, int32_t rows, int32_t cursor) {
  Push(x, y, newLevel, text, width, rows, cursor, true).type = kWindowTwoLine;
  return windows_.empty() ? 1 : 0;
}

// ------------------------------------------------------------------ additions

void CSelectWindow::AddSprite(int32_t image, int32_t x, int32_t y, const platform::Rect& source) {
  // Positions are logical screen pixels, not offsets from the window. The sprite goes to the
  // newest window, so add it before creating the next one.
  if (windows_.empty()) return;
  windows_.back().sprites.push_back({image, x, y, source});
}

void CSelectWindow::AddLabel(int32_t x, int32_t y, const std::string& text, int32_t kind) {
  if (windows_.empty()) return;
  windows_.back().labels.push_back({text, x, y, kind, false});
}

void CSelectWindow::MarkLastLabel() {
  if (windows_.empty() || windows_.back().labels.empty()) return;
  windows_.back().labels.back().mark = true;
}

void CSelectWindow::SetTopWindowFont(bool proportional) {
  if (!windows_.empty()) windows_.back().proportionalFont = proportional;
}

void CSelectWindow::SetTopWindowIndent(int32_t indent) {
  if (!windows_.empty()) windows_.back().indent = indent;
}

void CSelectWindow::SetLastWindowCursor(int32_t n) {
  if (windows_.empty() || windows_.back().items.empty()) return;
  windows_.back().cursor = std::min<int32_t>(n, static_cast<int32_t>(windows_.back().items.size()) - 1);
}

// ------------------------------------------------------------------ queries

SWindowRecord* CSelectWindow::Interactive() {
  if (windows_.empty()) return nullptr;
  const int32_t top = windows_.back().level;
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    // A new window takes the last level or one more, so the windows of the top level sit together
    // at the end and the search can stop at the first other level.
    if (it->level != top) break;
    if (it->cursor >= 0) return &*it;
  }
  return nullptr;
}

const SWindowRecord* CSelectWindow::Interactive() const {
  return const_cast<CSelectWindow*>(this)->Interactive();
}

int32_t CSelectWindow::GetCursor() const {
  const SWindowRecord* w = Interactive();
  if (!w || w->cursor >= static_cast<int32_t>(w->items.size())) return -1;
  return w->cursor;
}

void CSelectWindow::SetCursor(int32_t n) {
  SWindowRecord* w = Interactive();
  if (!w || w->items.empty()) return;
  w->cursor = std::min<int32_t>(n, static_cast<int32_t>(w->items.size()) - 1);
}

bool CSelectWindow::IsCursorItemSelectable() const {
  const SWindowRecord* w = Interactive();
  if (!w) return false;
  const int32_t index = EntryIndex(*w);
  // An entry is judged by its first line. A hidden cursor falls outside the list and counts as not
  // selectable.
  if (index < 0 || index >= static_cast<int32_t>(w->items.size())) return false;
  return w->items[static_cast<size_t>(index)].selectable;
}

int32_t CSelectWindow::GetTopWindowType() const {
  if (windows_.empty() || windows_.back().items.empty()) return -1;
  return windows_.back().type;
}

bool CSelectWindow::HandleKeys(uint32_t mask, SGameResource& game) {
  bool redrawn = false;
  const IAppServices* app = GetAppServices();
  const int twice = IsDoubleSize() ? 1 : 0;
  if ((app && app->IsDisplayChanged()) || twice != lastDoubleSize_) {
    // -1 means no size has been noted yet, so the first call just records it unless the display
    // itself reports a change. Otherwise the plane is rebuilt, which wipes it, and the whole stack
    // has to be drawn again.
    if (lastDoubleSize_ != -1 || (app && app->IsDisplayChanged())) {
      RebuildPlane();
      DrawAll(game);
      redrawn = true;
    }
    lastDoubleSize_ = twice;
  }
  // Steps before the early returns below, so the pointer keeps moving when no window has a cursor.
  // The 48 counts give three positions of 16 counts each.
  blink_ = (blink_ + 1) % 48;
  SWindowRecord* w = Interactive();
  if (!w || w->items.empty()) return redrawn;
  const int32_t n = static_cast<int32_t>(w->items.size());
  const int32_t before = w->cursor;
  int32_t c = before;
  if (c >= n) {
    const SGameConfig& config = GetGameConfig();
    if (config.showCursorFromStart) {
      w->cursor = 0;
      return redrawn;
    }
    c = HiddenCursorStart(w->type, config.hiddenCursorReset, mask);
    if (c == kNoStart) return redrawn;
  }
  c = MoveWindowCursor(w->type, n, w->height, c, mask);
  w->cursor = c;
  if (c != before) {
    game.PlaySE(se::kCursorMoved);
    blink_ = 0;
  }
  return redrawn;
}

// ------------------------------------------------------------------ closing

void CSelectWindow::ClearWindowArea(SWindowRecord& window, std::vector<platform::Rect>* list) {
  const int s = WindowScale();
  AddRect(list, window.x, window.y, window.width, window.height);
  ClearPlaneRect(plane_, window.x * s, window.y * s, window.width * s, window.height * s);
  // Wiping also removes what overlapping windows had drawn here; dirty makes DrawLevels repaint
  // them even when they lie far below the top level.
  const platform::Rect cleared = window.ScreenRect();
  for (SWindowRecord& other : windows_)
    if (RectsOverlap(other.ScreenRect(), cleared)) other.dirty = true;
}

int CSelectWindow::CloseTopLevel(bool clear, std::vector<platform::Rect>* list) {
  if (windows_.empty()) return 1;
  const int32_t level = windows_.back().level;
  while (!windows_.empty() && windows_.back().level == level) {
    // Has to run before pop_back, which destroys the record whose area is read.
    if (clear) ClearWindowArea(windows_.back(), list);
    windows_.pop_back();
  }
  return 0;
}

int CSelectWindow::CloseTopWindow(bool clear, std::vector<platform::Rect>* list) {
  if (windows_.empty()) return 1;
  if (clear) ClearWindowArea(windows_.back(), list);
  windows_.pop_back();
  return 0;
}

void CSelectWindow::CloseAll() {
  // Before any window was drawn there is nothing to wipe: the plane is made when the first
  // one is (a run without a picture never makes it).
  if (!plane_.IsEmpty()) RebuildPlane();
  windows_.clear();
}

// ------------------------------------------------------------------ the plane

void CSelectWindow::RebuildPlane() {
  int w = screen::kWidth, h = screen::kHeight;
  if (const IAppServices* app = GetAppServices()) app->GetDrawSize(w, h);
  if (w != screen::kWidth) w = 640;
  if (h != screen::kHeight) h = 480;
  // The plane is made anew when its size or alpha differs, but it is wiped either way, so the
  // windows have to be drawn again afterwards.
  if (plane_.IsEmpty() || plane_.Width() != w || plane_.Height() != h || plane_.HasAlpha() != alpha_)
    CreateWindowPlane(plane_, w, h, alpha_);
  ClearPlaneRect(plane_, 0, 0, w, h);
}

void CSelectWindow::EnsurePlane() {
  if (plane_.IsEmpty()) RebuildPlane();
}

void CSelectWindow::SetAlphaSurface(bool on) {
  alpha_ = on;
  RebuildPlane();
}

void CSelectWindow::SetSmoothText(bool on) {
  // Text already in the plane would keep its old look, so the plane is wiped; DrawAll brings the
  // whole stack back.
  smooth_ = on;
  RebuildPlane();
}

void CSelectWindow::GetWindowRects(std::vector<platform::Rect>& list) const {
  for (const SWindowRecord& w : windows_) list.push_back(w.ScreenRect());
}

// ------------------------------------------------------------------ drawing

int CSelectWindow::DrawLevels(SGameResource& game, std::vector<platform::Rect>* list, int32_t focused) {
  if (windows_.empty()) return 1;
  const int32_t top = windows_.back().level;
  for (SWindowRecord& w : windows_) {
    // The top level and the one beneath are repainted because opening or closing a level moves the
    // focus between them; deeper windows keep their picture unless dirty. Going from the oldest
    // window to the newest lets upper ones cover lower ones.
    if (w.level >= top - 1 || w.dirty) {
      DrawWindow(w, focused, game, list);
      w.dirty = false;
    }
  }
  return 0;
}

int CSelectWindow::DrawActive(SGameResource& game, std::vector<platform::Rect>* list) {
  return DrawLevels(game, list, windows_.empty() ? 0 : windows_.back().level);
}

int CSelectWindow::DrawDimmed(SGameResource& game, std::vector<platform::Rect>* list) {
  return DrawLevels(game, list, -1);
}

int CSelectWindow::DrawTop(SGameResource& game, std::vector<platform::Rect>* list) {
  if (windows_.empty()) return 1;
  DrawWindow(windows_.back(), windows_.back().level, game, list);
  return 0;
}

int CSelectWindow::DrawAll(SGameResource& game) {
  if (windows_.empty()) return 1;
  const int32_t top = windows_.back().level;
  // Includes the levels that DrawLevels would skip, which is needed once the plane has been wiped.
  for (SWindowRecord& w : windows_) DrawWindow(w, top, game, nullptr);
  return 0;
}

void CSelectWindow::DrawWindow(SWindowRecord& w, int32_t focusedLevel, SGameResource& game,
                               std::vector<platform::Rect>* list) {
  EnsurePlane();
  const bool unfocused = w.level != focusedLevel;
  // Window records are in logical pixels and the plane in real ones, with s converting between
  // them. The ByIndex calls further down take logical positions, so those are not multiplied.
  const int s = WindowScale();
  FillWindowGradient(plane_, w.x * s, w.y * s, w.width * s, w.height * s, unfocused);
  DrawFrameTiles(plane_, w.x * s, w.y * s, w.width * s, w.height * s, GetFrameTintRow(game), unfocused);
  AddRect(list, w.x, w.y, w.width, w.height);

  const bool textShadow = GetGraphicConfig().textShadow;
  STextPieceStyle style;
  style.face = w.proportionalFont ? GetProportionalFace() : GetFixedFace();
  style.height = 14 * s;
  style.lineHeight = 16 * s;
  style.shadowOffset = s;
  style.smooth = smooth_;

  // The windows stacked above this one: what of its text they would cut is left out.
  std::vector<platform::Rect> covers;
  // The index of w is found from its address, so covers are gathered only for a record inside
  // windows_. The newest window has none.
  if (!windows_.empty() && &w >= windows_.data() && &w < windows_.data() + windows_.size())
    for (auto above = windows_.begin() + (&w - windows_.data()) + 1; above != windows_.end(); ++above)
      if (above->width > 0 && above->height > 0)
        covers.push_back({above->x * s, above->y * s, (above->x + above->width) * s, (above->y + above->height) * s});

  int32_t penX = w.x + 8 + w.indent, penY = w.y + 8;
  int32_t widest = 0;
  w.columnWidths.clear();
  platform::CPlane piece;
  for (size_t i = 0; i < w.items.size(); ++i) {
    const SWindowItem& item = w.items[i];
    if (w.type == kWindowText) {
      int px = penX * s;
      for (const SStyledRun& run : StyleMarkupRuns(item.text, smooth_)) {
        if (RenderTextPiece(piece, run.text, run.style) != 0) continue;
        DrawTextUncut(plane_, piece, run.text, run.style, px, penY * s, covers);
        px += piece.Width();
      }
      penY += kRowPitch;
      continue;
    }
    const int32_t itemX = (w.type == kWindowInset && i >= 3) ? w.x + 8 : penX;
    uint32_t color = item.color;
    if (unfocused) color = DimmedItemColor(color);
    style.color = color;
    // The shadow is the text colour at a quarter of its strength, white giving 0x3F3F3F, and it
    // follows the dimming above.
    style.shadow = textShadow ? static_cast<int64_t>((color >> 2) & 0x3F3F3F) : kNoShadow;
    if (RenderTextPiece(piece, item.text, style) == 0) {
      DrawTextUncut(plane_, piece, item.text, style, itemX * s, penY * s, covers);
      widest = std::max<int32_t>(widest, piece.Width() / s);
    }
    penY += kRowPitch;
    // With 5 rows the height is 102: after the fifth line penY is y + 8 + 90 = y + 98, which meets
    // y + 102 - 4, so a sixth item starts a new column.
    if (penY >= w.y + w.height - 4) {
      const int32_t columnWidth = w.type == kWindowItemCategory ? 72 : widest + w.indent + 4;
      penX += columnWidth;
      penY = w.y + 8;
      // DrawCursor reads these widths to find the cursor's column, so a window has to be drawn
      // before its cursor.
      w.columnWidths.push_back(columnWidth);
      widest = 0;
    }
  }
  // A last column that did not reach the bottom has not been recorded yet.
  if (widest != 0) w.columnWidths.push_back(widest);

  for (const SWindowSprite& sprite : w.sprites) {
    AddRect(list, sprite.x, sprite.y, sprite.source.Width(), sprite.source.Height());
    if (unfocused)
      BlendBltByIndex(plane_, sprite.image, sprite.x, sprite.y, 127, &sprite.source);
    else
      BltByIndex(plane_, sprite.image, sprite.x, sprite.y, &sprite.source);
  }

  if (!w.labels.empty()) {
    STextPieceStyle labelStyle;
    labelStyle.face = GetLabelFace();
    labelStyle.height = 14 * s;
    labelStyle.lineHeight = 14 * s;
    labelStyle.smooth = smooth_;
    for (int32_t pass = 0; pass < 2; ++pass) {
      std::string joined;
      std::vector<const SWindowLabel*> members;
      for (const SWindowLabel& label : w.labels)
        if (label.kind == pass) {
          joined += label.text + "\n";
          members.push_back(&label);
        }
      if (members.empty()) continue;
      labelStyle.color = unfocused ? (pass == 0 ? 0x808080 : 0x404040) : (pass == 0 ? 0xFFFFFF : 0x808080);
      platform::CPlane glyphs;
      RenderTextPiece(glyphs, joined, labelStyle);
      for (size_t i = 0; i < members.size(); ++i) {
        const SWindowLabel& label = *members[i];
        AddRect(list, label.x, label.y, 16, 16);
        // A label is one glyph on its icon: shown whole or, under a window's edge, not at all.
        if (AnyOverlaps({label.x * s, label.y * s, (label.x + 16) * s, (label.y + 16) * s}, covers)) continue;
        const platform::Rect icon{128, 352 + 16 * label.kind, 144, 368 + 16 * label.kind};
        const platform::Rect mark{128, 432, 144, 448};
        const int ratio = unfocused ? 127 : 255;
        BlendBltByIndex(plane_, image::kIconSheet, label.x, label.y, ratio, &icon);
        // The labels of one kind were rendered as one strip, a line for each: at double size the
        // third starts at 2 · 14 · 2 = 56. Labels left out under a window keep their line, so i
        // still matches.
        const int strip = static_cast<int>(i) * 14 * s;
        const platform::Rect glyph{0, strip, 14 * s, strip + 14 * s};
        DrawTextOnWindowPlane(plane_, glyphs, (label.x + 1) * s, (label.y + 1) * s, ratio, &glyph);
        if (label.mark) BlendBltByIndex(plane_, image::kIconSheet, label.x, label.y, ratio, &mark);
      }
    }
  }

  // A cursor in focus moves, so DrawCursors puts it on the screen; a dimmed one stands still and
  // can go into the plane.
  if (unfocused) DrawCursor(plane_, w, 0, true, nullptr);
}

int CSelectWindow::DrawCursor(platform::CPlane& target, const SWindowRecord& w, int32_t bob, bool dimmed,
                              std::vector<platform::Rect>* list) {
  if (w.items.empty() || w.cursor < 0 || w.cursor >= static_cast<int32_t>(w.items.size())) return 1;
  int32_t e = EntryIndex(w);
  int32_t x = w.x + 6;
  if (w.columnWidths.size() >= 2 && w.rows > 0) {
    size_t column = 0;
    // Steps one column right for w.rows items: with 5 rows, item 7 is one column across and 2 rows
    // down, at y + 44.
    while (e >= w.rows && column < w.columnWidths.size()) {
      x += w.columnWidths[column++];
      e -= w.rows;
    }
  }
  const int32_t y = w.y + e * kRowPitch + 8;
  const platform::Rect src{96, 120 + 12 * cursorStyle, 104, 132 + 12 * cursorStyle};
  // bob runs from 0 to 47, so bob / 16 - 1 shifts the undimmed cursor by -1, 0 or 1 pixel.
  if (dimmed)
    BlendBltByIndex(target, image::kSystemSheet, x, y, 127, &src);
  else
    BltByIndex(target, image::kSystemSheet, x + bob / 16 - 1, y, &src);
  AddRect(list, x, y, 8, 12);
  return 0;
}

int CSelectWindow::DrawCursors(platform::CPlane& screen, std::vector<platform::Rect>* list) {
  if (windows_.empty()) return 1;
  const int32_t top = windows_.back().level;
  bool first = true;
  for (auto it = windows_.rbegin(); it != windows_.rend() && it->level == top; ++it) {
    // Goes from the newest window down: the first cursor really drawn moves with blink_, the
    // others on the level stand still.
    if (DrawCursor(screen, *it, first ? blink_ : 0, false, list) == 0) first = false;
  }
  return 0;
}

void CSelectWindow::DrawPointer(platform::CPlane& screen, int32_t x, int32_t y,
                                std::vector<platform::Rect>* list) {
  const platform::Rect src{104, 24, 112, 36};
  BltByIndex(screen, image::kSystemSheet, x + blink_ / 16 - 1, y, &src);
  AddRect(list, x, y, 8, 12);
}

int CSelectWindow::Draw(platform::CPlane& screen, const platform::Rect* clip) {
  if (plane_.IsEmpty()) return 1;
  const int s = WindowScale();
  platform::Rect source{0, 0, plane_.Width(), plane_.Height()};
  // clip is in logical pixels. Its scaled corner serves as both source and target position, so the
  // part copied lands without a shift.
  if (clip) source = {clip->left * s, clip->top * s, clip->right * s, clip->bottom * s};
  if (source.Width() <= 0 || source.Height() <= 0) return 1;
  // The copy has to match the kind of plane that SetAlphaSurface chose: with alpha the plane holds
  // its own transparency, without it a key colour does.
  const platform::BltOp op = plane_.HasAlpha() ? platform::BltOp::kAlpha : platform::BltOp::kColorKey;
  return platform::Blt(screen, plane_, op, source.left, source.top, 255, &source);
}
