#include <cstdint>
#include <cstring>

#include "decimal.h"
#include "dialogo.h"

namespace dialogo {

// Without 128-bit integers every value takes the exact general conversion.
#if defined(__SIZEOF_INT128__) && !defined(DIALOGO_EXTENDIDO_PORTATIL)
#define DIALOGO_ESCRITOR_INT128 1
#else
#define DIALOGO_ESCRITOR_INT128 0
#endif

namespace {

#if DIALOGO_ESCRITOR_INT128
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
#endif

}  // namespace

std::size_t escribe_fijo(double x, char* destino) {
  // A zero of either sign is written without sign; a negative value that
  // rounds to zero keeps its minus sign, as "%f" writes it.
  if (x == 0) x = 0.0;
#if DIALOGO_ESCRITOR_INT128
  const double a = x < 0 ? -x : x;
  if (!(a < 1099511627776.0)) return decimal::escribe_fijo(x, destino);  // 2^40, or not finite
  const std::uint64_t q = millonesimas(a);
  std::uint64_t entero = q / 1000000;
  auto fraccion = static_cast<std::uint32_t>(q % 1000000);
  std::size_t cifras = 1;
  for (std::uint64_t resto = entero / 10; resto != 0; resto /= 10)
    ++cifras;
  char* p = destino;
  if (x < 0) *p++ = '-';
  char* const punto = p + cifras;
  // Right to left, two digits at a time.
  static constexpr char pares[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (char* d = punto + 5; d > punto; d -= 2, fraccion /= 100)
    std::memcpy(d, pares + std::size_t{2} * (fraccion % 100), 2);
  *punto = '.';
  char* d = punto;
  for (; entero >= 10; entero /= 100) {
    d -= 2;
    std::memcpy(d, pares + 2 * (entero % 100), 2);
  }
  if (d > p) *--d = static_cast<char>('0' + entero);
  return static_cast<std::size_t>(punto + 7 - destino);
#else
  return decimal::escribe_fijo(x, destino);
#endif
}

}  // namespace dialogo
