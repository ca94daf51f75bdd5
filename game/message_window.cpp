/*
 * Moves posted lines from a queue into a framed window and paces them with reveal, scroll and wait
 * counters. Update redraws what a display or tint change made stale, then repeats Step for as long
 * as a pass takes a line. Shown lines are rendered into three slots used as a ring, from
 * oldestSlot_ up to the one before nextSlot_, and Draw copies those planes. queue_ and
 * queuedWidths_ run in parallel, so they must be filled, popped and cleared together.
 */
#include "game/message_window.h"

#include <algorithm>

#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/markup_text.h"
#include "game/sound_ids.h"
#include "game/window_draw.h"
#include "shell/app_services.h"
#include "shell/input_buttons.h"
#include "shell/key_thread.h"

namespace {

constexpr int32_t kWidth = 288;
// Buttons a dismissed wait leaves alone until released: bits 1, 2 and 5.
constexpr uint32_t kKeptButtons = 0x2 | 0x4 | 0x20;

}  // namespace

CMessageWindow& MessageWindowOf(SGameResource& game) { return game.messages; }

CSelectWindow& SelectWindowOf(SGameResource& game) { return game.messages.GetSelectWindow(); }

CMessageWindow::CMessageWindow() { Reset(); }

void CMessageWindow::Reset() {
  rebuild_ = true;
  queue_.clear();
  queuedWidths_.clear();
  newPage_ = true;
  lineCount_ = 2;
  shown_.clear();
  defaultDelay_ = 18;
  scrollStep_ = 16;
  wait_ = 0;
  pendingWait_ = kNoPendingWait;
  scroll_ = 0;
  idle_ = 0;
  makeRoom_ = false;
  busyAnswer = true;
  keepShown = false;
  shownFlag_ = false;
  historyOnly = false;
  tintRow_ = -1;
  alpha_ = true;
  smooth_ = false;
  history_.clear();
  historyCap_ = 100;
  revealWidths_.clear();
  ClearSlots();
}

// shownFlag_ and idle_ stay as they are, so a window on screen remains there as an empty frame
// until the idle count hides it.
void CMessageWindow::ClearShown() {
  rebuild_ = true;
  queue_.clear();
  queuedWidths_.clear();
  shown_.clear();
  revealWidths_.clear();
  newPage_ = true;
  wait_ = 0;
  pendingWait_ = kNoPendingWait;
  scroll_ = 0;
  makeRoom_ = false;
  ClearSlots();
}

// An oldestSlot_ of -1 means that no line is drawn. nextSlot_ must return to 0 with it, because
// TakeNextLine makes slot 0 the oldest when it finds -1.
void CMessageWindow::ClearSlots() {
  for (auto& slot : slots_) slot.clear();
  revealed_.fill(0);
  nextSlot_ = 0;
  oldestSlot_ = -1;
}

bool CMessageWindow::IsBusy() const {
  return !queue_.empty() || wait_ != 0 || scroll_ > 0 || !revealWidths_.empty();
}

void CMessageWindow::StartNewPage() {
  newPage_ = true;
  pendingWait_ = kNoPendingWait;
}

// At 300 the opacity of an alpha surface is already 0; one more TickIdle takes the count past
// kHideAfter, and Step then drops the window.
void CMessageWindow::HideNow() { idle_ = kHideAfter; }

void CMessageWindow::TickIdle() {
  if (!keepShown && wait_ == 0 && shownFlag_) ++idle_;
}

void CMessageWindow::SetLineCount(int lines) {
  if (lines == lineCount_) return;
  lineCount_ = lines;
  RebuildPlane();
}

void CMessageWindow::SetDefaultDelay(int32_t frames) { defaultDelay_ = frames < -1 ? -1 : frames; }
// At least 1, since Draw divides by the step while a line scrolls.
void CMessageWindow::SetScrollStep(int32_t step) { scrollStep_ = step < 1 ? 1 : step; }

void CMessageWindow::SetAlphaSurface(bool on) {
  alpha_ = on;
  RebuildPlane();
}

void CMessageWindow::SetSmoothText(bool on) {
  smooth_ = on;
  RebuildPlane();
}

void CMessageWindow::AddToHistory(const std::string& text) {
  // Each line up to the first empty one.
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    if (end == pos) break;
    history_.push_back(text.substr(pos, end - pos));
    while (static_cast<int32_t>(history_.size()) > historyCap_) history_.pop_front();
    pos = end + 1;
  }
}

// ------------------------------------------------------------------ plane and lines

void CMessageWindow::RebuildPlane() {
  const int s = WindowScale();
  const int w = kWidth * s, h = (lineCount_ + 1) * 16 * s;
  if (plane_.Width() != w || plane_.Height() != h || plane_.HasAlpha() != alpha_)
    CreateWindowPlane(plane_, w, h, alpha_);
  FillWindowGradient(plane_, 0, 0, w, h, false);
  DrawFrameTiles(plane_, 0, 0, w, h, tintRow_ < 0 ? 0 : tintRow_, false);
}

