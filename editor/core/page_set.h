// The editor's document as one value: nine tables and their nine views. In dungeon mode the
// pages are the nine tables of one dungeon; in single-file mode only page 0 is used.
#pragma once

#include <array>
#include <string>

#include "editor/core/draw_data.h"
#include "editor/core/table_data.h"

inline constexpr int kPageCount = 9;

// Page names in page order; the table of page i is TableName[i] + ".txt" in a dungeon
// folder, its view TableName[i] + ".edt".
inline constexpr std::array<const char*, kPageCount> TableName = {
    "header", "base", "floor", "item", "monster",
    "monster_house", "config_item", "config_ability", "config_monster"};

// The floor table's page: the one that names the dungeon's fixed floor maps.
inline constexpr int kFloorPage = 2;

// Clamps a page index read from a file to the nine pages.
inline int ClampPage(int page) { return page < 0 ? 0 : (page >= kPageCount ? kPageCount - 1 : page); }

struct SPageSet {
  std::array<STableData, kPageCount> tables;
  std::array<SDrawData, kPageCount> views;

  // Empties all nine tables and resets all nine views.
  void ClearTables() {
    for (auto& t : tables) t.rows.clear();
    for (auto& v : views) v.Reset();
  }
  void CopyFrom(const SPageSet& other) { *this = other; }

  bool operator==(const SPageSet&) const = default;
};
