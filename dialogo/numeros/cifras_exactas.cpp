// The shortest digits of any finite nonzero binary value, by exact
// arithmetic on natural numbers.
#include <cstdint>

#include "cifras.h"
#include "en_linea.h"
#include "natural.h"

namespace dialogo::cifras {

namespace {

// The digits as they are generated, and the exponent of the first.
struct Cifras {
  char d[24];
  int n = 0;
  int exponente = 0;
};

// A natural number of one word, with the few operations of Natural that
// the digits need, for the values whose numbers all stay below 2^59: nearly
// every value the programs write.
class Palabra {
 public:
  static constexpr std::uint64_t tope = std::uint64_t{1} << 59;
  explicit Palabra(std::uint64_t v) : v_(v) {}
  void multiplica(std::uint32_t f) { v_ *= f; }
  void suma(const Palabra& otro) { v_ += otro.v_; }
  void resta(const Palabra& otro) { v_ -= otro.v_; }
  void desplaza_izquierda(int s) { v_ <<= s; }
  [[nodiscard]] int compara(const Palabra& otro) const {
    return v_ < otro.v_ ? -1 : v_ > otro.v_ ? 1 : 0;
  }
  // v x 10^veces, if it stays below the top.
  [[nodiscard]] bool por_diez(int veces) {
    for (; veces > 0; --veces) {
      if (v_ >= tope / 10) return false;
      v_ *= 10;
    }
    return true;
  }
  [[nodiscard]] std::uint64_t valor() const { return v_; }
  friend int saca_digito(Palabra& r, const Palabra& s) {
    const auto d = static_cast<int>(r.v_ / s.v_);
    r.v_ %= s.v_;
    return d;
  }

