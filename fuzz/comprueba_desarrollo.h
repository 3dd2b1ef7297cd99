// What must hold of the working of any session, judged from its text alone:
// every line of a step has one of the four forms, its numbers are the
// shortest decimals of the binary32 or binary64 values they stand for, and
// its values, evaluated again with the number layer as the formula's nodes
// evaluate them, give its result exactly; a decision's values give its
// outcome; a datum's line shows a text typed that is not the number stored,
// yet reads as it; a step cut short by a fault is the last thing written;
// and without its lines a session with the working has the lines of the
// session without it. Shared by the random sessions' test
// and the fuzz harness: each check returns what it found wrong, or nothing.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "numeros/campos.h"
#include "numeros/decimal.h"
#include "numeros/evaluacion.h"
#include "numeros/extendido.h"
#include "numeros/puerta.h"

namespace comprueba_desarrollo {

inline constexpr std::string_view marca = "    » ";
inline constexpr std::string_view igual = " = ";

// --- Numbers ----------------------------------------------------------------

// The significant digits of a decimal in plain digits or with an exponent:
// from its first nonzero digit to its last. A zero has one.
inline int cifras_significativas(std::string_view t) {
  if (!t.empty() && t[0] == '-') t.remove_prefix(1);
  const std::size_t e = t.find('e');
  if (e != std::string_view::npos) t = t.substr(0, e);
  std::string cifras;
  for (const char c : t)
    if (c != '.') cifras += c;
  const std::size_t primera = cifras.find_first_not_of('0');
  if (primera == std::string::npos) return 1;
  return static_cast<int>(cifras.find_last_not_of('0') - primera + 1);
}

// The whole of `t` read by the C library as a T; false if anything is left.
template <class T>
bool lee(std::string_view t, T& x) {
  // A datum's text is as long as it was typed.
  const std::string texto(t);
  if (texto.empty()) return false;
  char* fin = nullptr;
  if constexpr (std::is_same_v<T, float>) {
    x = std::strtof(texto.c_str(), &fin);
  } else {
    x = std::strtod(texto.c_str(), &fin);
  }
  return fin == texto.c_str() + texto.size();
}

template <class T>
bool mismos_bits(T x, T y) {
  return dialogo::campos::bits(x) == dialogo::campos::bits(y);
}

// Whether some decimal of fewer than `n` significant digits reads back to
// the finite, nonzero `x`. A decimal of k digits that reads back is one of
// k + 1 digits too, so only n - 1 digits need trying; and of those only the
// one nearest to x and its two neighbours: any that reads back lies within
// one unit of the nearest, even at a power of two, where the gap below x is
// half the gap above it and the nearest may fall just outside.
template <class T>
bool hay_mas_corto(T x, int n) {
  if (n <= 1) return false;
  const double magnitud = std::fabs(static_cast<double>(x));
  char texto[64];
  std::snprintf(texto, sizeof texto, "%.*e", n - 2, magnitud);
  std::uint64_t m = 0;
  const char* p = texto;
  for (; *p != 'e'; ++p)
    if (*p != '.') m = m * 10 + static_cast<std::uint64_t>(*p - '0');
  const long exponente = std::strtol(p + 1, nullptr, 10) - (n - 2);
  for (const std::uint64_t c : {m - 1, m, m + 1}) {
    if (c == 0) continue;
    char candidato[64];
    std::snprintf(candidato, sizeof candidato, "%llue%ld", static_cast<unsigned long long>(c),
                  exponente);
    T y;
    if (lee(candidato, y) && mismos_bits(y, static_cast<T>(magnitud))) return true;
  }
  return false;
}

// The decimal exponent of the first significant digit of `t`, written
// without its sign as a nonzero number in plain digits or in the form
// "d.ddde±XX"; whether `t` has that form is the caller's to say.
inline int exponente_decimal(std::string_view t) {
  const std::size_t e = t.find('e');
  if (e != std::string_view::npos) return std::atoi(std::string(t.substr(e + 1)).c_str());
  const std::size_t punto = t.find('.');
  const std::string_view entera = t.substr(0, punto);
  if (entera != "0") return static_cast<int>(entera.size()) - 1;
  const std::size_t primera = t.find_first_not_of('0', punto + 1);
  return -static_cast<int>(primera - punto);
}

inline bool son_cifras(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `t`, without its sign, has the form the working writes: plain
// digits with no leading zero but the one before the point, nor a trailing
// one after it; or one digit, the further ones after a point without a
// trailing zero, and an exponent of at least two digits.
inline bool forma_valida(std::string_view t) {
  const std::size_t e = t.find('e');
  std::string_view mantisa = t.substr(0, e);
  if (e != std::string_view::npos) {
    std::string_view exponente = t.substr(e + 1);
    if (exponente.size() < 3 || (exponente[0] != '+' && exponente[0] != '-')) return false;
    exponente.remove_prefix(1);
    if (!son_cifras(exponente) || (exponente.size() > 2 && exponente[0] == '0')) return false;
    if (mantisa.empty() || mantisa[0] < '1' || mantisa[0] > '9') return false;
    if (mantisa.size() == 1) return true;
    return mantisa[1] == '.' && son_cifras(mantisa.substr(2)) && mantisa.back() != '0';
  }
  const std::size_t punto = mantisa.find('.');
  const std::string_view entera = mantisa.substr(0, punto);
  if (!son_cifras(entera) || (entera.size() > 1 && entera[0] == '0')) return false;
  if (punto == std::string_view::npos) return true;
  const std::string_view fraccion = mantisa.substr(punto + 1);
  return son_cifras(fraccion) && fraccion.back() != '0';
}

// Checks that `t` is the shortest decimal of a finite binary32 or binary64
// value, as the working writes it, and reads it into `x`: plain digits
// exactly when its exponent is in [-5, 14], a zero as "0" or "-0".
template <class T>
std::string numero(std::string_view t, T& x) {
  const char* const tipo = sizeof(T) == sizeof(float) ? "binary32" : "binary64";
  const std::string dicho = "\"" + std::string(t) + "\" ";
  if (!lee(t, x)) return dicho + "is no number";
  if (!std::isfinite(x)) return dicho + "is not finite";
  const bool negativo = t[0] == '-';
  if (negativo != std::signbit(x)) return dicho + "has the wrong sign";
  const std::string_view magnitud = negativo ? t.substr(1) : t;
  if (x == 0) {
    if (magnitud != "0") return dicho + "is a zero not written \"0\"";
    return {};
  }
  if (!forma_valida(magnitud)) return dicho + "is not written in either form";
  const int k = exponente_decimal(magnitud);
  const bool llana = magnitud.find('e') == std::string_view::npos;
  if (llana != (k >= -5 && k <= 14))
    return dicho + (llana ? "is in plain digits" : "has an exponent") + " with exponent " +
           std::to_string(k);
  if (hay_mas_corto(x, cifras_significativas(magnitud)))
    return dicho + "is not the shortest decimal of its " + tipo + " value";
  return {};
}

// --- The formulas as rendered -----------------------------------------------

struct Nodo {
  enum Tipo {
    numero,
    nombre,
    diez,
    suma,
    resta,
    producto,
    cociente,
    cuadrado,
    cubo,
    raiz,
    techo,
    mayor,
    mayor_o_igual,
  };
  Tipo tipo;
  std::string_view texto;  // a number's or a name's
  int a = -1, b = -1;
};

// Raised where a formula or its values do not read as the working writes
// them, or do not agree with each other.
struct Incoherente {
  std::string que;
};
// Raised where the number layer faults while evaluating.
struct Falla {};

// A formula as the working renders it, read back into its nodes: fully
// parenthesised, so an operation has exactly two operands, each of which
// stands in parentheses when it is itself an operation and only then.
class Arbol {
 public:
  explicit Arbol(std::string_view texto) : t_(texto) {
    raiz_ = comparacion();
    if (i_ != t_.size()) error("text left over");
  }
  [[nodiscard]] const Nodo& nodo(int k) const { return nodos_[static_cast<std::size_t>(k)]; }
  [[nodiscard]] int raiz() const { return raiz_; }

 private:
  [[noreturn]] void error(const char* que) const {
    throw Incoherente{std::string(que) + " at " + std::to_string(i_) + " in \"" + std::string(t_) +
                      "\""};
  }
  bool toma(std::string_view s) {
    if (t_.substr(i_, s.size()) != s) return false;
    i_ += s.size();
    return true;
  }
  int pon(Nodo n) {
    nodos_.push_back(n);
    return static_cast<int>(nodos_.size()) - 1;
  }
  [[nodiscard]] bool es_operacion(int k) const {
    const Nodo::Tipo t = nodo(k).tipo;
    return t == Nodo::suma || t == Nodo::resta || t == Nodo::producto || t == Nodo::cociente;
  }

  // A decision's comparison of two operands, or a formula.
  int comparacion() {
    const int a = expresion();
    if (toma(" > ")) return pon({Nodo::mayor, {}, a, operando()});
    if (toma(" ≥ ")) return pon({Nodo::mayor_o_igual, {}, a, operando()});
    return a;
  }
  int expresion() {
    const int a = operando();
    static constexpr std::pair<std::string_view, Nodo::Tipo> signos[] = {{" + ", Nodo::suma},
                                                                         {" - ", Nodo::resta},
                                                                         {" × ", Nodo::producto},
                                                                         {" / ", Nodo::cociente}};
    for (const auto& [signo, tipo] : signos) {
      if (toma(signo)) return pon({tipo, {}, a, operando()});
    }
    return a;
  }
  int operando() {
    const int a = atomo();
    if (toma("^2")) return pon({Nodo::cuadrado, {}, a, -1});
    if (toma("^3")) return pon({Nodo::cubo, {}, a, -1});
    return a;
  }
  int atomo() {
    if (toma("10^-7")) return pon({Nodo::diez, {}});
    if (toma("√(")) return funcion(Nodo::raiz);
    if (toma("techo(")) return funcion(Nodo::techo);
    if (toma("(")) {
      if (t_.substr(i_, 1) == "-") {
        const std::size_t desde = i_++;
        cifras();
        const int n = pon({Nodo::numero, t_.substr(desde, i_ - desde), -1, -1});
        if (!toma(")")) error("a negative number without its closing parenthesis");
        return n;
      }
      const int e = expresion();
      if (!es_operacion(e)) error("parentheses around what is no operation");
      if (!toma(")")) error("no closing parenthesis");
      return e;
    }
    const std::size_t desde = i_;
    if (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') {
      cifras();
      return pon({Nodo::numero, t_.substr(desde, i_ - desde), -1, -1});
    }
    while (i_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[i_])) || t_[i_] == '_'))
      ++i_;
    if (i_ == desde || std::isdigit(static_cast<unsigned char>(t_[desde]))) error("no operand");
    return pon({Nodo::nombre, t_.substr(desde, i_ - desde), -1, -1});
  }
  int funcion(Nodo::Tipo tipo) {
    const int a = expresion();
    if (!toma(")")) error("a function without its closing parenthesis");
    return pon({tipo, {}, a, -1});
  }
  // A number's characters; numero() judges them.
  void cifras() {
    const std::size_t desde = i_;
    while (i_ < t_.size() &&
           ((t_[i_] >= '0' && t_[i_] <= '9') || t_[i_] == '.' || (t_[i_] == 'e' && i_ > desde) ||
            ((t_[i_] == '+' || t_[i_] == '-') && t_[i_ - 1] == 'e')))
      ++i_;
    if (i_ == desde) error("no number");
  }

  std::string_view t_;
  std::size_t i_ = 0;
  std::vector<Nodo> nodos_;
  int raiz_ = -1;
};

