// Tessark's main window: the document with its edit history and files, the menu bar, the
// sheet with its mouse and keyboard handling, the in-place cell editor, the scroll bars,
// the popup menus, the dialogs and the 60 Hz loop that carries out what the handlers leave
// pending (quit request, find requests, drag auto-scroll, cursor moves from the editor).
#pragma once

#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "editor/core/config_data.h"
#include "editor/core/dictionaries.h"
#include "editor/core/document.h"
#include "editor/core/document_files.h"
#include "editor/core/edit_history.h"
#include "editor/core/editor_host.h"
#include "editor/core/find_replace.h"
#include "editor/core/grid_geometry.h"
#include "editor/core/sort_dialog.h"
#include "editor/gui/file_dialog.h"
#include "editor/gui/text_measurer.h"

class CCellEditor;
class CFindDialog;
class CSheetView;
class IClipboard;
class QAction;
class QMenu;

struct SEditorOptions {
  // The game's folder, where its "dungeon" and "dictionary" folders are (GameFolderFrom);
  // by default the parent of the program folder.
  std::string baseFolder = "..\\";
  // Runs the start-up sequence (crash recovery or the last file) on Start().
  bool openAtStart = true;
  // Starts the 60 Hz loop timer on Start(); tests call Tick() themselves.
  bool runTimer = true;
};

class CEditorApp : public QMainWindow, public IEditorHost, public ITextMeasurer {
 public:
  // Cursor moves left pending by the cell editor or by Tab and Enter.
  enum PendingMove : int { kMoveNone = 0, kMoveLeft, kMoveUp, kMoveRight, kMoveDown };

  explicit CEditorApp(const SEditorOptions& options = SEditorOptions());
  ~CEditorApp() override;

  // Start-up: dictionaries, window placement, crash recovery or the last file, menus, the
  // loop timer.
  void Start();
  // One pass of the loop; false once the editor has ended (the window then closes).
  bool Tick();
  bool HasEnded() const { return ended_; }

  // Menu command dispatcher; gives the result of the operation it ran (0 when none).
  int OnCommand(int id);

  // --- IEditorHost
  void ShowErrorBox(const std::string& text) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  Answer AskSaveChanges() override;
  bool RunFileDialog(const SFileDialog& dialog, std::string& path) override;
  void SwitchPage(SDocument& doc, int page, bool initialise) override;
  void AutoSizeCells(SDocument& doc, int page) override;
  void ClearHistory() override;
  void DocumentChanged() override;
  void DocumentSaved() override;
  // What the find code asks of the window.
  // The window takes the keyboard back after a dialog or box (for the open editor, else
  // the sheet), so keys work again without a click.
  void TakeKeyboardBack();
  void ShowSelection();
  void Repaint();
  // --- ITextMeasurer
  int MeasureText(const std::string& line) override;

  // Document access.
  SDocument& Doc() { return doc_; }
  SConfigData& Config() { return config_; }
  CDocumentFiles& Files() { return files_; }
  CEditHistory& History() { return history_; }
  CFindReplace& FindState() { return find_; }
  MonsterAttributeMap& Attributes() { return attributes_; }
  CSheetView* Sheet() const { return sheet_; }
  CCellEditor* Editor() const { return editor_; }
  CFindDialog* FindDialog() const { return findDialog_; }
  QAction* Action(int id) const;
  const QFont& SheetFont() const { return font_; }
  int ChartWidth() const { return chartWidth_; }

  // Replaces the system clipboard (tests); null restores it.
  void SetClipboard(IClipboard* clipboard);
  // Answers file dialogs instead of showing them (tests); empty restores the real dialog.
  void SetFileDialogHook(std::function<bool(const SFileDialog&, std::string&)> hook) {
    fileDialogHook_ = std::move(hook);
  }
  // Replaces modal dialogs (sort, settings, font) by a callback that fills them (tests):
  // it gets the dialog and gives true for OK.
  void SetModalHook(std::function<bool(QDialog&)> hook) { modalHook_ = std::move(hook); }

  std::string TitleText() const;
  void UpdateTitle();
  void UpdateMenus();
  void UpdateScrollBars(int horizontal, int vertical);
  void ScrollToSelection();
  void CenterSelection();

  // Edits and commands.
  int ApplyEdit(const SEditOperation& op, bool repaint);
  SEditOperation MakeEdit(int kind) const;
  void UndoEdit();
  void RedoEdit();
  void CopyToClipboard();
  void PasteClipboard(int kind);
  void CutSelection();
  void DeleteSelection();
  [[nodiscard]] int ExportChartImage();
  // Writes the chart of the current page as a 24-bit BMP: 0 written, 1 no chart shown,
  // 2 the image could not be made, 3 the file could not be written.
  [[nodiscard]] int ExportImageTo(const std::string& path);
  void RunSortDialog();
  void RunSettingsDialog();
  void RunFontDialog();
  void ShowFindDialog();
  void RunFindReplace();

  // The sheet as the window shows it (with the drag guide).
  QImage RenderSheet();
  void PaintSheetTo(QPainter& painter, int width, int height);

