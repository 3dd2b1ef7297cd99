// How an arithmetic fault ends a session: the number layer's one door out
// (numeros/fallo.h) opens here.
#include "numeros/fallo.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "mensajes.h"
#include "sesion.h"

namespace dialogo {

namespace {
std::string_view nombre(Fallo fallo) {
  switch (fallo) {
    case Fallo::dominio:
      return mensajes::fallo_dominio;
    case Fallo::denormal:
      return mensajes::fallo_denormal;
    case Fallo::division_cero:
      return mensajes::fallo_division;
    case Fallo::desbordamiento:
      break;
  }
  return mensajes::fallo_desbordamiento;
}

// A fault's message, put together on the stack: a fault may come when no
// memory is left, and it goes out in one write.
class Mensaje {
 public:
  Mensaje& operator<<(std::string_view parte) {
    const std::size_t k = std::min(parte.size(), sizeof texto_ - n_);
    std::memcpy(texto_ + n_, parte.data(), k);
    n_ += k;
    return *this;
  }
  [[nodiscard]] std::string_view texto() const { return {texto_, n_}; }

 private:
  char texto_[128] = {};
  std::size_t n_ = 0;
};

// "<funcion>: <tipo> error".
[[noreturn]] void falla_funcion(std::string_view funcion, std::string_view tipo) {
  Mensaje m;
  m << funcion << mensajes::funcion_separador << tipo << mensajes::funcion_sufijo;
  detalle::sesion().falla(m.texto());
}

}  // namespace

void falla(Fallo fallo) {
  Mensaje m;
  m << mensajes::fallo_prefijo << nombre(fallo) << mensajes::fallo_sufijo;
  detalle::sesion().falla(m.texto());
}

void falla_raiz_negativa() {
  falla_funcion(mensajes::funcion_raiz, mensajes::error_dominio);
}

}  // namespace dialogo
