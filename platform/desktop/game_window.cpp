/*
 * Puts the game's picture in a Qt main window and hands its input back as callbacks. CGameWindow
 * forwards to Impl, the window itself, whose central canvas paints the last presented plane. Key,
 * focus and close callbacks run straight from Qt's handlers, while drop callbacks are queued and
 * run once ProcessEvents or WaitForInput has pumped the events. A close request is only recorded
 * and reported, so the frame loop must keep pumping events and act on it itself.
 */
#include "platform/game_window.h"

#include "platform/gui/qt_text_engine.h"
#include "platform/user_store.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "platform/frame_clock.h"
#include "platform/display.h"
#include "platform/process.h"
#include "platform/scan_codes.h"
#include "platform/screen_saver.h"
#include "platform/sjis.h"

namespace platform {

namespace {

bool IsGameWidth(int w) {
  return w == 320 || w == 400 || w == 512 || w == 640 || w == 800 || w == 1024;
}

}  // namespace

// Shows the back surface scaled to the widget with nearest-neighbour filtering, keeping
// the 4:3 shape (black bars in full screen). Not in the anonymous namespace: the window's
// own class, which has external linkage, holds one.
class CGameWindowCanvas final : public QWidget {
 public:
  explicit CGameWindowCanvas(QWidget* parent) : QWidget(parent) {
    // Qt may skip clearing the background because paintEvent fills the whole widget itself; any
    // area it left out would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
  }
  void SetImage(const CPlane* plane) {
    plane_ = plane;
    update();
  }
  // Tab is a game key (double speed), never focus navigation.
  bool focusNextPrevChild(bool) override { return false; }

  // Largest 4:3 rectangle centred in the widget. At 1920x1080, tw = min(1920, 1440) = 1440 and th
  // = 1080, so the picture starts at x = 240 with a black bar on either side.
  QRect TargetRect() const {
    const int w = width(), h = height();
    if (w * 3 == h * 4) return rect();
    const int tw = std::min(w, h * 4 / 3), th = tw * 3 / 4;
    return QRect((w - tw) / 2, (h - th) / 2, tw, th);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!plane_ || plane_->IsEmpty()) return;
    // The image wraps the plane's pixels without copying them, so the plane must outlive the
    // drawing. Pitch counts pixels; QImage wants bytes per line, hence the factor of 4.
    const QImage img(reinterpret_cast<const uchar*>(plane_->Pixels()), plane_->Width(),
                     plane_->Height(), plane_->Pitch() * 4, QImage::Format_RGB32);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(TargetRect(), img);
  }

 private:
  const CPlane* plane_ = nullptr;
};

class CGameWindow::Impl final : public QMainWindow {
 public:
  explicit Impl(const Options& o) : clientWidth_(IsGameWidth(o.clientWidth) ? o.clientWidth : 640) {
    canvas_ = new CGameWindowCanvas(this);
    setCentralWidget(canvas_);
    menuBar();  // the frame has a menu bar; its menus are added by the game's menu code
    setAcceptDrops(true);
    setWindowTitle(QString::fromStdString(sjis::ToUtf8(o.caption)));
    ApplyClientSize();
    // The canvas keeps this pointer. last_ is a member, so its address stays the same when Present
    // assigns a new picture to it.
    canvas_->SetImage(&last_);
    if (o.show) {
      show();
      if (o.fullScreen) SetFull(true);
      else if (o.centre) CentreOnScreen();
      activateWindow();
      canvas_->setFocus();
    }
    // Watches the program's dialogs closing (see eventFilter).
    qApp->installEventFilter(this);
  }

  ~Impl() override {
    qApp->removeEventFilter(this);
    // Gives back the hold taken by SetFocusState when the window is destroyed while still in
    // front.
    if (focused_) GetScreenSaverControl().Hold(false);
  }

