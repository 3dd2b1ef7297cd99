/*
 * Runs barraje::programa through arnes::sesion on each fuzzer input, expecting "barraje" to head
 * read and write errors.
 */
#include "barraje.h"

#include "arnes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  return arnes::sesion(barraje::programa, "barraje", datos, n);
}
