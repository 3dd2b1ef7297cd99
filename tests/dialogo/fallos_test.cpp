// The arithmetic faults: which operations fault, their names, and which one
// wins when several could.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "en_memoria.h"

using dialogo::Real;

namespace {

std::string fallo(const char* nombre) {
  return std::string("Floating point error: ") + nombre + ".\n";
}

// A fixture with a normal value, a zero, a subnormal and a huge value, read
// in as a user would type them.
class Fallos : public ::testing::Test {
 protected:
  Resultado evalua(const std::function<void()>& formula) {
    return corre("3 0 1e-40 3e38\n", [&] {
      dialogo::lee_real(tres);
      dialogo::lee_real(cero);
      dialogo::lee_real(sub);
      dialogo::lee_real(enorme);
      dialogo::muestra("antes", 0);
      formula();
      dialogo::muestra("después", 0);
    });
  }
  void espera(const Resultado& r, const char* nombre) {
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(r.salida, "antes");
    EXPECT_EQ(r.errores, fallo(nombre));
  }
  Real tres, cero, sub, enorme, x;
};

TEST_F(Fallos, EachFaultHasItsName) {
  espera(evalua([&] { x = tres / cero; }), "Divide by 0");
  espera(evalua([&] { x = cero / cero; }), "Domain");
  espera(evalua([&] { x = (tres - tres) / (cero * 2.0); }), "Domain");
  espera(evalua([&] { x = sub * 2.0; }), "Denormal");
  espera(evalua([&] { x = sub; }), "Denormal");
  espera(evalua([&] { x = enorme * tres; }), "Overflow");
}

TEST_F(Fallos, SubnormalIsStoredAndFaultsOnlyWhenRead) {
  const Resultado r = evalua([&] { x = tres * 2.0; });
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.errores, "");
  EXPECT_GT(sub.simple(), 0.0f);
  espera(evalua([&] { static_cast<void>(dialogo::mayor_que(sub, 20.0f)); }), "Denormal");
  espera(evalua([&] { dialogo::muestra_valor("valor %f", 0, sub); }), "Denormal");
  espera(evalua([&] { x = dialogo::raiz(sub); }), "Denormal");
}

// Reading a variable faults exactly on the subnormals, of either sign: not on
// the least normal magnitude, nor on a zero of either sign.
TEST(Denormal, OnlySubnormalsFaultWhenRead) {
  const float min = std::numeric_limits<float>::min();
  const struct {
    float valor;
    bool falla;
  } casos[] = {
      {min, false},
      {-min, false},
      {std::nextafter(min, 0.0f), true},
      {-std::nextafter(min, 0.0f), true},
      {std::numeric_limits<float>::denorm_min(), true},
      {-std::numeric_limits<float>::denorm_min(), true},
      {0.0f, false},
      {-0.0f, false},
      {std::numeric_limits<float>::max(), false},
  };
  for (const auto& caso : casos) {
    Real v;
    Real copia;
    const Resultado r = corre("", [&] {
      v.guarda_simple(caso.valor);
      copia = v;
    });
    EXPECT_EQ(r.estado, caso.falla ? 1 : 0) << caso.valor;
    EXPECT_EQ(r.errores, caso.falla ? fallo("Denormal") : "") << caso.valor;
  }
}

// Underflow is no fault: a result too small for single precision is stored
// as zero or as a subnormal, and only a later read of a subnormal faults.
TEST_F(Fallos, UnderflowIsNoFault) {
  const Resultado r = evalua([&] {
    x = (tres / enorme) / enorme;
    dialogo::muestra_valor("%f", 0, x);
  });
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.salida, "antes0.000000después");
}

// Operands are read left to right; the first fault met wins.
TEST_F(Fallos, FirstFaultInEvaluationOrderWins) {
  // A subnormal dividend faults before anything in the divisor.
  espera(evalua([&] { x = sub / ((tres / cero + tres) * 1.25); }), "Denormal");
  espera(evalua([&] { x = (tres / cero) * sub; }), "Divide by 0");
  espera(evalua([&] { x = sub * (tres / cero); }), "Denormal");
  // Within one division a subnormal operand comes before the zero divisor.
  espera(evalua([&] { x = sub / cero; }), "Denormal");
  // A store overflows only after the whole formula was evaluated.
  espera(evalua([&] { x = (enorme * enorme) / cero; }), "Divide by 0");
  espera(evalua([&] { x = (enorme * enorme) * sub; }), "Denormal");
  // The power function's base is read before it is applied.
  espera(evalua([&] { x = dialogo::potencia(tres / cero, dialogo::exponente<2>); }), "Divide by 0");
}

// A faulting result line writes none of its text.
TEST_F(Fallos, FaultingResultLineWritesNothing) {
  espera(evalua([&] { dialogo::muestra_valor("\nRESULTADO = %f", 0, tres / cero); }),
         "Divide by 0");
}

TEST_F(Fallos, SquareRootOfNegativeIsADomainError) {
  const Resultado r = evalua([&] { x = dialogo::raiz(cero - tres); });
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.salida, "antes");
  EXPECT_EQ(r.errores, "sqrt: DOMAIN error\n");
  const Resultado ok = evalua([&] { x = dialogo::raiz(cero); });
  EXPECT_EQ(ok.estado, 0);
}

// Standard output is flushed before the fault message reaches the error stream.
TEST(FalloOrden, OutputComesBeforeTheMessage) {
  Real a, b;
  const std::string orden = corre_intercalado("1 0", [&] {
    dialogo::lee_real(a);
    dialogo::lee_real(b);
    dialogo::muestra("resultado:", 0);
    a = a / b;
  });
  EXPECT_EQ(orden, "[1]resultado:[2]" + fallo("Divide by 0"));
}

// Extended precision in between, single precision on the store: 16777217
// is not a binary32 value, but exists in extended until the store.
TEST(Evaluacion, ExtendedInBetweenSingleOnStore) {
  Real a, b;
  const Resultado r = corre("16777216 1", [&] {
    dialogo::lee_real(a);
    dialogo::lee_real(b);
    a = ((a + b) - a) * 1.0;  // 1 in extended; 0 if rounded to single after the sum
    dialogo::muestra_valor("%f", 0, a);
    dialogo::muestra_valor(" %f", 0, (b / 3.0) * 3.0);
  });
  EXPECT_EQ(r.salida, "1.000000 1.000000");
}

}  // namespace
