// The numeric rule. Formulas are written with the ordinary operators over
// `Real` run variables and binary64 constants; they build an expression that
// is evaluated only when stored into a `Real` or written, in extended
// precision, strictly left to right, checking for the arithmetic faults as it
// goes. Left to right matters: C++ leaves the order of the operands of `*` or
// `/` open, and the first fault met decides the message.
//
// The same expression renders itself for the working (desarrollo.h): with
// the working on, every store and every value written straight from an
// expression is a step, reported through the door (puerta.h) as the formula
// with its names, the formula with the values it reads, and the result.
#pragma once

#include <cstdint>
#include <type_traits>

#include "campos.h"
#include "desarrollo.h"
#include "en_linea.h"
#include "extendido.h"
#include "puerta.h"

namespace dialogo {

// A single-precision run variable. Starts at zero. Its name is the one the
// working shows: a text that stays as it is for as long as the variable
// lives (a literal, in the programs), since the working keeps what it drew
// from it, found again by where the text lies.
class Real {
 public:
  Real() = default;
  explicit constexpr Real(std::string_view nombre) : nombre_(nombre) {}
  Real(const Real&) = delete;
  // A step `x <- y` reads `y`, so a subnormal `y` faults. Read, the value
  // is stored back unchanged; `x <- x` is no different. The name and the
  // word kept for it stay this variable's own.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  // cppcheck-suppress operatorEqVarError
  Real& operator=(const Real& otro) {
    if (DIALOGO_RARO(puerta::desarrollo)) return copia_con_desarrollo(otro);
    static_cast<void>(otro.valor());
    v_ = otro.v_;
    return *this;
  }
  // Evaluates the expression and stores it rounded to single precision.
  // With the working on, the step's line goes out before the evaluation,
  // so that a step that faults still shows what it was doing, and its
  // result after it.
  template <class E, class = std::enable_if_t<E::es_expresion>>
  DIALOGO_EN_LINEA Real& operator=(const E& expresion) {
    if (DIALOGO_RARO(puerta::desarrollo)) {
      // A copy made here, where only the working needs it: the formula's
      // own operands stay in registers, and nothing is stored for a
      // working that was not asked for.
      const E copia = expresion;
      return guarda_con_desarrollo(copia);
    }
    return guarda(expresion.valor());
  }
  // Stores a constant, rounded to single precision.
  template <class T, class = std::enable_if_t<std::is_floating_point_v<T>>>
  DIALOGO_EN_LINEA Real& operator=(T constante) {
    if (DIALOGO_RARO(puerta::desarrollo))
      return guarda_constante_con_desarrollo(Extendido(constante));
    return guarda(Extendido(constante));
  }
  // Stores a value already in single precision, as the reader does: a
  // reading is no step.
  void guarda_simple(float x) { v_ = x; }

  // Reads the variable into a formula: a subnormal value faults "Denormal".
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const {
    // Subnormal: a zero exponent field and a nonzero fraction. Judged on the
    // bits, so that a processor that treats subnormals as zero faults too.
    const campos::Campos<float> c = campos::separa(v_);
    if (c.campo == 0 && c.fraccion != 0) falla(Fallo::denormal);
    return Extendido(v_);
  }
  // The stored value, without the read check (for tests, and for the
  // working, which shows a value before the step reads it).
  [[nodiscard]] float simple() const { return v_; }
  [[nodiscard]] std::string_view nombre() const { return nombre_; }
  // A word the handler may keep for the variable's stores of no formula:
  // its readings and its constants (puerta::Paso::recuerdo).
  [[nodiscard]] std::uint64_t* recuerdo() const { return &recuerdo_; }
  // The variable read and widened to binary64, as valor().a_binario64()
  // gives it: exact, so the bits only move.
  [[nodiscard]] double valor_binario64() const {
    using Simple = campos::Campos<float>;
    using Doble = campos::Campos<double>;
    const Simple c = campos::separa(v_);
    // Zero, subnormal (faults), or not finite.
    if (c.campo == 0 || c.campo == Simple::campo_maximo) return valor().a_binario64();
    return campos::junta<double>(
        c.signo, c.campo - Simple::sesgo + Doble::sesgo,
        std::uint64_t{c.fraccion} << (Doble::bits_fraccion - Simple::bits_fraccion));
  }

