// The sheet's input side of the editor window: selection, the in-place cell editor, the
// keyboard and the mouse (border drags, selection drags with automatic scrolling, on/off
// cells, and the monster chart's bar drags).
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCursor>
#include <algorithm>
#include <cstdlib>

#include "editor/core/cell_commit.h"
#include "editor/core/grid_geometry.h"
#include "editor/core/monster_chart.h"
#include "editor/core/page_switch.h"
#include "editor/core/table_text.h"
#include "editor/gui/app.h"
#include "editor/gui/cell_editor.h"
#include "editor/gui/command_ids.h"
#include "editor/gui/sheet_painter.h"
#include "editor/gui/sheet_view.h"
#include "platform/sjis.h"
#include "shell/error_log.h"

namespace {
// The distance counts on both sides of an edge: a border at x = 100 is grabbed from 97 to 103.
constexpr int kEdgeGrab = 3;  // pixels around a border or bar edge that grab it
}  // namespace

// ---------------------------------------------------------------- selection

bool CEditorApp::IsFlagCell(int column, int row) const {
  // Callers pass the selection anchor straight in, and that is -1 for a header or no selection, so
  // negative indices are turned away before any table is read.
  if (column < 0 || row < 0) return false;
  const int page = ClampPage(doc_.currentPage);
  // In dungeon mode the page alone decides for pages 3 to 5: columns 1 to 4 of page 3 are on/off
  // whatever the row holds, and pages 4 and 5 have no such cells. Other pages fall through to the
  // lookup below.
  if (doc_.dungeonMode) {
    if (page == 3) return column >= 1 && column <= 4;
    if (page == 4 || page == 5) return false;
  }
  const STableData& table = doc_.document.tables[page];
  // Which columns are on/off depends on the row: the text in its column 0, read in the view's sort
  // order, is what IsFlagColumn looks up.
  return IsFlagColumn(flags_, table.GetCell(0, row, doc_.document.views[page].sortOrder), column);
}

// Sets the anchor and arms a selection drag. The open edit is closed first because EndCellEdit
// hands on no cell coordinates, so the anchor must still name the edited cell at that moment.
void CEditorApp::SelectCell(int column, int row) {
  EndCellEdit();
  SDrawData& view = doc_.CurrentView();
  // An index before the scroll position means the header was hit, stored as -1. With scrollColumn
  // 5, column 4 gives anchorColumn -1, and the selection then covers whole rows.
  view.anchorColumn = column < view.scrollColumn ? -1 : column;
  view.anchorRow = row < view.scrollRow ? -1 : row;
  if (view.anchorColumn >= 0 || view.anchorRow >= 0) {
    selectOriginColumn_ = column;
    selectOriginRow_ = row;
    // The extents are kept, so the free end lands on the far side of the block: column 2 with
    // extentColumns 3 gives end 5. Callers that want a single cell must zero the extents before
    // the call.
    selectEndColumn_ = previousEndColumn_ = column + view.extentColumns;
    selectEndRow_ = previousEndRow_ = row + view.extentRows;
    captured_ = true;
  }
  overshootX_ = overshootY_ = 0;
  scrollAccumX_ = scrollAccumY_ = 0;
}

// Moves the free end of the selection while the origin stays put. Each axis is handled by itself
// and is skipped when its anchor or origin is -1, so a whole-row selection ignores the column and
// CancelDrag makes later calls do nothing.
void CEditorApp::MoveCursorTo(int column, int row) {
  SDrawData& view = doc_.CurrentView();
  const int vr = VisibleRows();
  const int vc = VisibleColumns();
  bool changed = false;
  if (view.anchorColumn >= 0 && selectOriginColumn_ >= 0) {
    // The end stays within the visible cells and the table. With scrollColumn 10 and 8 visible
    // columns, column 25 becomes 18. std::clamp needs the lower bound not to exceed the upper one,
    // so scrollColumn must be at most kMaxColumns - 1.
    int end = std::clamp(column, view.scrollColumn,
                         std::min(view.scrollColumn + vc, STableData::kMaxColumns - 1));
    if (end != column) changed = true;
    if (end != previousEndColumn_) {
      selectEndColumn_ = previousEndColumn_ = end;
      // The anchor is the smaller side, so dragging backwards works too: origin 5 and end 2 give
      // anchor 2 with extent 3, covering columns 2 to 5.
      view.anchorColumn = std::min(selectOriginColumn_, end);
      view.extentColumns = std::abs(end - selectOriginColumn_);
      changed = true;
    }
  }
  if (view.anchorRow >= 0 && selectOriginRow_ >= 0) {
    int end =
        std::clamp(row, view.scrollRow, std::min(view.scrollRow + vr, STableData::kMaxRows - 1));
    if (end != row) changed = true;
    if (end != previousEndRow_) {
      selectEndRow_ = previousEndRow_ = end;
      view.anchorRow = std::min(selectOriginRow_, end);
      view.extentRows = std::abs(end - selectOriginRow_);
      changed = true;
    }
  }
  if (changed) Repaint();
}

