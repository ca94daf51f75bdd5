// Every named floor layout in the running game, through the headless driver: for each of
// the twenty layouts Tessark's core saves the template dungeon with that layout certain on
// its first floor into the "dungeon" folder, the title's エディットダンジョンで遊ぶ enters it,
// and the screenshot of the first floor is checked: the status line reads 1F, and the
// cells around the heroine are drawn. The simulator confirms, from the same dungeon file,
// that the first floor is laid out as that layout. A start of the game takes some seconds
// under the sanitizers, so the suite plays four layouts spread over the list; with
// VELMIRA_ALL_LAYOUTS=1 in the environment it plays all twenty (tests/driver/layout_shots.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/core/document_files.h"
#include "editor/core/editor_file.h"
#include "editor/core/page_set.h"
#include "editor/fake_editor_host.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "support/driver_run.h"
#include "support/dungeon_sim_run.h"
#include "support/edit_dungeon_folder.h"
#include "support/game_folder_images.h"
#include "tables/floor_layout_names.h"

// Qt last: its keyword macros must not reach the game's headers.
#include <QImage>

namespace fs = std::filesystem;

namespace layout_driver_test {

constexpr int kZ = 44, kDown = 208;

// The twenty named layouts, in the numbering of the floor table's 特殊フロア rows.
const std::vector<const char*>& LayoutNames() {
  static const std::vector<const char*> names = {
      "大部屋",   "大迷路",   "二分割",     "三分割",     "螺旋大部屋", "周回大部屋", "四分割",
      "分岐無し", "変形大部屋", "中央大部屋", "周回四部屋", "迷路状通路", "格子部屋", "格子通路",
      "周回通路", "周回部屋", "通路無し",   "フロア二分割", "フロア三分割", "フロア四分割"};
  return names;
}

// True when the picture (any whole scale of 320x240) shows the system sheet's piece
// `source` at (x, y): every pixel of the piece that is not the colour key is there.
bool ShowsPiece(const QImage& picture, const QImage& sheet, QRect source, int x, int y) {
  const int s = picture.width() / 320;
  int solid = 0;
  for (int dy = 0; dy < source.height(); ++dy)
    for (int dx = 0; dx < source.width(); ++dx) {
      const QRgb want = sheet.pixel(source.x() + dx, source.y() + dy) & 0xFFFFFF;
      if (want == 0xFF00FF) continue;
      ++solid;
      if ((picture.pixel((x + dx) * s, (y + dy) * s) & 0xFFFFFF) != want) return false;
    }
  return solid >= 8;
}

class LayoutDriverTest : public testsupport::EditDungeonFolderTest {
 protected:
  void SetUp() override {
    testsupport::EditDungeonFolderTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    // What every start begins from: each run leaves its suspended edit run behind.
    for (const char* sub : {"save", "config"})
      fs::copy(dir.path() / sub, dir.path() / (std::string(sub) + ".kept"), fs::copy_options::recursive);
  }

  // The save data and per-user store as SetUp left them, and the dungeon folder empty.
  void Restore() {
    for (const char* sub : {"save", "config", "temp", "dungeon"}) fs::remove_all(dir.path() / sub);
    for (const char* sub : {"save", "config"})
      fs::copy(dir.path() / (std::string(sub) + ".kept"), dir.path() / sub, fs::copy_options::recursive);
    fs::create_directories(dir.path() / "temp");
    fs::create_directories(dir.path() / "dungeon");
  }

