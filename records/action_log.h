// The action log of the run's current floor: every command of normal play, as 32-bit
// words, appended to "<run folder>\<floor><sub>.act" after each turn. A floor snapshot
// plus this log plays the floor again (replay) or rebuilds the state the player left
// (resume). Checkpoint words carry a running 16-bit byte sum so a cut or altered log is
// noticed when it is read back.
//
// File: "qxls", slot, floor, sub-floor, then command and checkpoint words. A command word
// holds its kind in bits 0-7 and its argument in bits 8-31; a checkpoint word is
// (sum << 8) | 0x23.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/game_services.h"

struct SGameResource;

// The words of one command (none for kinds that are never logged).
void EncodeAction(const SActionRecord& record, std::vector<uint32_t>& words);
// Decodes the command at `index` and advances it; kind 0 at the end. Words missing at
// the end of a cut log read as 0.
SActionRecord DecodeAction(const std::vector<uint32_t>& words, size_t& index);
// Number of words a command that starts with this word takes (1, 2 or 5).
size_t ActionWordCount(uint32_t firstWord);

class CActionLog : public IActionLog {
 public:
  static constexpr uint32_t kMagic = 0x736C7871;  // "qxls"
  static constexpr uint8_t kCheckpointByte = 0x23;

  CActionLog() { Close(); }
  // A log's held appends (below) are its own: it is not copied.
  CActionLog(const CActionLog&) = delete;
  CActionLog& operator=(const CActionLog&) = delete;
  ~CActionLog() override { WriteHeldAppends(); }

  // The game state's operations.
  void Reset() override { Close(); }
  void SetWritePath(int slot, int floor, int subFloor, bool edit) override;
  void RecordAction(const SActionRecord& record) override;
  void AddCheckpoint() override { WriteCheckpoint(); }
  int Flush() override { return FlushLog(); }
  bool ReadNextCommand(SActionRecord& record) override {
    if (readIndex_ >= readWords_.size()) return false;
    ReadAction(record);
    return true;
  }

  // Closed: nothing open, no words, checksum 0.
  void Close();
  // "temp\%04d\%04d%02d" (or "temp\edit%04d\...") without the extension.
  static std::string GetLogPath(int slot, int floor, int subFloor, bool edit);
  void SetReadPath(int slot, int floor, int subFloor, bool edit);
  // Starts the floor's log with its header and writes its file; true when the file cannot
  // be written (after the error box, when `tell`). The log is the floor's either way: the
  // log named until then takes no more words, and a file not written yet is written whole
  // by the next flush that can.
  bool StartFloorLog(const SGameResource& game, bool tell = true);
  void WriteCheckpoint();
  void DiscardPending() {
    pending_.clear();
    pendingCheckpoints_.clear();
  }
  // 1 without a write path, or without a started or loaded log (its words are dropped: none
  // of the file's words is known for them to follow); 3 when words could not be written to
  // the file (the first such flush since one that wrote all tells the player, naming the
  // file): they stay, and the next flush writes them after the last words the file holds
  // whole, so the file always reads as the log up to a flush; else 0, the file holds every
  // word. A write cut short is taken back out of the file.
  // In the scratch folder (shell/temp_files.h) a flush holds the bytes it appends in
  // memory instead: they are written, in the order they came, before the log's file is
  // read, packed, replaced or left for another, and when the log closes. Nothing else
  // works in that folder and it goes with its run, so a crash has nothing to keep, and a
  // turn costs no call into the system.
  int FlushLog();
  // Writes the held appends to the log's file (a failed write rewrites the whole file from
  // the image); 0 when nothing is held or all is written.
  int WriteHeldAppends();
  uint32_t GetChecksum() const { return isOpen_ ? checksum_ : 0; }
  bool IsClosed() const { return !isOpen_; }

  // The point a continue comes back to is the slot's save with the log of the save's floor
  // as far as that log reached its file. From a floor start until its save is written
  // (FloorStartSaved) the save is the previous floor's: the log keeps that floor's point
  // (none before a run's first floor start) through starts cut short, until one is saved.
  void BeginFloorStart();
  void FloorStartSaved() { holdingPrevious_ = false; }
  // The running sum a continue's log ends with: the words the file holds of this log, or
  // the held previous point's; none while no log of the save's floor is in its file.
  std::optional<uint32_t> GetKeptChecksum() const;
  // Whether a continue comes back to where the run stands: this floor's start is saved and
  // every word recorded is in the file.
  bool IsWhollyKept() const;

