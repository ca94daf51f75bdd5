#include "shell/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>

#include "platform/sjis.h"
#include "shell/folder_entries.h"
#include "shell/lzss.h"
#include "shell/temp_files.h"

namespace {

std::mutex g_baseMutex;
std::string g_base;  // native, ends with "/"; empty until set or first asked for
std::atomic<uint64_t> g_baseChanges{0};
std::atomic<uint64_t> g_resolutions{0};

bool IsSep(char c) { return c == '/' || c == '\\'; }

// Replaces every "\" that is a separator (not the trail byte of a pair) by "/".
std::string SlashesForward(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (sjis::IsLeadByte(c) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (c == '\\') out[i] = '/';
  }
  return out;
}

// "/" never occurs as a trail byte, so a plain replacement is safe here.
std::string SlashesBack(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

struct Resolved {
  bool absolute = false;
  std::string folder;  // native base folder after ".." steps, ends with "/"
  std::string rest;    // CP932 remainder with "/" separators
};

Resolved Resolve(std::string_view name) {
  g_resolutions.fetch_add(1, std::memory_order_relaxed);
  Resolved r;
  std::string n = SlashesForward(name);
  // Only a leading "/" names the file system's root here. Windows drive and share names
  // mean nothing on this platform; they resolve inside the base folder like any other
  // relative name, so no name can reach a folder through them.
  if (!name.empty() && name[0] == '/') {
    r.absolute = true;
    r.rest = n;
    return r;
  }
  std::string dir = GetBaseFolder();
  size_t i = 0;
  for (;;) {
    std::string_view v(n);
    v.remove_prefix(i);
    if (v.substr(0, 3) == "../") {
      dir = GetParentDirectory(dir);
      i += 3;
    } else if (v.substr(0, 2) == "./") {
      i += 2;
    } else if (v.substr(0, 1) == "/") {
      i += 1;
    } else {
      break;
    }
  }
  r.folder = dir;
  r.rest = n.substr(i);
  return r;
}

// Reads a whole regular file into `image` (its bytes and a 0 after them) through one
// descriptor: one open, one status, the reads and the close. -1 when there is no regular
// file to open (the caller then looks for a pack), else a file read code.
int ReadRegular(const std::string& native, std::vector<uint8_t>& image, size_t& size) {
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) >= 0xFFFFFFFFull) {
    ::close(fd);
    return kFileReadNoSize;
  }
  const size_t wanted = static_cast<size_t>(st.st_size);
  try {
    image.assign(wanted + 1, 0);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return kFileReadNoMemory;
  }
  size_t done = 0;
  while (done < wanted) {
    const ssize_t n = ::read(fd, image.data() + done, wanted - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Shorter than its size said: the file changed under the read, or the read failed.
      ::close(fd);
      return kFileReadFailed;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return kFileReadCloseFailed;
  size = wanted;
  return 0;
}

// Opens for reading only an existing regular file.
FILE* OpenRegular(const std::string& native) {
  FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

bool FileSize(FILE* f, uint64_t* size) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || st.st_size < 0) return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool ReadExact(FILE* f, void* dst, size_t n) {
  return n == 0 || std::fread(dst, 1, n, f) == n;
}

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// A replay package whose ".rpl" is written in other capitals ("X.RPL" for the folder
// "X"). Only a name that differs from folder + ".rpl" in the suffix's case is taken.
FILE* OpenReplaySuffixAnyCase(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  const std::string parent = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? folder : folder.substr(slash + 1);
  // Every file looked for and not found asks this of its folders.
  const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::string found;
  ForEachFolderEntry(fd, [&](std::string_view name, unsigned char) {
    if (name.size() != leaf.size() + 4 || name.compare(0, leaf.size(), leaf) != 0) return true;
    if (LowerAscii(name.substr(leaf.size())) != ".rpl") return true;
    found = name;
    return false;
  });
  ::close(fd);
  return found.empty() ? nullptr : OpenRegular(parent + found);
}

}  // namespace

uint8_t ScrambleByte(uint8_t b) {
  return static_cast<uint8_t>(((b << 4) | (b >> 4)) ^ kScrambleKey);
}

uint8_t UnscrambleByte(uint8_t b) {
  uint8_t x = static_cast<uint8_t>(b ^ kScrambleKey);
  return static_cast<uint8_t>((x << 4) | (x >> 4));
}

void SetBaseFolder(std::string_view nativeFolder) {
  std::string f(nativeFolder);
  if (f.empty() || (f.back() != '/' && f.back() != '\\')) f += '/';
  if (f.back() == '\\') f.back() = '/';
  std::lock_guard<std::mutex> lock(g_baseMutex);
  g_base = f;
  ++g_baseChanges;
}

uint64_t GetBaseFolderChanges() { return g_baseChanges.load(); }

uint64_t GetPathResolutions() { return g_resolutions.load(std::memory_order_relaxed); }

std::string GetBaseFolder() {
  {
    std::lock_guard<std::mutex> lock(g_baseMutex);
    if (!g_base.empty()) return g_base;
  }
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  SetBaseFolder(ec ? std::string("./") : cwd.string());
  std::lock_guard<std::mutex> lock(g_baseMutex);
  return g_base;
}

std::string GetFullName(std::string_view name) {
  Resolved r = Resolve(name);
  if (r.absolute) return r.rest;
  return sjis::FromUtf8(r.folder) + r.rest;
}

std::string ToNativePath(std::string_view name) {
  Resolved r = Resolve(name);
  if (r.absolute) return sjis::ToUtf8(r.rest);
  return r.folder + sjis::ToUtf8(r.rest);
}

std::string ShownPath(std::string_view name) { return SlashesForward(name); }

std::string GetParentDirectory(std::string_view folder) {
  std::string f(folder);
  if (f.size() < 2) return f;
  // Skip the final separator, then find the one before it (never a trail byte: the
  // folder is either native UTF-8 or uses "/" already).
  size_t end = f.size() - 1;
  if (!IsSep(f[end])) end = f.size();
  if (end == 0) return f;
  size_t prev = f.find_last_of("/\\", end - 1);
  if (prev == std::string::npos) return f;
  return f.substr(0, prev + 1);
}

std::string LowerAscii(std::string_view s) { return sjis::ToLowerAscii(s); }

int WriteFileAtomic(std::string_view name, const void* data, size_t size) {
  std::string target = ToNativePath(name);
  std::string temp;
  int fd = MakeSiblingTemp(target, &temp);
  if (fd < 0) return 1;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return 2;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (FlushReplacement(fd, target) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return 3;
  }
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return 3;
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------

CFile::~CFile() { Close(); }

int CFile::Open(std::string_view name, const char* mode) {
  Close();
  std::string native = ToNativePath(name);
  name_ = GetFullName(name);
  if (mode && mode[0] == 'w') {
    std::string temp;
    int fd = MakeSiblingTemp(native, &temp);
    if (fd < 0) return 1;
    FILE* f = fdopen(fd, std::strchr(mode, '+') ? "w+" : "w");
    if (!f) {
      ::close(fd);
      ::unlink(temp.c_str());
      return 1;
    }
    stream_ = f;
    streamTemp_ = temp;
    streamTarget_ = native;
    return 0;
  }
  stream_ = std::fopen(native.c_str(), mode ? mode : "r");
  return stream_ ? 0 : 1;
}

int CFile::Write(std::string_view name, const void* data, size_t size) {
  return WriteFileAtomic(name, data, size);
}

int CFile::Print(std::string_view text) {
  if (!stream_) return -1;
  if (text.empty()) return 0;
  return std::fwrite(text.data(), 1, text.size(), stream_) == text.size() ? 0 : 1;
}

int CFile::Close() {
  if (stream_) {
    FILE* f = stream_;
    stream_ = nullptr;
    if (streamTemp_.empty()) return std::fclose(f) == 0 ? 0 : EOF;
    // A replacing write: the target changes only when every byte reached the disk.
    bool ok = std::fflush(f) == 0 && !std::ferror(f) && FlushReplacement(fileno(f), streamTarget_) == 0;
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(streamTemp_.c_str(), streamTarget_.c_str()) == 0;
    if (!ok) ::unlink(streamTemp_.c_str());
    streamTemp_.clear();
    streamTarget_.clear();
    return ok ? 0 : EOF;
  }
  ReleaseImage();
  if (temporary_) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    temporary_ = false;
  }
  fromPack_ = false;
  fromMemory_ = false;
  name_.clear();
  return 0;
}

void CFile::ReleaseImage() {
  image_.clear();
  image_.shrink_to_fit();
  imageSize_ = 0;
  hasImage_ = false;
  cursor_ = 0;
  scrambled_ = false;
}

int CFile::Read(std::string_view name) {
  if (name.empty()) return kFileReadEmptyName;
  Close();
  name_ = std::string(name);
  int code = ReadPlainOrPack(ToNativePath(name));
  if (code != 0) {
    ReleaseImage();
    fromPack_ = false;
    return code;
  }
  Unscramble();
  return 0;
}

int CFile::ReadPlain(std::string_view name) {
  if (name.empty()) return kFileReadEmptyName;
  Close();
  name_ = std::string(name);
  size_t size = 0;
  const int code = ReadRegular(ToNativePath(name), image_, size);
  if (code != 0) {
    ReleaseImage();
    return code < 0 ? kFileReadNotFound : code;
  }
  imageSize_ = size;
  hasImage_ = true;
  Unscramble();
  return 0;
}

int CFile::ReadFromMemory(const void* data, size_t size, std::string_view name) {
  Close();
  name_ = std::string(name);
  if (!data) size = 0;
  try {
    image_.assign(size + 1, 0);
  } catch (const std::bad_alloc&) {
    ReleaseImage();
    return kFileReadNoMemory;
  }
  if (size) std::memcpy(image_.data(), data, size);
  imageSize_ = size;
  hasImage_ = true;
  fromMemory_ = true;
  cursor_ = 0;
  return 0;
}

int CFile::ReadPlainOrPack(const std::string& native) {
  size_t size = 0;
  if (const int plain = ReadRegular(native, image_, size); plain >= 0) {
    if (plain != 0) return plain;
    imageSize_ = size;
    hasImage_ = true;
    return 0;
  }

  // Walk up: each folder D above the file may be shipped as the pack D.dat (or D.rpl).
  // The member name is the rest of the path below D, with "\" separators.
  size_t cut = native.rfind('/');
  if (cut == std::string::npos || cut + 1 == native.size()) return kFileReadNotFound;
  std::string member = native.substr(cut + 1);
  // A file inside the game folder is looked for in packs inside the game folder only:
  // a pack lying above it must never stand in for the game's own files.
  const std::string base = GetBaseFolder();
  const size_t floor = native.compare(0, base.size(), base) == 0 ? base.size() - 1 : 0;
  while (cut != std::string::npos && cut > floor) {
    std::string folder = native.substr(0, cut);
    FILE* pack = OpenRegular(folder + ".dat");
    if (!pack) pack = OpenRegular(folder + ".rpl");
    if (!pack) pack = OpenReplaySuffixAnyCase(folder);
    if (pack) {
      int code = 0;
      bool found = ReadFromPack(pack, SlashesBack(sjis::FromUtf8(member)), &code);
      if (found) {
        if (code == 0 && std::fclose(pack) != 0) code = kFileReadCloseFailed;
        else if (code != 0) std::fclose(pack);
        if (code == 0) fromPack_ = true;
        return code;
      }
      std::fclose(pack);
    }
    size_t prev = cut == 0 ? std::string::npos : native.rfind('/', cut - 1);
    if (prev == std::string::npos) break;
    member = native.substr(prev + 1, cut - prev - 1) + "/" + member;
    cut = prev;
  }
  return kFileReadNotFound;
}

// Searches one pack for `member`. Returns true once a record matched (with *code telling
// whether its data could be loaded); false when the pack is not one of ours or lacks the
// member, so the walk goes on upward.
bool CFile::ReadFromPack(FILE* pack, const std::string& member, int* code) {
  struct Kind {
    const char* magic;
    size_t recordSize;
    size_t nameSize;
    bool hasStoredSize;
    bool offsetPlus4;
  };
  static const Kind kKinds[] = {
      {"yanepack", 40, 32, false, false}, {"yanepkEx", 44, 32, true, false},
      {"yanepkDx", 268, 256, true, false}, {"packOrld", 268, 256, true, true},
      {"Orldpack", 268, 256, true, true},
  };
  uint64_t fileSize = 0;
  if (!FileSize(pack, &fileSize)) return false;
  uint8_t head[12];
  if (fileSize < 12 || !ReadExact(pack, head, 12)) return false;
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (std::memcmp(head, k.magic, 8) == 0) kind = &k;
  if (!kind) return false;
  int32_t count = static_cast<int32_t>(Le32(head + 8));
  if (count <= 0) return false;
  // A count the file cannot hold is a broken pack, not a reason to read on.
  if (static_cast<uint64_t>(count) * kind->recordSize > fileSize - 12) return false;

  std::string wanted = SlashesBack(LowerAscii(member));
  uint8_t record[268];
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadExact(pack, record, kind->recordSize)) return false;
    size_t nameLen = 0;
    while (nameLen < kind->nameSize && record[nameLen] != 0) ++nameLen;
    std::string recName(reinterpret_cast<const char*>(record), nameLen);
    if (nameLen != wanted.size() || SlashesBack(LowerAscii(recName)) != wanted) continue;

