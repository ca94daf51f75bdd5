/*
 * Runs the editor's main window: it turns menu commands, dialogs, scrolling and timer passes into
 * changes of one document and keeps the sheet, scroll bars, menus and title in step with it.
 * OnCommand routes each command to the file commands, a dialog or an edit, and edits built by
 * MakeEdit go through ApplyEdit into the history so they can be undone. Quitting, find and
 * replace, cursor moves and drag scrolling are only noted as requests in members and carried out
 * by Tick. The current page's view holds the scroll position and selection that nearly all methods
 * share. After a change the chart is measured first, then the scroll bars are set, then the sheet
 * is repainted, because each step uses the result of the one before.
 */
#include "editor/gui/app.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "editor/core/cell_commit.h"
#include "editor/core/clipboard_text.h"
#include "editor/core/editor_file.h"
#include "editor/core/editor_path.h"
#include "editor/core/grid_geometry.h"
#include "editor/core/monster_chart.h"
#include "editor/core/page_switch.h"
#include "editor/core/table_text.h"
#include "editor/gui/bmp_writer.h"
#include "editor/gui/cell_editor.h"
#include "editor/gui/command_ids.h"
#include "editor/gui/file_dialog.h"
#include "editor/gui/find_dialog.h"
#include "editor/gui/menu_state.h"
#include "editor/gui/qt_clipboard.h"
#include "editor/gui/qt_text.h"
#include "editor/gui/settings_dialog.h"
#include "editor/gui/sheet_painter.h"
#include "editor/gui/sheet_view.h"
#include "editor/gui/sort_dialog.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/sjis.h"
#include "shell/error_log.h"

namespace {

constexpr int kScrollStepX = 640;  // overshoot pixels per automatic column step
constexpr int kScrollStepY = 160;  // accumulated amount per automatic row step
constexpr int kMaxScrollColumn = 256;
constexpr int kMaxScrollRow = 10000;
constexpr int kWheelSteps = 3;

class CAppFindHost : public IFindHost {
 public:
  explicit CAppFindHost(CEditorApp& app) : app_(app) {}
  void ShowMessage(const std::string& caption, const std::string& text) override {
    // The find host is called with the caption first, the window's method takes the text first, so
    // the two arguments change places here.
    app_.ShowMessage(text, caption);
  }
  void ShowSelection() override { app_.ShowSelection(); }
  void Repaint() override { app_.Repaint(); }

 private:
  CEditorApp& app_;
};

}  // namespace

