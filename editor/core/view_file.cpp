/*
 * Saves a view as its serialized bytes plus a trailing byte sum, and loads it by checking that sum
 * before any field is parsed.
 */
#include "editor/core/view_file.h"

#include <vector>

#include "editor/core/byte_stream.h"
#include "editor/core/editor_file.h"

std::string ViewFileBytes(const SDrawData& view) {
  CByteWriter w;
  w.bytes() = view.Serialize();
  w.AppendByteSum();
  return w.bytes();
}

int SaveViewState(const SDrawData& view, const std::string& path) {
  return EditorWriteFile(path + ".edt", ViewFileBytes(view)) == 0 ? 0 : 1;
}

int LoadViewState(SDrawData& view, const std::string& path) {
  std::string bytes;
  if (EditorReadFile(path + ".edt", bytes) != 0) return 1;
  if (!VerifyTrailingByteSum(bytes)) return 2;
  // The sum has done its work, so its two bytes are cut off and Deserialize sees only the view.
  bytes.resize(bytes.size() - 2);
  return view.Deserialize(bytes);
}

bool DropInvalidSortOrder(SDrawData& view, int rowCount) {
  auto& perm = view.sortOrder;
  if (perm.empty()) return false;
  bool valid = static_cast<int>(perm.size()) <= rowCount;
  std::vector<bool> seen(valid ? perm.size() : 0, false);
  for (size_t i = 0; valid && i < perm.size(); ++i) {
    int r = perm[i];
    // Entries must lie below the order's own length, not below rowCount: {0, 2} is dropped even
    // for a table of 5 rows.
    if (r < 0 || static_cast<size_t>(r) >= perm.size() || seen[r])
      valid = false;
    else
      seen[r] = true;
  }
  if (valid) return false;
  perm.clear();
  return true;
}
