// The working as the number layer gives it, with no session above it: the
// shortest decimals of its values, the short copies of a line's texts, and
// the steps that stores and values written straight report through the
// door, caught here by a handler of the test's own. This test links the
// number layer alone.
#include "numeros/desarrollo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "comprueba_desarrollo.h"
#include "numeros/copia.h"
#include "numeros/evaluacion.h"
#include "numeros/puerta.h"

using dialogo::Fallo;
using dialogo::Real;

namespace {

template <class T>
std::string corto(T x) {
  char cifras[dialogo::desarrollo::max_corto];
  return std::string(cifras, dialogo::desarrollo::escribe_corto(x, cifras));
}

float de_bits32(std::uint32_t b) {
  return dialogo::campos::de_bits<float>(b);
}
double de_bits64(std::uint64_t b) {
  return dialogo::campos::de_bits<double>(b);
}

// --- The shortest decimals --------------------------------------------------

TEST(EscribeCorto, Binary32) {
  const struct {
    float x;
    const char* texto;
  } casos[] = {
      {116.0f, "116"},
      {0.056f, "0.056"},
      {196.85039f, "196.85039"},
      {-0.56f, "-0.56"},
      {-2.0f, "-2"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      // The ends of plain digits: the exponent of the shortest decimal
      // decides, not the value's own magnitude.
      {1e-5f, "0.00001"},
      {-1.5e-5f, "-0.000015"},
      {9.999999e-6f, "9.999999e-06"},
      {1.5e-7f, "1.5e-07"},
      {1e14f, "100000000000000"},
      {1e15f, "1e+15"},
      {de_bits32(0x58635fa9), "1e+15"},  // 999999986991104, just below 10^15
      // Whole numbers above 2^24, where a binary32 value has more digits of
      // its own than its shortest decimal.
      {16925778.0f, "16925778"},
      {123456792.0f, "123456790"},
      {1e11f, "100000000000"},
      {5e10f, "50000000000"},
      {3.4028235e38f, "3.4028235e+38"},
      {-std::numeric_limits<float>::max(), "-3.4028235e+38"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {de_bits32(0x007fffff), "1.1754942e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {-std::numeric_limits<float>::denorm_min(), "-1e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {de_bits32(0xffc00000), "-nan"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(corto(c.x), c.texto) << std::hexfloat << c.x;
}

TEST(EscribeCorto, Binary64) {
  const struct {
    double x;
    const char* texto;
  } casos[] = {
      {0.1, "0.1"},
      {0.056, "0.056"},
      {39.370078, "39.370078"},
      {0.0240250961, "0.0240250961"},
      {0.1 * 3, "0.30000000000000004"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {-2.0, "-2"},
      {0.0, "0"},
      {-0.0, "-0"},
      {1e-5, "0.00001"},
      {9.999999999999999e-6, "9.999999999999999e-06"},
      {-1.5e-7, "-1.5e-07"},
      {1e14, "100000000000000"},
      {123456789012345.67, "123456789012345.67"},
      {999999999999999.9, "999999999999999.9"},
      {1e15, "1e+15"},
      {1e100, "1e+100"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {-std::numeric_limits<double>::min(), "-2.2250738585072014e-308"},
      {de_bits64(0x000fffffffffffff), "2.225073858507201e-308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {de_bits64(0xfff8000000000000), "-nan"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(corto(c.x), c.texto) << std::hexfloat << c.x;
}

// Random bit patterns, every exponent alike: each finite value is written as
// a decimal that reads back to its bits, with the fewest significant digits,
// in the form its exponent asks for, and within `max_corto`.
template <class T, class Bits>
void todos_los_exponentes(int n, Bits (*sorteo)(std::uint64_t&)) {
  std::uint64_t estado = 0x243f6a8885a308d3u;
  int fallos = 0;
  for (int k = 0; k < n; ++k) {
    const T x = dialogo::campos::de_bits<T>(sorteo(estado));
    char cifras[dialogo::desarrollo::max_corto + 8];
    std::memset(cifras, '#', sizeof cifras);
    const std::size_t largo = dialogo::desarrollo::escribe_corto(x, cifras);
    ASSERT_LE(largo, dialogo::desarrollo::max_corto);
    ASSERT_EQ(std::string(cifras + dialogo::desarrollo::max_corto, 8), std::string(8, '#'));
    const std::string texto(cifras, largo);
    if (!std::isfinite(x)) continue;
    T leido;
    const std::string error = comprueba_desarrollo::numero(texto, leido);
    if (!error.empty() || !comprueba_desarrollo::mismos_bits(leido, x)) {
      if (++fallos <= 5)
        ADD_FAILURE() << std::hexfloat << x << " written " << texto << ": " << error;
    }
  }
  EXPECT_EQ(fallos, 0) << "values of " << n << " written wrong";
}

std::uint64_t siguiente(std::uint64_t& estado) {
  // splitmix64: the same draws on every platform.
  std::uint64_t z = (estado += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

TEST(EscribeCorto, Binary32ShortestRoundTripAtEveryExponent) {
  todos_los_exponentes<float, std::uint32_t>(
      40000, [](std::uint64_t& e) { return static_cast<std::uint32_t>(siguiente(e) >> 32); });
}

TEST(EscribeCorto, Binary64ShortestRoundTripAtEveryExponent) {
  todos_los_exponentes<double, std::uint64_t>(40000, siguiente);
}

// --- Short copies -----------------------------------------------------------

// Every length a line's texts have and more, from a source of exactly that
// size (so that the sanitizers' build sees any byte read past it): the bytes
// copied whole, and none written outside them.
TEST(Copia, EachLengthWholeAndNothingOutside) {
  for (std::size_t n = 0; n <= 40; ++n) {
    const std::unique_ptr<char[]> origen(new char[n == 0 ? 1 : n]);
    for (std::size_t k = 0; k < n; ++k)
      origen[k] = static_cast<char>('a' + k % 26);
    char destino[64];
    std::memset(destino, '#', sizeof destino);
    dialogo::copia::corta(destino + 3, origen.get(), n);
    const std::string visto(destino, sizeof destino);
    const std::string esperado = std::string(3, '#') + std::string(origen.get(), n) +
                                 std::string(sizeof destino - 3 - n, '#');
    EXPECT_EQ(visto, esperado) << n;
  }
}

// --- The steps --------------------------------------------------------------

// A fault, thrown out of the formula by the handler below.
struct Fallado {
  std::string que;
};

const char* nombre(Fallo f) {
  switch (f) {
    case Fallo::dominio:
      return "Domain";
    case Fallo::denormal:
      return "Denormal";
    case Fallo::division_cero:
      return "Divide by 0";
    case Fallo::desbordamiento:
      break;
  }
  return "Overflow";
}

// Keeps each step as its line, and " = " and its result once that comes.
class Registro final : public dialogo::puerta::Manejador {
 public:
  void falla(Fallo f) override { throw Fallado{nombre(f)}; }
  void falla_raiz_negativa() override { throw Fallado{"sqrt"}; }
  void paso(const dialogo::puerta::Paso& p) override {
    pasos.emplace_back(p.linea);
    con_resultado = false;
  }
  void resultado(std::string_view valor) override {
    if (pasos.empty() || con_resultado) {
      pasos.emplace_back("(a result with no step of its own)");
    }
    pasos.back() += " = ";
    pasos.back() += valor;
    con_resultado = true;
  }
  std::vector<std::string> pasos;
  bool con_resultado = false;
};

// What one piece of calculation reported, and the fault that ended it.
struct Reporte {
  std::vector<std::string> pasos;
  std::string fallo;
};

// Run variables with values of every kind, given as the reader gives them,
// and the handler installed with the working on or off.
class Pasos : public ::testing::Test {
 protected:
  Pasos() {
    a.guarda_simple(10.0f);
    b.guarda_simple(4.0f);
    c.guarda_simple(-2.0f);
    cero.guarda_simple(0.0f);
    mz.guarda_simple(-0.0f);
    d.guarda_simple(0.1f);
    h.guarda_simple(2.5f);
    sub.guarda_simple(1e-40f);
    enorme.guarda_simple(3e38f);
    n = 3;
  }
  ~Pasos() override { dialogo::puerta::instala(previo_); }

  Reporte corre(const std::function<void()>& calculo, bool desarrollo = true) {
    Registro registro;
    dialogo::puerta::instala({&registro, desarrollo});
    Reporte r;
    try {
      calculo();
    } catch (const Fallado& f) {
      r.fallo = f.que;
    }
    dialogo::puerta::instala({});
    r.pasos = registro.pasos;
    return r;
  }

  Real a{"a"}, b{"b"}, c{"c"}, cero{"cero"}, mz{"mz"}, d{"d"}, h{"h"}, sub{"sub"}, enorme{"enorme"},
      x{"x"};
  dialogo::Entero n{"cont"};
  // What a value written straight gave.
  double escrito = 0;

 private:
  dialogo::puerta::Instalado previo_ = dialogo::puerta::instala({});
};

using dialogo::antes;
using dialogo::diez;
using dialogo::en_binario64;
using dialogo::exponente;
using dialogo::potencia;
using dialogo::raiz;
using dialogo::techo;

struct Caso {
  const char* que;
  std::function<void()> calculo;
  std::vector<std::string> pasos;
  // Whether the last step is a value written straight, not a store into x.
  bool escrito = false;
};

// Each case is run with the working on, and its value checked against the
// same calculation with the working off: showing a step changes nothing of
// what it computes.
TEST_F(Pasos, EachStoreAndValueWrittenStraightIsOneStep) {
  const Caso casos[] = {
      {"a store", [&] { x = a * 0.056; }, {"x = a × 0.056 = 10 × 0.056 = 0.56"}},
      {"every operand that is an operation stands in parentheses",
       [&] { x = ((a + b) * (a - b)) / b; },
       {"x = ((a + b) × (a - b)) / b = ((10 + 4) × (10 - 4)) / 4 = 21"}},
      {"on the right too", [&] { x = a - (b - a); }, {"x = a - (b - a) = 10 - (4 - 10) = 16"}},
      {"a constant on the left", [&] { x = 116.0 + a; }, {"x = 116 + a = 116 + 10 = 126"}},
      {"a negative value in parentheses, among the values only",
       [&] { x = a * c; },
       {"x = a × c = 10 × (-2) = -20"}},
      {"so is a negative zero", [&] { x = mz + a; }, {"x = mz + a = (-0) + 10 = 10"}},
      {"powers and roots are no operations to parenthesise",
       [&] { x = raiz(potencia(h, exponente<2>) + potencia(b, exponente<2>)); },
       {"x = √(h^2 + b^2) = √(2.5^2 + 4^2) = 4.7169905"}},
      {"a power of an operation",
       [&] { x = potencia(a + b, exponente<3>) * c; },
       {"x = (a + b)^3 × c = (10 + 4)^3 × (-2) = -5488"}},
      {"a negative base", [&] { x = potencia(c, exponente<2>); }, {"x = c^2 = (-2)^2 = 4"}},
      {"ten to the minus seven",
       [&] { x = (potencia(diez, exponente<-7>) * 27.4) * a; },
       {"x = (10^-7 × 27.4) × a = (10^-7 × 27.4) × 10 = 0.0000274"}},
      {"a binary32 constant is written as the binary64 it is widened to",
       [&] { x = a * 0.1f; },
       {"x = a × 0.10000000149011612 = 10 × 0.10000000149011612 = 1"}},
      {"a variable is written as the binary32 it holds",
       [&] { x = d * 3.0; },
       {"x = d × 3 = 0.1 × 3 = 0.3"}},
      {"values with an exponent", [&] { x = enorme / a; }, {"x = enorme / a = 3e+38 / 10 = 3e+37"}},
      {"a whole-number variable shows its name and its whole value",
       [&] { x = a / n; },
       {"x = a / cont = 10 / 3 = 3.3333333"}},
      {"evaluated first, drawn in its place",
       [&] { x = a / antes(b + a); },
       {"x = a / (b + a) = 10 / (4 + 10) = 0.71428573"}},
      {"the stored variable read in its own formula",
       [&] {
         x = a * 2.0;
         x = x + x;
       },
       {"x = a × 2 = 10 × 2 = 20", "x = x + x = 20 + 20 = 40"}},
      {"a constant stored", [&] { x = 16925778.0f; }, {"x = 16925778"}},
      {"a binary64 constant stored, rounded", [&] { x = 0.1; }, {"x = 0.1"}},
      {"a zero stored", [&] { x = 0.0; }, {"x = 0"}},
      {"a copy", [&] { x = a; }, {"x = a = 10"}},
      {"a negative copy: no parentheses in a result", [&] { x = c; }, {"x = c = -2"}},
      {"a copy onto itself",
       [&] {
         x = a;
         x = x;
       },
       {"x = a = 10", "x = x = 10"}},
      {"a value written straight",
       [&] { escrito = en_binario64(a / 4.0); },
       {"a / 4 = 10 / 4 = 2.5"},
       true},
      // The same product stored rounds to binary32, written straight to
      // binary64.
      {"a value written straight keeps binary64",
       [&] { escrito = en_binario64(d * 3.0); },
       {"d × 3 = 0.1 × 3 = 0.30000000447034836"},
       true},
      {"a ceiling written straight",
       [&] { escrito = en_binario64(techo((a * 4.0) / b) + 1.0); },
       {"techo((a × 4) / b) + 1 = techo((10 × 4) / 4) + 1 = 11"},
       true},
      {"a variable written straight is no step", [&] { escrito = en_binario64(a); }, {}},
  };
  for (const Caso& caso : casos) {
    x.guarda_simple(0.0f);
    escrito = 0;
    const Reporte r = corre(caso.calculo);
    EXPECT_EQ(r.pasos, caso.pasos) << caso.que;
    EXPECT_EQ(r.fallo, "") << caso.que;
    const std::uint32_t guardado = dialogo::campos::bits(x.simple());
    const double con = escrito;
    x.guarda_simple(0.0f);
    escrito = 0;
    const Reporte sin = corre(caso.calculo, false);
    EXPECT_EQ(sin.pasos, std::vector<std::string>{}) << caso.que << ": with the working off";
    EXPECT_EQ(dialogo::campos::bits(x.simple()), guardado) << caso.que;
    EXPECT_TRUE(comprueba_desarrollo::mismos_bits(escrito, con)) << caso.que;
    // The result shown is the value the calculation goes on with.
    if (!r.pasos.empty()) {
      const std::string& ultimo = r.pasos.back();
      const std::string resultado = ultimo.substr(ultimo.rfind(" = ") + 3);
      EXPECT_EQ(resultado, caso.escrito ? corto(escrito) : corto(x.simple())) << caso.que;
    }
  }
}

// The texts of a formula that do not change are found once and kept; each
// time the step is taken again its line must still show what it reads then:
// the values of now, the constants of this time, the variables it was given.
TEST_F(Pasos, AStepTakenAgainShowsWhatItReadsThisTime) {
  // One formula, so one kept entry for all the cases of the first table.
  const auto paso = [&](Real& destino, Real& p, Real& q, double k) { destino = (p * k) + q; };
  const struct {
    float a, b;
    double k;
    bool cambiadas;  // b and a swapped in the formula
    const char* linea;
  } casos[] = {
      {10, 4, 0.5, false, "x = (a × 0.5) + b = (10 × 0.5) + 4 = 9"},
      {10, 4, 0.5, false, "x = (a × 0.5) + b = (10 × 0.5) + 4 = 9"},
      {2, 4, 0.5, false, "x = (a × 0.5) + b = (2 × 0.5) + 4 = 5"},
      {2, -4, 0.5, false, "x = (a × 0.5) + b = (2 × 0.5) + (-4) = -3"},
      {2, 4, 0.25, false, "x = (a × 0.25) + b = (2 × 0.25) + 4 = 4.5"},
      {2, 4, -0.25, false, "x = (a × (-0.25)) + b = (2 × (-0.25)) + 4 = 3.5"},
      {2, 4, 0.5, true, "x = (b × 0.5) + a = (4 × 0.5) + 2 = 4"},
      {2, 4, 0.5, false, "x = (a × 0.5) + b = (2 × 0.5) + 4 = 5"},
  };
  for (const auto& caso : casos) {
    a.guarda_simple(caso.a);
    b.guarda_simple(caso.b);
    const Reporte r = corre([&] {
      if (caso.cambiadas) {
        paso(x, b, a, caso.k);
      } else {
        paso(x, a, b, caso.k);
      }
    });
    EXPECT_EQ(r.pasos, std::vector<std::string>{caso.linea}) << caso.linea;
  }
  a.guarda_simple(10.0f);
  b.guarda_simple(4.0f);
  // The same formula into another variable.
  EXPECT_EQ(corre([&] { paso(h, a, b, 0.5); }).pasos,
            std::vector<std::string>{"h = (a × 0.5) + b = (10 × 0.5) + 4 = 9"});

  // Far more formulas than are kept, then the first again: each displaced
  // one is found anew.
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    for (int k = 1; k <= 300; ++k) {
      const std::string cifras = std::to_string(k);
      const Reporte r = corre([&] { paso(x, a, b, k); });
      EXPECT_EQ(r.pasos, std::vector<std::string>{"x = (a × " + cifras + ") + b = (10 × " + cifras +
                                                  ") + 4 = " + std::to_string(10 * k + 4)})
          << k;
    }
  }

  // A constant and a run variable in the same place of the same formula,
  // even a variable with no name and a constant zero, are told apart.
  Real sin_nombre;
  sin_nombre.guarda_simple(3.0f);
  for (int vez = 0; vez < 2; ++vez) {
    EXPECT_EQ(corre([&] { x = a * 0.0; }).pasos,
              std::vector<std::string>{"x = a × 0 = 10 × 0 = 0"});
    EXPECT_EQ(corre([&] { x = a * sin_nombre; }).pasos,
              std::vector<std::string>{"x = a ×  = 10 × 3 = 30"});
  }

  // Formulas larger than a kept entry: twenty-one operands, and a name
  // longer than a line's kept texts; each taken twice.
  std::string formula = "a";
  std::string valores = "10";
  for (int k = 1; k < 21; ++k) {
    const bool es_a = k % 2 == 0;
    formula = (k > 1 ? "(" + formula + ")" : formula) + " + " + (es_a ? "a" : "b");
    valores = (k > 1 ? "(" + valores + ")" : valores) + " + " + (es_a ? "10" : "4");
  }
  const std::string veintiuno = "x = " + formula + " = " + valores + " = 150";
  static const std::string nombre_largo(300, 'l');
  Real largo{nombre_largo};
  largo.guarda_simple(1.5f);
  const std::string con_largo = "x = " + nombre_largo + " + " + nombre_largo + " = 1.5 + 1.5 = 3";
  for (int vez = 0; vez < 2; ++vez) {
    EXPECT_EQ(corre([&] {
                x = a + b + a + b + a + b + a + b + a + b + a + b + a + b + a + b + a + b + a + b +
                    a;
              }).pasos,
              std::vector<std::string>{veintiuno});
    EXPECT_EQ(corre([&] { x = largo + largo; }).pasos, std::vector<std::string>{con_largo});
  }
}

// A step that faults has reported its line up to the values it read, and no
// result. Which fault ends it shows the order in which the step read them.
TEST_F(Pasos, AStepThatFaultsShowsItsValuesAndNoResult) {
  const struct {
    const char* que;
    std::function<void()> calculo;
    const char* paso;
    const char* fallo;
  } casos[] = {
      {"division by zero", [&] { x = a / cero; }, "x = a / cero = 10 / 0", "Divide by 0"},
      {"zero by zero", [&] { x = cero / cero; }, "x = cero / cero = 0 / 0", "Domain"},
      {"a subnormal read", [&] { x = sub * 2.0; }, "x = sub × 2 = 1e-40 × 2", "Denormal"},
      {"a store past binary32", [&] { x = enorme * enorme; }, "x = enorme × enorme = 3e+38 × 3e+38",
       "Overflow"},
      {"the root of a negative number", [&] { x = raiz(c); }, "x = √(c) = √((-2))", "sqrt"},
      {"a copy of a subnormal", [&] { x = sub; }, "x = sub", "Denormal"},
      {"a constant past binary32", [&] { x = 1e39; }, "x", "Overflow"},
      {"a value written straight", [&] { escrito = en_binario64(a / cero); }, "a / cero = 10 / 0",
       "Divide by 0"},
      // Left before right: the subnormal faults before the quotient is
      // reached, unless that quotient is to be evaluated first.
      {"left to right", [&] { x = sub / (cero / cero); },
       "x = sub / (cero / cero) = 1e-40 / (0 / 0)", "Denormal"},
      {"the right operand first", [&] { x = sub / antes(cero / cero); },
       "x = sub / (cero / cero) = 1e-40 / (0 / 0)", "Domain"},
      {"the right operand first, written straight",
       [&] { escrito = en_binario64(sub / antes(cero / cero)); },
       "sub / (cero / cero) = 1e-40 / (0 / 0)", "Domain"},
  };
  for (const auto& caso : casos) {
    x.guarda_simple(7.0f);
    const Reporte r = corre(caso.calculo);
    EXPECT_EQ(r.pasos, std::vector<std::string>{caso.paso}) << caso.que;
    EXPECT_EQ(r.fallo, caso.fallo) << caso.que;
    EXPECT_EQ(x.simple(), 7.0f) << caso.que << ": stored nonetheless";
    // With the working off the same fault, and nothing reported.
    const Reporte sin = corre(caso.calculo, false);
    EXPECT_EQ(sin.pasos, std::vector<std::string>{}) << caso.que;
    EXPECT_EQ(sin.fallo, caso.fallo) << caso.que;
  }
}

// The working asked for with no handler to take it is off: a step has
// nowhere to go.
TEST(Puerta, NoWorkingWithoutAHandler) {
  const dialogo::puerta::Instalado previo = dialogo::puerta::instala({nullptr, true});
  EXPECT_FALSE(dialogo::puerta::desarrollo);
  const dialogo::puerta::Instalado sin = dialogo::puerta::instala(previo);
  EXPECT_EQ(sin.manejador, nullptr);
  EXPECT_FALSE(sin.desarrollo);
}

}  // namespace
