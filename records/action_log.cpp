#include "records/action_log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "records/floor_snapshot.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "shell/temp_files.h"

namespace ck = command_kind;

namespace {

uint32_t Word(uint32_t value, int kind) {
  return ((value & 0xFFFFFFu) << 8) | static_cast<uint32_t>(kind & 0xFF);
}

uint32_t PackedBC(const SActionRecord& r) {
  return ((static_cast<uint32_t>(r.c) & 0xFFu) << 16) | (static_cast<uint32_t>(r.b) & 0xFFFFu);
}

bool IsNameKind(int kind) { return kind == ck::kNameItemKind || kind == ck::kItemMemo; }

uint32_t ByteSum(uint32_t word) {
  return (word & 0xFF) + ((word >> 8) & 0xFF) + ((word >> 16) & 0xFF) + (word >> 24);
}

uint32_t ReadLE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::vector<uint8_t> ToBytes(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> bytes;
  bytes.reserve(words.size() * 4);
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return bytes;
}

}  // namespace

void EncodeAction(const SActionRecord& r, std::vector<uint32_t>& words) {
  const int kind = r.kind;
  switch (kind) {
    case ck::kListEnd: case ck::kRest: case ck::kItemList: case ck::kTakeTurn:
    case ck::kRandomDraw: case ck::kReturnToOwnForm: case ck::kAllyTalkMarker:
    case ck::kShopTalkMarker: case ck::kTransferMarker:
    case ck::kEraseAbilityMarker:
      words.push_back(static_cast<uint32_t>(kind));
      return;
    case ck::kFace: case ck::kWalk: case ck::kActForward:
      words.push_back(Word(static_cast<uint32_t>(r.a), kind));
      return;
    case ck::kSortBagOrPot: case ck::kSetAutoTurn: case ck::kSetTriggerWindow:
    case ck::kEraseAbilityChoice: case ck::kListedItem: case ck::kGrowthChoice:
    case ck::kRemoveTrigger: case ck::kSortBox: case ck::kReleaseAlly:
    case ck::kWait:  // b the trap cell it set off, 0 (the kind alone) for a plain wait
      words.push_back(Word(static_cast<uint32_t>(r.b), kind));
      return;
    case ck::kDialogueDecision: case ck::kPlayTime: case ck::kBasicAllyTactic: case ck::kStateCheck:
      words.push_back(Word(static_cast<uint32_t>(r.c), kind));
      return;
    case ck::kDash: {
      // a + 16 b in the widths the word gives them (a in bits 0-3, b in bits 4-7), in
      // unsigned arithmetic: a value from outside never overflows or spills into the other.
      const uint32_t a = static_cast<uint32_t>(r.a);
      const uint32_t b = static_cast<uint32_t>(r.b);
      words.push_back(Word(r.b > 0 ? (a & 0xFu) | ((b & 0xFu) << 4) : a, kind));
      return;
    }
    case ck::kItem:
      words.push_back(Word(PackedBC(r), kind));
      words.push_back(Word(static_cast<uint32_t>(r.a), kind));
      return;
    case ck::kAllyTactic: case ck::kSoulTactic: case ck::kSpecialSkill: case ck::kLearnedAbility:
    case ck::kFormSkill: case ck::kFreeComposition: case ck::kToggleTrigger:
    case ck::kSwapAllyOrder: case ck::kComposeOnBase: case ck::kTriggerToggled:
    case ck::kRewriteScroll: case ck::kPosition:
      words.push_back(Word(PackedBC(r), kind));
      return;
    case ck::kSwapListEntries:
      words.push_back(static_cast<uint32_t>(kind) | ((static_cast<uint32_t>(r.b) & 0xFF) << 8) |
                      ((static_cast<uint32_t>(r.c) & 0xFF) << 16) |
                      ((static_cast<uint32_t>(r.a) & 0xFF) << 24));
      return;
    case ck::kNameItemKind: case ck::kItemMemo: {
      const size_t length = std::strlen(r.text.c_str());  // up to the first NUL
      if (r.b > 0xFFFF || length > 17) return;
      uint8_t name[16];
      const size_t kept = length < 16 ? length : 16;
      std::memcpy(name, r.text.data(), kept);
      if (kept < 16) {
        name[kept] = 0;
        for (size_t i = kept + 1; i < 16; ++i) name[i] = 0x01;
      }
      words.push_back(Word(static_cast<uint32_t>(r.b), kind));
      for (int w = 0; w < 4; ++w) words.push_back(ReadLE(name + 4 * w));
      return;
    }
    default:  // 0, the checkpoint mark and unknown kinds are never logged
      return;
  }
}

