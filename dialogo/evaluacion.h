// The numeric rule. Formulas are written with the ordinary operators over
// `Real` run variables and binary64 constants; they build an expression that
// is evaluated only when stored into a `Real` or written, in extended
// precision, strictly left to right, checking for the arithmetic faults as it
// goes. Left to right matters: C++ leaves the order of the operands of `*` or
// `/` open, and the first fault met decides the message.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 extended format (64-bit significand): "
              "the results' last digits depend on it");

namespace dialogo {

using Extendido = long double;

enum class Fallo { dominio, denormal, division_cero, desbordamiento };

// Flushes standard output, writes "Floating point error: <name>." to the error
// stream and ends the session with status 1. Does not return.
[[noreturn]] void falla(Fallo fallo);

// Flushes standard output, writes "<funcion>: <tipo> error" to the error
// stream and ends the session with status 1. Does not return.
[[noreturn]] void falla_funcion(std::string_view funcion, std::string_view tipo);

// A single-precision run variable. Starts at zero.
class Real {
 public:
  Real() = default;
  Real(const Real&) = delete;
  // A step `x <- y` reads `y`, so a subnormal `y` faults.
  Real& operator=(const Real& otro) { return guarda(otro.valor()); }
  // Evaluates the expression and stores it rounded to single precision.
  template <class E, class = std::enable_if_t<E::es_expresion>>
  Real& operator=(const E& expresion) {
    return guarda(expresion.valor());
  }
  // Stores a constant, rounded to single precision.
  template <class T, class = std::enable_if_t<std::is_floating_point_v<T>>>
  Real& operator=(T constante) {
    return guarda(constante);
  }
  // Stores a value already in single precision, as the reader does.
  void guarda_simple(float x) { v_ = x; }

  // Reads the variable into a formula: a subnormal value faults "Denormal".
  [[nodiscard]] Extendido valor() const {
    // Subnormal: nonzero and below the least normal magnitude. Two
    // comparisons, where the classification costs a dozen instructions on
    // every read of every variable.
    const float a = std::fabs(v_);
    if (a < std::numeric_limits<float>::min() && a != 0.0f) falla(Fallo::denormal);
    return v_;
  }
  // The stored value, without the read check (for tests).
  [[nodiscard]] float simple() const { return v_; }

 private:
  Real& guarda(Extendido x) {
    const float f = static_cast<float>(x);
    if (std::isinf(f)) falla(Fallo::desbordamiento);
    v_ = f;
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
  [[nodiscard]] Extendido valor() const { return r->valor(); }
};

struct Constante {
  static constexpr bool es_expresion = true;
  Extendido x;
  [[nodiscard]] Extendido valor() const { return x; }
};

struct Suma {
  static Extendido aplica(Extendido x, Extendido y) { return x + y; }
};
struct Resta {
  static Extendido aplica(Extendido x, Extendido y) { return x - y; }
};
struct Producto {
  static Extendido aplica(Extendido x, Extendido y) { return x * y; }
};
struct Cociente {
  static Extendido aplica(Extendido x, Extendido y) {
    if (y == 0) falla(x == 0 ? Fallo::dominio : Fallo::division_cero);
    return x / y;
  }
};

template <class Op, class A, class B>
struct Binaria {
  static constexpr bool es_expresion = true;
  A a;
  B b;
  [[nodiscard]] Extendido valor() const {
    const Extendido x = a.valor();
    const Extendido y = b.valor();
    return Op::aplica(x, y);
  }
};

// Power, square root and ceiling receive their arguments rounded to binary64
// and return an extended result.
template <class A, class B>
struct Potencia {
  static constexpr bool es_expresion = true;
  A base;
  B exponente;
  [[nodiscard]] Extendido valor() const {
    const double x = static_cast<double>(base.valor());
    const double y = static_cast<double>(exponente.valor());
    return std::pow(static_cast<Extendido>(x), static_cast<Extendido>(y));
  }
};

[[noreturn]] void raiz_fuera_de_dominio();

template <class A>
struct Raiz {
  static constexpr bool es_expresion = true;
  A a;
  [[nodiscard]] Extendido valor() const {
    const double x = static_cast<double>(a.valor());
    if (x < 0) raiz_fuera_de_dominio();
    return std::sqrt(static_cast<Extendido>(x));
  }
};

template <class A>
struct Techo {
  static constexpr bool es_expresion = true;
  A a;
  [[nodiscard]] Extendido valor() const {
    return std::ceil(static_cast<Extendido>(static_cast<double>(a.valor())));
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
[[nodiscard]] auto nodo(const T& x) {
  if constexpr (std::is_same_v<T, Real>) {
    return Variable{&x};
  } else if constexpr (EsNodo<T>::value) {
    return x;
  } else {
    return Constante{static_cast<Extendido>(x)};
  }
}

template <class A, class B>
using SiFormula =
    std::enable_if_t<es_operando<A> && es_operando<B> && (es_formula<A> || es_formula<B>)>;

template <class Op, class A, class B>
[[nodiscard]] auto binaria(const A& a, const B& b) {
  return Binaria<Op, decltype(nodo(a)), decltype(nodo(b))>{nodo(a), nodo(b)};
}

// Arithmetic on formulas. Found by argument-dependent lookup from both the
// nodes (here) and `Real` (through the using-declarations below).
template <class A, class B, class = SiFormula<A, B>>
[[nodiscard]] auto operator+(const A& a, const B& b) {
  return binaria<Suma>(a, b);
}
template <class A, class B, class = SiFormula<A, B>>
[[nodiscard]] auto operator-(const A& a, const B& b) {
  return binaria<Resta>(a, b);
}
template <class A, class B, class = SiFormula<A, B>>
[[nodiscard]] auto operator*(const A& a, const B& b) {
  return binaria<Producto>(a, b);
}
template <class A, class B, class = SiFormula<A, B>>
[[nodiscard]] auto operator/(const A& a, const B& b) {
  return binaria<Cociente>(a, b);
}

}  // namespace expr

using expr::operator+;
using expr::operator-;
using expr::operator*;
using expr::operator/;

// The power function: `base` raised to `exponente`.
template <class A, class B>
[[nodiscard]] auto potencia(const A& base, const B& exponente) {
  return expr::Potencia<decltype(expr::nodo(base)), decltype(expr::nodo(exponente))>{
      expr::nodo(base), expr::nodo(exponente)};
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
  return static_cast<double>(expr::nodo(e).valor());
}

}  // namespace dialogo