// Numbers the slots afresh from 0 but leaves revealed_ alone, so a line can land on another line's
// count. Update therefore clears revealWidths_ first, which shows the newest line whole.
void CMessageWindow::RenderShownLines() {
  for (auto& slot : slots_) slot.clear();
  nextSlot_ = 0;
  oldestSlot_ = -1;
  for (size_t i = 0; i < shown_.size() && i < 3; ++i) {
    RenderMarkupText(slots_[static_cast<size_t>(nextSlot_)], shown_[i].text, smooth_);
    oldestSlot_ = 0;
    nextSlot_ = (nextSlot_ + 1) % 3;
  }
}

// ------------------------------------------------------------------ update

bool CMessageWindow::Update(uint32_t mask, SGameResource& game, CKeyThread* keys) {
  for (;;) {
    if (game.playMode != SGameResource::kPlayModeResume) {
      const IAppServices* app = GetAppServices();
      const int twice = IsDoubleSize() ? 1 : 0;
      if (rebuild_ || (app && app->IsDisplayChanged()) || (lastDoubleSize_ != -1 && twice != lastDoubleSize_)) {
        revealWidths_.clear();
        RebuildPlane();
        RenderShownLines();
        rebuild_ = false;
      }
      lastDoubleSize_ = twice;
      const int tint = GetFrameTintRow(game);
      if (tint != tintRow_) {
        tintRow_ = tint;
        RebuildPlane();
      }
    }
    bool again = false;
    const bool answer = Step(mask, game, keys, again);
    // A line was just taken, so Step runs again with the same mask and the new slot as the newest.
    // With the skip button down, one call can run through the whole queue.
    if (!again) return answer;
  }
}

bool CMessageWindow::Step(uint32_t m, SGameResource& game, CKeyThread* keys, bool& again) {
  const int32_t newest = (nextSlot_ + 2) % 3;
  if (m & kSkipButton) revealWidths_.clear();
  if (!revealWidths_.empty()) {
    const int32_t total = static_cast<int32_t>(revealWidths_.size());
    int32_t& revealed = revealed_[static_cast<size_t>(newest)];
    // A press during the first eight glyphs does not cut the reveal short. A later one does, and
    // it goes on into the loop below, where it can also end the wait after the line.
    if (m != 0 && revealed > 8) {
      revealWidths_.clear();
    } else if (revealed < total) {
      ++revealed;
      return busyAnswer;
    } else {
      revealWidths_.clear();
    }
  }
  for (;;) {
    if (scroll_ > 0) {
      // With the default step of 16 the counter falls to 14, 12 and so on, so a scroll takes eight
      // updates; the eighth drops the top line and takes the next one.
      scroll_ -= 2;
      if (m & kSkipButton) scroll_ = 0;
      if (scroll_ > 0) return busyAnswer;
      scroll_ = 0;
      if (!shown_.empty()) shown_.pop_front();
      if (oldestSlot_ >= 0) {
        slots_[static_cast<size_t>(oldestSlot_)].clear();
        revealed_[static_cast<size_t>(oldestSlot_)] = 0;
        oldestSlot_ = (oldestSlot_ + 1) % 3;
      }
      makeRoom_ = true;
    }
    if (makeRoom_) {
      if (queue_.empty()) {
        makeRoom_ = false;
      } else {
        TakeNextLine(game);
        again = true;
        return false;
      }
    }
    if (wait_ != 0) {
      if (wait_ < 0) {
        // A key wait counts down from -2 and wraps to -1 after -32. Draw shows the prompt from -16
        // down, which makes it blink. In replay mode the wrap gives 0 and ends the wait without a
        // press.
        --wait_;
        if (wait_ < -32) wait_ = game.playMode == SGameResource::kPlayModeReplay ? 0 : -1;
      } else {
        --wait_;
      }
      if (m & kSkipButton) {
        wait_ = 0;
        continue;
      }
      if (m != 0) {
        // Only a key wait confirms with a sound and holds buttons back; a timed delay is cut short
        // silently, though it sets pressTaken too.
        if (wait_ <= -1) {
          game.PlaySE(se::kConfirm);
          if (keys) keys->SuppressButtons(button::kAll & ~kKeptButtons);
        }
        pressTaken = true;
        wait_ = 0;
        if (m & kMenuButton) {
          game.menuFlag = 1;
          continue;
        }
        return true;
      }
      if (wait_ == 0) continue;
      return busyAnswer;
    }
    if (!queue_.empty()) {
      // The wait of the line last taken starts here, once another line is queued behind it; only a
      // key wait also starts on an empty queue, further down. When it is over, the next line comes
      // in directly if there is room, else the top line scrolls out first.
      if (pendingWait_ == kNoPendingWait) {
        if (queue_.front().newPage) {
          shown_.clear();
          ClearSlots();
        }
        revealWidths_.clear();
        if (static_cast<int32_t>(shown_.size()) < lineCount_)
          makeRoom_ = true;
        else
          scroll_ = scrollStep_;
      } else {
        wait_ = pendingWait_;
        pendingWait_ = kNoPendingWait;
      }
      continue;
    }
    if (pendingWait_ == kKeyWait) {
      wait_ = kKeyWait;
      pendingWait_ = kNoPendingWait;
      continue;
    }
    if (!keepShown && idle_ > kHideAfter) {
      shownFlag_ = false;
      idle_ = 0;
      newPage_ = true;
      pendingWait_ = kNoPendingWait;
    }
    return false;
  }
}

