// Common set-up of the document file tests: a temp folder as the program folder, a
// document with its settings and a scripted window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/core/document_files.h"
#include "editor/core/editor_file.h"
#include "fake_editor_host.h"
#include "support/temp_dir.h"

inline const std::string kEditorFixtures = VELMIRA_FIXTURES "/editor";
inline const char* const kSampleUtf8 = "サンプル";

class EditorFilesTestBase : public ::testing::Test {
 protected:
  // The game folder is the program folder itself, so what the document makes beside the
  // game (its "dungeon" folder) stays inside the test's folder.
  void SetUp() override {
    SetEditorRoot(dir_.path());
    files_.SetBaseFolder(".\\");
  }
  void TearDown() override { SetEditorRoot({}); }

  // Copies the fixture dungeon into the program folder as `name` (UTF-8).
  void CopySampleDungeon(const std::string& name) {
    std::filesystem::copy(kEditorFixtures + "/dungeon/" + kSampleUtf8, dir_.path() / name,
                          std::filesystem::copy_options::recursive);
  }
  std::string Read(const std::string& utf8Rel) const { return dir_.Read(utf8Rel); }
  bool Exists(const std::string& utf8Rel) const {
    return std::filesystem::exists(dir_.path() / utf8Rel);
  }
  std::string FixtureFile(const std::string& rel) const {
    std::string bytes;
    EXPECT_EQ(EditorReadPlainFile(EditorPath(kEditorFixtures + "/" + rel), bytes), 0) << rel;
    return bytes;
  }

  testsupport::TempDir dir_;
  SDocument doc_;
  SConfigData config_;
  FakeEditorHost host_;
  CDocumentFiles files_{doc_, config_, host_};
};