 private:
  DIALOGO_EN_LINEA Real& guarda(Extendido x) {
    const std::uint32_t b = x.bits_binario32();
    if ((b & 0x7fffffffu) == 0x7f800000u) falla(Fallo::desbordamiento);  // infinite
    v_ = campos::de_bits<float>(b);
    return *this;
  }
  // The steps, kept out of the formulas' own code, so that a calculation
  // without the working runs the code it ran before there was one.
  template <class E>
  DIALOGO_DESARROLLO Real& guarda_con_desarrollo(const E& expresion);
  DIALOGO_DESARROLLO Real& guarda_constante_con_desarrollo(Extendido x);
  DIALOGO_DESARROLLO Real& copia_con_desarrollo(const Real& otro);
  void anuncia_resultado() const;

  float v_ = 0.0f;
  mutable std::uint64_t recuerdo_ = 0;
  std::string_view nombre_;
};

// A whole-number run variable that enters a formula, where it stands
// converted exactly and shows its name in the working (a text that stays
// as it is, as a `Real`'s). Elsewhere it is the 16-bit whole number it
// holds.
class Entero {
 public:
  explicit constexpr Entero(std::string_view nombre) : nombre_(nombre) {}
  Entero(const Entero&) = delete;
  // A copy takes the number; the name stays this variable's own.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  Entero& operator=(const Entero& otro) {
    n_ = otro.n_;
    return *this;
  }
  Entero& operator=(std::int16_t n) {
    n_ = n;
    return *this;
  }
  operator std::int16_t() const { return n_; }
  // The whole number itself, for the reader.
  [[nodiscard]] std::int16_t& numero() { return n_; }
  [[nodiscard]] std::string_view nombre() const { return nombre_; }

 private:
  std::int16_t n_ = 0;
  std::string_view nombre_;
};

