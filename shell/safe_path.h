// Paths named by data (a fixed map of a dungeon's floor table, the files a dungeon carries)
// stay inside the folder they are read from or written to.
#pragma once

#include <string_view>

// A relative path of plain components: no "..", ".", empty component, drive or stream
// colon, or NUL; "\" and "/" both separate (the trail byte of a CP932 pair never does).
bool IsSafeRelativePath(std::string_view path);
