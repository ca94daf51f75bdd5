// Formatting into a caller's 64-byte buffer with the bounded formatter: the text is cut
// at 63 bytes and always terminated, so a too-long value can never write past the buffer.
#pragma once

#include <cstdio>

template <typename... Args>
int Sprintf64(char (&buffer)[64], const char* format, Args... values) {
  const int n = std::snprintf(buffer, sizeof buffer, format, values...);
  buffer[sizeof buffer - 1] = '\0';
  return n;
}
