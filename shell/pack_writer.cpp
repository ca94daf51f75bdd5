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

bool ReadRaw(const std::string& native, std::vector<uint8_t>& out) {
  FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    data.insert(data.end(), buf, buf + n);
    if (data.size() >= 0xFFFFFFFFull) {
      std::fclose(f);
      return false;
    }
  }
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok) out.swap(data);
  return ok;
}

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

bool WriteAt(FILE* f, uint64_t pos, const void* data, size_t n) {
  if (std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0) return false;
  return n == 0 || std::fwrite(data, 1, n, f) == n;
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
  FILE* out = fdopen(fd, "wb");
  if (!out) {
    ::close(fd);
    ::unlink(temp.c_str());
    PackErrorFlag(1);
    return 2;
  }

  int errors = 0;
  const uint32_t count = static_cast<uint32_t>(members.size());
  uint8_t head[12];
  std::memcpy(head, magicText, 8);
  PutLe32(head + 8, count);
  if (std::fwrite(head, 1, sizeof head, out) != sizeof head) ++errors;

  uint64_t d = 12 + uint64_t{kRecordSize} * count;
  uint64_t l = 12;
  CLZSS codec;
  for (const Member& m : members) {
    std::vector<uint8_t> content;
    if (!m.nameOk || !ReadRaw(m.native, content)) {
      ++errors;
      continue;
    }
    std::vector<uint8_t> coded;
    const std::vector<uint8_t>* stored = &content;
    // The encoder succeeds only when it saves more than 8 bytes.
    if (codec.Encode(content.data(), content.size(), coded) == 0) stored = &coded;
    if (d + stored->size() + offsetBias > 0xFFFFFFFFull) {
      ++errors;
      continue;
    }
    uint8_t record[kRecordSize] = {};
    std::memcpy(record, m.name.data(), m.name.size());
    PutLe32(record + kNameField, static_cast<uint32_t>(d + offsetBias));
    PutLe32(record + kNameField + 4, static_cast<uint32_t>(content.size()));
    PutLe32(record + kNameField + 8, static_cast<uint32_t>(stored->size()));
    if (!WriteAt(out, l, record, sizeof record)) ++errors;
    if (!WriteAt(out, d, stored->data(), stored->size())) ++errors;
    l += kRecordSize;
    d += stored->size();
  }

  bool closed = std::fflush(out) == 0 && !std::ferror(out) && ::fsync(fileno(out)) == 0;
  closed = std::fclose(out) == 0 && closed;
  if (!closed) ++errors;
  if (errors == 0 && std::rename(temp.c_str(), target.c_str()) != 0) ++errors;
  if (errors != 0) {
    ::unlink(temp.c_str());
    PackErrorFlag(1);
  }
  return errors;
}
