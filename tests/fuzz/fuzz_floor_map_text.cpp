// Lays arbitrary bytes as a fixed floor map text on the real game state: the grid, the
// sections, the positions and the options are parsed, laid and checked. The text is handed
// over in memory and the error logs are kept in memory, so that an execution touches no
// file (a file written and a log opened for each entry cost more than the parser itself).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "floor/floor_generator.h"
#include "fuzz_folder.h"
#include "game/game_resource.h"
#include "records/game_service_factory.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "tools/game_floor_population.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The folder stays the file layer's base, so that anything still reaching for a file
  // finds an empty folder of its own rather than the working directory.
  static const auto folder = fuzzsupport::Folder("velmira_fuzz_map_", {});
  static const auto factory = InstallGameServiceFactory();
  static auto game = std::make_unique<SGameResource>();
  static std::string gameLog;
  static std::string mapLog;
  game->errorLog.KeepInMemory(&gameLog);
  game->map->Clear();
  game->characters->ResetForNewFloor(game->saveVersion);
  game->items->LeaveFloor(*game);
  CGameFloorPopulation population(*game);
  CFloorGenerator generator;
  generator.SetPopulation(population);
  generator.ResetArea(*game);
  CFile file;
  if (file.ReadFromMemory(data, size, "map.txt") != 0) return 0;
  CErrorLog log;
  log.SetLogFile("ErrorLogMap.txt");
  log.KeepInMemory(&mapLog);
  generator.LayMapText(file, "map.txt", *game, log);
  // The logs would otherwise grow with every execution.
  if (gameLog.size() > (1u << 20)) gameLog.clear();
  return 0;
}
