// Linked into test builds of the programs: once `main` has begun, every
// request for heap memory fails, as it would under an exhausted memory
// limit. The link wraps the allocator's entry points and `main` itself, so
// that the programs' own `main` runs unchanged, whether the C library and the
// C++ runtime are linked statically or not.
#include <cerrno>
#include <cstddef>

namespace {
bool sin_memoria = false;
}

extern "C" {

void* __real_malloc(std::size_t n);
void* __real_calloc(std::size_t k, std::size_t n);
void* __real_realloc(void* p, std::size_t n);
void* __real_aligned_alloc(std::size_t a, std::size_t n);
int __real_posix_memalign(void** p, std::size_t a, std::size_t n);
void* __real_memalign(std::size_t a, std::size_t n);
int __real_main(int argc, char** argv);

void* __wrap_malloc(std::size_t n) {
  if (sin_memoria) {
    errno = ENOMEM;
    return nullptr;
  }
  return __real_malloc(n);
}

void* __wrap_calloc(std::size_t k, std::size_t n) {
  if (sin_memoria) {
    errno = ENOMEM;
    return nullptr;
  }
  return __real_calloc(k, n);
}

void* __wrap_realloc(void* p, std::size_t n) {
  if (sin_memoria) {
    errno = ENOMEM;
    return nullptr;
  }
  return __real_realloc(p, n);
}

void* __wrap_aligned_alloc(std::size_t a, std::size_t n) {
  if (sin_memoria) {
    errno = ENOMEM;
    return nullptr;
  }
  return __real_aligned_alloc(a, n);
}

int __wrap_posix_memalign(void** p, std::size_t a, std::size_t n) {
  if (sin_memoria) return ENOMEM;
  return __real_posix_memalign(p, a, n);
}

void* __wrap_memalign(std::size_t a, std::size_t n) {
  if (sin_memoria) {
    errno = ENOMEM;
    return nullptr;
  }
  return __real_memalign(a, n);
}

int __wrap_main(int argc, char** argv) {
  sin_memoria = true;
  return __real_main(argc, argv);
}
}
