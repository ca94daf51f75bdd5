#include "shell/settings_file.h"

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/sjis.h"
#include "platform/user_store.h"
#include "shell/check_value.h"
#include "shell/error_log.h"
#include "shell/file.h"

namespace {

// Reads a whole file. 0, or 1 when it cannot be read.
int ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  CSerialize ar;
  if (ar.LoadFile(path) != 0) return 1;
  bytes = std::move(ar.GetBuffer());
  return 0;
}

// Takes a file image into the archive for reading and checks its check value: 0, or 2
// when it is damaged.
int OpenChecked(std::vector<uint8_t> bytes, CSerialize& ar) {
  if (!VerifyAndStripCrc(bytes)) return 2;
  ar.GetBuffer() = std::move(bytes);
  ar.SetStoring(false);
  return 0;
}

int SaveChecked(const std::string& path, CSerialize& ar) {
  AppendSaveCrc(ar.GetBuffer());
  return ar.SaveFile(path) == 0 ? 0 : 1;
}

}  // namespace

std::string GetRuleConfigPath(const std::string& folder) {
  return (folder.empty() ? std::string("save") : folder) + "\\rule.cfg";
}

std::string ResumeMirrorKey(int32_t slot) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d", static_cast<int>(slot));
  return std::string("Software/Orlend/velmira/") + name;
}

std::string PreviousResumeMirrorKey(int32_t slot) { return ResumeMirrorKey(slot) + "Previous"; }

std::string SettingsCopyPath(const std::string& path) { return path + ".bak"; }

std::string RegistrySlotOwnerKey(int32_t slot) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d", static_cast<int>(slot));
  return std::string("Software/Orlend/velmira/Folders/") + name;
}

std::string NextRegistrySlotKey() { return "Software/Orlend/velmira/NextSlot"; }

namespace {

// The folder as one text for every way of naming it (relative, "..", links).
std::string FolderIdentity(const std::string& folder) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::weakly_canonical(
      std::filesystem::absolute(folder.empty() ? std::string(".") : folder, ec), ec);
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// An owner is still in use while its folder holds its settings file, or the copy its next
// start reads in place of a lost file.
bool OwnerInUse(const std::string& owner) {
  std::error_code ec;
  const std::filesystem::path save = std::filesystem::path(owner) / "save";
  return std::filesystem::is_regular_file(save / "main.cfg", ec) ||
         std::filesystem::is_regular_file(save / "main.cfg.bak", ec);
}

}  // namespace

int ClaimRegistrySlot(SGlobalConfig& config, const std::string& folder) {
  platform::IUserStore& store = platform::GetUserStore();
  // Two copies of the game started together each read the owners and the counter and then
  // write them: without one lock across both, each takes the same slot and one copy's
  // resume stamps are later refused against the other's mirror.
  platform::CUserStoreLock lock(store);
  if (!lock.Held()) LogFailure("the per-user settings store could not be locked");
  const std::string self = FolderIdentity(folder);
  bool foreign = false;
  if (config.registrySlot >= 0) {
    std::string owner;
    const int found = store.GetString(RegistrySlotOwnerKey(config.registrySlot), owner);
    if (found == 0 && owner == self) return 0;
    if (found != 0 || !OwnerInUse(owner))
      return store.SetString(RegistrySlotOwnerKey(config.registrySlot), self) == 0 ? 0 : 1;
    foreign = true;
  }
  // The slot this folder was given before (its main.cfg was deleted since), else one whose
  // folder is gone (so the store keeps one value for each folder in use, however many
  // folders come and go), else a new one.
  int64_t next = 0;
  if (store.GetInt(NextRegistrySlotKey(), next) != 0 || next < 0 || next > 9999) next = 0;
  int32_t slot = -1, free = -1;
  for (int32_t n = 0; n < next && slot < 0; ++n) {
    std::string owner;
    const bool bound = store.GetString(RegistrySlotOwnerKey(n), owner) == 0;
    if (bound && owner == self) slot = n;
    else if (free < 0 && n != config.registrySlot && (!bound || !OwnerInUse(owner))) free = n;
  }
  if (slot < 0) slot = free;
  if (slot < 0) {
    // A number no folder holds, also when the counter was lost.
    for (int32_t n = static_cast<int32_t>(next);; ++n) {
      std::string owner;
      if (store.GetString(RegistrySlotOwnerKey(n), owner) != 0) {
        slot = n;
        break;
      }
    }
    if (store.SetInt(NextRegistrySlotKey(), slot + 1) != 0) return 1;
  }
  if (store.SetString(RegistrySlotOwnerKey(slot), self) != 0) return 1;
  config.registrySlot = slot;
  // The stamps of a folder still in use are that folder's: a copy starts without them.
  if (foreign) config.ResumeStamps.clear();
  if (!config.FilePath.empty() && config.Save() != 0) LogFailure("the global settings could not be written");
  return 0;
}