CEditorApp::CEditorApp(const SEditorOptions& options) : options_(options), files_(doc_, config_, *this) {
  findHost_ = std::make_unique<CAppFindHost>(*this);
  systemClipboard_ = std::make_unique<CQtClipboard>();
  // clipboard_ does not own what it points to; systemClipboard_ stays alive behind it so
  // SetClipboard can return to it.
  clipboard_ = systemClipboard_.get();
  files_.SetBaseFolder(options_.baseFolder);
  // A missing or damaged settings file leaves the defaults.
  LoadConfig(config_);
  history_.SetTextMeasurer(this);
  history_.SetBackup(config_.backupInterval, [this] { files_.Backup(); });

  setWindowTitle(U("テサーク"));
  resize(std::max(200, config_.width), std::max(150, config_.height));
  // Client and Repaint use the sheet without a null check, so it has to exist before anything that
  // measures or repaints the window.
  sheet_ = new CSheetView(*this, this);
  setCentralWidget(sheet_);
  setAcceptDrops(true);
  MakeFont();
  BuildMenus();
  // Every page starts laid out for the sheet font, so a new document can be painted.
  files_.ResetDocument(true);
  // Shift is followed wherever the keyboard is (the cell editor and dialogs included), so
  // the loop knows when it is up again.
  qApp->installEventFilter(this);
  // The integer division gives 16 ms, a little over 60 passes a second. The timer is only prepared
  // here; Start sets it going when the options ask for it.
  timer_.setInterval(1000 / 60);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

CEditorApp::~CEditorApp() {
  qApp->removeEventFilter(this);
  timer_.stop();
  delete aboutDialog_;  // before the members its close handler writes go away
  // The dialog is a child of this window and would otherwise be deleted by the base class, after
  // the members its close handler writes are gone. Its connections are cut first, so signals sent
  // during the deletion no longer arrive here.
  if (findDialog_) {
    findDialog_->disconnect();
    delete findDialog_;
    findDialog_ = nullptr;
  }
}

void CEditorApp::Start() {
  files_.RemoveStaleTemporaries();
  EnsureFlagDictionary();
  LoadMonsterAttributes(options_.baseFolder, attributes_);
  LoadFlagDictionary(flags_);
  if (config_.windowLeft != SConfigData::kUnsetPosition)
    move(config_.windowLeft, config_.windowTop);
  // Recovery comes first, and the normal opening runs only when RecoverAtStart gives false, so
  // recovered work is not replaced by another document.
  if (options_.openAtStart) {
    if (!files_.RecoverAtStart()) files_.OpenAtStart();
  }
  UpdateMenus();
  Repaint();
  if (options_.runTimer) timer_.start();
}

// ---------------------------------------------------------------- loop

bool CEditorApp::Tick() {
  if (ended_) return false;
  // A message box or dialog opened from a pass runs its own event loop, in which the
  // timer fires again; that inner pass must not run the steps of the outer one.
  if (inTick_) return true;
  inTick_ = true;
  // The guard clears the flag on every way out of the pass, the early return after quitting
  // included. A flag left set would make each later pass return at once, and no request would be
  // carried out again.
  struct SLeave {
    bool& flag;
    ~SLeave() { flag = false; }
  } leave{inTick_};
  // SIGTERM or SIGINT end the editor through its normal exit (when the program asked for
  // that). Nobody is there to answer a question then: unsaved changes go into a backup,
  // and the recovery record stays so the next start brings them back.
  bool onSignal = false;
  if (platform::CloseSignalReceived()) {
    platform::ClearCloseSignal();
    quitRequested_ = true;
    onSignal = true;
  }
  // The request is cleared before the question is asked. A user who cancels therefore stays in the
  // editor and is not asked again by the next pass, but only after another request to quit.
  if (quitRequested_) {
    quitRequested_ = false;
    // An open cell edit is ended before ConfirmSave looks at the document, so the question is
    // asked about the state after that edit.
    EndCellEdit();
    if (onSignal || files_.ConfirmSave() == 0) {
      ShutDown(onSignal);
      // This must be set before close(): closeEvent accepts only when ended_ is true, and would
      // otherwise ignore the event and request another quit.
      ended_ = true;
      timer_.stop();
      close();
      return false;
    }
  }
  // With Shift up, a selection drag that was held by Shift is cancelled, and the next Shift
  // selection starts afresh.
  if (!shiftDown_) {
    if (shiftSelecting_) CancelDrag();
    shiftSelecting_ = false;
    pendingMoveSet_ = false;
  }
  if (find_.state.requestPending) RunFindReplace();
  DoAutoScroll();
  PerformPendingMove();
  return true;
}

// The request is taken and cleared before it runs, so a move asked for while this one is carried
// out is kept for the next pass. The cell edit ends first, because the cursor is about to leave
// its cell.
void CEditorApp::PerformPendingMove() {
  if (pendingMove_ == kMoveNone) return;
  const int move = pendingMove_;
  pendingMove_ = kMoveNone;
  EndCellEdit();
  CursorMove(move);
}

// While a drag is held outside the sheet, the overshoot is added up on each pass and the view
// moves by one column or row whenever the sum reaches its step, so the scrolling is faster the
// further out the mouse is. The two directions are counted separately and may both step in one
// pass.
void CEditorApp::DoAutoScroll() {
  SDrawData& view = doc_.CurrentView();
  bool moved = false;
  if (overshootX_ != 0) {
    // An overshoot of 64 pixels reaches 640 on the tenth pass, about six columns a second; 640
    // pixels or more move a column on every pass.
    scrollAccumX_ += std::abs(overshootX_);
    if (scrollAccumX_ >= kScrollStepX) {
      scrollAccumX_ = 0;
      int step = overshootX_ > 0 ? 1 : -1;
      int next = std::clamp(view.scrollColumn + step, 0, kMaxScrollColumn);
      if (next != view.scrollColumn) {
        // Going right, the width that passes is that of the column leaving at the left edge; going
        // left, it is that of the column coming in, with a minus sign.
        int passed = step > 0 ? view.GetColumnWidth(view.scrollColumn, view.chartMode)
                              : -view.GetColumnWidth(next, view.chartMode);
        view.scrollColumn = next;
        // The press point moves along with the scrolled content, so distances measured from it
        // still start at the place in the table where the drag began.
        pressX_ -= passed;
        moved = true;
      }
    }
  }
  if (overshootY_ != 0) {
    // Half the overshoot plus one is added, so even one pixel makes progress: 40 pixels add 21 a
    // pass and reach 160 on the eighth, while 1 pixel adds 1 and needs 160 passes.
    scrollAccumY_ += std::abs(overshootY_ / 2) + 1;
    if (scrollAccumY_ >= kScrollStepY) {
      scrollAccumY_ = 0;
      int step = overshootY_ > 0 ? 1 : -1;
      int next = std::clamp(view.scrollRow + step, 0, kMaxScrollRow);
      if (next != view.scrollRow) {
        int passed = step > 0 ? view.GetRowHeight(view.scrollRow, view.chartMode)
                              : -view.GetRowHeight(next, view.chartMode);
        view.scrollRow = next;
        pressY_ -= passed;
        moved = true;
      }
    }
  }
  if (!moved) return;
  // Only a drag that selects cells moves the cursor. Resizing and the chart drags keep the
  // selection as it is. The last mouse position is tested again, because a mouse held still sends
  // no event although another cell is now under it.
  if (resizeColumn_ < 0 && resizeRow_ < 0 && chartMoveRow_ < 0 && chartStartRow_ < 0 &&
      chartEndRow_ < 0) {
    int column = 0, row = 0;
    HitTestCell(view, Client(), lastX_, lastY_, column, row);
    MoveCursorTo(column, row);
  }
  Repaint();
  UpdateScrollBars(0, 0);
}

void CEditorApp::ShutDown(bool keepUnsaved) {
  EndCellEdit();
  // The maximized state is noted before the window is restored, and the size and position are read
  // after it. Read the other way round, the maximized size would be stored as the normal one.
  config_.maximized = isMaximized();
  if (isMaximized()) showNormal();
  config_.width = width();
  config_.height = height();
  config_.windowLeft = x();
  config_.windowTop = y();
  files_.Shutdown(keepUnsaved);
}

void CEditorApp::closeEvent(QCloseEvent* event) {
  if (ended_) {
    event->accept();
    return;
  }
  // The loop asks about unsaved changes and closes the window itself.
  quitRequested_ = true;
  event->ignore();
}

// ---------------------------------------------------------------- host services

void CEditorApp::TakeKeyboardBack() {
  if (ended_ || !isVisible()) return;
  // A dialog or box leaves the keyboard wherever the window system puts it (nowhere,
  // without a window manager): the window takes it back, for the open editor or the sheet.
  activateWindow();
  QWidget* target = editor_ ? static_cast<QWidget*>(editor_) : static_cast<QWidget*>(sheet_);
  if (target) target->setFocus(Qt::OtherFocusReason);
}

namespace {
// Gives the keyboard back to the window when a dialog or box it opened has closed.
struct SKeyboardBack {
  CEditorApp& app;
  ~SKeyboardBack() { app.TakeKeyboardBack(); }
};
}  // namespace

void CEditorApp::ShowErrorBox(const std::string& text) {
  SKeyboardBack back{*this};
  platform::ShowMessageBox(text, SJ("エラー"), platform::MessageBoxButtons::kOk,
                           platform::MessageBoxIcon::kError);
}

void CEditorApp::ShowMessage(const std::string& text, const std::string& caption) {
  SKeyboardBack back{*this};
  platform::ShowMessageBox(text, caption, platform::MessageBoxButtons::kOk,
                           platform::MessageBoxIcon::kInformation);
}

IEditorHost::Answer CEditorApp::AskSaveChanges() {
  SKeyboardBack back{*this};
  switch (platform::ShowMessageBox(SJ("編集中のファイルを保存しますか？"), "Tessark",
                                   platform::MessageBoxButtons::kYesNoCancel,
                                   platform::MessageBoxIcon::kInformation)) {
    case platform::MessageBoxAnswer::kYes:
      return kYes;
    case platform::MessageBoxAnswer::kNo:
      return kNo;
    // Whatever is neither yes nor no counts as cancel, so an unexpected answer never throws
    // changes away.
    default:
      return kCancel;
  }
}

bool CEditorApp::RunFileDialog(const SFileDialog& dialog, std::string& path) {
  // A hook replaces the dialog completely: it gets the same description, fills in the path and
  // decides the result.
  if (fileDialogHook_) return fileDialogHook_(dialog, path);
  // Declared before the dialog, so it is destroyed after it and the keyboard returns once the
  // dialog is really gone.
  SKeyboardBack back{*this};
  CEditorFileDialog box(this, dialog);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  path = FromQString(box.selectedFiles().front());
  return true;
}

// Works for any document, but the window is refreshed only when `doc` is the one shown. The call
// inside needs the leading :: because this method hides the free function of the same name.
void CEditorApp::SwitchPage(SDocument& doc, int page, bool initialise) {
  if (::SwitchPage(doc, page, initialise, config_.fontSize) != kPageSwitched) return;
  if (&doc == &doc_) {
    MeasureChart();
    UpdateMenus();
    UpdateScrollBars(0, 0);
    Repaint();
  }
}

// Sizes the cells of a page directly through DispatchEdit, with the page's whole view in the
// operation. Unlike the AutoSize command it does not pass through history_.
void CEditorApp::AutoSizeCells(SDocument& doc, int page) {
  SEditOperation op(EditKind::AutoSize);
  op.view = doc.document.views[ClampPage(page)];
  DispatchEdit(doc.document, ClampPage(page), op, this);
  if (&doc == &doc_) CenterSelection();
}

void CEditorApp::ClearHistory() { history_.ClearAll(doc_); }

// Called when the document as a whole has changed. The chart is measured before the scroll bars
// are set, since its width goes into the horizontal range. CenterSelection also reduces the
// selection to its anchor.
void CEditorApp::DocumentChanged() {
  MeasureChart();
  UpdateMenus();
  CenterSelection();
  UpdateScrollBars(0, 0);
  Repaint();
}

void CEditorApp::DocumentSaved() {
  UpdateMenus();
  UpdateTitle();
}

void CEditorApp::ShowSelection() {
  CenterSelection();
  UpdateScrollBars(0, 0);
  Repaint();
}

int CEditorApp::MeasureText(const std::string& line) {
  return measurer_.MeasureText(line);
}

// Passing null goes back to the system clipboard, so clipboard_ is never null. The caller keeps
// ownership of the clipboard it passes and must keep it alive while it is set.
void CEditorApp::SetClipboard(IClipboard* clipboard) {
  clipboard_ = clipboard ? clipboard : systemClipboard_.get();
}

// ---------------------------------------------------------------- menus and title

QAction* CEditorApp::AddCommand(QMenu* menu, int id, const char* utf8Text, const QKeySequence& key) {
  QAction* action = menu->addAction(U(utf8Text));
  // Shortcuts are shown only; the sheet's key handler carries them out, so an open cell
  // editor keeps its own editing keys.
  if (!key.isEmpty())
    action->setText(action->text() + "\t" + key.toString(QKeySequence::NativeText));
  action->setData(id);
  connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  // Menus are updated through this map, one action per id. Adding an id a second time would
  // replace the entry, and UpdateMenus would no longer reach the first action.
  actions_[id] = action;
  return action;
}

void CEditorApp::BuildMenus() {
  using namespace EditorCommand;
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(U("ファイル(&F)"));
  AddCommand(file, New, "新規作成(&N)", QKeySequence("Ctrl+N"));
  AddCommand(file, NewSingleFile, "新規単一ファイル(&I)");
  AddCommand(file, Open, "開く(&O)", QKeySequence("Ctrl+O"));
  AddCommand(file, OpenTemplate, "テンプレートを開く(&T)");
  AddCommand(file, Save, "上書き保存(&S)", QKeySequence("Ctrl+S"));
  AddCommand(file, SaveAs, "名前を付けて保存(&A)");
  file->addSeparator();
  AddCommand(file, ExportDungeon, "ダンジョンファイルを出力(&G)");
  AddCommand(file, ExportImage, "画像を出力(&G)");
  file->addSeparator();
  QMenu* recentDungeons = file->addMenu(U("最近使ったダンジョン(&D)"));
  // The ten slots start with a placeholder label, which UpdateMenus replaces when the menu state
  // has a text for them. OnCommand finds the list index by subtracting the first id, so the ids
  // have to stay consecutive.
  for (int k = 0; k < 10; ++k) AddCommand(recentDungeons, RecentDungeon0 + k, "なし");
  QMenu* recentFiles = file->addMenu(U("最近使ったファイル(&R)"));
  for (int k = 0; k < 10; ++k) AddCommand(recentFiles, RecentFile0 + k, "なし");
  file->addSeparator();
  AddCommand(file, Exit, "アプリケーションの終了(&X)");

  pageMenu_ = bar->addMenu(U("ページ切り替え(&P)"));
  AddCommand(pageMenu_, PageCommand(0), "ヘッダー\tF1");
  AddCommand(pageMenu_, PageCommand(1), "基本設定\tF2");
  AddCommand(pageMenu_, PageCommand(2), "フロア設定\tF3");
  AddCommand(pageMenu_, PageCommand(3), "出現アイテム\tF4");
  // The monster page has two entries, list and chart, with ids of their own. That is why OnCommand
  // treats the page ids 0 to 3 and 5 to 8 as ranges and leaves this page out.
  AddCommand(pageMenu_, Page4, "出現モンスター\tF5");
  AddCommand(pageMenu_, Page4Chart, "出現モンスター（画像表示）\tShift+F5");
  AddCommand(pageMenu_, PageCommand(5), "モンスターハウス\tF6");
  AddCommand(pageMenu_, PageCommand(6), "アイテム設定変更\tF7");
  AddCommand(pageMenu_, PageCommand(7), "装備能力設定変更\tF8");
  AddCommand(pageMenu_, PageCommand(8), "モンスター設定変更\tF9");
  // UpdateMenus sets check marks on checkable actions only, so without this the current page would
  // not be marked.
  for (QAction* a : pageMenu_->actions()) a->setCheckable(true);

  QMenu* edit = bar->addMenu(U("編集(&E)"));
  AddCommand(edit, Undo, "元に戻す(&U)", QKeySequence("Ctrl+Z"));
  AddCommand(edit, Redo, "やり直し(&R)", QKeySequence("Ctrl+Y"));
  edit->addSeparator();
  AddCommand(edit, Cut, "切り取り(&T)", QKeySequence("Ctrl+X"));
  AddCommand(edit, Copy, "コピー(&C)", QKeySequence("Ctrl+C"));
  AddCommand(edit, Paste, "貼り付け(&P)", QKeySequence("Ctrl+V"));
  AddCommand(edit, PasteIntoSelection, "選択したすべてのセルに貼り付け");
  AddCommand(edit, Delete, "削除(&D)\tDel");
  AddCommand(edit, SelectAll, "全て選択(&A)", QKeySequence("Ctrl+A"));
  edit->addSeparator();
  AddCommand(edit, Find, "検索と置換(&F)", QKeySequence("Ctrl+F"));
  edit->addSeparator();
  QMenu* insert = edit->addMenu(U("挿入(&I)"));
  AddCommand(insert, InsertRow, "行(&R)");
  AddCommand(insert, InsertColumn, "列(&C)");
  AddCommand(edit, DeleteRow, "行の削除(&D)");
  AddCommand(edit, DeleteColumn, "列の削除(&E)");
  AddCommand(edit, ToggleRows, "行の有効/無効を切り替える(&O)");
  edit->addSeparator();
  AddCommand(edit, EditRate, "出現率編集(&A)");
  AddCommand(edit, EditOption, "オプション編集(&O)");

  QMenu* tools = bar->addMenu(U("ツール(&T)"));
  AddCommand(tools, Sort, "並べ替え(&S)");
  AddCommand(tools, Unsort, "並べ替えを解除(&U)");
  AddCommand(tools, AutoSize, "セルの大きさを自動調整(&A)");
  tools->addSeparator();
  AddCommand(tools, Font, "フォント変更(&F)");
  AddCommand(tools, Settings, "設定(&C)");

  QMenu* help = bar->addMenu(U("ヘルプ(&H)"));
  AddCommand(help, About, "バージョン情報 ...(&A)");
}

QAction* CEditorApp::Action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CEditorApp::UpdateMenus() {
  const SMenuState state = ComputeMenuState(doc_, config_);
  if (pageMenu_) pageMenu_->setEnabled(state.pageMenuEnabled);
  for (const auto& [id, item] : state.items) {
    QAction* action = Action(id);
    if (!action) continue;
    action->setEnabled(item.enabled);
    if (action->isCheckable()) action->setChecked(item.checked);
    // An empty text leaves the label alone. Any other text replaces the whole label, including a
    // shortcut shown after the tab.
    if (!item.text.empty()) action->setText(ToQString(item.text));
  }
}

std::string CEditorApp::TitleText() const { return MakeWindowTitle(doc_); }

void CEditorApp::UpdateTitle() { setWindowTitle(ToQString(TitleText())); }

// ---------------------------------------------------------------- geometry helpers

SClientArea CEditorApp::Client() const {
  // The viewport is the sheet without its scroll bars, so positions at or beyond this size lie
  // over a bar; OnWheel relies on that.
  return SClientArea{sheet_->viewport()->width(), sheet_->viewport()->height()};
}

int CEditorApp::VisibleRows() const {
  return CountVisibleRows(const_cast<CEditorApp*>(this)->doc_.CurrentView(), Client().height);
}

int CEditorApp::VisibleColumns() const {
  SClientArea c = Client();
  return CountVisibleColumns(const_cast<CEditorApp*>(this)->doc_.CurrentView(), c.width, c);
}

// The view's chartMode alone is not enough: it belongs to the monster page's view and says nothing
// about which page is shown or whether a dungeon is open.
bool CEditorApp::IsChartShown() const {
  return doc_.dungeonMode && doc_.currentPage == kMonsterPage &&
         doc_.document.views[kMonsterPage].chartMode;
}

// Width in pixels of one step along the chart: a margin of 4 and a font size of 12 give 28. The
// lower bound of 1 matters because CurrentDragGuide divides by it.
int CEditorApp::ChartStep() const {
  const SDrawData& view = doc_.document.views[ClampPage(doc_.currentPage)];
  return std::max(1, view.margin + 2 * view.fontSize);
}

// Must run after any change of cells and before UpdateScrollBars, which takes chartWidth_ into its
// range. While no chart is shown the old width stays, and nothing reads it.
void CEditorApp::MeasureChart() {
  if (!IsChartShown()) return;
  chartWidth_ = MeasureMonsterChart(doc_.CurrentTable(), doc_.CurrentView(), chartWidth_);
}

// Painting, measuring and the open cell editor have to use the same font, or measured sizes would
// not fit the drawn text. Call this whenever the font settings change.
void CEditorApp::MakeFont() {
  font_ = SheetFontFor(config_);
  measurer_.SetFont(font_);
  if (editor_) editor_->setFont(font_);
}

// ---------------------------------------------------------------- painting

void CEditorApp::Repaint() {
  UpdateTitle();
  PositionEditor();
  // This only queues a paint event, so several repaints in one pass cost one painting.
  sheet_->viewport()->update();
}

// Paints the sheet and then the drag guides on any painter, so the screen and RenderSheet give the
// same picture. When the sheet cannot be painted the area is filled white and no guides are drawn.
void CEditorApp::PaintSheetTo(QPainter& painter, int width, int height) {
  SSheetPaintInput in;
  in.table = &doc_.CurrentTable();
  in.view = &doc_.CurrentView();
  in.width = width;
  in.height = height;
  in.chart = IsChartShown();
  in.showRates = config_.chartShowsRates;
  in.attributes = &attributes_;
  in.font = &font_;
  if (!PaintSheet(painter, in)) {
    painter.fillRect(0, 0, width, height, Qt::white);
    return;
  }
  // Drag guides are drawn over the finished sheet instead of inverting pixels.
  SDragGuide guide = CurrentDragGuide();
  painter.save();
  painter.setPen(QPen(ColorFromRef(0x402020), 3));
  painter.setBrush(Qt::NoBrush);
  if (guide.line) {
    if (guide.vertical)
      painter.drawLine(guide.position, 0, guide.position, height);
    else
      painter.drawLine(0, guide.position, width, guide.position);
  }
  // An outline reaches one pixel further than the width given to drawRect, hence the minus one: a
  // block from 10 to 30 gets width 19 and its right edge falls on pixel 29.
  for (const SCellRect& r : guide.blocks)
    painter.drawRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
  painter.restore();
}

QImage CEditorApp::RenderSheet() {
  // An image without width or height is null and cannot be painted on, so both are at least 1.
  QImage image(std::max(1, sheet_->viewport()->width()), std::max(1, sheet_->viewport()->height()),
               QImage::Format_RGB32);
  QPainter painter(&image);
  PaintSheetTo(painter, image.width(), image.height());
  return image;
}

// Works out what to draw for the drag in progress from the press and drag positions, changing
// nothing. At most one kind of drag is taken, tested in this order: column, row, chart edge, chart
// block. Without mouse capture the guide stays empty.
CEditorApp::SDragGuide CEditorApp::CurrentDragGuide() const {
  SDragGuide guide;
  if (!captured_) return guide;
  const SDrawData& view = doc_.document.views[ClampPage(doc_.currentPage)];
  const SClientArea client = Client();
  const int rh = std::max(1, view.rowHeight);
  if (resizeColumn_ >= 0) {
    guide.line = true;
    guide.position = dragX_;
  } else if (resizeRow_ >= 0) {
    guide.line = true;
    guide.vertical = false;
    // The line snaps to the nearest multiple of the basic row height: with 20 pixels, a mouse at
    // 47 gives 40 and at 51 gives 60.
    guide.position = rh * ((dragY_ + rh / 2) / rh);
  } else if (chartStartRow_ >= 0 || chartEndRow_ >= 0) {
    const int w = ChartStep();
    const int h0 = GetRowHeaderWidth(view, client);
    guide.line = true;
    // Snaps to the nearest chart step, counted from the end of the row header: with a header of 40
    // and steps of 28, a mouse at 100 gives 74 / 28 = 2 and a line at 96.
    guide.position = h0 + w * ((dragX_ + w / 2 - h0) / w);
  } else if (chartMoveRow_ >= 0) {
    // Blocks move by whole steps, so the guide shows places the bars can really take. The same
    // shift is applied to every block that takes part.
    const int df = RoundChartSteps(dragX_ - pressX_, ChartStep());
    const int dl = RoundChartSteps(dragY_ - pressY_, rh);
    const STableData& table = doc_.document.tables[ClampPage(doc_.currentPage)];
    const int h0 = GetRowHeaderWidth(view, client);
    for (int row = 0; row < table.GetRowCount(); ++row) {
      if (!DragIsBlockOf(row)) continue;
      SCellRect block;
      GetMonsterChartRect(table, view, row, block, -1, true);
      block.left += df;
      block.right += df;
      block.top += dl;
      block.bottom += dl;
      guide.blocks.push_back(GetChartCellRect(view, block, h0, true));
    }
  }
  return guide;
}

// True when the bar of `row` moves with the current block drag.
bool CEditorApp::DragIsBlockOf(int row) const {
  const SDrawData& view = doc_.document.views[ClampPage(doc_.currentPage)];
  const STableData& table = doc_.document.tables[ClampPage(doc_.currentPage)];
  SCellRect block;
  if (GetMonsterChartRect(table, view, row, block, -1, true) != kChartEntry) return false;
  if (!IsInSelection(view, block)) return false;
  // Here the drag is on a single entry, so only its own row moves; with other selections all bars
  // inside the selection move together.
  if (view.HasCellSelection() && chartMoveRow_ >= 0) return row == chartMoveRow_;
  return true;
}

void CEditorApp::OnResize() {
  UpdateScrollBars(0, 0);
  Repaint();
}

// ---------------------------------------------------------------- scrolling

void CEditorApp::UpdateScrollBars(int horizontal, int vertical) {
  // A negative argument skips that bar; any other value is the least the end of its range may be.
  // The range is the largest of several needs, so it covers the table, the visible part and the
  // selection.
  if (!sheet_) return;
  SDrawData& view = doc_.CurrentView();
  const STableData& table = doc_.CurrentTable();
  // Setting range and value makes the bars report changes. The flag tells OnScrollValue that they
  // come from here and not from the user; without it this method would be entered again through
  // that handler.
  updatingScrollBars_ = true;
  if (horizontal >= 0) {
    const int vc = VisibleColumns();
    // For 5 columns, 12 visible ones and a view at column 0 the range ends at 10: the visible part
    // asks for more than the last column, 4.
    long long maximum = std::max(1, table.GetColumnCount() - 1);
    maximum = std::max<long long>(maximum, vc - 2);
    maximum = std::max<long long>(maximum, static_cast<long long>(view.scrollColumn) + vc - 2);
    maximum = std::max<long long>(
        maximum, static_cast<long long>(view.anchorColumn) + view.extentColumns + 1);
    maximum = std::max<long long>(maximum, horizontal);
    if (IsChartShown())
      maximum = std::max<long long>(maximum, static_cast<long long>(chartWidth_) + 8);
    maximum = std::min<long long>(maximum, 1 << 20);
    // The view is pulled back into the range as well, so the bar and the painted sheet agree.
    if (view.scrollColumn > maximum) view.scrollColumn = static_cast<int>(maximum);
    QScrollBar* bar = sheet_->horizontalScrollBar();
    bar->setRange(0, static_cast<int>(maximum));
    bar->setPageStep(std::max(1, vc - 1));
    bar->setSingleStep(1);
    bar->setValue(view.scrollColumn);
  }
  if (vertical >= 0) {
    const int vr = VisibleRows();
    long long page = vr - 2;
    long long maximum = table.GetRowCount() - 1;
    maximum = std::max(maximum, page);
    // Counting from the current position keeps the range from ending before it, so a view already
    // scrolled past the last row is not thrown back.
    maximum = std::max<long long>(maximum, view.scrollRow + page);
    maximum =
        std::max<long long>(maximum, static_cast<long long>(view.anchorRow) + view.extentRows + 1);
    maximum = std::max<long long>(maximum, vertical);
    maximum = std::min<long long>(maximum, 1 << 20);
    page = std::min(page, maximum + 1);
    // The last position is the one that puts the final row at the bottom of a page: 100 rows and
    // 22 visible ones give maximum 99, page 20 and a last position of 80, which shows rows 80 to
    // 99.
    const long long last = std::max<long long>(0, maximum - std::max<long long>(page, 1) + 1);
    if (view.scrollRow > last) view.scrollRow = static_cast<int>(last);
    QScrollBar* bar = sheet_->verticalScrollBar();
    bar->setRange(0, static_cast<int>(last));
    bar->setPageStep(static_cast<int>(std::max<long long>(1, page)));
    bar->setSingleStep(1);
    bar->setValue(view.scrollRow);
  }
  updatingScrollBars_ = false;
}

void CEditorApp::OnScrollAction(bool vertical, int action) {
  QScrollBar* bar = vertical ? sheet_->verticalScrollBar() : sheet_->horizontalScrollBar();
  int step = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      step = 1;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      step = bar->pageStep();
      break;
    // Steps back and drags of the slider stay inside the present range, so only forward steps can
    // need more room.
    default:
      return;
  }
  // Past the end the range is widened first, so the user can always scroll on.
  if (bar->value() + step > bar->maximum()) {
    updatingScrollBars_ = true;
    bar->setMaximum(bar->value() + step);
    updatingScrollBars_ = false;
  }
}

