// The number layer's one door out. A fault ends the computation, and a step
// of the working is written somewhere, but neither is the layer's to do:
// whoever uses it installs a handler that does both (the session does, for
// as long as it runs). The layer itself depends on nothing above it.
#pragma once

#include <string_view>

namespace dialogo {

enum class Fallo { dominio, denormal, division_cero, desbordamiento };

namespace puerta {

// What the layer hands over.
class Manejador {
 public:
  // Ends the computation with `fallo`. Must not return.
  virtual void falla(Fallo fallo) = 0;
  // Ends the computation because a square root was asked of a negative
  // number. Must not return.
  virtual void falla_raiz_negativa() = 0;
  // With the working on: a step has begun, and `linea` is its line up to the
  // values it reads ("pu = pu × 0.056 = 10 × 0.056"), before the step is
  // evaluated, so that a step that faults still shows what it was doing.
  virtual void paso(std::string_view linea) = 0;
  // The value the step gave, which ends its line.
  virtual void resultado(std::string_view valor) = 0;

 protected:
  ~Manejador() = default;
};

struct Instalado {
  Manejador* manejador = nullptr;
  // Whether each step is reported to `paso` and `resultado`.
  bool desarrollo = false;
};

// Installs `nuevo` and returns what was installed before it. With no handler
// installed a fault aborts the process and no step is reported.
Instalado instala(Instalado nuevo);

// Whether steps are reported: tested at every store, so kept where a load
// reaches it.
extern bool desarrollo;

// Hands a step to the installed handler.
void paso(std::string_view linea);
void resultado(std::string_view valor);

}  // namespace puerta

// Ends the computation through the installed handler: "Floating point error:
// <name>." for `fallo`. Does not return.
[[noreturn]] void falla(Fallo fallo);

// The square root of a negative number: "sqrt: DOMAIN error". Does not return.
[[noreturn]] void falla_raiz_negativa();

}  // namespace dialogo