// main.cfg: version, record, the resume stamps, the mirror-failed flag, check value.
int SGlobalConfig::Save() {
  CSerialize ar;
  uint32_t version = kMainConfigVersion;
  ar.Serialize(version);
  ar.Serialize(static_cast<IArchive&>(*this));
  uint32_t count = static_cast<uint32_t>(ResumeStamps.size());
  ar.Serialize(count);
  uint32_t total = 0;
  for (auto& [key, stamp] : ResumeStamps) {
    uint32_t k = static_cast<uint32_t>(key);
    uint8_t pending = stamp.Pending ? 1 : 0;
    int32_t value = stamp.Stamp;
    ar.Serialize(k);
    ar.Serialize(pending);
    ar.Serialize(value);
    total += static_cast<uint32_t>(value);
  }
  if (count > 0) {
    // The mirror makes a main.cfg copied from elsewhere lose its stamps. It holds the total
    // of the file on disk as the previous value before the new total goes in, so at every
    // point until the new file has replaced the old one, one of the two is the file's.
    platform::IUserStore& store = platform::GetUserStore();
    registryFailed = store.SetInt(PreviousResumeMirrorKey(registrySlot), WrittenTotal) != 0 ||
                     store.SetInt(ResumeMirrorKey(registrySlot), total) != 0 || store.Flush() != 0;
  }
  ar.Serialize(registryFailed);
  AppendSaveCrc(ar.GetBuffer());
  if (ar.SaveFile(FilePath) != 0) return 1;
  WrittenTotal = total;
  // The copy follows the file it copies: a kill between the two leaves the file whole,
  // and damage to the file later finds the copy of what it last held.
  const std::string copyPath = SettingsCopyPath(FilePath);
  if (ar.SaveFile(copyPath) == 0) {
    CopyFailureShown = false;
    return 0;
  }
  LogFailure("the copy of %s could not be written", FilePath.c_str());
  if (!CopyFailureShown) {
    CopyFailureShown = true;
    std::string shown = copyPath;
    // A separator is a "\\" of its own; a trail byte 0x5C of a name stays.
    for (size_t i = 0; i < shown.size(); i += sjis::IsLeadByte(static_cast<unsigned char>(shown[i])) ? 2 : 1)
      if (shown[i] == '\\') shown[i] = '/';
    ShowErrorBox(SJ("セーブデータの保存に失敗しました。") + "\n" + shown);
  }
  return 0;
}

