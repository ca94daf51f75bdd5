/*
 * Converts the settings to and from the bytes of the settings file and carries them through the
 * settings dialog. ToBytes and FromBytes form a pair: fields have no tags, so both must handle
 * them in the same order and with the same widths. LoadConfig and SaveConfig add the file access.
 * The dialog model takes a copy of five settings and changes the record only in ApplyTo, so
 * dropping the model leaves the settings as they were.
 */
#include "editor/core/config_data.h"

#include <algorithm>

#include "editor/core/byte_stream.h"
#include "editor/core/editor_file.h"
#include "editor/core/page_set.h"
#include "platform/sjis.h"

SConfigData::SConfigData() {
  font.faceName = SJ("ＭＳ Ｐゴシック");
  // The member defaults are already set here, so this gives 11 + 4 = 15.
  font.height = fontSize + 4;
  font.width = 0;
  faceName = font.faceName;
}

std::string SConfigData::ToBytes() const {
  CByteWriter w;
  w.U32(kVersion);
  w.Bool(maximized);
  w.I32(windowLeft);
  w.I32(windowTop);
  w.I32(width);
  w.I32(height);
  w.Bool(loadLastFile);
  w.I32(lastPage);
  w.Str(lastFile);
  w.Bool(spareFlag);
  w.I32(backupInterval);
  w.Bool(backupIntoOneName);
  w.Bool(backupAtExit);
  w.I32(spareCount);
  w.Bool(chartShowsRates);
  w.I32(fontSize);
  w.I32(font.height);
  w.I32(font.width);
  w.I32(font.escapement);
  w.I32(font.orientation);
  w.I32(font.weight);
  w.U8(font.italic);
  w.U8(font.underline);
  w.U8(font.strikeOut);
  w.U8(font.charSet);
  w.U8(font.outPrecision);
  w.U8(font.clipPrecision);
  w.U8(font.quality);
  w.U8(font.pitchAndFamily);
  w.StrVector(recentDungeons);
  w.StrVector(recentFiles);
  // Must stay the last write: FromBytes checks the sum first and then cuts these two bytes off.
  w.AppendByteSum();
  return w.bytes();
}

int SConfigData::FromBytes(const std::string& bytes) {
  if (!VerifyTrailingByteSum(bytes)) return 2;
  // Needs the check above to have rejected anything shorter than two bytes, or the subtraction
  // would wrap around.
  std::string body = bytes.substr(0, bytes.size() - 2);
  CByteReader r(body);
  uint32_t version = r.U32();
  if (!r.ok()) return 4;
  if (version != kVersion) return 3;
  // Reads into a copy, so a failure half-way leaves the record unchanged, and the face name, which
  // the file lacks, carries over from the current record.
  SConfigData c = *this;
  c.maximized = r.Bool();
  c.windowLeft = r.I32();
  c.windowTop = r.I32();
  c.width = r.I32();
  c.height = r.I32();
  c.loadLastFile = r.Bool();
  c.lastPage = r.I32();
  c.lastFile = r.Str();
  c.spareFlag = r.Bool();
  c.backupInterval = r.I32();
  c.backupIntoOneName = r.Bool();
  c.backupAtExit = r.Bool();
  c.spareCount = r.I32();
  c.chartShowsRates = r.Bool();
  c.fontSize = r.I32();
  c.font.height = r.I32();
  c.font.width = r.I32();
  c.font.escapement = r.I32();
  c.font.orientation = r.I32();
  c.font.weight = r.I32();
  c.font.italic = r.U8();
  c.font.underline = r.U8();
  c.font.strikeOut = r.U8();
  c.font.charSet = r.U8();
  c.font.outPrecision = r.U8();
  c.font.clipPrecision = r.U8();
  c.font.quality = r.U8();
  c.font.pitchAndFamily = r.U8();
  c.recentDungeons = r.StrVector();
  c.recentFiles = r.StrVector();
  // The only check after the field reads; it relies on the reader remembering an earlier failure.
  if (!r.ok()) return 4;
  // Values from the file are checked before use: the page is one of the nine, a font size
  // of 0 or less means none was chosen, the lists hold at most ten entries.
  c.lastPage = ClampPage(c.lastPage);
  if (c.fontSize <= 0) c.fontSize = kDefaultFontSize;
  if (c.recentDungeons.size() > kMaxRecent) c.recentDungeons.resize(kMaxRecent);
  if (c.recentFiles.size() > kMaxRecent) c.recentFiles.resize(kMaxRecent);
  // The face name is not stored: the sheet font gets the face the record holds.
  c.font.faceName = c.faceName;
  *this = std::move(c);
  return 0;
}

int LoadConfig(SConfigData& config, const std::string& path) {
  std::string bytes;
  if (EditorReadPlainFile(path, bytes) != 0) return 1;
  return config.FromBytes(bytes);
}

int SaveConfig(SConfigData& config, const std::string& path) {
  // FromBytes gives the font the face held in faceName, so the copy must follow the font's current
  // face.
  config.faceName = config.font.faceName;
  return EditorWriteFile(path, config.ToBytes()) == 0 ? 0 : 1;
}

void AddRecentPath(std::vector<std::string>& list, const std::string& path) {
  // Adding B to A, B, C gives B, A, C. The path must not be a reference into the list itself, as
  // erasing shifts the entries before it is inserted.
  std::erase(list, path);
  list.insert(list.begin(), path);
  if (list.size() > SConfigData::kMaxRecent) list.resize(SConfigData::kMaxRecent);
}

int ParseDialogNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Clamping after each digit keeps the next step at 21474836479 or less, well within long long.
    // Negative numbers therefore stop at -2147483647.
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;  // saturate rather than overflow
  }
  return static_cast<int>(negative ? -v : v);
}

SSettingsDialogModel SSettingsDialogModel::FromConfig(const SConfigData& config) {
  SSettingsDialogModel m;
  m.backupIntervalText = std::to_string(config.backupInterval);
  m.loadLastFile = config.loadLastFile;
  m.backupIntoOneName = config.backupIntoOneName;
  m.backupAtExit = config.backupAtExit;
  m.chartShowsRates = config.chartShowsRates;
  return m;
}

void SSettingsDialogModel::ApplyTo(SConfigData& config) const {
  // An empty field gives 0, which means no automatic backup.
  config.backupInterval = ParseDialogNumber(backupIntervalText.substr(0, 255));
  config.loadLastFile = loadLastFile;
  config.backupIntoOneName = backupIntoOneName;
  config.backupAtExit = backupAtExit;
  config.chartShowsRates = chartShowsRates;
}
