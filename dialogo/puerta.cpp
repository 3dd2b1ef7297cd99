// The session's side of the number layer's door (numeros/puerta.h): a fault
// ends the session with its message, and a step takes the session's road.
#include "numeros/puerta.h"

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

class DeLaSesion final : public puerta::Manejador {
 public:
  void falla(Fallo fallo) override {
    Mensaje m;
    m << mensajes::fallo_prefijo << nombre(fallo) << mensajes::fallo_sufijo;
    detalle::sesion().falla(m.texto());
  }
  void falla_raiz_negativa() override {
    Mensaje m;
    m << mensajes::funcion_raiz << mensajes::funcion_separador << mensajes::error_dominio
      << mensajes::funcion_sufijo;
    detalle::sesion().falla(m.texto());
  }
  DIALOGO_RAPIDO void paso(const puerta::Paso& p) override { detalle::sesion().paso(p); }
  DIALOGO_RAPIDO void resultado(std::string_view valor) override {
    detalle::sesion().resultado_de_paso(valor);
  }
};

DeLaSesion de_la_sesion;

}  // namespace

puerta::Manejador& detalle::manejador_de_la_sesion() {
  return de_la_sesion;
}

}  // namespace dialogo
