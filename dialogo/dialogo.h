// The console dialogue: the five operations through which every program
// writes its texts, reads its numbers and writes its results, over the run
// variables and formulas of the number layer (numeros/evaluacion.h). Only
// this module touches the streams. Each operation acts on the session that
// `ejecuta` (sesion.h) is running.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "calculo.h"
#include "numeros/en_linea.h"
#include "numeros/evaluacion.h"
#include "sesion.h"

namespace dialogo {

// Clears the screen and homes the cursor when standard output is a terminal
// that can be cleared; writes nothing at all otherwise.
void limpia();

// Writes `texto` followed by `relleno` spaces. With the working on, the
// lines of the steps taken since the last line of the program ended stand
// before the text that begins the next, each on a line of its own
// (Sesion::paso).
inline void muestra(std::string_view texto, int relleno);

// Makes everything written so far visible if it has to wait for input, skips
// white space and reads one token, up to the next white space or the end of
// input. A token that is a decimal number ([+-], digits with an optional
// point, an optional exponent) is stored rounded to single precision; the
// white space after it stays unread, so several numbers on one line answer
// several prompts. Any other token is reported on the error stream, the rest
// of its line is discarded and the prompt line is written again before
// reading anew. Does not return when the input ends (status 0), fails
// (status 1) or the magnitude is beyond single precision (fault "Overflow",
// status 1).
void lee_real(Real& variable);

namespace detalle {
void lee_entero(std::int16_t& variable, std::string_view nombre);
}  // namespace detalle

// The same for a whole number in -32768..32767: an optional sign and decimal
// digits. A number outside that range is not valid.
inline void lee_entero(Entero& variable) {
  detalle::lee_entero(variable.numero(), variable.nombre());
}
inline void lee_entero(std::int16_t& variable) {
  detalle::lee_entero(variable, {});
}

// Writes `texto` with the value of `formula` in place of its "%f": a variable
// as stored, an expression rounded to binary64; six decimals, as
// decimal::escribe_fijo writes them (numeros/decimal.h). The value is
// read before any text is written, so a faulting value writes nothing of
// the text; an expression is a step of the working, and its line comes
// first.
template <class F>
void muestra_valor(std::string_view texto, int relleno, const F& formula);

// Writes `texto` with the whole number `n` in place of its "%d".
void muestra_valor(std::string_view texto, int relleno, std::int16_t n);

// Inline, so that a text's length and its pad are known where it is
// written: a batch of answers spends most of its time here.
DIALOGO_EN_LINEA inline void muestra(std::string_view texto, int relleno) {
  detalle::sesion().texto(texto, relleno);
}

namespace detalle {
// Writes `antes`, `x` as decimal::escribe_fijo writes it, `despues` and `relleno`
// spaces: the value of the variable `variable`, or of an expression where it
// is empty.
void muestra_con_valor(std::string_view antes, std::string_view despues, int relleno, double x,
                       std::string_view variable);
// The variable a result line writes, if it writes one as it is.
template <class F>
[[nodiscard]] std::string_view variable_escrita(const F& formula) {
  if constexpr (std::is_same_v<F, Real>) {
    return formula.nombre();
  } else {
    return {};
  }
}
}  // namespace detalle

template <class F>
DIALOGO_EN_LINEA inline void muestra_valor(std::string_view texto, int relleno, const F& formula) {
  const double x = en_binario64(formula);
  // The mark found by its first byte, which the compiler finds in a text
  // it knows, then checked: searched for whole, the mark costs a call for
  // each value written.
  std::size_t donde = texto.find('%');
  if (donde != std::string_view::npos && texto.substr(donde, 2) != "%f") donde = texto.find("%f");
  if (donde == std::string_view::npos) {
    muestra(texto, relleno);
  } else {
    detalle::muestra_con_valor(texto.substr(0, donde), texto.substr(donde + 2), relleno, x,
                               detalle::variable_escrita(formula));
  }
}

}  // namespace dialogo
