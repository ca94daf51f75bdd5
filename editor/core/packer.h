// The packer: writes a folder as one pack file (8-byte magic, u32 count, 268-byte
// directory records {name[256], offset, size, stored size}, then the member data; members
// LZSS-coded when that saves more than a tenth), and runs the entries of "list.txt".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IEditorHost;

struct SPackEntry {
  std::string name;  // CP932 path relative to the folder, "\" between folders
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t storedSize = 0;
};

inline constexpr size_t kPackNameBytes = 256;

// Appends one record per file under folder + "\" + prefix (subfolders walked in place,
// entries in name order so packs come out the same on every machine).
void CollectPackEntries(const std::string& folder, const std::string& prefix,
                        std::vector<SPackEntry>& list);
// Packs the folder into folder + ".dat" with the magic "Orldpack" (type 0) or "yanepkDx"
// (type 1) through the game's pack writer: 0 written, non-zero when it failed (no pack is
// left then).
int PackFolder(const std::string& folder, int type);
// Lists the folder with 32-byte names, writing nothing; gives the number of records.
int CollectShortPackEntries(const std::string& folder);

// Processes "./list.txt": 0 every entry without error, 1 otherwise (messages through the
// host: the format message for type -1, "list.txtが読み込めませんでした", the failure box).
int RunPacker(IEditorHost& host, const std::string& listPath = "list.txt");
