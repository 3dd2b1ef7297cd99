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

constexpr std::uint64_t potencias_de_diez[20] = {1U,
                                                 10U,
                                                 100U,
                                                 1000U,
                                                 10000U,
                                                 100000U,
                                                 1000000U,
                                                 10000000U,
                                                 100000000U,
                                                 1000000000U,
                                                 10000000000U,
                                                 100000000000U,
                                                 1000000000000U,
                                                 10000000000000U,
                                                 100000000000000U,
                                                 1000000000000000U,
                                                 10000000000000000U,
                                                 100000000000000000U,
                                                 1000000000000000000U,
                                                 10000000000000000000U};

// The number of digits of v, from 1 up: from its length in bits (log10 2
// is about 1233 / 4096), then one comparison.
DIALOGO_RAPIDO int digitos(std::uint64_t v) {
  const int bits = 64 - __builtin_clzll(v | 1U);
  const int n = (bits * 1233) >> 12;
  return n + (v >= potencias_de_diez[n] ? 1 : 0);
}

// The eight bytes of `w` at `p`, its low byte first, whatever the
// processor's byte order: the compiler makes it one store.
DIALOGO_EN_LINEA inline void guarda8(char* p, std::uint64_t w) {
  for (int i = 0; i < 8; ++i)
    p[i] = static_cast<char>(w >> (8 * i));
}

// The eight decimal digits of v below 10^8, leading zeros and all, as the
// bytes of a word, the first digit in its low byte. Halved three times in
// every lane of the word at once, by products that stand for the divisions
// by 10^4, 100 and 10: floor(y * 10486 / 2^20) is floor(y / 100) for every
// y below 10^4, and floor(y * 103 / 2^10) is floor(y / 10) for every y
// below 100. No lane's product reaches into the next.
DIALOGO_EN_LINEA inline std::uint64_t ocho_cifras(std::uint32_t v) {
  std::uint64_t x = (v / 10000U) | (std::uint64_t{v % 10000U} << 32);
  std::uint64_t q = ((x * 10486U) >> 20) & 0x0000007F0000007FU;
  x = q | ((x - q * 100U) << 16);
  q = ((x * 103U) >> 10) & 0x000F000F000F000FU;
  x = q | ((x - q * 10U) << 8);
  return x + 0x3030303030303030U;
}

// The n digits of a value, in words of up to eight: the first holds the
// first n - 8 * (palabras - 1).
struct Palabras {
  std::uint64_t w[3];
  int k[3];
  int palabras;
};

DIALOGO_EN_LINEA inline Palabras palabras(std::uint64_t v, int n) {
  Palabras c{};
  if (n <= 8) {
    c.w[0] = ocho_cifras(static_cast<std::uint32_t>(v)) >> (8 * (8 - n));
    c.k[0] = n;
    c.palabras = 1;
    return c;
  }
  const auto bajas = static_cast<std::uint32_t>(v % 100000000U);
  v /= 100000000U;
  if (n <= 16) {
    c.w[0] = ocho_cifras(static_cast<std::uint32_t>(v)) >> (8 * (16 - n));
    c.k[0] = n - 8;
    c.w[1] = ocho_cifras(bajas);
    c.k[1] = 8;
    c.palabras = 2;
    return c;
  }
  // Seventeen digits.
  c.w[0] = '0' + v / 100000000U;
  c.k[0] = 1;
  c.w[1] = ocho_cifras(static_cast<std::uint32_t>(v % 100000000U));
  c.k[1] = 8;
  c.w[2] = ocho_cifras(bajas);
  c.k[2] = 8;
  c.palabras = 3;
  return c;
}

// The digits at p, with a point after the first `punto` of them when
// `punto` is not 0. Stores only, eight bytes at a time, each past the last
// digit as far as it reaches: what is read back is never a byte stored
// apart from its neighbours, which would stall the read.
DIALOGO_EN_LINEA inline char* pon_cifras(char* p, const Palabras& c, int punto) {
  for (int i = 0; i < c.palabras; ++i) {
    const std::uint64_t w = c.w[i];
    const int k = c.k[i];
    guarda8(p, w);
    if (punto > 0 && punto <= k) {
      p[punto] = '.';
      if (punto < k) guarda8(p + punto + 1, w >> (8 * punto));
      ++p;
    }
    punto -= k;
    p += k;
  }
  return p;
}