void CEditorApp::OnScrollValue(bool vertical, int value) {
  if (updatingScrollBars_) return;
  SDrawData& view = doc_.CurrentView();
  int& position = vertical ? view.scrollRow : view.scrollColumn;
  if (position == value) return;
  position = std::max(0, value);
  // The range depends on the position, so it is worked out again after each move, which also takes
  // back room added by OnScrollAction that is no longer needed.
  UpdateScrollBars(0, 0);
  Repaint();
}

void CEditorApp::OnWheel(int x, int y, int delta) {
  SDrawData& view = doc_.CurrentView();
  const SClientArea client = Client();
  // The chart scrolls along its floors; the grid along its rows. Over the other scroll bar
  // the wheel turns that bar.
  bool vertical = !IsChartShown();
  if (IsChartShown() && x >= client.width) vertical = true;
  if (!IsChartShown() && y >= client.height) vertical = false;
  int& position = vertical ? view.scrollRow : view.scrollColumn;
  const int limit = vertical ? kMaxScrollRow : kMaxScrollColumn;
  // A turn moves three rows or columns whatever the size of `delta`; a positive one goes back. The
  // bound is a fixed limit and not the end of the table, since the range grows with the position.
  int next = std::clamp(position + (delta > 0 ? -kWheelSteps : kWheelSteps), 0, limit);
  if (next == position) return;
  position = next;
  UpdateScrollBars(0, 0);
  Repaint();
}

