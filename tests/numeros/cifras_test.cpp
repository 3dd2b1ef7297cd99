// The two roads to a value's shortest digits give the same digits: the one
// by the table of powers of five against the one by exact arithmetic, on
// the binary32 values the first one takes: every 13th of them, every 997th
// where the build runs slowly (under an emulator or the sanitizers), and
// all of them when built with PRUEBA_CIFRAS_PASO=1 (under a minute on
// fifteen cores).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "numeros/cifras.h"

#ifndef PRUEBA_CIFRAS_PASO
#define PRUEBA_CIFRAS_PASO 13
#endif

namespace {

using dialogo::cifras::Cifras;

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

std::string texto(const Cifras& c) {
  return std::string(c.d, static_cast<std::size_t>(c.n)) + "e" + std::to_string(c.exponente);
}

// The first value the table does not take: 2^25.
constexpr std::uint32_t tope = 0x4C000000U;

TEST(Cifras, LaTablaDaLasMismasCifrasQueLaAritmeticaExacta) {
  const unsigned hilos = std::max(1U, std::thread::hardware_concurrency());
  std::atomic<std::uint32_t> primera_distinta{tope};
  std::vector<std::thread> trabajo;
  for (unsigned h = 0; h < hilos; ++h) {
    trabajo.emplace_back([h, hilos, &primera_distinta] {
      for (std::uint32_t bits = 1 + h * PRUEBA_CIFRAS_PASO; bits < tope;
           bits += hilos * PRUEBA_CIFRAS_PASO) {
        const Valor v = de_bits(bits);
        Cifras rapida;
        if (!dialogo::cifras::de_binario32(v.m, v.e, v.frontera, rapida) ||
            texto(rapida) != texto(dialogo::cifras::exactas(v.m, v.e, v.frontera))) {
          std::uint32_t antes = primera_distinta.load();
          while (bits < antes && !primera_distinta.compare_exchange_weak(antes, bits)) {
          }
          return;
        }
      }
    });
  }
  for (std::thread& t : trabajo)
    t.join();
  const std::uint32_t b = primera_distinta.load();
  if (b != tope) {
    const Valor v = de_bits(b);
    Cifras rapida;
    const bool tomada = dialogo::cifras::de_binario32(v.m, v.e, v.frontera, rapida);
    ADD_FAILURE() << "bits 0x" << std::hex << b << std::dec << ": "
                  << (tomada ? texto(rapida) : "not taken") << " against "
                  << texto(dialogo::cifras::exactas(v.m, v.e, v.frontera));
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
    Cifras c;
    c.n = -1;
    EXPECT_FALSE(dialogo::cifras::de_binario32(v.m, v.e, false, c)) << v.m << " 2^" << v.e;
    EXPECT_EQ(c.n, -1);
  }
}

}  // namespace
