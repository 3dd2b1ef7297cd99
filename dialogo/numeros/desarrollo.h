// The working of a calculation: the line of one step, put together as the
// formula's nodes render themselves into it (evaluacion.h), and the digits
// of the values it shows. Allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "copia.h"
#include "en_linea.h"
#include "puerta.h"

namespace dialogo::desarrollo {

// A formula is read twice: once with the names of its run variables, once
// with the values they hold.
enum class Lectura { formula, valores };

// The texts of a step's line: a name and what it equals, the operators
// between their operands, and the functions around their argument.
inline constexpr std::string_view igual = " = ";
inline constexpr std::string_view mas = " + ";
inline constexpr std::string_view menos = " - ";
inline constexpr std::string_view por = " × ";
inline constexpr std::string_view entre = " / ";
inline constexpr std::string_view abre = "(";
inline constexpr std::string_view cierra = ")";
inline constexpr std::string_view al_cuadrado = "^2";
inline constexpr std::string_view al_cubo = "^3";
inline constexpr std::string_view diez_a_la_menos_siete = "10^-7";
inline constexpr std::string_view raiz = "√(";
inline constexpr std::string_view techo = "techo(";
// A decision: its comparison, and how it came out.
inline constexpr std::string_view mayor = " > ";
inline constexpr std::string_view mayor_o_igual = " ≥ ";
inline constexpr std::string_view si = "sí";
inline constexpr std::string_view no = "no";

// A formula's rendering, known from its type alone: its operators,
// parentheses and functions, and where each operand stands, in the order of
// its operands (`Piezas<...>::texto`, ended by `fin`).
enum Pieza : char {
  fin,
  pieza_mas,
  pieza_menos,
  pieza_por,
  pieza_entre,
  pieza_abre,
  pieza_cierra,
  pieza_al_cuadrado,
  pieza_al_cubo,
  pieza_diez_a_la_menos_siete,
  pieza_raiz,
  pieza_techo,
  pieza_mayor,
  pieza_mayor_o_igual,
  operando,
};

template <char... P>
struct Piezas {
  static constexpr char texto[sizeof...(P) + 1] = {P..., fin};
  static constexpr std::size_t operandos = (std::size_t{P == operando} + ... + 0);
};

template <class... T>
struct Une;
template <char... P>
struct Une<Piezas<P...>> {
  using tipo = Piezas<P...>;
};
template <char... P, char... Q, class... R>
struct Une<Piezas<P...>, Piezas<Q...>, R...> {
  using tipo = typename Une<Piezas<P..., Q...>, R...>::tipo;
};
// The pieces of one part, then those of the next.
template <class... T>
using une = typename Une<T...>::tipo;

// An operand as a formula holds it for its step: a run variable (its name
// and the value it holds when the step reads it), a whole-number one, or a
// constant's binary64 value.
struct Operando {
  enum Clase : unsigned char { simple, entero, constante };
  const void* donde;
  Clase clase;
};

// Hands over the line of a step of kind `tipo` up to the values it reads:
// "NAME = " when `nombre` is not empty, then the formula of `piezas` over
// `operandos` with their names, " = ", and the same with their values. One
// function for every formula of the programs, compiled for speed; each
// formula only gathers its operands.
void anuncia_paso(puerta::Paso::Tipo tipo, std::string_view nombre, const char* piezas,
                  const Operando* operandos, std::size_t n);

// Room for the shortest decimal of a binary32 or binary64 value, as
// `escribe_corto` writes it: "-2.2250738585072014e-308" is the longest,
// and the digits are placed by copies of a whole block, which may write
// past the text's end.
inline constexpr std::size_t max_corto = 40;

// Writes the shortest decimal that reads back to exactly `x` (as a binary32
// or a binary64), the nearest of them where several are as short, as the
// standard library's shortest round trip in scientific form gives its
// digits: in plain digits when its first significant digit stands between
// 10^-5 and 10^14 ("116", "0.056", "196.85039", "100000000000" for the
// binary32 nearest 1e11, which is 99999997952), otherwise with an exponent
// of at least two digits ("1.5e-07", "3.4028235e+38"). A zero is "0" or
// "-0"; the infinities and NaNs are "inf", "nan", with a minus sign when the
// sign bit is set. By exact integer arithmetic of our own: some platforms'
// libraries have no such conversion, and where they have one it brings
// tables larger than a program. Returns the characters written to
// `destino`, which must hold `max_corto`.
[[nodiscard]] std::size_t escribe_corto(float x, char* destino);
[[nodiscard]] std::size_t escribe_corto(double x, char* destino);

// Keeps cifras x 10^exponente, with no zero at the end of cifras, as the
// text `escribe_corto` gives x, so that it is not found again: for a
// reader that knows it to be the shortest decimal of x, a finite nonzero
// binary32 value.
void recuerda_corto(float x, std::uint64_t cifras, int exponente);

// Whether cifras x 10^exponente, with no zero at the end of cifras, is the
// shortest decimal of x: false for a zero, an infinity or a NaN.
[[nodiscard]] bool es_el_corto(float x, std::uint64_t cifras, int exponente);

// One step's line. Longer than any formula of the programs needs; what would
// not fit is left out rather than written past the end.
class Linea {
 public:
  // In line with the length the compiler knows, where it knows it; past
  // the room, cut to it, out of line.
  DIALOGO_EN_LINEA void pon(std::string_view texto) {
    if (DIALOGO_RARO(texto.size() > sizeof texto_ - n_)) {
      pon_cortado(texto);
      return;
    }
    copia::corta(texto_ + n_, texto.data(), texto.size());
    n_ += texto.size();
  }
  // A value standing in a formula: its shortest decimal, in parentheses when
  // its sign bit is set, so that "× (-2)" never reads as a subtraction.
  void pon_valor(float x);
  void pon_valor(double x);
  void pon_valor(std::int16_t n);
  // The formula of `piezas` over `operandos`, with names or with values.
  void pon_formula(const char* piezas, const Operando* operandos, Lectura m);
  // The same, with values, leaving out the run variables' values: the place
  // of each goes to `cortes[k++]` instead.
  void pon_formula(const char* piezas, const Operando* operandos, Lectura m, std::size_t* cortes,
                   std::size_t& k);
  [[nodiscard]] std::string_view texto() const { return {texto_, n_}; }

 private:
  template <class T>
  void pon_decimal(T x, bool entre_parentesis);
  void pon_cortado(std::string_view texto);

  // Left as it comes: a step writes only what it reads back.
  char texto_[2048];  // cppcheck-suppress uninitMemberVarPrivate
  std::size_t n_ = 0;
};

}  // namespace dialogo::desarrollo