// Forgets the drag but leaves the selection itself in the view. The fields of a border or bar drag
// are not reset here.
void CEditorApp::CancelDrag() {
  captured_ = false;
  selectOriginColumn_ = selectOriginRow_ = -1;
  selectEndColumn_ = selectEndRow_ = -1;
  previousEndColumn_ = previousEndRow_ = -1;
  overshootX_ = overshootY_ = 0;
  scrollAccumX_ = scrollAccumY_ = 0;
}

// Has two modes: with shiftSelecting_ set it moves the free end by one through MoveCursorTo, which
// keeps it in the visible area; otherwise it moves the anchor and scrolls after it.
void CEditorApp::CursorMove(int direction) {
  SDrawData& view = doc_.CurrentView();
  if (shiftSelecting_) {
    int column = selectEndColumn_, row = selectEndRow_;
    if (direction == kMoveLeft) --column;
    if (direction == kMoveRight) ++column;
    if (direction == kMoveUp) --row;
    if (direction == kMoveDown) ++row;
    MoveCursorTo(column, row);
    return;
  }
  // The extents stay, so a selected block moves as a whole.
  switch (direction) {
    // Row 0 stays where it is, while a header selection (-1) enters the sheet at the first visible
    // row.
    case kMoveUp:
      if (view.anchorRow > 0)
        --view.anchorRow;
      else if (view.anchorRow < 0)
        view.anchorRow = view.scrollRow;
      break;
    case kMoveDown:
      // The last row and column that can hold a cell; one more would take typed text
      // that the table cannot store.
      if (view.anchorRow < STableData::kMaxRows - 1) ++view.anchorRow;
      break;
    case kMoveLeft:
      if (view.anchorColumn > 0)
        --view.anchorColumn;
      else if (view.anchorColumn < 0)
        view.anchorColumn = view.scrollColumn;
      break;
    case kMoveRight:
      if (view.anchorColumn < STableData::kMaxColumns - 1) ++view.anchorColumn;
      break;
    default:
      break;
  }
  ScrollToSelection();
}

// ---------------------------------------------------------------- cell editor

void CEditorApp::BeginCellEdit(bool selectAll, const std::string* text, int chartColumn) {
  // A range selection or mouse drag must not go on behind the open field.
  shiftSelecting_ = false;
  captured_ = false;
  // This also zeroes editorChartColumn_ and typingEdit_, so it has to run before the first is set
  // below and before callers set the second after the return.
  EndCellEdit();
  SDrawData& view = doc_.CurrentView();
  const STableData& table = doc_.CurrentTable();
  std::string initial;
  if (IsChartShown()) {
    if (view.anchorColumn < 0 || view.anchorRow < 0) return;
    // On the chart, the field edits the first table row whose bar is in the anchor's lane and
    // inside the selection. With no such bar nothing opens, which is why callers test editor_
    // afterwards.
    int found = -1;
    for (int row = 0; row < table.GetRowCount() && found < 0; ++row) {
      SCellRect block;
      if (GetMonsterChartRect(table, view, row, block, view.anchorRow, true) == kChartEntry &&
          IsInSelection(view, block))
        found = row;
    }
    if (found < 0) return;
    initial = table.GetCell(chartColumn, found, view.sortOrder);
    editorChartColumn_ = chartColumn;
  } else {
    // A whole-row selection has no single cell to edit. An anchorRow of -1 is a column header, and
    // its caption is edited instead.
    if (view.anchorColumn < 0) return;
    initial = view.anchorRow < 0 ? view.GetColumnCaption(view.anchorColumn)
                                 : table.GetCell(view.anchorColumn, view.anchorRow, view.sortOrder);
  }
  // Given text replaces the stored text, even when it is empty: Backspace and a starting
  // composition both open the field blank this way.
  if (text) initial = *text;
  // OnEditorKey returns true for a key the sheet has dealt with and false for one the field should
  // handle itself.
  editor_ = new CCellEditor(sheet_->viewport(), [this](QKeyEvent* e) { return OnEditorKey(e); });
  editor_->setFont(font_);
  editor_->SetInputMethodFilter([this](QInputMethodEvent* e) {
    // OnInputMethod performs the move and sends the event on to the editor opened in the next
    // cell. PerformPendingMove must leave pendingMove_ at kMoveNone, or the new editor's filter
    // would come back here for the same event.
    if (pendingMove_ == kMoveNone) return false;
    // Text composed after Tab or Enter goes to the next cell, as typed keys do.
    OnInputMethod(e);
    return true;
  });
  editor_->SetByteLimit(STableData::kMaxCellBytes, [this] { ShowErrorBox(CellTooLongMessage()); });
  // The edit field shows line breaks as LF; the stored text is read back with CR LF.
  editor_->setPlainText(ToQString(FromEditText(ToEditText(initial))));
  // What the field showed when it opened on the stored text: closing it unchanged records
  // nothing, even for a text the field cannot hold byte for byte.
  editorStartText_ = text ? std::optional<QString>() : std::optional<QString>(editor_->toPlainText());
  PositionEditor();
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
  if (selectAll) editor_->selectAll();
  editor_->MoveCaretToEnd();
}

