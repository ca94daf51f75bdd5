// Names of the item categories ("武器" 1 ... "魔法陣" 18). Several names may share a
// number ("壺"/"壷", "魂"/"魂の壺"/"魂の壷"); the number-to-name lookup gives the first
// name in byte order, so 10 reads "壷" and 13 "魂". Category 19 has no name.
#pragma once

#include <string>

inline constexpr int kItemCategoryCount = 20;  // 0 (none) and 1-19

// Fills the process-wide category-name map. Called once at start-up; later calls do
// nothing more. The lookups below fill the map on first use as well.
void InitItemCategoryNames();
// Number of a category name; 0 for a name that is not one.
int GetItemCategoryNumber(const std::string& name);
// The first name (in byte order) with that number; empty for none.
std::string GetItemCategoryName(int number);
