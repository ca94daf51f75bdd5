// What the editor benchmarks open and edit through: a host that does what the editor's
// window does after a document change (lays out switched pages, sizes the cells of a table
// opened without its view file with the sheet font's real metrics, empties the real edit
// histories), and the large tables a dungeon author works on.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/config_data.h"
#include "editor/core/document.h"
#include "editor/core/edit_history.h"
#include "editor/core/editor_host.h"
#include "editor/core/page_switch.h"
#include "editor/gui/text_measurer.h"
#include "platform/sjis.h"

namespace editor_bench {

// Font metrics need a GUI application, and the editor's window a widget one; the
// benchmarks run without a display. Like the window tests' application it is never torn
// down: destroying it at exit, once an editor window had been built, crashed the process.
inline void EnsureGuiApplication() {
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_editor";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
}

// The editor window's follow-ups of Open, without the window: page switches lay out the
// page for the sheet font, automatic sizing measures with the sheet font and the histories
// are really emptied (each page's state becomes its checkpoints).
class CMeasuringHost : public IEditorHost {
 public:
  CMeasuringHost(SDocument& doc, const SConfigData& config, CEditHistory& history)
      : doc_(doc), config_(config), history_(history) {
    EnsureGuiApplication();
    measurer_ = std::make_unique<CFontTextMeasurer>(SheetFontFor(config));
    history_.SetTextMeasurer(measurer_.get());
  }

  void ShowErrorBox(const std::string&) override {}
  void ShowMessage(const std::string&, const std::string&) override {}
  Answer AskSaveChanges() override { return kNo; }
  bool RunFileDialog(const SFileDialog&, std::string&) override { return false; }
  void SwitchPage(SDocument& doc, int page, bool initialise) override {
    ::SwitchPage(doc, page, initialise, config_.fontSize);
  }
  void AutoSizeCells(SDocument& doc, int page) override {
    SEditOperation op(EditKind::AutoSize);
    op.view = doc.document.views[ClampPage(page)];
    DispatchEdit(doc.document, ClampPage(page), op, measurer_.get());
  }
  void ClearHistory() override {
    history_.ClearAll(doc_);
    ++clears_;
  }

  ITextMeasurer& Measurer() { return *measurer_; }
  int Clears() const { return clears_; }

 private:
  SDocument& doc_;
  const SConfigData& config_;
  CEditHistory& history_;
  std::unique_ptr<CFontTextMeasurer> measurer_;
  int clears_ = 0;
};

// The baselines' plain work: a copy of every cell of the table into vectors of its own. (A
// copy of the table itself shares its rows and costs only a handle per row.)
inline std::vector<std::vector<std::string>> CopyEveryCell(const STableData& t) {
  std::vector<std::vector<std::string>> cells;
  cells.reserve(t.rows.size());
  for (const auto& row : t.rows) cells.emplace_back(row.begin(), row.end());
  return cells;
}

// A table like a large monster or item table: a CP932 name column, 19 columns of numbers
// and now and then a quoted cell with TAB and LF in it.
inline void FillAuthorTable(STableData& t, int rows) {
  const std::string name = sjis::FromUtf8("モンスター名");
  for (int r = 0; r < rows; ++r) {
    t.SetCell(0, r, name + std::to_string(r));
    for (int c = 1; c < 20; ++c) t.SetCell(c, r, std::to_string((r * 31 + c * 7) % 1000));
    if (r % 50 == 0) t.SetCell(5, r, "\"quoted\ttext\"\nline");
  }
}

}  // namespace editor_bench
