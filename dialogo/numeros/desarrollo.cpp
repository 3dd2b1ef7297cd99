#include "desarrollo.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

#include "campos.h"
#include "evaluacion.h"

namespace dialogo::desarrollo {

namespace {

// The library's shortest round trip, as the format asks: in scientific form
// first, whose exponent then says whether plain digits are wanted.
template <class T>
std::size_t corto(T x, char* destino) {
  char* const fin = destino + max_corto;
  std::to_chars_result r = std::to_chars(destino, fin, x, std::chars_format::scientific);
  const char* const e = std::find(destino, r.ptr, 'e');
  if (e != r.ptr) {
    int exponente = 0;
    const char* p = e + 1;
    const bool negativo = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    std::from_chars(p, r.ptr, exponente);
    if (negativo) exponente = -exponente;
    if (exponente >= -5 && exponente <= 14) {
      r = std::to_chars(destino, fin, x, std::chars_format::fixed);
    }
  }
  return static_cast<std::size_t>(r.ptr - destino);
}

}  // namespace

std::size_t escribe_corto(float x, char* destino) {
  return corto(x, destino);
}

std::size_t escribe_corto(double x, char* destino) {
  return corto(x, destino);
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

void Real::anuncia_resultado() const {
  char cifras[desarrollo::max_corto];
  puerta::resultado(std::string_view(cifras, desarrollo::escribe_corto(v_, cifras)));
}

}  // namespace dialogo
