// The concrete class behind one of the game state's service pointers, for the folders
// that own it; a game state built with another implementation stops the program, since
// every caller relies on the real one.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>

template <class Concrete, class Interface>
Concrete& ConcreteServiceOf(const std::unique_ptr<Interface>& service, const char* what) {
  auto* real = dynamic_cast<Concrete*>(service.get());
  if (real == nullptr) {
    std::fprintf(stderr, "the game state holds no %s of its own\n", what);
    std::abort();
  }
  return *real;
}