    const uint8_t* fields = record + kind->nameSize;
    uint64_t offset = Le32(fields);
    uint64_t size = Le32(fields + 4);
    uint64_t stored = kind->hasStoredSize ? Le32(fields + 8) : size;
    *code = kFileReadFailed;
    if (kind->offsetPlus4) {
      if (offset < 4) return true;
      offset -= 4;
    }
    if (offset > fileSize || stored > fileSize - offset) return true;
    bool coded = kind->hasStoredSize && stored != size;
    // LZSS expands at most 18 bytes per 2 coded bits' worth; a size far beyond that
    // cannot come from the stored bytes and must not drive an allocation.
    if (coded && size > stored * 9 + 18) return true;
    if (!coded && stored != size) return true;
    if (size >= 0xFFFFFFFFull) {
      *code = kFileReadNoSize;
      return true;
    }
    if (std::fseek(pack, static_cast<long>(offset), SEEK_SET) != 0) return true;
    std::vector<uint8_t> packed;
    try {
      image_.assign(static_cast<size_t>(size) + 1, 0);
      if (coded) packed.resize(static_cast<size_t>(stored));
    } catch (const std::bad_alloc&) {
      *code = kFileReadNoMemory;
      return true;
    }
    if (coded) {
      if (!ReadExact(pack, packed.data(), packed.size())) return true;
      CLZSS codec;
      int r = codec.Decode(packed.data(), packed.size(), image_.data(), static_cast<size_t>(size));
      if (r == 2) return true;  // the stream ends before the member does
    } else if (!ReadExact(pack, image_.data(), static_cast<size_t>(size))) {
      return true;
    }
    imageSize_ = static_cast<size_t>(size);
    hasImage_ = true;
    *code = 0;
    return true;
  }
  return false;
}