// The number layer's faults, raised as Falla while it lives.
class Atrapa final : public dialogo::puerta::Manejador {
 public:
  Atrapa() : previo_(dialogo::puerta::instala({this, false})) {}
  Atrapa(const Atrapa&) = delete;
  Atrapa& operator=(const Atrapa&) = delete;
  ~Atrapa() { dialogo::puerta::instala(previo_); }
  void falla(dialogo::Fallo) override { throw Falla{}; }
  void falla_raiz_negativa() override { throw Falla{}; }
  void paso(const dialogo::puerta::Paso&) override {}
  void resultado(std::string_view) override {}

 private:
  dialogo::puerta::Instalado previo_;
};

// FORMULA and VALUES read together: a name in the formula stands for a
// binary32 variable, whose value the values give; a number stands for a
// binary64 constant, written the same in both.
class Valores {
 public:
  Valores(std::string_view formula, std::string_view valores) : f_(formula), v_(valores) {}

  // The value as the nodes compute it: left operand first, powers, roots and
  // ceilings of their argument rounded to binary64. Raises Falla where they
  // fault.
  dialogo::Extendido valor() {
    if (es_comparacion(f_.raiz())) incoherente("a comparison where a value is due");
    return valor(f_.raiz(), v_.raiz());
  }
  // Whether the comparison holds, its left operand evaluated first.
  bool decide() {
    const Nodo& f = f_.nodo(f_.raiz());
    const Nodo& v = v_.nodo(v_.raiz());
    if (!es_comparacion(f_.raiz()) || f.tipo != v.tipo) incoherente("no comparison");
    const dialogo::Extendido x = valor(f.a, v.a);
    const dialogo::Extendido y = valor(f.b, v.b);
    return f.tipo == Nodo::mayor ? x > y : x >= y;
  }

