// One finished run's ranking entry as the result, ranking and record screens show it, and
// the book of ranking files they read and change. The records implement the book; the
// scenes only read what it answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "items/item.h"
#include "shell/special_rule.h"

struct SGameResource;

// One ranking entry as the screens show it (the records' entry is built on it).
struct SRankingView {
  int32_t SlotNumber = -1;  // 0 for an edit dungeon; -1 an empty entry
  std::string PlayerName;
  int32_t ReplayNumber = 0;
  std::string DungeonName;  // names the file; never stored
  uint8_t Level = 0;
  int16_t Floor = 0;
  int16_t SubFloor = 0;
  int32_t EndCause = -1;
  int16_t CauseValue = 0;
  int16_t CauseLevel = 0;
  // The end of the run in words for causes the screens do not word themselves (filled
  // for the screens; never stored).
  std::string OtherCauseText;
  uint32_t Score = 0;
  uint32_t Gold = 0;
  SItem Weapon;
  SItem Shield;
  uint8_t PlayerKind = 0;
  uint32_t Experience = 0;
  int16_t MaxHp = 0;
  int16_t Strength = 0;
  int16_t MaxStrength = 0;
  int16_t Protection = 0;
  int16_t MaxProtection = 0;
  int16_t MaxFullness = 0;
  bool ItemsBroughtIn = false;
  bool RuleEnabled = false;
  SSpecialRule Rule;
  uint32_t PlaySeconds = 0;
  int32_t Turns = 0;
  std::vector<uint8_t> PartyAtStart;
  std::vector<uint8_t> PartyAtEnd;
  bool Protected = false;
};

// The ranking files ("ranking\*.rnk") and the one that is open.
class IRankingBook {
 public:
  virtual ~IRankingBook() = default;
  // The file names of the folder as it lists them, extension included.
  virtual std::vector<std::string> ListFiles() = 0;
  // Opens "ranking\<file name>": 0 read; otherwise the open list keeps what it had.
  virtual int Read(const std::string& fileName) = 0;
  // The number of entries of the open file, -1 when it has none.
  virtual int GetCount() const = 0;
  // False (and a cleared view) for an index outside the open file.
  virtual bool GetEntry(int index, SRankingView& out) const = 0;
  // Switches the protection of an entry and writes the file: 0, 1 no such entry, 2 the
  // file could not be written.
  virtual int ToggleProtected(int index) = 0;
  // 0 removed and the file written; 1 no such entry; -1 protected (refused); 2 removed but
  // the file could not be written.
  virtual int Remove(int index) = 0;
  virtual void Clear() = 0;
  // The entry the end of the run filled in the game state.
  virtual void GetRunEntry(const SGameResource& game, SRankingView& out) const = 0;
};
