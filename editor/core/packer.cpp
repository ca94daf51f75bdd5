/*
 * Runs a batch of packing jobs read from a list file and builds name-and-size listings of folders.
 * RunPacker splits the file into lines, takes the folder before the first comma and the type after
 * it, and hands types 0 and 1 to PackFolder, which leaves the writing to WritePack. The two
 * collecting functions share Walk and differ in their name limit, 256 or 32 bytes.
 */
#include "editor/core/packer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/core/editor_file.h"
#include "editor/core/editor_host.h"
#include "platform/sjis.h"
#include "shell/pack_writer.h"

namespace fs = std::filesystem;

namespace {

// Directory entries in byte order of their names, so a listing does not depend on the
// order the file system hands them out.
std::vector<fs::directory_entry> SortedEntries(const fs::path& dir) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  // An error while opening or advancing ends the loop, so an unreadable folder gives the entries
  // found so far, or none.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(*it);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  return entries;
}

void Walk(const std::string& folder, const std::string& prefix, size_t nameLimit,
          std::vector<SPackEntry>& list) {
  fs::path dir = ToOsPath(folder + "\\" + prefix);
  for (const auto& e : SortedEntries(dir)) {
    std::string name;
    if (!sjis::FromUtf8(e.path().filename().string(), name)) continue;
    std::error_code ec;
    if (e.is_directory(ec)) {
      // The prefix is either empty or ends in a backslash, so names can be appended to it
      // directly.
      Walk(folder, prefix + name + "\\", nameLimit, list);
      continue;
    }
    if (!e.is_regular_file(ec) || name.size() > nameLimit) continue;
    SPackEntry entry;
    entry.name = prefix + name;
    // The test above measures the file's own name, this one the whole path: with limit 32, a
    // 20-byte name under a 15-byte prefix passes, and its 35 bytes are cut to 32.
    if (entry.name.size() > nameLimit) entry.name.resize(nameLimit);
    uintmax_t size = e.file_size(ec);
    // A size that cannot be read or does not fit 32 bits is recorded as 0xFFFFFFFF.
    entry.size = ec || size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    list.push_back(std::move(entry));
  }
}

// Entry type after the first ",": blanks skipped, optional sign, digits; no digit = 0.
int ParseEntryType(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Capping after each digit keeps the next multiplication by ten inside long long, however many
    // digits follow.
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

void CollectPackEntries(const std::string& folder, const std::string& prefix,
                        std::vector<SPackEntry>& list) {
  Walk(folder, prefix, kPackNameBytes, list);
}

int PackFolder(const std::string& folder, int type) {
  // The game's pack writer resolves the CP932 name against the same folder as ToOsPath.
  return WritePack(folder, type == 1 ? PackMagic::kYanepkDx : PackMagic::kOrldpack);
}

int CollectShortPackEntries(const std::string& folder) {
  std::vector<SPackEntry> list;
  Walk(folder, std::string(), 32, list);
  return static_cast<int>(list.size());
}

int RunPacker(IEditorHost& host, const std::string& listPath) {
  std::string text;
  if (EditorReadPlainFile(listPath, text) != 0) {
    host.ShowErrorBox(SJ("list.txtが読み込めませんでした"));
    return 1;
  }
  // The shared error flag is never cleared, so this run counts its own failures.
  bool failed = false;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find("\r\n", pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // After the last line pos becomes size + 1, which ends the loop; a final CR LF yields one more
    // empty line, skipped below.
    pos = end == std::string::npos ? text.size() + 1 : end + 2;
    if (line.empty() || line.starts_with("//")) continue;
    size_t comma = line.find(',');
    std::string folder = line.substr(0, comma);
    int type = comma == std::string::npos ? 0 : ParseEntryType(line.substr(comma + 1));
    switch (type) {
      case 0:
      case 1:
        // A failed folder does not stop the run; the remaining lines are still processed.
        if (PackFolder(folder, type) != 0) failed = true;
        break;
      case 2: break;
      case 3: CollectShortPackEntries(folder); break;
      case -1: {
        std::string format = SJ("形式の指定が不正です : %s");
        host.ShowErrorBox(format.substr(0, format.find("%s")) + line);
        break;
      }
      default: break;
    }
  }
  if (failed) {
    host.ShowMessage(SJ("ダンジョンファイルの出力に失敗しました"), SJ("エラー"));
    return 1;
  }
  return 0;
}
