#include "desarrollo.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "campos.h"
#include "evaluacion.h"
#include "natural.h"

namespace dialogo::desarrollo {

namespace {

// The shortest decimal that reads back to a finite nonzero value: its
// digits d1 d2 ... dn and the exponent of d1, so that it is d1.d2...dn x
// 10^exponente.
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
Cifras mas_cortas(std::uint64_t m, int e, bool frontera) {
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
    if (cabe) return genera(r, s, arriba, abajo, incluye, kr);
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
  return genera(r, s, arriba, abajo, incluye, k);
}

template <class T>
std::size_t corto(T x, char* destino) {
  using C = campos::Campos<T>;
  const C c = campos::separa(x);
  char* p = destino;
  const auto pon = [&p](std::string_view t) {
    std::memcpy(p, t.data(), t.size());
    p += t.size();
  };
  if (c.signo != 0) pon("-");
  if (c.campo == C::campo_maximo) {
    pon(c.fraccion == 0 ? "inf" : "nan");
    return static_cast<std::size_t>(p - destino);
  }
  if (c.campo == 0 && c.fraccion == 0) {
    pon("0");
    return static_cast<std::size_t>(p - destino);
  }
  std::uint64_t m = c.fraccion;
  int e = 1 - C::sesgo - C::bits_fraccion;
  if (c.campo != 0) {
    m |= std::uint64_t{1} << C::bits_fraccion;
    e = c.campo - C::sesgo - C::bits_fraccion;
  }
  const Cifras cifras = mas_cortas(m, e, c.fraccion == 0 && c.campo > 1);
  const std::string_view d(cifras.d, static_cast<std::size_t>(cifras.n));
  const int x10 = cifras.exponente;
  if (x10 >= 0 && x10 <= 14) {
    // Whole digits, padded with zeros, then the rest after the point. The
    // shortest digits, also where the library's fixed form would write a
    // large binary32 exactly: 1e11 is "100000000000", not "99999997952".
    const std::size_t enteras = static_cast<std::size_t>(x10) + 1;
    pon(d.substr(0, enteras));
    for (std::size_t i = d.size(); i < enteras; ++i)
      pon("0");
    if (d.size() > enteras) {
      pon(".");
      pon(d.substr(enteras));
    }
  } else if (x10 < 0 && x10 >= -5) {
    pon("0.");
    for (int i = -1; i > x10; --i)
      pon("0");
    pon(d);
  } else {
    pon(d.substr(0, 1));
    if (d.size() > 1) {
      pon(".");
      pon(d.substr(1));
    }
    pon(x10 < 0 ? "e-" : "e+");
    const int a = x10 < 0 ? -x10 : x10;
    char exponente[4];
    int n = 0;
    for (int v = a; v != 0 || n < 2; v /= 10)
      exponente[n++] = static_cast<char>('0' + v % 10);
    while (n > 0)
      *p++ = exponente[--n];
  }
  return static_cast<std::size_t>(p - destino);
}

}  // namespace

namespace {

// The texts of the values written last, by their bits: a step's values come
// back in the next steps (a result read again, the constants of each
// calculation), and the text is found once.
template <class T>
class Recientes {
 public:
  std::size_t escribe(T x, char* destino) {
    using Bits = typename campos::Formato<T>::Bits;
    const Bits b = campos::bits(x);
    Entrada& e = entradas_[(b ^ (b >> 17) ^ (b >> 31)) % n_entradas];
    if (!e.llena || e.bits != b) {
      e.n = static_cast<unsigned char>(corto(x, e.texto));
      e.bits = b;
      e.llena = true;
    }
    std::memcpy(destino, e.texto, e.n);
    return e.n;
  }

 private:
  static constexpr std::size_t n_entradas = 61;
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

void Linea::pon(std::string_view texto) {
  const std::size_t k = std::min(texto.size(), sizeof texto_ - n_);
  std::memcpy(texto_ + n_, texto.data(), k);
  n_ += k;
}

template <class T>
void Linea::pon_decimal(T x, bool entre_parentesis) {
  char cifras[max_corto];
  const std::size_t k = escribe_corto(x, cifras);
  if (entre_parentesis) pon("(");
  pon(std::string_view(cifras, k));
  if (entre_parentesis) pon(")");
}

void Linea::pon_valor(float x) {
  pon_decimal(x, campos::separa(x).signo != 0);
}

void Linea::pon_valor(double x) {
  pon_decimal(x, campos::separa(x).signo != 0);
}

void Linea::pon_valor(std::int16_t n) {
  char cifras[8];
  const std::to_chars_result r = std::to_chars(cifras, cifras + sizeof cifras, n);
  if (n < 0) pon("(");
  pon(std::string_view(cifras, static_cast<std::size_t>(r.ptr - cifras)));
  if (n < 0) pon(")");
}

}  // namespace dialogo::desarrollo

namespace dialogo {

// The steps that store no formula: "me = 16925778", "k = R = 10".
Real& Real::guarda_constante_con_desarrollo(Extendido x) {
  desarrollo::Linea l;
  l.pon(nombre_);
  puerta::paso(l.texto());
  guarda(x);
  anuncia_resultado();
  return *this;
}

Real& Real::copia_con_desarrollo(const Real& otro) {
  desarrollo::Linea l;
  l.pon(nombre_);
  l.pon(desarrollo::igual);
  l.pon(otro.nombre_);
  puerta::paso(l.texto());
  static_cast<void>(otro.valor());
  v_ = otro.v_;
  anuncia_resultado();
  return *this;
}

void detalle::anuncia_escrito_resultado(double x) {
  char cifras[desarrollo::max_corto];
  puerta::resultado(std::string_view(cifras, desarrollo::escribe_corto(x, cifras)));
}

void Real::anuncia_resultado() const {
  char cifras[desarrollo::max_corto];
  puerta::resultado(std::string_view(cifras, desarrollo::escribe_corto(v_, cifras)));
}

}  // namespace dialogo
