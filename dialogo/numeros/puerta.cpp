#include "puerta.h"

#include <cstdlib>

#include "en_linea.h"

namespace dialogo {

namespace puerta {

namespace {
Manejador* manejador = nullptr;
}  // namespace

bool desarrollo = false;

Instalado instala(Instalado nuevo) {
  const Instalado previo{manejador, desarrollo};
  manejador = nuevo.manejador;
  desarrollo = nuevo.desarrollo && nuevo.manejador != nullptr;
  return previo;
}

DIALOGO_RAPIDO void paso(const Paso& p) {
  if (manejador != nullptr) manejador->paso(p);
}

DIALOGO_RAPIDO void resultado(std::string_view valor) {
  if (manejador != nullptr) manejador->resultado(valor);
}

}  // namespace puerta

// A handler that returns, or none at all, leaves nothing sound to go on with.
void falla(Fallo fallo) {
  if (puerta::manejador != nullptr) puerta::manejador->falla(fallo);
  std::abort();
}

void falla_raiz_negativa() {
  if (puerta::manejador != nullptr) puerta::manejador->falla_raiz_negativa();
  std::abort();
}

}  // namespace dialogo
