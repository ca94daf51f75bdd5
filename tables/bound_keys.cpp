/*
 * Looks a row's key up in the keyword list and remembers the answer per resolver, misses as -1
 * included, so repeated keys skip the conversion.
 */
#include "tables/bound_keys.h"

#include "platform/sjis.h"

int CKeyResolver::Find(const std::string& key, const std::vector<std::string_view>& keywords) {
  if (const auto it = m_known.find(key); it != m_known.end()) return it->second;
  int found = -1;
  const std::string utf8 = sjis::ToUtf8(key);
  for (size_t i = 0; i < keywords.size(); ++i) {
    if (keywords[i] == utf8 && SJ(keywords[i].data()) == key) {
      found = static_cast<int>(i);
      break;
    }
  }
  m_known.emplace(key, found);
  return found;
}
