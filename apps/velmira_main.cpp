#include <cstdio>

// Until the application object exists the game only says so.
int main(int, char**) {
  std::puts("velmira: the game window is not built yet.");
  return 0;
}
