// Per-page history of edit operations with undo and redo. Undo never stores an inverse: it
// restores the page from the nearest checkpoint copy and re-applies the recorded operations
// up to the wanted point. A page keeps at most 100 operations; checkpoints hold the page as
// it was before every 20th of them.
//
// Cost: checkpoints that hold the same page share one copy of it, and a copy shares every
// row an edit has not changed with the live page (editor/core/table_row.h), so an opened
// document costs a row handle per row, not a second document. Costly operations (a replace-all, a sort, automatic
// sizing, a large paste) would make every later undo replay them; so once the replay work
// since the last kept copy reaches a budget, the history also keeps the page as it stood
// after the operation, and an undo starts from the nearest such copy instead. Every copy
// holds what re-applying the history would give, so undo and redo restore exactly what the
// replay alone would.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "editor/core/document.h"
#include "editor/core/edit_operation.h"

class CEditHistory {
 public:
  static constexpr int kMaxOperations = 100;
  static constexpr int kCheckpointStep = 20;
  static constexpr int kCheckpointCount = kMaxOperations / kCheckpointStep;
  // Replay work (in cells visited) after which the page is kept as a copy: about two
  // replace-alls over a 10,000-row table of 20 columns, a few milliseconds each. A smaller
  // budget keeps more copies (a page each) for little gain.
  static constexpr long long kReplayBudget = 400000;

  CEditHistory();

  // Sizes texts for automatic sizing (kind 18); may be null.
  void SetTextMeasurer(ITextMeasurer* measurer) { measurer_ = measurer; }
  // Replay work after which the page is kept as a copy (tests use small budgets).
  void SetReplayBudget(long long cells) { replayBudget_ = cells; }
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
  // Copies of the page the history keeps after costly operations (for the benchmarks and
  // tests of the undo cost).
  int GetKeptCopyCount(int page) const;
  // Distinct copies of the page the checkpoints hold (identical checkpoints share one).
  int GetCheckpointCopyCount(int page) const;
  // Rows the history's copies of the page hold on their own: the rows the page's edits
  // changed since the copies were taken. Every other row of a copy shares the live page's
  // cells, so this is what the history costs beyond the document.
  int GetOwnRowCount(const SDocument& doc, int page) const;

 private:
  struct SPageState {
    STableData table;
    SDrawData view;
  };
  using PageCopy = std::shared_ptr<const SPageState>;
  struct SEntry {
    SEditOperation op;
    long long cost = 1;  // replay work of the operation, in cells visited
    PageCopy after;      // the page right after the operation, when kept
  };

  void RebuildFromCheckpoint(SDocument& doc);
  // Notes a change of the page's view made outside the history since the history last
  // saw it (a font change rescales widths): from then on the live page may differ from
  // what the replay gives, so no copy of it is kept until the history starts afresh.
  void CheckOutsideChange(const SDocument& doc, int page);
  void RememberView(const SDocument& doc, int page);
  static PageCopy CopyPage(const SPageSet& set, int page);

  // checkpoints_[k][p]: page p as it was before operation 20k of its history.
  std::array<std::array<PageCopy, kPageCount>, kCheckpointCount> checkpoints_;
  std::array<std::vector<SEntry>, kPageCount> histories_;
  std::array<int, kPageCount> undoDepth_{};
  // The page's view as the history left it, and whether the live page still equals what
  // replaying the history gives.
  std::array<SDrawData, kPageCount> viewSeen_;
  std::array<bool, kPageCount> liveIsReplay_{};
  ITextMeasurer* measurer_ = nullptr;
  long long replayBudget_ = kReplayBudget;
  int backupInterval_ = 0;
  std::function<void()> backup_;
};
