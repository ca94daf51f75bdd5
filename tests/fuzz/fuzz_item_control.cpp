// The item control's two save blocks as read from a save body or floor snapshot. The
// first byte chooses partial or full and the version; a block that reads back whole is
// written again and must read to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "items/item_control.h"
#include "shell/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool partial = (data[0] & 1) != 0;
  const int version = (data[0] & 2) != 0 ? 13 : ((data[0] & 4) != 0 ? 4 : 100);
  CItemControl items;
  CSerialize archive;
  archive.GetBuffer().assign(data + 1, data + size);
  archive.SetStoring(false);
  items.Serialize(archive, partial, version);
  if (archive.IsFailed()) return 0;
  CSerialize written;
  items.Serialize(written, partial, version);
  CItemControl again;
  CSerialize reread;
  reread.GetBuffer() = written.GetBuffer();
  reread.SetStoring(false);
  again.Serialize(reread, partial, version);
  if (reread.IsFailed()) std::abort();
  CSerialize second;
  again.Serialize(second, partial, version);
  if (second.GetBuffer() != written.GetBuffer()) std::abort();
  return 0;
}
