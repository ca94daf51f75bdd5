// A test's own copy of the built game folder's data.
#pragma once

#include <filesystem>

namespace testsupport {

// Copies the built game folder's data folder to `to` (which must not exist yet). The
// generated pictures, sounds and music (almost all of its bytes) are hard links to the
// build's files rather than copies: the tests and the game only read, delete or replace
// them. A test that wants one changed removes it and writes a new file in its place, and
// never writes into it, which would change the build's own file. Where links cannot be
// made (another file system), the files are copied.
void CopyBuiltGameData(const std::filesystem::path& to);

}  // namespace testsupport
