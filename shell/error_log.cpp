#include "shell/error_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/message_box.h"
#include "platform/sjis.h"
#include "shell/file.h"

void CErrorLog::SetLogFile(std::string_view name) {
  logFile_ = std::string(name);
  firstWrite_ = true;
  line_ = -1;
  sourceFile_.clear();
  written_.clear();
}

void CErrorLog::SetSource(int line, std::string_view fileName) {
  line_ = line;
  // Set for every line a table reads: the name's storage is kept from line to line.
  sourceFile_.assign(fileName);
}

void CErrorLog::Report(std::string_view message) { ReportEntry(message, {}, false); }

void CErrorLog::ReportDetail(std::string_view message, std::string_view detail) {
  ReportEntry(message, detail, true);
}

void CErrorLog::ReportEntry(std::string_view message, std::string_view detail, bool withDetail) {
  if (!enabled) return;  // nothing would be written: the entry is not even built
  if (line_ < 0) {
    Write(message);
    return;
  }
  // The entry is built once at its full size: a parser fed a long line of faults reports
  // one entry per character, each holding the rest of the line, so copies add up.
  const std::string number = std::to_string(line_);
  std::string entry;
  entry.reserve(sourceFile_.size() + 6 + number.size() + 1 + message.size() +
                (withDetail ? detail.size() + 2 : 0));
  // The file is named as this platform writes paths.
  entry += ShownPath(sourceFile_);
  entry += " line ";
  entry += number;
  entry += ':';
  entry += message;
  if (withDetail) {
    entry += '(';
    entry += detail;
    entry += ')';
  }
  // A run reads the same table text more than once (its start, then each floor); the
  // log names each fault of a line once.
  if (written_.count(entry) != 0) return;
  if (Write(entry)) written_.insert(std::move(entry));
}

void CErrorLog::WriteLine(std::string_view text) { Write(text); }

bool CErrorLog::Write(std::string_view entry) {
  if (!enabled) return false;
  CFile file;
  if (memory_ == nullptr && file.Open(logFile_, firstWrite_ ? "w" : "a") != 0) return false;
  std::string date;
  if (firstWrite_) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%4d/%02d/%02d %d:%02d:%02d\r\n", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    date = text;
  }
  // The log is read with this platform's tools: its text is UTF-8.
  const std::string line = sjis::ToUtf8(entry);
  if (memory_ != nullptr) {
    if (firstWrite_) memory_->clear();
    memory_->append(date).append(line).append("\r\n");
    firstWrite_ = false;
    return true;
  }
  std::string text;
  text.reserve(date.size() + line.size() + 2);
  text.append(date).append(line).append("\r\n");
  bool ok = file.Print(text) == 0;
  ok = file.Close() == 0 && ok;
  // A log that could not be started is tried afresh with the next entry.
  if (ok) firstWrite_ = false;
  return ok;
}

void LogFailure(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The names in the text are the program's own (CP932, "\\" between folders); the
  // stream is read on this platform, in UTF-8 with "/".
  std::fprintf(stderr, "velmira: %s\n", sjis::ToUtf8(ShownPath(text)).c_str());
}

void ShowErrorBox(std::string_view text) {
  platform::ShowMessageBox(std::string(text), SJ("エラー"), platform::MessageBoxButtons::kOk,
                           platform::MessageBoxIcon::kError);
}

void ShowErrorNumber(int value) { ShowErrorBox(std::to_string(value)); }

void ShowErrorString(const std::string& text) { ShowErrorBox(text); }

char* FormatText128(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, 128, format, args);
  va_end(args);
  if (n < 0) {
    buffer[0] = '\0';
    return buffer;
  }
  size_t len = static_cast<size_t>(n) < 127 ? static_cast<size_t>(n) : 127;
  // A cut in the middle of a two-byte character would leave a stray lead byte.
  size_t keep = 0;
  while (keep < len) {
    size_t step = sjis::IsLeadByte(static_cast<unsigned char>(buffer[keep])) ? 2 : 1;
    if (keep + step > len) break;
    keep += step;
  }
  buffer[keep] = '\0';
  return buffer;
}
