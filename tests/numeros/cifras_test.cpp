// The two roads to a value's shortest digits give the same digits: the one
// by the table of powers of five against the one by exact arithmetic, on
// the binary32 values the first one takes: every 97th of them, every
// 99991st where the build runs slowly (under an emulator, in the browser's
// engine or under the sanitizers), and all of them when built with
// PRUEBA_CIFRAS_PASO=1 (some ten minutes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "numeros/cifras.h"

#ifndef PRUEBA_CIFRAS_AZAR
#define PRUEBA_CIFRAS_AZAR 2000000
#endif
#ifndef PRUEBA_CIFRAS_PASO
#define PRUEBA_CIFRAS_PASO 97
#endif

namespace {

using dialogo::cifras::Decimal;

struct Valor {
  std::uint32_t m;
  int e;
  bool frontera;
};

// The significand and exponent of the positive binary32 with these bits,
// as the working takes it apart.
Valor de_bits(std::uint32_t bits) {
  const auto campo = static_cast<int>(bits >> 23);
  const std::uint32_t fraccion = bits & 0x7FFFFFU;
  if (campo == 0) return {fraccion, -149, false};
  return {fraccion | 0x800000U, campo - 150, fraccion == 0 && campo > 1};
}

std::string texto(const Decimal& c) {
  return std::to_string(c.cifras) + "e" + std::to_string(c.exponente);
}

// The first value the table does not take: 2^25.
constexpr std::uint32_t tope = 0x4C000000U;

TEST(Cifras, LaTablaDaLasMismasCifrasQueLaAritmeticaExacta) {
  // The stride is odd, so that it goes through every significand's last
  // bits and every exponent.
  for (std::uint32_t bits = 1; bits < tope; bits += PRUEBA_CIFRAS_PASO) {
    const Valor v = de_bits(bits);
    Decimal rapida;
    const bool tomada = dialogo::cifras::de_binario32(v.m, v.e, v.frontera, rapida);
    const std::string exacta = texto(dialogo::cifras::exactas(v.m, v.e, v.frontera));
    if (!tomada || texto(rapida) != exacta) {
      ADD_FAILURE() << "bits 0x" << std::hex << bits << std::dec << ": "
                    << (tomada ? texto(rapida) : "not taken") << " against " << exacta;
      return;
    }
  }
}

// The binary64 road, where its values cannot all be tried: random ones
// over its whole range, and those at the edges of its cases (powers of
// two, whose neighbour below is nearer; whole numbers; the ends of the
// range; decimals whose last digit is a tie).
// A positive normal binary64 of the range.
void compara64(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const auto campo = static_cast<int>(bits >> 52);
  const std::uint64_t fraccion = bits & ((std::uint64_t{1} << 52) - 1U);
  const std::uint64_t m = fraccion | (std::uint64_t{1} << 52);
  const int e = campo - 1075;
  const bool frontera = fraccion == 0 && campo > 1;
  Decimal rapida;
  ASSERT_TRUE(dialogo::cifras::de_binario64(m, e, frontera, rapida)) << x;
  EXPECT_EQ(texto(rapida), texto(dialogo::cifras::exactas(m, e, frontera)))
      << "bits 0x" << std::hex << bits;
}

TEST(Cifras, LaTablaDeBinario64DaLasMismasCifras) {
  // Fields 926 (2^-97) to 1076 (below 2^54): the whole range.
  std::uint64_t semilla = 0x9E3779B97F4A7C15U;
  for (long k = 0; k < PRUEBA_CIFRAS_AZAR; ++k) {
    semilla = semilla * 6364136223846793005U + 1442695040888963407U;
    const std::uint64_t campo = 926 + (semilla >> 33) % 151;
    semilla = semilla * 6364136223846793005U + 1442695040888963407U;
    const std::uint64_t bits = (campo << 52) | (semilla >> 12);
    double x;
    std::memcpy(&x, &bits, sizeof x);
    compara64(x);
    if (HasFailure()) return;
  }
  const double bordes[] = {0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 0.056, 39.370078, 462.5614318847656,
                           1.0, 2.0, 4.0, 1024.0, 9007199254740991.0, 9007199254740992.0,
                           18014398509481982.0, 1e15, 1e16, 123456789012345678.0 / 10,
                           std::ldexp(1.0, -97), 1e-29, 2.5, 0.5, 0.125,
                           1.5e-07, 3.0e-05, 9.5367431640625e-07};
  for (const double x : bordes)
    compara64(x);
  // Every power of two in the range, and its neighbours.
  for (int campo = 926; campo <= 1076; ++campo) {
    for (std::int64_t d = -1; d <= 1; ++d) {
      const std::uint64_t bits = (static_cast<std::uint64_t>(campo) << 52) + static_cast<std::uint64_t>(d);
      double x;
      std::memcpy(&x, &bits, sizeof x);
      if ((bits >> 52) >= 926 && (bits >> 52) <= 1076) compara64(x);
    }
  }
}

TEST(Cifras, LaTablaNoTomaLosValoresFueraDeSuAlcance) {
  const struct {
    std::uint32_t m;
    int e;
  } fuera[] = {
      {0, -10},                  // zero
      {1U << 24, -10},           // a significand of more than 24 bits
      {0x800000U, 2},            // 2^25
      {0xFFFFFFU, 104},          // the largest binary32
      {1, -150},                 // below the smallest subnormal
  };
  for (const auto& v : fuera) {
    Decimal c;
    c.exponente = 999;
    EXPECT_FALSE(dialogo::cifras::de_binario32(v.m, v.e, false, c)) << v.m << " 2^" << v.e;
    EXPECT_EQ(c.exponente, 999);
  }
  const struct {
    std::uint64_t m;
    int e;
  } fuera64[] = {
      {0, -10},                          // zero
      {std::uint64_t{1} << 53, -10},     // a significand of more than 53 bits
      {std::uint64_t{1} << 52, 2},       // 2^54
      {std::uint64_t{1} << 52, -150},    // below 2^-97
      {1, -1074},                        // the smallest subnormal
  };
  for (const auto& v : fuera64) {
    Decimal c;
    c.exponente = 999;
    EXPECT_FALSE(dialogo::cifras::de_binario64(v.m, v.e, false, c)) << v.m << " 2^" << v.e;
    EXPECT_EQ(c.exponente, 999);
  }
}

}  // namespace
