// Runs one whole session in process on the fuzzer's bytes and checks what
// must hold for any input: the session ends with status 0 or 1, and the error
// stream carries only the defined messages, a fault or a failed write only
// with status 1.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "dialogo.h"

namespace arnes {

inline bool mensaje_definido(std::string_view linea, int estado) {
  if (linea == "Valor no válido: escriba un número.") return true;
  if (estado != 1) return false;
  return linea == "Floating point error: Divide by 0." ||
         linea == "Floating point error: Domain." || linea == "Floating point error: Overflow." ||
         linea == "Floating point error: Denormal." || linea == "sqrt: DOMAIN error";
}

inline int sesion(const std::function<void()>& programa, const std::uint8_t* datos, std::size_t n) {
  const std::string_view entrada(reinterpret_cast<const char*>(datos), n);
  // The first byte also picks how the input is handed over, so that tokens
  // straddling reads are explored too.
  const std::size_t trozo = n == 0 ? 1 : 1 + datos[0] % 16;
  std::string salida, errores;
  dialogo::FuenteMemoria fuente(entrada, trozo == 16 ? 65536 : trozo);
  dialogo::DestinoMemoria destino(salida);
  dialogo::DestinoMemoria error(errores);
  const int estado = dialogo::ejecuta(programa, fuente, destino, error);
  if (estado != 0 && estado != 1) std::abort();
  std::string_view resto(errores);
  int finales = 0;
  while (!resto.empty()) {
    const std::size_t fin = resto.find('\n');
    if (fin == std::string_view::npos) std::abort();
    const std::string_view linea = resto.substr(0, fin);
    if (!mensaje_definido(linea, estado)) std::abort();
    if (linea.rfind("Valor", 0) != 0) ++finales;
    resto.remove_prefix(fin + 1);
  }
  // A fault is the last thing a session writes, and ends it with status 1.
  if (finales > 1 || (finales == 1 && errores.back() != '\n')) std::abort();
  if (estado == 1 && finales != 1) std::abort();
  return 0;
}

}  // namespace arnes
