/*
 * Saves and loads the two id sets, each as a counted little-endian list beside a sorted text
 * listing. Saving asks the caller to describe each id, orders the lines by the keys it returns and
 * writes the text before the matching binary. Loading checks the count against the file size
 * before it touches the caller's set.
 */
#include "game/dictionary_file.h"

#include <algorithm>
#include <map>

#include "game/ability_ids.h"
#include "platform/sjis.h"
#include "shell/file.h"

namespace {

// Ids ordered by a key, equal keys keeping their (ascending id) insertion order.
template <class Key>
std::vector<uint16_t> SortedIds(const std::set<uint16_t>& ids, Key key) {
  // The 64-bit key holds both the signed monster sort number and the unsigned item key without
  // changing their order.
  std::vector<std::pair<int64_t, uint16_t>> order;
  for (uint16_t id : ids) order.emplace_back(key(id), id);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<uint16_t> out;
  for (const auto& entry : order) out.push_back(entry.second);
  return out;
}

int WriteText(const char* path, const std::string& text) {
  return WriteFileAtomic(path, text.data(), text.size());
}

int WriteIds(const char* path, const std::set<uint16_t>& ids) {
  const std::vector<uint8_t> bytes = BuildDictionaryIds(ids);
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}

}  // namespace

std::vector<uint8_t> BuildDictionaryIds(const std::set<uint16_t>& ids) {
  std::vector<uint8_t> bytes;
  const uint32_t count = static_cast<uint32_t>(ids.size());
  // Low byte first, whatever the machine's own order: a count of 258 is written as 02 01 00 00.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(count >> (8 * i)));
  for (uint16_t id : ids) {
    bytes.push_back(static_cast<uint8_t>(id));
    bytes.push_back(static_cast<uint8_t>(id >> 8));
  }
  return bytes;
}

int ReadDictionaryIds(const std::string& path, std::set<uint16_t>& ids) {
  CFile file;
  if (file.Read(path) != 0) return 1;
  const uint8_t* p = file.GetMemory();
  const size_t size = file.GetSize();
  if (size < 4) return 2;
  const uint32_t count = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  // Dividing the remaining size keeps the check free of overflow, which 4 + 2 * count could suffer
  // with a huge count. Bytes after the last id are tolerated.
  if (count > (size - 4) / 2) return 2;
  // Filled aside, so a damaged file leaves the caller's set as it was.
  std::set<uint16_t> read;
  for (uint32_t i = 0; i < count; ++i)
    read.insert(static_cast<uint16_t>(p[4 + 2 * i] | (p[5 + 2 * i] << 8)));
  ids = std::move(read);
  return 0;
}

std::string MonsterDictionaryLine(const SMonsterDictionaryEntry& entry) {
  static const struct {
    uint32_t flag;
    const char* mark;
  } kFlags[] = {{0x02, "獣"}, {0x01, "人"}, {0x04, "飛"}, {0x08, "吸"}, {0x10, "死"}, {0x20, "水"}};
  std::string line = entry.name + "\t";
  for (const auto& f : kFlags)
    if (entry.typeFlags & f.flag) line += SJ(f.mark);
  // Marks follow slot order, and an ability held in two slots is marked twice.
  for (uint16_t ability : entry.abilities) {
    if (ability == ability::kFireNature) line += SJ("火");
    if (ability == ability::kIceNature) line += SJ("氷");
    if (ability == ability::kThunderNature) line += SJ("雷");
  }
  return line;
}

int LoadDictionaries(std::set<uint16_t>& monsters, std::set<uint16_t>& items) {
  if (ReadDictionaryIds(kMonsterDictionaryPath, monsters) != 0) return 1;
  return ReadDictionaryIds(kItemDictionaryPath, items) != 0 ? 1 : 0;
}

int SaveDictionaries(const std::set<uint16_t>& monsters,
                     const std::function<SMonsterDictionaryEntry(uint16_t)>& describeMonster,
                     const std::set<uint16_t>& items,
                     const std::function<SItemDictionaryEntry(uint16_t)>& describeItem) {
  std::string text;
  std::map<uint16_t, SMonsterDictionaryEntry> described;
  // Each id is described once up front, so the sort and the line work from the same entry.
  for (uint16_t id : monsters) described[id] = describeMonster(id);
  for (uint16_t id : SortedIds(monsters, [&](uint16_t id) { return described[id].sortNumber; }))
    text += MonsterDictionaryLine(described[id]) + "\r\n";
  if (WriteText(kMonsterDictionaryText, text) != 0) return 1;
  // A failure here is only counted, and the item files are still written; a failed text file
  // returns at once and leaves its binary alone.
  int failures = WriteIds(kMonsterDictionaryPath, monsters) != 0;

  std::map<uint16_t, SItemDictionaryEntry> itemEntries;
  for (uint16_t id : items) itemEntries[id] = describeItem(id);
  text.clear();
  for (uint16_t id : SortedIds(items, [&](uint16_t id) { return itemEntries[id].sortKey; }))
    text += itemEntries[id].name + "\r\n";
  if (WriteText(kItemDictionaryText, text) != 0) return 1;
  failures += WriteIds(kItemDictionaryPath, items) != 0;
  return failures != 0 ? 1 : 0;
}