namespace expr {

// Leaves and nodes of an expression. Each has `valor()`, evaluated in
// extended precision; a node evaluates its left operand before its right.
// Each has its rendering in a step's line too: `Forma`, its pieces, fully
// parenthesised, every operand that is itself an operation in parentheses,
// and `recoge()`, which hands over its operands in the order they stand.
using desarrollo::Operando;
using desarrollo::Piezas;
using desarrollo::une;

struct Variable {
  static constexpr bool es_expresion = true;
  const Real* r;
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const { return r->valor(); }
  using Forma = Piezas<desarrollo::operando>;
  DIALOGO_EN_LINEA void recoge(Operando*& o) const { *o++ = {r, Operando::simple}; }
};

struct Cuenta {
  static constexpr bool es_expresion = true;
  const Entero* n;
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const {
    return Extendido(std::int32_t{static_cast<std::int16_t>(*n)});
  }
  using Forma = Piezas<desarrollo::operando>;
  DIALOGO_EN_LINEA void recoge(Operando*& o) const { *o++ = {n, Operando::entero}; }
};

// A constant as the program holds it: `x` for the arithmetic, `escrito` for
// the working (a binary32 constant widened exactly).
struct Constante {
  static constexpr bool es_expresion = true;
  Extendido x;
  double escrito;
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const { return x; }
  using Forma = Piezas<desarrollo::operando>;
  DIALOGO_EN_LINEA void recoge(Operando*& o) const { *o++ = {&escrito, Operando::constante}; }
};

struct Suma {
  using Forma = Piezas<desarrollo::pieza_mas>;
  DIALOGO_EN_LINEA static Extendido aplica(Extendido x, Extendido y) { return x + y; }
};
struct Resta {
  using Forma = Piezas<desarrollo::pieza_menos>;
  DIALOGO_EN_LINEA static Extendido aplica(Extendido x, Extendido y) { return x - y; }
};
struct Producto {
  using Forma = Piezas<desarrollo::pieza_por>;
  DIALOGO_EN_LINEA static Extendido aplica(Extendido x, Extendido y) { return x * y; }
};
struct Cociente {
  using Forma = Piezas<desarrollo::pieza_entre>;
  DIALOGO_EN_LINEA static Extendido aplica(Extendido x, Extendido y) {
    if (y.es_cero()) falla(x.es_cero() ? Fallo::dominio : Fallo::division_cero);
    return x / y;
  }
};

template <class Op, class A, class B>
struct Binaria;
template <class E>
struct Antes;

// An operation, which stands in parentheses as an operand.
template <class T>
struct EsOperacion : std::false_type {};
template <class Op, class A, class B>
struct EsOperacion<Binaria<Op, A, B>> : std::true_type {};
template <class E>
struct EsOperacion<Antes<E>> : EsOperacion<E> {};

template <class T>
struct EsAntes : std::false_type {};
template <class E>
struct EsAntes<Antes<E>> : std::true_type {};

// The pieces of an operand.
template <class T>
using FormaDeOperando = std::conditional_t<
    EsOperacion<T>::value,
    une<Piezas<desarrollo::pieza_abre>, typename T::Forma, Piezas<desarrollo::pieza_cierra>>,
    typename T::Forma>;

template <class Op, class A, class B>
struct Binaria {
  static constexpr bool es_expresion = true;
  A a;
  B b;
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const {
    if constexpr (EsAntes<B>::value) {
      const Extendido y = b.valor();
      const Extendido x = a.valor();
      return Op::aplica(x, y);
    } else {
      const Extendido x = a.valor();
      const Extendido y = b.valor();
      return Op::aplica(x, y);
    }
  }
  using Forma = une<FormaDeOperando<A>, typename Op::Forma, FormaDeOperando<B>>;
  DIALOGO_EN_LINEA void recoge(Operando*& o) const {
    a.recoge(o);
    b.recoge(o);
  }
};

// The right operand of an operation that the method evaluates before its
// left one (`antes`): the same value and the same rendering, another order.
template <class E>
struct Antes {
  static constexpr bool es_expresion = true;
  E e;
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const { return e.valor(); }
  using Forma = typename E::Forma;
  DIALOGO_EN_LINEA void recoge(Operando*& o) const { e.recoge(o); }
};

// Power, square root and ceiling receive their arguments rounded to binary64
// and return an extended result.
// The square and the cube, as the x87 library's power function gives them for
// every binary32 base: x * x, and (x * x) * x rounded once more.
template <int N, class A>
struct Potencia {
  static constexpr bool es_expresion = true;
  A base;
  [[nodiscard]] Extendido valor() const {
    const Extendido x = base.valor().redondeado_a_binario64();
    if constexpr (N == 2) {
      return x * x;
    } else {
      return (x * x) * x;
    }
  }
  using Forma = une<FormaDeOperando<A>,
                    Piezas<N == 2 ? desarrollo::pieza_al_cuadrado : desarrollo::pieza_al_cubo>>;
  DIALOGO_EN_LINEA void recoge(Operando*& o) const { base.recoge(o); }
};

// 10^-7 rounded to extended, the power function's result, which is also 1/1e7.
struct DiezALaMenosSiete {
  static constexpr bool es_expresion = true;
  [[nodiscard]] static constexpr Extendido valor() {
    return Extendido::desde_campos(0x3fe7, 0xd6bf94d5e57a42bcu);
  }
  using Forma = Piezas<desarrollo::pieza_diez_a_la_menos_siete>;
  static void recoge(Operando*&) {}
};

template <class A>
struct Raiz {
  static constexpr bool es_expresion = true;
  A a;
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const {
    const Extendido x = a.valor().redondeado_a_binario64();
    // -0 is no error: its root is -0.
    if (x.es_negativo() && !x.es_cero()) falla_raiz_negativa();
    return Extendido::raiz(x);
  }
  using Forma =
      une<Piezas<desarrollo::pieza_raiz>, typename A::Forma, Piezas<desarrollo::pieza_cierra>>;
  DIALOGO_EN_LINEA void recoge(Operando*& o) const { a.recoge(o); }
};

template <class A>
struct Techo {
  static constexpr bool es_expresion = true;
  A a;
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const {
    return Extendido::techo(a.valor().redondeado_a_binario64());
  }
  using Forma =
      une<Piezas<desarrollo::pieza_techo>, typename A::Forma, Piezas<desarrollo::pieza_cierra>>;
  DIALOGO_EN_LINEA void recoge(Operando*& o) const { a.recoge(o); }
};

// What may stand as an operand: a run variable, an expression, a binary64 or
// binary32 constant, a whole number (converted exactly), named or not.
template <class T, class = void>
struct EsNodo : std::false_type {};
template <class T>
struct EsNodo<T, std::enable_if_t<T::es_expresion>> : std::true_type {};

template <class T>
inline constexpr bool es_operando =
    EsNodo<T>::value || std::is_same_v<T, Real> || std::is_same_v<T, double> ||
    std::is_same_v<T, float> || std::is_same_v<T, std::int16_t> || std::is_same_v<T, Entero>;
template <class T>
inline constexpr bool es_formula = EsNodo<T>::value || std::is_same_v<T, Real>;

template <class T>
[[nodiscard]] DIALOGO_EN_LINEA inline auto nodo(const T& x) {
  if constexpr (std::is_same_v<T, Real>) {
    return Variable{&x};
  } else if constexpr (std::is_same_v<T, Entero>) {
    return Cuenta{&x};
  } else if constexpr (EsNodo<T>::value) {
    return x;
  } else if constexpr (std::is_same_v<T, std::int16_t>) {
    return Constante{Extendido(std::int32_t{x}), static_cast<double>(x)};
  } else {
    return Constante{Extendido(x), static_cast<double>(x)};
  }
}

template <class A, class B>
using SiFormula =
    std::enable_if_t<es_operando<A> && es_operando<B> && (es_formula<A> || es_formula<B>)>;

template <class Op, class A, class B>
[[nodiscard]] DIALOGO_EN_LINEA inline auto binaria(const A& a, const B& b) {
  return Binaria<Op, decltype(nodo(a)), decltype(nodo(b))>{nodo(a), nodo(b)};
}

// Arithmetic on formulas. Found by argument-dependent lookup from both the
// nodes (here) and `Real` (through the using-declarations below).
template <class A, class B, class = SiFormula<A, B>>
[[nodiscard]] DIALOGO_EN_LINEA inline auto operator+(const A& a, const B& b) {
  return binaria<Suma>(a, b);
}
template <class A, class B, class = SiFormula<A, B>>
[[nodiscard]] DIALOGO_EN_LINEA inline auto operator-(const A& a, const B& b) {
  return binaria<Resta>(a, b);
}
template <class A, class B, class = SiFormula<A, B>>
[[nodiscard]] DIALOGO_EN_LINEA inline auto operator*(const A& a, const B& b) {
  return binaria<Producto>(a, b);
}
template <class A, class B, class = SiFormula<A, B>>
[[nodiscard]] DIALOGO_EN_LINEA inline auto operator/(const A& a, const B& b) {
  return binaria<Cociente>(a, b);
}

}  // namespace expr