void CEditorApp::ScrollToSelection() {
  SDrawData& view = doc_.CurrentView();
  // The visible counts depend on the scroll position, so this settles in a few rounds;
  // the bound keeps a window too small for any row from looping.
  for (int depth = 0; depth < 17; ++depth) {
    // A negative anchor means that the selection has no single column, or row, such as after
    // SelectAll. Here it becomes the first visible one, which turns such a selection into one with
    // a definite anchor.
    if (view.anchorColumn < 0) view.anchorColumn = view.scrollColumn;
    if (view.anchorRow < 0) view.anchorRow = view.scrollRow;
    const int vr = VisibleRows();
    const int vc = VisibleColumns();
    bool changed = false;
    if (view.anchorRow < view.scrollRow) {
      view.scrollRow = view.anchorRow;
      changed = true;
    } else if (view.anchorRow >= view.scrollRow + vr) {
      // Scrolls just far enough for the anchor to be the last visible row: anchor 30 with 10
      // visible rows gives 21, so rows 21 to 30 are shown.
      view.scrollRow = std::max(0, view.anchorRow - vr + 1);
      changed = true;
    }
    if (view.anchorColumn < view.scrollColumn) {
      view.scrollColumn = view.anchorColumn;
      changed = true;
    } else if (view.anchorColumn >= view.scrollColumn + vc) {
      view.scrollColumn = std::max(0, view.anchorColumn - vc + 1);
      changed = true;
    }
    if (!changed) break;
    // The bars are set inside the loop because this can also limit the scroll position, and the
    // next round has to judge the position that really applies.
    UpdateScrollBars(0, 0);
  }
  Repaint();
}

