// The readers alone: reals and whole numbers read in turn and written back.
#include "arnes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  return arnes::sesion(
      [] {
        dialogo::Real x;
        std::int16_t k = 0;
        for (;;) {
          dialogo::lee_real(x);
          dialogo::muestra_valor("%f\n", 0, x * 1.0);
          dialogo::lee_entero(k);
          dialogo::muestra_valor("%d\n", 0, k);
        }
      },
      datos, n);
}
