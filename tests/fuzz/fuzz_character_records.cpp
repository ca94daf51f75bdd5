// The roster's loader of the party's character records (the heroine, her fullness, the
// five ally records and the ally order). The first byte chooses the save version (49
// without, 50 with the captured flags); a roster that loads is written and read again and
// must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "characters/character_control.h"
#include "shell/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int version = (data[0] & 1) != 0 ? 50 : 49;
  CSerialize archive;
  archive.GetBuffer().assign(data + 1, data + size);
  archive.SetStoring(false);
  CCharacterControl roster;
  if (roster.Serialize(archive, version) != 0) return 0;

  CSerialize written;
  written.SetStoring(true);
  roster.Serialize(written, version);
  CSerialize reread;
  reread.GetBuffer() = written.GetBuffer();
  reread.SetStoring(false);
  CCharacterControl copy;
  if (copy.Serialize(reread, version) != 0) std::abort();
  CSerialize again;
  again.SetStoring(true);
  copy.Serialize(again, version);
  if (again.GetBuffer() != written.GetBuffer()) std::abort();
  // The party goes through the same routine at every floor start.
  roster.ResetForNewFloor(version);
  return 0;
}
