// What the end of a run pays to pack its folder: the LZSS coding of members shaped like a
// replay package's (turn logs of 32-bit command words, floor snapshots with long runs of
// zeros, scrambled table text), and the whole pack written from such a folder, flushed to
// the disk as the game writes it and unflushed as the simulator's scratch folder is, with
// the members read from their files or held in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/file.h"
#include "shell/lzss.h"
#include "shell/pack_writer.h"
#include "shell/temp_files.h"

namespace {

uint32_t g_state = 12345;
uint32_t Next() {
  g_state ^= g_state << 13;
  g_state ^= g_state >> 17;
  g_state ^= g_state << 5;
  return g_state;
}

std::vector<uint8_t> TurnLog(size_t words) {
  std::vector<uint8_t> v = {'q', 'x', 'l', 's', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < words; ++i) {
    const bool item = Next() % 12 == 0;
    v.insert(v.end(), {static_cast<uint8_t>(item ? 3 : 6), static_cast<uint8_t>(Next() % 8), 0, 0});
  }
  return v;
}

std::vector<uint8_t> Snapshot(size_t n) {
  std::vector<uint8_t> v(n, 0);
  for (size_t i = 0; i < n; i += 1 + Next() % 24) v[i] = static_cast<uint8_t>(Next());
  return v;
}

std::vector<uint8_t> TableText(size_t n) {
  static const char* const kWords[] = {"item", "\t", "0", "1", "10", "100", "=", "floor", "rate", "\r\n", "#"};
  std::vector<uint8_t> v;
  while (v.size() < n) {
    const std::string w = kWords[Next() % 11];
    for (char c : w) v.push_back(ScrambleByte(static_cast<uint8_t>(c)));
  }
  v.resize(n);
  return v;
}

std::vector<std::vector<uint8_t>> Members() {
  return {TurnLog(1500), TurnLog(200), Snapshot(1400), Snapshot(1400), TableText(6500), TableText(1800),
          TableText(500), TableText(240)};
}

void BM_LzssReplayMembers(benchmark::State& state) {
  const std::vector<std::vector<uint8_t>> members = Members();
  size_t bytes = 0;
  for (const auto& m : members) bytes += m.size();
  CLZSS codec;
  std::vector<uint8_t> out;
  for (auto _ : state)
    for (const auto& m : members) {
      codec.Encode(m.data(), m.size(), out);
      benchmark::DoNotOptimize(out.data());
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_LzssReplayMembers)->Unit(benchmark::kMicrosecond);

// state.range(0): 1 the folder is the scratch folder (no flush), 0 every write is flushed.
void BM_WriteReplayPack(benchmark::State& state) {
  const std::filesystem::path base = std::filesystem::temp_directory_path() / "bench_pack";
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "run");
  int index = 0;
  for (const auto& m : Members()) {
    std::ofstream out(base / "run" / ("member" + std::to_string(index++)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(m.data()), static_cast<std::streamsize>(m.size()));
  }
  SetBaseFolder(base.string() + "/");
  if (state.range(0) != 0) SetScratchFolder(base.string());
  for (auto _ : state)
    if (WritePackOrld("run") != 0) state.SkipWithError("the pack could not be written");
  SetScratchFolder("");
  std::filesystem::remove_all(base);
}
BENCHMARK(BM_WriteReplayPack)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same pack with every member's bytes held by the caller, as the end of a run holds
// what it has just written: the folder is listed once and no member is read back.
void BM_WriteReplayPackHeld(benchmark::State& state) {
  const std::filesystem::path base = std::filesystem::temp_directory_path() / "bench_pack_held";
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "run");
  std::vector<SPackMemberBytes> held;
  int index = 0;
  for (auto& m : Members()) {
    const std::string name = "member" + std::to_string(index++);
    std::ofstream(base / "run" / name, std::ios::binary);  // the folder's entry, empty
    held.push_back({name, std::move(m)});
  }
  SetBaseFolder(base.string() + "/");
  if (state.range(0) != 0) SetScratchFolder(base.string());
  std::vector<SFolderEntry> listed;
  for (auto _ : state) {
    ListFolder((base / "run").string(), listed);
    if (WritePack("run", PackMagic::kPackOrld, listed, held) != 0) state.SkipWithError("the pack could not be written");
  }
  SetScratchFolder("");
  std::filesystem::remove_all(base);
}
BENCHMARK(BM_WriteReplayPackHeld)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
