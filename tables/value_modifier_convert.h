// Narrowing a double into an integer field drops the fraction (toward zero) and
// saturates at the field's limits: converting an out-of-range double directly would be
// undefined and, for unsigned fields, used to wrap a small negative result round to the
// maximum.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

template <class T>
T SaturateDouble(double value) {
  if (std::isnan(value)) {
    // A NaN keeps what a 32-bit signed conversion on the original platform gave.
    return std::is_same_v<T, int32_t> ? std::numeric_limits<T>::min() : T(0);
  }
  const double t = std::trunc(value);
  if (t <= static_cast<double>(std::numeric_limits<T>::min())) {
    return std::numeric_limits<T>::min();
  }
  if (t >= static_cast<double>(std::numeric_limits<T>::max())) {
    return std::numeric_limits<T>::max();
  }
  return static_cast<T>(t);
}

// An integer (bound or count) saturated into the range of T.
template <class T>
T SaturateInt(int64_t value) {
  if (value < static_cast<int64_t>(std::numeric_limits<T>::min())) {
    return std::numeric_limits<T>::min();
  }
  if (value > static_cast<int64_t>(std::numeric_limits<T>::max())) {
    return std::numeric_limits<T>::max();
  }
  return static_cast<T>(value);
}