using expr::operator+;
using expr::operator-;
using expr::operator*;
using expr::operator/;

// The power function, in the only three forms the formulas use: a formula
// squared, `potencia(x, exponente<2>)`, or cubed, `potencia(x, exponente<3>)`,
// and `potencia(diez, exponente<-7>)`. Any other form does not compile.
template <int N>
struct Exponente {};
template <int N>
inline constexpr Exponente<N> exponente{};
struct Diez {};
inline constexpr Diez diez{};

template <class A, int N, class = std::enable_if_t<expr::es_operando<A>>>
[[nodiscard]] auto potencia(const A& base, Exponente<N>) {
  static_assert(N == 2 || N == 3, "potencia: a formula is only squared or cubed");
  return expr::Potencia<N, decltype(expr::nodo(base))>{expr::nodo(base)};
}
template <int N>
[[nodiscard]] auto potencia(Diez, Exponente<N>) {
  static_assert(N == -7, "potencia: ten is only raised to -7");
  return expr::DiezALaMenosSiete{};
}

// The square root. A negative argument ends the session with "sqrt: DOMAIN error".
template <class A>
[[nodiscard]] auto raiz(const A& a) {
  return expr::Raiz<decltype(expr::nodo(a))>{expr::nodo(a)};
}

// The smallest whole number not below the argument.
template <class A>
[[nodiscard]] auto techo(const A& a) {
  return expr::Techo<decltype(expr::nodo(a))>{expr::nodo(a)};
}

