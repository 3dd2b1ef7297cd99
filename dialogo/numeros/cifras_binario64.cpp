// The shortest digits of a binary64 value between about 6.3e-30 and 2^54,
// by one product with an exact power of five from a table.
//
// As for a binary32 (cifras_binario32.cpp): the ends of the value's
// interval, x x 2^e2 with e2 < 0 and x below 2^55, are x 5^i / 2^q x
// 10^(q + e2) with q = floor(-e2 log10 5) and i = -e2 - q. Up to 5^47 a
// power of five has at most 110 bits, so the table holds it whole: the
// integer parts are found exactly, by a product of up to 165 bits, with no
// error to bound.
#include <array>
#include <cstdint>

#include "cifras.h"
#include "en_linea.h"
#include "cifras_recorte.h"

namespace dialogo::cifras {

namespace {

// 5^0 to 5^47 in two 64-bit halves, found by the compiler.
struct Cinco {
  std::uint64_t alto, bajo;
};
constexpr int potencias = 48;

constexpr std::array<Cinco, potencias> tabla_potencias() {
  std::array<Cinco, potencias> t{};
  Grande p;
  p.l[0] = 1;
  for (int i = 0; i < potencias; ++i) {
    t[static_cast<std::size_t>(i)] = {(std::uint64_t{p.l[3]} << 32) | p.l[2],
                                      (std::uint64_t{p.l[1]} << 32) | p.l[0]};
    p.por(5);
  }
  return t;
}
constexpr std::array<Cinco, potencias> tabla = tabla_potencias();

// The 128-bit product of two 64-bit numbers, by 32-bit halves, the same on
// every platform.
struct Doble {
  std::uint64_t alto, bajo;
};
DIALOGO_RAPIDO Doble multiplica(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFU, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFFU, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t medio = (p00 >> 32) + (p01 & 0xFFFFFFFFU) + (p10 & 0xFFFFFFFFU);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (medio >> 32), (medio << 32) | (p00 & 0xFFFFFFFFU)};
}

// floor(x 5^i / 2^q), which the callers know to stay below 2^64.
DIALOGO_RAPIDO std::uint64_t escala(std::uint64_t x, int i, int q) {
  const Cinco& c = tabla[static_cast<std::size_t>(i)];
  const Doble b = multiplica(x, c.bajo);
  const Doble a = multiplica(x, c.alto);
  // x 5^i is w2 w1 w0, a word each.
  const std::uint64_t w0 = b.bajo;
  const std::uint64_t w1 = b.alto + a.bajo;
  const std::uint64_t w2 = a.alto + (w1 < b.alto ? 1U : 0U);
  if (q == 0) return w0;
  if (q < 64) return (w0 >> q) | (w1 << (64 - q));
  if (q == 64) return w1;
  return (w1 >> (q - 64)) | (w2 << (128 - q));
}

// Whether 2^q divides x: whether x 5^i / 2^q is a whole number.
bool divide(std::uint64_t x, int q) {
  return q < 64 && (x & ((std::uint64_t{1} << q) - 1U)) == 0;
}

}  // namespace

DIALOGO_RAPIDO bool de_binario64(std::uint64_t m, int e, bool frontera, Decimal& c) {
  const int e2 = e - 2;
  if (m == 0 || m >= (std::uint64_t{1} << 53) || e2 >= 0 || e2 < -151) return false;
  const bool incluye = m % 2 == 0;
  const std::uint64_t mv = 4 * m;
  const std::uint64_t mp = 4 * m + 2;
  const std::uint64_t mm = 4 * m - (frontera ? 1U : 2U);
  const int q = log10_5(-e2);
  const int i = -e2 - q;
  const std::uint64_t vr = escala(mv, i, q);
  std::uint64_t vp = escala(mp, i, q);
  const std::uint64_t vm = escala(mm, i, q);
  // The upper end is left out, when it is, by the last whole number below it.
  if (!incluye && divide(mp, q)) --vp;
  // Whether the lower end itself reads back, at the digits kept so far.
  const bool vm_exacto = incluye && divide(mm, q);
  // The digit just below vr's last, and whether all below it are zeros.
  int ultima = 0;
  bool vr_exacto = divide(mv, q);
  if (q != 0 && vp / 10 <= vm / 10) {
    // No digit will be dropped: the one below comes from the next power of
    // ten down.
    ultima = static_cast<int>(escala(mv, i + 1, q - 1) % 10);
    vr_exacto = divide(mv, q - 1);
  }
  c = recorta({vr, vp, vm, vr_exacto, vm_exacto, ultima, q + e2});
  return true;
}

}  // namespace dialogo::cifras
