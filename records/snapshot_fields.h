// A floor snapshot's fields by name: the save body written with a label where each field
// begins, so that a replay's floor check compares a snapshot written now with the recorded
// one field by field, passes over what a replay cannot reproduce (the play time, which runs
// on the wall clock after the last play-time mark, the save time a body is stamped with,
// and the goal event the run chose from the player's records) and names the field that
// differs. The hash of the logical state is state_hash.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/archive.h"

struct SGameResource;

// True for a field of the body (by the name it is labelled with) that a replay does not
// reproduce.
bool IsUnreproducibleField(std::string_view label);

// The state written as a floor snapshot (the last save CRC kept), its fields labelled.
std::vector<uint8_t> LabelledSnapshotBody(SGameResource& game, std::vector<CSerialize::SLabel>& labels);

// The name of the field that holds byte `at` of a body written with `labels`.
std::string FieldAt(const std::vector<CSerialize::SLabel>& labels, size_t at);

// Compares a snapshot body written now (with its labels) against one written before:
// fields a replay cannot reproduce are passed over. True when the rest is the same;
// otherwise `differAt` is the first differing byte and `field` its field.
bool CompareSnapshotBodies(const std::vector<uint8_t>& now, const std::vector<CSerialize::SLabel>& labels,
                           const uint8_t* recorded, size_t recordedSize, size_t& differAt,
                           std::string& field);
