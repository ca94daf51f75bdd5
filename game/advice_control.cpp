/*
 * Turns the advice text into titled entries and tracks by entry number which of them were obtained
 * and read. Loading runs in a fixed order: the text is parsed, the two bit sets are sized from the
 * number of entries, then the saved sets are laid over the cleared ones. After that each newly set
 * bit is written to its file at once, and the titles and pages handed out depend on those bits.
 */
#include "game/advice_control.h"

#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/error_log.h"
#include "shell/file.h"

namespace {

// Splits at CR LF only; a lone CR or LF stays in its line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A static list, because Open returns a reference that must outlive the call.
const std::vector<std::string>& EmptyPages() {
  static const std::vector<std::string> empty;
  return empty;
}

}  // namespace

// A line starting with '&' closes the entry before it and opens the next. Text ahead of the first
// title is dropped, since an entry is stored only when its title is not empty.
void CAdviceControl::ParseText(const std::string& text) {
  entries_.clear();
  SAdviceEntry current;
  std::string page;
  auto endPage = [&] {
    // Several blank or comment lines in a row end one page and add no empty ones.
    if (!page.empty()) current.pages.push_back(page);
    page.clear();
  };
  for (const std::string& raw : SplitLines(text)) {
    std::string line = raw;
    if (!line.empty() && line[0] == '/') line.clear();  // a comment breaks the page
    if (!line.empty() && line[0] == '&') {
      endPage();
      if (!current.title.empty()) entries_.push_back(current);
      current.pages.clear();
      current.title = line.substr(1);
      continue;
    }
    if (line.empty()) {
      endPage();
      continue;
    }
    page += line;
    page += "\n";
  }
  // No title line follows the last entry, so it is closed here.
  endPage();
  if (!current.title.empty()) entries_.push_back(current);
}

void CAdviceControl::SizeSets() {
  // The extra byte keeps the sets from being empty: 0 entries give 1 byte, 10 give 2 and 16 give
  // 3.
  size_t bytes = entries_.size() / 8 + 1;
  obtained_.assign(bytes, 0);
  read_.assign(bytes, 0);
}

int CAdviceControl::ReadText(SGameResource* game) {
  CFile file;
  int result = 0;
  if (file.Read(kTextPath) == 0) {
    ParseText(std::string(reinterpret_cast<const char*>(file.GetMemory()), file.GetSize()));
  } else {
    entries_.clear();
    ShowErrorBox(SJ("アドバイステキストが読み込めませんでした"));
    result = 1;
  }
  // Sizing clears both sets, so it must come after the parse and before Load, which leaves a set
  // as it is when its file cannot be used.
  SizeSets();
  Load();
  game_ = game;
  return result;
}

void CAdviceControl::LoadSet(const char* path, std::vector<uint8_t>& bits) {
  CSerialize archive;
  if (archive.LoadFile(path) != 0) return;
  // The checksum has to come off first, so that only the count and the bytes are left to read.
  if (!VerifyAndStripCrc(archive.GetBuffer())) return;
  archive.SetStoring(false);
  ReadBitArray(archive, bits);
}

void CAdviceControl::SaveSet(const char* path, std::vector<uint8_t>& bits) {
  CSerialize archive;
  archive.SetStoring(true);
  WriteBitArray(archive, bits);
  AppendSaveCrc(archive.GetBuffer());
  // Replaced whole through a temporary file; a failed write keeps the old file.
  const std::vector<uint8_t>& bytes = archive.GetBuffer();
  if (WriteFileAtomic(path, bytes.data(), bytes.size()) != 0) LogFailure("the advice record %s could not be written", path);
}

void CAdviceControl::Load() {
  LoadSet(kObtainedPath, obtained_);
  LoadSet(kReadPath, read_);
}

void CAdviceControl::SaveObtained() { SaveSet(kObtainedPath, obtained_); }
void CAdviceControl::SaveRead() { SaveSet(kReadPath, read_); }

void CAdviceControl::Obtain(int number) {
  if (game_ == nullptr || game_->playMode != SGameResource::kPlayModeNormal) return;
  // An entry already obtained stops here, which keeps the file write and the notice from
  // repeating.
  if (TestBit(obtained_, number)) return;
  SetBit(obtained_, number, true);
  SaveObtained();
  game_->ShowNotice(SJ("!アドバイスが追加されました!"));
}

void CAdviceControl::ObtainIfEnabled(int number) {
  if (game_ == nullptr || game_->flag.mode != 0) return;
  Obtain(number);
}

bool CAdviceControl::IsObtained(int number) const { return TestBit(obtained_, number); }
bool CAdviceControl::IsRead(int number) const { return TestBit(read_, number); }

void CAdviceControl::ListObtained(std::vector<int>& out) const {
  out.clear();
  // Runs over the whole capacity of the set, a multiple of 8, and not over the number of entries.
  int bits = static_cast<int>(obtained_.size() * 8);
  for (int n = 0; n < bits; ++n)
    if (TestBit(obtained_, n) && !TestBit(read_, n)) out.push_back(n);
  for (int n = 0; n < bits; ++n)
    if (TestBit(obtained_, n) && TestBit(read_, n)) out.push_back(n);
}

std::string CAdviceControl::GetTitle(int number) const {
  if (number == -1) return SJ("#nアドバイスはまだありません");
  if (number < 0 || static_cast<size_t>(number) >= entries_.size()) return {};
  if (!IsObtained(number)) return SJ("？");
  if (IsRead(number)) return entries_[number].title;
  return "#3" + entries_[number].title;
}

const std::vector<std::string>& CAdviceControl::Open(int number, SGameResource& game) {
  if (number < 0 || !IsObtained(number) || static_cast<size_t>(number) >= entries_.size())
    return EmptyPages();
  if (game.playMode == SGameResource::kPlayModeNormal && !IsRead(number)) {
    SetBit(read_, number, true);
    SaveRead();
  }
  // The reference points into the entries, so parsing a text again invalidates it.
  return entries_[number].pages;
}