int SGlobalConfig::Load(const std::string& path) {
  FilePath = path;
  RecoveredFrom.clear();
  RecoveredMissing = false;
  std::vector<uint8_t> bytes;
  const bool read = ReadWhole(path, bytes) == 0;
  const int loaded = read ? LoadFromBuffer(std::move(bytes)) : 1;
  if (loaded == 0) return 0;
  // One damaged byte, or the file gone, must not cost the suspended runs and the settings:
  // the last good copy is read instead (its stamps still answer to the mirror), and the
  // player is told. A first start has neither.
  std::vector<uint8_t> copy;
  if (ReadWhole(SettingsCopyPath(path), copy) != 0 || LoadFromBuffer(std::move(copy)) != 0) return loaded;
  FilePath = path;
  RecoveredFrom = path;
  std::error_code ec;
  RecoveredMissing = !read && !std::filesystem::exists(ToNativePath(path), ec);
  LogFailure("%s was %s; its last good copy was read", path.c_str(), RecoveredMissing ? "missing" : "damaged");
  return 0;
}

int SGlobalConfig::LoadFromBuffer(std::vector<uint8_t> bytes) {
  CSerialize ar;
  int r = OpenChecked(std::move(bytes), ar);
  if (r != 0) return r;
  SGlobalConfig loaded = *this;
  uint32_t version = 0;
  ar.Serialize(version);
  ar.Serialize(static_cast<IArchive&>(loaded));
  uint32_t count = 0;
  ar.Serialize(count);
  loaded.ResumeStamps.clear();
  uint32_t total = 0;
  for (uint32_t i = 0; i < count && !ar.IsFailed(); ++i) {
    uint32_t key = 0;
    uint8_t pending = 0;
    int32_t stamp = 0;
    ar.Serialize(key);
    ar.Serialize(pending);
    ar.Serialize(stamp);
    if (ar.IsFailed()) break;
    total += static_cast<uint32_t>(stamp);
    loaded.ResumeStamps.emplace(static_cast<int32_t>(key), SResumeStamp{pending != 0, stamp});
  }
  ar.Serialize(loaded.registryFailed);
  if (ar.IsFailed()) return 2;
  if (!loaded.registryFailed && count >= 1) {
    platform::IUserStore& store = platform::GetUserStore();
    int64_t mirror = 0, previous = 0;
    const bool current = store.GetInt(ResumeMirrorKey(loaded.registrySlot), mirror) == 0 &&
                         static_cast<uint32_t>(mirror) == total;
    // The file that was on disk while a newer one was being written (the program was
    // killed before the rename): its stamps are the ones the mirror held before.
    const bool older = !current && store.GetInt(PreviousResumeMirrorKey(loaded.registrySlot), previous) == 0 &&
                       static_cast<uint32_t>(previous) == total;
    if (!current && !older) loaded.ResumeStamps.clear();
  }
  loaded.WrittenTotal = 0;
  for (const auto& [key, stamp] : loaded.ResumeStamps) loaded.WrittenTotal += static_cast<uint32_t>(stamp.Stamp);
  *this = std::move(loaded);
  return 0;
}

// graphic.cfg: version, record, check value.
int SGraphicConfig::Save() {
  CSerialize ar;
  uint32_t version = kGraphicConfigVersion;
  ar.Serialize(version);
  ar.Serialize(static_cast<IArchive&>(*this));
  return SaveChecked(FilePath, ar);
}

int SGraphicConfig::Load(const std::string& path) {
  FilePath = path;
  std::vector<uint8_t> bytes;
  if (ReadWhole(path, bytes) != 0) return 1;
  return LoadFromBuffer(std::move(bytes));
}

int SGraphicConfig::LoadFromBuffer(std::vector<uint8_t> bytes) {
  CSerialize ar;
  int r = OpenChecked(std::move(bytes), ar);
  if (r != 0) return r;
  SGraphicConfig loaded = *this;
  uint32_t version = 0;
  ar.Serialize(version);
  ar.Serialize(static_cast<IArchive&>(loaded));
  if (ar.IsFailed()) return 2;
  *this = std::move(loaded);
  return 0;
}

