// The entries of an open folder read straight from its descriptor, a small buffer at a
// time: no directory stream and its buffer, which matters where a folder is read on
// every file looked for or on every short run's end.
#pragma once

#include <dirent.h>

#include <string_view>

// Calls `visit(name, type)` for every entry but "." and "..", until it returns false.
// `name` ends with a 0 in memory (it may be handed to the system's calls); `type` is the
// DT_* value the listing gives (DT_UNKNOWN where the file system does not say).
template <class Visit>
void ForEachFolderEntry(int folder, Visit&& visit) {
  alignas(8) char entries[2048];
  for (;;) {
    const ssize_t n = ::getdents64(folder, entries, sizeof entries);
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
      at += entry->d_reclen;
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      if (!visit(name, entry->d_type)) return;
    }
  }
}