namespace expr {

struct Mayor {
  using Forma = Piezas<desarrollo::pieza_mayor>;
  DIALOGO_EN_LINEA static bool aplica(Extendido x, Extendido y) { return x > y; }
};
struct MayorOIgual {
  using Forma = Piezas<desarrollo::pieza_mayor_o_igual>;
  DIALOGO_EN_LINEA static bool aplica(Extendido x, Extendido y) { return x >= y; }
};

// A comparison the method decides on, left operand evaluated first. Drawn
// as an operation is, its operands in parentheses where they are operations.
template <class Op, class A, class B>
struct Comparacion {
  A a;
  B b;
  [[nodiscard]] DIALOGO_EN_LINEA bool valor() const {
    const Extendido x = a.valor();
    const Extendido y = b.valor();
    return Op::aplica(x, y);
  }
  using Forma = une<FormaDeOperando<A>, typename Op::Forma, FormaDeOperando<B>>;
  DIALOGO_EN_LINEA void recoge(Operando*& o) const {
    a.recoge(o);
    b.recoge(o);
  }
};

}  // namespace expr

namespace detalle {
template <class C>
DIALOGO_DESARROLLO bool decide_con_desarrollo(const C& c);
template <class Op, class A, class B>
[[nodiscard]] DIALOGO_EN_LINEA inline bool compara(const A& a, const B& b) {
  const expr::Comparacion<Op, decltype(expr::nodo(a)), decltype(expr::nodo(b))> c{expr::nodo(a),
                                                                                  expr::nodo(b)};
  if (DIALOGO_RARO(puerta::desarrollo)) return decide_con_desarrollo(c);
  return c.valor();
}
}  // namespace detalle

// Comparisons, left operand evaluated first. With the working on, each is a
// decision of the working: its line, then whether it holds.
template <class A, class B>
[[nodiscard]] bool mayor_que(const A& a, const B& b) {
  return detalle::compara<expr::Mayor>(a, b);
}
template <class A, class B>
[[nodiscard]] bool mayor_o_igual(const A& a, const B& b) {
  return detalle::compara<expr::MayorOIgual>(a, b);
}

// A part of a formula that the method evaluates before what stands to its
// left: the right operand of a quotient whose denominator comes first.
template <class E>
[[nodiscard]] auto antes(const E& e) {
  return expr::Antes<decltype(expr::nodo(e))>{expr::nodo(e)};
}

namespace detalle {
// A value written straight from an expression, as a step of the working.
void anuncia_escrito_resultado(double x);
// Hands over the step's line of `e`, of kind `tipo`, with `nombre` for a
// store.
template <class E>
DIALOGO_EN_LINEA inline void anuncia_paso(puerta::Paso::Tipo tipo, std::string_view nombre,
                                          const E& e) {
  using Forma = typename E::Forma;
  // Room for one operand where there are none (ten to the minus seven).
  desarrollo::Operando operandos[Forma::operandos > 0 ? Forma::operandos : 1];
  desarrollo::Operando* o = operandos;
  e.recoge(o);
  desarrollo::anuncia_paso(tipo, nombre, Forma::texto, operandos, Forma::operandos);
}
template <class E>
DIALOGO_DESARROLLO double escrito_con_desarrollo(const E& e) {
  anuncia_paso(puerta::Paso::escrito, {}, e);
  const double x = e.valor().a_binario64();
  anuncia_escrito_resultado(x);
  return x;
}
}  // namespace detalle

// The value of an expression as written straight to the screen: its extended
// result rounded to binary64, not stored anywhere. A variable written as it
// is, is no step.
template <class E>
[[nodiscard]] double en_binario64(const E& e) {
  if constexpr (std::is_same_v<E, Real>) {
    return e.valor_binario64();
  } else {
    if (DIALOGO_RARO(puerta::desarrollo)) {
      // As for a store, the copy is made where only the working needs it.
      const auto copia = expr::nodo(e);
      return detalle::escrito_con_desarrollo(copia);
    }
    return expr::nodo(e).valor().a_binario64();
  }
}

template <class E>
Real& Real::guarda_con_desarrollo(const E& expresion) {
  detalle::anuncia_paso(puerta::Paso::guarda, nombre_, expresion);
  guarda(expresion.valor());
  anuncia_resultado();
  return *this;
}

template <class C>
bool detalle::decide_con_desarrollo(const C& c) {
  anuncia_paso(puerta::Paso::decision, {}, c);
  const bool r = c.valor();
  puerta::resultado(r ? desarrollo::si : desarrollo::no);
  return r;
}

}  // namespace dialogo
