#include "desarrollo.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "campos.h"
#include "cifras.h"
#include "evaluacion.h"

namespace dialogo::desarrollo {

namespace {

template <class T>
std::size_t corto(T x, char* destino) {
  using C = campos::Campos<T>;
  const C c = campos::separa(x);
  char* p = destino;
  // Copies of a few bytes each: a loop, not a call.
  const auto pon = [&p](std::string_view t) {
    for (const char ch : t)
      *p++ = ch;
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
  const bool frontera = c.fraccion == 0 && c.campo > 1;
  cifras::Cifras cifras;
  bool hechas = false;
  if constexpr (std::is_same_v<T, float>)
    hechas = cifras::de_binario32(static_cast<std::uint32_t>(m), e, frontera, cifras);
  if (!hechas) cifras = cifras::exactas(m, e, frontera);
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

template <class T>
void Linea::pon_decimal(T x, bool entre_parentesis) {
  // Written in place where the line has room for the longest, parentheses
  // and all; else through a copy, cut at the end of the line.
  if (sizeof texto_ - n_ >= max_corto + 2) {
    if (entre_parentesis) texto_[n_++] = '(';
    n_ += escribe_corto(x, texto_ + n_);
    if (entre_parentesis) texto_[n_++] = ')';
    return;
  }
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