// game.cfg: version, record, item menu mode and the three foot-menu switches (from
// version 1 and 2 on), check value.
int SGameConfig::Save() {
  CSerialize ar;
  uint32_t version = kGameConfigVersion;
  ar.Serialize(version);
  ar.Serialize(static_cast<IArchive&>(*this));
  ar.Serialize(itemMenuMode);
  uint8_t b1 = useOnTop ? 1 : 0, b2 = secondRowCursor ? 1 : 0, b3 = onlyWithTwoLines ? 1 : 0;
  ar.Serialize(b1);
  ar.Serialize(b2);
  ar.Serialize(b3);
  return SaveChecked(FilePath, ar);
}

int SGameConfig::Load(const std::string& path) {
  FilePath = path;
  std::vector<uint8_t> bytes;
  if (ReadWhole(path, bytes) != 0) return 1;
  return LoadFromBuffer(std::move(bytes));
}

int SGameConfig::LoadFromBuffer(std::vector<uint8_t> bytes) {
  CSerialize ar;
  int r = OpenChecked(std::move(bytes), ar);
  if (r != 0) return r;
  SGameConfig loaded = *this;
  uint32_t version = 0;
  ar.Serialize(version);
  ar.Serialize(static_cast<IArchive&>(loaded));
  if (version >= 1) ar.Serialize(loaded.itemMenuMode);
  if (version >= 2) {
    uint8_t b1 = 0, b2 = 0, b3 = 0;
    ar.Serialize(b1);
    ar.Serialize(b2);
    ar.Serialize(b3);
    loaded.useOnTop = b1 != 0;
    loaded.secondRowCursor = b2 != 0;
    loaded.onlyWithTwoLines = b3 != 0;
  }
  if (ar.IsFailed()) return 2;
  *this = std::move(loaded);
  return 0;
}

// rule.cfg: version, record, magic gain rate (from version 1 on), check value.
std::vector<uint8_t> SSpecialRule::FileBytes() const {
  SSpecialRule copy = *this;  // Serialize corrects the values it passes
  CSerialize ar;
  uint32_t version = kRuleConfigVersion;
  ar.Serialize(version);
  ar.Serialize(static_cast<IArchive&>(copy));
  uint32_t rate = static_cast<uint32_t>(copy.magicGainRate);
  ar.Serialize(rate);
  AppendSaveCrc(ar.GetBuffer());
  return std::move(ar.GetBuffer());
}

int SSpecialRule::Save(const std::string& path) const {
  const std::vector<uint8_t> bytes = FileBytes();
  return CFile().WriteBytes(path.empty() ? std::string(kRuleConfigPath) : path, bytes) == 0 ? 0 : 1;
}

int SSpecialRule::Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (ReadWhole(path.empty() ? std::string(kRuleConfigPath) : path, bytes) != 0) return 1;
  return LoadFromBuffer(std::move(bytes));
}

int SSpecialRule::LoadFromBuffer(std::vector<uint8_t> bytes) {
  CSerialize ar;
  int r = OpenChecked(std::move(bytes), ar);
  if (r != 0) return r;
  SSpecialRule loaded = *this;
  uint32_t version = 0;
  ar.Serialize(version);
  ar.Serialize(static_cast<IArchive&>(loaded));
  if (version >= 1) {
    uint32_t rate = 0;
    ar.Serialize(rate);
    if (!ar.IsFailed()) loaded.magicGainRate = static_cast<int32_t>(rate);
  }
  if (ar.IsFailed()) return 2;
  if (loaded.magicGainRate < 0) loaded.magicGainRate = 0;
  if (loaded.magicGainRate > 100) loaded.magicGainRate = 100;
  *this = std::move(loaded);
  return 0;
}

SGlobalConfig& GetGlobalConfig() {
  static SGlobalConfig config;
  return config;
}

SGraphicConfig& GetGraphicConfig() {
  static SGraphicConfig config;
  return config;
}

SGameConfig& GetGameConfig() {
  static SGameConfig config;
  return config;
}

SGameConfig& GetSavedGameConfig() {
  static SGameConfig config;
  return config;
}

SSpecialRule& GetSpecialRule() {
  static SSpecialRule config;
  return config;
}
