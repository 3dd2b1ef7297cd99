// Runs one whole session in process on the fuzzer's bytes and checks what
// must hold for any input: the session ends with status 0 or 1, and the error
// stream carries only the defined messages; a fault, a failed read or a
// failed write only with status 1, and nothing after them but the fault or
// the failed read that a refused flush was reporting. Where the output takes
// every byte, the same session runs again with the working, which must hold
// as comprueba_desarrollo.h checks it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "comprueba_desarrollo.h"
#include "dialogo.h"
#include "flujo_memoria.h"

namespace arnes {

inline constexpr std::string_view aviso = "Valor no válido: escriba un número.";
inline constexpr std::string_view error_escritura =
    "error de escritura en la salida estándar: no queda espacio en el dispositivo";
inline constexpr std::string_view error_lectura =
    "error de lectura en la entrada estándar: error de entrada/salida";

inline bool es_fallo(std::string_view linea) {
  return linea == "Floating point error: Divide by 0." ||
         linea == "Floating point error: Domain." || linea == "Floating point error: Overflow." ||
         linea == "Floating point error: Denormal." || linea == "sqrt: DOMAIN error";
}

// Input that, with `falla`, fails instead of ending once its bytes are out.
class Fuente final : public dialogo::Fuente {
 public:
  Fuente(std::string_view datos, std::size_t trozo, bool ocupada, bool falla)
      : memoria_(datos, trozo, ocupada), falla_(falla) {}
  dialogo::Intento lee(char* destino, std::size_t n) override {
    const dialogo::Intento r = memoria_.lee(destino, n);
    if (r.estado == dialogo::Intento::fin && falla_)
      return {dialogo::Intento::error, 0, {"error de entrada/salida"}};
    return r;
  }

 private:
  dialogo::FuenteMemoria memoria_;
  bool falla_;
};

// Runs again with the working the session that gave `estado`, `salida` and
// `errores` without it, on the same streams, and checks what the working
// must keep: the same status and error stream, each of its lines evaluating
// to its result, and, with the echo (without it an answer leaves the output
// inside a line), the same non-empty lines once its own are left out.
inline void con_desarrollo(const std::function<void()>& programa, std::string_view entrada,
                           std::size_t trozo, std::uint8_t modo, int estado,
                           const std::string& salida, const std::string& errores) {
  std::string con, errores_con;
  Fuente fuente(entrada, trozo, (modo & 16) != 0, (modo & 128) != 0);
  dialogo::DestinoMemoria destino(con, std::string::npos, (modo & 64) != 0 ? 1 + (modo & 3) : 0);
  dialogo::DestinoMemoria error(errores_con);
  dialogo::Opciones opciones;
  opciones.eco = (modo & 32) != 0;
  opciones.desarrollo = true;
  const int estado_con = dialogo::ejecuta(programa, fuente, destino, error, opciones);
  const auto falla_si = [](const std::string& que) {
    if (que.empty()) return;
    std::fprintf(stderr, "%s\n", que.c_str());
    std::abort();
  };
  if (estado_con != estado) falla_si("the working changes the status");
  if (errores_con != errores) falla_si("the working changes the error stream");
  falla_si(comprueba_desarrollo::salida(con, errores_con));
  if (opciones.eco) falla_si(comprueba_desarrollo::sin_el_desarrollo(con, salida));
}

// The first two bytes choose how the streams behave, so that the fuzzer
// explores tokens straddling reads, streams that are not ready, a failing
// input, a full disk and the echo; the rest is the input.
//   byte 0: bits 0-3 the input's piece size (15: all at once), bit 4 a busy
//           input, bit 5 the echo, bit 6 a slow output, bit 7 a failing input
//   byte 1: below 32, the output refuses bytes past 128 times its value
inline int sesion(const std::function<void()>& programa, const std::uint8_t* datos, std::size_t n) {
  const std::uint8_t modo = n > 0 ? datos[0] : 0;
  const std::uint8_t disco = n > 1 ? datos[1] : 0xff;
  const std::size_t salto = std::min<std::size_t>(n, 2);
  const std::string_view entrada(reinterpret_cast<const char*>(datos) + salto, n - salto);
  const std::size_t trozo = (modo & 15) == 15 ? 65536 : 1 + (modo & 15);
  const std::size_t limite =
      disco < 32 ? static_cast<std::size_t>(disco) * 128 : std::string::npos;
  std::string salida, errores;
  Fuente fuente(entrada, trozo, (modo & 16) != 0, (modo & 128) != 0);
  dialogo::DestinoMemoria destino(salida, limite, (modo & 64) != 0 ? 1 + (modo & 3) : 0);
  dialogo::DestinoMemoria error(errores);
  const int estado =
      dialogo::ejecuta(programa, fuente, destino, error, dialogo::Opciones{(modo & 32) != 0});
  if (estado != 0 && estado != 1) std::abort();
  // What ends a session: a fault, a read error, a write error, or a write
  // error followed by the fault or read error whose flush it was.
  std::string_view finales[3];
  int k = 0;
  std::string_view resto(errores);
  while (!resto.empty()) {
    const std::size_t fin = resto.find('\n');
    if (fin == std::string_view::npos) std::abort();
    const std::string_view linea = resto.substr(0, fin);
    resto.remove_prefix(fin + 1);
    if (linea == aviso && k == 0) continue;
    if (k == 2) std::abort();
    finales[k++] = linea;
  }
  if (k == 0 && estado != 0) std::abort();
  if (k > 0 && estado != 1) std::abort();
  if (k == 1 && !es_fallo(finales[0]) && finales[0] != error_escritura &&
      finales[0] != error_lectura)
    std::abort();
  if (k == 2 && (finales[0] != error_escritura ||
                 (!es_fallo(finales[1]) && finales[1] != error_lectura)))
    std::abort();
  if (limite != std::string::npos && salida.size() > limite) std::abort();
  // The same session with the working, where the output takes every byte:
  // a full disk would stop the longer output sooner.
  if (limite == std::string::npos)
    con_desarrollo(programa, entrada, trozo, modo, estado, salida, errores);
  return 0;
}

}  // namespace arnes
