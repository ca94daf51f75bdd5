// The kana text entry: the text typed slot by slot on a grid of characters with a command
// row above it, voicing marks kept per slot and applied when the text is composed. Plain
// state and rules only; the menu scene shows the grid and the text line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tables/no_id.h"

class CTextEntry {
 public:
  static constexpr int kSlots = 10;
  static constexpr int kRows = 8;  // row 0 the commands, rows 1-7 the characters
  enum ECommand { kPage = 0, kDirect = 1, kAdvance = 2, kBack = 3, kDone = 4 };

  // What a confirm on the grid asks of the caller.
  enum EPress { kPressNone, kPressTyped, kPressPage, kPressDirect, kPressComplete, kPressDone };

  // maxLength: 8 for names and memos, 9 for passwords (which read blanks after slots 3 and 6).
  // `completes`: the third command offers item names (naming an item kind).
  void Reset(int maxLength, bool password = false, bool completes = false);

  // The character under the grid cursor of a page (CP932, two bytes), empty on row 0.
  static std::string CharacterAt(int page, int row, int column);

  EPress Press();
  // The cancel key with the position above 0: a shown completion is hidden, else a
  // character is removed.
  void Erase();
  bool IsCompletionShown() const { return completionIndex >= 0; }
  void HideCompletion() {
    completionIndex = -1;
    completions.clear();
  }
  // The next of the offered kinds; with none offered yet, `offer` becomes the offer.
  void NextCompletion(const std::vector<int>& offer);
  // The kind shown as completion, -1 none.
  int CompletionKind() const;
  // mark -1 cycles the voicing of the target slot; 1 or 2 sets or clears that mark.
  void ToggleVoicing(int mark);
  void MoveAcross(bool left);
  void MoveDown(bool up);
  // The text of the slots with their voicing applied.
  std::string Compose() const;

  int position = 0;
  int maxLength = 8;
  int column = 0;
  int row = 0;
  int page = 0;
  bool password = false;
  bool completes = false;
  // The item kind (naming a kind) or item (a memo) being named; -1 after the entry.
  uint16_t target = kNoId;
  int completionIndex = -1;
  std::vector<int> completions;
  std::array<std::string, kSlots> slots{};
  std::array<int, kSlots> marks{};  // -1 empty, 0 none, 1 dakuten, 2 handakuten

 private:
  int TargetSlot() const;
};

// The voiced form of a kana (CP932), or empty when the mark has none for it.
std::string VoicedKana(const std::string& kana, int mark);
