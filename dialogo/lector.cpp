// The number readers. They scan the input as it streams, with at most two
// bytes of look-ahead past what they consume, so a line of any length costs
// bounded memory.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialogo.h"
#include "mensajes.h"
#include "numeros/campos.h"
#include "numeros/decimal.h"
#include "numeros/desarrollo.h"
#include "oyente.h"
#include "sesion.h"

// The exact fast path of the reader needs single-precision arithmetic to be
// carried out in single precision.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in float");

namespace dialogo {

namespace {

using detalle::Consola;

// Space, or one of \t \n \v \f \r, which are contiguous.
bool es_blanco(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool es_cifra(int c) {
  return c >= '0' && c <= '9';
}

// Skips white space; ends the session (status 0) when the input ends first.
void salta_blancos(Consola& c) {
  for (;;) {
    const int ch = c.mira(0);
    if (ch < 0) c.fin_de_entrada();
    if (!es_blanco(ch)) return;
    c.avanza();
  }
}

// A number must stand alone: what follows it is white space or the end of
// the input, so that "3,7" or "5kg" is never taken for 3 or 5.
bool termina_el_token(Consola& c) {
  const int ch = c.mira(0);
  return ch < 0 || es_blanco(ch);
}

// Takes the rest of a token that is not a valid entry, reports it, discards
// the rest of its line through the LF and writes the prompt line again. A
// lone CR is white space, not the end of the line.
void rechaza(Consola& c) {
  for (int ch = c.mira(0); ch >= 0 && !es_blanco(ch); ch = c.mira(0))
    c.avanza();
  c.termina_token();
  c.avisa(mensajes::valor_no_valido);
  for (;;) {
    const int ch = c.mira(0);
    if (ch < 0) c.fin_de_entrada();
    c.avanza();
    if (ch == '\n') break;
  }
  c.repite_linea();
}

// The significant digits of a decimal number, kept as 0.d1d2...dn x 10^exp10:
// the first decimal::max_cifras of them, and whether any further one is
// nonzero, which one sticky digit then stands for (numeros/decimal.h).
class Mantisa {
 public:
  void agrega(int cifra, bool entera) {
    if (n_ == 0 && cifra == '0') {
      if (!entera) --exp10_;
      return;
    }
    // The first digits are kept as a whole number, which the exact fast
    // path below takes as it is, without a second pass over the digits.
    if (n_ < max_cabeza) {
      cabeza_ = cabeza_ * 10 + static_cast<std::uint64_t>(cifra - '0');
      ++n_;
    } else if (n_ < max_cifras) {
      cola_[n_++ - max_cabeza] = static_cast<char>(cifra);
    } else if (cifra != '0') {
      resto_ = true;
    }
    if (entera) ++exp10_;
  }
  void escala(long long e) { exp10_ += e; }

  // Correctly rounded to binary32, as strtof rounds.
  [[nodiscard]] float redondea(bool negativo) const {
    if (n_ == 0) return negativo ? -0.0f : 0.0f;
    const float x = exacto_o_texto();
    return negativo ? -x : x;
  }

  // The working shows x, the value these digits were rounded to: where
  // they are its shortest decimal, they are kept as its text. So they are
  // when there are at most six and x is a normal number: two decimals of
  // six digits or fewer lie at least 10^-6 of their size apart, more than
  // the 2^-22 of it that the binary32 values around them span, so no other
  // one rounds to x, shorter or as short.
  void recuerda(float x) const {
    if (resto_ || n_ == 0 || n_ > 6) return;
    const campos::Campos<float> c = campos::separa(x);
    if (c.campo == 0 || c.campo == campos::Campos<float>::campo_maximo) return;
    std::uint64_t d = cabeza_;
    auto e = static_cast<int>(exp10_ - static_cast<long long>(n_));
    for (; d % 10 == 0; d /= 10)
      ++e;
    desarrollo::recuerda_corto(x, d, e);
  }

  // Whether x, the value these digits were rounded to, is the number they
  // are: its shortest decimal, as a number. Zero is zero whatever its sign.
  [[nodiscard]] bool es(float x) const {
    if (resto_) return false;
    if (n_ == 0) return x == 0.0f;
    // Six digits or fewer of a normal number are its shortest decimal, as
    // for `recuerda`.
    if (n_ <= 6) {
      const campos::Campos<float> c = campos::separa(x);
      if (c.campo != 0 && c.campo != campos::Campos<float>::campo_maximo) return true;
    }
    // The digits past the head are zeros, or more digits than any shortest
    // binary32 decimal has.
    for (std::size_t k = max_cabeza; k < n_; ++k)
      if (cola_[k - max_cabeza] != '0') return false;
    const std::size_t cabeza = n_ < max_cabeza ? n_ : max_cabeza;
    std::uint64_t d = cabeza_;
    long long e = exp10_ - static_cast<long long>(cabeza);
    for (; d % 10 == 0; d /= 10)
      ++e;
    if (e < -400 || e > 400) return false;
    return desarrollo::es_el_corto(x, d, static_cast<int>(e));
  }

 private:
  static constexpr std::size_t max_cifras = decimal::max_cifras;
  // 19 digits always fit in 64 bits.
  static constexpr std::size_t max_cabeza = 19;
  std::uint64_t cabeza_ = 0;
  // Only the first n_ - max_cabeza are ever read; zeroing the rest for every
  // number read would cost more than reading it.
  // cppcheck-suppress uninitMemberVarPrivate
  char cola_[max_cifras - max_cabeza];
  std::size_t n_ = 0;
  bool resto_ = false;
  long long exp10_ = 0;

  // The value is D x 10^e with D the digits as a whole number.
  [[nodiscard]] float exacto_o_texto() const {
    const long long e = exp10_ - static_cast<long long>(n_);
    // Up to 7 digits and 10^10 are exact in single precision, so one single
    // precision product or quotient rounds the exact value once, correctly.
    if (!resto_ && n_ <= 7 && e >= -10 && e <= 10) {
      static constexpr float potencias[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                            1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
      const auto f = static_cast<float>(cabeza_);
      return e < 0 ? f / potencias[-e] : f * potencias[e];
    }
    char texto[max_cifras + 32];
    // The head's first digit is not zero, so it writes all its digits.
    std::size_t k =
        static_cast<std::size_t>(std::to_chars(texto, texto + max_cabeza, cabeza_).ptr - texto);
    for (std::size_t i = 0; k < n_; ++i)
      texto[k++] = cola_[i];
    long long exponente = e;
    if (resto_) {
      texto[k++] = '1';
      --exponente;
    }
    // Far beyond single precision either way.
    exponente = exponente > 100000 ? 100000 : exponente < -100000 ? -100000 : exponente;
    return decimal::a_simple(std::string_view(texto, k), exponente);
  }
};

// Takes [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)? if the
// input begins with it. An exponent marker not followed by digits is not part
// of the number and stays unread (so the token is not a number).
bool escanea_real(Consola& c, float& x, bool& cambia) {
  bool negativo = false;
  int ch = c.mira(0);
  if (ch == '+' || ch == '-') {
    negativo = ch == '-';
    c.avanza();
  }
  Mantisa m;
  bool alguna = false;
  for (; es_cifra(ch = c.mira(0)); c.avanza()) {
    alguna = true;
    m.agrega(ch, true);
  }
  if (ch == '.' && (alguna || es_cifra(c.mira(1)))) {
    c.avanza();
    for (; es_cifra(ch = c.mira(0)); c.avanza()) {
      alguna = true;
      m.agrega(ch, false);
    }
  }
  if (!alguna) return false;
  if (ch == 'e' || ch == 'E') {
    const int signo = c.mira(1);
    const std::size_t salto = (signo == '+' || signo == '-') ? 2 : 1;
    if (es_cifra(c.mira(salto))) {
      c.avanza(salto);
      long long e = 0;
      for (; es_cifra(ch = c.mira(0)); c.avanza()) {
        if (e < 1000000000) e = e * 10 + (ch - '0');
      }
      m.escala(signo == '-' ? -e : e);
    }
  }
  x = m.redondea(negativo);
  if (DIALOGO_RARO(puerta::desarrollo)) {
    m.recuerda(x);
    cambia = !m.es(x);
  }
  return true;
}

// Takes [+-]? digits if the input begins with it and the value fits.
bool escanea_entero(Consola& c, std::int16_t& n) {
  bool negativo = false;
  int ch = c.mira(0);
  if (ch == '+' || ch == '-') {
    negativo = ch == '-';
    c.avanza();
  }
  if (!es_cifra(c.mira(0))) return false;
  long valor = 0;
  for (; es_cifra(ch = c.mira(0)); c.avanza()) {
    if (valor <= 32768) valor = valor * 10 + (ch - '0');
  }
  if (negativo) valor = -valor;
  if (valor < -32768 || valor > 32767) return false;
  n = static_cast<std::int16_t>(valor);
  return true;
}

}  // namespace

void lee_real(Real& variable) {
  detalle::Sesion& s = detalle::sesion();
  Consola& c = s.consola();
  for (;;) {
    salta_blancos(c);
    c.empieza_token();
    float x = 0.0f;
    bool cambia = false;
    if (escanea_real(c, x, cambia) && termina_el_token(c)) {
      c.termina_token();
      c.acepta_respuesta();
      if (std::isinf(x)) falla(Fallo::desbordamiento);
      variable.guarda_simple(x);
      if (DIALOGO_RARO(puerta::desarrollo))
        s.dato({variable.nombre(), c.token(), false, 0, x, cambia, {}, variable.recuerdo()});
      return;
    }
    rechaza(c);
  }
}

void detalle::lee_entero(std::int16_t& variable, std::string_view nombre) {
  detalle::Sesion& s = detalle::sesion();
  Consola& c = s.consola();
  for (;;) {
    salta_blancos(c);
    c.empieza_token();
    std::int16_t n = 0;
    if (escanea_entero(c, n) && termina_el_token(c)) {
      c.termina_token();
      c.acepta_respuesta();
      variable = n;
      if (DIALOGO_RARO(puerta::desarrollo)) s.dato({nombre, c.token(), true, n, 0.0f, false, {}, nullptr});
      return;
    }
    rechaza(c);
  }
}

}  // namespace dialogo