size_t ActionWordCount(uint32_t firstWord) {
  const int kind = static_cast<int>(firstWord & 0xFF);
  if (kind == ck::kItem) return 2;
  if (IsNameKind(kind)) return 5;
  return 1;
}

SActionRecord DecodeAction(const std::vector<uint32_t>& words, size_t& index) {
  SActionRecord r;
  if (index >= words.size()) return r;
  auto next = [&]() -> uint32_t { return index < words.size() ? words[index++] : 0u; };
  const uint32_t word = next();
  const int kind = static_cast<int>(word & 0xFF);
  const uint32_t v = word >> 8;
  r.kind = kind;
  switch (kind) {
    case ck::kFace: case ck::kWalk: case ck::kActForward:
      r.a = static_cast<int>(v);
      break;
    case ck::kSortBagOrPot: case ck::kSetAutoTurn: case ck::kSetTriggerWindow:
    case ck::kEraseAbilityChoice: case ck::kListedItem: case ck::kGrowthChoice:
    case ck::kRemoveTrigger: case ck::kSortBox: case ck::kReleaseAlly:
    case ck::kWait:
      r.b = static_cast<int>(v);
      break;
    case ck::kDialogueDecision: case ck::kPlayTime: case ck::kBasicAllyTactic: case ck::kStateCheck:
      r.c = static_cast<int>(v);
      break;
    case ck::kDash:
      r.a = static_cast<int>(v & 7);
      r.b = static_cast<int>((v >> 4) & 15);
      break;
    case ck::kItem:
      r.b = static_cast<int>(v & 0xFFFF);
      r.c = static_cast<int>(v >> 16);
      r.a = static_cast<int>(next() >> 8);
      break;
    case ck::kAllyTactic: case ck::kSoulTactic: case ck::kSpecialSkill: case ck::kLearnedAbility:
    case ck::kFormSkill: case ck::kFreeComposition: case ck::kToggleTrigger:
    case ck::kSwapAllyOrder: case ck::kComposeOnBase: case ck::kTriggerToggled:
    case ck::kRewriteScroll: case ck::kPosition:
      r.b = static_cast<int>(v & 0xFFFF);
      r.c = static_cast<int>(v >> 16);
      break;
    case ck::kSwapListEntries:
      r.b = static_cast<int>(v & 0xFF);
      r.c = static_cast<int>((v >> 8) & 0xFF);
      r.a = static_cast<int>(v >> 16);
      break;
    case ck::kNameItemKind: case ck::kItemMemo: {
      r.b = static_cast<int>(v & 0xFFFF);
      char name[17] = {};
      for (int w = 0; w < 4; ++w) {
        const uint32_t n = next();
        for (int i = 0; i < 4; ++i) name[4 * w + i] = static_cast<char>(n >> (8 * i));
      }
      r.text.assign(name, std::strlen(name));
      break;
    }
    default:
      break;
  }
  return r;
}

// ------------------------------------------------------------------ writing

int CActionLog::CAppendFile::Append(const std::string& path, const uint8_t* data, size_t size) {
  if (fd_ >= 0 && path != path_) Close();
  if (fd_ >= 0 && GetPathResolutions() != resolutions_) {
    // The look is a call into the system: it is made only once this process may have
    // touched the game folder's files since the last append (every such change resolves
    // a name first), so a run of turns with nothing but the log's own appends costs one
    // write a turn. A scratch folder's files change only through this process, which
    // replaces its logs through this class alone (and lets go of the handle as it does),
    // so there the path still names the file held.
    struct stat named {};
    if (!IsInScratchFolder(path) &&
        (::stat(path.c_str(), &named) != 0 || static_cast<uint64_t>(named.st_dev) != device_ ||
         static_cast<uint64_t>(named.st_ino) != inode_))
      Close();
  }
  if (fd_ < 0) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) return 3;
    struct stat held {};
    if (::fstat(fd_, &held) != 0) {
      Close();
      return 3;
    }
    path_ = path;
    device_ = static_cast<uint64_t>(held.st_dev);
    inode_ = static_cast<uint64_t>(held.st_ino);
  }
  resolutions_ = GetPathResolutions();
  size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(fd_, data + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  if (done == size) return 0;
  // A write cut short (a full disk): the part it wrote is taken back, so the file ends where
  // it ended before and the same words can be appended whole by a later try. Without the
  // undo they would follow a piece of themselves and the log would no longer read.
  struct stat now {};
  const bool undone = done == 0 || (::fstat(fd_, &now) == 0 && now.st_size >= static_cast<off_t>(done) &&
                                    ::ftruncate(fd_, now.st_size - static_cast<off_t>(done)) == 0);
  Close();
  return undone ? 3 : -1;
}