QRect CEditorApp::AnchorCellRect() const {
  const SDrawData& view = doc_.document.views[ClampPage(doc_.currentPage)];
  const SClientArea client = Client();
  // Returns an empty rectangle when the anchor is a header or has scrolled off to the left or top.
  // A cell beyond the right or bottom edge still gets its rectangle.
  if (view.anchorColumn < view.scrollColumn || view.anchorRow < view.scrollRow) return QRect();
  const int left = GetCellLeft(view, client, view.anchorColumn);
  const int top = GetCellTop(view, view.anchorRow);
  return QRect(left, top, view.GetColumnWidth(view.anchorColumn, view.chartMode),
               view.GetRowHeight(view.anchorRow, view.chartMode));
}

// Fits the open field to its cell. When the cell is out of view the field is hidden, not closed,
// so its text survives and a later call brings it back.
void CEditorApp::PositionEditor() {
  if (!editor_) return;
  const SDrawData& view = doc_.CurrentView();
  const SClientArea client = Client();
  // A caption edit has anchorRow -1, which is below scrollRow as well; testing anchorRow first
  // keeps its field from being hidden as scrolled away.
  if (view.anchorRow >= 0 &&
      (view.anchorColumn < view.scrollColumn || view.anchorRow < view.scrollRow)) {
    editor_->hide();
    return;
  }
  int left = 0, top = 0, right = 0, bottom = 0;
  if (IsChartShown()) {
    const STableData& table = doc_.CurrentTable();
    bool found = false;
    // The same search as in BeginCellEdit, so the field sits on the bar whose value it holds.
    for (int row = 0; row < table.GetRowCount() && !found; ++row) {
      SCellRect block;
      if (GetMonsterChartRect(table, view, row, block, view.anchorRow, true) == kChartEntry &&
          IsInSelection(view, block)) {
        SCellRect r = GetChartCellRect(view, block, GetRowHeaderWidth(view, client), true);
        left = r.left;
        top = r.top;
        right = r.right;
        bottom = r.bottom;
        found = true;
      }
    }
    if (!found) {
      editor_->hide();
      return;
    }
  } else {
    std::vector<int> sizes;
    HitTestHeader(true, view, client, -1, sizes, left, right);
    // A caption field fills the header band at the top of the sheet.
    if (view.anchorRow < 0) {
      top = 0;
      bottom = view.rowHeight;
    } else {
      HitTestHeader(false, view, client, -1, sizes, top, bottom);
    }
  }
  if (right <= left || bottom <= top || left >= client.width || top >= client.height) {
    editor_->hide();
    return;
  }
  // A cell that runs past the window is cut one pixel beyond the edge. The sides are inclusive,
  // hence the + 1 in the size: with client.width 800, left 780 and right 900, right becomes 801
  // and the field is 22 pixels wide.
  right = std::min(right, client.width + 1);
  bottom = std::min(bottom, client.height + 1);
  editor_->setGeometry(left, top, right - left + 1, bottom - top + 1);
  // Reached both on first opening and when a field hidden by scrolling comes back; it then needs
  // the keyboard focus again.
  if (!editor_->isVisible()) {
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
  }
}

// Closes the field and commits its text. It can be called at any time: with no field open it just
// resets the two edit flags. The chart column is copied first because the member is cleared before
// the commit needs it.
void CEditorApp::EndCellEdit() {
  const int chartColumn = editorChartColumn_;
  editorChartColumn_ = 0;
  typingEdit_ = false;
  if (!editor_) return;
  // The whole text is handed on: cutting it to the edit field's old buffer size would
  // silently shorten a long cell that was only opened and closed.
  const QString shown = editor_->toPlainText();
  // A field opened on typed text has no start text, so it counts as changed even if nothing more
  // was entered: the one key that opened it is already an edit.
  const bool unchanged = editorStartText_ && *editorStartText_ == shown;
  editorStartText_.reset();
  const std::string text = ToEditText(FromQString(shown));
  CCellEditor* editor = editor_;
  // The member is cleared before ApplyEdit and the focus change, so a nested call finds no field
  // and cannot commit the same text twice.
  editor_ = nullptr;
  SEditOperation op;
  const int page = ClampPage(doc_.currentPage);
  const ECellCommit commit =
      unchanged ? ECellCommit::kNothing : MakeCellCommit(doc_.document, page, text, chartColumn, op);
  if (commit == ECellCommit::kEdit) {
    // The operation takes the view position as it is now, before ApplyEdit runs.
    CopyViewPosition(op.view, doc_.CurrentView());
    ApplyEdit(op, false);
  }
  editor->hide();
  // Deletion is put off to the event loop because this can run inside the editor's own key
  // callback, as with Ctrl+S in OnEditorKey.
  editor->deleteLater();
  sheet_->setFocus(Qt::OtherFocusReason);
  Repaint();
  // A text the cell cannot hold is never cut: the cell keeps what it had, and says so.
  if (commit == ECellCommit::kTooLong) ShowErrorBox(CellTooLongMessage());
}

