/*
 * Serves the ranking screens from one CRankingList and turns its entries into views. Read has to
 * succeed before an edit, because ToggleProtected and Remove save at once with an empty name,
 * which means the file last read.
 */
#include "records/ranking_book.h"

#include <filesystem>
#include <system_error>

#include "game/game_resource.h"
#include "platform/sjis.h"
#include "records/play_data.h"
#include "shell/file.h"

namespace fs = std::filesystem;

std::vector<std::string> CRankingBook::ListFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder sets `ec`, so the result is an empty list and no exception.
  for (fs::directory_iterator it(ToNativePath("ranking"), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    const std::string name = sjis::FromUtf8(it->path().filename().string());
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rnk") == 0) names.push_back(name);
  }
  return names;
}

int CRankingBook::Read(const std::string& fileName) { return list_.Read(fileName); }

void CRankingBook::ToView(const SRankingData& e, SRankingView& v) {
  v = static_cast<const SRankingView&>(e);
  v.OtherCauseText = DeathCauseText(e.EndCause);
}

bool CRankingBook::GetEntry(int index, SRankingView& out) const {
  // GetCount is -1 for an empty list, so index 0 is refused as well.
  if (index < 0 || index >= list_.GetCount()) {
    out = SRankingView{};
    return false;
  }
  ToView(list_.GetEntry(index), out);
  return true;
}

int CRankingBook::ToggleProtected(int index) {
  SRankingData* entry = list_.FindEntry(index);
  if (!entry) return 1;
  entry->Protected = !entry->Protected;
  // After a failed write (2) the flag stays changed in memory.
  return list_.Write("") == 0 ? 0 : 2;
}

int CRankingBook::Remove(int index) {
  const int result = list_.RemoveEntry(index);
  // The list's own refusals, 1 and -1, pass through without a write.
  if (result == 0 && list_.Write("") != 0) return 2;
  return result;
}

void CRankingBook::GetRunEntry(const SGameResource& game, SRankingView& out) const {
  ToView(*game.ranking, out);
}
