/*
 * Changes which page of the document is shown and lays out the default columns of dungeon pages.
 * ShowMonsterPage settles the chart mode first and then goes through SwitchPage, which rescales
 * the page's view, adds default columns when initialising and records the page as current.
 */
#include "editor/core/page_switch.h"

#include "editor/core/grid_geometry.h"
#include "platform/sjis.h"

const std::vector<SDefaultColumn>& GetDefaultColumns(int page) {
  static const std::vector<SDefaultColumn> kPages[kPageCount] = {
      {{"項目", 32}, {"値", 32}},
      {{"項目", 32}, {"値", 32}},
      {{"項目", 32}, {"開始", 4}, {"終了", 4}, {"値", 32}},
      {{"名前", 24}, {"床", 3}, {"店", 3}, {"変化", 4}, {"宝", 3}, {"頻度", 4}, {"開始", 4},
       {"終了", 4}, {"ボーナス階", 11}, {"オプション", 16}},
      {{"名前", 24}, {"頻度", 4}, {"開始", 4}, {"終了", 4}, {"ボーナス階", 11}, {"(位置)", 0},
       {"オプション", 16}},
      {{"名前", 24}, {"頻度", 4}, {"開始", 4}, {"終了", 4}, {"ボーナス階", 11}, {"オプション", 16}},
      {{"変更アイテム名", 24}, {"ランク", 0}, {"性能", 0}, {"強化", 0}, {"器", 0}, {"出現", 0},
       {"名前", 16}, {"読み方", 16}, {"説明テキスト", 32}},
      {{"合成先", 0}, {"素材アイテム名", 24}, {"器消費", 0}, {"性能", 0}, {"値段", 0},
       {"説明テキスト", 32}, {"重複テキスト", 32}},
      {{"変更モンスター名", 24}, {"Lv", 0}, {"成長", 0}, {"素質", 0}, {"器", 0}, {"HP", 0},
       {"攻撃", 0}, {"防御", 0}, {"EXP", 0}, {"宝率", 0}, {"お宝アイテム名", 16}, {"進化", 0},
       {"特技", 0}, {"技率", 0}, {"心能力", 0}, {"属性", 8}, {"行動", 0}, {"眠り", 0},
       {"size", 0}, {"描画", 0}, {"名前", 16}, {"読み方", 16}, {"説明テキスト", 32}},
  };
  static const std::vector<SDefaultColumn> kNone;
  if (page < 0 || page >= kPageCount) return kNone;
  return kPages[page];
}

void AddDefaultColumn(SDrawData& view, int column, const std::string& caption, int widthCode) {
  view.SetColumnCaption(column, caption);
  // Two half-width characters take one font size: code 24 at font size 16 and margin 1 gives 24 *
  // 16 / 2 + 8 = 200. Code 0 counts caption bytes in pairs, so a 4-byte caption gives 2 * 16 + 8 =
  // 40.
  int width = widthCode >= 1
                  ? widthCode * view.fontSize / 2 + 8 * view.margin
                  : static_cast<int>(caption.size() / 2) * view.fontSize + 8 * view.margin;
  view.SetColumnWidth(column, width, false);
}

int SwitchPage(SDocument& doc, int page, bool initialise, int sheetFontSize) {
  if (page < 0 || page >= kPageCount) return kPageIgnored;
  if (!initialise && page == doc.currentPage) return kPageIgnored;
  SDrawData& view = doc.document.views[page];
  // Rescaling comes first because the default widths below are computed from the view's font size.
  RescaleWidths(view, sheetFontSize);
  if (initialise && doc.dungeonMode) {
    int column = 0;
    for (const SDefaultColumn& d : GetDefaultColumns(page))
      AddDefaultColumn(view, column++, SJ(d.caption), d.widthCode);
  }
  doc.currentPage = page;
  return kPageSwitched;
}

int ShowMonsterPage(SDocument& doc, bool chart, bool fromKey, int sheetFontSize) {
  if (!doc.dungeonMode) return kPageIgnored;
  SDrawData& view = doc.document.views[kMonsterPage];
  if (doc.currentPage == kMonsterPage) {
    if (fromKey || view.chartMode != chart) {
      view.ToggleChartMode();
      // With no page current, SwitchPage does not take the request for a repeat and ignore it.
      // Asking for the mode already shown, other than by key, leaves the page current and is
      // ignored.
      doc.currentPage = -1;
    }
  } else if (view.chartMode != chart) {
    view.ToggleChartMode();
  }
  return SwitchPage(doc, kMonsterPage, false, sheetFontSize);
}