namespace {
// The Linefeed key (what typing tools send for a newline, and a key of some keyboards)
// reaches Qt as a key without a name whose text is "\n": it ends a line as Enter does.
bool IsLinefeedKey(const QKeyEvent* e) {
  return e->key() == 0x0a || (e->key() == Qt::Key_unknown && e->text() == QStringLiteral("\n"));
}
// The copy carries Key_Return, for which IsLinefeedKey is false, so the handlers that call
// themselves with it go just one level deep. The modifiers are kept, so Shift and Ctrl work as
// with Enter.
QKeyEvent AsEnterKey(const QKeyEvent* e) {
  return QKeyEvent(e->type(), Qt::Key_Return, e->modifiers(), QStringLiteral("\r"), e->isAutoRepeat());
}
}  // namespace

// Tab, Enter and the arrows do not close the field here. They record pendingMove_, and the next
// key or composed text performs the move through PerformPendingMove before it is handled itself.
bool CEditorApp::OnEditorKey(QKeyEvent* e) {
  if (IsLinefeedKey(e)) {
    QKeyEvent enter = AsEnterKey(e);
    return OnEditorKey(&enter);
  }
  if (pendingMove_ != kMoveNone) {
    // The editor is being left: this key belongs to the sheet after the move.
    PerformPendingMove();
    // True is returned whatever OnKeyDown did with the key, so the field being left does not
    // receive it as well.
    OnKeyDown(e);
    return true;
  }
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  shiftDown_ = shift;
  // The edit is closed before saving, so the text still in the field is part of the document that
  // gets written.
  if (ctrl && e->key() == Qt::Key_S) {
    EndCellEdit();
    // A failed write has shown its error and left the document unsaved, which the menus
    // and the caption show; a cancelled name dialog changes nothing.
    const int saved = files_.Save(false);
    if (saved >= 2) LogFailure("the document could not be saved (%d)", saved);
    UpdateMenus();
    Repaint();
    return true;
  }
  switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (ctrl) return true;
      shiftSelecting_ = false;
      // While this is set, a Shift press in OnKeyDown does not turn on shiftSelecting_. The arrow
      // keys below leave it alone.
      pendingMoveSet_ = true;
      // Qt reports Shift+Tab as Key_Backtab, so both forms are tested.
      pendingMove_ = (shift || e->key() == Qt::Key_Backtab) ? kMoveLeft : kMoveRight;
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (ctrl) return false;  // a line break in the cell
      shiftSelecting_ = false;
      pendingMoveSet_ = true;
      pendingMove_ = shift ? kMoveUp : kMoveDown;
      return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      // Arrows leave a typed-in cell; in a cell opened by double click they move the caret.
      if (!typingEdit_) return false;
      pendingMove_ = e->key() == Qt::Key_Left    ? kMoveLeft
                     : e->key() == Qt::Key_Up    ? kMoveUp
                     : e->key() == Qt::Key_Right ? kMoveRight
                                                 : kMoveDown;
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- keyboard

void CEditorApp::OnKeyUp(QKeyEvent* e) {
  // A held key can send repeated releases; taking one for a real release of Shift would end the
  // range selection too early.
  if (e->isAutoRepeat()) return;
  if (e->key() == Qt::Key_Shift) {
    shiftDown_ = false;
    // Releasing Shift ends the range selection, but the selected block stays in the view.
    CancelDrag();
    shiftSelecting_ = false;
    return;
  }
  shiftDown_ = e->modifiers() & Qt::ShiftModifier;
}

void CEditorApp::OnKeyDown(QKeyEvent* e) {
  if (IsLinefeedKey(e)) {
    QKeyEvent enter = AsEnterKey(e);
    return OnKeyDown(&enter);
  }
  // The move comes first, so everything below, including the view's anchor, refers to the cell
  // being entered and not the one being left.
  PerformPendingMove();
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  if (e->key() == Qt::Key_Shift) {
    shiftDown_ = true;
    // A mouse drag in progress already owns the origin and the free end.
    if (e->isAutoRepeat() || captured_) return;
    SDrawData& view = doc_.CurrentView();
    // Selecting the present anchor again arms the range from the existing block: anchor 2 with
    // extent 3 gives origin 2 and end 5, so Shift+Right asks for end 6.
    SelectCell(view.anchorColumn, view.anchorRow);
    if (!pendingMoveSet_) shiftSelecting_ = true;
    return;
  }
  shiftDown_ = shift;
  SDrawData& view = doc_.CurrentView();
  // Every Ctrl combination ends in this block, known or not, so Ctrl with an arrow does not move
  // and Ctrl with a letter does not start a cell edit.
  if (ctrl) {
    using namespace EditorCommand;
    switch (e->key()) {
      case Qt::Key_A:
        OnCommand(SelectAll);
        break;
      case Qt::Key_C:
        CopyToClipboard();
        break;
      case Qt::Key_F:
        ShowFindDialog();
        break;
      case Qt::Key_N:
        OnCommand(New);
        break;
      case Qt::Key_O:
        OnCommand(Open);
        break;
      case Qt::Key_S:
        OnCommand(Save);
        Repaint();
        break;
      case Qt::Key_V:
        PasteClipboard(EditKind::Paste);
        break;
      case Qt::Key_X:
        CutSelection();
        break;
      case Qt::Key_Y:
        RedoEdit();
        break;
      case Qt::Key_Z:
        UndoEdit();
        break;
      default:
        break;
    }
    UpdateMenus();
    return;
  }
  switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      EndCellEdit();
      pendingMoveSet_ = true;
      // Must be cleared before CursorMove, or Shift+Tab would stretch the range instead of
      // stepping one cell back. The same holds for Shift+Enter.
      shiftSelecting_ = false;
      CursorMove((shift || e->key() == Qt::Key_Backtab) ? kMoveLeft : kMoveRight);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      EndCellEdit();
      pendingMoveSet_ = true;
      shiftSelecting_ = false;
      CursorMove(shift ? kMoveUp : kMoveDown);
      return;
    // The arrows keep shiftSelecting_, so with Shift held CursorMove extends the range.
    case Qt::Key_Left:
      EndCellEdit();
      CursorMove(kMoveLeft);
      return;
    case Qt::Key_Up:
      EndCellEdit();
      CursorMove(kMoveUp);
      return;
    case Qt::Key_Right:
      EndCellEdit();
      CursorMove(kMoveRight);
      return;
    case Qt::Key_Down:
      EndCellEdit();
      CursorMove(kMoveDown);
      return;
    case Qt::Key_Delete:
      DeleteSelection();
      return;
    default:
      break;
  }
  // F1 to F9 give pages 0 to 8. Shift matters just for the key of kMonsterPage.
  if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F9) {
    const int page = e->key() - Qt::Key_F1;
    SwitchPageCommand(page, page == kMonsterPage && shift, true);
    return;
  }
  if (editor_) return;
  std::string typed;
  // Backspace's own text is a control character that the isPrint test below would refuse, so it is
  // handled apart, as empty text.
  if (e->key() == Qt::Key_Backspace) {
    typed.clear();
  } else {
    const QString text = e->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return;
    typed = FromQString(text);
    if (typed.empty()) return;
  }
  if (IsFlagCell(view.anchorColumn, view.anchorRow)) {
    // Without a text the operation toggles the cell; an empty text pushed onto it means the cell
    // is to be emptied.
    SEditOperation op = MakeEdit(EditKind::FlagCell);
    op.PushNumbers(view.anchorColumn, view.anchorRow);
    // Space and Backspace empty an on/off cell; any other character toggles it.
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Backspace) op.PushText(std::string());
    ApplyEdit(op, true);
    return;
  }
  BeginCellEdit(false, &typed, 0);
  // Set after the call because BeginCellEdit resets it, and just when a field really opened. It
  // makes the arrow keys leave the cell instead of moving the caret.
  typingEdit_ = editor_ != nullptr;
}

