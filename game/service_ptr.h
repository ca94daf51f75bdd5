// The owning pointer through which the game state holds a service of a folder above
// game/ (the floor map, the trap and spell circle controls, the action stacks, the action
// log). The game state holds the service's own class, which game/ only declares: the maker
// above, where the class is complete, supplies how the object is destroyed and, when
// game/'s own rules call into the service, the narrow interface of game/ that the class
// implements. Everything above game/ calls the class itself.
//
// The tests of the folders below the class (which call only that narrow interface) may
// build the game state on a test double of the interface alone (MakeLowerOnly): the class
// is then absent, get() is null, and only Lower() reaches the service.
#pragma once

#include <type_traits>
#include <utility>

template <class T, class TLower = void>
class CServicePtr {
 public:
  CServicePtr() = default;
  CServicePtr(const CServicePtr&) = delete;
  CServicePtr& operator=(const CServicePtr&) = delete;
  CServicePtr(CServicePtr&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)),
        lower_(std::exchange(other.lower_, nullptr)),
        owned_(std::exchange(other.owned_, nullptr)),
        destroy_(other.destroy_) {}
  CServicePtr& operator=(CServicePtr&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
      lower_ = std::exchange(other.lower_, nullptr);
      owned_ = std::exchange(other.owned_, nullptr);
      destroy_ = other.destroy_;
    }
    return *this;
  }
  ~CServicePtr() { reset(); }

  // Builds the service (of class T, or of a class U derived from it). Only callable where
  // the class is complete, which is above game/.
  template <class U = T, class... Args>
  static CServicePtr Make(Args&&... args) {
    static_assert(std::is_base_of_v<T, U>);
    CServicePtr service;
    U* object = new U(std::forward<Args>(args)...);
    service.object_ = object;
    if constexpr (!std::is_void_v<TLower>) service.lower_ = object;
    service.owned_ = object;
    service.destroy_ = [](void* p) { delete static_cast<U*>(p); };
    return service;
  }

  // A service that is only game/'s interface, implemented by U (a test double of the
  // interface for the tests of the folders below the class); get() answers null.
  template <class U, class... Args>
    requires(!std::is_void_v<TLower>)
  static CServicePtr MakeLowerOnly(Args&&... args) {
    static_assert(std::is_base_of_v<TLower, U>);
    CServicePtr service;
    U* object = new U(std::forward<Args>(args)...);
    service.lower_ = object;
    service.owned_ = object;
    service.destroy_ = [](void* p) { delete static_cast<U*>(p); };
    return service;
  }

  void reset() {
    if (owned_ != nullptr) destroy_(owned_);
    object_ = nullptr;
    lower_ = nullptr;
    owned_ = nullptr;
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  // Whether the service exists (the class, or game/'s interface alone).
  explicit operator bool() const { return owned_ != nullptr; }

  // What game/'s own rules call of the service: the interface declared in game/ that the
  // class implements.
  template <class L = TLower>
    requires(!std::is_void_v<L>)
  L& Lower() const {
    return *lower_;
  }

 private:
  using LowerPointer = std::conditional_t<std::is_void_v<TLower>, void*, TLower*>;
  T* object_ = nullptr;
  LowerPointer lower_ = nullptr;
  void* owned_ = nullptr;
  void (*destroy_)(void*) = nullptr;
};
