// The edit history's cost measures (shared checkpoint copies, pages kept after costly
// operations) must never change what undo and redo restore. A reference history that only
// replays from full checkpoints, as the history did before those measures, runs beside the
// real one on the same scripts, with changes made outside the history between the edits.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "editor/core/edit_history.h"
#include "editor/core/grid_geometry.h"
#include "random_edits.h"

namespace {

using namespace edit_script;

// The history without any cost measure: five full checkpoint sets and a replay of up to 19
// operations for every undo.
class CReplayOnlyHistory {
 public:
  explicit CReplayOnlyHistory(ITextMeasurer* measurer) : measurer_(measurer) {}

  void ApplyEdit(SDocument& doc, const SEditOperation& op) {
    int p = doc.currentPage;
    doc.changeCount[p] += 1;
    auto& history = histories_[p];
    while (undoDepth_[p] > 0) {
      --undoDepth_[p];
      history.pop_back();
    }
    history.push_back(op);
    history.back().view = SDrawData();
    CopyViewPosition(history.back().view, doc.document.views[p]);
    int n = static_cast<int>(history.size());
    if (n > 100) {
      for (int k = 0; k < 5; ++k) {
        CopyViewPosition(checkpoints_[k].views[p], history[k * 20].view);
        DispatchEdit(checkpoints_[k], p, history[k * 20], measurer_);
      }
      history.erase(history.begin());
    } else if ((n - 1) % 20 == 0) {
      checkpoints_[(n - 1) / 20].tables[p] = doc.document.tables[p];
      checkpoints_[(n - 1) / 20].views[p] = doc.document.views[p];
    }
    DispatchEdit(doc.document, p, history.back(), measurer_);
  }

  bool Undo(SDocument& doc) {
    int p = doc.currentPage;
    int n = static_cast<int>(histories_[p].size());
    if (undoDepth_[p] >= n) return false;
    undoDepth_[p] += 1;
    doc.changeCount[p] -= 1;
    int d = undoDepth_[p];
    int c = (n - d) / 20;
    doc.document.views[p] = checkpoints_[c].views[p];
    doc.document.tables[p] = checkpoints_[c].tables[p];
    for (int i = c * 20; i < n - d; ++i) {
      CopyViewPosition(doc.document.views[p], histories_[p][i].view);
      DispatchEdit(doc.document, p, histories_[p][i], measurer_);
    }
    CopyViewPosition(doc.document.views[p], histories_[p][n - d].view);
    return true;
  }

  bool Redo(SDocument& doc) {
    int p = doc.currentPage;
    if (undoDepth_[p] <= 0) return false;
    int n = static_cast<int>(histories_[p].size());
    const SEditOperation& op = histories_[p][n - undoDepth_[p]];
    undoDepth_[p] -= 1;
    doc.changeCount[p] += 1;
    CopyViewPosition(doc.document.views[p], op.view);
    DispatchEdit(doc.document, p, op, measurer_);
    return true;
  }

  void ClearAll(const SDocument& doc) {
    for (int p = 0; p < kPageCount; ++p) {
      undoDepth_[p] = 0;
      histories_[p].clear();
      for (auto& cp : checkpoints_) {
        cp.views[p] = doc.document.views[p];
        cp.tables[p] = doc.document.tables[p];
      }
    }
  }

 private:
  ITextMeasurer* measurer_;
  std::array<SPageSet, 5> checkpoints_;
  std::array<std::vector<SEditOperation>, kPageCount> histories_;
  std::array<int, kPageCount> undoDepth_{};
};

// Counts the lines it measures; widths as the fixed measurer gives them.
class CountingMeasurer : public ITextMeasurer {
 public:
  int MeasureText(const std::string& line) override {
    lines.push_back(line);
    return 7 * static_cast<int>(line.size());
  }
  std::vector<std::string> lines;
};

constexpr int kGrid = 3;   // item page shown as a grid
constexpr int kChart = 4;  // monster page shown as the chart

void FillPages(SDocument& doc) {
  for (auto& view : doc.document.views) RescaleWidths(view, 12);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 4; ++c)
      doc.document.tables[kGrid].SetCell(c, r, std::to_string((r * 7 + c * 3) % 11));
  FillMonsterTable(doc.document.tables[kChart]);
  doc.document.views[kChart].ToggleChartMode();
}

