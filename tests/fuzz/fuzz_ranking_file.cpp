// Ranking files and play records as the ranking screens, the end of a run and the
// play-data export read them. An input whose own check value holds (a file the game
// wrote, as the seeds are) is read as it is; any other gets a correct check value
// appended so the readers go past it. What reads is written again and must read back to
// the same bytes. The input is also read as a play record.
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
  for (const bool floorForm : {false, true}) {
    CSerialize ar;
    ar.GetBuffer() = std::vector<uint8_t>(data, data + size);
    ar.SetStoring(false);
    SPlayData record;
    bool form = floorForm;
    record.Serialize(ar, form);
    if (!ar.IsFailed()) {
      CSerialize out;
      out.SetStoring(true);
      record.Serialize(out, form);
    }
  }
  std::vector<uint8_t> body(data, data + size);
  {
    std::vector<uint8_t> own = body;
    if (!VerifyAndStripCrc(own)) AppendSaveCrc(body);
  }
  std::vector<SRankingData> entries;
  if (ParseRankingFile(body, entries) != 0) return 0;
  if (entries.size() > size) std::abort();
  std::vector<uint8_t> written = BuildRankingFile(entries);
  std::vector<SRankingData> again;
  if (ParseRankingFile(written, again) != 0 || again.size() != entries.size()) std::abort();
  if (BuildRankingFile(again) != written) std::abort();
  return 0;
}
