// The pinned hash of a long stream of operations of the extended type: a
// build on any processor must compute exactly the bits the x87 unit computes
// (diferencial_test.cpp checks the same stream on that unit). Built twice:
// with the compiler's 128-bit integers and with DIALOGO_NUMEROS_PORTATIL.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "generadores.h"
#include "motor_propio.h"

namespace {

TEST(Huella, StreamGivesTheX87Bits) {
  prueba::MotorPropio motor;
  const auto inicio = std::chrono::steady_clock::now();
  const std::uint64_t h = prueba::corriente(motor, prueba::operaciones_corriente);
  const std::chrono::duration<double> s = std::chrono::steady_clock::now() - inicio;
  std::printf("%ld operations in %.3f s (%s)\n", prueba::operaciones_corriente, s.count(),
              DIALOGO_NUMEROS_INT128 ? "128-bit integers" : "64-bit halves");
  EXPECT_EQ(h, prueba::huella_corriente) << std::hex << "hash 0x" << h;
}

}  // namespace