struct SBudgetCase {
  long long budget;
  bool outsideChanges;  // font changes and chart toggles between the edits
};

class EditHistoryCostTest : public ::testing::TestWithParam<SBudgetCase> {};

// Both histories run the same random script (edits past the 100-operation cap, undo and
// redo walks, new edits after undo); the documents must stay equal at every step.
TEST_P(EditHistoryCostTest, UndoAndRedoRestoreWhatTheReplayAloneRestores) {
  const SBudgetCase param = GetParam();
  FixedMeasurer measurer;
  SDocument doc, ref;
  FillPages(doc);
  FillPages(ref);
  CEditHistory history;
  history.SetTextMeasurer(&measurer);
  history.SetReplayBudget(param.budget);
  CReplayOnlyHistory reference(&measurer);
  history.ClearAll(doc);
  reference.ClearAll(ref);

  XorShift rng(param.outsideChanges ? 777u : 4242u);
  int kept = 0, undos = 0;
  for (int step = 0; step < 700; ++step) {
    int page = rng.Below(4) == 0 ? kChart : kGrid;
    doc.currentPage = ref.currentPage = page;
    const int action = rng.Below(10);
    if (param.outsideChanges && action == 0) {
      // Not edits: the sheet font changes (widths rescale) or the chart is toggled.
      const int font = 10 + rng.Below(4);
      RescaleWidths(doc.document.views[page], font);
      RescaleWidths(ref.document.views[page], font);
      if (rng.Below(2)) {
        doc.document.views[page].ToggleChartMode();
        ref.document.views[page].ToggleChartMode();
      }
    } else if (action < 6 || step < 250) {
      XorShift copy = rng;
      RandomSelection(rng, doc.document.views[page]);
      RandomSelection(copy, ref.document.views[page]);
      SEditOperation op = RandomOperation(rng);
      history.ApplyEdit(doc, op);
      reference.ApplyEdit(ref, op);
    } else if (action < 9) {
      ASSERT_EQ(history.Undo(doc), reference.Undo(ref)) << "step " << step;
      ++undos;
    } else {
      ASSERT_EQ(history.Redo(doc), reference.Redo(ref)) << "step " << step;
    }
    ASSERT_EQ(Capture(doc, page), Capture(ref, page)) << "step " << step;
    ASSERT_EQ(doc.changeCount, ref.changeCount);
    kept = std::max(kept, history.GetKeptCopyCount(kGrid) + history.GetKeptCopyCount(kChart));
  }
  EXPECT_GT(undos, 100);
  if (param.budget <= 40) { EXPECT_GT(kept, 0) << "the script must make the history keep pages"; }
}

INSTANTIATE_TEST_SUITE_P(Budgets, EditHistoryCostTest,
                         ::testing::Values(SBudgetCase{1, false}, SBudgetCase{40, false},
                                           SBudgetCase{1, true}, SBudgetCase{40, true},
                                           SBudgetCase{CEditHistory::kReplayBudget, true}));

// After 19 automatic sizings an undo of the next operation re-measures nothing: it starts
// from the page kept after the last sizing. The replay-only history measures 19 passes.
TEST(EditHistoryCost, UndoAfterCostlyOperationsReplaysNoneOfThem) {
  CountingMeasurer measurer;
  SDocument doc, ref;
  FillPages(doc);
  FillPages(ref);
  doc.currentPage = ref.currentPage = kGrid;
  CEditHistory history;
  history.SetTextMeasurer(&measurer);
  // The 6 x 4 table: a sizing is 240 cells of work, a replace-all 24.
  history.SetReplayBudget(50);
  CReplayOnlyHistory reference(&measurer);
  history.ClearAll(doc);
  reference.ClearAll(ref);
  for (int i = 0; i < 19; ++i) {
    // A width change between sizings, so every sizing has something to undo.
    SEditOperation widen(EditKind::ColumnWidth);
    widen.PushNumbers(5, i % 4);
    history.ApplyEdit(doc, SEditOperation(EditKind::AutoSize));
    reference.ApplyEdit(ref, SEditOperation(EditKind::AutoSize));
    if (i < 18) {
      history.ApplyEdit(doc, widen);
      reference.ApplyEdit(ref, widen);
    }
  }
  SEditOperation replace(EditKind::ReplaceAll);
  replace.PushTexts("1", "one");
  history.ApplyEdit(doc, replace);
  reference.ApplyEdit(ref, replace);
  EXPECT_EQ(history.GetKeptCopyCount(kGrid), 19);

  measurer.lines.clear();
  ASSERT_TRUE(history.Undo(doc));
  EXPECT_TRUE(measurer.lines.empty());
  measurer.lines.clear();
  ASSERT_TRUE(reference.Undo(ref));
  EXPECT_FALSE(measurer.lines.empty());
  EXPECT_EQ(Capture(doc, kGrid), Capture(ref, kGrid));
}

