// The last part of the shortest digits by a table, the same for binary32
// and binary64: from the integer parts of the value and of the ends of its
// interval at one power of ten, the digits that are dropped and the one that
// is rounded.
#pragma once

#include <cstdint>

#include "cifras.h"
#include "en_linea.h"

namespace dialogo::cifras {

// A natural number of up to 384 bits, enough for 5^151, for the tables and
// for the check of the logarithm below; used by the compiler alone.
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

// The value and the ends of the interval that reads back to it, at the
// power of ten 10^base: vr the value's integer part, vp the largest whole
// number the upper end allows, vm the lower end's integer part.
struct Extremos {
  std::uint64_t vr, vp, vm;
  // Whether the digits below vr's last, below `ultima`, are all zeros.
  bool vr_exacto;
  // Whether the lower end is exactly vm and reads back itself.
  bool vm_exacto;
  // The digit just below vr's last.
  int ultima;
  int base;
};

// A digit is dropped while a multiple of ten stays between the ends (and
// while the lower end, when it reads back, ends in zero); the last digit
// standing is rounded to the nearer of its two candidates, to the even one
// at a tie, and up where the lower one does not read back.
DIALOGO_EN_LINEA DIALOGO_RAPIDO inline Decimal recorta(Extremos x) {
  std::uint64_t vr = x.vr, vp = x.vp, vm = x.vm;
  bool vr_exacto = x.vr_exacto, vm_exacto = x.vm_exacto;
  int ultima = x.ultima;
  int quitadas = 0;
  // Four digits at a time while four can go: the ends still differ after
  // each of the four, and the digits dropped are those four one-at-a-time
  // steps would drop (a short decimal loses seven or eight of the ten).
  for (;;) {
    const std::uint64_t vp4 = vp / 10000;
    const std::uint64_t vm4 = vm / 10000;
    if (vp4 <= vm4) break;
    const std::uint64_t vr4 = vr / 10000;
    const auto resto = static_cast<int>(vr - vr4 * 10000);
    vm_exacto = vm_exacto && vm == vm4 * 10000;
    vr_exacto = vr_exacto && ultima == 0 && resto % 1000 == 0;
    ultima = resto / 1000;
    vr = vr4;
    vp = vp4;
    vm = vm4;
    quitadas += 4;
  }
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
  return {salida, x.base + quitadas};
}

}  // namespace dialogo::cifras
