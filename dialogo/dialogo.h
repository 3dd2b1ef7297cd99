// The console dialogue: the five operations through which every program
// writes its texts, reads its numbers and writes its results. Only this module
// touches the streams. Each operation acts on the session that `ejecuta`
// (flujo.h) is running.
#pragma once

#include <cstdint>
#include <string_view>

#include "consola.h"
#include "evaluacion.h"
#include "flujo.h"

namespace dialogo {

// Clears the screen and homes the cursor when standard output is a terminal;
// writes nothing at all otherwise.
void limpia();

// Writes `texto` followed by `relleno` spaces.
inline void muestra(std::string_view texto, int relleno);

// Makes everything written so far visible if it has to wait for input, skips
// white space, reads the longest prefix that forms a decimal number and stores
// it rounded to single precision. The characters after the number stay unread.
// Does not return when the input ends (status 0) or the magnitude is beyond
// single precision (fault "Overflow", status 1). Characters that do not begin a
// number are reported on the error stream and their line is discarded.
void lee_real(Real& variable);

// The same for a whole number in -32768..32767: an optional sign and decimal
// digits. A number outside that range is reported as not valid.
void lee_entero(std::int16_t& variable);

// Writes `texto` with the value of `formula` in place of its "%f": a variable
// as stored, an expression rounded to binary64; six decimals. The value is
// read before any text is written, so a faulting value writes nothing.
template <class F>
void muestra_valor(std::string_view texto, int relleno, const F& formula);

// Writes `texto` with the whole number `n` in place of its "%d".
void muestra_valor(std::string_view texto, int relleno, std::int16_t n);

// Writes `x` as "%f" does: sign only if negative, six decimals, exact ties to
// even; a negative zero is written without sign. Returns the characters
// written to `destino`, which must hold at least `max_fijo` characters.
inline constexpr std::size_t max_fijo = 320;
[[nodiscard]] std::size_t escribe_fijo(double x, char* destino);

// Inline, so that a text's length and its pad are known where it is
// written: a batch of answers spends most of its time here.
DIALOGO_EN_LINEA inline void muestra(std::string_view texto, int relleno) {
  detalle::Consola& c = detalle::consola();
  c.escribe(texto);
  c.escribe_espacios(relleno);
}

namespace detalle {
// Writes `antes`, `x` as escribe_fijo writes it, `despues` and `relleno`
// spaces.
void muestra_con_valor(std::string_view antes, std::string_view despues, int relleno, double x);
}  // namespace detalle

template <class F>
DIALOGO_EN_LINEA inline void muestra_valor(std::string_view texto, int relleno, const F& formula) {
  const double x = en_binario64(formula);
  const std::size_t donde = texto.find("%f");
  if (donde == std::string_view::npos) {
    muestra(texto, relleno);
  } else {
    detalle::muestra_con_valor(texto.substr(0, donde), texto.substr(donde + 2), relleno, x);
  }
}

}  // namespace dialogo
