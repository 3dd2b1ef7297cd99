// The writers of dialogo.h that are not inline.
#include <charconv>
#include <cstddef>
#include <cstdint>

#include "dialogo.h"
#include "numeros/decimal.h"
#include "sesion.h"

namespace dialogo {

void limpia() {
  detalle::sesion().limpia();
}

void detalle::muestra_con_valor(std::string_view antes, std::string_view despues, int relleno,
                                double x, std::string_view variable) {
  sesion().resultado(antes, despues, relleno, x, variable);
}

void muestra_valor(std::string_view texto, int relleno, std::int16_t n) {
  // The longest value, "-32768", takes six characters, so `to_chars` cannot run out of room and
  // its error code needs no check.
  char cifras[8];
  const auto r = std::to_chars(cifras, cifras + sizeof cifras, n);
  const std::string_view valor(cifras, static_cast<std::size_t>(r.ptr - cifras));
  const std::size_t donde = texto.find("%d");
  if (donde == std::string_view::npos) {
    muestra(texto, relleno);
    return;
  }
  // With 12 for `n`, "a %d b" goes out as "a ", "12" and " b"; only the last piece carries
  // `relleno`, so the padding follows the whole text.
  muestra(texto.substr(0, donde), 0);
  muestra(valor, 0);
  muestra(texto.substr(donde + 2), relleno);
}

}  // namespace dialogo
