// The message window and a select-window stack drawn from the generated system sheet onto
// a screen, checked, and left as PNG files for review in the build's "screenshots" folder:
// message_window.png, message_window_2x.png, select_windows.png, select_windows_2x.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "support/fake_game_services.h"
#include "game/markup_text.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "shell/input_buttons.h"
#include "support/game_folder_images.h"
#include "platform/game_window.h"
#include "platform/sjis.h"
#include "shell/fake_app_services.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"
#include "shell/image_loader.h"

namespace window_screenshot_test {

using platform::CPlane;

std::string Cp(const char* utf8) { return sjis::FromUtf8(utf8); }

// A dark chequered floor, so the windows' translucency shows.
CPlane Floor(int scale) {
  CPlane screen(320 * scale, 240 * scale, 0x203020);
  for (int y = 0; y < 240 * scale; y += 16 * scale)
    for (int x = 0; x < 320 * scale; x += 16 * scale)
      if (((x + y) / (16 * scale)) % 2 == 0) {
        const platform::Rect r{x, y, x + 16 * scale, y + 16 * scale};
        platform::Fill(screen, 0x304830, &r);
      }
  return screen;
}

int CountColour(const CPlane& p, const platform::Rect& r, uint32_t rgb) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += (p.GetPixel(x, y) & 0xFFFFFF) == rgb;
  return n;
}

class WindowScreenshotTest : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
  void SetUp() override {
    ASSERT_FALSE(testsupport::InstallGameFolderImages().empty())
        << "generated images missing under " << VELMIRA_GAME_DIR;
    app.doubleSize = GetParam();
  }
  void TearDown() override { GetImage(0, 1); }
  int Scale() const { return GetParam() ? 2 : 1; }
  std::string Name(const char* base) const { return std::string(base) + (GetParam() ? "_2x.png" : ".png"); }

  testsupport::CFakeAppServices app;
  gamefake::FakeGame g;
};

TEST_P(WindowScreenshotTest, MessageWindowWithColouredText) {
  const int s = Scale();
  CMessageWindow w;
  w.AddMessage("#1" + Cp("ヴェルミラ") + "#" + Cp("は ") + "#4" + Cp("スライム") + "#" + Cp("を倒した。"), -1, 0,
               true);
  w.AddMessage("#r" + Cp("呪われた剣") + "#" + Cp("の 強さは ") + g.game.GetNumberText(12) + Cp("だ。"), -1, -1,
               true);
  for (int i = 0; i < 25; ++i) w.Update(0, g.game, nullptr);  // into the blinking prompt
  ASSERT_LE(w.Wait(), -16) << "the key wait shows its prompt now";
  CPlane screen = Floor(s);
  w.Draw(screen);
  const std::string path = (testsupport::GameScreenshotFolder() / Name("message_window")).string();
  ASSERT_EQ(platform::SavePlanePng(screen, path), 0);
  std::cout << "message window written to " << path << "\n";

  // The frame's top-left tile sits at the window origin (16, 184), copied from the sheet.
  const CPlane& sheet = GetImage(11010 + (s == 2 ? 1 : 0));
  EXPECT_EQ(screen.GetPixel(16 * s, 184 * s) & 0xFFFFFF, sheet.GetPixel(0, 48 * s) & 0xFFFFFF);
  const platform::Rect text{24 * s, 192 * s, 296 * s, 224 * s};
  EXPECT_GT(CountColour(screen, text, ColorRefToRgb(GetMarkupColor('1'))), 10) << "the heroine's name";
  EXPECT_GT(CountColour(screen, text, ColorRefToRgb(GetMarkupColor('4'))), 10) << "the monster's name";
  EXPECT_GT(CountColour(screen, text, ColorRefToRgb(GetMarkupColor('3'))), 5) << "the number";
  EXPECT_GT(CountColour(screen, text, ColorRefToRgb(GetMarkupColor('r'))), 10) << "the cursed item";
  EXPECT_GT(CountColour(screen, text, 0xFFFFFF), 20) << "white text between the names";
  // The key prompt at (154, 225) comes from (113, 22) of the sheet.
  int promptPixels = 0;
  for (int y = 0; y < 10 * s; ++y)
    for (int x = 0; x < 12 * s; ++x) {
      const uint32_t src = sheet.GetPixel(113 * s + x, 22 * s + y) & 0xFFFFFF;
      if (src != platform::kDefaultColorKey) promptPixels += (screen.GetPixel(154 * s + x, 225 * s + y) & 0xFFFFFF) == src;
    }
  EXPECT_GT(promptPixels, 20 * s * s);
}