void CActionLog::CAppendFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

void CActionLog::Close() {
  WriteHeldAppends();
  appendFile_.Close();
  isOpen_ = false;
  pending_.clear();
  pendingCheckpoints_.clear();
  image_.clear();
  readWords_.clear();
  checksum_ = 0;
  written_ = 0;
  writtenSum_ = 0;
  readIndex_ = 0;
  rewritePending_ = false;
  failureTold_ = false;
  holdingPrevious_ = false;
  previousKept_.reset();
}

std::string CActionLog::GetLogPath(int slot, int floor, int subFloor, bool edit) {
  char path[96];
  std::snprintf(path, sizeof path, edit ? "temp\\edit%04d\\%04d%02d" : "temp\\%04d\\%04d%02d",
                slot, floor, subFloor);
  return path;
}

void CActionLog::SetWritePath(int slot, int floor, int subFloor, bool edit) {
  WriteHeldAppends();  // they belong to the file named so far
  writePath_ = GetLogPath(slot, floor, subFloor, edit) + ".act";
  nativeWritePath_.clear();
}

void CActionLog::SetReadPath(int slot, int floor, int subFloor, bool edit) {
  readPath_ = GetLogPath(slot, floor, subFloor, edit) + ".act";
}

bool CActionLog::StartFloorLog(const SGameResource& game, bool tell) {
  const std::string path = GetLogPath(game.saveSlot, game.floor, game.subFloor, game.editDungeon != 0) + ".act";
  std::vector<uint32_t> header = {kMagic, static_cast<uint32_t>(game.saveSlot),
                                  static_cast<uint32_t>(game.floor),
                                  static_cast<uint32_t>(game.subFloor)};
  const std::vector<uint8_t> bytes = ToBytes(header);
  // The appends held so far belong to the log named until now.
  WriteHeldAppends();
  const bool failed = WriteFileAtomic(path, bytes.data(), bytes.size()) != 0;
  // The floor's commands go into its own log whether or not its file could be made: the
  // log named until now ends where its floor ended. A file not made yet is written whole,
  // header first, by the next flush that can.
  appendFile_.Close();
  writePath_ = path;
  nativeWritePath_.clear();
  image_ = std::move(header);
  checksum_ = 0;
  written_ = failed ? 0 : image_.size();
  writtenSum_ = 0;
  DiscardPending();
  rewritePending_ = false;
  isOpen_ = true;
  if (failed && tell) ShowErrorBox(FloorStartNotSavedText(path));
  failureTold_ = failed;
  return failed;
}

void CActionLog::RecordAction(const SActionRecord& record) { EncodeAction(record, pending_); }

void CActionLog::WriteCheckpoint() {
  pendingCheckpoints_.push_back(pending_.size());
  pending_.push_back(kCheckpointByte);  // its value is the sum at the time it is written
}

int CActionLog::FlushLog() {
  if (writePath_.empty()) return 1;
  if (!isOpen_) {
    // A log neither started nor loaded (closed once its run was packed, say) has no words in
    // the file its words could follow: what is recorded meanwhile (the marks a program
    // leaving after a run's end records) would land there headless, behind the floor's last
    // checkpoint, and the log would no longer read.
    const bool dropped = !pending_.empty();
    DiscardPending();
    return dropped ? 1 : 0;
  }
  if (pending_.empty() && written_ == image_.size() && !rewritePending_) {
    // With nothing to write the file is written whole again, which mends a file damaged
    // behind the log's back; in the scratch folder nothing but this process touches it. A
    // mend that cannot be written leaves the file as it stands, its words all in it.
    if (!IsInScratchFolder(NativeWritePath())) Rewrite();
    return 0;
  }
  TakePending();
  WriteUnwritten();
  if (written_ == image_.size()) {
    failureTold_ = false;
    return 0;
  }
  // The words stay for the next flush. The player hears of it at the first write that
  // fails (again after one that went through), naming the file.
  if (!failureTold_) {
    failureTold_ = true;
    ShowErrorBox(FloorStartNotSavedText(writePath_));
  }
  return 3;
}