 private:
  dialogo::Extendido valor(int i, int j) {
    using dialogo::Extendido;
    const Nodo& f = f_.nodo(i);
    const Nodo& v = v_.nodo(j);
    if (f.tipo == Nodo::nombre) {
      if (v.tipo != Nodo::numero) incoherente("the value of " + std::string(f.texto));
      float x;
      if (const std::string e = numero(v.texto, x); !e.empty())
        incoherente(std::string(f.texto) + ": " + e);
      for (const auto& [nombre, texto] : leidos_) {
        if (nombre == f.texto && texto != v.texto)
          incoherente(std::string(f.texto) + " has two values");
      }
      leidos_.emplace_back(f.texto, v.texto);
      // A subnormal variable faults as it is read.
      if (x != 0 && std::fabs(x) < 0x1p-126f) throw Falla{};
      return Extendido(x);
    }
    if (f.tipo != v.tipo) incoherente("the formula and its values differ in shape");
    switch (f.tipo) {
      case Nodo::numero: {
        if (f.texto != v.texto) incoherente("a constant differs from its value");
        double x;
        if (const std::string e = numero(v.texto, x); !e.empty()) incoherente("constant " + e);
        return Extendido(x);
      }
      case Nodo::diez:
        return dialogo::potencia(dialogo::diez, dialogo::exponente<-7>).valor();
      case Nodo::suma:
      case Nodo::resta:
      case Nodo::producto:
      case Nodo::cociente: {
        const Extendido x = valor(f.a, v.a);
        const Extendido y = valor(f.b, v.b);
        if (f.tipo == Nodo::suma) return x + y;
        if (f.tipo == Nodo::resta) return x - y;
        if (f.tipo == Nodo::producto) return x * y;
        return x / y;
      }
      case Nodo::cuadrado:
      case Nodo::cubo: {
        const Extendido x = valor(f.a, v.a).redondeado_a_binario64();
        return f.tipo == Nodo::cuadrado ? x * x : (x * x) * x;
      }
      case Nodo::raiz:
        return Extendido::raiz(valor(f.a, v.a).redondeado_a_binario64());
      case Nodo::techo:
        return Extendido::techo(valor(f.a, v.a).redondeado_a_binario64());
      case Nodo::nombre:
        incoherente("a name among the values");
      case Nodo::mayor:
      case Nodo::mayor_o_igual:
        break;
    }
    incoherente("a comparison inside a formula");
  }
  [[noreturn]] static void incoherente(std::string que) { throw Incoherente{std::move(que)}; }
  [[nodiscard]] bool es_comparacion(int k) const {
    const Nodo::Tipo t = f_.nodo(k).tipo;
    return t == Nodo::mayor || t == Nodo::mayor_o_igual;
  }

