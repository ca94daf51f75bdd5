#include "records/snapshot_fields.h"

#include <algorithm>
#include <array>

#include "game/game_resource.h"

namespace {

// The play time runs on the wall clock, the save time is the moment of writing, and the goal
// event is chosen from the player's records of the dungeon, which no replay holds.
constexpr std::array<std::string_view, 3> kUnreproducible = {"playTimeTotal", "saveTime", "goalEvent"};
// The byte range [begin, end) of the field labelled at index i.
std::pair<size_t, size_t> FieldRange(const std::vector<CSerialize::SLabel>& labels, size_t i, size_t total) {
  const size_t begin = labels[i].offset;
  size_t end = total;
  for (size_t j = i + 1; j < labels.size(); ++j)
    if (labels[j].offset > begin) {
      end = labels[j].offset;
      break;
    }
  return {begin, end};
}

// Index of the last label at or before `at`, or labels.size() when none.
size_t LabelIndexAt(const std::vector<CSerialize::SLabel>& labels, size_t at) {
  size_t found = labels.size();
  for (size_t i = 0; i < labels.size() && labels[i].offset <= at; ++i) found = i;
  return found;
}

}  // namespace

bool IsUnreproducibleField(std::string_view label) {
  return std::find(kUnreproducible.begin(), kUnreproducible.end(), label) != kUnreproducible.end();
}

std::vector<uint8_t> LabelledSnapshotBody(SGameResource& game, std::vector<CSerialize::SLabel>& labels) {
  labels.clear();
  const uint32_t keptCrc = game.lastSaveCrc;
  CSerialize body;
  body.AttachLabels(&labels);
  game.WriteSaveBody(body, true);
  body.AttachLabels(nullptr);
  game.lastSaveCrc = keptCrc;
  std::vector<uint8_t> bytes = std::move(body.GetBuffer());
  // The check value at the end belongs to no field.
  labels.push_back({static_cast<uint32_t>(bytes.size() >= 4 ? bytes.size() - 4 : 0), "check value"});
  return bytes;
}

std::string FieldAt(const std::vector<CSerialize::SLabel>& labels, size_t at) {
  const size_t i = LabelIndexAt(labels, at);
  return i < labels.size() ? labels[i].name : std::string("version");
}

bool CompareSnapshotBodies(const std::vector<uint8_t>& now, const std::vector<CSerialize::SLabel>& labels,
                           const uint8_t* recorded, size_t recordedSize, size_t& differAt,
                           std::string& field) {
  // The check value covers the whole body, the unreproducible fields included: it is
  // compared field by field like the rest, never as a whole.
  const size_t common = std::min(now.size(), recordedSize);
  size_t i = 0;
  bool skippedAny = false;
  while (i < common) {
    if (now[i] == recorded[i]) {
      ++i;
      continue;
    }
    const size_t label = LabelIndexAt(labels, i);
    if (label < labels.size() && IsUnreproducibleField(labels[label].name)) {
      // A fixed-width field: both bodies hold it at the same place while all before it
      // matched.
      i = FieldRange(labels, label, now.size()).second;
      skippedAny = true;
      continue;
    }
    if (label < labels.size() && labels[label].name == "check value" && skippedAny) {
      ++i;  // differs because a passed-over field did
      continue;
    }
    differAt = i;
    field = FieldAt(labels, i);
    return false;
  }
  if (now.size() == recordedSize) return true;
  differAt = common;
  field = FieldAt(labels, common);
  return false;
}
