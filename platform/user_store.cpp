/*
 * Keeps typed values in a map in memory and hands out the one store the process shares. Every
 * access to the map goes through the same key normalization, so both separator styles reach one
 * entry. The shared store is made on the first GetUserStore call, so a default maker or a store of
 * one's own has to be installed before that call to be the one it returns.
 */
#include "platform/user_store.h"

#include <map>
#include <mutex>
#include <variant>

namespace platform {

std::string NormalizeUserStoreKey(std::string key) {
  for (char& c : key)
    if (c == '\\') c = '/';
  return key;
}

namespace {

std::string NormalizeKey(std::string key) { return NormalizeUserStoreKey(std::move(key)); }

class CMemoryUserStore final : public IUserStore {
 public:
  using Value = std::variant<int64_t, std::string, std::vector<uint8_t>>;

  int GetInt(const std::string& key, int64_t& out) override { return Get(key, out); }
  int GetString(const std::string& key, std::string& out) override { return Get(key, out); }
  int GetBytes(const std::string& key, std::vector<uint8_t>& out) override {
    return Get(key, out);
  }
  int SetInt(const std::string& key, int64_t value) override { return Set(key, value); }
  int SetString(const std::string& key, const std::string& value) override {
    return Set(key, value);
  }
  int SetBytes(const std::string& key, const std::vector<uint8_t>& value) override {
    return Set(key, value);
  }
  int Remove(const std::string& key) override {
    values_.erase(NormalizeKey(key));
    return 0;
  }
  int Flush() override { return 0; }
  // One process holds the memory store: the lock keeps out its other threads.
  int Lock() override {
    lock_.lock();
    return 0;
  }
  void Unlock() override { lock_.unlock(); }

 private:
  // Get and Set don't take it: a caller holding Lock can still read and write, where a second lock
  // of this mutex by the same thread would be undefined.
  std::mutex lock_;
  template <class T>
  int Get(const std::string& key, T& out) {
    auto it = values_.find(NormalizeKey(key));
    if (it == values_.end()) return 1;
    if (!std::holds_alternative<T>(it->second)) return 2;
    out = std::get<T>(it->second);
    return 0;
  }
  int Set(const std::string& key, Value v) {
    // Replaces the value and its type: after SetInt then SetString on one key, GetInt returns 2.
    values_[NormalizeKey(key)] = std::move(v);
    return 0;
  }
  std::map<std::string, Value> values_;
};

std::unique_ptr<IUserStore>& CurrentStore() {
  static std::unique_ptr<IUserStore> store;
  return store;
}

UserStoreMaker& DefaultMaker() {
  static UserStoreMaker maker = nullptr;
  return maker;
}

}  // namespace

std::unique_ptr<IUserStore> MakeMemoryUserStore() {
  return std::make_unique<CMemoryUserStore>();
}

void SetDefaultUserStoreMaker(UserStoreMaker maker) { DefaultMaker() = maker; }

IUserStore& GetUserStore() {
  auto& s = CurrentStore();
  // A maker that is set must return a store, as the result is dereferenced unchecked.
  if (!s) s = DefaultMaker() ? DefaultMaker()() : MakeMemoryUserStore();
  return *s;
}

// Destroys the previous store, so references from earlier GetUserStore calls dangle; passing null
// makes the next call build the default again.
void SetUserStore(std::unique_ptr<IUserStore> store) { CurrentStore() = std::move(store); }

}  // namespace platform