  Arbol f_;
  Arbol v_;
  std::vector<std::pair<std::string_view, std::string_view>> leidos_;
};

// --- One line ------------------------------------------------------------

struct Paso {
  // "NAME = RESULT", "NAME = OTHER = RESULT", "NAME = FORMULA = VALUES =
  // RESULT", "FORMULA = VALUES = RESULT", each with " [UNIT]" after the
  // result where it has a unit; "COMPARISON = VALUES = sí" (or "no"); "NAME
  // = TYPED → STORED", with its unit.
  enum Forma { constante, copia, formula, escrito, decision, dato };
  static constexpr int formas = 6;
  Forma forma = constante;
  // Whether it has its result: a step that faults stops after its values.
  bool completo = true;
  // A value written straight: the binary64 value the program writes.
  double valor = 0;
  // The unit after the result, without its brackets.
  std::string unidad;
};

// The digits and the exponent of the first of a decimal as the reader takes
// it ([+-] digits [. digits] [e [+-] digits]), without sign, leading or
// trailing zeros: two texts are the same number exactly when these are
// equal. A zero is "0".
inline std::string como_numero(std::string_view t) {
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  const std::size_t e = t.find_first_of("eE");
  long exponente =
      e == std::string_view::npos ? 0 : std::atol(std::string(t.substr(e + 1)).c_str());
  std::string_view m = t.substr(0, e);
  const std::size_t punto = m.find('.');
  std::string cifras(m.substr(0, punto));
  if (punto != std::string_view::npos) {
    const std::string_view fraccion = m.substr(punto + 1);
    cifras += fraccion;
    exponente -= static_cast<long>(fraccion.size());
  }
  const std::size_t primera = cifras.find_first_not_of('0');
  if (primera == std::string::npos) return "0";
  cifras.erase(0, primera);
  while (cifras.back() == '0') {
    cifras.pop_back();
    ++exponente;
  }
  return cifras + "e" + std::to_string(exponente + static_cast<long>(cifras.size()));
}

