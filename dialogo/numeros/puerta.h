// The number layer's one door out. A fault ends the computation, and a step
// of the working is written somewhere, but neither is the layer's to do:
// whoever uses it installs a handler that does both (the session does, for
// as long as it runs). The layer itself depends on nothing above it.
#pragma once

#include <cstdint>
#include <string_view>

namespace dialogo {

enum class Fallo { dominio, denormal, division_cero, desbordamiento };

namespace puerta {

// A step of the working as the layer hands it over, before it is evaluated:
// its line up to the values it reads, and the parts of that line.
struct Paso {
  enum Tipo : unsigned char {
    guarda,    // a store into a run variable: "pu = pu × 0.056 = 10 × 0.056"
    escrito,   // a value written straight: "p / 4 = 358.03622 / 4"
    decision,  // a comparison the method decides on: "compara ≥ 20 = 8 ≥ 20"
  };
  Tipo tipo;
  // The whole line; the three parts below lie in it.
  std::string_view linea;
  // The variable stored into, empty for the other kinds.
  std::string_view nombre;
  // The formula with names ("pu × 0.056"), empty for a constant stored
  // ("me = 16925778"); the other variable of a copy ("k = R").
  std::string_view formula;
  // The formula with the values it reads ("10 × 0.056"); empty for a
  // constant stored and a copy, whose value is the result.
  std::string_view valores;
  // A word that the handler may keep for this step from one time it is
  // taken to the next, as long as the layer keeps the step's texts: zero
  // the first time. Null where nothing is kept.
  std::uint64_t* recuerdo;
};

// What the layer hands over.
class Manejador {
 public:
  // Ends the computation with `fallo`. Must not return.
  virtual void falla(Fallo fallo) = 0;
  // Ends the computation because a square root was asked of a negative
  // number. Must not return.
  virtual void falla_raiz_negativa() = 0;
  // With the working on: a step has begun, before it is evaluated, so that
  // a step that faults still shows what it was doing.
  virtual void paso(const Paso& paso) = 0;
  // The value the step gave, which ends its line: the shortest decimal of
  // the value stored or written, or "sí" or "no" for a decision.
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
void paso(const Paso& paso);
void resultado(std::string_view valor);

}  // namespace puerta

// Ends the computation through the installed handler: "Floating point error:
// <name>." for `fallo`. Does not return.
[[noreturn]] void falla(Fallo fallo);

// The square root of a negative number: "sqrt: DOMAIN error". Does not return.
[[noreturn]] void falla_raiz_negativa();

}  // namespace dialogo