void CFile::Unscramble() {
  cursor_ = 0;
  scrambled_ = false;
  if (imageSize_ >= 4 && std::memcmp(image_.data(), kScrambleHeader, 4) == 0) {
    for (size_t i = 4; i < imageSize_; ++i) image_[i] = UnscrambleByte(image_[i]);
    scrambled_ = true;
    cursor_ = 4;
  }
}

std::string CFile::GetFileName() const {
  size_t p = std::string::npos;
  for (size_t i = 0; i < name_.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name_[i]);
    if (sjis::IsLeadByte(c) && i + 1 < name_.size()) {
      ++i;
      continue;
    }
    if (IsSep(name_[i])) p = i;
  }
  return p == std::string::npos ? name_ : name_.substr(p + 1);
}

std::string CFile::GetSuffix() const {
  std::string f = GetFileName();
  size_t dot = f.rfind('.');
  return dot == std::string::npos ? std::string() : f.substr(dot + 1);
}

const uint8_t* CFile::GetMemory() const {
  if (!hasImage_) return nullptr;
  return image_.data() + Start();
}

uint32_t CFile::GetSize() const {
  if (!hasImage_) return 0;
  return static_cast<uint32_t>(imageSize_ - Start());
}

int CFile::ReadLine(std::string& line) {
  std::string_view view;
  const int code = ReadLineView(view);
  if (code == 0) line.assign(view);
  return code;
}