void CEditorApp::OnInputMethod(QInputMethodEvent* e) {
  PerformPendingMove();
  // An event with neither composed nor committed text opens nothing. The first real one opens a
  // blank field, which then receives that same event.
  if (!editor_ && (!e->preeditString().isEmpty() || !e->commitString().isEmpty())) {
    const std::string empty;
    BeginCellEdit(true, &empty, 0);
    typingEdit_ = editor_ != nullptr;
  }
  // sendEvent delivers at once and does not take ownership, which suits an event that belongs to
  // the caller.
  if (editor_) QCoreApplication::sendEvent(editor_, e);
}

// ---------------------------------------------------------------- mouse

// Scans the monster rows from the first for the bar in the lane under the pointer whose
// edge or body lies under x: edge 1 = start edge, 2 = end edge, 0 = body.
int CEditorApp::HitRowOfLane(int lane, int x, int& edge) const {
  const SDrawData& view = doc_.document.views[ClampPage(doc_.currentPage)];
  const STableData& table = doc_.document.tables[ClampPage(doc_.currentPage)];
  const int h0 = GetRowHeaderWidth(view, Client());
  // The first matching row wins, so where bars overlap, the body of an earlier row covers the
  // edges of a later one.
  for (int row = 0; row < table.GetRowCount(); ++row) {
    SCellRect block;
    if (GetMonsterChartRect(table, view, row, block, lane, true) != kChartEntry) continue;
    SCellRect r = GetChartCellRect(view, block, h0, true);
    // Edges are tested before the body, and the start edge first: on a bar from 100 to 105, x =
    // 102 is within reach of both and counts as the start. If nothing is hit, edge is left as it
    // was.
    if (std::abs(x - r.left) <= kEdgeGrab) {
      edge = 1;
      return row;
    }
    if (std::abs(x - r.right) <= kEdgeGrab) {
      edge = 2;
      return row;
    }
    if (x > r.left && x < r.right) {
      edge = 0;
      return row;
    }
  }
  return -1;
}

