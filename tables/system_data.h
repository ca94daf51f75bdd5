// Helpers shared by the readers of the game's system tables (data\text\), the header rule
// every such file obeys, and the camp shop list. The readers themselves belong to the data
// they fill (items, abilities, monsters); the start-up loader that calls them in order is
// items/system_data_loader.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFile;

// The token that must be the first word of every system text file.
inline constexpr std::string_view kDataHeaderToken = "QRPX2";

// Header rule. For a file whose name contains neither "dungeon\" nor "dungeon/", the first
// line is read and its first word (up to a blank, TAB, line feed or the end) must be
// exactly the header token; the reading cursor is then on the second line. Files inside a
// dungeon folder need no header and nothing is read. 0 passes, -1 fails.
int CheckDataHeader(CFile& file);

// Lines of a read file, counted by their line feeds (0 without an image): room for one
// record a line is made once, not grown by copying.
size_t CountLines(const CFile& file);

// Decimal scan of the system tables: an optional "-" then digits up to the first other
// character. `hasDigits` (when given) tells whether any digit was read; without digits
// the result is 0. Saturates at the int range instead of overflowing.
int ScanDecimal(std::string_view text, bool* hasDigits = nullptr);

// Full name of a system table: "data\text\" + name.
std::string SystemTextPath(std::string_view fileName);

// One usable line of the camp shop list "拠点店.txt".
struct SBaseShopEntry {
  uint16_t item = 0;    // item kind
  int count = 1;        // units per order, at least 1
  int cost = 100;       // order points per order, at least 1 (smaller becomes 100)
  int stockMark = -1;   // not negative: the entry is stocked at a new game
};

// Reads the camp shop list (no header line). Empty lines and "//" lines are skipped; a
// line whose item name is unknown (through the name lookup) is skipped silently.
// 0 done; 1 the file cannot be read (the list is kept as it was). The number of entries
// is also kept process-wide (GetBaseShopEntryCount) for the per-entry stock lists.
int ReadBaseShopList(std::string_view path, std::vector<SBaseShopEntry>& list);
int GetBaseShopEntryCount();
