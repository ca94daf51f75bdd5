// Fuzzes the dungeon table reader: the input becomes the text files of two user dungeons
// (the first includes the second when it says so), which are read, normalised, expanded,
// preprocessed (define, set, include) and parsed by the header and base tables with the
// formula evaluator behind every cell; the stored copy is then written and read back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "shell/error_log.h"
#include "tables/dungeon_base_data.h"
#include "tables/dungeon_header_data.h"
#include "tables/dungeon_table_host.h"

namespace {

class FuzzHost : public IDungeonTableHost {
 public:
  // The log stays off: every entry rewrites the log file, which would slow the runs down
  // without reaching any more of the reader.
  explicit FuzzHost(const SDungeonHeaderData& header) : header_(header) { log_.enabled = false; }
  std::string GetDungeonName() const override { return "F"; }
  int GetFloor() const override { return 3; }
  int GetSubFloor() const override { return 2; }
  std::string GetBaseDungeonName() const override { return header_.baseDungeon; }
  bool IsBuiltinDungeon(const std::string&) const override { return false; }
  std::string GetReplayFolder() const override { return std::string(); }
  CErrorLog& GetErrorLog() override { return log_; }
  void ShowErrorBox(const std::string&) override {}

 private:
  const SDungeonHeaderData& header_;
  CErrorLog log_;
};

const std::filesystem::path& Folder() {
  return fuzzsupport::Folder("fuzz_table_text_", {"dungeon/F", "dungeon/G", "replay"});
}

using fuzzsupport::WriteFile;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = Folder();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // A 0xFF byte splits the input into the first dungeon's text and the second's.
  const size_t split = input.find('\xFF');
  const std::string_view first = input.substr(0, split);
  const std::string_view second =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  WriteFile(folder / "dungeon" / "F" / "header.txt", first);
  WriteFile(folder / "dungeon" / "F" / "base.txt", first);
  WriteFile(folder / "dungeon" / "G" / "header.txt", second);
  WriteFile(folder / "dungeon" / "G" / "base.txt", second);

  SDungeonHeaderData header;
  FuzzHost host(header);
  header.Load(host, "");
  SDungeonBaseData base;
  if (!base.Load(host, "") && base.SaveScrambled((folder / "replay").string()) == 0) {
    SDungeonBaseData replayed;
    replayed.Load(host, (folder / "replay").string());
  }
  return 0;
}