int CFile::ReadLineView(std::string_view& line) {
  if (!hasImage_) return 3;
  if (cursor_ >= End()) return 1;
  size_t start = cursor_;
  size_t end = End();
  // The line ends at the first CR that a LF follows; the CRs are found by the library's
  // search, which looks at many bytes a step, and the text files are read a line at a time.
  const uint8_t* const image = image_.data();
  size_t p = start;
  while (p < end) {
    const void* cr = std::memchr(image + p, '\r', end - p);
    if (cr == nullptr) {
      p = end;
      break;
    }
    p = static_cast<size_t>(static_cast<const uint8_t*>(cr) - image);
    if (p + 1 < end && image[p + 1] == '\n') break;
    ++p;
  }
  line = std::string_view(reinterpret_cast<const char*>(image + start), p - start);
  cursor_ = p < end ? p + 2 : end;
  return 0;
}

int CFile::ReadLineInto(char* buffer, size_t capacity) {
  if (!hasImage_) return 3;
  if (capacity == 0) return 2;
  buffer[0] = '\0';
  if (cursor_ >= End()) return 1;
  size_t end = End();
  size_t p = cursor_;
  size_t copied = 0;
  while (p < end && !(image_[p] == '\r' && p + 1 < end && image_[p + 1] == '\n')) {
    if (copied == capacity - 1) {
      buffer[copied] = '\0';
      cursor_ = p;
      return 2;
    }
    buffer[copied++] = static_cast<char>(image_[p++]);
  }
  buffer[copied] = '\0';
  cursor_ = p < end ? p + 2 : end;
  return 0;
}

