// Writers of pack files: the files of one folder, with their paths relative to it, in one
// file named after the folder with ".dat" appended, so the folder can ship or be kept as a
// single file. CFile::Read finds a missing file inside such a pack.
//
// Layout (integers u32 little-endian): 8-byte magic, record count, 268-byte records
// {name (256 bytes, 0-terminated, sub-folders separated by "\"), offset, size, stored
// size}, then the members' data back to back. A stored size different from the size
// means LZSS-coded data. "packOrld" and "Orldpack" store each offset plus 4.
//
// A pack is written to a temporary file beside it and renamed into place only when every
// member went in, so a pack on disk is always complete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class PackMagic {
  kYanepkDx,  // "yanepkDx": offsets as they are
  kPackOrld,  // "packOrld": replay packages (offsets + 4)
  kOrldpack,  // "Orldpack": the editor's dungeon export (offsets + 4)
};

// An entry of a folder as the system lists it: its name (UTF-8, as on disk) and its
// type as the listing gives it (DT_* of <dirent.h>; DT_UNKNOWN when the file system
// does not say).
struct SFolderEntry {
  std::string name;
  unsigned char type = 0;
};
// The entries of a native folder in the order the system lists them, "." and ".." left
// out: one listing. False when it cannot be listed (`entries` then empty).
bool ListFolder(const std::string& nativeFolder, std::vector<SFolderEntry>& entries);

// A member whose content the caller holds: it is packed with these bytes in place of the
// file of the same name in the folder, which is then not read.
struct SPackMemberBytes {
  std::string name;  // CP932, a file directly in the folder
  std::vector<uint8_t> bytes;
};

// Packs `folder` (a CP932 name resolved like every file name) into `folder` + ".dat".
// 0 written; 2 the output could not be created; otherwise the number of failed steps
// (unreadable members, names a record cannot hold, failed writes), and no file is left.
// Every failure raises the packer error flag. A folder that does not exist or cannot be
// listed packs to an empty pack (magic and a count of 0).
[[nodiscard]] int WritePack(std::string_view folder, PackMagic magic);
// The same for a caller that has just listed the folder (ListFolder) and holds some of its
// files' contents: `listed` stands for the folder's own listing (its sub-folders are still
// walked), and a member named in `held` takes the held bytes. A held member the listing
// lacks is packed too.
[[nodiscard]] int WritePack(std::string_view folder, PackMagic magic, const std::vector<SFolderEntry>& listed,
                            const std::vector<SPackMemberBytes>& held);

// The game's replay package writer ("packOrld").
[[nodiscard]] inline int WritePackOrld(std::string_view folder) { return WritePack(folder, PackMagic::kPackOrld); }

// The process-wide packer error flag: given a value other than 0 it stores it (true) and
// returns it; given 0 it returns the flag. Nothing clears it while the process runs, so a
// front end packing several folders tests it once after the last.
int PackErrorFlag(int value = 0);

// The "yanepkDx" writer; its callers look only at the error flag, which a failure sets.
inline void WritePackDx(std::string_view folder) {
  if (WritePack(folder, PackMagic::kYanepkDx) != 0) PackErrorFlag(1);  // WritePack has set it too
}
