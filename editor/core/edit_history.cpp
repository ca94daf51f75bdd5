#include "editor/core/edit_history.h"

namespace {
bool ValidPage(int page) { return page >= 0 && page < kPageCount; }
}  // namespace

int CEditHistory::ApplyEdit(SDocument& doc, const SEditOperation& op) {
  if (op.kind < EditKind::None || op.kind > EditKind::Last) return -1;
  int p = doc.currentPage;
  if (!ValidPage(p)) return -1;
  doc.changeCount[p] += 1;
  auto& history = histories_[p];
  // A new edit drops the undone steps.
  while (undoDepth_[p] > 0) {
    --undoDepth_[p];
    history.pop_back();
  }
  history.push_back(op);
  // Only the position of the view matters for replaying; keep no copy of its lists.
  history.back().view = SDrawData();
  CopyViewPosition(history.back().view, doc.document.views[p]);
  int n = static_cast<int>(history.size());
  if (n > kMaxOperations) {
    // Fold the oldest operation into the checkpoints: checkpoint k moves from the state
    // before operation 20k to the state before operation 20k + 1, which becomes 20k once
    // the oldest entry is dropped.
    for (int k = 0; k < kCheckpointCount; ++k) {
      const SEditOperation& folded = history[k * kCheckpointStep];
      CopyViewPosition(checkpoints_[k].views[p], folded.view);
      DispatchEdit(checkpoints_[k], p, folded, measurer_);
    }
    history.erase(history.begin());
  } else if ((n - 1) % kCheckpointStep == 0) {
    SPageSet& cp = checkpoints_[(n - 1) / kCheckpointStep];
    cp.tables[p] = doc.document.tables[p];
    cp.views[p] = doc.document.views[p];
  }
  int result = DispatchEdit(doc.document, p, history.back(), measurer_);
  doc.editsSinceBackup += 1;
  if (backupInterval_ > 0 && doc.editsSinceBackup >= backupInterval_) {
    doc.editsSinceBackup = 0;
    if (backup_) backup_();
  }
  return result;
}

bool CEditHistory::Undo(SDocument& doc) {
  int p = doc.currentPage;
  if (!ValidPage(p)) return false;
  if (undoDepth_[p] >= static_cast<int>(histories_[p].size())) return false;
  undoDepth_[p] += 1;
  doc.changeCount[p] -= 1;
  RebuildFromCheckpoint(doc);
  return true;
}

bool CEditHistory::Redo(SDocument& doc) {
  int p = doc.currentPage;
  if (!ValidPage(p) || undoDepth_[p] <= 0) return false;
  int n = static_cast<int>(histories_[p].size());
  const SEditOperation& op = histories_[p][n - undoDepth_[p]];
  undoDepth_[p] -= 1;
  doc.changeCount[p] += 1;
  CopyViewPosition(doc.document.views[p], op.view);
  DispatchEdit(doc.document, p, op, measurer_);
  return true;
}

void CEditHistory::RebuildFromCheckpoint(SDocument& doc) {
  int p = doc.currentPage;
  int d = undoDepth_[p];
  const auto& history = histories_[p];
  int n = static_cast<int>(history.size());
  if (d <= 0 || d > n) return;
  int c = (n - d) / kCheckpointStep;
  doc.document.views[p] = checkpoints_[c].views[p];
  doc.document.tables[p] = checkpoints_[c].tables[p];
  for (int i = c * kCheckpointStep; i < n - d; ++i) {
    CopyViewPosition(doc.document.views[p], history[i].view);
    DispatchEdit(doc.document, p, history[i], measurer_);
  }
  // The view returns to where it was when the undone operation was made.
  CopyViewPosition(doc.document.views[p], history[n - d].view);
}

void CEditHistory::ClearHistory(const SDocument& doc, int page) {
  if (!ValidPage(page)) return;
  undoDepth_[page] = 0;
  histories_[page].clear();
  for (auto& cp : checkpoints_) {
    cp.views[page] = doc.document.views[page];
    cp.tables[page] = doc.document.tables[page];
  }
}

void CEditHistory::ClearAll(const SDocument& doc) {
  for (int p = 0; p < kPageCount; ++p) ClearHistory(doc, p);
}

bool CEditHistory::CanUndo(int page) const {
  return ValidPage(page) && undoDepth_[page] < static_cast<int>(histories_[page].size());
}

bool CEditHistory::CanRedo(int page) const { return ValidPage(page) && undoDepth_[page] > 0; }

int CEditHistory::GetHistorySize(int page) const {
  return ValidPage(page) ? static_cast<int>(histories_[page].size()) : 0;
}

int CEditHistory::GetUndoDepth(int page) const { return ValidPage(page) ? undoDepth_[page] : 0; }
