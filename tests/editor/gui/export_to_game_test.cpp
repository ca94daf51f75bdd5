// A dungeon edited in Tessark and exported into the game's "dungeon" folder is read by the
// game's own table loader from the pack alone.
#include <filesystem>

#include "editor/gui/cell_editor.h"
#include "editor/gui/command_ids.h"
#include "platform/message_box.h"
#include "shell/file.h"
#include "tables/dungeon_header_data.h"
#include "tables/dungeon_test_host.h"
#include "tables/name_lookup.h"
#include "tessark_test_window.h"

namespace {

class TessarkExportTest : public TessarkWindowTest {
 protected:
  void TearDown() override {
    CFile::SetBaseFolder(previousBase_);
    if (lookupSet_) SetNameLookup(previousLookup_);
    platform::SetMessageBox(nullptr);
    TessarkWindowTest::TearDown();
  }

  // Points the game's file layer at the temp game folder, as the game running there would.
  void UseGameFolder() {
    previousBase_ = CFile::GetBaseFolder();
    CFile::SetBaseFolder(dir_.path().string() + "/");
    previousLookup_ = SetNameLookup(&names_);
    lookupSet_ = true;
  }

  std::string previousBase_;
  dungeon_test::TestNames names_;
  const INameLookup* previousLookup_ = nullptr;
  bool lookupSet_ = false;
};

TEST_F(TessarkExportTest, AnExportedDungeonIsLoadedByTheGameFromItsPack) {
  auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
  platform::SetMessageBox(boxes);
  // Edit the header's difficulty through the window, then export.
  Key(Qt::Key_F1);
  ASSERT_EQ(sjis::ToUtf8(Table().GetCell(0, 1)), "難易度");
  View().anchorColumn = 1;
  View().anchorRow = 1;
  Key(Qt::Key_7);
  ASSERT_NE(app_->Editor(), nullptr);
  QTest::keyClick(app_->Editor(), Qt::Key_Return);
  app_->Tick();
  ASSERT_EQ(Table().GetCell(1, 1), "7");
  ASSERT_EQ(app_->OnCommand(EditorCommand::ExportDungeon), 0);
  ASSERT_EQ(boxes->ShownCount(), 1u);
  EXPECT_NE(sjis::ToUtf8(boxes->Shown()[0].text).find("ダンジョンファイルを出力しました"),
            std::string::npos);

  // Only the pack is left in the game's dungeon folder.
  namespace fs = std::filesystem;
  const fs::path pack = dir_.path() / "dungeon" / "サンプル.dat";
  ASSERT_TRUE(fs::exists(pack));
  fs::remove_all(dir_.path() / "dungeon" / "サンプル");
  std::vector<std::string> listed;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "dungeon"))
    if (entry.path().extension() == ".dat") listed.push_back(entry.path().stem().string());
  EXPECT_EQ(listed, std::vector<std::string>{"サンプル"});

  UseGameFolder();
  dungeon_test::TestHost host;
  host.dungeon = sjis::FromUtf8("サンプル");
  SDungeonHeaderData header;
  ASSERT_FALSE(header.Load(host, "")) << "the header table did not load from the pack";
  EXPECT_TRUE(header.IsLoaded());
  EXPECT_EQ(header.difficulty, 7);
  ASSERT_EQ(header.description.size(), 1u);  // one description row
  EXPECT_EQ(sjis::ToUtf8(header.description[0]), "サンプルの迷宮");
  EXPECT_TRUE(host.boxes.empty());

  // Every table of the dungeon is in the pack, in the export form the game reads.
  CFile file;
  for (const char* name : {"header", "base", "floor", "item", "monster", "monster_house",
                           "config_item", "config_ability", "config_monster"}) {
    EXPECT_EQ(file.Read(sjis::FromUtf8(std::string("dungeon\\サンプル\\") + name + ".txt")), 0)
        << name;
  }
}

}  // namespace
