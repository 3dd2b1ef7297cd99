/*
 * Hands the longer texts of `corta` to the library's copy.
 */
#include "copia.h"

namespace dialogo::copia {

void larga(char* destino, const char* origen, std::size_t n) {
  // Undefined if the two ranges overlap.
  std::memcpy(destino, origen, n);
}

}  // namespace dialogo::copia
