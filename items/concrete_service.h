// The concrete class behind one of the game state's service pointers, for the folders
// that own it; a game state built with another implementation stops the program, since
// every caller relies on the real one.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

template <class Concrete, class Interface>
Concrete& ConcreteServiceOf(const std::unique_ptr<Interface>& service, const char* what) {
  // The exact type is the usual case and far cheaper to test than a cast down the
  // hierarchy: the turn's pass loop asks for its queues several times a frame.
  Interface* held = service.get();
  if (held != nullptr && typeid(*held) == typeid(Concrete)) return *static_cast<Concrete*>(held);
  auto* real = dynamic_cast<Concrete*>(held);
  if (real == nullptr) {
    std::fprintf(stderr, "the game state holds no %s of its own\n", what);
    std::abort();
  }
  return *real;
}