  // Sheet input; coordinates are in the sheet's client area.
  void OnMouseMove(int x, int y);
  void OnLButtonDown(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnLButtonDblClk(int x, int y);
  void OnRButtonDown(int x, int y);
  void OnRButtonUp(int x, int y);
  void OnWheel(int x, int y, int delta);
  void OnKeyDown(QKeyEvent* event);
  void OnKeyUp(QKeyEvent* event);
  void OnInputMethod(QInputMethodEvent* event);
  bool OnEditorKey(QKeyEvent* event);
  void OnScrollAction(bool vertical, int action);
  void OnScrollValue(bool vertical, int value);
  void OnResize();

  // Selection and cell editor.
  void SelectCell(int column, int row);
  void MoveCursorTo(int column, int row);
  void CancelDrag();
  void CursorMove(int direction);
  bool IsFlagCell(int column, int row) const;
  void BeginCellEdit(bool selectAll, const std::string* text, int chartColumn);
  void EndCellEdit();
  void PositionEditor();
  bool IsChartShown() const;
  bool ShiftSelecting() const { return shiftSelecting_; }
  // The anchor cell's rectangle in the sheet (the input method places its window there).
  QRect AnchorCellRect() const;
  int PendingMoveValue() const { return pendingMove_; }
  // Carries out the cursor move Tab, Enter or an arrow left pending in the editor: its
  // text is committed and the cursor moves. The loop does it on its next pass, and any
  // key or text that arrives before that pass has it done first, so keys typed right
  // after Tab or Enter go to the next cell, in order, however fast they come.
  void PerformPendingMove();

  // Commands of the right-button menu for the current selection, in menu order.
  std::vector<int> PopupCommands() const;
  // Opens the first of the files dropped on the window.
  void OpenDroppedFiles(const std::vector<std::string>& paths);

  // Guide line of a border or chart edge drag, or the outline of a block drag; empty when
  // nothing is dragged.
  struct SDragGuide {
    bool line = false;
    bool vertical = true;
    int position = 0;
    std::vector<SCellRect> blocks;  // pixel rectangles
  };
  SDragGuide CurrentDragGuide() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  QAction* AddCommand(QMenu* menu, int id, const char* utf8Text, const QKeySequence& key = {});
  void ShowPopupMenu(int x, int y);
  void MeasureChart();
  // Moves the find dialog off the selected cell after a find.
  void MoveFindDialogOffSelection();
  void MakeFont();
  SClientArea Client() const;
  int VisibleRows() const;
  int VisibleColumns() const;
  void SwitchPageCommand(int page, bool chartKey, bool fromKey);
  // The normal exit; `keepUnsaved` (an exit nobody could be asked about) keeps unsaved
  // changes in a backup that the next start reopens.
  void ShutDown(bool keepUnsaved);
  int ChartStep() const;
  int HitRowOfLane(int lane, int x, int& edge) const;
  bool DragIsBlockOf(int row) const;
  void DoAutoScroll();

  SEditorOptions options_;
  SConfigData config_;
  SDocument doc_;
  CEditHistory history_;
  CDocumentFiles files_;
  CFindReplace find_;
  std::unique_ptr<IFindHost> findHost_;
  CSortDialogModel sortModel_;
  MonsterAttributeMap attributes_;
  FlagDictionary flags_;
  QFont font_;
  CFontTextMeasurer measurer_;  // the sheet font, for automatic sizing
  int chartWidth_ = 0;

  CSheetView* sheet_ = nullptr;
  CCellEditor* editor_ = nullptr;
  CFindDialog* findDialog_ = nullptr;
  QDialog* aboutDialog_ = nullptr;
  QMenu* pageMenu_ = nullptr;
  std::map<int, QAction*> actions_;
  QTimer timer_;
  std::unique_ptr<IClipboard> systemClipboard_;
  IClipboard* clipboard_ = nullptr;
  std::function<bool(const SFileDialog&, std::string&)> fileDialogHook_;
  std::function<bool(QDialog&)> modalHook_;

  // Loop and input state.
  bool quitRequested_ = false;
  bool ended_ = false;
  bool inTick_ = false;
  bool shiftDown_ = false;
  bool shiftSelecting_ = false;
  bool pendingMoveSet_ = false;
  int pendingMove_ = kMoveNone;
  bool typingEdit_ = false;
  // The editor's text as it opened on the stored text; empty when it opened on a typed one.
  std::optional<QString> editorStartText_;
  bool captured_ = false;
  int editorChartColumn_ = 0;
  int resizeColumn_ = -1;
  int resizeRow_ = -1;
  int pressX_ = 0, pressY_ = 0, dragX_ = 0, dragY_ = 0;
  int lastX_ = 0, lastY_ = 0;
  int chartMoveRow_ = -1, chartStartRow_ = -1, chartEndRow_ = -1;
  int selectOriginColumn_ = -1, selectOriginRow_ = -1;
  int selectEndColumn_ = -1, selectEndRow_ = -1;
  int previousEndColumn_ = -1, previousEndRow_ = -1;
  int overshootX_ = 0, overshootY_ = 0;
  int scrollAccumX_ = 0, scrollAccumY_ = 0;
  bool updatingScrollBars_ = false;
};
