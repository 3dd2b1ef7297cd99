// A step's line, and the values in it.
#include "desarrollo.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "campos.h"

namespace dialogo::desarrollo {

void Linea::pon_cortado(std::string_view texto) {
  const std::size_t k = std::min(texto.size(), sizeof texto_ - n_);
  std::memcpy(texto_ + n_, texto.data(), k);
  n_ += k;
}

template <class T>
DIALOGO_EN_LINEA inline void Linea::pon_decimal(T x, bool entre_parentesis) {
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

DIALOGO_RAPIDO void Linea::pon_valor(float x) {
  pon_decimal(x, campos::separa(x).signo != 0);
}

DIALOGO_RAPIDO void Linea::pon_valor(double x) {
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