// Brings the anchor near the middle when it is out of view and leaves the scroll position alone
// when it is visible. Unlike ScrollToSelection it drops the extent of the selection and does not
// repaint; callers do that.
void CEditorApp::CenterSelection() {
  SDrawData& view = doc_.CurrentView();
  view.extentColumns = 0;
  view.extentRows = 0;
  // One row fewer is counted, so an anchor on the last visible row, which may be cut off, still
  // causes a scroll.
  const int vr = VisibleRows() - 1;
  const int vc = VisibleColumns();
  const int oldColumn = view.scrollColumn;
  const int oldRow = view.scrollRow;
  if (view.anchorColumn >= 0) {
    if (view.anchorColumn < view.scrollColumn)
      view.scrollColumn = view.anchorColumn - (vc - 1) / 2;
    else if (view.anchorColumn > view.scrollColumn + vc - 2)
      view.scrollColumn = (vc - 1) / 2 + view.anchorColumn - vc + 2;
    view.scrollColumn = std::max(0, view.scrollColumn);
  }
  // With vr = 10 and the view at row 0, anchor 30 gives 5 + 30 - 10 + 1 = 26, leaving four rows
  // above it. Going up from row 20, anchor 3 gives 3 - 5 = -2, which becomes 0. A negative anchor
  // has no row to show and is skipped.
  if (view.anchorRow >= 0) {
    if (view.anchorRow < view.scrollRow)
      view.scrollRow = view.anchorRow - vr / 2;
    else if (view.anchorRow >= view.scrollRow + vr)
      view.scrollRow = vr / 2 + view.anchorRow - vr + 1;
    view.scrollRow = std::max(0, view.scrollRow);
  }
  if (view.scrollColumn != oldColumn || view.scrollRow != oldRow) UpdateScrollBars(0, 0);
  MoveFindDialogOffSelection();
}