 private:
  std::uint64_t v_;
};

// The next digit, r / s for r below 10 s, and r left as the remainder.
int saca_digito(decimal::Natural& r, const decimal::Natural& s) {
  int d = 0;
  while (r.compara(s) >= 0) {
    r.resta(s);
    ++d;
  }
  return d;
}

// By exact arithmetic on natural numbers, as the value's neighbours bound
// it: the digits are generated until the decimal so far lies strictly
// inside the interval of the reals that round to the value (its ends too
// when the significand is even, since ties round to even), choosing at the
// last digit the nearer of the two candidates. The value is r/s and the
// distances to the ends of its interval margen_arriba/s and margen_abajo/s,
// with s scaled so that the upper end lies below 10^k. At the start of each
// digit both distances are below s, or the last digit would have been
// found: in one word nothing passes 2^63.
template <class N>
Cifras genera(N& r, const N& s, N& margen_arriba, N& margen_abajo, bool incluye, int k) {
  Cifras cifras;
  for (;;) {
    r.multiplica(10);
    margen_arriba.multiplica(10);
    margen_abajo.multiplica(10);
    int d = saca_digito(r, s);
    const int bajo = r.compara(margen_abajo);
    const bool cerca_abajo = incluye ? bajo <= 0 : bajo < 0;
    N alto = r;
    alto.suma(margen_arriba);
    const int arriba = alto.compara(s);
    const bool cerca_arriba = incluye ? arriba >= 0 : arriba > 0;
    if (cerca_abajo && cerca_arriba) {
      // Both d and d + 1 read back: the nearer, and the even one at a tie.
      N doble = r;
      doble.desplaza_izquierda(1);
      const int t = doble.compara(s);
      if (t > 0 || (t == 0 && d % 2 != 0)) ++d;
    } else if (cerca_arriba) {
      ++d;
    }
    cifras.d[cifras.n++] = static_cast<char>('0' + d);
    if (cerca_abajo || cerca_arriba) break;
  }
  // A last digit of ten carries into the ones before it.
  for (int i = cifras.n - 1; i > 0 && cifras.d[i] > '9'; --i) {
    cifras.d[i] = '0';
    ++cifras.d[i - 1];
  }
  if (cifras.d[0] > '9') {
    cifras.d[0] = '1';
    cifras.n = 1;
    ++k;
  }
  // A leading zero, where the value lies below a tenth of 10^k.
  int inicio = 0;
  while (inicio < cifras.n - 1 && cifras.d[inicio] == '0') {
    ++inicio;
    --k;
  }
  if (inicio > 0) {
    for (int i = inicio; i < cifras.n; ++i)
      cifras.d[i - inicio] = cifras.d[i];
    cifras.n -= inicio;
  }
  while (cifras.n > 1 && cifras.d[cifras.n - 1] == '0')
    --cifras.n;
  cifras.exponente = k - 1;
  return cifras;
}

// The value is m x 2^e; `frontera` where the value below is nearer than the
// one above, at a power of two, so that the distance below is half the one
// above. In one word where every number fits, else in natural numbers.
template <class N>
Decimal genera_decimal(N& r, const N& s, N& margen_arriba, N& margen_abajo, bool incluye, int k) {
  const Cifras c = genera(r, s, margen_arriba, margen_abajo, incluye, k);
  Decimal d;
  for (int i = 0; i < c.n; ++i)
    d.cifras = d.cifras * 10 + static_cast<std::uint64_t>(c.d[i] - '0');
  d.exponente = c.exponente - (c.n - 1);
  return d;
}

}  // namespace

DIALOGO_POCAS_VECES Decimal exactas(std::uint64_t m, int e, bool frontera) {
  const bool incluye = m % 2 == 0;
  const int f = frontera ? 1 : 0;
  // A first guess at the power of ten past the value, within one of the
  // truth (log10 2 is 0.30103); the loops below make it exact.
  int bits_m = 0;
  for (std::uint64_t t = m; t != 0; t >>= 1)
    ++bits_m;
  int k = (bits_m + e - 1) * 30103 / 100000;
  // The shifts that make r, s and the margins whole numbers.
  const int corre_r = e >= 0 ? e + 1 + f : 1 + f;
  const int corre_s = e >= 0 ? 1 + f : 1 + f - e;
  const int corre_arriba = e >= 0 ? e + f : f;
  const int corre_abajo = e >= 0 ? e : 0;
  if (bits_m + corre_r < 59 && corre_s < 59) {
    Palabra r(m << corre_r), s(std::uint64_t{1} << corre_s);
    Palabra arriba(std::uint64_t{1} << corre_arriba), abajo(std::uint64_t{1} << corre_abajo);
    bool cabe =
        k >= 0 ? s.por_diez(k) : r.por_diez(-k) && arriba.por_diez(-k) && abajo.por_diez(-k);
    int kr = k;
    while (cabe) {
      const std::uint64_t alto = r.valor() + arriba.valor();
      if (incluye ? alto < s.valor() : alto <= s.valor()) break;
      cabe = s.por_diez(1);
      ++kr;
    }
    if (cabe) return genera_decimal(r, s, arriba, abajo, incluye, kr);
  }
  decimal::Natural r(m), s(1), arriba(1), abajo(1);
  r.desplaza_izquierda(corre_r);
  s.desplaza_izquierda(corre_s);
  arriba.desplaza_izquierda(corre_arriba);
  abajo.desplaza_izquierda(corre_abajo);
  const auto por_diez = [](decimal::Natural& n, int veces) {
    n.multiplica_potencia5(veces);
    n.desplaza_izquierda(veces);
  };
  if (k >= 0) {
    por_diez(s, k);
  } else {
    por_diez(r, -k);
    por_diez(arriba, -k);
    por_diez(abajo, -k);
  }
  // The upper end of the interval below 10^k.
  for (;;) {
    decimal::Natural alto = r;
    alto.suma(arriba);
    const int t = alto.compara(s);
    if (incluye ? t < 0 : t <= 0) break;
    s.multiplica(10);
    ++k;
  }
  return genera_decimal(r, s, arriba, abajo, incluye, k);
}

}  // namespace dialogo::cifras
