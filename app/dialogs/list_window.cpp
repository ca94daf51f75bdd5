/*
 * Shows lines of text in a top-level Qt window that has no parent. Callers pass CP932, which is
 * converted to Unicode on the way into the list and back again in Lines. The open state is a flag
 * that the close event clears, separate from visibility, so a window never shown still counts as
 * open.
 */
#include "app/dialogs/list_window.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/sjis.h"

std::vector<std::string> SplitListLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  // An entry is stored only when its "\n" arrives: "a\n\nb" gives "a" and "", and the "b" is
  // dropped.
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  return lines;
}

class CListWindow::Impl final : public QWidget {
 public:
  // Without a Qt parent the window is owned by the unique_ptr in CListWindow alone.
  Impl(const std::string& caption, int width, int height) : QWidget(nullptr, Qt::Window) {
    setWindowTitle(QString::fromStdString(sjis::ToUtf8(caption)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(this);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(list_);
    resize(width, height);
    // Keeps the keyboard focus in the game window when this one appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
  }

  void closeEvent(QCloseEvent* e) override {
    open_ = false;
    QWidget::closeEvent(e);
  }

  QListWidget* list_ = nullptr;
  bool open_ = true;
};

CListWindow::CListWindow(const std::string& caption, int width, int height, bool show)
    : impl_(std::make_unique<Impl>(caption, width, height)) {
  if (show) impl_->show();
}

CListWindow::~CListWindow() = default;

void CListWindow::SetLines(const std::vector<std::string>& lines) {
  QListWidget* list = impl_->list_;
  list->setUpdatesEnabled(false);
  list->clear();
  for (const std::string& line : lines) list->addItem(QString::fromStdString(sjis::ToUtf8(line)));
  list->setUpdatesEnabled(true);
}

std::vector<std::string> CListWindow::Lines() const {
  std::vector<std::string> out;
  for (int i = 0; i < impl_->list_->count(); ++i)
    out.push_back(sjis::FromUtf8(impl_->list_->item(i)->text().toStdString()));
  return out;
}

bool CListWindow::IsOpen() const { return impl_->open_; }

void CListWindow::Close() { impl_->close(); }

QWidget* CListWindow::Widget() { return impl_.get(); }