inline bool es_nombre(std::string_view t) {
  if (t.empty() || !(std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_')) return false;
  for (const char c : t)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

inline std::vector<std::string_view> partes(std::string_view t) {
  std::vector<std::string_view> r;
  for (;;) {
    const std::size_t k = t.find(igual);
    r.push_back(t.substr(0, k));
    if (k == std::string_view::npos) return r;
    t.remove_prefix(k + igual.size());
  }
}

// The datum's line: the text typed, not the number stored, and the shortest
// decimal of the value stored, which the text reads as.
inline std::string dato(std::string_view texto, Paso& paso) {
  paso = Paso{Paso::dato, true, 0, {}};
  const std::size_t flecha = texto.find(" → ");
  std::string_view escrito = texto.substr(0, flecha);
  const std::string_view guardado = texto.substr(flecha + std::string_view(" → ").size());
  if (const std::size_t k = escrito.find(igual); k != std::string_view::npos) {
    if (!es_nombre(escrito.substr(0, k))) return "a datum's line with no name";
    escrito = escrito.substr(k + igual.size());
  }
  float x;
  if (std::string e = numero(guardado, x); !e.empty()) return "the value stored " + e;
  float leido;
  if (!lee(escrito, leido) || !mismos_bits(leido, x))
    return "the text typed does not read as the value stored";
  if (como_numero(escrito) == como_numero(guardado)) return "a datum stored as typed";
  return {};
}

// The decision's line: its values give its outcome.
inline std::string decision(const std::vector<std::string_view>& p, Paso& paso) {
  const std::size_t n = p.size();
  if (n != 2 && n != 3) return "a decision with " + std::to_string(n) + " parts";
  paso = Paso{Paso::decision, n == 3, 0, {}};
  const Atrapa atrapa;
  Valores valores(p[0], p[1]);
  bool r;
  try {
    r = valores.decide();
  } catch (const Falla&) {
    return paso.completo ? "a decision whose values fault has an outcome" : std::string();
  }
  if (!paso.completo) return "a decision stopped without its outcome, but its values evaluate";
  if (p[2] != "sí" && p[2] != "no") return "a decision's outcome is neither sí nor no";
  if (r != (p[2] == "sí")) return "the values decide otherwise";
  return {};
}

// The form of a line without its unit.
inline std::string forma(std::string_view texto, Paso& paso) {
  if (texto.find(" → ") != std::string_view::npos) return dato(texto, paso);
  const std::vector<std::string_view> p = partes(texto);
  const std::size_t n = p.size();
  try {
    if (p[0].find(" > ") != std::string_view::npos || p[0].find(" ≥ ") != std::string_view::npos)
      return decision(p, paso);
    if (es_nombre(p[0])) {
      if (n == 1) {
        paso = Paso{Paso::constante, false, 0, {}};
        return {};
      }
      if (es_nombre(p[1])) {
        paso = Paso{Paso::copia, n == 3, 0, {}};
        if (n == 3) {
          float x;
          return numero(p[2], x);
        }
        return n == 2 ? std::string() : "a copy with more parts";
      }
      if (n == 2) {
        paso = Paso{Paso::constante, true, 0, {}};
        float x;
        return numero(p[1], x);
      }
      if (n != 3 && n != 4) return "a store with " + std::to_string(n) + " parts";
      paso = Paso{Paso::formula, n == 4, 0, {}};
      const Atrapa atrapa;
      Valores valores(p[1], p[2]);
      dialogo::Extendido r;
      try {
        r = valores.valor();
        if ((r.bits_binario32() & 0x7fffffffu) == 0x7f800000u) throw Falla{};
      } catch (const Falla&) {
        return paso.completo ? "a store whose values fault has a result" : std::string();
      }
      if (!paso.completo) return "a store stopped without a result, but its values evaluate";
      float x;
      if (std::string e = numero(p[3], x); !e.empty()) return "result " + e;
      if (!mismos_bits(x, r.a_binario32())) {
        char cifras[dialogo::desarrollo::max_corto];
        const float y = r.a_binario32();
        return "the values give " +
               std::string(cifras, dialogo::desarrollo::escribe_corto(y, cifras)) + ", not " +
               std::string(p[3]);
      }
      return {};
    }
    if (n != 2 && n != 3) return "a value written straight with " + std::to_string(n) + " parts";
    paso = Paso{Paso::escrito, n == 3, 0, {}};
    const Atrapa atrapa;
    Valores valores(p[0], p[1]);
    double r;
    try {
      r = valores.valor().a_binario64();
    } catch (const Falla&) {
      return paso.completo ? "a value whose values fault has a result" : std::string();
    }
    if (!paso.completo) return "a value stopped without a result, but its values evaluate";
    if (std::string e = numero(p[2], paso.valor); !e.empty()) return "result " + e;
    if (!mismos_bits(paso.valor, r)) {
      char cifras[dialogo::desarrollo::max_corto];
      return "the values give " +
             std::string(cifras, dialogo::desarrollo::escribe_corto(r, cifras)) + ", not " +
             std::string(p[2]);
    }
    return {};
  } catch (const Incoherente& e) {
    return e.que;
  }
}

// Checks one step's line, without its mark, and says which form it has.
//
// The forms are told apart by what stands before the first " = " and after
// it: a name first is a store, and a name after it too is a copy, a number a
// constant, anything else a formula; what is no name first is the formula of
// a value written straight, which is always an operation. Each form may have
// stopped before its result: a copy or a formula after its last operand, a
// constant after its name.
inline std::string linea(std::string_view texto, Paso& paso) {
  std::string unidad;
  if (!texto.empty() && texto.back() == ']') {
    const std::size_t abre = texto.rfind(" [");
    if (abre == std::string_view::npos) return "a closing bracket with no unit";
    unidad = std::string(texto.substr(abre + 2, texto.size() - abre - 3));
    if (unidad.empty() || unidad.find_first_of("[] ") != std::string::npos)
      return "a unit that is no unit: \"" + unidad + "\"";
    texto = texto.substr(0, abre);
  }
  const std::string e = forma(texto, paso);
  paso.unidad = unidad;
  if (!e.empty()) return e;
  if (!unidad.empty() && (!paso.completo || paso.forma == Paso::decision))
    return "a unit after no result";
  return {};
}

// --- A whole session ---------------------------------------------------------

inline std::vector<std::string_view> lineas(std::string_view t) {
  std::vector<std::string_view> r;
  while (!t.empty()) {
    const std::size_t k = t.find('\n');
    r.push_back(t.substr(0, k));
    if (k == std::string_view::npos) break;
    t.remove_prefix(k + 1);
  }
  return r;
}

inline bool es_del_desarrollo(std::string_view linea) {
  return linea.substr(0, marca.size()) == marca;
}

inline bool es_fallo(std::string_view linea) {
  return linea == "Floating point error: Divide by 0." ||
         linea == "Floating point error: Domain." || linea == "Floating point error: Overflow." ||
         linea == "Floating point error: Denormal." || linea == "sqrt: DOMAIN error";
}

// What the working lines checked were.
struct Cuenta {
  long lineas = 0;
  long por_forma[Paso::formas] = {};
  long cortados = 0;
  // Results with a unit.
  long con_unidad = 0;
};

// Checks every working line of a session's standard output, `salida`, with
// the error stream `errores` it left: each line by itself, a step that stops
// short only as the last thing written and followed by a fault, and a value
// written straight on the first text line after its step. Returns the first
// thing wrong, with the line it was found on; counts the lines in `cuenta`.
inline std::string salida(std::string_view salida, std::string_view errores,
                          Cuenta* cuenta = nullptr) {
  const std::vector<std::string_view> l = lineas(salida);
  for (std::size_t k = 0; k < l.size(); ++k) {
    if (!es_del_desarrollo(l[k])) continue;
    const auto en_la_linea = [&](const std::string& que) {
      return "line " + std::to_string(k + 1) + ", \"" + std::string(l[k]) + "\": " + que;
    };
    Paso paso;
    if (std::string e = linea(l[k].substr(marca.size()), paso); !e.empty()) return en_la_linea(e);
    if (cuenta != nullptr) {
      ++cuenta->lineas;
      ++cuenta->por_forma[paso.forma];
      if (!paso.completo) ++cuenta->cortados;
      if (!paso.unidad.empty()) ++cuenta->con_unidad;
    }
    if (!paso.completo) {
      for (std::size_t j = k + 1; j < l.size(); ++j)
        if (!l[j].empty()) return en_la_linea("a step cut short, and output after it");
      const std::vector<std::string_view> e = lineas(errores);
      if (e.empty() || !es_fallo(e.back()))
        return en_la_linea("a step cut short, and no fault after it");
    }
    if (paso.forma == Paso::escrito && paso.completo) {
      char cifras[dialogo::decimal::max_fijo];
      const std::string fijo(cifras, dialogo::decimal::escribe_fijo(paso.valor, cifras));
      std::size_t j = k + 1;
      while (j < l.size() && l[j].empty())
        ++j;
      if (j < l.size() && l[j].find(fijo) == std::string_view::npos)
        return en_la_linea("the text after it does not write " + fijo);
    }
  }
  return {};
}

// Checks that `con`, a session's standard output with the working, has the
// non-empty lines of `sin`, the same session's without it, in the same order
// once its working lines are left out.
inline std::string sin_el_desarrollo(std::string_view con, std::string_view sin) {
  std::vector<std::string_view> a, b;
  const std::vector<std::string_view> todas_con = lineas(con), todas_sin = lineas(sin);
  std::copy_if(todas_con.begin(), todas_con.end(), std::back_inserter(a),
               [](std::string_view x) { return !x.empty() && !es_del_desarrollo(x); });
  std::copy_if(todas_sin.begin(), todas_sin.end(), std::back_inserter(b),
               [](std::string_view x) { return !x.empty(); });
  for (std::size_t k = 0; k < a.size() || k < b.size(); ++k) {
    const std::string_view x = k < a.size() ? a[k] : "(nothing)";
    const std::string_view y = k < b.size() ? b[k] : "(nothing)";
    if (x != y) {
      return "non-empty line " + std::to_string(k + 1) + " without the working lines is \"" +
             std::string(x) + "\", without the working \"" + std::string(y) + "\"";
    }
  }
  return {};
}

}  // namespace comprueba_desarrollo
