// Edit operations on a 10,000-row table of 20 columns, opened as the editor opens it (cells
// sized with the sheet font, histories emptied). The goal: undoing a replace-all costs no more
// than kUndoGoal plain copies of the table (timed beside each undo; a copy took some 3 ms,
// so about 50 ms at the goal) in every history, the worst ones included: after 19
// replace-alls (the most a checkpoint is replayed over) and after an automatic sizing (the
// costliest operation to replay). A missed goal makes the program exit 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/editor_bench_host.h"
#include "bench/goal_check.h"
#include "editor/core/edit_history.h"
#include "editor/core/grid_geometry.h"

namespace {

constexpr int kRows = 10000;
constexpr double kUndoGoal = 15.0;

struct SEditorState {
  SDocument doc;
  SConfigData config;
  CEditHistory history;
  editor_bench::CMeasuringHost host{doc, config, history};

  // A single-table document on the item page, sized as opening it without a view file
  // does, with its history emptied.
  SEditorState() {
    doc.currentPage = 3;
    RescaleWidths(doc.document.views[3], config.fontSize);
    editor_bench::FillAuthorTable(doc.document.tables[3], kRows);
    host.AutoSizeCells(doc, 3);
    host.ClearHistory();
  }
};

SEditOperation ReplaceAll(int i) {
  // Alternate so that every replace-all changes the whole name column.
  SEditOperation op(EditKind::ReplaceAll);
  if (i % 2 == 0)
    op.PushTexts(sjis::FromUtf8("モンスター"), "beast");
  else
    op.PushTexts("beast", sjis::FromUtf8("モンスター"));
  return op;
}

enum History : int {
  kAfterReplaceAlls = 0,  // 19 replace-alls, then the one undone
  kAfterAutoSize = 1,     // an automatic sizing, then the replace-all undone
  kAfterAutoSizeAndReplaceAlls = 2,  // automatic sizing, 18 replace-alls, then the one undone
  kAfterCellEdits = 3,    // 15 cell edits, then the replace-all undone
};

void BuildHistory(SEditorState& s, int history) {
  int replaceAlls = 0;
  if (history == kAfterAutoSize || history == kAfterAutoSizeAndReplaceAlls)
    s.history.ApplyEdit(s.doc, SEditOperation(EditKind::AutoSize));
  if (history == kAfterReplaceAlls) replaceAlls = 19;
  if (history == kAfterAutoSizeAndReplaceAlls) replaceAlls = 18;
  for (int i = 0; i < replaceAlls; ++i) s.history.ApplyEdit(s.doc, ReplaceAll(i));
  if (history == kAfterCellEdits) {
    for (int i = 0; i < 15; ++i) {
      SEditOperation op(EditKind::CellText);
      op.PushText("edit" + std::to_string(i));
      s.doc.document.views[3].anchorRow = i;
      s.doc.document.views[3].anchorColumn = 1;
      s.history.ApplyEdit(s.doc, op);
    }
  }
  s.history.ApplyEdit(s.doc, ReplaceAll(replaceAlls));
}

void BM_UndoReplaceAll(benchmark::State& state) {
  auto s = std::make_unique<SEditorState>();
  BuildHistory(*s, static_cast<int>(state.range(0)));
  const STableData after = s->doc.document.tables[3];
  double worstMs = 0, undoMs = 0, copyMs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    bool undone = s->history.Undo(s->doc);
    auto end = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(end - start).count();
    worstMs = std::max(worstMs, ms);
    undoMs += ms;
    state.SetIterationTime(ms / 1000.0);
    start = std::chrono::steady_clock::now();
    {
      auto copy = editor_bench::CopyEveryCell(s->doc.document.tables[3]);
      benchmark::DoNotOptimize(copy.data());
    }
    copyMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!undone || s->doc.document.tables[3] == after || !s->history.Redo(s->doc) ||
        !(s->doc.document.tables[3] == after)) {
      state.SkipWithError("undo or redo refused or wrong");
      return;
    }
  }
  state.counters["worst_ms"] = worstMs;
  benchgoal::ExpectRatioAtMost(state, "undo replace-all history " + std::to_string(state.range(0)), "per_copy",
                               undoMs, copyMs, kUndoGoal);
}
BENCHMARK(BM_UndoReplaceAll)
    ->ArgName("history")
    ->Arg(kAfterReplaceAlls)
    ->Arg(kAfterAutoSize)
    ->Arg(kAfterAutoSizeAndReplaceAlls)
    ->Arg(kAfterCellEdits)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Recording a replace-all (and whatever the history keeps for it).
void BM_ApplyReplaceAll(benchmark::State& state) {
  auto s = std::make_unique<SEditorState>();
  int i = 0;
  for (auto _ : state) s->history.ApplyEdit(s->doc, ReplaceAll(i++));
}
BENCHMARK(BM_ApplyReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_AutoSize(benchmark::State& state) {
  auto s = std::make_unique<SEditorState>();
  for (auto _ : state) s->host.AutoSizeCells(s->doc, 3);
}
BENCHMARK(BM_AutoSize)->Unit(benchmark::kMillisecond);

void BM_ReplaceAll(benchmark::State& state) {
  auto s = std::make_unique<SEditorState>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DispatchEdit(s->doc.document, 3, ReplaceAll(0), nullptr));
    benchmark::DoNotOptimize(DispatchEdit(s->doc.document, 3, ReplaceAll(1), nullptr));
  }
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

void BM_SortLargeTable(benchmark::State& state) {
  auto s = std::make_unique<SEditorState>();
  SEditOperation sort(EditKind::Sort);
  sort.numbers = {5, 2, 0, 1, 0, 1, -1, -1};
  for (auto _ : state) DispatchEdit(s->doc.document, 3, sort, nullptr);
}
BENCHMARK(BM_SortLargeTable)->Unit(benchmark::kMillisecond);

void BM_FindAcrossTable(benchmark::State& state) {
  auto s = std::make_unique<SEditorState>();
  const STableData& t = s->doc.document.tables[3];
  for (auto _ : state) {
    int c = 0, r = 0;
    benchmark::DoNotOptimize(t.FindNext("not there", 0, 0, {}, c, r));
  }
}
BENCHMARK(BM_FindAcrossTable)->Unit(benchmark::kMillisecond);

}  // namespace
