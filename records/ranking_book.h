// The ranking screens' book of ranking files over the ranking list: the files of the
// "ranking" folder, the one open, and the entries turned into what the screens show.
#pragma once

#include "records/ranking_list.h"
#include "records/ranking_view.h"

class CRankingBook : public IRankingBook {
 public:
  std::vector<std::string> ListFiles() override;
  int Read(const std::string& fileName) override;
  int GetCount() const override { return list_.GetCount(); }
  bool GetEntry(int index, SRankingView& out) const override;
  int ToggleProtected(int index) override;
  int Remove(int index) override;
  void Clear() override { list_.Clear(); }
  void GetRunEntry(const SGameResource& game, SRankingView& out) const override;

  // The view of one stored entry.
  static void ToView(const SRankingData& entry, SRankingView& out);

 private:
  CRankingList list_;
};
