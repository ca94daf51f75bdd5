// A play record: counters and maxima of what happened, the runs ended by each end cause
// and nine maps that count monsters, items and traps by type. Counts are stored in as
// few bytes as the record's width mode allows (1, 2 or 4, clamped).
//
// Stored form: u32 width; counters 0-2, 4-9, 12-16 at the width; counters 3, 17, 18, 21
// in 4 bytes; a floor-form byte; then either the seven floor maps, or the two run maps,
// counters 19, 20, 33, 34, the death causes (u32 length and counts), counters 23-32 and
// 22, 10, 11. A ".ply" file is u32 version 0, the record and its 2-byte byte sum.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/game_services.h"

struct SPlayData : public IPlayData {
  static constexpr int kDeathCauseCount = 26;

  std::array<uint32_t, kCounterCount> Counters{};
  std::vector<int32_t> DeathCauses = std::vector<int32_t>(kDeathCauseCount, 0);
  std::array<std::map<uint32_t, uint32_t>, kMapCount> Maps;
  int32_t Width = 4;
  bool ForceFullWidth = false;

  void Clear() override;
  void SetWidth(int n);
  void SetIntegerWidth(int width) override { SetWidth(width); }
  int GetIntegerWidth() const { return Width; }

  // Reads (the form from the stream) or writes the record. A damaged record (a width
  // other than 1, 2 or 4, a count the bytes cannot hold) fails the archive and leaves
  // this record as it was.
  void Serialize(CSerialize& archive, bool floorForm);
  void Serialize(CSerialize& archive) override { Serialize(archive, false); }
  // Writes a ".ply" file (atomically); failures are not reported: 0.
  [[nodiscard]] int WriteFile(const std::string& path, bool floorForm);
  // The bytes WriteFile writes.
  std::vector<uint8_t> FileBytes(bool floorForm);
  // 0 read; 1 unreadable or a newer version; 2 the byte sum is wrong. Only 0 changes it.
  int ReadFile(const std::string& path);

  void Add(const SPlayData& other);
  void AddInto(SPlayData& total) const override { total.Add(*this); }
  void AddSpentMagic(int amount) override;
  uint32_t GetDefeatCount(uint16_t kind) const override;
  void RecordEnding(int cause, uint16_t killerType, uint32_t rankingValue) override;
  void AddCounter(int counter, uint32_t amount) override;
  // Raises a maximum to the value when it is larger, stopping at 99,999,999.
  void RaiseCounter(int counter, uint32_t value);
  uint32_t GetCounter(int counter) const;
  void IncrementIdCount(int map, uint32_t key) override;

  // Prints the record as the play-data export does: -1 without a file, else 0.
  [[nodiscard]] int WriteText(FILE* file, bool floorForm, const SGameResource& game) const;

  bool operator==(const SPlayData& other) const {
    return Counters == other.Counters && DeathCauses == other.DeathCauses && Maps == other.Maps &&
           Width == other.Width;
  }

 private:
  void SerializeBody(CSerialize& archive, bool& floorForm);
  void SerializeCount(CSerialize& archive, uint32_t& value);
  void SerializeIdMap(CSerialize& archive, std::map<uint32_t, uint32_t>& map);
  void SerializeItemMap(CSerialize& archive, std::map<uint32_t, uint32_t>& map);
  // Bytes one stored count takes now.
  size_t CountBytes() const;
};

// The text of an end cause for the export and the record screens; empty for the codes
// that have texts of their own where they are shown (0, 4, 5, 23, 24) and unknown codes.
std::string DeathCauseText(int code);

// Writes the formatted text (bounded to 512 bytes) to the file; nothing without a file.
void WriteFormatted(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// 135 "-" and a line break.
void WriteSeparator(FILE* file);
