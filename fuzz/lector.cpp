// The readers. First a differential check of the real reader: a first token
// that is a number, found here independently with a regular expression over
// the same grammar, must convert to the same single-precision bits as strtof
// gives, whatever its length; any other first token must be reported as not
// valid. Then the whole input through both readers in turn.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "arnes.h"

namespace {

void compara_con_strtof(const std::string& entrada) {
  static const std::regex numero(
      R"(^[ \t\r\n\v\f]*([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)([ \t\r\n\v\f]|$))");
  static const std::regex blanco(R"(^[ \t\r\n\v\f]*$)");
  // A byte-order mark at the start is not part of the text: a UTF-8 one is
  // dropped, and a UTF-16 input is another text altogether, left to the
  // session check below.
  if (entrada.rfind("\xff\xfe", 0) == 0 || entrada.rfind("\xfe\xff", 0) == 0) return;
  const std::string texto = entrada.rfind("\xef\xbb\xbf", 0) == 0 ? entrada.substr(3) : entrada;
  dialogo::Real x;
  std::string salida, errores;
  dialogo::FuenteMemoria fuente(entrada, 7);
  dialogo::DestinoMemoria destino(salida), error(errores);
  const int estado = dialogo::ejecuta([&] { dialogo::lee_real(x); }, fuente, destino, error);
  std::smatch m;
  if (!std::regex_search(texto, m, numero)) {
    if (std::regex_match(texto, blanco)) {
      if (estado != 0 || !errores.empty()) std::abort();
    } else if (errores.rfind(arnes::aviso, 0) != 0) {
      std::abort();
    }
    return;
  }
  const float esperado = std::strtof(m[1].str().c_str(), nullptr);
  if (std::isinf(esperado)) {
    if (estado != 1 || errores != "Floating point error: Overflow.\n") std::abort();
    return;
  }
  const float leido = x.simple();
  std::uint32_t a, b;
  std::memcpy(&a, &leido, sizeof a);
  std::memcpy(&b, &esperado, sizeof b);
  if (estado != 0 || a != b) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  // Digits dominate real input; keep the regular expression's work bounded.
  if (n <= 4096) compara_con_strtof(std::string(reinterpret_cast<const char*>(datos), n));
  return arnes::sesion(
      [] {
        dialogo::Real x("x");
        std::int16_t k = 0;
        for (;;) {
          dialogo::lee_real(x);
          dialogo::muestra_valor("%f\n", 0, x * 1.0);
          dialogo::lee_entero(k);
          dialogo::muestra_valor("%d\n", 0, k);
        }
      },
      "lector", datos, n);
}
