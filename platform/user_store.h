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
  // Holds the store for this process alone until Unlock, so that a value read and a value
  // written from it belong together while other processes (a second start of the game) use
  // the same store. Waits for a holder in another process. 0, or 1 when no lock could be
  // taken (the caller goes on unlocked). Not re-entrant.
  virtual int Lock() = 0;
  virtual void Unlock() = 0;
};

// Holds a store's lock for a scope.
class CUserStoreLock {
 public:
  explicit CUserStoreLock(IUserStore& store) : store_(store), held_(store.Lock() == 0) {}
  ~CUserStoreLock() {
    if (held_) store_.Unlock();
  }
  CUserStoreLock(const CUserStoreLock&) = delete;
  CUserStoreLock& operator=(const CUserStoreLock&) = delete;
  bool Held() const { return held_; }

 private:
  IUserStore& store_;
  bool held_;
};

// The store file "<folder>/<application>.ini"; an empty folder means the user's config
// folder ($XDG_CONFIG_HOME or ~/.config) + "/Orlend". Part of the GUI layer (platform/gui).
std::unique_ptr<IUserStore> MakeFileUserStore(const std::string& folderUtf8 = {},
                                              const std::string& application = "velmira");
// Headless form: kept in memory only.
std::unique_ptr<IUserStore> MakeMemoryUserStore();

// Registry-style keys use backslashes; both separators name the same key ("a\\b" is "a/b").
std::string NormalizeUserStoreKey(std::string key);

// The store GetUserStore makes when none was set. The GUI layer installs the file store with
// the GUI application (EnsureGuiApplication), so the programs keep their settings in the
// user's config folder; a program without one (the simulator, a test) keeps them in memory.
using UserStoreMaker = std::unique_ptr<IUserStore> (*)();
void SetDefaultUserStoreMaker(UserStoreMaker maker);

// The process-wide store. Until one is set, the first call makes the default store.
IUserStore& GetUserStore();
void SetUserStore(std::unique_ptr<IUserStore> store);

}  // namespace platform
