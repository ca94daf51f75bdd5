// Editor operations on large tables. The goal: undoing a replace-all over a 10,000-row
// table takes under 50 ms (a run that misses it is reported as an error).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "editor/core/edit_history.h"
#include "editor/core/grid_geometry.h"

namespace {

constexpr int kRows = 10000;
constexpr double kUndoGoalSeconds = 0.050;

void FillLargeTable(SDocument& doc) {
  doc.currentPage = 3;
  STableData& t = doc.document.tables[3];
  for (int r = 0; r < kRows; ++r) {
    t.SetCell(0, r, "item" + std::to_string(r));
    t.SetCell(1, r, "on");
    t.SetCell(2, r, std::to_string(r % 97));
    t.SetCell(5, r, std::to_string((r * 7919) % 1000));
    t.SetCell(9, r, "option text with item and more item");
  }
  RescaleWidths(doc.document.views[3], 12);
}

void BM_UndoReplaceAll(benchmark::State& state) {
  SDocument doc;
  FillLargeTable(doc);
  CEditHistory history;
  history.ClearAll(doc);
  // A few edits before it so the undo re-applies operations on top of a checkpoint.
  for (int i = 0; i < 15; ++i) {
    SEditOperation op(EditKind::CellText);
    op.PushText("edit" + std::to_string(i));
    doc.document.views[3].anchorRow = i;
    history.ApplyEdit(doc, op);
  }
  SEditOperation replace(EditKind::ReplaceAll);
  replace.PushTexts("item", "thing");
  history.ApplyEdit(doc, replace);
  double worst = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    bool undone = history.Undo(doc);
    auto end = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(end - start).count();
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
    if (!undone || !history.Redo(doc)) {
      state.SkipWithError("undo or redo refused");
      return;
    }
  }
  state.counters["worst_ms"] = worst * 1000;
  if (worst >= kUndoGoalSeconds) state.SkipWithError("undo of a replace-all took 50 ms or more");
}
BENCHMARK(BM_UndoReplaceAll)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReplaceAll(benchmark::State& state) {
  SDocument doc;
  FillLargeTable(doc);
  SEditOperation there(EditKind::ReplaceAll), back(EditKind::ReplaceAll);
  there.PushTexts("item", "thing");
  back.PushTexts("thing", "item");
  for (auto _ : state) {
    benchmark::DoNotOptimize(DispatchEdit(doc.document, 3, there, nullptr));
    benchmark::DoNotOptimize(DispatchEdit(doc.document, 3, back, nullptr));
  }
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

void BM_SortLargeTable(benchmark::State& state) {
  SDocument doc;
  FillLargeTable(doc);
  SEditOperation sort(EditKind::Sort);
  sort.numbers = {5, 2, 0, 1, 0, 1, -1, -1};
  for (auto _ : state) DispatchEdit(doc.document, 3, sort, nullptr);
}
BENCHMARK(BM_SortLargeTable)->Unit(benchmark::kMillisecond);

void BM_FindAcrossTable(benchmark::State& state) {
  SDocument doc;
  FillLargeTable(doc);
  const STableData& t = doc.document.tables[3];
  for (auto _ : state) {
    int c = 0, r = 0;
    benchmark::DoNotOptimize(t.FindNext("not there", 0, 0, {}, c, r));
  }
}
BENCHMARK(BM_FindAcrossTable)->Unit(benchmark::kMillisecond);

}  // namespace