// Without a captured drag, this works out what a press would grab and stores it in the resize and
// chart rows, which OnLButtonDown reads. During a drag those rows stay fixed and just the pointer
// position is followed.
void CEditorApp::OnMouseMove(int x, int y) {
  lastX_ = x;
  lastY_ = y;
  SDrawData& view = doc_.CurrentView();
  const SClientArea client = Client();
  const int hw = GetRowHeaderWidth(view, client);
  // At least 1, because the chart branch divides by it.
  const int rh = std::max(1, view.rowHeight);
  if (!captured_) {
    resizeColumn_ = resizeRow_ = chartMoveRow_ = chartStartRow_ = chartEndRow_ = -1;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (IsChartShown()) {
      // Lane 0 is the header band. With rh 20, y = 50 is lane 2, the second visible lane, so the
      // lane handed on is scrollRow + 1.
      const int lane = y / rh;
      if (lane >= 1 && x > hw) {
        int edge = 0;
        int row = HitRowOfLane(view.scrollRow + lane - 1, x, edge);
        if (row >= 0) {
          if (edge == 1) chartStartRow_ = row;
          if (edge == 2) chartEndRow_ = row;
          if (edge == 0) chartMoveRow_ = row;
          cursor = edge == 0 ? Qt::SizeAllCursor : Qt::SizeHorCursor;
        }
      }
    } else if (y > 0 && y < rh) {
      // Walks the right borders of the visible columns. With hw 40 and a first column 60 wide, the
      // first border is at 100. Counting each width as at least 1 makes the loop end even when
      // columns have no width.
      int edge = hw;
      for (int column = view.scrollColumn; edge < client.width; ++column) {
        edge += std::max(1, view.GetColumnWidth(column, false));
        if (std::abs(x - edge) <= kEdgeGrab) {
          resizeColumn_ = column;
          cursor = Qt::SizeHorCursor;
          break;
        }
      }
    } else if (x > 0 && x < hw) {
      int edge = rh;
      for (int row = view.scrollRow; edge < client.height; ++row) {
        edge += std::max(1, view.GetRowHeight(row, false));
        if (std::abs(y - edge) <= kEdgeGrab) {
          resizeRow_ = row;
          cursor = Qt::SizeVerCursor;
          break;
        }
      }
    } else if (y > rh && y < client.height && x > hw && x < client.width) {
      cursor = Qt::IBeamCursor;
    }
    sheet_->viewport()->setCursor(cursor);
    return;
  }
  // The range belongs to the keyboard while Shift is held; captured_ is set then too, so without
  // this the pointer would drag the end along.
  if (shiftSelecting_) return;
  // Resizing and bar drags just record the pointer and repaint; the document changes on release,
  // in one operation.
  if (resizeColumn_ >= 0 || chartStartRow_ >= 0 || chartEndRow_ >= 0) {
    dragX_ = x;
    Repaint();
    return;
  }
  if (resizeRow_ >= 0) {
    dragY_ = y;
    Repaint();
    return;
  }
  if (chartMoveRow_ >= 0) {
    dragX_ = x;
    dragY_ = y;
    Repaint();
    return;
  }
  int column = 0, row = 0;
  HitTestCell(view, client, x, y, column, row);
  const bool outsideX = x < hw || x > client.width;
  const bool outsideY = y < 0 || y > client.height;
  if (view.anchorColumn >= 0 && outsideX) {
    // The overshoot is signed: with hw 40, x = 25 gives -15, and with client.width 800, x = 830
    // gives 30. The selection is not moved from here while the pointer is outside.
    overshootX_ = column < view.scrollColumn ? x - hw : x - client.width;
    if (view.anchorRow >= 0 && outsideY) overshootY_ = row < view.scrollRow ? y : y - client.height;
  } else if (view.anchorRow >= 0 && outsideY) {
    overshootY_ = row < view.scrollRow ? y : y - client.height;
  } else {
    MoveCursorTo(column, row);
    overshootX_ = overshootY_ = 0;
  }
}