// The text of a finite nonzero value's shortest decimal, in plain digits
// when the first stands between 10^-5 and 10^14, otherwise with an
// exponent. What lies past the text's end, within `max_corto`, is left as
// it comes.
DIALOGO_RAPIDO char* pon_decimal(const cifras::Decimal& d, char* p) {
  const std::uint64_t v = d.cifras;
  const int n = digitos(v);
  const int x10 = d.exponente + n - 1;
  const Palabras c = palabras(v, n);
  if (x10 >= 0 && x10 <= 14) {
    // Whole digits, padded with zeros, then the rest after the point. The
    // shortest digits, also where the library's fixed form would write a
    // large binary32 exactly: 1e11 is "100000000000", not "99999997952".
    const int enteras = x10 + 1;
    if (n < enteras) {
      p = pon_cifras(p, c, 0);
      guarda8(p, 0x3030303030303030U);
      guarda8(p + 8, 0x3030303030303030U);
      return p + (enteras - n);
    }
    return pon_cifras(p, c, enteras < n ? enteras : 0);
  }
  if (x10 < 0 && x10 >= -5) {
    // "0.000000", of which "0." and the zeros before the first digit stay.
    guarda8(p, 0x3030303030302E30U);
    return pon_cifras(p + 1 - x10, c, 0);
  }
  p = pon_cifras(p, c, n > 1 ? 1 : 0);
  *p++ = 'e';
  *p++ = x10 < 0 ? '-' : '+';
  const int a = x10 < 0 ? -x10 : x10;
  if (a >= 100) *p++ = static_cast<char>('0' + a / 100);
  *p++ = static_cast<char>('0' + a / 10 % 10);
  *p++ = static_cast<char>('0' + a % 10);
  return p;
}

// The shortest decimal of a finite nonzero value.
template <class T>
DIALOGO_RAPIDO cifras::Decimal decimal_de(const campos::Campos<T>& c) {
  using C = campos::Campos<T>;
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
  return cifras;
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
  return static_cast<std::size_t>(pon_decimal(decimal_de(c), p) - destino);
}

// The texts of the values written last, by their bits: a step's values come
// back in the next steps (a result read again, the constants of each
// calculation), and the text is found once.
template <class T>
class Recientes {
 public:
  DIALOGO_RAPIDO std::size_t escribe(T x, char* destino) {
    const auto b = campos::bits(x);
    Entrada& e = entrada(b);
    if (!e.llena || e.bits != b) {
      e.n = static_cast<unsigned char>(corto(x, e.texto));
      e.bits = b;
      e.llena = true;
    }
    // The whole room: a copy of known length is a few moves.
    std::memcpy(destino, e.texto, max_corto);
    return e.n;
  }
  // Keeps `d` as the text of x, a finite nonzero value whose shortest
  // decimal it is.
  void recuerda(T x, const cifras::Decimal& d) {
    const auto b = campos::bits(x);
    Entrada& e = entrada(b);
    char* p = e.texto;
    if (campos::separa(x).signo != 0) *p++ = '-';
    e.n = static_cast<unsigned char>(pon_decimal(d, p) - e.texto);
    e.bits = b;
    e.llena = true;
  }

 private:
  struct Entrada;
  DIALOGO_EN_LINEA Entrada& entrada(typename campos::Formato<T>::Bits b) {
    // The top bits of the bits times 2^64 / phi: near values spread apart.
    return entradas_[(std::uint64_t{b} * 0x9E3779B97F4A7C15U) >> (64 - bits_entradas)];
  }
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

void recuerda_corto(float x, std::uint64_t cifras, int exponente) {
  recientes_simples.recuerda(x, {cifras, exponente});
}

bool es_el_corto(float x, std::uint64_t cifras, int exponente) {
  const campos::Campos<float> c = campos::separa(x);
  if (c.campo == campos::Campos<float>::campo_maximo || (c.campo == 0 && c.fraccion == 0))
    return false;
  const cifras::Decimal d = decimal_de(c);
  return d.cifras == cifras && d.exponente == exponente;
}

}  // namespace dialogo::desarrollo
