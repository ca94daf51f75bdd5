// The recovery record "backup.log": five CR LF separated lines (mode, "0", page, file
// path, latest backup path). Written by every open, save and backup, deleted at a normal
// exit; finding it at start means the last run did not end normally.
#pragma once

#include <string>

inline constexpr const char* kBackupLogName = "backup.log";

struct SBackupLog {
  bool dungeonMode = true;
  int currentPage = 0;
  std::string filePath;    // without extension; may be empty
  std::string backupPath;  // without extension; empty when written by an open or a save

  std::string ToText() const;
  // Parses the record; false when it has fewer than five lines (nothing to restore). The
  // page is clamped to the nine pages.
  bool FromText(const std::string& text);
  // The path to open: the backup path, or the file path when there is no backup, with
  // ".dat" (dungeon) or ".txt" appended; empty when both paths are empty.
  std::string RestorePath() const;
};

// 0 written, non-zero when the record could not be written.
[[nodiscard]] int WriteBackupLogFile(const SBackupLog& log);
// False when there is no readable record.
bool ReadBackupLogFile(SBackupLog& log);
void DeleteBackupLog();
