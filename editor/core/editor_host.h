// What the editor's document logic needs of its window: message boxes, file dialogs and
// the follow-ups of a document change (page switch with default layouts, automatic cell
// sizing, edit histories, menus, title, scroll bars, repaint). The Qt window implements it;
// tests use a fake that answers from a script and records what was shown.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct SDocument;

class IEditorHost {
 public:
  enum Answer : int { kYes = 0, kNo = 1, kCancel = 2 };

  struct SFileDialog {
    std::string title;  // CP932
    // (label, pattern) pairs, e.g. ("ダンジョンファイル {*.dat}", "*.dat"), CP932.
    std::vector<std::pair<std::string, std::string>> filters;
    std::string initialPath;  // folder and proposed name, CP932
    bool save = false;        // save dialog (with an overwrite prompt) or open dialog
  };

  virtual ~IEditorHost() = default;

  // Modal error box titled "エラー".
  virtual void ShowErrorBox(const std::string& text) = 0;
  // Modal message box owned by the main window, OK button only.
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  // "編集中のファイルを保存しますか？" with Yes/No/Cancel.
  virtual Answer AskSaveChanges() = 0;
  // Runs a file dialog; false when cancelled. The chosen path is CP932.
  virtual bool RunFileDialog(const SFileDialog& dialog, std::string& path) = 0;

  // Switches the shown page; with `initialise` the page's default column captions and
  // widths are laid out again. Must set doc.currentPage.
  virtual void SwitchPage(SDocument& doc, int page, bool initialise) = 0;
  // Sizes the cells of the page automatically (a table opened without its view file).
  virtual void AutoSizeCells([[maybe_unused]] SDocument& doc, [[maybe_unused]] int page) {}
  // Empties the edit histories of all nine pages.
  virtual void ClearHistory() {}
  // The document, its name or its mode changed: update menus, title and scroll bars,
  // bring the selection into view and repaint.
  virtual void DocumentChanged() {}
  // The document was saved or backed up: update the menus and the title. The selection
  // and the scroll position stay as they are.
  virtual void DocumentSaved() {}
};
