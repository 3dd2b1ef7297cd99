#include "desarrollo.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "campos.h"
#include "evaluacion.h"

namespace dialogo::desarrollo {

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
