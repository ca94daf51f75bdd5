// The message window at the bottom of the screen, through which every event of the game
// is told. Code everywhere posts lines into its queue; each frame the running scene calls
// Update with the input mask, which takes lines from the queue into the window, reveals
// wrapped dialogue glyph by glyph, scrolls old lines out, waits for a key or a delay
// between lines and fades the window out when nothing has happened for a while. The
// window keeps a history of recent lines for the message log.
//
// The game state holds it as its `messages` member, and it owns the select window stack,
// so the floor start and the menus reach both through one object.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/line_break.h"
#include "game/select_window.h"
#include "game/window_draw.h"
#include "platform/plane.h"

class CKeyThread;
struct SGameResource;

struct SMessageLine {
  std::string text;       // may hold markup
  bool wrapped = false;   // from the pixel-width wrapper, with glyph widths
  bool newPage = false;   // the window is cleared before the line is shown
  int32_t sound = -1;     // sound effect, -1 none
  int32_t wait = 0;       // -2 key, 0 none, above 0 frames
};

class CMessageWindow : public IWindowDraw {
 public:
  static constexpr int32_t kNoPendingWait = 0xFFFF;
  static constexpr int32_t kKeyWait = -2;
  static constexpr uint32_t kSkipButton = 0x80;
  static constexpr uint32_t kMenuButton = 0x8;
  static constexpr int32_t kFadeStart = 269;
  static constexpr int32_t kHideAfter = 300;

  CMessageWindow();
  ~CMessageWindow() override = default;

  // ---------------------------------------------------------------- posting
  // sound -1 none; wait -1 key, 0 none, else the default delay.
  void AddMessage(const std::string& text, int sound, int wait, bool history);
  void AddToHistory(const std::string& text);
  void Reset();
  void SetLineCount(int lines);
  void HideNow();
  // Empties the window (queued and shown lines) and keeps the history and its cap.
  void ClearShown();
  void CloseSelections() { selections_.CloseAll(); }
  // The next posted line starts on a cleared window.
  void StartNewPage();
  // Queues text wrapped by pixel width and revealed glyph by glyph (dialogue); wait as
  // for AddMessage. Always recorded in the history.
  void AddWrappedText(const std::string& text, int wait = -1);
  // Lines queued or shown lines still animating or waiting.
  bool IsBusy() const;
  // While set, posted texts go into the history only.
  bool historyOnly = false;

  // ---------------------------------------------------------------- the window
  // True while busy (scrolling, revealing, waiting) or when a key press ended a wait.
  bool Update(uint32_t mask, SGameResource& game, CKeyThread* keys);
  int Draw(platform::CPlane& screen);
  void TickIdle();
  void SetDefaultDelay(int32_t frames);
  void SetScrollStep(int32_t step);
  void SetHistoryCap(int32_t cap) { historyCap_ = cap < 1 ? 1 : cap; }
  void SetAlphaSurface(bool on);
  void SetSmoothText(bool on);
  void RebuildPlane();
  void RenderShownLines();

  // The select window stack of the game state.
  CSelectWindow& GetSelectWindow() { return selections_; }

  // What the turn engine's handlers and the scenes switch directly.
  bool busyAnswer = true;
  bool keepShown = false;
  // Set when a press of the player ended a wait of the window; the scene reads and clears
  // it (the press was the window's, not a command's).
  bool pressTaken = false;

  // ---------------------------------------------------------------- inspection
  const std::deque<SMessageLine>& Queue() const { return queue_; }
  const std::deque<SMessageLine>& ShownLines() const { return shown_; }
  const std::deque<std::string>& History() const { return history_; }
  int32_t Wait() const { return wait_; }
  int32_t PendingWait() const { return pendingWait_; }
  int32_t ScrollCounter() const { return scroll_; }
  int32_t IdleCounter() const { return idle_; }
  bool IsShown() const { return shownFlag_; }
  int32_t LineCount() const { return lineCount_; }
  int32_t DefaultDelay() const { return defaultDelay_; }
  int32_t ScrollStep() const { return scrollStep_; }
  bool NewPageFlag() const { return newPage_; }
  int32_t NextSlot() const { return nextSlot_; }
  int32_t OldestSlot() const { return oldestSlot_; }
  const std::vector<uint8_t>& RevealWidths() const { return revealWidths_; }
  int32_t RevealedCount(int slot) const { return revealed_[static_cast<size_t>(slot % 3)]; }
  // The opacity Draw uses now (255 opaque, 0 at the end of the fade).
  int32_t Opacity() const;
  // Where Draw puts the window, in screen units (320 x 240): 288 wide at x 16, ending at
  // y 232, one line's height taller than its lines.
  platform::Rect ScreenRect() const;
  const platform::CPlane& Plane() const { return plane_; }

 private:
  // Queues one line (or, in history-only mode, only records it).
  void Post(const std::string& text, bool wrapped, int32_t sound, int32_t wait,
            std::vector<uint8_t> widths, bool history);
  int32_t QueuedWait(int wait) const;
  // One pass of Update from the newest-slot step on; `again` asks for another pass.
  bool Step(uint32_t mask, SGameResource& game, CKeyThread* keys, bool& again);
  void TakeNextLine(SGameResource& game);
  void ClearSlots();

  bool rebuild_ = true;
  std::deque<SMessageLine> queue_;
  std::deque<std::vector<uint8_t>> queuedWidths_;
  bool newPage_ = true;
  int32_t lineCount_ = 2;
  std::deque<SMessageLine> shown_;
  int32_t defaultDelay_ = 18;
  int32_t scrollStep_ = 16;
  int32_t wait_ = 0;
  int32_t pendingWait_ = kNoPendingWait;
  int32_t scroll_ = 0;
  int32_t idle_ = 0;
  bool makeRoom_ = false;
  bool shownFlag_ = false;
  int32_t tintRow_ = -1;
  bool alpha_ = true;
  bool smooth_ = false;
  platform::CPlane plane_;
  std::array<std::vector<platform::CPlane>, 3> slots_;
  std::array<int32_t, 3> revealed_{};
  std::vector<uint8_t> revealWidths_;
  int32_t nextSlot_ = 0;
  int32_t oldestSlot_ = -1;
  std::deque<std::string> history_;
  int32_t historyCap_ = 100;
  CLineBreakSets breakSets_;
  int lastDoubleSize_ = -1;
  CSelectWindow selections_;
};

// The game state's message window and select window stack.
CMessageWindow& MessageWindowOf(SGameResource& game);
CSelectWindow& SelectWindowOf(SGameResource& game);
