// What happens in a session, as each of its outputs hears it: the working
// on the console (desarrollo_en_consola.h) and the record of each
// calculation (registro.h) are destinations of the session's events, chosen
// by the options; the dialogue itself is the console's. Internal to the
// dialogue module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calculo.h"
#include "numeros/puerta.h"

namespace dialogo::detalle {

// A datum read: the token typed and the value stored from it.
struct Dato {
  // The run variable it went into; empty where it has no name.
  std::string_view variable;
  // The token as typed (its first bytes, for one far longer than a number
  // needs).
  std::string_view texto;
  // A whole number (a choice or a count), or a real in single precision.
  bool entero;
  std::int16_t numero;
  float real;
  // A real whose value stored is not the number typed: single precision
  // could not hold it as typed ("36.023456" is held as 36.023457).
  bool cambia;
  // The unit it is in.
  Medida unidad;
  // The variable's word for the session (numeros/evaluacion.h), or null.
  std::uint64_t* recuerdo;
};

// A value written through a result line's "%f".
struct Resultado {
  // The program's text before and after the value, as it was passed.
  std::string_view antes;
  std::string_view despues;
  // As written: a variable as stored, an expression rounded to binary64.
  double valor;
  // The variable written; empty for an expression, written straight by the
  // step just taken.
  std::string_view variable;
  // The unit of the last step, that one's for an expression.
  Medida unidad_paso;
};

// What a destination hears (Oyente::oye).
enum Suceso : unsigned {
  textos = 1U << 0,
  limpias = 1U << 1,
  // Every datum, or only the reals not held as typed.
  datos = 1U << 2,
  datos_cambiados = 1U << 3,
  pasos = 1U << 4,
  resultados = 1U << 5,
  calculos = 1U << 6,
  fin_de_sesion = 1U << 7,
};

// A destination of the session's events. Each hears only what it asks for:
// a default does nothing.
class Oyente {
 public:
  // The events it hears, of Suceso.
  [[nodiscard]] virtual unsigned oye() const = 0;
  // A calculation begins, or returns to the menu.
  virtual void calculo(const Calculo& /*c*/) {}
  virtual void fin_de_calculo() {}
  // The program writes a text (`relleno` spaces after it).
  virtual void texto(std::string_view /*texto*/, std::size_t /*relleno*/) {}
  // The screen is cleared.
  virtual void limpia() {}
  // A datum has been read and stored.
  virtual void dato(const Dato& /*d*/) {}
  // A step of the working begins, with the unit of its result; and its
  // result ends it (none comes after a step that faults).
  virtual void paso(const puerta::Paso& /*p*/, const Medida& /*unidad*/) {}
  virtual void resultado_de_paso(std::string_view /*valor*/) {}
  // A result line is written.
  virtual void resultado(const Resultado& /*r*/) {}
  // The session ends with `estado`; `falla` is the line that reported what
  // ended it, if anything did (a fault, a failed read or write).
  virtual void fin(int /*estado*/, std::string_view /*falla*/) {}

 protected:
  ~Oyente() = default;
};

}  // namespace dialogo::detalle
