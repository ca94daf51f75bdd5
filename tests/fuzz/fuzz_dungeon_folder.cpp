// A whole dungeon folder opened in Tessark: the nine tables and their nine view files are
// cut from the input at the marker "\x01\x02" (an input without it is every file at
// once), written as the folder "d" beside an empty pack "d.dat" and opened as the dungeon.
// One input in eight is also saved under another name and opened again from there (a save
// flushes some twenty files to disk, which would slow every input to a crawl).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_folder.h"
#include "editor/core/document_files.h"
#include "editor/core/editor_file.h"
#include "editor/core/page_set.h"
#include "tests/editor/fake_editor_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = fuzzsupport::Folder("fuzz_dungeon_", {"d"});
  static const bool rooted = [&] {
    SetEditorRoot(folder);
    return true;
  }();
  (void)rooted;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t marker = input.find("\x01\x02", start);
    parts.push_back(input.substr(start, marker == std::string_view::npos ? std::string_view::npos : marker - start));
    if (marker == std::string_view::npos) break;
    start = marker + 2;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder / "e", ec);
  std::filesystem::remove(folder / "e.dat", ec);
  // A file the input holds replaces the last one in place; only one it lacks is removed.
  static const std::string dungeon = (folder / "d").string() + "/";
  for (int page = 0; page < kPageCount; ++page) {
    const size_t table = parts.size() == 1 ? 0 : static_cast<size_t>(page);
    const size_t view = parts.size() == 1 ? 0 : static_cast<size_t>(kPageCount + page);
    const std::string name = dungeon + TableName[static_cast<size_t>(page)];
    if (table < parts.size()) fuzzsupport::WriteFile(name + ".txt", parts[table]);
    else ::unlink((name + ".txt").c_str());
    if (view < parts.size()) fuzzsupport::WriteFile(name + ".edt", parts[view]);
    else ::unlink((name + ".edt").c_str());
  }
  static const std::string pack = (folder / "d.dat").string();
  fuzzsupport::WriteFile(pack, "");

  SDocument doc;
  SConfigData config;
  FakeEditorHost host;
  CDocumentFiles files(doc, config, host);
  files.SetBaseFolder(".\\");
  if (files.Open("d.dat", false) != CDocumentFiles::kOpenDone) std::abort();
  if (doc.filePath.empty()) return 0;  // nothing readable: reported, document empty
  if (size == 0 || (data[0] & 7) != 0) return 0;
  doc.filePath = "e";
  doc.changeCount.fill(-1);
  if (files.Save(false) != CDocumentFiles::kSaveDone) return 0;
  SDocument again;
  FakeEditorHost otherHost;
  CDocumentFiles reopened(again, config, otherHost);
  if (reopened.Open("e.dat", false) != CDocumentFiles::kOpenDone || again.filePath != "e") std::abort();
  for (int page = 0; page < kPageCount; ++page)
    if (again.document.tables[page].GetRowCount() > doc.document.tables[page].GetRowCount()) std::abort();
  return 0;
}
