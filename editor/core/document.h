// The document state the editor's files, backups, edits and window share: the page set,
// per-page change counts, the current page, the file path and the mode.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "editor/core/page_set.h"

struct SDocument {
  SPageSet document;
  // Per page: 0 = no unsaved change; -1 = to be written whether changed or not (Save As).
  std::array<int, kPageCount> changeCount{};
  int currentPage = 0;
  // The open file without extension: a dungeon folder path or a table path; empty = unnamed.
  std::string filePath;
  bool dungeonMode = true;  // nine pages of one dungeon; false: one table file on page 0
  // Where the files the tables name beside them (fixed maps) are read from when the
  // dungeon is saved elsewhere or exported: the folders (or packs) it was opened from and
  // saved to, most recent first.
  std::vector<std::string> fileSources;
  int editsSinceBackup = 0; // applied edits since the last automatic backup

  bool IsModified() const {
    for (int c : changeCount)
      if (c != 0) return true;
    return false;
  }
  STableData& CurrentTable() { return document.tables[ClampPage(currentPage)]; }
  SDrawData& CurrentView() { return document.views[ClampPage(currentPage)]; }
};