TEST(EditHistoryCost, IdenticalCheckpointsShareOneCopy) {
  SDocument doc;
  FillPages(doc);
  doc.currentPage = kGrid;
  CEditHistory history;
  history.ClearAll(doc);
  EXPECT_EQ(history.GetCheckpointCopyCount(kGrid), 1);
  for (int i = 0; i < 21; ++i) {
    SEditOperation op(EditKind::CellText);
    op.PushText(std::to_string(i));
    history.ApplyEdit(doc, op);
  }
  // The first operation found checkpoint 0 equal to the page and kept sharing it;
  // operation 20 took the page as it then stood into checkpoint 1.
  EXPECT_EQ(history.GetCheckpointCopyCount(kGrid), 2);
  EXPECT_EQ(history.GetCheckpointCopyCount(kChart), 1);
  EXPECT_EQ(history.GetKeptCopyCount(kGrid), 0) << "single cells are cheap to replay";
}

// A change of the view made outside the history (a font change) means the live page is no
// longer what the replay gives: no page is kept until the history starts afresh.
TEST(EditHistoryCost, NoPageIsKeptAfterAChangeOutsideTheHistory) {
  FixedMeasurer measurer;
  SDocument doc;
  FillPages(doc);
  doc.currentPage = kGrid;
  CEditHistory history;
  history.SetTextMeasurer(&measurer);
  history.SetReplayBudget(1);
  history.ClearAll(doc);
  history.ApplyEdit(doc, SEditOperation(EditKind::AutoSize));
  ASSERT_EQ(history.GetKeptCopyCount(kGrid), 1);
  RescaleWidths(doc.document.views[kGrid], 16);
  history.ApplyEdit(doc, SEditOperation(EditKind::AutoSize));
  EXPECT_EQ(history.GetKeptCopyCount(kGrid), 1);
  // Undoing everything and editing anew starts the history afresh.
  ASSERT_TRUE(history.Undo(doc));
  ASSERT_TRUE(history.Undo(doc));
  history.ApplyEdit(doc, SEditOperation(EditKind::AutoSize));
  EXPECT_EQ(history.GetKeptCopyCount(kGrid), 1);
}

// Automatic sizing measures each distinct line once per pass.
TEST(EditHistoryCost, AutoSizeMeasuresEachDistinctLineOnce) {
  CountingMeasurer measurer;
  SPageSet set;
  RescaleWidths(set.views[0], 12);
  for (int r = 0; r < 50; ++r) {
    set.tables[0].SetCell(0, r, r % 2 ? "on" : "");
    set.tables[0].SetCell(1, r, std::to_string(r % 5) + "\n" + (r % 3 ? "on" : "x"));
  }
  DispatchEdit(set, 0, SEditOperation(EditKind::AutoSize), &measurer);
  const std::set<std::string> distinct(measurer.lines.begin(), measurer.lines.end());
  EXPECT_EQ(measurer.lines.size(), distinct.size());
  EXPECT_EQ(distinct, (std::set<std::string>{"", "on", "0", "1", "2", "3", "4", "x"}));
  // The widest line of column 1 is one character: 7 pixels and the margins.
  EXPECT_EQ(set.views[0].columnWidths[1],
            std::max(set.views[0].GetColumnWidthSetting(1), 7 + 2 * set.views[0].margin));
}

}  // namespace