// Needs a line in queue_ and its entry in queuedWidths_, since front is undefined on an empty
// deque. An empty width list shows the line whole at once.
void CMessageWindow::TakeNextLine(SGameResource& game) {
  shown_.push_back(queue_.front());
  revealWidths_ = queuedWidths_.front();
  const SMessageLine line = queue_.front();
  queue_.pop_front();
  queuedWidths_.pop_front();
  shownFlag_ = true;
  const size_t slot = static_cast<size_t>(nextSlot_);
  RenderMarkupText(slots_[slot], line.text, smooth_);
  revealed_[slot] = 0;
  nextSlot_ = (nextSlot_ + 1) % 3;
  if (oldestSlot_ == -1) oldestSlot_ = 0;
  idle_ = 0;
  makeRoom_ = false;
  pendingWait_ = line.wait;
  if (line.sound != -1) game.PlaySE(line.sound);
}

// ------------------------------------------------------------------ drawing

int32_t CMessageWindow::Opacity() const {
  if (!alpha_ || idle_ < kFadeStart) return 255;
  // Falls by 8 a tick: an idle count of 269 gives 2400 - 2152 = 248, and 300 gives 0.
  return std::clamp(2400 - 8 * idle_, 0, 255);
}

platform::Rect CMessageWindow::ScreenRect() const {
  const int top = 216 - 16 * lineCount_;
  return {16, top, 16 + 288, top + (lineCount_ + 1) * 16};
}

int CMessageWindow::Draw(platform::CPlane& screen) {
  if (!shownFlag_ || plane_.IsEmpty()) return 0;
  const int s = WindowScale();
  const platform::Rect at = ScreenRect();
  const int wx = at.left * s, wy = at.top * s;
  const int32_t a = Opacity();
  if (a <= 0) return 0;
  if (alpha_)
    platform::Blt(screen, plane_, platform::BltOp::kAlpha, wx, wy, a);
  else
    platform::Blt(screen, plane_, platform::BltOp::kCopy, wx, wy);
  if (oldestSlot_ >= 0) {
    const int tx = wx + 8 * s, ty = wy + 8 * s;
    // The distance scrolled so far: a step of 16 with 14 left gives 2 units. The top line stays in
    // place and loses that many rows from its top, while the lines below it rise.
    const int o = scroll_ > 0 ? (16 - scroll_ * 16 / scrollStep_) * s : 0;
    for (int i = 0; i < lineCount_; ++i) {
      const int slot = (oldestSlot_ + i) % 3;
      // Reaching nextSlot_ ends the lines, except at the first one: with all three slots full,
      // oldestSlot_ equals nextSlot_.
      if (i > 0 && slot == nextSlot_) break;
      const bool newestLine = (slot + 1) % 3 == nextSlot_;
      int limit = -1;  // pixels of the line shown while it is revealed
      if (newestLine && !revealWidths_.empty()) {
        limit = 0;
        const int32_t n = std::min<int32_t>(revealed_[static_cast<size_t>(slot)],
                                            static_cast<int32_t>(revealWidths_.size()));
        for (int32_t k = 0; k < n; ++k) limit += revealWidths_[static_cast<size_t>(k)];
      }
      const int lineY = ty + 16 * s * i - (i == 0 ? 0 : o);
      const int top = i == 0 ? o : 0;
      int pen = 0;
      for (const platform::CPlane& run : slots_[static_cast<size_t>(slot)]) {
        if (run.IsEmpty()) continue;
        int w = run.Width();
        if (limit >= 0) w = std::min(w, limit - pen);
        if (w <= 0) break;
        const platform::Rect src{0, top, w, run.Height()};
        if (src.Height() > 0) {
          platform::BltOp op = platform::BltOp::kColorKey;
          if (a < 255) op = platform::BltOp::kBlendKey;
          else if (smooth_) op = platform::BltOp::kAlpha;
          platform::Blt(screen, run, op, tx + pen, lineY, a, &src);
        }
        pen += run.Width();
      }
    }
  }
  if (wait_ <= -16) {
    const platform::Rect prompt{113, 22, 125, 32};
    BltByIndex(screen, image::kSystemSheet, 154, 225, &prompt);
  }
  return 0;
}
