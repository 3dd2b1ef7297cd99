// The least a program can do to answer a session: write the bytes of the file
// named by its argument, with one read and one write, and exit. The start-up
// of each program is measured against this one writing the same bytes.
#include <fcntl.h>
#include <unistd.h>

namespace {
char datos[1 << 20];
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) return 2;
  const ssize_t n = ::read(fd, datos, sizeof datos);
  if (n < 0 || static_cast<size_t>(n) == sizeof datos) return 2;
  return ::write(STDOUT_FILENO, datos, static_cast<size_t>(n)) == n ? 0 : 1;
}
