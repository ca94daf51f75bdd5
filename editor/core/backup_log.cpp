/*
 * Turns the recovery record into text and back, and writes, reads and deletes its file. ToText and
 * FromText must agree on the order of the lines, since the fields are found by position alone.
 * RestorePath then picks the file to open from the fields read.
 */
#include "editor/core/backup_log.h"

#include <vector>

#include "editor/core/editor_file.h"
#include "editor/core/page_set.h"

namespace {
// Decimal as the record stores it: optional sign and digits; anything else reads as 0.
int ParseNumber(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Capping after each digit keeps a long run of digits from overflowing and lets the result fit
    // an int.
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -v : v);
}
}  // namespace

std::string SBackupLog::ToText() const {
  return std::string(dungeonMode ? "1" : "0") + "\r\n0\r\n" + std::to_string(currentPage) +
         "\r\n" + filePath + "\r\n" + backupPath;
}

bool SBackupLog::FromText(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  for (;;) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      // The rest after the last CR LF counts as a line even when empty, so a record with no backup
      // path still has five.
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  // Checked before any field is set, so a short record leaves the object unchanged.
  if (lines.size() < 5) return false;
  dungeonMode = ParseNumber(lines[0]) == 1;
  currentPage = ClampPage(ParseNumber(lines[2]));
  filePath = lines[3];
  backupPath = lines[4];
  return true;
}

std::string SBackupLog::RestorePath() const {
  const std::string& path = backupPath.empty() ? filePath : backupPath;
  if (path.empty()) return std::string();
  return path + (dungeonMode ? ".dat" : ".txt");
}

int WriteBackupLogFile(const SBackupLog& log) {
  return EditorWriteFile(kBackupLogName, log.ToText());
}

bool ReadBackupLogFile(SBackupLog& log) {
  std::string text;
  if (EditorReadPlainFile(kBackupLogName, text) != 0) return false;
  return log.FromText(text);
}

void DeleteBackupLog() { EditorDeleteFile(kBackupLogName); }
