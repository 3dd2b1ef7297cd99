// The shortest decimals of the values a step shows, and the table of the
// texts of the last ones.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "campos.h"
#include "cifras.h"
#include "desarrollo.h"
#include "en_linea.h"

namespace dialogo::desarrollo {

namespace {

constexpr std::uint64_t potencias_de_diez[20] = {
    1U, 10U, 100U, 1000U, 10000U, 100000U, 1000000U, 10000000U, 100000000U, 1000000000U,
    10000000000U, 100000000000U, 1000000000000U, 10000000000000U, 100000000000000U,
    1000000000000000U, 10000000000000000U, 100000000000000000U, 1000000000000000000U,
    10000000000000000000U};

constexpr char pares[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of digits of v, from 1 up: from its length in bits (log10 2
// is about 1233 / 4096), then one comparison.
DIALOGO_RAPIDO int digitos(std::uint64_t v) {
  const int bits = 64 - __builtin_clzll(v | 1U);
  const int n = (bits * 1233) >> 12;
  return n + (v >= potencias_de_diez[n] ? 1 : 0);
}

// The n last digits of v, written to end at `fin`: eight at a time in 64
// bits, then two a division in 32.
DIALOGO_RAPIDO void pon_digitos(std::uint64_t v, int n, char* fin) {
  for (; n > 8; n -= 8) {
    auto ocho = static_cast<std::uint32_t>(v % 100000000U);
    v /= 100000000U;
    for (int k = 0; k < 4; ++k) {
      const std::size_t dos = ocho % 100;
      ocho /= 100;
      *--fin = pares[2 * dos + 1];
      *--fin = pares[2 * dos];
    }
  }
  auto w = static_cast<std::uint32_t>(v);
  for (; n >= 2; n -= 2) {
    const std::size_t dos = w % 100;
    w /= 100;
    *--fin = pares[2 * dos + 1];
    *--fin = pares[2 * dos];
  }
  if (n == 1) *--fin = static_cast<char>('0' + w % 10);
}

// The text of a finite nonzero value's shortest decimal, in plain digits
// when the first stands between 10^-5 and 10^14, otherwise with an
// exponent. The digits are found once, then placed by copies of 17 bytes
// (as many as a decimal has digits), which the room of `max_corto` allows.
DIALOGO_RAPIDO char* pon_decimal(const cifras::Decimal& d, char* p) {
  const std::uint64_t v = d.cifras;
  const int n = digitos(v);
  const int x10 = d.exponente + n - 1;
  char t[40] = {};
  pon_digitos(v, n, t + n);
  if (x10 >= 0 && x10 <= 14) {
    // Whole digits, padded with zeros, then the rest after the point. The
    // shortest digits, also where the library's fixed form would write a
    // large binary32 exactly: 1e11 is "100000000000", not "99999997952".
    const int enteras = x10 + 1;
    std::memcpy(p, t, 17);
    if (n <= enteras) {
      for (int z = n; z < enteras; ++z)
        p[z] = '0';
      return p + enteras;
    }
    p[enteras] = '.';
    std::memcpy(p + enteras + 1, t + enteras, 17);
    return p + n + 1;
  }
  if (x10 < 0 && x10 >= -5) {
    *p++ = '0';
    *p++ = '.';
    for (int z = -1; z > x10; --z)
      *p++ = '0';
    std::memcpy(p, t, 17);
    return p + n;
  }
  *p++ = t[0];
  if (n > 1) {
    *p++ = '.';
    std::memcpy(p, t + 1, 17);
    p += n - 1;
  }
  *p++ = 'e';
  *p++ = x10 < 0 ? '-' : '+';
  const int a = x10 < 0 ? -x10 : x10;
  if (a >= 100) *p++ = static_cast<char>('0' + a / 100);
  *p++ = static_cast<char>('0' + a / 10 % 10);
  *p++ = static_cast<char>('0' + a % 10);
  return p;
}

template <class T>
DIALOGO_RAPIDO std::size_t corto(T x, char* destino) {
  using C = campos::Campos<T>;
  const C c = campos::separa(x);
  char* p = destino;
  if (c.signo != 0) *p++ = '-';
  if (c.campo == C::campo_maximo) {
    const char* t = c.fraccion == 0 ? "inf" : "nan";
    for (int k = 0; k < 3; ++k)
      *p++ = t[k];
    return static_cast<std::size_t>(p - destino);
  }
  if (c.campo == 0 && c.fraccion == 0) {
    *p++ = '0';
    return static_cast<std::size_t>(p - destino);
  }
  std::uint64_t m = c.fraccion;
  int e = 1 - C::sesgo - C::bits_fraccion;
  if (c.campo != 0) {
    m |= std::uint64_t{1} << C::bits_fraccion;
    e = c.campo - C::sesgo - C::bits_fraccion;
  }
  const bool frontera = c.fraccion == 0 && c.campo > 1;
  cifras::Decimal cifras;
  bool hechas = false;
  if constexpr (std::is_same_v<T, float>)
    hechas = cifras::de_binario32(static_cast<std::uint32_t>(m), e, frontera, cifras);
  else
    hechas = cifras::de_binario64(m, e, frontera, cifras);
  if (!hechas) cifras = cifras::exactas(m, e, frontera);
  return static_cast<std::size_t>(pon_decimal(cifras, p) - destino);
}

// The texts of the values written last, by their bits: a step's values come
// back in the next steps (a result read again, the constants of each
// calculation), and the text is found once.
template <class T>
class Recientes {
 public:
  DIALOGO_RAPIDO std::size_t escribe(T x, char* destino) {
    using Bits = typename campos::Formato<T>::Bits;
    const Bits b = campos::bits(x);
    // The top bits of the bits times 2^64 / phi: near values spread apart.
    const std::uint64_t h = (std::uint64_t{b} * 0x9E3779B97F4A7C15U) >> (64 - bits_entradas);
    Entrada& e = entradas_[h];
    if (!e.llena || e.bits != b) {
      e.n = static_cast<unsigned char>(corto(x, e.texto));
      e.bits = b;
      e.llena = true;
    }
    // The whole room: a copy of known length is a few moves.
    std::memcpy(destino, e.texto, max_corto);
    return e.n;
  }

 private:
  // Room for every constant of a program (the binary64 values are nearly
  // all constants) and the values of the last steps.
  static constexpr int bits_entradas = sizeof(T) == sizeof(float) ? 6 : 9;
  static constexpr std::size_t n_entradas = std::size_t{1} << bits_entradas;
  struct Entrada {
    typename campos::Formato<T>::Bits bits = 0;
    bool llena = false;
    unsigned char n = 0;
    char texto[max_corto] = {};
  };
  Entrada entradas_[n_entradas] = {};
};

Recientes<float> recientes_simples;
Recientes<double> recientes_dobles;

}  // namespace

DIALOGO_RAPIDO std::size_t escribe_corto(float x, char* destino) {
  return recientes_simples.escribe(x, destino);
}

DIALOGO_RAPIDO std::size_t escribe_corto(double x, char* destino) {
  return recientes_dobles.escribe(x, destino);
}

}  // namespace dialogo::desarrollo
