// What the scenes need of the folders above them (the save files of records/, the
// application's dialogs, which scenes exist yet) and the answers that one scene leaves for
// the scene that called it. The scene factory of the application implements it and hands
// the same host to every scene it makes.
#pragma once

#include <cstdint>
#include <string>

struct SGameResource;
class IRankingBook;

// The answer of a menu to its caller: yes chosen; cancelled (set when a menu opens,
// cleared when it answers); a numeric answer (-1 none).
struct SMenuAnswer {
  bool yes = false;
  bool cancelled = true;
  int value = -1;
};

class ISceneHost {
 public:
  virtual ~ISceneHost() = default;

  // Sets slot, name and edit flag and reads the slot's header: 0 read, else failed.
  virtual int LoadSaveHeader(SGameResource& game, int slot, const std::string& name, bool edit) = 0;
  // Loads the slot's body into a reset run: 0 loaded, else failed.
  virtual int LoadSave(SGameResource& game) = 0;
  // "save\%04d<name>.main" of the game state's slot ("save\edit%04d.main" of an edit
  // slot); empty when the name cannot be one.
  virtual std::string GetSaveBodyPath(const SGameResource& game) const = 0;
  // The slot's body was written again under a new name: its suspended run's resume stamp
  // follows it from the body whose save CRC was `previousBodyCrc`. 0 done (or nothing to
  // carry); else "main.cfg" could not be written and the stamp is the old one.
  [[nodiscard]] virtual int CarryResumeStamp(SGameResource& game, uint32_t previousBodyCrc) = 0;
  // Writes the game state into its slot as a floor snapshot's body (no storage, no
  // records) and its header: how a save is copied into an edit slot. 0 written.
  [[nodiscard]] virtual int WriteSnapshotSave(SGameResource& game) = 0;
  // Reads the item knowledge of edit play ("save\dic.sav") into the item control.
  virtual void LoadItemDictionary(SGameResource& game) = 0;

  // Whether the factory makes a working scene of the id (scenes not built yet are not
  // offered by the menus).
  virtual bool IsSceneAvailable(int id) const = 0;

  // The input settings dialog of the application: opened, and whether it is still open
  // (the walkthrough waits for it). Without a shown window nothing opens.
  virtual void OpenKeySettings() = 0;
  virtual bool IsKeySettingsOpen() const = 0;

  // The replay package name of the game state's slot and run ("%04d<name>%04d.rpl"), of the
  // run before it with `previous`; empty when the name cannot be one.
  virtual std::string GetReplayFileName(const SGameResource& game, bool previous) const = 0;

  // The ranking files the result, ranking and record screens read and change.
  virtual IRankingBook& GetRankingBook() = 0;

  SMenuAnswer answer;
};