void CEditorApp::MoveFindDialogOffSelection() {
  if (!findDialog_ || !findDialog_->isVisible()) return;
  const SDrawData& view = doc_.CurrentView();
  const SClientArea client = Client();
  std::vector<int> sizes;
  int left = 0, right = 0, top = 0, bottom = 0;
  HitTestHeader(true, view, client, -1, sizes, left, right);
  HitTestHeader(false, view, client, -1, sizes, top, bottom);
  // A rectangle that is empty or begins outside the sheet has nothing the dialog could cover.
  if (right <= left || bottom <= top || left >= client.width || top >= client.height) return;
  // The dialog is a window of its own, so the cell is converted to screen coordinates before the
  // two are compared.
  const QPoint cellTopLeft = sheet_->viewport()->mapToGlobal(QPoint(left, top));
  const QPoint cellBottomRight = sheet_->viewport()->mapToGlobal(QPoint(right, bottom));
  const QRect cell(cellTopLeft, cellBottomRight);
  const QRect box = findDialog_->frameGeometry();
  if (!box.intersects(cell)) return;
  // Up when that is the shorter way and stays on the screen, else down when the dialog
  // stays above the main window's bottom edge.
  const int up = std::abs(box.bottom() - cell.top());
  // For a dialog from 100 to 300 and a cell from 250 to 270, up is 50 and down is 170: it moves up
  // by 50 and ends at the cell's top edge, if that stays on the screen.
  const int down = std::abs(cell.bottom() - box.top());
  const int screenTop =
      findDialog_->screen() ? findDialog_->screen()->availableGeometry().top() : 0;
  const bool upAllowed = box.top() - up >= screenTop;
  const bool downAllowed = box.bottom() + down <= frameGeometry().bottom();
  if (upAllowed && up > 0 && (!downAllowed || up < down))
    findDialog_->move(box.left(), box.top() - up);
  else if (downAllowed && down > 0)
    findDialog_->move(box.left(), box.top() + down);
}

// Installed on the application, so it may see one key press several times on its way through the
// widgets; setting a flag again does no harm. Repeats of a held key are ignored, and events are
// passed on, so the keyboard works as usual.
bool CEditorApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Shift && !key->isAutoRepeat())
      shiftDown_ = event->type() == QEvent::KeyPress;
  }
  return QMainWindow::eventFilter(watched, event);
}

void CEditorApp::changeEvent(QEvent* event) {
  // A Shift released while another window had the keyboard is never seen here.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) shiftDown_ = false;
  QMainWindow::changeEvent(event);
}

// ---------------------------------------------------------------- edits

SEditOperation CEditorApp::MakeEdit(int kind) const {
  SEditOperation op(kind);
  // The operation carries the view position of the moment it was made, so the edit applies to the
  // selection the user saw.
  CopyViewPosition(op.view, doc_.document.views[ClampPage(doc_.currentPage)]);
  return op;
}

// The common way for edits of the current page, which puts them in the history. With `repaint`
// false the chart is still measured, but the scroll bars and the sheet are left to the caller.
int CEditorApp::ApplyEdit(const SEditOperation& op, bool repaint) {
  int result = history_.ApplyEdit(doc_, op);
  MeasureChart();
  // New sizes move every cell: bring the selection back into view.
  if (op.kind == EditKind::AutoSize) CenterSelection();
  if (repaint) {
    UpdateScrollBars(0, 0);
    Repaint();
  }
  return result;
}

void CEditorApp::UndoEdit() {
  if (history_.Undo(doc_)) {
    MeasureChart();
    UpdateScrollBars(0, 0);
  }
  Repaint();
}

void CEditorApp::RedoEdit() {
  if (history_.Redo(doc_)) {
    MeasureChart();
    UpdateScrollBars(0, 0);
  }
  Repaint();
}

void CEditorApp::CopyToClipboard() {
  ::CopyToClipboard(doc_.document, ClampPage(doc_.currentPage), *clipboard_);
  Repaint();
}

void CEditorApp::PasteClipboard(int kind) {
  SEditOperation op;
  if (!MakePasteOperation(*clipboard_, kind, op)) return;
  // Cells longer than a cell may be are refused by the table; the paste says so, and a
  // paste of nothing else changes nothing.
  int cells = 0;
  const int refused = CountOverlongPasteCells(op, cells);
  // With 3 cells of which 1 is refused, the other two are pasted and the box reports one. With all
  // 3 refused, or no cells at all, no edit is made and no empty undo step can arise.
  if (refused < cells) ApplyEdit(op, true);
  if (refused > 0) ShowErrorBox(PasteRefusedMessage(refused));
}

void CEditorApp::CutSelection() {
  // The copy has to come first, since the cut changes the cells it reads.
  CopyToClipboard();
  ApplyEdit(MakeEdit(EditKind::Cut), true);
}

void CEditorApp::DeleteSelection() { ApplyEdit(MakeEdit(EditKind::Delete), true); }

// ---------------------------------------------------------------- commands

void CEditorApp::SwitchPageCommand(int page, bool chart, bool fromKey) {
  // Pages exist only for a dungeon; with a single file open the command does nothing.
  if (!doc_.dungeonMode) return;
  // An open editor belongs to the page it was opened on.
  EndCellEdit();
  if (page == kMonsterPage)
    ShowMonsterPage(doc_, chart, fromKey, config_.fontSize);
  else
    ::SwitchPage(doc_, page, false, config_.fontSize);
  MeasureChart();
  UpdateMenus();
  UpdateScrollBars(0, 0);
  Repaint();
}

