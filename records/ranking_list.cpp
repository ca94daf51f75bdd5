#include "records/ranking_list.h"

#include "shell/check_value.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "tables/dungeon_data.h"

namespace {

// Smallest stored entry: the fixed fields, two empty strings' NULs, two empty vectors
// and two item records.
constexpr size_t kMinEntryBytes = 4 + 1 + 4 + 1 + 2 + 2 + 1 + 4 + 2 + 2 + 4 + 4 + 1 + 4 + 12 + 1 +
                                  4 + 2 + 4 + 4 + 4 + 4 + 40 + 40 + 1 + 1;

const SRankingData& ClearedEntry() {
  static const SRankingData entry;
  return entry;
}

// Reads the header and returns the count of entries, or the failure code.
int ReadHeader(CSerialize& ar, uint32_t& count) {
  int32_t version = 0;
  int32_t stored = 0;
  ar.Serialize(version);
  if (ar.IsFailed()) return 2;
  if (version > 0) return 3;
  ar.Serialize(stored);
  if (ar.IsFailed()) return 2;
  count = stored > 0 ? static_cast<uint32_t>(stored) : 0u;
  if (count > ar.Remaining() / kMinEntryBytes) return 2;
  return 0;
}

std::string RankingPath(const std::string& fileName) { return "ranking\\" + fileName; }

}  // namespace

int ParseRankingFile(std::vector<uint8_t> bytes, std::vector<SRankingData>& entries) {
  if (!VerifyAndStripCrc(bytes)) return 2;
  CSerialize ar;
  ar.GetBuffer() = std::move(bytes);
  ar.SetStoring(false);
  uint32_t count = 0;
  if (int code = ReadHeader(ar, count); code != 0) return code;
  std::vector<SRankingData> read(count);
  for (SRankingData& entry : read) {
    entry.Serialize(ar);
    if (ar.IsFailed()) return 2;
  }
  entries = std::move(read);
  return 0;
}

std::vector<uint8_t> BuildRankingFile(std::vector<SRankingData>& entries) {
  CSerialize ar;
  ar.SetStoring(true);
  int32_t version = 0;
  int32_t count = static_cast<int32_t>(entries.size());
  ar.Serialize(version);
  ar.Serialize(count);
  for (SRankingData& entry : entries) entry.Serialize(ar);
  AppendSaveCrc(ar.GetBuffer());
  return ar.GetBuffer();
}

int32_t CRankingList::GetCount() const {
  return entries_.empty() ? -1 : static_cast<int32_t>(entries_.size());
}

const SRankingData& CRankingList::GetEntry(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return ClearedEntry();
  return entries_[index];
}

SRankingData* CRankingList::FindEntry(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[index];
}

int CRankingList::Read(const std::string& fileName) {
  if (!SDungeonData::IsSafeDungeonName(fileName)) return 1;
  CSerialize ar;
  if (ar.LoadFile(RankingPath(fileName)) != 0) return 1;
  std::vector<SRankingData> read;
  const int code = ParseRankingFile(std::move(ar.GetBuffer()), read);
  if (code == 3) entries_.clear();
  if (code != 0) return code;
  entries_ = std::move(read);
  fileName_ = fileName;
  return 0;
}

int CRankingList::Write(const std::string& name) {
  const std::string fileName = name.empty() ? fileName_ : name + ".rnk";
  if (!SDungeonData::IsSafeDungeonName(fileName)) return 1;
  const std::vector<uint8_t> bytes = BuildRankingFile(entries_);
  return WriteFileAtomic(RankingPath(fileName), bytes.data(), bytes.size());
}

bool IsSameRun(const SRankingData& a, const SRankingData& b) {
  // A slot's replay number only moves on when a run's end has been saved, and a new game
  // in the slot starts with other seeds.
  return a.SlotNumber == b.SlotNumber && a.PlayerName == b.PlayerName &&
         a.ReplayNumber == b.ReplayNumber && a.RunSeed == b.RunSeed && a.SecondSeed == b.SecondSeed &&
         a.TrainingRun == b.TrainingRun;
}

int CRankingList::InsertEntry(const SRankingData& entry) {
  // The dungeon's name names the file: it must stay one plain file name.
  if (!SDungeonData::IsSafeDungeonName(entry.DungeonName)) return -1;
  std::vector<SRankingData> stored;
  CSerialize ar;
  if (ar.LoadFile(RankingPath(entry.DungeonName + ".rnk")) == 0 &&
      ParseRankingFile(std::move(ar.GetBuffer()), stored) != 0)
    return -1;  // a damaged or newer file is never overwritten

  // A run is recorded once: a restart after a kill in the middle of the end of the run
  // resumes the run and ends it again, and its entry is already here.
  for (size_t i = 0; i < stored.size(); ++i)
    if (IsSameRun(stored[i], entry)) return static_cast<int>(i);

  entries_.clear();
  int position = -1;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (position < 0 && entry.Beats(stored[i])) {
      entries_.push_back(entry);
      position = static_cast<int>(i);
    }
    entries_.push_back(std::move(stored[i]));
  }
  if (position >= 0) {
    if (entries_.size() > static_cast<size_t>(kMaxEntries)) {
      // The new entry itself is never the one pushed out.
      for (size_t i = entries_.size(); i-- > 0;) {
        if (!entries_[i].Protected && i != static_cast<size_t>(position)) {
          entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
    }
  } else {
    if (entries_.size() >= static_cast<size_t>(kMaxEntries)) {
      entries_.clear();
      return -1;
    }
    position = static_cast<int>(entries_.size());
    entries_.push_back(entry);
  }
  if (Write(entry.DungeonName) != 0) LogFailure("the ranking of %s could not be written", entry.DungeonName.c_str());
  entries_.clear();
  return position;
}

int CRankingList::RemoveEntry(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return 1;
  if (entries_[index].Protected) return -1;
  entries_.erase(entries_.begin() + index);
  return 0;
}

void CRankingList::Clear() {
  entries_.clear();
  fileName_.clear();
}
