// The shortest digits of a binary32 value below 2^25, by one product with a
// power of five from a table.
//
// The value is v = m x 2^e; the reals that round to it lie between the
// midpoints to its neighbours, (4m - 2) x 2^(e-2) (4m - 1 at a power of
// two, whose neighbour below is nearer) and (4m + 2) x 2^(e-2), ends
// included when m is even. With e2 = e - 2 < 0, q = floor(-e2 log10 5) and
// i = -e2 - q, each end x x 2^e2 is x 5^i / 2^q x 10^(q + e2): its integer
// part at that power of ten is floor(x 5^i / 2^q), which the table's 61
// leading bits of 5^i give exactly for every binary32 (as checked against
// the exact road on all of them). Between the integer parts of the two ends lie the digits
// of every decimal that reads back; a digit is dropped while a multiple of
// ten stays in between, and the last one standing is rounded to the nearer
// of its two candidates, to the even one at a tie.
#include <array>
#include <cstdint>

#include "cifras.h"
#include "en_linea.h"
#include "cifras_recorte.h"

namespace dialogo::cifras {

namespace {

// The powers of five that the ends need, 5^0 to 5^47, each as its 61
// leading bits and its length in bits, so that 5^i is m x 2^(bits - 61)
// from below. Found by the compiler, by exact arithmetic on 32-bit limbs.
struct Potencia {
  std::uint64_t m;
  int bits;
};
constexpr int bits_tabla = 61;
constexpr int potencias = 48;

constexpr std::array<Potencia, potencias> tabla_potencias() {
  std::array<Potencia, potencias> t{};
  Grande p;
  p.l[0] = 1;
  for (int i = 0; i < potencias; ++i) {
    const int b = p.bits();
    std::uint64_t m = 0;
    for (int k = 0; k < bits_tabla; ++k)
      m = (m << 1) | (p.bit(b - 1 - k) ? 1U : 0U);
    t[static_cast<std::size_t>(i)] = {m, b};
    p.por(5);
  }
  return t;
}
constexpr std::array<Potencia, potencias> tabla = tabla_potencias();

// floor(x 5^i / 2^q) for x below 2^27, by the table: x times the 61 bits,
// in two halves so that no product passes 64 bits.
DIALOGO_RAPIDO std::uint64_t escala(std::uint32_t x, int i, int q) {
  const Potencia& p = tabla[static_cast<std::size_t>(i)];
  const int j = q - (p.bits - bits_tabla);
  const std::uint64_t bajo = std::uint64_t{x} * static_cast<std::uint32_t>(p.m);
  const std::uint64_t alto = std::uint64_t{x} * static_cast<std::uint32_t>(p.m >> 32);
  return (alto + (bajo >> 32)) >> (j - 32);
}

// Whether 2^q divides x: whether x 5^i / 2^q is a whole number.
bool divide(std::uint32_t x, int q) {
  return q < 32 && (x & ((std::uint32_t{1} << q) - 1U)) == 0;
}

}  // namespace

DIALOGO_RAPIDO bool de_binario32(std::uint32_t m, int e, bool frontera, Decimal& c) {
  const int e2 = e - 2;
  if (m == 0 || m >= (std::uint32_t{1} << 24) || e2 >= 0 || e2 < -151) return false;
  const bool incluye = m % 2 == 0;
  const std::uint32_t mv = 4 * m;
  const std::uint32_t mp = 4 * m + 2;
  const std::uint32_t mm = 4 * m - (frontera ? 1U : 2U);
  const int q = log10_5(-e2);
  const int i = -e2 - q;
  std::uint64_t vr = escala(mv, i, q);
  std::uint64_t vp = escala(mp, i, q);
  std::uint64_t vm = escala(mm, i, q);
  // The upper end is left out, when it is, by the last whole number below it.
  if (!incluye && divide(mp, q)) --vp;
  // Whether the lower end itself reads back, at the digits kept so far.
  bool vm_exacto = incluye && divide(mm, q);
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
