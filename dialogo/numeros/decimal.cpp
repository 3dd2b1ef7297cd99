#include "decimal.h"

#include <cstdint>
#include <cstring>

#include "campos.h"
#include "extendido.h"
#include "natural.h"

namespace dialogo::decimal {

namespace {

using Simple = campos::Campos<float>;

float de_bits(std::uint32_t b) {
  return campos::de_bits<float>(b);
}

// The encoding of +infinity.
constexpr auto infinito = static_cast<std::uint32_t>(Simple::campo_maximo) << Simple::bits_fraccion;

// x * 10^6 rounded to the nearest whole number, exact ties to even, for
// 0 <= x < 2^40: then x = m * 2^e with m < 2^53 and e < 0, m * 10^6 < 2^73
// fits in two words, and the result in one.
std::uint64_t millonesimas(double x) {
  using C = campos::Campos<double>;
  const C c = campos::separa(x);
  std::uint64_t m = c.fraccion;
  int e = -1074;
  if (c.campo != 0) {
    m |= std::uint64_t{1} << C::bits_fraccion;
    e = c.campo - (C::sesgo + C::bits_fraccion);
  }
  std::uint64_t alto, bajo;
  ext::multiplica(m, 1000000u, alto, bajo);
  if (e >= 0) return bajo << e;
  const int s = -e;
  // Below a quarter: rounds to zero.
  if (s > 74) return 0;
  // The quotient by 2^s, and the remainder as a fraction of 2^64 (its top
  // bit the half) with whether any bit past that word is set.
  std::uint64_t q, fraccion;
  bool pegajoso = false;
  if (s < 64) {
    q = (alto << (64 - s)) | (bajo >> s);
    fraccion = bajo << (64 - s);
  } else if (s == 64) {
    q = alto;
    fraccion = bajo;
  } else {
    q = alto >> (s - 64);
    fraccion = (alto << (128 - s)) | (bajo >> (s - 64));
    pegajoso = (bajo << (128 - s)) != 0;
  }
  const std::uint64_t medio = std::uint64_t{1} << 63;
  if (fraccion > medio || (fraccion == medio && (pegajoso || (q & 1) != 0))) ++q;
  return q;
}

}  // namespace

float a_simple(std::string_view cifras, long long exponente) {
  std::size_t inicio = 0;
  while (inicio < cifras.size() && cifras[inicio] == '0')
    ++inicio;
  cifras.remove_prefix(inicio);
  if (cifras.empty()) return 0.0f;

  // 10^(p-1) <= value < 10^p. Beyond these bounds the result is plain: 10^39
  // is above the overflow threshold (about 3.4028236e38), 10^-46 below half
  // the least subnormal (2^-150, about 7.0e-46).
  const long long p = static_cast<long long>(cifras.size()) + exponente;
  if (p > 39) return de_bits(infinito);
  if (p < -45) return 0.0f;

  // Every point where the rounding below can change (a multiple of 2^-179 with
  // at most 27 significant bits) has fewer than 140 significant decimal digits,
  // so the digits past max_cifras can only tell whether the value lies a
  // little above the one the kept digits give: the remainder's job.
  bool pegajoso = false;
  if (cifras.size() > max_cifras) {
    for (std::size_t k = max_cifras; k < cifras.size() && !pegajoso; ++k)
      pegajoso = cifras[k] != '0';
    exponente += static_cast<long long>(cifras.size() - max_cifras);
    cifras = cifras.substr(0, max_cifras);
  }
  // Now -245 <= exponente <= 38.
  const int e = static_cast<int>(exponente);

  // value = a / b x 2^e. With at most 200 digits a < 2^665 and b <= 5^245 <
  // 2^569 when e < 0; when e >= 0, a = D x 5^e < 10^39 < 2^130.
  Natural a(0);
  Natural b(1);
  {
    std::size_t k = 0;
    std::size_t trozo = cifras.size() % 9 == 0 ? 9 : cifras.size() % 9;
    for (; k < cifras.size(); trozo = 9) {
      std::uint32_t valor = 0;
      std::uint32_t escala = 1;
      for (const std::size_t fin = k + trozo; k < fin; ++k) {
        valor = valor * 10 + static_cast<std::uint32_t>(cifras[k] - '0');
        escala *= 10;
      }
      a.multiplica(escala, valor);
    }
  }
  if (e >= 0) {
    a.multiplica_potencia5(e);
  } else {
    b.multiplica_potencia5(-e);
  }

  // Aligned to the same length, of 64 bits at least, 1/2 < a/b < 2 and
  // q = floor(a/b x 2^26) has 26 or 27 bits. Its estimate from the leading
  // bits, a's 64 and b's 32 rounded up, never overshoots, so that
  // a x 2^26 - q x b stays natural, and falls short by less than 1.07: one
  // step makes it up, and what remains then tells whether anything is left.
  // All stay below 2^700.
  int escala2 = e - 26;  // value = (q + remainder) x 2^escala2
  const int la = a.bits();
  const int lb = b.bits();
  if (la > lb) {
    b.desplaza_izquierda(la - lb);
    escala2 += la - lb;
  } else {
    a.desplaza_izquierda(lb - la);
    escala2 -= lb - la;
  }
  const int largo = la > lb ? la : lb;
  if (largo < 64) {
    a.desplaza_izquierda(64 - largo);
    b.desplaza_izquierda(64 - largo);
  }
  auto q = static_cast<std::uint32_t>((a.altos64() >> 6) / ((b.altos64() >> 32) + 1));
  Natural qb = b;
  qb.multiplica(q);
  a.desplaza_izquierda(26);
  a.resta(qb);
  if (a.compara(b) >= 0) {
    a.resta(b);
    ++q;
  }
  pegajoso = pegajoso || !a.es_cero();

  // The unit of the last place: 2^-23 of the leading bit, but no finer than
  // 2^-149, where the subnormals' fixed spacing takes over.
  const int alto = q >= (std::uint32_t{1} << 26) ? 26 : 25;
  int unidad = alto + escala2 - 23;
  if (unidad < -149) unidad = -149;
  const int descarte = unidad - escala2;  // bits of q below the unit, >= 2
  // Then q x 2^-descarte < 1/2 whatever remains: the value rounds to zero.
  if (descarte > alto + 1) return 0.0f;
  std::uint32_t m = q >> descarte;
  const std::uint32_t resto = q & ((std::uint32_t{1} << descarte) - 1);
  const std::uint32_t mitad = std::uint32_t{1} << (descarte - 1);
  if (resto > mitad || (resto == mitad && (pegajoso || (m & 1) != 0))) ++m;

  // With the leading bit of m in the exponent field's lowest bit, the sum
  // carries into the exponent when the rounding reaches the next power of two,
  // and gives the subnormals' encoding when m < 2^23 at the finest unit.
  const std::uint64_t codigo =
      (static_cast<std::uint64_t>(unidad + 149) << Simple::bits_fraccion) + m;
  return de_bits(codigo >= infinito ? infinito : static_cast<std::uint32_t>(codigo));
}

std::size_t escribe_fijo(double x, char* destino) {
  // A zero of either sign is written without sign; a negative value that
  // rounds to zero keeps its minus sign, as "%f" writes it.
  if (x == 0) x = 0.0;
  const double a = x < 0 ? -x : x;
  if (!(a < 1099511627776.0)) return escribe_fijo_exacto(x, destino);  // 2^40, or not finite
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
}

std::size_t escribe_fijo_exacto(double x, char* destino) {
  using C = campos::Campos<double>;
  const C partes = campos::separa(x);
  const bool negativo = partes.signo != 0;
  const int campo = partes.campo;
  std::uint64_t m = partes.fraccion;
  char* p = destino;

  if (campo == C::campo_maximo) {
    if (negativo) *p++ = '-';
    for (const char c : std::string_view(m != 0 ? "nan" : "inf"))
      *p++ = c;
    return static_cast<std::size_t>(p - destino);
  }

  // x = m x 2^e.
  int e = -1074;
  if (campo != 0) {
    m |= std::uint64_t{1} << C::bits_fraccion;
    e = campo - (C::sesgo + C::bits_fraccion);
  }
  // n = x x 10^6 < 2^1024 x 2^20, rounded to a whole number.
  Natural n(m);
  n.multiplica(1000000);
  if (e >= 0) {
    n.desplaza_izquierda(e);
  } else {
    const int s = -e;
    const bool mitad = n.bit(s - 1);
    const bool encima = n.alguno_debajo(s - 1);  // beyond a tie
    n.desplaza_derecha(s);
    if (mitad && (encima || n.impar())) n.incrementa();
  }

  // Right to left, nine digits at a time; at least seven, so that the
  // integer part has one.
  char cifras[max_fijo];
  char* const fin = cifras + sizeof cifras;
  char* d = fin;
  while (!n.es_cero()) {
    std::uint32_t trozo = n.divide(1000000000);
    for (int k = 0; k < 9 && (trozo != 0 || !n.es_cero()); ++k, trozo /= 10)
      *--d = static_cast<char>('0' + trozo % 10);
  }
  while (fin - d < 7)
    *--d = '0';

  if (negativo && (m != 0)) *p++ = '-';
  const auto enteras = static_cast<std::size_t>(fin - d - 6);
  std::memcpy(p, d, enteras);
  p += enteras;
  *p++ = '.';
  std::memcpy(p, fin - 6, 6);
  return static_cast<std::size_t>(p + 6 - destino);
}

}  // namespace dialogo::decimal
