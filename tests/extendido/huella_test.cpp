// The pinned hash of a long stream of operations of the extended type: a
// build on any processor must compute exactly the bits the x87 unit computes
// (diferencial_test.cpp checks the same stream on that unit). Built twice:
// with the compiler's 128-bit integers and with DIALOGO_EXTENDIDO_PORTATIL.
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
  std::printf("%ld operaciones en %.3f s (%s)\n", prueba::operaciones_corriente, s.count(),
              DIALOGO_EXTENDIDO_INT128 ? "enteros de 128 bits" : "mitades de 64 bits");
  EXPECT_EQ(h, prueba::huella_corriente) << std::hex << "huella 0x" << h;
}

}  // namespace
