// The shortest decimals of the values a step shows, and the table of the
// texts of the last ones.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "campos.h"
#include "cifras.h"
#include "desarrollo.h"

namespace dialogo::desarrollo {

namespace {

// The text of a finite nonzero value's digits, in plain digits when the
// first stands between 10^-5 and 10^14, otherwise with an exponent.
char* pon_cifras(const cifras::Cifras& c, char* p) {
  const char* d = c.d;
  const int n = c.n;
  const int x10 = c.exponente;
  if (x10 >= 0 && x10 <= 14) {
    // Whole digits, padded with zeros, then the rest after the point. The
    // shortest digits, also where the library's fixed form would write a
    // large binary32 exactly: 1e11 is "100000000000", not "99999997952".
    const int enteras = x10 + 1;
    int k = 0;
    for (; k < n && k < enteras; ++k)
      *p++ = d[k];
    for (int z = k; z < enteras; ++z)
      *p++ = '0';
    if (n > enteras) {
      *p++ = '.';
      for (; k < n; ++k)
        *p++ = d[k];
    }
    return p;
  }
  if (x10 < 0 && x10 >= -5) {
    *p++ = '0';
    *p++ = '.';
    for (int z = -1; z > x10; --z)
      *p++ = '0';
    for (int k = 0; k < n; ++k)
      *p++ = d[k];
    return p;
  }
  *p++ = d[0];
  if (n > 1) {
    *p++ = '.';
    for (int k = 1; k < n; ++k)
      *p++ = d[k];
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
std::size_t corto(T x, char* destino) {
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
  cifras::Cifras cifras;
  bool hechas = false;
  if constexpr (std::is_same_v<T, float>)
    hechas = cifras::de_binario32(static_cast<std::uint32_t>(m), e, frontera, cifras);
  if (!hechas) cifras = cifras::exactas(m, e, frontera);
  return static_cast<std::size_t>(pon_cifras(cifras, p) - destino);
}

// The texts of the values written last, by their bits: a step's values come
// back in the next steps (a result read again, the constants of each
// calculation), and the text is found once.
template <class T>
class Recientes {
 public:
  std::size_t escribe(T x, char* destino) {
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
  static constexpr int bits_entradas = sizeof(T) == sizeof(float) ? 6 : 10;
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

std::size_t escribe_corto(float x, char* destino) {
  return recientes_simples.escribe(x, destino);
}

std::size_t escribe_corto(double x, char* destino) {
  return recientes_dobles.escribe(x, destino);
}

}  // namespace dialogo::desarrollo
