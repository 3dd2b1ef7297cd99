// The "%f" and "%d" writers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sesion.h"

namespace {

std::string fijo(double x) {
  char cifras[dialogo::max_fijo];
  return std::string(cifras, dialogo::escribe_fijo(x, cifras));
}

TEST(Fijo, SixDecimalsRoundedToNearest) {
  const struct {
    double x;
    const char* texto;
  } casos[] = {
      {2.0, "2.000000"},
      {-0.25, "-0.250000"},
      {1234.5, "1234.500000"},
      {0.5, "0.500000"},
      {0.0000004, "0.000000"},
      {0.0000006, "0.000001"},
      {0.9999996, "1.000000"},
      {-2.5e-7, "-0.000000"},  // a negative value keeps its sign
      {-0.0000001, "-0.000000"},
      {0.0, "0.000000"},
      {-0.0, "0.000000"},               // a negative zero does not
      {65536.0078125, "65536.007812"},  // exact tie: to even, down
      {65536.0234375, "65536.023438"},  // exact tie: to even, up
      {1e20, "100000000000000000000.000000"},
      {static_cast<double>(FLT_MAX), "340282346638528859811704183484516925440.000000"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(fijo(caso.x), caso.texto) << caso.x;
  }
}

// Values below 2^40 take a faster road than larger ones; both must write
// what "%f" writes. Exact ties (odd multiples of 1/128 are ties at the sixth
// decimal), random bit patterns up to just past 2^40, and the border itself.
TEST(Fijo, AgreesWithPrintfOnBothSidesOfTheFastRange) {
  std::vector<double> valores;
  for (int k = -5000; k <= 5000; ++k)
    valores.push_back(k / 128.0);
  for (int k = 0; k < 1000; ++k)
    valores.push_back(std::ldexp(2 * k + 1, 33) / 128.0);
  std::mt19937_64 azar(20261222);
  for (int k = 0; k < 100000; ++k) {
    // Any sign and mantissa, exponents from subnormal up to 2^42.
    const std::uint64_t campo = azar() % (1023 + 43);
    const std::uint64_t b = (azar() & 0x800fffffffffffffu) | (campo << 52);
    double x;
    std::memcpy(&x, &b, sizeof x);
    valores.push_back(x);
  }
  for (double borde : {0x1p40, 0x1p40 - 0x1p-12, 0x1p40 + 0x1p-12, 0x1p-20, 5e-7, 4.999999e-7}) {
    valores.push_back(borde);
    valores.push_back(-borde);
  }
  for (const double x : valores) {
    char esperado[400];
    std::snprintf(esperado, sizeof esperado, "%f", x == 0 ? 0.0 : x);
    ASSERT_EQ(fijo(x), esperado) << std::hexfloat << x;
  }
}

TEST(Fijo, LargestBinary64Fits) {
  const std::string t = fijo(-DBL_MAX);
  EXPECT_EQ(t.size(), 1 + 309 + 7u);
  EXPECT_EQ(t.substr(0, 5), "-1797");
}

// The value takes the place of the placeholder; every other character,
// percent signs included, is written as it stands, then the pad.
TEST(MuestraValor, ReplacesOnlyThePlaceholder) {
  dialogo::Real x;
  const Resultado r = corre("", [&] {
    x = 2.0;
    dialogo::muestra_valor("\nA = %f [m]      15% mayor", 2, x);
    dialogo::muestra_valor(" %d :", 1, std::int16_t{-32768});
    dialogo::muestra_valor(" %d%%s", 0, std::int16_t{7});
  });
  EXPECT_EQ(r.salida, "\nA = 2.000000 [m]      15% mayor   -32768 :  7%%s");
}

// A variable is written as stored; an expression is rounded from extended
// to binary64 first, not to single precision.
TEST(MuestraValor, VariableAsStoredExpressionAsBinary64) {
  dialogo::Real x;
  const Resultado r = corre("", [&] {
    x = 0.1;
    dialogo::muestra_valor("%f", 0, x * 1000000.0);
    dialogo::muestra_valor(" %f", 0, x);
  });
  // 0.1 in single precision is 0.100000001490116...
  EXPECT_EQ(r.salida, "100000.001490 0.100000");
}

// A value near the end of the output buffer: whatever room is left, the bytes
// come out whole and in order, a value's digits never split or overwritten.
TEST(MuestraValor, AcrossTheEndOfTheOutputBuffer) {
  const std::size_t buffer = 65536;
  for (std::size_t ocupados = buffer - 340; ocupados <= buffer; ++ocupados) {
    dialogo::Real x;
    const Resultado r = corre("", [&] {
      dialogo::muestra("", static_cast<int>(ocupados));
      x = -1234.5;
      dialogo::muestra_valor("\nF = %f [kg]", 3, x);
      // Exact in binary64, and over 280 digits long.
      dialogo::muestra_valor(" %f", 0, x * 0x1p900);
    });
    std::vector<char> grande(400);
    std::snprintf(grande.data(), grande.size(), " %f", -1234.5 * 0x1p900);
    const std::string esperado =
        std::string(ocupados, ' ') + "\nF = -1234.500000 [kg]   " + grande.data();
    ASSERT_EQ(r.salida.size(), esperado.size()) << ocupados;
    ASSERT_EQ(r.salida.substr(ocupados - 1), esperado.substr(ocupados - 1)) << ocupados;
  }
}

TEST(Muestra, WritesTextThenPad) {
  const Resultado r = corre("", [] {
    dialogo::muestra("\n\nOpción :", 1);
    dialogo::muestra("", 57);
    dialogo::muestra("x", 0);
  });
  EXPECT_EQ(r.salida, "\n\nOpción : " + std::string(57, ' ') + "x");
}

// Not a terminal: clearing the screen writes nothing at all.
TEST(Limpia, WritesNothingWhenNotATerminal) {
  const Resultado r = corre("", [] {
    dialogo::muestra("a", 0);
    dialogo::limpia();
    dialogo::muestra("b", 0);
  });
  EXPECT_EQ(r.salida, "ab");
}

// A refused write (a full disk) ends the session with status 1 and a notice.
TEST(Escritura, RefusedWriteIsReported) {
  const Resultado r = corre(
      "1\n",
      [] {
        for (int k = 0; k < 100000; ++k)
          dialogo::muestra("0123456789", 0);
      },
      65536, 1000);
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.errores, "Error de escritura en la salida estándar.\n");
  const Resultado corto = corre(
      "", [] { dialogo::muestra("hola", 0); }, 65536, 3);
  EXPECT_EQ(corto.estado, 1);
  EXPECT_EQ(corto.errores, "Error de escritura en la salida estándar.\n");
}

}  // namespace
