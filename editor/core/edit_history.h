// Per-page history of edit operations with undo and redo. Undo never stores an inverse: it
// restores the page from the nearest checkpoint copy and re-applies the recorded operations
// up to the wanted point. A page keeps at most 100 operations; checkpoints hold the page as
// it was before every 20th of them.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "editor/core/document.h"
#include "editor/core/edit_operation.h"

class CEditHistory {
 public:
  static constexpr int kMaxOperations = 100;
  static constexpr int kCheckpointStep = 20;
  static constexpr int kCheckpointCount = kMaxOperations / kCheckpointStep;

  // Sizes texts for automatic sizing (kind 18); may be null.
  void SetTextMeasurer(ITextMeasurer* measurer) { measurer_ = measurer; }
  // Every `interval` edits (0 = never) `backup` runs, as the automatic backup setting asks.
  void SetBackup(int interval, std::function<void()> backup) {
    backupInterval_ = interval;
    backup_ = std::move(backup);
  }

  // Records `op` in the current page's history and applies it to the document. Kinds
  // outside 0..22 are ignored (result -1); otherwise the result is what the operation
  // reports (the number of replacements for kinds 16 and 17, else 0).
  int ApplyEdit(SDocument& doc, const SEditOperation& op);
  // Steps the current page back or forward; false when there is nothing to undo or redo.
  bool Undo(SDocument& doc);
  bool Redo(SDocument& doc);
  // Empties a page's history and takes the page's present state as every checkpoint.
  void ClearHistory(const SDocument& doc, int page);
  void ClearAll(const SDocument& doc);

  bool CanUndo(int page) const;
  bool CanRedo(int page) const;
  int GetHistorySize(int page) const;
  int GetUndoDepth(int page) const;

 private:
  void RebuildFromCheckpoint(SDocument& doc);

  std::array<SPageSet, kCheckpointCount> checkpoints_;
  std::array<std::vector<SEditOperation>, kPageCount> histories_;
  std::array<int, kPageCount> undoDepth_{};
  ITextMeasurer* measurer_ = nullptr;
  int backupInterval_ = 0;
  std::function<void()> backup_;
};
