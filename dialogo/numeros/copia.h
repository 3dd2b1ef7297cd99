// The copy of a short text of unknown length. The compiler makes a copy of
// unknown length a call or a string instruction, each of which costs more
// than the few bytes of a name, an operator or a value in a step's line:
// this one is a few moves, with no byte read outside the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "en_linea.h"

namespace dialogo::copia {

// Out of line, for texts longer than sixteen bytes.
void larga(char* destino, const char* origen, std::size_t n);

// The first and the last sizeof(T) bytes of a text of `n` bytes, n from
// sizeof(T) to twice that: two copies, which overlap where the text is
// shorter than both.
template <class T>
DIALOGO_EN_LINEA inline void extremos(char* destino, const char* origen, std::size_t n) {
  T a;
  T b;
  std::memcpy(&a, origen, sizeof a);
  std::memcpy(&b, origen + n - sizeof b, sizeof b);
  std::memcpy(destino, &a, sizeof a);
  std::memcpy(destino + n - sizeof b, &b, sizeof b);
}

// Copies the `n` bytes at `origen` to `destino`; the two do not overlap.
// Every byte read lies in the text.
DIALOGO_EN_LINEA inline void corta(char* destino, const char* origen, std::size_t n) {
  if (n > 16) {
    larga(destino, origen, n);
  } else if (n >= 8) {
    extremos<std::uint64_t>(destino, origen, n);
  } else if (n >= 4) {
    extremos<std::uint32_t>(destino, origen, n);
  } else if (n > 0) {
    // One, two or three bytes: the first, the middle one and the last.
    const char a = origen[0];
    const char b = origen[n / 2];
    const char c = origen[n - 1];
    destino[0] = a;
    destino[n / 2] = b;
    destino[n - 1] = c;
  }
}

}  // namespace dialogo::copia
