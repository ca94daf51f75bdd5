// Application, sound and input options ("save\main.cfg"), with the table of run resume
// stamps that the file keeps after the record.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/archive.h"

struct SResumeStamp {
  bool Pending = false;
  int32_t Stamp = 0;
  bool operator==(const SResumeStamp&) const = default;
};

struct SGlobalConfig : public IArchive {
  bool bgmWhenInactive = false;  // music keeps playing while the window is inactive
  bool bgmOff = false;
  bool seOff = false;
  int32_t bgmVolume = 160;  // 0..255
  int32_t seVolume = 160;   // 0..255
  int32_t cpuSleepMs = 3;   // slept after every drawn frame
  bool releaseUnplayed = true;
  bool joypadEnabled = true;
  bool showPlayTime = false;
  bool checkVersion = false;
  bool playRecordPerFloor = true;
  bool askReplaySave = false;
  int32_t knownVersion = 0;  // newest version seen by the version check
  bool setupDone = false;    // first-run setup of the title scene completed
  // Names the user-store value that mirrors the resume stamps ("%04d").
  int32_t registrySlot = -1;
  int32_t nextRunNumber = 0;
  int32_t lastRunNumber = -1;
  // The mirror could not be written; kept by the file, not by Serialize.
  bool registryFailed = false;
  bool reservedSwitch = false;  // stored and read, not used
  // Key: save slot for a built-in dungeon, slot + 0xFFFF for an edit dungeon.
  std::map<int32_t, SResumeStamp> ResumeStamps;
  // The path given to Load; Save writes there.
  std::string FilePath;
  // Set by Load when the file was damaged and its last good copy was read instead: the
  // damaged file's path, for the player to be told. Not stored.
  std::string RecoveredFrom;
  // With RecoveredFrom: the file was not there at all (rather than damaged). Not stored.
  bool RecoveredMissing = false;
  // The stamp total of the file as last read or written: the mirror keeps it beside the
  // new total while the file is being replaced. Not stored.
  uint32_t WrittenTotal = 0;
  // The copy (the path + ".bak") could not be written at the last save and the player was
  // told; set again by the next save that writes it. Not stored.
  bool CopyFailureShown = false;

  void Serialize(CSerialize& archive) override;

  // 0 loaded; 1 the file cannot be read; 2 the check value is wrong (nothing taken). A
  // damaged or missing file whose last good copy (the path + ".bak", written after each
  // save) reads is loaded from that copy: 0, with RecoveredFrom naming the file (and
  // RecoveredMissing set when it was missing).
  int Load(const std::string& path);
  // The same from a file image in memory (check value included); 2 when damaged.
  int LoadFromBuffer(std::vector<uint8_t> bytes);
  // 0 written; 1 not written. A copy that cannot be written after the file was leaves the
  // file written (0), and the player is told once ("セーブデータの保存に失敗しました。" and
  // the copy's path) until a save writes the copy again: a later damage to the file would
  // find only an older copy.
  [[nodiscard]] int Save();
};