  // When a dialog of the program closes and leaves none of its windows active, the game
  // window takes the keyboard back. A window manager usually does this; without one the
  // keyboard would go nowhere until the player clicked the window.
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Installed on the application, the filter sees events for every object, so one key press may
    // be counted more than once. WaitForInput only asks whether the number changed.
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Close:
      case QEvent::Drop:
        ++inputSerial_;
        break;
      default: break;
    }
    // Several dialogs hiding in one go share a single delayed call, which reactivatePending_
    // ensures.
    if (e->type() == QEvent::Hide && watched != this && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w->windowType() == Qt::Dialog && !reactivatePending_) {
        reactivatePending_ = true;
        // After the dialog is gone, so that a dialog opened from its closing wins.
        QTimer::singleShot(0, this, [this] {
          reactivatePending_ = false;
          ReactivateAfterDialog();
        });
      }
    }
    return QMainWindow::eventFilter(watched, e);
  }

  void ReactivateAfterDialog() {
    // A modal dialog that is still open keeps the keyboard, and a hidden or minimized window is
    // not brought back.
    if (!isVisible() || isMinimized() || QApplication::activeModalWidget()) return;
    QWidget* active = QApplication::activeWindow();
    if (active && active != this && active->isVisible()) return;
    raise();
    activateWindow();
    canvas_->setFocus();
  }

  // Fixes the canvas at the client size, 640 giving 640x480, and lets the layout fix the frame
  // around it, so the menu bar adds to the window's height and takes nothing from the picture.
  void ApplyClientSize() {
    const int w = clientWidth_, h = clientWidth_ * 3 / 4;
    canvas_->setFixedSize(w, h);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
  }

  void SetFull(bool on) {
    if (on == full_) return;
    full_ = on;
    if (on) {
      // The fixed sizes set by ApplyClientSize must be lifted from both the canvas and the window
      // first, or they could not grow to fill the screen.
      layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
      canvas_->setMinimumSize(0, 0);
      canvas_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      setMinimumSize(0, 0);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      menuBar()->hide();
      showFullScreen();
    } else {
      showNormal();
      menuBar()->show();
      // Puts back the fixed size that full screen lifted, using the current clientWidth_, which
      // may have been changed just before by SetClientWidth.
      ApplyClientSize();
    }
  }

  void CentreOnScreen() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect avail = s->availableGeometry();
    // The frame's size includes title bar and borders, so the whole window is centred in the area
    // the desktop leaves free, not just the picture.
    const QSize frame = frameGeometry().size();
    move(avail.x() + (avail.width() - frame.width()) / 2,
         avail.y() + (avail.height() - frame.height()) / 2);
  }

  void Fire(std::function<void()> f) { pending_.push_back(std::move(f)); }

  void RunPending() {
    // The list is taken out before it runs: a callback that queues another adds to the emptied
    // pending_, which waits for the next call and does not disturb this loop.
    auto list = std::move(pending_);
    pending_.clear();
    for (auto& f : list) f();
  }

  // --- event handlers -----------------------------------------------------------
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::WindowActivate: SetFocusState(true); break;
      case QEvent::WindowDeactivate: SetFocusState(false); break;
      default: break;
    }
    return QMainWindow::event(e);
  }
  bool focusNextPrevChild(bool) override { return false; }
  void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
  void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }
  void closeEvent(QCloseEvent* e) override {
    // The frame loop ends the program; the window only reports the request.
    e->ignore();
    AskClose();
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    std::vector<std::string> paths;
    // Only local files count; a drop holding nothing but web links is left unaccepted.
    for (const QUrl& u : e->mimeData()->urls())
      if (u.isLocalFile()) paths.push_back(sjis::FromUtf8(u.toLocalFile().toStdString()));
    if (paths.empty()) return;
    e->acceptProposedAction();
    dropped_.insert(dropped_.end(), paths.begin(), paths.end());
    // Checked again when it runs, because SetEvents may have replaced the callbacks in between.
    // The paths also stay in dropped_ for TakeDroppedFiles, whether or not a callback is set.
    if (events_.onDrop) Fire([this, paths] { if (events_.onDrop) events_.onDrop(paths); });
  }

  void Key(QKeyEvent* e, bool down) {
    if (e->isAutoRepeat()) return;  // the game repeats keys itself
    const int code = QtKeyToScanCode(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0,
                                     e->nativeScanCode());
    // Zero means the key has no scan code for the game, so it is not reported.
    if (code == 0) return;
    if (events_.onKey) events_.onKey(code, down);
  }
  void SetFocusState(bool f) {
    // Repeated activations are ignored, so holds and releases of the screen saver stay paired.
    if (f == focused_) return;
    focused_ = f;
    // Neither the screen saver nor the monitor's power saving starts while the game is in
    // front.
    GetScreenSaverControl().Hold(f);
    if (events_.onFocus) events_.onFocus(f);
  }
  // Reports the first request only. closeRequested_ is not reset afterwards, so WaitForInput
  // returns at once from then on.
  void AskClose() {
    if (closeRequested_) return;
    closeRequested_ = true;
    if (events_.onCloseRequest) events_.onCloseRequest();
  }

  CGameWindowCanvas* canvas_ = nullptr;
  // Width of the picture in window mode; full screen leaves it unchanged, so it is the size to
  // return to.
  int clientWidth_;
  bool full_ = false;
  bool focused_ = false;
  bool closeRequested_ = false;
  bool reactivatePending_ = false;
  // Counts the events that WaitForInput wakes for.
  uint64_t inputSerial_ = 0;
  // Visible while zero or more, see ShowCursor.
  int cursorCount_ = 0;
  CPlane last_;
  // Cache of last_ scaled to the client size, filled on demand by LastPresented, which is const.
  // Present and SetClientWidth mark it outdated through scaledValid_.
  mutable CPlane scaled_;
  mutable bool scaledValid_ = false;
  std::vector<std::string> dropped_;
  Events events_;
  std::vector<std::function<void()>> pending_;
};

