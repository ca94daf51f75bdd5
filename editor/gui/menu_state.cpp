/*
 * Derives the caption and the state of menu items from a document and the stored recent lists.
 * ComputeMenuState fills a map by command id; an id it does not touch has no entry, and one first
 * reached through the brackets starts out enabled and unchecked.
 */
#include "editor/gui/menu_state.h"

#include <array>

#include "editor/core/editor_path.h"
#include "editor/core/page_switch.h"
#include "editor/gui/command_ids.h"
#include "platform/sjis.h"

const std::string& PageLabel(int page) {
  // The table keeps addresses, so the strings SJ returns must stay alive for as long as labels are
  // asked for. Page numbers are clamped before the lookup.
  static const std::array<const std::string*, kPageCount> labels = {
      &SJ("[F1:ヘッダー]"),         &SJ("[F2:基本設定]"),         &SJ("[F3:フロア設定]"),
      &SJ("[F4:アイテム出現]"),     &SJ("[F5:モンスター出現]"),   &SJ("[F6:モンスターハウス]"),
      &SJ("[F7:アイテム設定変更]"), &SJ("[F8:装備能力設定変更]"), &SJ("[F9:モンスター設定変更]")};
  return *labels[ClampPage(page)];
}

std::string MakeWindowTitle(const SDocument& doc) {
  std::string title = "Tessark - ";
  title += doc.filePath.empty() ? SJ("名称未設定") : GetLastPathComponent(doc.filePath);
  if (doc.dungeonMode)
    title += " " + PageLabel(doc.currentPage);
  else
    title += ".txt";
  if (doc.IsModified()) title += " *";
  return title;
}

namespace {
void FillRecent(SMenuState& state, int firstId, const std::vector<std::string>& list,
                const char* suffix) {
  // Runs over every slot, not just the filled ones: with three entries the last reads "2 " and its
  // name, and slots 3 onwards show a disabled placeholder.
  for (int k = 0; k < static_cast<int>(SConfigData::kMaxRecent); ++k) {
    SMenuItemState item;
    if (k < static_cast<int>(list.size())) {
      item.text = std::to_string(k) + " " + list[k] + suffix;
    } else {
      item.text = SJ("なし");
      item.enabled = false;
    }
    state.items[firstId + k] = item;
  }
}
}  // namespace

SMenuState ComputeMenuState(const SDocument& doc, const SConfigData& config) {
  using namespace EditorCommand;
  SMenuState state;
  state.pageMenuEnabled = doc.dungeonMode;
  state.items[ExportDungeon].enabled = doc.dungeonMode;
  const bool chart = doc.document.views[ClampPage(doc.currentPage)].chartMode;
  for (int page = 0; page < kPageCount; ++page) {
    SMenuItemState item;
    item.enabled = doc.dungeonMode;
    // The monster page has two items, table and chart. Its table item stays unchecked while the
    // chart is shown, so the two are never checked together.
    item.checked = doc.dungeonMode && page == doc.currentPage && (page != kMonsterPage || !chart);
    state.items[PageCommand(page)] = item;
  }
  SMenuItemState chartItem;
  chartItem.enabled = doc.dungeonMode;
  chartItem.checked = doc.dungeonMode && doc.currentPage == kMonsterPage && chart;
  state.items[Page4Chart] = chartItem;
  // Sorting and sizing belong to the grid; the image export only to the chart.
  for (int id : {Sort, Unsort, AutoSize}) state.items[id].enabled = !chart;
  state.items[ExportImage].enabled = chart;
  FillRecent(state, RecentDungeon0, config.recentDungeons, "");
  FillRecent(state, RecentFile0, config.recentFiles, ".txt");
  return state;
}
