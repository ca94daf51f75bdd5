// A small per-user key-value store in place of the registry. It lives in the user's
// config folder, outside the game folder, so copying the game's save folder does not copy
// it. Keys are ASCII paths such as "Software/Orlend/velmira/Resume"; a backslash separates
// like a slash, so registry-style keys name the same entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class IUserStore {
 public:
  virtual ~IUserStore() = default;
  // Each getter returns 0 and fills `out`, or 1 when the key is missing (out unchanged),
  // or 2 when the stored value has another type.
  virtual int GetInt(const std::string& key, int64_t& out) = 0;
  virtual int GetString(const std::string& key, std::string& out) = 0;
  virtual int GetBytes(const std::string& key, std::vector<uint8_t>& out) = 0;
  // Setters and Remove return 0, or 1 when the store cannot be written.
  virtual int SetInt(const std::string& key, int64_t value) = 0;
  virtual int SetString(const std::string& key, const std::string& value) = 0;
  virtual int SetBytes(const std::string& key, const std::vector<uint8_t>& value) = 0;
  // Removing a missing key succeeds.
  virtual int Remove(const std::string& key) = 0;
  // Writes pending changes to disk. 0 or 1.
  [[nodiscard]] virtual int Flush() = 0;
};

// The store file "<folder>/<application>.ini"; an empty folder means the user's config
// folder ($XDG_CONFIG_HOME or ~/.config) + "/Orlend".
std::unique_ptr<IUserStore> MakeFileUserStore(const std::string& folderUtf8 = {},
                                              const std::string& application = "velmira");
// Headless form: kept in memory only.
std::unique_ptr<IUserStore> MakeMemoryUserStore();

// The process-wide store. Until one is set, the first call makes the file store.
IUserStore& GetUserStore();
void SetUserStore(std::unique_ptr<IUserStore> store);

}  // namespace platform