int CFile::ReadQuotedText(std::string& text) {
  char line[256];
  if (ReadLineInto(line, sizeof line) != 0) return 1;
  std::string_view l(line);
  if (l == "\"END\"") return 1;
  std::string t(l.empty() ? l : l.substr(1));
  while (t.empty() || t.back() != '"') {
    if (ReadLineInto(line, sizeof line) != 0) return 1;
    t += "\n";
    t += line;
  }
  t.pop_back();
  text = t;
  return 0;
}

void CFile::Rewind() { cursor_ = Start(); }

int CFile::ReadBytes(void* destination, size_t n) {
  if (!hasImage_) return 2;
  if (cursor_ >= End() && n > 0) return 1;
  if (n > End() - cursor_) return 1;
  if (n) std::memcpy(destination, image_.data() + cursor_, n);
  cursor_ += n;
  return 0;
}

int CFile::WriteImage(std::string_view name) {
  const uint8_t* p = GetMemory();
  static const uint8_t kNothing = 0;
  return Write(name, p ? p : &kNothing, GetSize());
}

int CFile::Scramble() {
  if (!hasImage_ || scrambled_) return 1;
  if (imageSize_ >= 4 && std::memcmp(image_.data(), kScrambleHeader, 4) == 0) return 1;
  std::vector<uint8_t> out;
  try {
    out.resize(imageSize_ + 5, 0);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  std::memcpy(out.data(), kScrambleHeader, 4);
  for (size_t i = 0; i < imageSize_; ++i) out[4 + i] = ScrambleByte(image_[i]);
  image_.swap(out);
  imageSize_ += 4;
  cursor_ = 0;
  return 0;
}

int CFile::DeleteFile(std::string_view name) {
  if (name.empty()) return -1;
  return ::unlink(ToNativePath(name).c_str()) == 0 ? 0 : 1;
}

int CFile::MakeTempFile(bool force) {
  if (!hasImage_ && !force) return 1;
  if (!force && !fromPack_ && !fromMemory_) {
    // A plain file serves as it is.
    ReleaseImage();
    return 0;
  }
  std::error_code ec;
  std::string dir = std::filesystem::temp_directory_path(ec).string();
  if (ec || dir.empty()) dir = "/tmp";
  if (dir.back() != '/') dir += '/';
  std::string templ = dir + "YNEXXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd < 0) return 2;
  const uint8_t* p = GetMemory();
  size_t left = GetSize();
  bool ok = true;
  while (ok && left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(buf.data());
    return 2;
  }
  ReleaseImage();
  if (temporary_) ::unlink(tempPath_.c_str());
  tempPath_ = buf.data();
  name_ = sjis::FromUtf8(tempPath_);
  temporary_ = true;
  fromPack_ = false;
  fromMemory_ = false;
  return 0;
}

int CFile::ReadInto(std::string_view name, std::vector<uint8_t>& out) {
  int code = Read(name);
  if (code != 0) return code;
  const uint8_t* p = GetMemory();
  out.assign(p, p + GetSize());
  return 0;
}

int CFile::WriteLines(std::string_view name, const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l;
  return Write(name, all.data(), all.size());
}

int CFile::WriteBytes(std::string_view name, const std::vector<uint8_t>& bytes) {
  static const uint8_t kNothing = 0;
  return Write(name, bytes.empty() ? &kNothing : bytes.data(), bytes.size());
}
