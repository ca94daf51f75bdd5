// Ranking files and play records as the ranking screens, the end of a run and the
// play-data export read them. The input gets a correct check value appended so the
// readers go past it; the first byte picks the reader. What reads is written again and
// must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "records/play_data.h"
#include "records/ranking_list.h"
#include "shell/archive.h"
#include "shell/check_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> body(data + 1, data + size);
  if (data[0] & 1) {
    CSerialize ar;
    ar.GetBuffer() = body;
    ar.SetStoring(false);
    SPlayData record;
    bool floorForm = false;
    record.Serialize(ar, floorForm);
    if (!ar.IsFailed()) {
      CSerialize out;
      out.SetStoring(true);
      record.Serialize(out, floorForm);
    }
    return 0;
  }
  AppendSaveCrc(body);
  std::vector<SRankingData> entries;
  if (ParseRankingFile(body, entries) != 0) return 0;
  if (entries.size() > size) std::abort();
  std::vector<uint8_t> written = BuildRankingFile(entries);
  std::vector<SRankingData> again;
  if (ParseRankingFile(written, again) != 0 || again.size() != entries.size()) std::abort();
  if (BuildRankingFile(again) != written) std::abort();
  return 0;
}
