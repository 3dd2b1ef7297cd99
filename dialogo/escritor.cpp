#include <charconv>
#include <cstdint>
#include <cstring>

#include "dialogo.h"

namespace dialogo {

namespace {

// x = m * 2^e exactly, for a finite x >= 0.
void descompone(double x, std::uint64_t& m, int& e) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int campo = static_cast<int>((bits >> 52) & 0x7ff);
  m = bits & ((std::uint64_t{1} << 52) - 1);
  if (campo == 0) {
    e = -1074;
  } else {
    m |= std::uint64_t{1} << 52;
    e = campo - 1075;
  }
}

// x * 10^6 rounded to the nearest whole number, exact ties to even, for
// 0 <= x < 2^40: then m * 10^6 < 2^73 fits in 128 bits, and the result in 64.
std::uint64_t millonesimas(double x) {
  std::uint64_t m;
  int e;
  descompone(x, m, e);
  const unsigned __int128 v = static_cast<unsigned __int128>(m) * 1000000u;
  if (e >= 0) return static_cast<std::uint64_t>(v << e);
  const int s = -e;
  // Below a quarter: rounds to zero.
  if (s > 74) return 0;
  const unsigned __int128 uno = static_cast<unsigned __int128>(1) << s;
  auto q = static_cast<std::uint64_t>(v >> s);
  const unsigned __int128 resto = v & (uno - 1);
  const unsigned __int128 medio = uno >> 1;
  if (resto > medio || (resto == medio && (q & 1) != 0)) ++q;
  return q;
}

}  // namespace

std::size_t escribe_fijo(double x, char* destino) {
  // A zero of either sign is written without sign; a negative value that
  // rounds to zero keeps its minus sign, as "%f" writes it.
  if (x == 0) x = 0.0;
  const double a = x < 0 ? -x : x;
  if (!(a < 1099511627776.0)) {  // 2^40, or not finite
    const auto r = std::to_chars(destino, destino + max_fijo, x, std::chars_format::fixed, 6);
    return static_cast<std::size_t>(r.ptr - destino);
  }
  const std::uint64_t q = millonesimas(a);
  char* p = destino;
  if (x < 0) *p++ = '-';
  p = std::to_chars(p, destino + max_fijo, q / 1000000).ptr;
  *p++ = '.';
  std::uint32_t fraccion = static_cast<std::uint32_t>(q % 1000000);
  for (int i = 5; i >= 0; --i) {
    p[i] = static_cast<char>('0' + fraccion % 10);
    fraccion /= 10;
  }
  return static_cast<std::size_t>(p + 6 - destino);
}

}  // namespace dialogo
