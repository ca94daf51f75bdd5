#include <cstdio>

int main(int, char**) {
  std::puts("Tessark: the editor window is not built yet.");
  return 0;
}
