// The sheet widget: a scroll area whose viewport shows the page and hands the mouse,
// keyboard, wheel, input-method and scroll bar events to the application object.
#pragma once

#include <QAbstractScrollArea>

class CEditorApp;

class CSheetView : public QAbstractScrollArea {
 public:
  CSheetView(CEditorApp& app, QWidget* parent);

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void scrollContentsBy(int, int) override {}
  bool focusNextPrevChild(bool) override { return false; }

 private:
  CEditorApp& app_;
};
