// Checks the wrapped link itself: inside `main` neither malloc nor operator
// new may get memory. Exit status 0 when both fail as they must.
#include <cstdlib>
#include <new>

int main() {
  if (std::malloc(16) != nullptr) return 1;
  try {
    static_cast<void>(::operator new(16));
    return 2;
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
