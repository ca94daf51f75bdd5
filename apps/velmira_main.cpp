// The game program: everything happens in the application object's frame loop.
#include <string>
#include <vector>

#include "shell/app/game_main.h"

int main(int argc, char** argv) {
  SGameStart start;
  for (int i = 1; i < argc; ++i) start.args.emplace_back(argv[i]);
  return VelmiraMain(start, SAppDevices{});
}