// Carries out one command by its id, from the menu bar, the popup menu or a key. The result comes
// from the file commands and the image export; the others give 0, as does an unknown id. Menus are
// updated after every command, as nearly any of them can change what is possible next.
int CEditorApp::OnCommand(int id) {
  using namespace EditorCommand;
  int result = 0;
  switch (id) {
    case Exit:
      // Only requests the end. Tick then asks about unsaved changes and closes the window, the
      // same way as for the window's close button.
      quitRequested_ = true;
      break;
    case New:
      result = files_.New(true);
      break;
    case NewSingleFile:
      result = files_.New(false);
      break;
    case Open:
      result = files_.Open(std::string(), true);
      break;
    case Save:
      result = files_.Save(false);
      break;
    case SaveAs:
      result = files_.SaveAs(true);
      break;
    case Undo:
      UndoEdit();
      break;
    case Redo:
      RedoEdit();
      break;
    case Cut:
      CutSelection();
      break;
    case Copy:
      CopyToClipboard();
      break;
    case Paste:
      PasteClipboard(EditKind::Paste);
      break;
    case PasteIntoSelection:
      PasteClipboard(EditKind::PasteIntoSelection);
      break;
    case Delete:
      DeleteSelection();
      break;
    case SelectAll: {
      SDrawData& view = doc_.CurrentView();
      // An anchor of -1 in both directions stands for the whole table; PopupCommands and
      // CenterSelection read it that way.
      view.anchorColumn = view.anchorRow = -1;
      view.extentColumns = view.extentRows = 0;
      Repaint();
      break;
    }
    case Find:
      ShowFindDialog();
      break;
    case Font:
      RunFontDialog();
      break;
    case Sort:
      RunSortDialog();
      break;
    case InsertRow:
      ApplyEdit(MakeEdit(EditKind::InsertRow), true);
      break;
    case InsertColumn:
      ApplyEdit(MakeEdit(EditKind::InsertColumn), true);
      break;
    case DeleteColumn:
      ApplyEdit(MakeEdit(EditKind::DeleteColumn), true);
      break;
    case DeleteRow:
      ApplyEdit(MakeEdit(EditKind::DeleteRow), true);
      break;
    case ToggleRows: {
      SEditOperation op = MakeEdit(EditKind::ToggleRows);
      // The rows to switch travel as numbers in the operation: the first row and how many follow
      // it.
      op.PushNumbers(doc_.CurrentView().anchorRow, doc_.CurrentView().extentRows);
      ApplyEdit(op, true);
      break;
    }
    case Page4:
      SwitchPageCommand(kMonsterPage, false, false);
      break;
    case Page4Chart:
      SwitchPageCommand(kMonsterPage, true, false);
      break;
    case Unsort:
      ApplyEdit(MakeEdit(EditKind::Unsort), true);
      break;
    case Settings:
      RunSettingsDialog();
      break;
    case ExportDungeon:
      result = files_.ExportDungeon();
      break;
    case OpenTemplate:
      result = files_.OpenTemplate();
      break;
    case ExportImage:
      result = ExportChartImage();
      break;
    case AutoSize:
      ApplyEdit(MakeEdit(EditKind::AutoSize), true);
      break;
    case EditRate:
      BeginCellEdit(false, nullptr, kChartRateColumn);
      break;
    case EditOption:
      BeginCellEdit(false, nullptr, kChartLaneColumn);
      break;
    case About:
      // The dialog is not modal, so the command can come again while it is open; the pointer
      // prevents a second one. Closing deletes the dialog, and the destroyed signal resets the
      // pointer so that it can be opened again.
      if (!aboutDialog_) {
        aboutDialog_ = new QDialog(this);
        aboutDialog_->setWindowTitle(U("バージョン情報"));
        aboutDialog_->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(aboutDialog_);
        layout->addWidget(new QLabel(QStringLiteral("Tessark Version 1.04"), aboutDialog_));
        // OK, like closing the dialog, ends it.
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, aboutDialog_);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, aboutDialog_, &QDialog::close);
        connect(aboutDialog_, &QObject::destroyed, this, [this] { aboutDialog_ = nullptr; });
        aboutDialog_->show();
      }
      break;
    default:
      if (id >= PageCommand(0) && id <= PageCommand(3)) {
        SwitchPageCommand(id - PageCommand(0), false, false);
      } else if (id >= PageCommand(5) && id <= PageCommand(8)) {
        // The distance from the first id of the range plus 5 is the page: PageCommand(7) gives 2 +
        // 5 = 7.
        SwitchPageCommand(id - PageCommand(5) + 5, false, false);
      } else if (id >= RecentFile0 && id < RecentFile0 + 10) {
        // The number of the menu slot is the index in the list. A slot past the end of the list
        // does nothing. The entries hold no extension, so it is added: .txt for single files here,
        // .dat for dungeons below.
        size_t k = static_cast<size_t>(id - RecentFile0);
        if (k < config_.recentFiles.size())
          result = files_.Open(config_.recentFiles[k] + ".txt", true);
      } else if (id >= RecentDungeon0 && id < RecentDungeon0 + 10) {
        size_t k = static_cast<size_t>(id - RecentDungeon0);
        if (k < config_.recentDungeons.size())
          result = files_.Open(config_.recentDungeons[k] + ".dat", true);
      }
      break;
  }
  UpdateMenus();
  return result;
}

int CEditorApp::ExportChartImage() {
  SFileDialog dialog;
  dialog.title = SJ("画像を保存");
  dialog.filters = {{SJ("ビットマップファイル {*.bmp}"), "*.bmp"}, {"All files {*.*}", "*.*"}};
  dialog.save = true;
  std::string path;
  // Gives 1 when the user cancels, as ExportImageTo does when no chart is shown; 2 and 3 mean that
  // an error box has been shown.
  if (!RunFileDialog(dialog, path)) return 1;
  std::string base;
  // The extension is added only when the name has none, so one the user typed is kept.
  if (SplitPathExtension(path, base).empty()) path += ".bmp";
  return ExportImageTo(path);
}

int CEditorApp::ExportImageTo(const std::string& path) {
  if (!IsChartShown()) return 1;
  QImage image = RenderChartImage(doc_.CurrentTable(), doc_.CurrentView(), font_, attributes_,
                                  config_.chartShowsRates);
  // A chart too large for an image, or a file that cannot be written, is reported rather
  // than leaving the user to look for a file that is not there.
  if (image.isNull()) {
    ShowErrorBox(SJ("画像が大きすぎるため出力できませんでした。"));
    return 2;
  }
  if (WriteBmp24(path, image) != 0) {
    ShowErrorBox(SJ("画像ファイルが保存できませんでした。"));
    return 3;
  }
  return 0;
}

void CEditorApp::RunSortDialog() {
  if (IsChartShown()) return;
  // The model is filled anew each time, so the dialog shows the columns and sort keys of the page
  // now open.
  sortModel_.Fill(doc_.CurrentTable(), doc_.CurrentView());
  CSortDialog dialog(this, sortModel_);
  SKeyboardBack back{*this};
  // A hook can take the place of the modal loop; it gets the dialog and says whether it was
  // accepted.
  bool ok = modalHook_ ? modalHook_(dialog) : dialog.exec() == QDialog::Accepted;
  if (!ok) return;
  dialog.ReadBack(sortModel_);
  SEditOperation op = sortModel_.MakeOperation();
  // The operation made by the model knows only the sorting, so the current view position is added,
  // as MakeEdit does for other edits.
  CopyViewPosition(op.view, doc_.CurrentView());
  ApplyEdit(op, true);
}

void CEditorApp::RunSettingsDialog() {
  CSettingsDialog dialog(this, SSettingsDialogModel::FromConfig(config_));
  SKeyboardBack back{*this};
  bool ok = modalHook_ ? modalHook_(dialog) : dialog.exec() == QDialog::Accepted;
  if (!ok) return;
  dialog.Result().ApplyTo(config_);
  // A failed save is only logged: the new settings already apply and last until the editor is
  // closed.
  if (SaveConfig(config_) != 0) LogFailure("the editor settings could not be written");
  // The history holds the interval it was last given, so a changed one takes effect only when it
  // is handed over again.
  history_.SetBackup(config_.backupInterval, [this] { files_.Backup(); });
  Repaint();
}