// Acts on what the last OnMouseMove found under the pointer: column border, row border, bar body
// or bar edge, and otherwise a cell.
void CEditorApp::OnLButtonDown(int x, int y) {
  lastX_ = x;
  lastY_ = y;
  SDrawData& view = doc_.CurrentView();
  if (resizeColumn_ >= 0) {
    EndCellEdit();
    captured_ = true;
    // Press and drag start out equal, so a click without movement gives a distance of 0 and
    // records nothing.
    pressX_ = dragX_ = x;
    Repaint();
    return;
  }
  if (resizeRow_ >= 0) {
    EndCellEdit();
    captured_ = true;
    pressY_ = dragY_ = y;
    Repaint();
    return;
  }
  if (chartStartRow_ < 0 && chartEndRow_ < 0) {
    int column = 0, row = 0;
    HitTestCell(view, Client(), x, y, column, row);
    if (chartMoveRow_ < 0) {
      if (shiftSelecting_) {
        MoveCursorTo(column, row);
      } else if (view.IsCellSelected(column, row) && IsFlagCell(column, row)) {
        // A press inside a selection of on/off cells toggles every one of them, each as
        // its own step.
        EndCellEdit();
        // The sums are made in 64 bits, so an anchor plus a very large extent cannot overflow an
        // int.
        const long long lastColumn = static_cast<long long>(view.anchorColumn) + view.extentColumns;
        const long long lastRow = static_cast<long long>(view.anchorRow) + view.extentRows;
        bool any = false;
        for (long long c = view.anchorColumn; c <= lastColumn && view.anchorColumn >= 0; ++c) {
          for (long long r = view.anchorRow; r <= lastRow && view.anchorRow >= 0; ++r) {
            // The block may also hold ordinary cells; these are left alone.
            if (!IsFlagCell(static_cast<int>(c), static_cast<int>(r))) continue;
            SEditOperation op = MakeEdit(EditKind::FlagCell);
            op.PushNumbers(static_cast<int>(c), static_cast<int>(r));
            ApplyEdit(op, false);
            any = true;
          }
        }
        if (!any) return;
      } else {
        // Cleared before SelectCell, which adds the extents to find the free end: an old extent of
        // 3 would turn a click on column 4 into a range up to 7.
        view.extentColumns = view.extentRows = 0;
        SelectCell(column, row);
      }
      Repaint();
      return;
    }
    SCellRect grabbed;
    GetMonsterChartRect(doc_.CurrentTable(), view, chartMoveRow_, grabbed, -1, true);
    // The operation made on release carries distances but no row, so the selection has to cover
    // the grabbed bar before the drag starts.
    if (!IsInSelection(view, grabbed) || view.HasCellSelection()) {
      view.extentColumns = view.extentRows = 0;
      const int keep = chartMoveRow_;
      SelectCell(column, row);
      // Drops the selection drag that SelectCell has just armed, since this press moves a bar.
      CancelDrag();
      chartMoveRow_ = keep;
    }
    EndCellEdit();
    captured_ = true;
    pressX_ = dragX_ = x;
    pressY_ = dragY_ = y;
    Repaint();
    return;
  }
  EndCellEdit();
  captured_ = true;
  pressX_ = dragX_ = x;
  Repaint();
}

void CEditorApp::OnLButtonUp(int /*x*/, int /*y*/) {
  // Shift still holds the range, so the release leaves the capture and the origin for OnKeyUp to
  // clear.
  if (shiftSelecting_) return;
  captured_ = false;
  SDrawData& view = doc_.CurrentView();
  const STableData& table = doc_.CurrentTable();
  const int w = ChartStep();
  const int h0 = GetRowHeaderWidth(view, Client());
  const int rh = std::max(1, view.rowHeight);
  if (resizeColumn_ >= 0) {
    const int delta = dragX_ - pressX_;
    if (delta != 0) {
      SEditOperation op = MakeEdit(EditKind::ColumnWidth);
      op.PushNumbers(delta, resizeColumn_);
      ApplyEdit(op, true);
    } else {
      Repaint();
    }
    resizeColumn_ = -1;
    return;
  }
  if (resizeRow_ >= 0) {
    // Both positions snap to the nearest multiple of the row height before they are subtracted.
    // With rh 20, a press at 62 snaps to 60 and a release at 95 to 100, so the row grows by 40.
    const int delta = rh * ((dragY_ + rh / 2) / rh) - rh * ((pressY_ + rh / 2) / rh);
    if (delta != 0) {
      SEditOperation op = MakeEdit(EditKind::RowHeight);
      op.PushNumbers(delta, resizeRow_);
      ApplyEdit(op, true);
    } else {
      Repaint();
    }
    resizeRow_ = -1;
    return;
  }
  if (chartStartRow_ < 0 && chartEndRow_ < 0) {
    if (chartMoveRow_ >= 0) {
      // Pixel distances become chart steps across and lanes down; a drag that comes to 0 in both
      // leaves no operation.
      const int df = RoundChartSteps(dragX_ - pressX_, w);
      const int dl = RoundChartSteps(dragY_ - pressY_, rh);
      chartMoveRow_ = -1;
      if (df == 0 && dl == 0) {
        Repaint();
      } else {
        SEditOperation op = MakeEdit(EditKind::ShiftChartMonsters);
        op.PushNumbers(df, dl);
        ApplyEdit(op, true);
      }
      return;
    }
    // A press on an already selected on/off cell toggles it at once and sets no origin, so its
    // release ends here and does not toggle it again.
    if (selectOriginColumn_ < 0 && selectOriginRow_ < 0) return;
    CancelDrag();
    // A press that newly selected an on/off cell toggles it on release.
    if (view.HasCellSelection() && IsFlagCell(view.anchorColumn, view.anchorRow)) {
      SEditOperation op = MakeEdit(EditKind::FlagCell);
      op.PushNumbers(view.anchorColumn, view.anchorRow);
      ApplyEdit(op, true);
    }
    Repaint();
    return;
  }
  // A bar edge: the floor boundary under the pointer becomes the new start or end floor.
  const int f = (dragX_ - h0 + w / 2) / w + view.scrollColumn;
  // The boundary at the press, found like the one at the release: with h0 40, w 20 and
  // scrollColumn 0, x = 150 gives (110 + 10) / 20 = 6.
  const int p = (pressX_ - h0 + w / 2) / w + view.scrollColumn;
  const bool startEdge = chartStartRow_ >= 0;
  const int row = startEdge ? chartStartRow_ : chartEndRow_;
  chartStartRow_ = chartEndRow_ = -1;
  int v = 0, compared = 0;
  std::string startText, endText;
  if (startEdge) {
    // The start floor is the column right of the boundary, limited to the end floor if that parses
    // as a number: boundary 6 with end 4 gives start 4.
    v = f;
    int end = 0;
    if (ParseChartNumber(table.GetCell(kChartEndColumn, row, view.sortOrder), end))
      v = std::min(v, end);
    startText = std::to_string(v);
    compared = v;
  } else {
    // The end floor is the column left of the boundary, so boundary 6 means end 5, and it cannot
    // go below the start floor.
    v = f - 1;
    int start = 0;
    if (ParseChartNumber(table.GetCell(kChartStartColumn, row, view.sortOrder), start))
      v = std::max(v, start);
    endText = std::to_string(v);
    compared = v + 1;
  }
  // The limited value, turned back into a boundary, is compared with the one at the press; if they
  // match, the edge has not moved and no operation is made.
  if (compared == p) {
    Repaint();
    return;
  }
  SEditOperation op = MakeEdit(EditKind::MonsterRange);
  op.numbers.push_back(row);
  op.PushTexts(startText, endText);
  ApplyEdit(op, true);
}

