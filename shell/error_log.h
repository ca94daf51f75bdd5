// Two ways of telling the user about failures: data errors (a bad cell, an unknown name)
// go with file and line into a log file the user can open later; failures that stop an
// operation are shown at once in a modal box titled "エラー".
#pragma once

#include <set>
#include <string>
#include <string_view>

// Writes "ErrorLog.txt" (or another log file, relative to the base folder). The first
// entry of each log object starts the file afresh with a date line; later entries are
// appended. The text is UTF-8 and names files with "/"; every line ends with CR LF. Entries that cannot be written are dropped
// silently and the next entry tries to start the file again.
class CErrorLog {
 public:
  CErrorLog() = default;

  // Starts a new log file: the next entry rewrites it. Clears the source and forgets the
  // entries written so far.
  void SetLogFile(std::string_view name);
  // The data file and line later reports refer to; a line of -1 means no source.
  void SetSource(int line, std::string_view fileName);
  // "<file> line <n>:<message>", or the message alone without a source. An entry with a
  // source that this log file already holds is not written again.
  void Report(std::string_view message);
  // Report with "(<detail>)" after the message; without a source the detail is dropped.
  void ReportDetail(std::string_view message, std::string_view detail);
  // The text as one entry, with no prefix.
  void WriteLine(std::string_view text);

  const std::string& GetLogFile() const { return logFile_; }
  int GetLine() const { return line_; }
  const std::string& GetSourceFile() const { return sourceFile_; }
  bool IsFirstWrite() const { return firstWrite_; }

  // Entries are written only while true; loaders switch it off around work whose
  // errors must not be logged (built-in dungeons).
  bool enabled = true;

  // Entries go to the text (each with its date line and CR LF, as the file would get them)
  // instead of the file while set; null writes the file again. For work that must not
  // touch the disk for each entry (a parser run millions of times).
  void KeepInMemory(std::string* text) { memory_ = text; }

 private:
  // Report, with "(<detail>)" after the message when withDetail.
  void ReportEntry(std::string_view message, std::string_view detail, bool withDetail);
  // True when the entry went into the file.
  bool Write(std::string_view entry);

  bool firstWrite_ = true;
  std::set<std::string> written_;  // the entries with a source written into this file
  std::string logFile_ = "ErrorLog.txt";
  int line_ = -1;
  std::string sourceFile_;
  std::string* memory_ = nullptr;
};

// A run-time failure that has no message for the player (a record that could not be
// written): one line "velmira: <text>" on the standard error stream, in UTF-8 with "/"
// between folders. printf-style; the text and its arguments are CP932.
void LogFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A modal box with the text, the caption "エラー" and one OK button, shown through the
// current message-box service; returns when the user has closed it. Texts are CP932.
void ShowErrorBox(std::string_view text);
// The same box showing the value in signed decimal.
void ShowErrorNumber(int value);
void ShowErrorString(const std::string& text);

// printf-style formatting into a 128-byte buffer: at most 127 bytes and a 0, cut so that
// no two-byte character is split. Returns the buffer.
char* FormatText128(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
