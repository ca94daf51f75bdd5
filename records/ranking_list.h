// The rankings of one dungeon, "ranking\<dungeon>.rnk": at most 100 entries in rank
// order. The ranking screens read a file into the list, change protection, delete
// entries and write it back; the end of a run inserts its entry.
//
// File: u32 version 0, u32 count, the entries, the 4-byte save check value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/ranking_data.h"

// True when both entries are of one run: the same slot, player, replay number and seeds.
bool IsSameRun(const SRankingData& a, const SRankingData& b);

class CRankingList {
 public:
  static constexpr int kMaxEntries = 100;

  // The number of entries, -1 (not 0) when there are none.
  int32_t GetCount() const;
  // An index outside the list gives a shared cleared entry (slot -1).
  const SRankingData& GetEntry(int index) const;
  SRankingData* FindEntry(int index);
  // Reads "ranking\" + name: 0 read; 1 cannot be read; 2 damaged; 3 newer version (the
  // list is emptied). On 1 and 2 the list and the file name stay as they were.
  int Read(const std::string& fileName);
  // Writes "ranking\<name>.rnk", or the file last read when the name is empty; 0 written.
  [[nodiscard]] int Write(const std::string& name);
  // Ranks a finished run into its dungeon's file: its 0-based place, -1 when it was not
  // entered (no room, or the file is damaged or newer and is left alone). A run the file
  // already holds (IsSameRun) is not entered again: its place is given and nothing is
  // written. The list is empty afterwards.
  int InsertEntry(const SRankingData& entry);
  // 0 removed; 1 no such entry; -1 protected.
  int RemoveEntry(int index);
  void Clear();

  const std::string& GetFileName() const { return fileName_; }
  std::vector<SRankingData>& Entries() { return entries_; }

 private:
  std::vector<SRankingData> entries_;
  std::string fileName_;
};

// Parses a ranking file image (check value included) into entries: 0, 2 damaged, 3 newer.
int ParseRankingFile(std::vector<uint8_t> bytes, std::vector<SRankingData>& entries);
// The file image of the entries.
std::vector<uint8_t> BuildRankingFile(std::vector<SRankingData>& entries);
