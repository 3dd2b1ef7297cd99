#include "extendido.h"

#include <array>

namespace dialogo {

void detalle::fuera_de_rango(std::int32_t exponente) {
  falla(exponente > 0 ? Fallo::desbordamiento : Fallo::denormal);
}

void detalle::no_finito(bool es_nan) {
  falla(es_nan ? Fallo::dominio : Fallo::desbordamiento);
}

namespace {

// For the leading eight bits i of t (64 to 255), a start at or above
// sqrt(t) < sqrt((i + 1) * 2^56), within 1 % of it: the least y with
// y^2 >= (i + 1) * 2^16, which is the start divided by 2^20.
constexpr std::array<std::uint16_t, 256> tabla_raiz = [] {
  std::array<std::uint16_t, 256> t{};
  std::uint32_t y = 0;
  for (std::uint32_t i = 64; i < 256; ++i) {
    while (y * y < (i + 1) << 16)
      ++y;
    t[i] = static_cast<std::uint16_t>(y);
  }
  return t;
}();

}  // namespace

// Newton's iteration from above, from a table of the leading eight bits.
std::uint64_t detalle::raiz_entera(std::uint64_t t) {
  // Newton's step, floored, never falls below floor(sqrt(t)) and squares the
  // relative error: 2^-7, 2^-15, then 2^-30, a few units at most.
  std::uint64_t y = std::uint64_t{tabla_raiz[t >> 56]} << 20;
  y = (y + t / y) >> 1;
  y = (y + t / y) >> 1;
  // y < 2^32 now, so y * y does not overflow. At most three above: those
  // steps without a branch, which the data would mispredict.
  for (int i = 0; i < 3; ++i)
    y -= y * y > t ? 1 : 0;
  while (DIALOGO_RARO(y * y > t))
    --y;
  return y;
}

}  // namespace dialogo