namespace {

// The style list of the font dialog: the list view that shows the family's styles.
QListView* FontStyleList(QFontDialog& dialog, const QString& family) {
  const QStringList styles = QFontDatabase::styles(family);
  // The dialog has several list views, and the right one is recognised by its contents: it must
  // show exactly the family's styles in the same order. If none does, the result is null and the
  // dialog's own choice stands.
  for (QListView* list : dialog.findChildren<QListView*>()) {
    QAbstractItemModel* model = list->model();
    if (!model || model->rowCount() != styles.size() || styles.isEmpty()) continue;
    bool same = true;
    for (int row = 0; row < model->rowCount() && same; ++row)
      same = model->index(row, 0).data().toString() == styles[row];
    if (same) return list;
  }
  return nullptr;
}

// Width of a style away from the normal one, from its stretch where the face says it and
// from its name otherwise.
int StretchDistance(const QString& family, const QString& style) {
  const int stretch = QFontDatabase::font(family, style, 12).stretch();
  // A stretch of 75 gives a distance of 25. Fonts that report 100 or nothing are judged by their
  // name instead, where a word such as "Condensed" counts as 50.
  if (stretch > 0 && stretch != 100) return std::abs(stretch - 100);
  for (const char* word : {"Condensed", "Narrow", "Compressed", "Expanded", "Extended", "Wide"})
    if (style.contains(QLatin1String(word), Qt::CaseInsensitive)) return 50;
  return 0;
}

// Selects the family's style nearest to the wanted one: upright or slanted as asked, of
// normal width, the weight nearest to the wanted weight. The dialog by itself takes the
// first style it lists when it finds no style of the name it looks for, and for some faces
// that is a condensed italic (DejaVu Serif), so a face chosen, or reopened, came italic.
void SelectNearestStyle(QFontDialog& dialog, const QString& family, bool italic, int weight) {
  QListView* list = FontStyleList(dialog, family);
  if (!list) return;
  const QStringList styles = QFontDatabase::styles(family);
  int best = -1;
  int bestScore = 0;
  for (int i = 0; i < styles.size(); ++i) {
    // A slanted style is italic or oblique: QFontDatabase::italic() is true for the first
    // only, so a face with oblique styles alone (DejaVu Sans) reopened upright.
    const bool slanted = QFontDatabase::font(family, styles[i], 12).style() != QFont::StyleNormal;
    // The lowest score wins, and slant outweighs everything else. Looking for upright with weight
    // 400, a bold style of 700 scores 300, a condensed one of 400 scores 5000 and a normal italic
    // 100000. On a tie the style listed first is kept.
    const int score = (slanted != italic ? 100000 : 0) +
                      StretchDistance(family, styles[i]) * 100 +
                      std::abs(QFontDatabase::weight(family, styles[i]) - weight);
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best >= 0 && list->currentIndex().row() != best) list->setCurrentIndex(list->model()->index(best, 0));
}

}  // namespace

void CEditorApp::RunFontDialog() {
  QFontDialog dialog(font_, this);
  dialog.setWindowTitle(U("フォント"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  QString family = font_.family();
  // A new face starts at its plain style.
  connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&dialog, &family](const QFont& font) {
    if (font.family() == family) return;
    // The family is stored before the style is selected, because that selection changes the font
    // again and leads back here; the comparison above then ends it. Changes of style or size alone
    // also stop there, so they are not undone.
    family = font.family();
    SelectNearestStyle(dialog, family, false, QFont::Normal);
  });
  QFont start = font_;
  start.setPointSize(std::clamp(config_.fontSize, 8, 72));
  dialog.setCurrentFont(start);
  // The face as it is kept: its weight and slant, not the style listed first.
  SelectNearestStyle(dialog, family, config_.font.italic != 0, config_.font.weight > 0 ? config_.font.weight : QFont::Normal);
  SKeyboardBack back{*this};
  bool ok = modalHook_ ? modalHook_(dialog) : dialog.exec() == QDialog::Accepted;
  if (!ok) return;
  QFont chosen = dialog.currentFont();  // what OK accepted
  // Qt gives -1 as the point size of a font set in pixels; the present size is kept then.
  int points = chosen.pointSize() > 0 ? chosen.pointSize() : config_.fontSize;
  points = std::clamp(points, 8, 72);
  config_.fontSize = points;
  // Converts points to pixels at 96 dots per inch, rounded down: 12 points give 16 and 10 give 13.
  config_.font.height = points * 4 / 3;
  std::string face = FromQString(chosen.family());
  // The name is limited to 31 bytes and cut at a character boundary, so a two-byte character is
  // never left half.
  face.resize(sjis::ClampToCharBoundary(face, 31));
  config_.font.faceName = face;
  config_.faceName = face;
  // The style's own weight and slant (light, semi-bold, oblique), not only bold or not: Qt's
  // weights run from 100 to 900 like the stored ones.
  config_.font.weight = std::clamp(static_cast<int>(chosen.weight()), 100, 900);
  config_.font.italic = chosen.style() != QFont::StyleNormal ? 1 : 0;
  MakeFont();
  // Only the current page is rescaled here. The new size reaches the other pages through
  // config_.fontSize, which is passed along whenever a page is switched.
  RescaleWidths(doc_.CurrentView(), config_.fontSize);
  UpdateScrollBars(0, 0);
  Repaint();
}

void CEditorApp::ShowFindDialog() {
  if (findDialog_) return;
  // The dialog and the window share find_: a search is marked there as pending and carried out by
  // the next Tick. The callback resets the pointer when the dialog closes, which allows it to be
  // opened again.
  findDialog_ = new CFindDialog(this, find_, [this] { findDialog_ = nullptr; });
  findDialog_->show();
}

void CEditorApp::RunFindReplace() {
  find_.RunPending(doc_, history_, *findHost_);
  // A replacement can change cells the chart is drawn from, so its width is measured again.
  MeasureChart();
}

std::vector<int> CEditorApp::PopupCommands() const {
  using namespace EditorCommand;
  // The kind of selection is read from the anchors: both negative is the whole table, only the
  // column negative means whole rows, only the row negative means whole columns. Insert and delete
  // commands are offered just for the kind they fit.
  const SDrawData& view = doc_.document.views[ClampPage(doc_.currentPage)];
  if (view.anchorColumn < 0 && view.anchorRow < 0)
    return {Cut, Copy, Paste, Delete, PasteIntoSelection};
  if (view.anchorColumn < 0) return {Cut, Copy, Paste, InsertRow, DeleteRow, ToggleRows};
  if (view.anchorRow < 0) return {Cut, Copy, Paste, InsertColumn, DeleteColumn};
  if (IsChartShown() && view.HasCellSelection()) return {Cut, Copy, Paste, EditRate, EditOption};
  return {Cut, Copy, Paste, Delete, PasteIntoSelection};
}

void CEditorApp::ShowPopupMenu(int x, int y) {
  using namespace EditorCommand;
  const std::vector<int> ids = PopupCommands();
  static const std::map<int, const char*> texts = {
      {Cut, "切り取り"},
      {Copy, "コピー"},
      {Paste, "貼り付け"},
      {Delete, "削除"},
      {PasteIntoSelection, "選択したすべてのセルに貼り付け"},
      {InsertRow, "行の挿入"},
      {DeleteRow, "行の削除"},
      {ToggleRows, "行の有効/無効を切り替える"},
      {InsertColumn, "列の挿入"},
      {DeleteColumn, "列の削除"},
      {EditRate, "出現率編集"},
      {EditOption, "オプション編集"}};
  QMenu menu(this);
  for (int id : ids) {
    // at() throws for an id without a text, so every command that PopupCommands can give needs an
    // entry in the table above.
    QAction* a = menu.addAction(U(texts.at(id)));
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
  }
  menu.exec(sheet_->viewport()->mapToGlobal(QPoint(x, y)));
}

// ---------------------------------------------------------------- drag and drop

void CEditorApp::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CEditorApp::dropEvent(QDropEvent* event) {
  // Only local files are collected; web addresses and the like are passed over, and a drop with
  // nothing else opens nothing.
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(FromQString(url.toLocalFile()));
  event->acceptProposedAction();
  OpenDroppedFiles(paths);
}

void CEditorApp::OpenDroppedFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  // Several files bring up the error box, but the first of them is still opened afterwards.
  if (paths.size() > 1) ShowErrorBox(SJ("複数のファイルはドラッグできません"));
  files_.Open(paths.front(), true);
  UpdateMenus();
}

// Fontconfig keeps caches for the life of the process that it never frees; under the leak
// checker of the sanitizer builds they would fail every run that draws text. Weak, so the
// game window's copy of the same list wins when both are linked.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
