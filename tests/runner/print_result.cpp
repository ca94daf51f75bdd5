// Prints one test's result file for its CTest entry, which matches the text against
// "^PASSED" or "^SKIPPED". CTest starts a process for each of the suite's two and a half
// thousand entries: this one is linked statically and without the sanitizers, so it starts
// without the dynamic loader and the sanitizers' set-up, in about two thirds of cat's time.
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    static const char kMissing[] = "No result file: the test program did not reach this test.\n";
    (void)!write(2, kMissing, sizeof kMissing - 1);
    return 1;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) {
      break;
    }
    if (got < 0) {
      return 1;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(1, buffer + done, static_cast<size_t>(got - done));
      if (put <= 0) {
        return 1;
      }
      done += put;
    }
  }
  close(fd);
  return 0;
}
