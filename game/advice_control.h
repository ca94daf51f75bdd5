// The advice book: numbered hints read once from "advice.txt", each a title and pages of
// text, and two bit sets of the entries the player has obtained and read. Both sets live
// in "save\ao.sav" and "save\ar.sav" and outlive every run; nothing of the book goes into
// a save or a replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SGameResource;

struct SAdviceEntry {
  std::string title;
  std::vector<std::string> pages;  // each line followed by "\n"
};

class CAdviceControl {
 public:
  static constexpr const char* kTextPath = "data\\text\\advice.txt";
  static constexpr const char* kObtainedPath = "save\\ao.sav";
  static constexpr const char* kReadPath = "save\\ar.sav";

  CAdviceControl() = default;
  virtual ~CAdviceControl() = default;

  // Reads the text, sizes and clears both sets (entries / 8 + 1 bytes), loads both files
  // and keeps the game state. 0 read; 1 the text could not be read (an error box is
  // shown, the book stays empty and the sets are still sized and loaded).
  int ReadText(SGameResource* game);
  // The entries from a text already in memory (lines separated by CR LF).
  void ParseText(const std::string& text);
  // Reads both files; a missing or damaged file leaves its set cleared.
  void Load();
  void SaveObtained();
  void SaveRead();

  // Unlocks the entry in normal play; writes "ao.sav" and shows the notice once.
  void Obtain(int number);
  // Obtain, only in the initial mode of the run flags.
  void ObtainIfEnabled(int number);
  bool IsObtained(int number) const;
  bool IsRead(int number) const;
  // Obtained entries: the unread ones ascending, then the read ones ascending.
  void ListObtained(std::vector<int>& out) const;
  std::string GetTitle(int number) const;
  // The entry's pages, marking it read in normal play; an empty list when it is not
  // obtained or does not exist.
  const std::vector<std::string>& Open(int number, SGameResource& game);

  const std::vector<SAdviceEntry>& GetEntries() const { return entries_; }
  const std::vector<uint8_t>& GetObtainedSet() const { return obtained_; }
  const std::vector<uint8_t>& GetReadSet() const { return read_; }
  void SetGame(SGameResource* game) { game_ = game; }

 private:
  static void LoadSet(const char* path, std::vector<uint8_t>& bits);
  static void SaveSet(const char* path, std::vector<uint8_t>& bits);
  void SizeSets();

  std::vector<uint8_t> obtained_;
  std::vector<uint8_t> read_;
  std::vector<SAdviceEntry> entries_;
  SGameResource* game_ = nullptr;
};
