#include "editor/core/edit_history.h"

#include <algorithm>
#include <set>

namespace {

bool ValidPage(int page) { return page >= 0 && page < kPageCount; }

// Cells an operation visits when it is replayed on `t` with the view `v`: the whole table
// for the kinds that walk every row, the selection for the kinds that walk it, the pasted
// text for a paste, one for a single cell or a size.
long long ReplayCost(const SEditOperation& op, const STableData& t, const SDrawData& v) {
  const long long rows = std::max(1, t.GetRowCount());
  const long long columns = std::max(1, t.GetColumnCount());
  auto selected = [&] {
    long long c = v.anchorColumn < 0 ? columns : std::min<long long>(columns, v.extentColumns + 1LL);
    long long r = v.anchorRow < 0 ? rows : std::min<long long>(rows, v.extentRows + 1LL);
    return std::max(1LL, c) * std::max(1LL, r);
  };
  switch (op.kind) {
    case EditKind::AutoSize:
      return 10 * rows * columns;  // every cell is split into lines and measured
    case EditKind::ReplaceAll:
    case EditKind::Sort:
    case EditKind::InsertColumn:
    case EditKind::DeleteColumn:
    case EditKind::ShiftChartMonsters:
      return rows * columns;
    case EditKind::InsertRow:
    case EditKind::DeleteRow:
    case EditKind::ToggleRows:
      return rows;
    case EditKind::Cut:
    case EditKind::Delete:
    case EditKind::PasteIntoSelection:
      return selected();
    case EditKind::Paste:
      return 1 + static_cast<long long>(op.texts.empty() ? 0 : op.texts[0].size() / 4);
    default:
      return 1;
  }
}

// The view without its position part, which every replayed operation sets anew.
SDrawData WithoutPosition(const SDrawData& view) {
  SDrawData v = view;
  CopyViewPosition(v, SDrawData());
  return v;
}

}  // namespace

CEditHistory::CEditHistory() {
  // Until a page's history is first cleared, its checkpoints hold an empty page.
  PageCopy empty = std::make_shared<SPageState>();
  for (auto& cp : checkpoints_) cp.fill(empty);
}

CEditHistory::PageCopy CEditHistory::CopyPage(const SPageSet& set, int page) {
  return std::make_shared<SPageState>(SPageState{set.tables[page], set.views[page]});
}

void CEditHistory::RememberView(const SDocument& doc, int page) {
  viewSeen_[page] = doc.document.views[page];
}

void CEditHistory::CheckOutsideChange(const SDocument& doc, int page) {
  if (!liveIsReplay_[page]) return;
  if (!(WithoutPosition(doc.document.views[page]) == WithoutPosition(viewSeen_[page])))
    liveIsReplay_[page] = false;
}

int CEditHistory::ApplyEdit(SDocument& doc, const SEditOperation& op) {
  if (op.kind < EditKind::None || op.kind > EditKind::Last) return -1;
  int p = doc.currentPage;
  if (!ValidPage(p)) return -1;
  CheckOutsideChange(doc, p);
  doc.changeCount[p] += 1;
  auto& history = histories_[p];
  // A new edit drops the undone steps.
  while (undoDepth_[p] > 0) {
    --undoDepth_[p];
    history.pop_back();
  }
  // A history that starts afresh takes the live page as its base.
  if (history.empty()) liveIsReplay_[p] = true;
  SEntry entry;
  entry.op = op;
  // Only the position of the view matters for replaying; keep no copy of its lists.
  entry.op.view = SDrawData();
  CopyViewPosition(entry.op.view, doc.document.views[p]);
  entry.cost = ReplayCost(op, doc.document.tables[p], doc.document.views[p]);
  history.push_back(std::move(entry));
  int n = static_cast<int>(history.size());
  if (n > kMaxOperations) {
    // Fold the oldest operation into the checkpoints: checkpoint k moves from the state
    // before operation 20k to the state before operation 20k + 1, which becomes 20k once
    // the oldest entry is dropped.
    for (int k = 0; k < kCheckpointCount; ++k) {
      const SEntry& folded = history[k * kCheckpointStep];
      PageCopy& cp = checkpoints_[k][p];
      if (folded.after) {
        cp = folded.after;
        continue;
      }
      // A copy that no other checkpoint or kept page shares is changed in place (the copies
      // are made as mutable objects; only the handles are const).
      if (cp.use_count() != 1) cp = std::make_shared<SPageState>(*cp);
      SPageState& state = const_cast<SPageState&>(*cp);
      CopyViewPosition(state.view, folded.op.view);
      DispatchEdit(state.table, state.view, folded.op, measurer_);
    }
    history.erase(history.begin());
  } else if ((n - 1) % kCheckpointStep == 0) {
    // The checkpoint takes the page as it stands; when the copy it holds already equals it
    // (the first edit after opening, as a rule) that copy stays shared. The position part
    // of a checkpoint's view is never used: every replay sets it anew.
    PageCopy& cp = checkpoints_[(n - 1) / kCheckpointStep][p];
    const SDrawData& live = doc.document.views[p];
    if (!(WithoutPosition(cp->view) == WithoutPosition(live) && cp->table == doc.document.tables[p]))
      cp = CopyPage(doc.document, p);
  }
  int result = DispatchEdit(doc.document, p, history.back().op, measurer_);
  // Keep the page after this operation when replaying up to it would cost more than the
  // budget since the last kept copy.
  if (liveIsReplay_[p]) {
    long long work = 0;
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
      if (it != history.rbegin() && it->after) break;
      work += it->cost;
    }
    if (work >= replayBudget_) history.back().after = CopyPage(doc.document, p);
  }
  RememberView(doc, p);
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
  CheckOutsideChange(doc, p);
  undoDepth_[p] += 1;
  doc.changeCount[p] -= 1;
  RebuildFromCheckpoint(doc);
  RememberView(doc, p);
  return true;
}

