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

// Copies the `n` bytes at `origen` to `destino`; the two do not overlap.
DIALOGO_EN_LINEA inline void corta(char* destino, const char* origen, std::size_t n) {
  // Two copies of eight, four or one byte from each end, which overlap
  // where the text is shorter than both: every byte read lies in it.
  if (n >= 8) {
    if (n > 16) {
      larga(destino, origen, n);
      return;
    }
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, origen, 8);
    std::memcpy(&b, origen + n - 8, 8);
    std::memcpy(destino, &a, 8);
    std::memcpy(destino + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a;
    std::uint32_t b;
    std::memcpy(&a, origen, 4);
    std::memcpy(&b, origen + n - 4, 4);
    std::memcpy(destino, &a, 4);
    std::memcpy(destino + n - 4, &b, 4);
  } else if (n > 0) {
    const char a = origen[0];
    const char b = origen[n / 2];
    const char c = origen[n - 1];
    destino[0] = a;
    destino[n / 2] = b;
    destino[n - 1] = c;
  }
}

}  // namespace dialogo::copia
