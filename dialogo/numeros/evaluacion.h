// The numeric rule. Formulas are written with the ordinary operators over
// `Real` run variables and binary64 constants; they build an expression that
// is evaluated only when stored into a `Real` or written, in extended
// precision, strictly left to right, checking for the arithmetic faults as it
// goes. Left to right matters: C++ leaves the order of the operands of `*` or
// `/` open, and the first fault met decides the message.
#pragma once

#include <cstdint>
#include <type_traits>

#include "campos.h"
#include "en_linea.h"
#include "extendido.h"
#include "fallo.h"

namespace dialogo {

// A single-precision run variable. Starts at zero.
class Real {
 public:
  Real() = default;
  Real(const Real&) = delete;
  // A step `x <- y` reads `y`, so a subnormal `y` faults. Read, the value
  // is stored back unchanged.
  Real& operator=(const Real& otro) {
    static_cast<void>(otro.valor());
    v_ = otro.v_;
    return *this;
  }
  // Evaluates the expression and stores it rounded to single precision.
  template <class E, class = std::enable_if_t<E::es_expresion>>
  DIALOGO_EN_LINEA Real& operator=(const E& expresion) {
    return guarda(expresion.valor());
  }
  // Stores a constant, rounded to single precision.
  template <class T, class = std::enable_if_t<std::is_floating_point_v<T>>>
  DIALOGO_EN_LINEA Real& operator=(T constante) {
    return guarda(Extendido(constante));
  }
  // Stores a value already in single precision, as the reader does.
  void guarda_simple(float x) { v_ = x; }

  // Reads the variable into a formula: a subnormal value faults "Denormal".
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const {
    // Subnormal: a zero exponent field and a nonzero fraction. Judged on the
    // bits, so that a processor that treats subnormals as zero faults too.
    const campos::Campos<float> c = campos::separa(v_);
    if (c.campo == 0 && c.fraccion != 0) falla(Fallo::denormal);
    return Extendido(v_);
  }
  // The stored value, without the read check (for tests).
  [[nodiscard]] float simple() const { return v_; }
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
  float v_ = 0.0f;
};

namespace expr {

// Leaves and nodes of an expression. Each has `valor()`, evaluated in
// extended precision; a node evaluates its left operand before its right.
struct Variable {
  static constexpr bool es_expresion = true;
  const Real* r;
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const { return r->valor(); }
};

struct Constante {
  static constexpr bool es_expresion = true;
  Extendido x;
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const { return x; }
};

struct Suma {
  DIALOGO_EN_LINEA static Extendido aplica(Extendido x, Extendido y) { return x + y; }
};
struct Resta {
  DIALOGO_EN_LINEA static Extendido aplica(Extendido x, Extendido y) { return x - y; }
};
struct Producto {
  DIALOGO_EN_LINEA static Extendido aplica(Extendido x, Extendido y) { return x * y; }
};
struct Cociente {
  DIALOGO_EN_LINEA static Extendido aplica(Extendido x, Extendido y) {
    if (y.es_cero()) falla(x.es_cero() ? Fallo::dominio : Fallo::division_cero);
    return x / y;
  }
};

template <class Op, class A, class B>
struct Binaria {
  static constexpr bool es_expresion = true;
  A a;
  B b;
  [[nodiscard]] DIALOGO_EN_LINEA Extendido valor() const {
    const Extendido x = a.valor();
    const Extendido y = b.valor();
    return Op::aplica(x, y);
  }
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
};

// 10^-7 rounded to extended, the power function's result, which is also 1/1e7.
struct DiezALaMenosSiete {
  static constexpr bool es_expresion = true;
  [[nodiscard]] static constexpr Extendido valor() {
    return Extendido::desde_campos(0x3fe7, 0xd6bf94d5e57a42bcu);
  }
};

template <class A>
struct Raiz {
  static constexpr bool es_expresion = true;
  A a;
  [[nodiscard]] Extendido valor() const {
    const Extendido x = a.valor().redondeado_a_binario64();
    // -0 is no error: its root is -0.
    if (x.es_negativo() && !x.es_cero()) falla_raiz_negativa();
    return Extendido::raiz(x);
  }
};

template <class A>
struct Techo {
  static constexpr bool es_expresion = true;
  A a;
  [[nodiscard]] Extendido valor() const {
    return Extendido::techo(a.valor().redondeado_a_binario64());
  }
};

// What may stand as an operand: a run variable, an expression, a binary64 or
// binary32 constant, a whole-number variable (converted exactly).
template <class T, class = void>
struct EsNodo : std::false_type {};
template <class T>
struct EsNodo<T, std::enable_if_t<T::es_expresion>> : std::true_type {};

template <class T>
inline constexpr bool es_operando =
    EsNodo<T>::value || std::is_same_v<T, Real> || std::is_same_v<T, double> ||
    std::is_same_v<T, float> || std::is_same_v<T, std::int16_t>;
template <class T>
inline constexpr bool es_formula = EsNodo<T>::value || std::is_same_v<T, Real>;

template <class T>
[[nodiscard]] DIALOGO_EN_LINEA inline auto nodo(const T& x) {
  if constexpr (std::is_same_v<T, Real>) {
    return Variable{&x};
  } else if constexpr (EsNodo<T>::value) {
    return x;
  } else if constexpr (std::is_same_v<T, std::int16_t>) {
    return Constante{Extendido(std::int32_t{x})};
  } else {
    return Constante{Extendido(x)};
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

// Comparisons, left operand evaluated first.
template <class A, class B>
[[nodiscard]] bool mayor_que(const A& a, const B& b) {
  const Extendido x = expr::nodo(a).valor();
  const Extendido y = expr::nodo(b).valor();
  return x > y;
}
template <class A, class B>
[[nodiscard]] bool mayor_o_igual(const A& a, const B& b) {
  const Extendido x = expr::nodo(a).valor();
  const Extendido y = expr::nodo(b).valor();
  return x >= y;
}

// A part of a formula that the method evaluates before what stands to its
// left: `evalua` gives its extended value now, and `intermedio` puts that
// value back into a formula, unrounded.
template <class E>
[[nodiscard]] Extendido evalua(const E& e) {
  return expr::nodo(e).valor();
}
[[nodiscard]] inline expr::Constante intermedio(Extendido x) {
  return expr::Constante{x};
}

// The value of an expression as written straight to the screen: its extended
// result rounded to binary64, not stored anywhere.
template <class E>
[[nodiscard]] double en_binario64(const E& e) {
  if constexpr (std::is_same_v<E, Real>) {
    return e.valor_binario64();
  } else {
    return expr::nodo(e).valor().a_binario64();
  }
}

}  // namespace dialogo