  // Reads "<folder>\%04d%02d.act" (pack members too): -1 unreadable, 3 refused, 0 read.
  int LoadFloorLog(const std::string& folder, int slot, int floor, int subFloor);
  // Reads the floor's log for a resume and keeps its file image for further appends;
  // true (after the error box) when it is missing or refused.
  bool LoadResumeLog(int slot, int floor, int subFloor, bool edit) override;
  // Checks a log file image: 0 valid; -1..-4 shorter than its header; 2 not a log; 3, 4, 5
  // another slot, floor or sub-floor; 11 a checkpoint that does not match. On 0 `words`
  // holds the command words and `sum` the running sum; `image` (when given) the whole
  // words of the file, checkpoints included.
  static int ValidateLog(int slot, int floor, int subFloor, const uint8_t* data, size_t size,
                         uint32_t& sum, std::vector<uint32_t>& words,
                         std::vector<uint32_t>* image = nullptr);

  int PeekKind() const override;
  void ReadAction(SActionRecord& record) override;
  void PeekAction(SActionRecord& record) const override;

  const std::string& GetWritePath() const { return writePath_; }
  const std::string& GetReadPath() const { return readPath_; }
  const std::vector<uint32_t>& GetPendingWords() const { return pending_; }
  const std::vector<uint32_t>& GetImage() const { return image_; }
  const std::vector<uint32_t>& GetReadWords() const { return readWords_; }
  bool IsRewritePending() const { return rewritePending_; }

 private:
  // The pending words into the image, each checkpoint with the sum of the words before it.
  void TakePending();
  // Writes the image's words the file lacks: appended, or the file written whole when none
  // of it is known to be there or its end is not known to be whole; 0 all written, else 3.
  int WriteUnwritten();
  // The image's words are all in the file: the kept sum follows.
  void MarkWritten();
  // 3 the file cannot be created (or there is no image to write), -1 a write failed, 0
  // written.
  int Rewrite();
  // writePath_ as the system names it (below).
  const std::string& NativeWritePath();

  // The log file held open between appends: a turn's words cost one write, where opening
  // and closing it every turn cost several calls into the system. Once this process may
  // have changed the game folder's files (shell/file.h, GetPathResolutions), the next
  // append looks that the path still names the file held: a path that names another file
  // by now (replaced, removed or moved away) is opened anew, as it would have been without
  // the handle. In the scratch folder (shell/temp_files.h) the look is left out.
  class CAppendFile {
   public:
    CAppendFile() = default;
    CAppendFile(const CAppendFile&) {}  // a copy opens its own when it appends
    CAppendFile& operator=(const CAppendFile& other) {
      if (this != &other) Close();
      return *this;
    }
    ~CAppendFile() { Close(); }
    // Appends `size` bytes to the file at `path`, made when missing: 0 appended; 3 nothing
    // was appended (it cannot be opened, or a write failed and its part was taken back);
    // -1 a write failed and part of it may stay in the file.
    int Append(const std::string& path, const uint8_t* data, size_t size);
    void Close();

   private:
    int fd_ = -1;
    std::string path_;
    uint64_t device_ = 0, inode_ = 0;
    // GetPathResolutions() when the path was last found to name the file held.
    uint64_t resolutions_ = 0;
  };

  bool isOpen_ = false;
  CAppendFile appendFile_;
  std::string writePath_;
  // writePath_ as the system names it, resolved once and again only after the base folder
  // changed (GetBaseFolderChanges), and the bytes of an append: a turn's append resolves
  // and allocates nothing.
  std::string nativeWritePath_;
  uint64_t nativeBaseChanges_ = 0;
  std::vector<uint8_t> appendBytes_;
  // Appends held in the scratch folder, for the file at heldPath_ (a native path).
  std::vector<uint8_t> held_;
  std::string heldPath_;
  std::vector<uint32_t> pending_;
  // Positions in pending_ of the checkpoints; a command word is never taken for one.
  std::vector<size_t> pendingCheckpoints_;
  uint32_t checksum_ = 0;
  std::string readPath_;
  // The log as recorded so far (header, commands, checkpoints).
  std::vector<uint32_t> image_;
  // How many of the image's first words the file holds, and their running sum (the header
  // left out, as a reader sums them).
  size_t written_ = 0;
  uint32_t writtenSum_ = 0;
  // The player was told of a write that failed; a flush that writes all clears it.
  bool failureTold_ = false;
  // Between a floor start and its save: the kept sum of the previous floor's point.
  bool holdingPrevious_ = false;
  std::optional<uint32_t> previousKept_;
  // The command words of a loaded log, and the next one to read.
  std::vector<uint32_t> readWords_;
  size_t readIndex_ = 0;
  bool rewritePending_ = false;
};

// The game state's action log.
CActionLog& ActionLogOf(SGameResource& game);
