// Editor operations on large tables. Goal: opening a table of 10,000 rows takes less than
// 200 ms; a run over that fails the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "editor/core/document_files.h"
#include "editor/core/editor_file.h"
#include "editor/core/table_data.h"
#include "platform/sjis.h"

namespace {

constexpr double kOpenGoalMs = 200.0;

class QuietHost : public IEditorHost {
 public:
  void ShowErrorBox(const std::string&) override {}
  void ShowMessage(const std::string&, const std::string&) override {}
  Answer AskSaveChanges() override { return kNo; }
  bool RunFileDialog(const SFileDialog&, std::string&) override { return false; }
  void SwitchPage(SDocument& doc, int page, bool) override { doc.currentPage = page; }
};

// A folder with a 10,000-row table of 20 columns of mixed CP932 text, a view file and a
// dungeon of nine such tables, made once per process.
struct SWorkspace {
  std::filesystem::path dir;
  ~SWorkspace() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const std::filesystem::path& Workspace() {
  static const SWorkspace workspace{[] {
    std::filesystem::path d = std::filesystem::temp_directory_path() /
                              ("velmira-bench-editor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "dungeon");
    SetEditorRoot(d);
    STableData t;
    std::string name = sjis::FromUtf8("モンスター名");
    for (int r = 0; r < 10000; ++r) {
      t.SetCell(0, r, name + std::to_string(r));
      for (int c = 1; c < 20; ++c) t.SetCell(c, r, std::to_string((r * 31 + c * 7) % 1000));
      if (r % 50 == 0) t.SetCell(5, r, "\"quoted\ttext\"\nline");
    }
    t.WriteText("big", false);
    for (const char* page : TableName) t.WriteText(std::string("dungeon\\") + page, false);
    return d;
  }()};
  return workspace.dir;
}

void BM_OpenTenThousandRowTable(benchmark::State& state) {
  Workspace();
  SDocument doc;
  SConfigData config;
  QuietHost host;
  CDocumentFiles files(doc, config, host);
  double worstMs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    files.Open("big.txt", false);
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    worstMs = std::max(worstMs, ms);
    benchmark::DoNotOptimize(doc.document.tables[0].rows.data());
  }
  if (doc.document.tables[0].GetRowCount() != 10000) state.SkipWithError("table not read");
  state.counters["worst_ms"] = worstMs;
  if (worstMs >= kOpenGoalMs) state.SkipWithError("opening a 10,000-row table took 200 ms or more");
}
BENCHMARK(BM_OpenTenThousandRowTable)->Unit(benchmark::kMillisecond);

void BM_OpenNineTableDungeon(benchmark::State& state) {
  Workspace();
  SDocument doc;
  SConfigData config;
  QuietHost host;
  CDocumentFiles files(doc, config, host);
  for (auto _ : state) {
    files.Open("dungeon.dat", false);
    benchmark::DoNotOptimize(doc.document.tables[8].rows.data());
  }
}
BENCHMARK(BM_OpenNineTableDungeon)->Unit(benchmark::kMillisecond);

void BM_SaveTenThousandRowTable(benchmark::State& state) {
  Workspace();
  STableData t;
  t.ReadText("big");
  for (auto _ : state) benchmark::DoNotOptimize(t.WriteText("big_copy", false));
}
BENCHMARK(BM_SaveTenThousandRowTable)->Unit(benchmark::kMillisecond);

}  // namespace