TEST_P(WindowScreenshotTest, SelectWindowStackWithFrameTiles) {
  const int s = Scale();
  CSelectWindow w;
  w.RebuildPlane();
  w.CreateCommandGrid(8, 8, false, true, 13, 0, 0, false, 0, true, false);
  w.CreateWindow(100, 40, true,
                 "#r" + Cp("呪われた剣") + "\n#g" + Cp("炎の盾") + "\n" + Cp("薬草") + "\n#n" + Cp("使えない巻物"),
                 -1, -1, 1, true);
  w.CreateYesNo(220, 60, true, 0);
  GetGameConfig().hiddenCursorReset = 0;
  w.HandleKeys(button::kDown, g.game);  // places the yes/no cursor on "はい"
  w.CreateTextWindow(10, 150, false, "#1" + Cp("ヴェルミラ") + "#" + Cp("の ちからが ") + g.game.GetNumberText(2) +
                                         Cp("上がった。"), 260, -1, -1);
  w.DrawAll(g.game);
  CPlane screen = Floor(s);
  w.Draw(screen);
  w.DrawCursors(screen, nullptr);
  const std::string path = (testsupport::GameScreenshotFolder() / Name("select_windows")).string();
  ASSERT_EQ(platform::SavePlanePng(screen, path), 0);
  std::cout << "select windows written to " << path << "\n";

  const CPlane& sheet = GetImage(11010 + (s == 2 ? 1 : 0));
  // The dimmed command grid's frame uses the unfocused tiles (y + 32); the focused
  // yes/no window's the focused ones.
  const uint32_t grid = screen.GetPixel(8 * s, 8 * s) & 0xFFFFFF;
  EXPECT_NE(grid, 0x203020u);
  const uint32_t yesNo = screen.GetPixel(220 * s, 60 * s) & 0xFFFFFF;
  EXPECT_NE(yesNo, 0x203020u);
  EXPECT_NE(grid, yesNo) << "unfocused and focused frames differ";
  // Cursor of the yes/no window on its first item, from (96, 120) of the sheet.
  const int cy = 60 + 8;
  int cursorPixels = 0;
  for (int y = 0; y < 12 * s; ++y)
    for (int x = 0; x < 8 * s; ++x) {
      const uint32_t src = sheet.GetPixel(96 * s + x, 120 * s + y) & 0xFFFFFF;
      if (src != platform::kDefaultColorKey)
        cursorPixels += (screen.GetPixel((226 - 1) * s + x, cy * s + y) & 0xFFFFFF) == src;
    }
  EXPECT_GT(cursorPixels, 10 * s * s);
  const platform::Rect list{100 * s, 40 * s, 200 * s, 120 * s};
  // The list is one level below the top: its red item is drawn dimmed.
  EXPECT_GT(CountColour(screen, list, ColorRefToRgb((0x8080FF >> 1) & 0x7F7F7F)), 10);
  const platform::Rect text{10 * s, 150 * s, 270 * s, 180 * s};
  EXPECT_GT(CountColour(screen, text, ColorRefToRgb(GetMarkupColor('1'))), 10);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowScreenshotTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DoubleSize" : "NormalSize"; });

}  // namespace