CGameWindow::CGameWindow(const Options& options) : impl_(std::make_unique<Impl>(options)) {}

CGameWindow::~CGameWindow() = default;

void CGameWindow::SetEvents(Events events) { impl_->events_ = std::move(events); }

void CGameWindow::ProcessEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  impl_->RunPending();
  if (CloseSignalReceived()) {
    ClearCloseSignal();
    impl_->AskClose();
  }
}

// Pumps events until input arrives or a close is requested (true), or until the time is up
// (false). Only events counted after the call begins end the wait.
bool CGameWindow::WaitForInput(int64_t micros) {
  const int64_t end = MonotonicMicros() + micros;
  const uint64_t serial = impl_->inputSerial_;
  auto arrived = [&] {
    // Queued callbacks run before the test, so a close requested by one of them ends the wait at
    // once.
    impl_->RunPending();
    if (CloseSignalReceived()) {
      ClearCloseSignal();
      impl_->AskClose();
    }
    return impl_->inputSerial_ != serial || impl_->closeRequested_;
  };
  // Qt's timers count whole milliseconds: the wait ends within half of one of the time.
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  for (;;) {
    QCoreApplication::sendPostedEvents();
    if (arrived()) return true;
    const int64_t left = end - MonotonicMicros();
    if (left < 500) return false;
    // Rounds to the nearest millisecond: 1600 microseconds left gives 2, and 500 gives 1. Less
    // than 500 has already returned above, so the timer is never started with 0. Its expiry wakes
    // the blocking call below without counting as input.
    timer.start(static_cast<int>((left + 500) / 1000));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void CGameWindow::Present(const CPlane& back) {
  // A picture that did not change (a title or a menu waiting for a key) is neither copied
  // nor painted nor sent to the display again: that is most of an idle game's work.
  const CPlane& last = impl_->last_;
  if (!back.IsEmpty() && back.Width() == last.Width() && back.Height() == last.Height() &&
      std::equal(back.Pixels(), back.Pixels() + static_cast<size_t>(back.Pitch()) * back.Height(),
                 last.Pixels()))
    return;
  // Copies the picture, so the caller may draw into its back surface again at once while the
  // canvas repaints from the copy.
  impl_->last_ = back;
  impl_->scaledValid_ = false;
  impl_->canvas_->SetImage(&impl_->last_);
}

// The last picture at client size, even in full screen; a blank plane of that size if nothing was
// presented. The reference is to the shared cache, whose contents change on a later call after a
// new picture or width.
const CPlane& CGameWindow::LastPresented() const {
  if (!impl_->scaledValid_) {
    const int w = impl_->clientWidth_, h = w * 3 / 4;
    impl_->scaled_.Create(w, h, 0);
    if (!impl_->last_.IsEmpty())
      BltScaled(impl_->scaled_, impl_->last_, BltOp::kCopy, 0, 0, w, h);
    impl_->scaledValid_ = true;
  }
  return impl_->scaled_;
}

void CGameWindow::SetCaption(const std::string& cp932) {
  impl_->setWindowTitle(QString::fromStdString(sjis::ToUtf8(cp932)));
}

std::string CGameWindow::GetCaption() const {
  return sjis::FromUtf8(impl_->windowTitle().toStdString());
}

// Returns 1 and changes nothing for a width outside the list, else 0. In full screen it also goes
// back to a window, and SetFull then applies the new size.
int CGameWindow::SetClientWidth(int width) {
  if (!IsGameWidth(width)) return 1;
  impl_->clientWidth_ = width;
  impl_->scaledValid_ = false;
  if (impl_->full_) impl_->SetFull(false);
  else impl_->ApplyClientSize();
  return 0;
}

// The canvas's actual size, so in full screen it is that of the screen area and not clientWidth_.
void CGameWindow::GetClientSize(int& width, int& height) const {
  width = impl_->canvas_->width();
  height = impl_->canvas_->height();
}

int CGameWindow::SetFullScreen(bool on) {
  impl_->SetFull(on);
  return 0;
}

bool CGameWindow::IsFullScreen() const { return impl_->full_; }

void CGameWindow::GetPosition(int& x, int& y) const {
  // The frame's corner, title bar included, which is the point move() sets; SetPosition can
  // therefore restore it.
  const QPoint p = impl_->frameGeometry().topLeft();
  x = p.x();
  y = p.y();
}

void CGameWindow::SetPosition(int x, int y) { impl_->move(x, y); }

void CGameWindow::Centre() { impl_->CentreOnScreen(); }

bool CGameWindow::HasFocus() const { return impl_->isActiveWindow(); }

bool CGameWindow::IsMinimized() const { return impl_->isMinimized(); }

void CGameWindow::SetMinimized(bool minimized) {
  if (minimized) impl_->setWindowState(impl_->windowState() | Qt::WindowMinimized);
  else impl_->setWindowState(impl_->windowState() & ~Qt::WindowMinimized);
}

// Counts like the Windows function of the same name: after two hides the count is -2, and it takes
// two shows to reach 0 and bring the cursor back. Returns the new count.
int CGameWindow::ShowCursor(bool show) {
  impl_->cursorCount_ += show ? 1 : -1;
  const bool visible = impl_->cursorCount_ >= 0;
  impl_->canvas_->setCursor(visible ? Qt::ArrowCursor : Qt::BlankCursor);
  return impl_->cursorCount_;
}

bool CGameWindow::IsCursorVisible() const { return impl_->cursorCount_ >= 0; }

bool CGameWindow::IsCloseRequested() const { return impl_->closeRequested_; }

void CGameWindow::RequestClose() { impl_->AskClose(); }

// Hands over the paths gathered since the last call and leaves the list empty.
std::vector<std::string> CGameWindow::TakeDroppedFiles() {
  std::vector<std::string> out;
  out.swap(impl_->dropped_);
  return out;
}

QMainWindow* CGameWindow::Widget() { return impl_.get(); }

QMenuBar* CGameWindow::MenuBar() { return impl_->menuBar(); }

// Returns 0 when the file was written, 1 for an empty plane or a failed save. The RGB32 format
// ignores the top byte of each pixel, so the picture is saved opaque.
int SavePlanePng(const CPlane& plane, const std::string& pathUtf8) {
  if (plane.IsEmpty()) return 1;
  const QImage img(reinterpret_cast<const uchar*>(plane.Pixels()), plane.Width(),
                   plane.Height(), plane.Pitch() * 4, QImage::Format_RGB32);
  return img.save(QString::fromStdString(pathUtf8), "PNG") ? 0 : 1;
}

}  // namespace platform
