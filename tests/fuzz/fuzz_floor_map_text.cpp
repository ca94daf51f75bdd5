// Lays arbitrary bytes as a fixed floor map text on the real game state: the grid, the
// sections, the positions and the options are parsed, laid and checked.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "floor/floor_generator.h"
#include "fuzz_folder.h"
#include "game/game_resource.h"
#include "records/game_service_factory.h"
#include "tools/game_floor_population.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto folder = fuzzsupport::Folder("velmira_fuzz_map_", {});
  static const auto factory = InstallGameServiceFactory();
  static auto game = std::make_unique<SGameResource>();
  fuzzsupport::WriteFile(folder / "map.txt",
                         std::string_view(reinterpret_cast<const char*>(data), size));
  game->map->Clear();
  game->characters->ResetForNewFloor(game->saveVersion);
  game->items->LeaveFloor(*game);
  CGameFloorPopulation population(*game);
  CFloorGenerator generator;
  generator.SetPopulation(population);
  generator.ResetArea(*game);
  generator.ReadMapText("map.txt", *game);
  return 0;
}