bool CEditHistory::Redo(SDocument& doc) {
  int p = doc.currentPage;
  if (!ValidPage(p) || undoDepth_[p] <= 0) return false;
  CheckOutsideChange(doc, p);
  int n = static_cast<int>(histories_[p].size());
  const SEditOperation& op = histories_[p][n - undoDepth_[p]].op;
  undoDepth_[p] -= 1;
  doc.changeCount[p] += 1;
  CopyViewPosition(doc.document.views[p], op.view);
  DispatchEdit(doc.document, p, op, measurer_);
  RememberView(doc, p);
  return true;
}

void CEditHistory::RebuildFromCheckpoint(SDocument& doc) {
  int p = doc.currentPage;
  int d = undoDepth_[p];
  const auto& history = histories_[p];
  int n = static_cast<int>(history.size());
  if (d <= 0 || d > n) return;
  int c = (n - d) / kCheckpointStep;
  // Start from the latest copy at or before the wanted point: the checkpoint, or the page
  // kept after an operation of this checkpoint's stretch.
  int start = c * kCheckpointStep;
  const SPageState* base = checkpoints_[c][p].get();
  for (int i = n - d - 1; i >= c * kCheckpointStep; --i) {
    if (history[i].after) {
      start = i + 1;
      base = history[i].after.get();
      break;
    }
  }
  doc.document.views[p] = base->view;
  doc.document.tables[p] = base->table;
  for (int i = start; i < n - d; ++i) {
    CopyViewPosition(doc.document.views[p], history[i].op.view);
    DispatchEdit(doc.document, p, history[i].op, measurer_);
  }
  // The view returns to where it was when the undone operation was made, in both modes.
  CopyViewPosition(doc.document.views[p], history[n - d].op.view);
}

void CEditHistory::ClearHistory(const SDocument& doc, int page) {
  if (!ValidPage(page)) return;
  undoDepth_[page] = 0;
  histories_[page].clear();
  // Every checkpoint holds the same page: one copy serves them all.
  PageCopy copy = CopyPage(doc.document, page);
  for (auto& cp : checkpoints_) cp[page] = copy;
  liveIsReplay_[page] = true;
  RememberView(doc, page);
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

int CEditHistory::GetKeptCopyCount(int page) const {
  if (!ValidPage(page)) return 0;
  return static_cast<int>(std::count_if(histories_[page].begin(), histories_[page].end(),
                                        [](const SEntry& e) { return e.after != nullptr; }));
}

int CEditHistory::GetCheckpointCopyCount(int page) const {
  if (!ValidPage(page)) return 0;
  std::vector<const SPageState*> copies;
  for (const auto& cp : checkpoints_)
    if (std::find(copies.begin(), copies.end(), cp[page].get()) == copies.end())
      copies.push_back(cp[page].get());
  return static_cast<int>(copies.size());
}

int CEditHistory::GetOwnRowCount(const SDocument& doc, int page) const {
  if (!ValidPage(page)) return 0;
  std::set<const void*> live;
  for (const STableData::Row& row : doc.document.tables[page].rows) live.insert(row.CellsIdentity());
  std::set<const void*> own;
  auto count = [&](const SPageState* copy) {
    for (const STableData::Row& row : copy->table.rows)
      if (row.CellsIdentity() != nullptr && !live.count(row.CellsIdentity())) own.insert(row.CellsIdentity());
  };
  for (const auto& cp : checkpoints_) count(cp[page].get());
  for (const SEntry& entry : histories_[page])
    if (entry.after) count(entry.after.get());
  return static_cast<int>(own.size());
}
