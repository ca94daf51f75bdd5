// The camp family of the menu scene: the camp menu with its companion choice, the dungeon
// list (the edit dungeons' list in edit play) with its description and challenge records,
// the entry menu with the choice of the player and the party, the entry questions, the
// save questions and the difficulty; the play settings (auto turn, trigger mode), the
// scrolled texts (message history, spell circles), the training passwords and suspending
// a run from the dungeon's menu.
//
// The scene owns one and sends it the frames of the family's states through its tables
// (the openers of the family's MenuKinds, the state handlers and the confirm actions of
// the family's choice windows, all public below). The scene's window stack, state stack
// and sounds are reached through the scene's public services, the list cursors the
// families share through the shared context it is given (SMenuShared); the family's own
// lists and cursors are its members.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SGameResource;
struct SDungeonHeaderData;
class CSceneMenu;
struct SMenuShared;

class CMenuCamp {
 public:
  CMenuCamp(CSceneMenu& menu, SGameResource& game, SMenuShared& shared)
      : menu_(menu), game_(game), shared_(shared) {}

  // The camp's dungeon list, chosen afresh (the edit dungeons' list in edit play).
  void OpenDungeonList();
  // The scrolled text of the state just pushed (the message history or the spell circles),
  // from the line `top`.
  void OpenScrollText(int top);
  void ShowAutoTurnSetting();
  void ShowTriggerModeSetting();
  // Suspends the run from the dungeon's menu: the pending commands and a play-time mark
  // go to the action log, the log is flushed, the resume stamp is stored and the dungeon
  // scene is asked to stop and go to the title.
  void SuspendRun();
  // The edit dungeons of the game folder's "dungeon" folder: the name of each entry up to
  // its first ".", neither empty nor a built-in dungeon's nor one that would lead out of
  // the folder, each once, in byte order. The camp's dungeon list offers them in edit play.
  static void ListEditDungeons(std::vector<std::string>& out);

  // Set-ups of the family's MenuKinds.
  void OpenCampMenu(int kind);
  void OpenCampYesNo(int kind);

  // Handlers of the family's states: true when they consumed the frame.
  bool OnCampMenuState(uint32_t mask);
  bool OnDungeonSelectState(uint32_t mask);
  bool OnDungeonEntryState(uint32_t mask);
  bool OnDungeonInfoState(uint32_t mask);
  bool OnScrollTextState(uint32_t mask);
  bool OnAutoTurnSettingState(uint32_t mask);
  bool OnTriggerModeSettingState(uint32_t mask);
  bool OnCancelOnlyState(uint32_t mask);
  bool OnNoActionState(uint32_t mask);
  bool OnPasswordListState(uint32_t mask);

  // What confirming a line of the family's choice windows does.
  void ConfirmSaveQuestion(int cursor);
  void ConfirmDifficulty(int cursor);

  // Inspection.
  const std::vector<std::string>& GetDungeonNames() const { return dungeonNames_; }
  int GetDungeonCursor() const { return dungeonCursor_; }
  int GetDungeonPage() const { return dungeonPage_; }
  int GetHistoryTop() const { return historyTop_; }

 private:
  void BuildCampMenu(int cursor);
  void BuildDungeonList(bool descriptionOnly);
  void LoadDungeonHeaders();
  void ShowDungeonEntryMenu();
  // The chosen entry (cursor + five a page) and its header (null beyond the lists).
  int ChosenEntry() const;
  const SDungeonHeaderData* ChosenHeader() const;
  std::string DescribeEntryRules(const SDungeonHeaderData& header, bool detailed) const;
  void ShowDungeonDescription(int page);
  void ShowChallengeRecords();
  void ShowPlayerSelection();
  void ShowPartySelection(int line);
  void AskDungeonEntry(bool training);
  void ShowEntryNotice(const std::string& text);
  void BuildScrollText(bool refresh);
  std::vector<std::string> ScrollTextLines();
  int SettingChosen(uint32_t mask);
  void QueueSetting(int kind, int value);

  CSceneMenu& menu_;
  SGameResource& game_;
  SMenuShared& shared_;

  std::vector<std::string> dungeonNames_;
  std::vector<std::shared_ptr<SDungeonHeaderData>> dungeonHeaders_;
  // Per entry: the file of an edit dungeon that cannot be read (empty when it can).
  std::vector<std::string> dungeonProblems_;
  int dungeonCursor_ = -1;
  int dungeonPage_ = 0;
  int recordPlayer_ = 4;
  int passwordTop_ = 0;
  int historyTop_ = 0;  // the first line shown of a scrolled text
};
