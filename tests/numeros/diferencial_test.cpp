// The extended type against the x87 unit itself, bit for bit: PRUEBA_OPERACIONES
// operations of each kind (or the number in the environment variable
// EXTENDIDO_OPERACIONES), from the generators of generadores.h, and the
// pinned stream of huella_test.cpp. Only where the compiler's 80-bit type is
// that unit's format; skipped elsewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generadores.h"
#include "motor_nativo.h"
#include "motor_propio.h"
#include "numeros/evaluacion.h"

#ifndef PRUEBA_OPERACIONES
#define PRUEBA_OPERACIONES 10000000
#endif

namespace {

#if PRUEBA_HAY_X87

using prueba::Caso;
using prueba::Resultado;
using prueba::Tipo;
using prueba::X80;

long operaciones() {
  if (const char* n = std::getenv("EXTENDIDO_OPERACIONES")) return std::atol(n);
  return PRUEBA_OPERACIONES;
}

std::string hex(X80 x) {
  char texto[40];
  std::snprintf(texto, sizeof texto, "%04x:%016" PRIx64, x.se, x.m);
  return texto;
}

std::string describe(const Caso& c, Resultado nativo, Resultado propio) {
  std::string s = prueba::nombres[static_cast<std::size_t>(c.tipo)];
  if (c.tipo == Tipo::de_binario32 || c.tipo == Tipo::de_binario64) {
    char texto[24];
    std::snprintf(texto, sizeof texto, " %016" PRIx64, c.entrada);
    s += texto;
  } else {
    s += " " + hex(c.a) + " " + hex(c.b);
  }
  return s + ": x87 " + hex(nativo) + ", propio " + hex(propio);
}

class Diferencial : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_EQ(prueba::prepara_x87() & 0x0f00, 0x0300); }
};

TEST_P(Diferencial, SameBitsAsTheX87Unit) {
  const auto t = static_cast<Tipo>(GetParam());
  const long n = operaciones();
  prueba::Azar azar(0x5eed0000u + static_cast<std::uint64_t>(GetParam()));
  prueba::Reserva reserva;
  prueba::MotorNativo nativo;
  prueba::MotorPropio propio;
  long distintos = 0, fuera = 0;
  const auto inicio = std::chrono::steady_clock::now();
  for (long i = 0; i < n; ++i) {
    const Caso c = prueba::genera(t, azar, reserva);
    const Resultado r = prueba::aplica(nativo, c);
    const bool extendido = prueba::da_extendido(t);
    // The generators keep every result in the modelled range: the type would
    // end the program on one outside it.
    if (extendido && !prueba::modelado(r)) {
      if (++fuera <= 5) ADD_FAILURE() << "fuera del modelo: " << describe(c, r, r);
      continue;
    }
    const Resultado p = prueba::aplica(propio, c);
    if (p != r && ++distintos <= 10) ADD_FAILURE() << describe(c, r, p);
    if (extendido) reserva.guarda(r);
  }
  const std::chrono::duration<double> s = std::chrono::steady_clock::now() - inicio;
  std::printf("%s: %ld operaciones, %ld distintas, %.3f s\n",
              prueba::nombres[static_cast<std::size_t>(t)], n, distintos, s.count());
  EXPECT_EQ(distintos, 0);
  EXPECT_EQ(fuera, 0);
}

class X87 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(prueba::prepara_x87() & 0x0f00, 0x0300); }
};

INSTANTIATE_TEST_SUITE_P(Tipos, Diferencial, ::testing::Range(0, prueba::tipos),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(
                               prueba::nombres[static_cast<std::size_t>(info.param)]);
                         });

// The pinned stream on the unit: its hash is the one every build must give.
struct Vigilado {
  prueba::MotorNativo nativo;
  long fuera = 0;
  X80 vigila(X80 r) {
    if (!prueba::modelado(r)) ++fuera;
    return r;
  }
  X80 suma(X80 x, X80 y) { return vigila(nativo.suma(x, y)); }
  X80 resta(X80 x, X80 y) { return vigila(nativo.resta(x, y)); }
  X80 producto(X80 x, X80 y) { return vigila(nativo.producto(x, y)); }
  X80 cociente(X80 x, X80 y) { return vigila(nativo.cociente(x, y)); }
  X80 raiz(X80 x) { return vigila(nativo.raiz(x)); }
  X80 techo(X80 x) { return vigila(nativo.techo(x)); }
  X80 de_binario32(std::uint32_t b) { return vigila(nativo.de_binario32(b)); }
  X80 de_binario64(std::uint64_t b) { return vigila(nativo.de_binario64(b)); }
  std::uint64_t a_binario32(X80 x) { return nativo.a_binario32(x); }
  std::uint64_t a_binario64(X80 x) { return nativo.a_binario64(x); }
  std::uint64_t comparacion(X80 x, X80 y) { return nativo.comparacion(x, y); }
};

TEST_F(X87, PinnedStreamHashIsTheX87s) {
  Vigilado motor;
  const std::uint64_t h = prueba::corriente(motor, prueba::operaciones_corriente);
  EXPECT_EQ(motor.fuera, 0);
  EXPECT_EQ(h, prueba::huella_corriente) << std::hex << "huella 0x" << h;
}

// Ten to the -7 is the extended quotient 1 / 10^7, whatever the library.
TEST_F(X87, TenToTheMinusSevenIsTheQuotient) {
  const volatile long double diez_millones = 1e7L;
  const X80 p = prueba::campos(dialogo::potencia(dialogo::diez, dialogo::exponente<-7>).valor());
  EXPECT_EQ(hex(p), hex(prueba::campos(1.0L / diez_millones)));
}

// The three forms of the power function against the C library's on the unit:
// squares and cubes of binary32 values, and ten to the -7. The forms were
// taken from the GNU C library's; another library's may round otherwise.
TEST_F(X87, PowerFormsAreTheLibrarys) {
#if defined(__GLIBC__)
  prueba::Azar azar(0x706f77u);
  const long n = operaciones() / 10;
  long distintos = 0;
  for (long i = 0; i < n; ++i) {
    auto b = static_cast<std::uint32_t>(azar.bits());
    if ((b & 0x7f800000u) == 0x7f800000u) b &= 0xbfffffffu;  // finite
    float f;
    std::memcpy(&f, &b, sizeof f);
    const volatile long double x = f;
    const X80 cuadrado = prueba::campos(std::pow(x, 2.0L));
    const X80 cubo = prueba::campos(std::pow(x, 3.0L));
    const X80 p2 = prueba::campos(dialogo::potencia(f, dialogo::exponente<2>).valor());
    const X80 p3 = prueba::campos(dialogo::potencia(f, dialogo::exponente<3>).valor());
    if ((p2 != cuadrado || p3 != cubo) && ++distintos <= 10)
      ADD_FAILURE() << std::hex << "x = 0x" << b << ": " << hex(p2) << " " << hex(p3);
  }
  EXPECT_EQ(distintos, 0);
  const volatile long double diez = 10.0L, menos_siete = -7.0L;
  const X80 p = prueba::campos(dialogo::potencia(dialogo::diez, dialogo::exponente<-7>).valor());
  EXPECT_EQ(hex(p), hex(prueba::campos(std::pow(diez, menos_siete))));
#else
  GTEST_SKIP() << "the forms follow the GNU C library's power function";
#endif
}

#else

TEST(Diferencial, NeedsTheX87Unit) {
  GTEST_SKIP() << "no x87 unit to compare with";
}

#endif

}  // namespace
