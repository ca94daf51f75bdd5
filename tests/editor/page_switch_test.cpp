/*
 * Switches pages on a document held in memory and checks the result code, the page shown and the
 * view of the page concerned. Each page has its own view with font size, columns and selection,
 * and a switch sets up only the view of the page it enters. The monster page has two modes, table
 * and chart, and its function key and its menu item treat a page that is already shown
 * differently.
 */
#include "editor/core/page_switch.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace {

TEST(PageSwitchTest, SwitchRescalesTheViewAndSkipsTheShownPage) {
  SDocument doc;
  doc.currentPage = 0;
  EXPECT_EQ(SwitchPage(doc, 3, false, 12), kPageSwitched);
  EXPECT_EQ(doc.currentPage, 3);
  EXPECT_EQ(doc.document.views[3].fontSize, 12);
  EXPECT_EQ(doc.document.views[3].rowHeight, 20);
  EXPECT_EQ(doc.document.views[5].fontSize, -1) << "other pages wait until shown";
  // The page is already shown, so the new size 18 is dropped with the request and 12 stays.
  EXPECT_EQ(SwitchPage(doc, 3, false, 18), kPageIgnored);
  EXPECT_EQ(doc.document.views[3].fontSize, 12);
  // Pages run from 0 to 8, so 9 is the first number past the end.
  EXPECT_EQ(SwitchPage(doc, 9, false, 12), kPageIgnored);
  EXPECT_EQ(SwitchPage(doc, -1, false, 12), kPageIgnored);
  EXPECT_EQ(doc.currentPage, 3);
}

TEST(PageSwitchTest, InitialisingAddsDefaultColumnsAndKeepsUserWidths) {
  SDocument doc;
  SDrawData& view = doc.document.views[4];
  // Set before the switch, so that the defaults meet a column the user has already changed.
  view.SetColumnWidth(0, 77, true);
  view.SetColumnCaption(0, "mine");
  ASSERT_EQ(SwitchPage(doc, 4, true, 12), kPageSwitched);
  // 12 points: margin 2; code n gives n * 6 + 16, code 0 the caption's bytes / 2 * 12 + 16.
  EXPECT_EQ(view.GetColumnCaption(0), SJ("名前")) << "the caption is always replaced";
  EXPECT_EQ(view.GetColumnWidth(0, false), 77) << "a width already set is kept";
  EXPECT_EQ(view.GetColumnCaption(1), SJ("頻度"));
  EXPECT_EQ(view.GetColumnWidth(1, false), 4 * 6 + 16);
  EXPECT_EQ(view.GetColumnCaption(4), SJ("ボーナス階"));
  EXPECT_EQ(view.GetColumnWidth(4, false), 11 * 6 + 16);
  EXPECT_EQ(view.GetColumnCaption(5), SJ("(位置)"));
  // Code 0: the caption has 6 bytes in Shift-JIS, two brackets and two double-byte characters, so
  // 6 / 2 * 12 + 16 = 52.
  EXPECT_EQ(view.GetColumnWidth(5, false), 3 * 12 + 16);
  EXPECT_EQ(view.GetColumnCaption(6), SJ("オプション"));
  // Column 7 has no default caption and shows its letter, which is not stored: the page keeps 7
  // captions, for columns 0 to 6.
  EXPECT_EQ(view.GetColumnCaption(7), "H");
  EXPECT_EQ(view.captions.size(), 7u);
}

TEST(PageSwitchTest, EveryPageHasItsLayout) {
  const size_t counts[kPageCount] = {2, 2, 4, 10, 7, 6, 9, 7, 23};
  for (int p = 0; p < kPageCount; ++p) EXPECT_EQ(GetDefaultColumns(p).size(), counts[p]) << p;
  EXPECT_TRUE(GetDefaultColumns(9).empty());
  EXPECT_STREQ(GetDefaultColumns(8)[18].caption, "size");
  EXPECT_EQ(GetDefaultColumns(3)[1].widthCode, 3);
}

TEST(PageSwitchTest, SingleTableFileGetsNoDefaultCaptions) {
  SDocument doc;
  doc.dungeonMode = false;
  // With no page shown, the switch to page 0 cannot be taken for a repeat.
  doc.currentPage = -1;
  ASSERT_EQ(SwitchPage(doc, 0, true, 12), kPageSwitched);
  EXPECT_TRUE(doc.document.views[0].captions.empty());
  EXPECT_EQ(doc.document.views[0].GetColumnCaption(0), "A");
}

TEST(PageSwitchTest, MonsterPageKeysAndMenuSwitchModes) {
  SDocument doc;
  doc.currentPage = 0;
  SDrawData& view = doc.document.views[kMonsterPage];
  // Row 6 marks the table's selection and row 2, set later, the chart's. Each must come back when
  // its mode does.
  view.anchorRow = 6;
  // F5 from another page shows the table.
  EXPECT_EQ(ShowMonsterPage(doc, false, true, 12), kPageSwitched);
  EXPECT_EQ(doc.currentPage, kMonsterPage);
  EXPECT_FALSE(view.chartMode);
  // F5 on the page toggles to the chart and back, each mode with its own selection.
  EXPECT_EQ(ShowMonsterPage(doc, false, true, 12), kPageSwitched);
  EXPECT_TRUE(view.chartMode);
  EXPECT_EQ(view.anchorRow, 0);
  view.anchorRow = 2;
  EXPECT_EQ(ShowMonsterPage(doc, false, true, 12), kPageSwitched);
  EXPECT_FALSE(view.chartMode);
  EXPECT_EQ(view.anchorRow, 6);
  // The chart menu item on the shown page switches the mode and re-enters the page.
  EXPECT_EQ(ShowMonsterPage(doc, true, false, 12), kPageSwitched);
  EXPECT_TRUE(view.chartMode);
  EXPECT_EQ(view.anchorRow, 2);
  // The menu item asks for a fixed mode, so asking twice changes nothing, where the key would
  // toggle.
  EXPECT_EQ(ShowMonsterPage(doc, true, false, 12), kPageIgnored) << "already shown that way";
  // Shift+F5 from another page shows the chart.
  SwitchPage(doc, 1, false, 12);
  // Puts the hidden page back to the table; otherwise the chart would be on before Shift+F5 and
  // the check would prove nothing.
  view.ToggleChartMode();
  EXPECT_EQ(ShowMonsterPage(doc, true, true, 12), kPageSwitched);
  EXPECT_TRUE(view.chartMode);
  doc.dungeonMode = false;
  EXPECT_EQ(ShowMonsterPage(doc, false, true, 12), kPageIgnored);
}

}  // namespace