const std::string& CActionLog::NativeWritePath() {
  if (nativeWritePath_.empty() || nativeBaseChanges_ != GetBaseFolderChanges()) {
    nativeWritePath_ = ToNativePath(writePath_);
    nativeBaseChanges_ = GetBaseFolderChanges();
  }
  return nativeWritePath_;
}

void CActionLog::TakePending() {
  size_t nextCheckpoint = 0;
  for (size_t i = 0; i < pending_.size(); ++i) {
    uint32_t word = pending_[i];
    if (nextCheckpoint < pendingCheckpoints_.size() && pendingCheckpoints_[nextCheckpoint] == i) {
      word = (checksum_ << 8) | kCheckpointByte;
      ++nextCheckpoint;
    }
    checksum_ = (checksum_ + ByteSum(word)) & 0xFFFF;
    image_.push_back(word);
  }
  DiscardPending();
}

void CActionLog::MarkWritten() {
  for (size_t i = std::max<size_t>(written_, 4); i < image_.size(); ++i)
    writtenSum_ = (writtenSum_ + ByteSum(image_[i])) & 0xFFFF;
  written_ = image_.size();
}

int CActionLog::WriteUnwritten() {
  if (!isOpen_ || (written_ == image_.size() && !rewritePending_)) return 0;
  // A file not known to end with the image's words whole (read back cut inside a command,
  // or an append whose part could not be taken back), or one of which nothing was written
  // yet, its header neither, is written whole.
  if (rewritePending_ || written_ == 0) return Rewrite() == 0 ? 0 : 3;
  std::vector<uint8_t>& bytes = appendBytes_;
  bytes.clear();
  for (size_t i = written_; i < image_.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(image_[i] >> shift));
  NativeWritePath();
  if (IsInScratchFolder(nativeWritePath_)) {
    if (!held_.empty() && heldPath_ != nativeWritePath_) WriteHeldAppends();
    heldPath_ = nativeWritePath_;
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    MarkWritten();
    return 0;
  }
  const int result = appendFile_.Append(nativeWritePath_, bytes.data(), bytes.size());
  if (result == 0) {
    MarkWritten();
    return 0;
  }
  // Part of the words may be in the file: it is written whole before anything follows.
  if (result == -1) rewritePending_ = true;
  return 3;
}

int CActionLog::WriteHeldAppends() {
  if (held_.empty()) return 0;
  const int result = appendFile_.Append(heldPath_, held_.data(), held_.size());
  held_.clear();
  if (result == 0) return 0;
  // The image holds every word appended: the whole file is written from it instead.
  if (Rewrite() != 0) rewritePending_ = true;
  return 1;
}

int CActionLog::Rewrite() {
  // Without the image of a started or loaded log there is nothing whole to write: an
  // existing file is never replaced by a headless one.
  if (!isOpen_ || image_.size() < 4) return 3;
  // The whole image is written: what was held is part of it.
  held_.clear();
  const std::vector<uint8_t> bytes = ToBytes(image_);
  appendFile_.Close();
  const int result = WriteFileAtomic(writePath_, bytes.data(), bytes.size());
  if (result != 0) return result == 1 ? 3 : -1;
  rewritePending_ = false;
  written_ = image_.size();
  writtenSum_ = checksum_;
  return 0;
}

void CActionLog::BeginFloorStart() {
  // The previous floor's log ends here: what its file still lacks is tried once more.
  WriteUnwritten();
  // A start cut short before this one keeps the point that was held for it.
  if (!holdingPrevious_) previousKept_ = GetKeptChecksum();
  holdingPrevious_ = true;
}

std::optional<uint32_t> CActionLog::GetKeptChecksum() const {
  if (holdingPrevious_) return previousKept_;
  if (!isOpen_ || written_ < 4) return std::nullopt;
  return writtenSum_;
}

bool CActionLog::IsWhollyKept() const {
  return isOpen_ && !holdingPrevious_ && pending_.empty() && written_ == image_.size();
}

// ------------------------------------------------------------------ reading

