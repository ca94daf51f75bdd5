#include "shell/pack_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sjis.h"
#include "shell/file.h"
#include "shell/lzss.h"
#include "shell/temp_files.h"

namespace {

std::atomic<int> g_packError{0};

constexpr size_t kRecordSize = 268;
constexpr size_t kNameField = 256;

struct Member {
  std::string name;    // CP932, "\\" separators
  std::string native;  // path to read
  const std::vector<uint8_t>* held = nullptr;  // the caller's bytes, read from nowhere
  bool nameOk = true;  // the name converts to CP932 and fits its field
};

// The type of a listed entry, not following a link; the system is asked only when the
// listing did not say.
unsigned char EntryType(const std::string& path, unsigned char listed) {
  if (listed != DT_UNKNOWN) return listed;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return DT_UNKNOWN;
  if (S_ISDIR(st.st_mode)) return DT_DIR;
  if (S_ISLNK(st.st_mode)) return DT_LNK;
  if (S_ISREG(st.st_mode)) return DT_REG;
  return DT_UNKNOWN;
}

// The full walk: entries in name order (so the same folder always gives the same pack),
// a sub-folder walked in place where it is met. `held` (top level only) gives members
// whose bytes the caller holds.
void Walk(const std::string& dir, const std::string& prefix, std::vector<SFolderEntry> entries,
          const std::vector<SPackMemberBytes>* held, std::vector<Member>& out) {
  std::vector<const std::vector<uint8_t>*> heldBytes(entries.size(), nullptr);
  if (held != nullptr) {
    for (const SPackMemberBytes& member : *held) {
      const std::string utf8 = sjis::ToUtf8(member.name);
      auto listed = std::find_if(entries.begin(), entries.end(),
                                 [&](const SFolderEntry& e) { return e.name == utf8; });
      if (listed == entries.end()) {
        entries.push_back({utf8, static_cast<unsigned char>(DT_REG)});
        heldBytes.push_back(&member.bytes);
      } else {
        heldBytes[static_cast<size_t>(listed - entries.begin())] = &member.bytes;
      }
    }
  }
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return entries[a].name < entries[b].name; });
  for (size_t index : order) {
    const SFolderEntry& e = entries[index];
    const std::string path = dir + "/" + e.name;
    std::string cpLeaf;
    const bool ok = sjis::FromUtf8(e.name, cpLeaf);
    const unsigned char type =
        heldBytes[index] != nullptr ? static_cast<unsigned char>(DT_REG) : EntryType(path, e.type);
    if (type == DT_DIR) {
      std::vector<SFolderEntry> inner;
      if (ListFolder(path, inner)) Walk(path, prefix + cpLeaf + "\\", std::move(inner), nullptr, out);
      continue;
    }
    if (type == DT_LNK) {
      // A link to a folder is not followed (it could lead back up); a link to a file is.
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    } else if (type != DT_REG) {
      continue;
    }
    Member m;
    m.name = prefix + cpLeaf;
    m.native = path;
    m.held = heldBytes[index];
    m.nameOk = ok && m.name.size() < kNameField;
    out.push_back(std::move(m));
  }
}

// Reads the whole file into `out` (its old content replaced): one size query and one read
// for a file that does not change meanwhile.
bool ReadRaw(const std::string& native, std::vector<uint8_t>& out) {
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  size_t expected = 0;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) expected = static_cast<size_t>(st.st_size);
  out.resize(expected + 1);  // one byte more shows a file that grew
  size_t have = 0;
  bool ok = true;
  for (;;) {
    if (have == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
    if (have >= 0xFFFFFFFFull) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  out.resize(ok ? have : 0);
  return ok;
}

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

bool ListFolder(const std::string& nativeFolder, std::vector<SFolderEntry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(nativeFolder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    entries.push_back({e->d_name, static_cast<unsigned char>(e->d_type)});
  }
  ::closedir(dir);
  return true;
}

int PackErrorFlag(int value) {
  if (value != 0) {
    g_packError = value;
    return value;
  }
  return g_packError;
}

int WritePack(std::string_view folder, PackMagic magic) {
  std::string native = ToNativePath(folder);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  std::vector<SFolderEntry> listed;
  ListFolder(native, listed);
  return WritePack(folder, magic, listed, {});
}

int WritePack(std::string_view folder, PackMagic magic, const std::vector<SFolderEntry>& listed,
              const std::vector<SPackMemberBytes>& held) {
  const char* magicText = magic == PackMagic::kYanepkDx   ? "yanepkDx"
                          : magic == PackMagic::kPackOrld ? "packOrld"
                                                          : "Orldpack";
  const uint32_t offsetBias = magic == PackMagic::kYanepkDx ? 0 : 4;

  std::string native = ToNativePath(folder);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  std::vector<Member> members;
  Walk(native, std::string(), listed, &held, members);

  std::string target = native + ".dat";
  std::string temp;
  int fd = MakeSiblingTemp(target, &temp);
  if (fd < 0) {
    PackErrorFlag(1);
    return 2;
  }
  // The pack is put together in memory and written with one call: the records go
  // before the data, whose offsets are known only once each member is coded.
  int errors = 0;
  const uint32_t count = static_cast<uint32_t>(members.size());
  const size_t tableEnd = 12 + kRecordSize * members.size();
  std::vector<uint8_t> pack(tableEnd, 0);
  std::memcpy(pack.data(), magicText, 8);
  PutLe32(pack.data() + 8, count);

  size_t record = 12;
  CLZSS codec;
  std::vector<uint8_t> content;
  std::vector<uint8_t> coded;
  for (const Member& m : members) {
    if (!m.nameOk || (m.held == nullptr && !ReadRaw(m.native, content))) {
      ++errors;
      continue;
    }
    const std::vector<uint8_t>& raw = m.held != nullptr ? *m.held : content;
    const std::vector<uint8_t>* stored = &raw;
    // The encoder succeeds only when it saves more than 8 bytes.
    if (codec.Encode(raw.data(), raw.size(), coded) == 0) stored = &coded;
    const uint64_t d = pack.size();
    if (d + stored->size() + offsetBias > 0xFFFFFFFFull) {
      ++errors;
      continue;
    }
    uint8_t* r = pack.data() + record;
    std::memcpy(r, m.name.data(), m.name.size());
    PutLe32(r + kNameField, static_cast<uint32_t>(d + offsetBias));
    PutLe32(r + kNameField + 4, static_cast<uint32_t>(raw.size()));
    PutLe32(r + kNameField + 8, static_cast<uint32_t>(stored->size()));
    pack.insert(pack.end(), stored->begin(), stored->end());
    record += kRecordSize;
  }

  // A pack that lacks a member is not written: it is removed below anyway.
  const bool written = errors != 0 || (WriteAllBytes(fd, pack.data(), pack.size()) && FlushReplacement(fd, target) == 0);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) ++errors;
  if (errors == 0 && std::rename(temp.c_str(), target.c_str()) != 0) ++errors;
  if (errors != 0) {
    ::unlink(temp.c_str());
    PackErrorFlag(1);
  }
  return errors;
}
