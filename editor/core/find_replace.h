// Find and replace on the current page. The dialog only stores a request; the main loop
// runs it, so the search, the selection change and the edit happen on the editor's terms.
// Replacements are edits and can be undone.
#pragma once

#include <string>
#include <string_view>

#include "editor/core/document.h"

class CEditHistory;

// What the find code needs of the window.
class IFindHost {
 public:
  virtual ~IFindHost() = default;
  // A message box with an OK button, owned by the main window.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // Brings the new selection into view and repaints.
  virtual void ShowSelection() = 0;
  // Repaints after an edit.
  virtual void Repaint() = 0;
};

// Find state kept between uses of the dialog.
struct SFindState {
  std::string searchText;
  std::string replacementText;
  bool upward = false;
  bool replaceMode = false;
  bool replaceAll = false;
  bool requestPending = false;
  // Chart cell last selected by a search in chart mode and the table cell it stands for.
  int chartColumn = -1;
  int chartRow = -1;
  int tableColumn = -1;
  int tableRow = -1;
};

class CFindReplace {
 public:
  static constexpr size_t kMaxTextBytes = 255;

  SFindState state;

  // Dialog buttons 次を検索, 置換 and 全て置換: store the texts and the direction and leave
  // a request for the main loop.
  void RequestFind(std::string_view search, std::string_view replacement, bool upward);
  void RequestReplace(std::string_view search, std::string_view replacement, bool upward);
  void RequestReplaceAll(std::string_view search, std::string_view replacement, bool upward);

  // Main loop: runs the pending request, if any. Gives true when one ran.
  bool RunPending(SDocument& doc, CEditHistory& history, IFindHost& host);
  // Carries out the stored request on the current page.
  void Run(SDocument& doc, CEditHistory& history, IFindHost& host);

 private:
  void Store(std::string_view search, std::string_view replacement, bool upward);
  void CurrentCell(const SDrawData& view, int& column, int& row) const;
};