void CEditorApp::OnLButtonDblClk(int x, int y) {
  if (shiftDown_) return;
  SDrawData& view = doc_.CurrentView();
  int column = 0, row = 0;
  HitTestCell(view, Client(), x, y, column, row);
  if (IsChartShown()) return;
  // One before the scroll position stands for the header, so this is a double click on a column
  // header. Setting anchorRow to -1 below makes BeginCellEdit open the caption.
  if (row == view.scrollRow - 1 && column >= view.scrollColumn) {
    EndCellEdit();
    view.anchorColumn = column;
    view.anchorRow = -1;
    view.extentColumns = view.extentRows = 0;
    BeginCellEdit(false, nullptr, 0);
    return;
  }
  if (column == view.scrollColumn - 1 && row >= view.scrollRow) {
    SEditOperation op = MakeEdit(EditKind::ToggleRows);
    op.PushNumbers(row, 0);
    ApplyEdit(op, true);
    return;
  }
  if (column < view.scrollColumn || row < view.scrollRow) return;
  EndCellEdit();
  // Qt sends the double click in place of the second press, so the toggle for that press is made
  // here.
  if (IsFlagCell(column, row)) {
    SEditOperation op = MakeEdit(EditKind::FlagCell);
    op.PushNumbers(column, row);
    ApplyEdit(op, true);
    return;
  }
  captured_ = false;
  // The press before a double click selects the cell; make sure of it in case the press
  // went elsewhere (a press swallowed by a closing popup, for one).
  view.anchorColumn = column;
  view.anchorRow = row;
  view.extentColumns = view.extentRows = 0;
  // With no text given, the stored text is shown and typingEdit_ stays false, so the arrow keys
  // move the caret inside the cell.
  BeginCellEdit(false, nullptr, 0);
  if (editor_) {
    // The click position is mapped from the sheet to the field, and the caret goes under the
    // pointer instead of to the end, where BeginCellEdit put it.
    QPoint local = editor_->viewport()->mapFrom(sheet_->viewport(), QPoint(x, y));
    editor_->setTextCursor(editor_->cursorForPosition(local));
  }
}

void CEditorApp::OnRButtonDown(int x, int y) {
  SDrawData& view = doc_.CurrentView();
  int column = 0, row = 0;
  HitTestCell(view, Client(), x, y, column, row);
  // A row number or column header counts as inside only for a selection of whole rows or
  // whole columns.
  const bool inside = view.IsCellSelected(column, row) &&
                      !(column < view.scrollColumn && view.anchorColumn >= 0) &&
                      !(row < view.scrollRow && view.anchorRow >= 0);
  // A right click inside the selection keeps it for the popup menu. Outside, the cell is selected
  // as by a left press, but the drag is cancelled at once, because no left release will follow to
  // end it.
  if (!inside) {
    view.extentColumns = view.extentRows = 0;
    SelectCell(column, row);
    CancelDrag();
    Repaint();
  }
}

void CEditorApp::OnRButtonUp(int x, int y) { ShowPopupMenu(x, y); }
