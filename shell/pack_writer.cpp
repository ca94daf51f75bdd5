#include "shell/pack_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/sjis.h"
#include "shell/file.h"
#include "shell/lzss.h"
#include "shell/temp_files.h"

namespace fs = std::filesystem;

namespace {

std::atomic<int> g_packError{0};

constexpr size_t kRecordSize = 268;
constexpr size_t kNameField = 256;

struct Member {
  std::string name;    // CP932, "\" separators
  std::string native;  // path to read
  bool nameOk = true;  // the name converts to CP932 and fits its field
};

// The full walk: entries in name order (so the same folder always gives the same pack),
// a sub-folder walked in place where it is met.
void Walk(const fs::path& dir, const std::string& prefix, std::vector<Member>& out) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  std::vector<fs::directory_entry> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    entries.push_back(*it);
  }
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) {
              return a.path().filename().string() < b.path().filename().string();
            });
  for (const fs::directory_entry& e : entries) {
    std::string leaf = e.path().filename().string();
    std::string cpLeaf;
    bool ok = sjis::FromUtf8(leaf, cpLeaf);
    std::error_code sec;
    fs::file_status st = e.symlink_status(sec);
    if (sec) continue;
    if (fs::is_directory(st)) {
      Walk(e.path(), prefix + cpLeaf + "\\", out);
      continue;
    }
    if (fs::is_symlink(st)) {
      // A link to a folder is not followed (it could lead back up); a link to a file is.
      if (!fs::is_regular_file(e.status(sec)) || sec) continue;
    } else if (!fs::is_regular_file(st)) {
      continue;
    }
    Member m;
    m.name = prefix + cpLeaf;
    m.native = e.path().string();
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

int PackErrorFlag(int value) {
  if (value != 0) {
    g_packError = value;
    return value;
  }
  return g_packError;
}

int WritePack(std::string_view folder, PackMagic magic) {
  const char* magicText = magic == PackMagic::kYanepkDx   ? "yanepkDx"
                          : magic == PackMagic::kPackOrld ? "packOrld"
                                                          : "Orldpack";
  const uint32_t offsetBias = magic == PackMagic::kYanepkDx ? 0 : 4;

  std::string native = ToNativePath(folder);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  std::vector<Member> members;
  Walk(fs::path(native), std::string(), members);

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
    if (!m.nameOk || !ReadRaw(m.native, content)) {
      ++errors;
      continue;
    }
    const std::vector<uint8_t>* stored = &content;
    // The encoder succeeds only when it saves more than 8 bytes.
    if (codec.Encode(content.data(), content.size(), coded) == 0) stored = &coded;
    const uint64_t d = pack.size();
    if (d + stored->size() + offsetBias > 0xFFFFFFFFull) {
      ++errors;
      continue;
    }
    uint8_t* r = pack.data() + record;
    std::memcpy(r, m.name.data(), m.name.size());
    PutLe32(r + kNameField, static_cast<uint32_t>(d + offsetBias));
    PutLe32(r + kNameField + 4, static_cast<uint32_t>(content.size()));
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
