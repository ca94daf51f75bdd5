#include "records/play_data.h"

#include <algorithm>

#include "shell/archive.h"

namespace {

uint32_t SaturatedAdd(uint32_t a, uint64_t b) {
  return static_cast<uint32_t>(std::min<uint64_t>(a + b, SPlayData::kCounterMax));
}

void SerializeCountMap(CSerialize& ar, std::map<uint16_t, uint32_t>& map) {
  uint32_t n = static_cast<uint32_t>(map.size());
  ar.Serialize(n);
  if (ar.IsStoring()) {
    for (auto& [key, value] : map) {
      uint16_t k = key;
      uint32_t v = value;
      ar.Serialize(k);
      ar.Serialize(v);
    }
    return;
  }
  std::map<uint16_t, uint32_t> read;
  for (uint32_t i = 0; i < n && !ar.IsFailed(); ++i) {
    uint16_t k = 0;
    uint32_t v = 0;
    ar.Serialize(k);
    ar.Serialize(v);
    if (!ar.IsFailed()) read[k] = v;
  }
  if (!ar.IsFailed()) map = std::move(read);
}

}  // namespace

void SPlayData::Clear() {
  counters.fill(0);
  deathCauses.fill(0);
  defeatedKinds.clear();
  killers.clear();
}

void SPlayData::SetIntegerWidth(int width) {
  if (width == 1 || width == 2 || width == 4) integerWidth = width;
}

void SPlayData::AddInto(IPlayData& total) const {
  auto* other = dynamic_cast<SPlayData*>(&total);
  if (other == nullptr) return;
  for (int i = 0; i < kCounterCount; ++i)
    other->counters[i] = SaturatedAdd(other->counters[i], counters[i]);
  for (int i = 0; i < kDeathCauseCount; ++i)
    other->deathCauses[i] = SaturatedAdd(other->deathCauses[i], deathCauses[i]);
  for (auto& [kind, count] : defeatedKinds)
    other->defeatedKinds[kind] = SaturatedAdd(other->defeatedKinds[kind], count);
  for (auto& [kind, count] : killers) other->killers[kind] = SaturatedAdd(other->killers[kind], count);
}

void SPlayData::AddSpentMagic(int amount) {
  if (amount > 0) counters[kSpentMagic] = SaturatedAdd(counters[kSpentMagic], amount);
}

uint32_t SPlayData::GetDefeatCount(uint16_t kind) const {
  auto it = defeatedKinds.find(kind);
  return it != defeatedKinds.end() ? it->second : 0;
}

void SPlayData::RecordEnding(int cause, uint16_t killerType, uint32_t rankingValue) {
  if (cause >= 0 && cause < kDeathCauseCount)
    deathCauses[cause] = SaturatedAdd(deathCauses[cause], 1);
  if (cause == 4 && killerType != 0xFFFF) killers[killerType] = SaturatedAdd(killers[killerType], 1);
  if (cause >= 2) counters[kEndings] = SaturatedAdd(counters[kEndings], 1);
  counters[kBestValue] = std::max(counters[kBestValue], std::min(rankingValue, kCounterMax));
}

void SPlayData::Serialize(CSerialize& archive) {
  for (uint32_t& c : counters) archive.Serialize(c);
  for (uint32_t& c : deathCauses) archive.Serialize(c);
  SerializeCountMap(archive, defeatedKinds);
  SerializeCountMap(archive, killers);
}
