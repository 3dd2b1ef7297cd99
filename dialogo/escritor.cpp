#include <charconv>

#include "dialogo.h"

namespace dialogo {

std::size_t escribe_fijo(double x, char* destino) {
  // A zero of either sign is written without sign; a negative value that
  // rounds to zero keeps its minus sign, as "%f" writes it.
  if (x == 0) x = 0.0;
  const auto r = std::to_chars(destino, destino + max_fijo, x, std::chars_format::fixed, 6);
  return static_cast<std::size_t>(r.ptr - destino);
}

}  // namespace dialogo
