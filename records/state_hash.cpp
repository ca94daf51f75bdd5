/*
 * Writes the game's logical state as one run of bytes and folds it into a 64-bit hash. GatherState
 * fixes the order (save body, map cells, roster, generator), and each part goes through
 * CStateBytes, which either keeps the bytes or hashes them as they come. The fold takes one byte
 * at a time, so hashing in pieces gives the same value as hashing the kept bytes at once. Changing
 * the order or a field's width changes every hash.
 */
#include "records/state_hash.h"

#include <array>
#include <cstdio>
#include <utility>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "shell/archive.h"

namespace {

constexpr uint64_t kHashStart = 1469598103934665603ull;

uint64_t FoldHash(uint64_t h, const unsigned char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 1099511628211ull;
  }
  return h;
}

// The bytes of the logical state as they are gathered: kept, or only folded into their hash.
// The driver's bot hashes the state on every frame and has no use for the bytes (some tens
// of kilobytes) themselves.
class CStateBytes {
 public:
  explicit CStateBytes(bool keep) : keep_(keep) {}
  void Bytes(const void* data, size_t size) {
    if (keep_) {
      out.append(static_cast<const char*>(data), size);
    } else {
      hash = FoldHash(hash, static_cast<const unsigned char*>(data), size);
    }
  }
  // Copies the value's bytes as they lie in memory, so the width of T is part of the format; int
  // values are cast to int32_t first.
  template <typename T>
  void Add(T v) {
    Bytes(&v, sizeof v);
  }
  std::string out;
  uint64_t hash = kHashStart;

 private:
  bool keep_;
};

void NoSaveTime(std::array<int16_t, 6>& time) { time = {}; }

// The save body as a snapshot writes it, with the clock's part left out: the play time
// reads 0 and the save stamp is blank. Nothing of the state changes by hashing it.
void AddSaveBody(CStateBytes& h, SGameResource& game, SStateLayout* layout) {
  // The resume stamp is computed from lastSaveCrc, so it must still name the save on disk after a
  // hash; it is put back with the clock fields once the body is written.
  const uint32_t keptCrc = game.lastSaveCrc;
  const uint32_t keptPlayTime = game.playTimeTotal;
  const std::array<int16_t, 6> keptStamp = game.saveTime;
  const auto keptStampSource = game.saveTimeSource;
  game.playTimeTotal = 0;
  game.saveTimeSource = &NoSaveTime;
  CSerialize body;
  std::vector<CSerialize::SLabel> labels;
  if (layout != nullptr) body.AttachLabels(&labels);
  game.WriteSaveBody(body, true);
  // The body is gathered first, so a label's offset within it is also its offset in the whole
  // state.
  if (layout != nullptr)
    for (const CSerialize::SLabel& label : labels) layout->bodyFields.emplace_back(label.offset, label.name);
  game.saveTimeSource = keptStampSource;
  game.saveTime = keptStamp;
  game.playTimeTotal = keptPlayTime;
  game.lastSaveCrc = keptCrc;
  h.Bytes(body.GetBuffer().data(), body.GetBuffer().size());
}

// Row by row, 14 bytes a cell: cell (x, y) begins 14 * (y * kWidth + x) bytes after the layout's
// `cells`. objectValue goes in low byte first, so 0x0123 gives 23 01.
void AddCells(CStateBytes& h, const SGameResource& game) {
  const IMapControl& map = *game.map;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x) {
      const SMapCell& c = map.GetCell(x, y);
      // Not the drawing's own marks (automapMark, objectChanged).
      const uint8_t bytes[] = {c.terrain, c.room, c.pendingTerrain, c.explored, c.seen, c.visited,
                               c.objectKnown, c.object, static_cast<uint8_t>(c.objectValue),
                               static_cast<uint8_t>(c.objectValue >> 8), c.objectCounter, c.playerTrap,
                               c.monsterZone, c.touched};
      h.Bytes(bytes, sizeof bytes);
    }
}

void AddCharacter(CStateBytes& h, SCharacter& c) {
  CSerialize record;
  record.SetStoring(true);
  c.SerializeRecord(record);
  h.Bytes(record.GetBuffer().data(), record.GetBuffer().size());
  for (int v : {c.x, c.y, c.heldItem, static_cast<int>(c.dropItem), static_cast<int>(c.sleepDepth),
                static_cast<int>(c.targetId), static_cast<int>(c.soulLink)})
    h.Add(static_cast<int32_t>(v));
}

// The used count precedes the slots. A slot of kind 0 adds just its four-byte kind, so whatever an
// emptied slot still holds cannot change the hash.
void AddRoster(CStateBytes& h, SGameResource& game, std::vector<size_t>* slots) {
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  AddCharacter(h, heroine);
  h.Add(heroine.fullness);
  h.Add(static_cast<int32_t>(roster.GetUsedCount()));
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    if (slots != nullptr) slots->push_back(h.out.size());
    SMonster& c = roster.GetSlot(slot);
    h.Add(static_cast<int32_t>(c.kind));
    if (c.kind != 0) AddCharacter(h, c);
  }
}

}  // namespace

namespace {

// The index counts as much as the words: the same table read from another position would draw
// other numbers.
void AddGenerator(CStateBytes& h, const SGameResource& game) {
  const CRand& rand = game.rand;
  h.Add(static_cast<int32_t>(rand.GetIndex()));
  for (uint32_t word : rand.GetState()) h.Add(word);
  h.Add(game.floor);
  h.Add(game.subFloor);
  h.Add(game.floorTurns);
}

void GatherState(CStateBytes& h, SGameResource& game, SStateLayout* layout) {
  AddSaveBody(h, game, layout);
  if (layout != nullptr) layout->cells = h.out.size();
  // A missing map or roster adds no bytes; its offset then equals that of the next part.
  if (game.map) AddCells(h, game);
  if (layout != nullptr) layout->roster = h.out.size();
  if (game.characters) AddRoster(h, game, layout != nullptr ? &layout->slots : nullptr);
  if (layout != nullptr) layout->generator = h.out.size();
  AddGenerator(h, game);
}

}  // namespace

std::string LogicalStateBytes(SGameResource& game) {
  CStateBytes h(true);
  GatherState(h, game, nullptr);
  return std::move(h.out);
}

SStateLayout LogicalStateLayout(SGameResource& game) {
  SStateLayout layout;
  // Bytes are kept although only offsets are returned: each offset is read from out.size(), which
  // stays 0 while hashing.
  CStateBytes h(true);
  GatherState(h, game, &layout);
  return layout;
}

uint64_t LogicalStateHash(SGameResource& game) {
  CStateBytes h(false);
  GatherState(h, game, nullptr);
  return h.hash;
}

// The fold starts afresh here, so the result equals StateBytesHash of the full bytes from the
// layout's `cells` onward.
uint64_t FloorStateHash(SGameResource& game) {
  CStateBytes h(false);
  if (game.map) AddCells(h, game);
  if (game.characters) AddRoster(h, game, nullptr);
  AddGenerator(h, game);
  return h.hash;
}

uint64_t StateBytesHash(const std::string& bytes) {
  return FoldHash(kHashStart, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string FormatStateHash(uint64_t hash) {
  // Sixteen digits and the terminator; a hash of 255 prints as 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}
