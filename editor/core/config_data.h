// The editor's settings: window placement, sheet font, options, last file and page, and
// the recent lists, stored in "main.cfg" in the program folder (little-endian, ending with
// the 16-bit byte sum, replaced atomically).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The sheet font as the settings file stores it (the face name is not stored).
struct SLogFont {
  int32_t height = 15;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 400;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 128;  // Shift-JIS
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0x22;  // variable pitch, sans serif
  std::string faceName;           // CP932, at most 31 bytes

  bool operator==(const SLogFont&) const = default;
};

struct SConfigData {
  static constexpr int kUnsetPosition = 0xFFFFFF;
  static constexpr int kDefaultFontSize = 11;
  static constexpr size_t kMaxRecent = 10;
  static constexpr uint32_t kVersion = 1;

  bool maximized = false;
  int windowLeft = kUnsetPosition;  // 0xFFFFFF = not set (the system places the window)
  int windowTop = kUnsetPosition;
  int width = 640;
  int height = 480;
  int fontSize = kDefaultFontSize;
  SLogFont font;
  std::string faceName;  // copy of the font's face name
  bool loadLastFile = true;
  int lastPage = 0;
  std::string lastFile;  // with ".dat" or ".txt"
  bool spareFlag = false;
  int backupInterval = 10;  // 0 or less = never
  bool backupIntoOneName = false;
  bool backupAtExit = false;
  bool chartShowsRates = false;
  int spareCount = 10;
  std::vector<std::string> recentDungeons;  // newest first, paths without extension
  std::vector<std::string> recentFiles;

  SConfigData();

  // The file bytes (version, fields, byte sum).
  std::string ToBytes() const;
  // 0 loaded, 2 byte sum wrong, 3 version not 1, 4 malformed; on failure unchanged.
  int FromBytes(const std::string& bytes);

  bool operator==(const SConfigData&) const = default;
};

inline constexpr const char* kConfigFileName = "main.cfg";

// 0 loaded, 1 missing or unreadable, 2 byte sum wrong, 3 version not 1 (4 malformed); on
// any failure the record keeps what it held.
int LoadConfig(SConfigData& config, const std::string& path = kConfigFileName);
// 0 written, 1 the write failed.
[[nodiscard]] int SaveConfig(SConfigData& config, const std::string& path = kConfigFileName);

// Puts the path at the front, removing an equal entry; keeps at most ten entries.
void AddRecentPath(std::vector<std::string>& list, const std::string& path);

// Decimal number as typed into the editor's dialogs: an optional leading "-", digits up
// to the first other character; no digit gives 0.
int ParseDialogNumber(std::string_view text);

// Model of the settings dialog: filled from the settings, read back on OK.
struct SSettingsDialogModel {
  std::string backupIntervalText;
  bool loadLastFile = true;
  bool backupIntoOneName = false;
  bool backupAtExit = false;
  bool chartShowsRates = false;

  static SSettingsDialogModel FromConfig(const SConfigData& config);
  // Stores the values into the settings (the interval text read as a number).
  void ApplyTo(SConfigData& config) const;
};
