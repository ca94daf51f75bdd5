// Start-up with crash recovery, a normal end, an end by a signal, and the recent lists of
// the menu bar.
#include <csignal>

#include "editor/core/backup_log.h"
#include "editor/gui/cell_editor.h"
#include "editor/gui/command_ids.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "tessark_test_window.h"

namespace {

using namespace EditorCommand;

class TessarkLifecycleTest : public TessarkWindowTest {
 protected:
  void SetUp() override {
    TessarkWindowTest::SetUp();
    boxes_ = std::make_shared<platform::CHeadlessMessageBox>();
    platform::SetMessageBox(boxes_);
  }
  void TearDown() override {
    second_.reset();
    platform::SetMessageBox(nullptr);
    TessarkWindowTest::TearDown();
  }
  std::string SampleFile(const char* name) const {
    return dir_.Read(std::string("dungeon/サンプル/") + name);
  }

  std::shared_ptr<platform::CHeadlessMessageBox> boxes_;
  std::unique_ptr<CEditorApp> second_;
};

TEST_F(TessarkLifecycleTest, AStartAfterACrashRestoresTheBackupAndSavesToTheOriginal) {
  Key(Qt::Key_F3);
  Table().SetCell(0, 5, "unsaved");
  app_->Doc().changeCount[2] = 1;
  ASSERT_EQ(app_->Files().Backup(), 0);
  const std::string before = SampleFile("floor.txt");
  ASSERT_EQ(before.find("unsaved"), std::string::npos);
  app_.reset();  // gone without a normal end: the recovery record stays

  SEditorOptions options;
  options.runTimer = false;
  second_ = std::make_unique<CEditorApp>(options);
  second_->resize(640, 480);
  second_->show();
  second_->Start();
  ASSERT_EQ(boxes_->ShownCount(), 1u);
  EXPECT_EQ(sjis::ToUtf8(boxes_->Shown()[0].text),
            "前回異常終了したため、直前の状態を読み込みます。");
  EXPECT_EQ(second_->Doc().currentPage, 2);
  EXPECT_EQ(second_->Doc().CurrentTable().GetCell(0, 5), "unsaved");
  EXPECT_EQ(sjis::ToUtf8(second_->TitleText()), "Tessark - サンプル [F3:フロア設定] *");
  QTest::keyClick(second_->Sheet(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_NE(SampleFile("floor.txt").find("unsaved"), std::string::npos);
  EXPECT_EQ(sjis::ToUtf8(second_->TitleText()), "Tessark - サンプル [F3:フロア設定]");
}

TEST_F(TessarkLifecycleTest, ANormalEndStoresTheLastFileAndLeavesNoRecoveryRecord) {
  Key(Qt::Key_F4);
  ASSERT_TRUE(std::filesystem::exists(dir_.path() / "editor" / kBackupLogName));
  app_->OnCommand(Exit);
  EXPECT_FALSE(app_->Tick());
  EXPECT_TRUE(app_->HasEnded());
  EXPECT_EQ(boxes_->ShownCount(), 0u);  // nothing to save, nothing asked
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "editor" / kBackupLogName));
  SConfigData stored;
  ASSERT_EQ(LoadConfig(stored), 0);
  EXPECT_EQ(stored.lastFile, SamplePath());
  EXPECT_EQ(stored.lastPage, 3);
  ASSERT_FALSE(stored.recentDungeons.empty());
  EXPECT_EQ(stored.recentDungeons[0] + ".dat", SamplePath());

  // The next start opens it again on that page.
  SEditorOptions options;
  options.runTimer = false;
  second_ = std::make_unique<CEditorApp>(options);
  second_->Start();
  EXPECT_EQ(second_->Doc().currentPage, 3);
  EXPECT_EQ(second_->TitleText(), sjis::FromUtf8("Tessark - サンプル [F4:アイテム出現]"));
}

TEST_F(TessarkLifecycleTest, ASignalEndsTheEditorWithoutAQuestionAndTheNextStartBringsTheChangesBack) {
  // SIGTERM with unsaved changes: nobody is there to answer the save question; the editor
  // ends through its normal exit and keeps the changes in a backup for the next start.
  Key(Qt::Key_F3);
  Table().SetCell(0, 5, "unsaved");
  app_->Doc().changeCount[2] = 1;
  const std::string before = SampleFile("floor.txt");
  platform::InstallCloseSignals();
  std::raise(SIGTERM);
  EXPECT_FALSE(app_->Tick());
  EXPECT_TRUE(app_->HasEnded());
  platform::ForgetCloseSignals();
  EXPECT_EQ(boxes_->ShownCount(), 0u) << "nothing was asked";
  EXPECT_EQ(SampleFile("floor.txt"), before) << "the dungeon itself is not written over";
  SBackupLog log;
  ASSERT_TRUE(ReadBackupLogFile(log)) << "the recovery record stays";
  EXPECT_FALSE(log.backupPath.empty());

  SEditorOptions options;
  options.runTimer = false;
  second_ = std::make_unique<CEditorApp>(options);
  second_->Start();
  ASSERT_EQ(boxes_->ShownCount(), 1u);
  EXPECT_EQ(sjis::ToUtf8(boxes_->Shown()[0].text), "前回異常終了したため、直前の状態を読み込みます。");
  EXPECT_EQ(second_->Doc().currentPage, 2);
  EXPECT_EQ(second_->Doc().CurrentTable().GetCell(0, 5), "unsaved");
  EXPECT_TRUE(second_->Doc().IsModified());
}

TEST_F(TessarkLifecycleTest, RecentItemsOpenTheirEntryAndItemsPastTheListDoNothing) {
  ASSERT_EQ(app_->OnCommand(New), 0);
  EXPECT_EQ(Title(), "Tessark - 名称未設定 [F1:ヘッダー]");
  QAction* first = app_->Action(RecentDungeon0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isEnabled());
  EXPECT_EQ(first->text().toStdString(), "0 ..\\dungeon\\サンプル");
  EXPECT_FALSE(app_->Action(RecentDungeon0 + 1)->isEnabled());
  EXPECT_EQ(app_->OnCommand(RecentDungeon0 + 1), 0);
  EXPECT_EQ(Title(), "Tessark - 名称未設定 [F1:ヘッダー]");
  first->trigger();
  EXPECT_EQ(Title(), "Tessark - サンプル [F1:ヘッダー]");
}

TEST_F(TessarkLifecycleTest, AnEditorOpenWhenThePageChangesCommitsToItsOwnPage) {
  Key(Qt::Key_F3);
  View().anchorColumn = 2;
  View().anchorRow = 7;
  Key(Qt::Key_Q);
  ASSERT_NE(app_->Editor(), nullptr);
  // The page menu still works while the editor has the keyboard (F2 typed there stays in
  // the editor, as every key typed into it does).
  app_->Action(EditorCommand::PageCommand(1))->trigger();
  EXPECT_EQ(app_->Doc().currentPage, 1);
  EXPECT_EQ(app_->Editor(), nullptr);
  EXPECT_EQ(app_->Doc().document.tables[2].GetCell(2, 7), "q");
  EXPECT_EQ(app_->Doc().document.tables[1].GetCell(2, 7), "");
}

}  // namespace
