/*
 * Forwards what Qt reports about the sheet to app_, reduced to viewport coordinates, button calls
 * and wheel deltas; the widget itself keeps no page state. Painting goes the same way, with
 * paintEvent lending a painter on the viewport to PaintSheetTo. A scroll bar reports in two steps,
 * the requested action first and the changed value after it. Since scrollContentsBy is empty, a
 * new bar value reaches the page only through OnScrollValue.
 */
#include "editor/gui/sheet_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "editor/gui/app.h"

CSheetView::CSheetView(CEditorApp& app, QWidget* parent) : QAbstractScrollArea(parent), app_(app) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setMouseTracking(true);
  // Qt does not clear the viewport before a paint, so PaintSheetTo has to cover the whole width
  // and height it is given; a pixel left out would show leftovers.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::ArrowCursor);
  // The wheel over a scroll bar goes where the wheel over the sheet goes, three steps a
  // notch; the bars would turn themselves by Qt's own measure instead.
  verticalScrollBar()->installEventFilter(this);
  horizontalScrollBar()->installEventFilter(this);
  // actionTriggered comes before the bar takes its new value, so the slider position can still be
  // changed in OnScrollAction.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { app_.OnScrollAction(true, action); });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { app_.OnScrollAction(false, action); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { app_.OnScrollValue(true, value); });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { app_.OnScrollValue(false, value); });
}

QVariant CSheetView::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The sheet takes compositions (the first one opens the cell editor) and shows the
  // candidates at the selected cell.
  if (query == Qt::ImEnabled) return true;
  // AnchorCellRect counts from the viewport's corner while Qt asks in widget coordinates, hence
  // the shift.
  if (query == Qt::ImCursorRectangle) return app_.AnchorCellRect().translated(viewport()->pos());
  return QAbstractScrollArea::inputMethodQuery(query);
}

void CSheetView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  app_.PaintSheetTo(painter, viewport()->width(), viewport()->height());
}

void CSheetView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  app_.OnResize();
}

void CSheetView::mouseMoveEvent(QMouseEvent* e) {
  app_.OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void CSheetView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton) app_.OnLButtonDown(p.x(), p.y());
  if (e->button() == Qt::RightButton) app_.OnRButtonDown(p.x(), p.y());
}

void CSheetView::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton) app_.OnLButtonUp(p.x(), p.y());
  if (e->button() == Qt::RightButton) app_.OnRButtonUp(p.x(), p.y());
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, while its
// release still arrives as OnLButtonUp.
void CSheetView::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton) app_.OnLButtonDblClk(p.x(), p.y());
}

void CSheetView::wheelEvent(QWheelEvent* e) {
  const QPoint p = e->position().toPoint();
  int delta = e->angleDelta().y();
  // A sideways wheel movement fills only the x part, which then counts like the vertical one.
  if (delta == 0) delta = e->angleDelta().x();
  if (delta != 0) app_.OnWheel(p.x(), p.y(), delta);
  e->accept();
}

bool CSheetView::eventFilter(QObject* watched, QEvent* event) {
  auto* bar = qobject_cast<QScrollBar*>(watched);
  if (event->type() != QEvent::Wheel || bar == nullptr ||
      (bar != verticalScrollBar() && bar != horizontalScrollBar()))
    return QAbstractScrollArea::eventFilter(watched, event);
  auto* e = static_cast<QWheelEvent*>(event);
  // In the sheet's coordinates: beyond its right edge over the vertical bar, below its
  // bottom edge over the horizontal one.
  const QPoint p = viewport()->mapFrom(this, bar->mapTo(this, e->position().toPoint()));
  int delta = e->angleDelta().y();
  if (delta == 0) delta = e->angleDelta().x();
  if (delta != 0) app_.OnWheel(p.x(), p.y(), delta);
  e->accept();
  return true;
}

// Tab arrives here too, because focusNextPrevChild returns false and Qt then treats it as an
// ordinary key.
void CSheetView::keyPressEvent(QKeyEvent* e) { app_.OnKeyDown(e); }
void CSheetView::keyReleaseEvent(QKeyEvent* e) { app_.OnKeyUp(e); }
void CSheetView::inputMethodEvent(QInputMethodEvent* e) { app_.OnInputMethod(e); }
