// Opening large tables as a dungeon author does, through a host that sizes cells with the
// sheet font's real metrics and empties the real edit histories. Goals: opening a table costs
// no more than kOpenGoal copies of the tables it reads (the copy timed beside each opening;
// a 10,000-row table of 20 columns opened in some 40 ms, about 200 ms at the goal), and the
// editor holds 100 MB or less for a dungeon of nine such tables (document and histories), its
// process reaching 150 MB or less at its peak while it opens them (the resident set's high
// mark, reset before the opening; the GUI library's own memory included). The same dungeon
// opened in the editor's own window, shown and painted, is held to the same peak.
// A missed goal makes the program exit 1 (bench/goal_check.h).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "bench/editor_bench_host.h"
#include "bench/goal_check.h"
#include "editor/core/document_files.h"
#include "editor/core/editor_file.h"
#include "editor/core/table_data.h"
#include "editor/gui/app.h"

namespace {

constexpr double kOpenGoal = 25.0;
constexpr double kDungeonMemoryGoalMb = 100.0;
constexpr double kDungeonPeakGoalMb = 150.0;

// A folder with a 10,000-row table of 20 columns without a view file, the same table with
// one, and a dungeon of nine such tables with their view files; made once per process.
struct SWorkspace {
  std::filesystem::path dir;
  ~SWorkspace() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// The figures mean nothing over files that were never written: a failed step of the set-up
// ends the bench with what failed.
void SetUpStep(int result, const char* what) {
  if (result == 0) return;
  std::fprintf(stderr, "bench_editor: %s failed (%d)\n", what, result);
  std::exit(1);
}

const std::filesystem::path& Workspace() {
  static const SWorkspace workspace{[] {
    std::filesystem::path d = std::filesystem::temp_directory_path() /
                              ("velmira-bench-editor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "dungeon");
    SetEditorRoot(d);
    STableData t;
    editor_bench::FillAuthorTable(t, 10000);
    SetUpStep(t.WriteText("big", false), "writing big.txt");
    SetUpStep(t.WriteText("viewed", false), "writing viewed.txt");
    for (const char* page : TableName)
      SetUpStep(t.WriteText(std::string("dungeon\\") + page, false), "writing a dungeon table");
    // The view files the editor writes on saving.
    SDocument doc;
    SConfigData config;
    CEditHistory history;
    editor_bench::CMeasuringHost host(doc, config, history);
    CDocumentFiles files(doc, config, host);
    SetUpStep(files.Open("viewed.txt", false), "opening viewed.txt");
    SetUpStep(files.Save(false), "saving viewed.txt");
    SetUpStep(files.Open("dungeon.dat", false), "opening dungeon.dat");
    SetUpStep(files.Save(false), "saving dungeon.dat");
    return d;
  }()};
  return workspace.dir;
}

double HeapMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// The process's resident high mark is set back to what it holds now (Linux: "5" written to
// clear_refs); false where that cannot be done.
bool ResetPeakRss() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// The resident high mark (VmHWM) in MB, 0 when unknown.
double PeakRssMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// Opens `path` in a fresh editor state every iteration and reports the worst time; the
// baseline is a plain copy of every table the opening filled, timed right after it.
void RunOpen(benchmark::State& state, const char* path, int page, int rows) {
  Workspace();
  double worstMs = 0, openMs = 0, copyMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto doc = std::make_unique<SDocument>();
      SConfigData config;
      auto history = std::make_unique<CEditHistory>();
      editor_bench::CMeasuringHost host(*doc, config, *history);
      CDocumentFiles files(*doc, config, host);
      state.ResumeTiming();
      auto start = std::chrono::steady_clock::now();
      files.Open(path, false);
      auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
      state.PauseTiming();
      worstMs = std::max(worstMs, ms);
      openMs += ms;
      if (doc->document.tables[page].GetRowCount() != rows || host.Clears() == 0) {
        state.SkipWithError("table not read or history not emptied");
        break;
      }
      start = std::chrono::steady_clock::now();
      for (const STableData& table : doc->document.tables) {
        if (table.GetRowCount() == 0) continue;
        auto copy = editor_bench::CopyEveryCell(table);
        benchmark::DoNotOptimize(copy.data());
      }
      copyMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    }
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worstMs;
  benchgoal::ExpectRatioAtMost(state, std::string("open ") + path, "per_copy", openMs, copyMs, kOpenGoal);
}

void BM_OpenTableWithoutViewFile(benchmark::State& state) { RunOpen(state, "big.txt", 0, 10000); }
BENCHMARK(BM_OpenTableWithoutViewFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenTableWithViewFile(benchmark::State& state) { RunOpen(state, "viewed.txt", 0, 10000); }
BENCHMARK(BM_OpenTableWithViewFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenNineTableDungeon(benchmark::State& state) { RunOpen(state, "dungeon.dat", 8, 10000); }
BENCHMARK(BM_OpenNineTableDungeon)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the editor holds once the dungeon is open: the document and the nine histories
// with their checkpoints, measured as heap in use before and after.
void BM_NineTableDungeonMemory(benchmark::State& state) {
  Workspace();
  editor_bench::EnsureGuiApplication();
  double heldMb = 0, peakMb = 0;
  for (auto _ : state) {
    // Whatever the set-up or an earlier benchmark freed goes back to the system first, so
    // the high mark starts from what the process holds.
    malloc_trim(0);
    if (!ResetPeakRss()) {
      state.SkipWithError("the resident high mark cannot be reset here");
      return;
    }
    const double before = HeapMb();
    auto doc = std::make_unique<SDocument>();
    SConfigData config;
    auto history = std::make_unique<CEditHistory>();
    editor_bench::CMeasuringHost host(*doc, config, *history);
    CDocumentFiles files(*doc, config, host);
    files.Open("dungeon.dat", false);
    heldMb = HeapMb() - before;
    peakMb = PeakRssMb();
    benchmark::DoNotOptimize(doc->document.tables[8].rows.data());
  }
  state.counters["held_mb"] = heldMb;
  benchgoal::ExpectAtMost(state, "dungeon held MB", "held_mb", heldMb, kDungeonMemoryGoalMb);
  benchgoal::ExpectAtMost(state, "dungeon peak MB", "process_peak_mb", peakMb, kDungeonPeakGoalMb);
}
BENCHMARK(BM_NineTableDungeonMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The dungeon opened in the editor's window, as an author opens it from the file menu: the
// window is built and shown first, then the high mark is reset, the dungeon opened and the
// window painted. The window's own memory before the opening (fonts, menus, the backing
// store) is in the figure, as it is in the editor's process.
void BM_NineTableDungeonInWindow(benchmark::State& state) {
  Workspace();
  editor_bench::EnsureGuiApplication();
  double heldMb = 0, peakMb = 0;
  for (auto _ : state) {
    SEditorOptions options;
    options.openAtStart = false;
    options.runTimer = false;
    auto window = std::make_unique<CEditorApp>(options);
    window->resize(1024, 768);
    window->show();
    window->Start();
    QCoreApplication::processEvents();
    malloc_trim(0);
    if (!ResetPeakRss()) {
      state.SkipWithError("the resident high mark cannot be reset here");
      return;
    }
    const double before = HeapMb();
    const int opened = window->Files().Open("dungeon.dat", false);
    window->repaint();
    QCoreApplication::processEvents();
    heldMb = HeapMb() - before;
    peakMb = PeakRssMb();
    if (opened != 0 || window->Doc().document.tables[8].GetRowCount() != 10000) {
      state.SkipWithError("the dungeon was not opened in the window");
      return;
    }
  }
  state.counters["held_mb"] = heldMb;
  benchgoal::ExpectAtMost(state, "window held MB", "held_mb", heldMb, kDungeonMemoryGoalMb);
  benchgoal::ExpectAtMost(state, "window peak MB", "process_peak_mb", peakMb, kDungeonPeakGoalMb);
}
BENCHMARK(BM_NineTableDungeonInWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveTenThousandRowTable(benchmark::State& state) {
  Workspace();
  STableData t;
  t.ReadText("big");
  for (auto _ : state) benchmark::DoNotOptimize(t.WriteText("big_copy", false));
}
BENCHMARK(BM_SaveTenThousandRowTable)->Unit(benchmark::kMillisecond);

}  // namespace
