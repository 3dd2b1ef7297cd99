/*
 * Hands each fuzzer input to arnes::sesion, together with aislamiento::programa.
 */
#include "aislamiento.h"

#include "arnes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  return arnes::sesion(aislamiento::programa, "aislamiento", datos, n);
}