int CActionLog::ValidateLog(int slot, int floor, int subFloor, const uint8_t* data, size_t size,
                            uint32_t& sum, std::vector<uint32_t>& words,
                            std::vector<uint32_t>* image) {
  words.clear();
  if (image) image->clear();
  sum = 0;
  if (size < 4) return -1;
  if (ReadLE(data) != kMagic) return 2;
  if (size < 8) return -2;
  if (ReadLE(data + 4) != static_cast<uint32_t>(slot)) return 3;
  if (size < 12) return -3;
  if (ReadLE(data + 8) != static_cast<uint32_t>(floor)) return 4;
  if (size < 16) return -4;
  if (ReadLE(data + 12) != static_cast<uint32_t>(subFloor)) return 5;
  std::vector<uint32_t> read;
  read.reserve((size - 16) / 4);
  uint32_t running = 0;
  // Name words follow their command and are data whatever their low byte; only a word in
  // command position with the low byte 0x23 is a checkpoint.
  size_t dataWordsLeft = 0;
  // A log cut inside a command keeps only its whole commands (and their sum), so a
  // resumed log goes on from a command boundary.
  size_t completeEnd = 16, completeWords = 0;
  uint32_t completeSum = 0;
  for (size_t pos = 16; pos + 4 <= size; pos += 4) {
    const uint32_t word = ReadLE(data + pos);
    if (dataWordsLeft > 0) {
      --dataWordsLeft;
      read.push_back(word);
    } else if ((word & 0xFF) == kCheckpointByte) {
      if (((word >> 8) & 0xFFFF) != running) {
        words.clear();
        return 11;
      }
    } else {
      read.push_back(word);
      dataWordsLeft = ActionWordCount(word) - 1;
    }
    running = (running + ByteSum(word)) & 0xFFFF;
    if (dataWordsLeft == 0) {
      completeEnd = pos + 4;
      completeWords = read.size();
      completeSum = running;
    }
  }
  read.resize(completeWords);
  sum = completeSum;
  words = std::move(read);
  if (image) {
    for (size_t pos = 0; pos < completeEnd; pos += 4) image->push_back(ReadLE(data + pos));
  }
  return 0;
}

int CActionLog::LoadFloorLog(const std::string& folder, int slot, int floor, int subFloor) {
  WriteHeldAppends();
  char name[32];
  std::snprintf(name, sizeof name, "\\%04d%02d.act", floor, subFloor);
  CFile file;
  if (file.Read(folder + name) != 0) return -1;
  uint32_t sum = 0;
  std::vector<uint32_t> words;
  if (ValidateLog(slot, floor, subFloor, file.GetMemory(), file.GetSize(), sum, words) != 0) {
    readWords_.clear();
    return 3;
  }
  readWords_ = std::move(words);
  checksum_ = sum;
  readIndex_ = 0;
  return 0;
}

bool CActionLog::LoadResumeLog(int slot, int floor, int subFloor, bool edit) {
  WriteHeldAppends();
  SetReadPath(slot, floor, subFloor, edit);
  CFile file;
  uint32_t sum = 0;
  std::vector<uint32_t> words, image;
  const bool read = file.Read(readPath_) == 0;
  // The point a continue comes back to is the one it loads.
  holdingPrevious_ = false;
  previousKept_.reset();
  failureTold_ = false;
  if (!read || ValidateLog(slot, floor, subFloor, file.GetMemory(), file.GetSize(), sum, words,
                           &image) != 0) {
    ShowErrorBox(SJ("中断データが読み込めませんでした"));
    readWords_.clear();
    isOpen_ = false;
    return true;
  }
  // A log cut inside a word or a command would misalign further appends: the next flush
  // first rewrites it from its whole commands. Read back, it holds the image's words.
  rewritePending_ = image.size() * 4 != file.GetSize();
  readWords_ = std::move(words);
  image_ = std::move(image);
  checksum_ = sum;
  written_ = image_.size();
  writtenSum_ = sum;
  readIndex_ = 0;
  isOpen_ = true;
  return false;
}

int CActionLog::PeekKind() const {
  return readIndex_ < readWords_.size() ? static_cast<int>(readWords_[readIndex_] & 0xFF) : 0;
}

void CActionLog::ReadAction(SActionRecord& record) { record = DecodeAction(readWords_, readIndex_); }

void CActionLog::PeekAction(SActionRecord& record) const {
  size_t index = readIndex_;
  record = DecodeAction(readWords_, index);
}

CActionLog& ActionLogOf(SGameResource& game) { return *game.actionLog; }
