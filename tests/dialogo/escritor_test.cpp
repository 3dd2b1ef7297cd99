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

#include "en_memoria.h"

namespace {

TEST(MuestraValor, ReplacesOnlyThePlaceholder) {
  dialogo::Real x;
  const Resultado r = corre("", [&] {
    x = 2.0;
    dialogo::muestra_valor("\nA = %f [m]      15% mayor", 2, x);
    dialogo::muestra_valor(" %d :", 1, std::int16_t{-32768});
    dialogo::muestra_valor(" %d%%s", 0, std::int16_t{7});
    dialogo::muestra_valor(" 5% %F %f%", 0, x * 2.0);
  });
  EXPECT_EQ(r.salida, "\nA = 2.000000 [m]      15% mayor   -32768 :  7%%s 5% %F 4.000000%");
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
  EXPECT_EQ(r.errores, "error de escritura en la salida estándar: no queda espacio en el dispositivo\n");
  const Resultado corto = corre(
      "", [] { dialogo::muestra("hola", 0); }, 65536, 3);
  EXPECT_EQ(corto.estado, 1);
  EXPECT_EQ(corto.errores, "error de escritura en la salida estándar: no queda espacio en el dispositivo\n");
}

}  // namespace