  // Tessark beside the game: テンプレートを開く, the layout made certain on floor 1 and the
  // first floor's monsters taken off (no blow or message comes before the picture), then
  // 名前を付けて保存 as dungeon\<name>.
  void SaveLayoutDungeon(const std::string& name, const std::string& layout) {
    SDocument doc;
    SConfigData config;
    FakeEditorHost host;
    CDocumentFiles files{doc, config, host};
    SetEditorRoot(dir.path());
    files.SetBaseFolder(".\\");
    ASSERT_EQ(files.OpenTemplate(), 0);
    STableData& floor = doc.document.tables[kFloorPage];
    bool quiet = false;
    for (int row = 0; row < floor.GetRowCount(); ++row)
      if (floor.GetCell(0, row) == SJ("モンスター配置数") && floor.GetCell(1, row) == "1") {
        floor.SetCell(3, row, "0");
        quiet = true;
      }
    ASSERT_TRUE(quiet) << "the template's first floor has a monster count";
    floor.rows.push_back({SJ("特殊フロア"), "1", "1", layout, "100"});
    host.dialogAnswers.push_back(SJ("dungeon\\") + name + ".dat");
    ASSERT_EQ(files.SaveAs(true), CDocumentFiles::kSaveDone);
    ASSERT_TRUE(host.errors.empty());
    SetEditorRoot({});
    SetBaseFolder(dir.path().string() + "/");
  }
};

TEST_F(LayoutDriverTest, EveryNamedLayoutIsEnteredAsAnEditDungeonAndItsFirstFloorIsDrawn) {
  const std::map<int, std::string> images = testsupport::InstallGameFolderImages();
  ASSERT_EQ(images.count(11010), 1u) << "the system sheet";
  std::string sheetPath = images.at(11010);  // under data\image, with the game's separators
  for (char& c : sheetPath)
    if (c == '\\') c = '/';
  const fs::path sheetFile = fs::path(VELMIRA_GAME_DIR) / "data" / "image" / sheetPath;
  const QImage sheet = QImage(QString::fromStdString(sheetFile.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(sheet.isNull()) << sheetFile;
  const QRect one(8, 112, 8, 16), two(16, 112, 8, 16), floorLabel(0, 160, 8, 16);
  const fs::path folder = testsupport::GameScreenshotFolder();
  fs::create_directories(folder);

  // The title menu with one save datum: エディットダンジョンで遊ぶ (item 7 of nine), Aki's
  // save data into edit slot 0, the only dungeon, ダンジョンに入る, はい.
  testsupport::CKeyScript script;
  for (int i = 0; i < 7; ++i) script.Press(60 + 10 * i, kDown);
  script.Press(140, kZ).Press(180, kZ).Press(210, kZ).Press(240, kZ).Press(270, kDown).Press(290, kZ);
  constexpr int kShotFrame = 470;

  std::vector<size_t> chosen = {0, 7, 13, 19};
  if (const char* all = std::getenv("VELMIRA_ALL_LAYOUTS"); all != nullptr && std::string(all) == "1") {
    chosen.clear();
    for (size_t i = 0; i < LayoutNames().size(); ++i) chosen.push_back(i);
  }
  for (const size_t i : chosen) {
    const int number = static_cast<int>(i) + 1;
    const std::string layout = SJ(LayoutNames()[i]);
    SCOPED_TRACE(LayoutNames()[i]);
    ASSERT_EQ(GetFloorLayoutNumber(layout), number);
    Restore();
    const std::string name = SJ("間取り") + (number < 10 ? "0" : "") + std::to_string(number);
    SaveLayoutDungeon(name, layout);

    // The game's own generator lays the dungeon's first floor out as that layout.
    const testsupport::SSimRun sim = testsupport::RunSim("floor --dungeon '" + sjis::ToUtf8(name) +
                                                         "' --seed 7 --floor 1 --game '" + dir.path().string() + "'");
    ASSERT_EQ(sim.status, 0) << sim.out;
    EXPECT_EQ(testsupport::DriverLine(sim.out, "named_layout"), std::to_string(number)) << sim.out;
    fs::remove(dir.path() / "ErrorLog.txt");

    const fs::path shot = folder / ("layout_" + std::string(number < 10 ? "0" : "") + std::to_string(number) + ".png");
    const testsupport::SDriverRun run =
        Drive(script, kShotFrame, "--run-seed " + std::to_string(1000 + number) + " --shot " +
                                      std::to_string(kShotFrame) + ":'" + shot.string() + "'");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(testsupport::DriverLine(run.out, "scene"), "3") << "the dungeon scene\n" << run.out;
    EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir.path() / "ErrorLog.txt")) << dir.Read("ErrorLog.txt");

    const QImage picture = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull()) << shot;
    // The status line: the floor's number 1 (one figure, drawn four pixels left of the
    // last of three places) and the F after it.
    EXPECT_TRUE(ShowsPiece(picture, sheet, one, 20, 2)) << "1 of 1F";
    EXPECT_FALSE(ShowsPiece(picture, sheet, two, 20, 2));
    EXPECT_TRUE(ShowsPiece(picture, sheet, floorLabel, 32, 2)) << "F of 1F";
    // The floor around the heroine, a little left of and above the middle of the view:
    // tiles of several shades, few of them black.
    const int s = picture.width() / 320;
    std::set<uint32_t> colours;
    int dark = 0, all = 0;
    for (int y = 72; y < 168; y += 2)
      for (int x = 112; x < 208; x += 2) {
        const QRgb c = picture.pixel(x * s, y * s);
        colours.insert(c & 0xFFFFFF);
        dark += qRed(c) + qGreen(c) + qBlue(c) < 24;
        ++all;
      }
    EXPECT_GT(colours.size(), 8u) << "the tiles round the heroine";
    EXPECT_LT(dark * 4, all) << "the view round the heroine is lit";
  }
}

}  // namespace layout_driver_test
