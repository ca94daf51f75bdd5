// Reads arbitrary bytes as a fixed floor map text and checks what the reading pass hands
// to the laying: positions inside the map's bounds, known terrain and room codes, options
// that name a room of the grid, and items left to be created only where an item goes. The
// game state is made once and only lends the formula evaluator and the item definitions;
// the text is handed over in memory and the error log writes nothing, so an execution
// touches no file and costs about what the parser costs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "floor/map_control.h"
#include "floor/map_text_reader.h"
#include "fuzz_folder.h"
#include "game/game_resource.h"
#include "records/game_service_factory.h"
#include "shell/error_log.h"
#include "shell/file.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool KnownTerrain(uint8_t terrain) {
  switch (terrain) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 10: case 13: return true;
    default: return false;
  }
}

bool InMapBounds(int x, int y) { return x >= 0 && x <= 53 && y >= 0 && y <= 35; }

void CheckContent(const SMapTextContent& content) {
  size_t widest = 0;
  for (const auto& row : content.grid) {
    widest = std::max(widest, row.size());
    for (const SMapTextGridCell& cell : row) {
      Require(KnownTerrain(cell.terrain));
      Require(cell.room < 26 || cell.room >= 251);
      Require(cell.pending <= 1);
    }
  }
  Require(widest == content.widest);
  Require(content.largestX >= 0 && content.largestX <= 53);
  Require(content.largestY >= 0 && content.largestY <= 35);
  for (const SMapTextCharacter& c : content.characters) Require(InMapBounds(c.x, c.y));
  for (const auto* list : {&content.firstList, &content.secondList})
    for (const SMapTextFloorEntry& e : *list) {
      Require(InMapBounds(e.x, e.y));
      Require(!e.itemToCreate || e.object == IMapControl::kObjectItem);
    }
  if (content.hasHeroine) Require(InMapBounds(content.heroine.x, content.heroine.y));
  if (content.hasBox) Require(InMapBounds(content.box.x, content.box.y));
  for (int option : {content.houseOption, content.shopOption})
    Require(option == -1 || (option >= 0 && option < 26 && content.presentRooms[option]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The folder stays the file layer's base, so that anything still reaching for a file
  // finds an empty folder of its own rather than the working directory.
  static const auto folder = fuzzsupport::Folder("velmira_fuzz_map_", {});
  static const auto factory = InstallGameServiceFactory();
  static auto game = std::make_unique<SGameResource>();
  CFile file;
  if (file.ReadFromMemory(data, size, "map.txt") != 0) return 0;
  // The parser still finds every error and slices its detail from the line, but nothing is
  // written: an unknown terrain character is reported with the rest of its line, so a long
  // line of them makes a log the square of its length, and building and keeping those
  // entries cost five times what the parsing did.
  CErrorLog log;
  log.enabled = false;
  SMapTextContent content;
  ReadMapTextContent(file, "map.txt", *game, content, log);
  CheckContent(content);
  // The evaluator's queue may not grow with every execution.
  game->formula.TakeErrorMessages();
  return 0;
}
