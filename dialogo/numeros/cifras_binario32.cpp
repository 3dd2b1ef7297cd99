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

// A natural number of up to 384 bits, enough for 5^151, for the table and
// for the check of the logarithm below.
struct Grande {
  std::uint32_t l[12] = {};
  constexpr void por(std::uint32_t f) {
    std::uint64_t acarreo = 0;
    for (std::uint32_t& x : l) {
      const std::uint64_t t = std::uint64_t{x} * f + acarreo;
      x = static_cast<std::uint32_t>(t);
      acarreo = t >> 32;
    }
  }
  [[nodiscard]] constexpr int bits() const {
    for (int i = 11; i >= 0; --i)
      for (int b = 31; b >= 0; --b)
        if ((l[i] >> b) & 1U) return i * 32 + b + 1;
    return 0;
  }
  [[nodiscard]] constexpr bool bit(int k) const { return k >= 0 && ((l[k / 32] >> (k % 32)) & 1U); }
  [[nodiscard]] constexpr int compara(const Grande& o) const {
    for (int i = 11; i >= 0; --i)
      if (l[i] != o.l[i]) return l[i] < o.l[i] ? -1 : 1;
    return 0;
  }
};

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

// floor(n log10 5), the power of ten just below 5^n, for n from 1 to 151.
constexpr int log10_5(int n) {
  return static_cast<int>((static_cast<std::uint32_t>(n) * 732923U) >> 20);
}
constexpr bool log10_5_exacto() {
  // 10^k <= 5^n < 10^(k + 1), with k grown as 5^n grows.
  Grande cinco, diez_mas;
  cinco.l[0] = 1;
  diez_mas.l[0] = 10;
  int k = 0;
  for (int n = 1; n <= 151; ++n) {
    cinco.por(5);
    while (diez_mas.compara(cinco) <= 0) {
      diez_mas.por(10);
      ++k;
    }
    if (log10_5(n) != k) return false;
  }
  return true;
}
static_assert(log10_5_exacto(), "the power of ten below 5^n");

// floor(x 5^i / 2^q) for x below 2^27, by the table: x times the 61 bits,
// in two halves so that no product passes 64 bits.
std::uint64_t escala(std::uint32_t x, int i, int q) {
  const Potencia& p = tabla[static_cast<std::size_t>(i)];
  const int j = q - (p.bits - bits_tabla);
  const std::uint64_t bajo = std::uint64_t{x} * static_cast<std::uint32_t>(p.m);
  const std::uint64_t alto = std::uint64_t{x} * static_cast<std::uint32_t>(p.m >> 32);
  return (alto + (bajo >> 32)) >> (j - 32);
}

constexpr std::uint64_t potencias_de_diez[20] = {
    1U, 10U, 100U, 1000U, 10000U, 100000U, 1000000U, 10000000U, 100000000U, 1000000000U,
    10000000000U, 100000000000U, 1000000000000U, 10000000000000U, 100000000000000U,
    1000000000000000U, 10000000000000000U, 100000000000000000U, 1000000000000000000U,
    10000000000000000000U};

constexpr char pares[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Whether 2^q divides x: whether x 5^i / 2^q is a whole number.
bool divide(std::uint32_t x, int q) {
  return q < 32 && (x & ((std::uint32_t{1} << q) - 1U)) == 0;
}

}  // namespace

bool de_binario32(std::uint32_t m, int e, bool frontera, Cifras& c) {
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
  int quitadas = 0;
  for (;;) {
    const std::uint64_t vp10 = vp / 10;
    const std::uint64_t vm10 = vm / 10;
    if (vp10 <= vm10) break;
    const std::uint64_t vr10 = vr / 10;
    vm_exacto = vm_exacto && vm == vm10 * 10;
    vr_exacto = vr_exacto && ultima == 0;
    ultima = static_cast<int>(vr - vr10 * 10);
    vr = vr10;
    vp = vp10;
    vm = vm10;
    ++quitadas;
  }
  if (vm_exacto) {
    while (vm != 0 && vm % 10 == 0) {
      vr_exacto = vr_exacto && ultima == 0;
      ultima = static_cast<int>(vr % 10);
      vr /= 10;
      vm /= 10;
      ++quitadas;
    }
  }
  // Exactly halfway: the even one.
  if (vr_exacto && ultima == 5 && vr % 2 == 0) ultima = 4;
  const bool sube = (vr == vm && !vm_exacto) || ultima >= 5;
  std::uint64_t salida = vr + (sube ? 1U : 0U);
  while (salida % 10 == 0) {
    salida /= 10;
    ++quitadas;
  }
  int n = 1;
  while (n < 20 && salida >= potencias_de_diez[n])
    ++n;
  c.n = n;
  // Two digits a division.
  int k = n;
  for (; k >= 2; k -= 2) {
    const auto dos = static_cast<std::size_t>(salida % 100);
    salida /= 100;
    c.d[k - 1] = pares[2 * dos + 1];
    c.d[k - 2] = pares[2 * dos];
  }
  if (k == 1) c.d[0] = static_cast<char>('0' + salida);
  c.exponente = q + e2 + quitadas + n - 1;
  return true;
}

}  // namespace dialogo::cifras
