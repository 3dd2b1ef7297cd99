// Extended precision in software: the 80-bit x87 format exactly as that unit
// computes with its precision control at 64 bits and rounding to nearest even.
// A sign, a 15-bit exponent and a 64-bit significand with an explicit integer
// bit. Every operation is done on integers, so the results are the same bits
// on every processor and compiler.
//
// What is modelled: zeros of either sign and normal numbers. Sums,
// differences, products, quotients and square roots are correctly rounded;
// ceiling is exact; binary32 and binary64 convert in exactly and out with a
// single correct rounding straight to the target (never through binary64
// first), down into the target's subnormals and up to its infinity.
//
// What is not: the extended format's own subnormals, infinities and NaNs. The
// formulas' values never come near the extended range (their operands are
// binary32 and binary64 values, a handful of operations apart), so rather
// than differ from the x87 unit silently the type stops the session with an
// arithmetic fault the moment it would need one:
//   - a result beyond the largest extended magnitude: "Overflow", as the unit
//     raises it;
//   - a nonzero result below the least normal extended magnitude: "Denormal",
//     the fault its next use as an operand would raise;
//   - an infinite binary32 or binary64 operand: "Overflow", a NaN: "Domain"
//     (the programs never hold one: a store that overflows faults first);
//   - a square root of a negative number: "Domain", the invalid operation;
//   - a division by zero: "Divide by 0", or "Domain" for zero by zero.
#pragma once

#include <cstdint>
#include <cstring>

// The 64x64->128 product and the 128/64 quotient use the compiler's 128-bit
// integers where it has them, 64-bit halves otherwise; defining
// DIALOGO_EXTENDIDO_PORTATIL forces the halves, so that a test can check that
// both give the same bits.
#if defined(__SIZEOF_INT128__) && !defined(DIALOGO_EXTENDIDO_PORTATIL)
#define DIALOGO_EXTENDIDO_INT128 1
#define DIALOGO_EXTENDIDO_VARIANTE con_int128
#else
#define DIALOGO_EXTENDIDO_INT128 0
#define DIALOGO_EXTENDIDO_VARIANTE portatil
#endif

#if defined(__GNUC__)
#define DIALOGO_RARO(x) __builtin_expect(!!(x), 0)
#else
#define DIALOGO_RARO(x) (x)
#endif

namespace dialogo {

enum class Fallo { dominio, denormal, division_cero, desbordamiento };

// Flushes standard output, writes "Floating point error: <name>." to the error
// stream and ends the session with status 1. Does not return.
[[noreturn]] void falla(Fallo fallo);

namespace detalle {
// A result with unbiased exponent `exponente` outside the normal extended
// range: faults "Overflow" above it, "Denormal" below it. Does not return.
[[noreturn]] void fuera_de_rango(std::int32_t exponente);
// A binary32 or binary64 infinity ("Overflow") or NaN ("Domain") met as an
// operand. Does not return.
[[noreturn]] void no_finito(bool es_nan);
// floor(sqrt(t)) for 2^62 <= t < 2^64.
[[nodiscard]] std::uint64_t raiz_entera(std::uint64_t t);
}  // namespace detalle

// The two variants differ in the bodies of inline functions; distinct names
// keep a test that forces the portable one from mixing it with the library's.
inline namespace DIALOGO_EXTENDIDO_VARIANTE {

namespace ext {

// Leading zeros of a nonzero 64-bit word.
inline int ceros_a_la_izquierda(std::uint64_t x) {
#if defined(__GNUC__)
  return __builtin_clzll(x);
#else
  int n = 0;
  for (std::uint64_t bit = std::uint64_t{1} << 63; (x & bit) == 0; bit >>= 1)
    ++n;
  return n;
#endif
}

// a * b = alto * 2^64 + bajo.
inline void multiplica(std::uint64_t a, std::uint64_t b, std::uint64_t& alto, std::uint64_t& bajo) {
#if DIALOGO_EXTENDIDO_INT128
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  alto = static_cast<std::uint64_t>(p >> 64);
  bajo = static_cast<std::uint64_t>(p);
#else
  const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // The middle column cannot overflow: three 32-bit parts of at most 2^32 - 1.
  const std::uint64_t medio = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  bajo = (medio << 32) | (p00 & 0xffffffffu);
  alto = p11 + (p01 >> 32) + (p10 >> 32) + (medio >> 32);
#endif
}

// (alto * 2^64 + bajo) / d for alto < d, so that the quotient fits in 64 bits;
// the remainder goes to `resto`.
inline std::uint64_t divide(std::uint64_t alto, std::uint64_t bajo, std::uint64_t d,
                            std::uint64_t& resto) {
#if DIALOGO_EXTENDIDO_INT128
  const unsigned __int128 n = (static_cast<unsigned __int128>(alto) << 64) | bajo;
  const auto q = static_cast<std::uint64_t>(n / d);
  resto = bajo - q * d;  // below d, so the low word alone is exact
  return q;
#else
  // One quotient bit per step; `r` stays below d, and the bit shifted out of
  // it means the partial dividend is at least 2^64 > d.
  std::uint64_t q = 0, r = alto;
  for (int i = 63; i >= 0; --i) {
    const bool arrastre = (r >> 63) != 0;
    r = (r << 1) | ((bajo >> i) & 1);
    q <<= 1;
    if (arrastre || r >= d) {
      r -= d;
      q |= 1;
    }
  }
  resto = r;
  return q;
#endif
}

}  // namespace ext

class Extendido {
 public:
  // Positive zero.
  constexpr Extendido() = default;
  // Exact.
  explicit Extendido(float x);
  explicit Extendido(double x);
  explicit Extendido(std::int32_t n);

  // From the format's fields: sign and biased exponent in the upper 16 bits
  // (0x3fff is 2^0), the significand with its integer bit. Only zeros and
  // normal numbers are accepted; anything else faults as the operations do.
  [[nodiscard]] static constexpr Extendido desde_campos(std::uint16_t signo_exponente,
                                                        std::uint64_t significando);
  [[nodiscard]] constexpr std::uint16_t signo_exponente() const {
    return static_cast<std::uint16_t>((n_ ? 0x8000u : 0u) |
                                      (m_ == 0 ? 0u : static_cast<std::uint32_t>(e_ + sesgo)));
  }
  [[nodiscard]] constexpr std::uint64_t significando() const { return m_; }

  [[nodiscard]] constexpr bool es_cero() const { return m_ == 0; }
  [[nodiscard]] constexpr bool es_negativo() const { return n_; }

  // Correctly rounded, to nearest even; too large a magnitude gives an
  // infinity, too small a subnormal or a zero of the same sign.
  [[nodiscard]] float a_binario32() const;
  [[nodiscard]] double a_binario64() const;

  friend Extendido operator-(Extendido x) {
    x.n_ = !x.n_;
    return x;
  }
  friend Extendido operator+(Extendido x, Extendido y) { return suma(x, y, y.n_); }
  friend Extendido operator-(Extendido x, Extendido y) { return suma(x, y, !y.n_); }
  friend Extendido operator*(Extendido x, Extendido y);
  friend Extendido operator/(Extendido x, Extendido y);
  // The square root; -0 for -0.
  [[nodiscard]] static Extendido raiz(Extendido x);
  // The least whole number not below x; -0 for x in (-1, 0].
  [[nodiscard]] static Extendido techo(Extendido x);

  // Zeros of either sign are equal.
  friend bool operator==(Extendido x, Extendido y) { return compara(x, y) == 0; }
  friend bool operator!=(Extendido x, Extendido y) { return compara(x, y) != 0; }
  friend bool operator<(Extendido x, Extendido y) { return compara(x, y) < 0; }
  friend bool operator<=(Extendido x, Extendido y) { return compara(x, y) <= 0; }
  friend bool operator>(Extendido x, Extendido y) { return compara(x, y) > 0; }
  friend bool operator>=(Extendido x, Extendido y) { return compara(x, y) >= 0; }

 private:
  static constexpr std::int32_t sesgo = 16383;
  static constexpr std::int32_t exponente_minimo = 1 - sesgo;  // -16382
  static constexpr std::int32_t exponente_maximo = sesgo;      // 16383
  // A zero's exponent lies below every normal one, so that magnitudes order
  // as (exponent, significand) pairs.
  static constexpr std::int32_t exponente_cero = -32768;
  static constexpr std::uint64_t bit_alto = std::uint64_t{1} << 63;

  constexpr Extendido(bool negativo, std::int32_t exponente, std::uint64_t significando)
      : m_(significando), e_(exponente), n_(negativo) {}
  static constexpr Extendido cero(bool negativo) { return Extendido(negativo, exponente_cero, 0); }

  // A normal result: faults if the exponent left the extended range.
  static Extendido normal(bool negativo, std::int32_t e, std::uint64_t m) {
    if (DIALOGO_RARO(static_cast<std::uint32_t>(e - exponente_minimo) >
                     static_cast<std::uint32_t>(exponente_maximo - exponente_minimo)))
      detalle::fuera_de_rango(e);
    return Extendido(negativo, e, m);
  }
  // Rounds m + resto / 2^64 (m with its top bit set) to nearest even.
  static Extendido redondea(bool negativo, std::int32_t e, std::uint64_t m, std::uint64_t resto) {
    if (resto > bit_alto || (resto == bit_alto && (m & 1) != 0)) {
      ++m;
      if (m == 0) {
        m = bit_alto;
        ++e;
      }
    }
    return normal(negativo, e, m);
  }

  // x plus y with y's sign replaced by `negativo_y`.
  static Extendido suma(Extendido x, Extendido y, bool negativo_y);
  static int compara(Extendido x, Extendido y);

  // IEEE bits of the binary format with a `p`-bit significand and least
  // normal exponent `emin`, rounded to nearest even.
  template <int p, int emin, int emax>
  [[nodiscard]] std::uint64_t a_ieee() const;

  std::uint64_t m_ = 0;              // significand, integer bit on top; 0 for zeros
  std::int32_t e_ = exponente_cero;  // unbiased: the value is m_ * 2^(e_ - 63)
  bool n_ = false;                   // sign
};

// --- Conversions in -------------------------------------------------------

inline Extendido::Extendido(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  n_ = (b >> 31) != 0;
  const auto campo = static_cast<std::int32_t>((b >> 23) & 0xff);
  const std::uint64_t fraccion = b & 0x7fffffu;
  if (campo != 0 && campo != 0xff) {
    m_ = (fraccion | 0x800000u) << 40;
    e_ = campo - 127;
  } else if (campo == 0xff) {
    detalle::no_finito(fraccion != 0);
  } else if (fraccion != 0) {
    const int z = ext::ceros_a_la_izquierda(fraccion);
    m_ = fraccion << z;
    e_ = -86 - z;  // fraccion * 2^-149
  }
}

inline Extendido::Extendido(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  n_ = (b >> 63) != 0;
  const auto campo = static_cast<std::int32_t>((b >> 52) & 0x7ff);
  const std::uint64_t fraccion = b & ((std::uint64_t{1} << 52) - 1);
  if (campo != 0 && campo != 0x7ff) {
    m_ = (fraccion | (std::uint64_t{1} << 52)) << 11;
    e_ = campo - 1023;
  } else if (campo == 0x7ff) {
    detalle::no_finito(fraccion != 0);
  } else if (fraccion != 0) {
    const int z = ext::ceros_a_la_izquierda(fraccion);
    m_ = fraccion << z;
    e_ = -1011 - z;  // fraccion * 2^-1074
  }
}

inline Extendido::Extendido(std::int32_t n) {
  if (n == 0) return;
  n_ = n < 0;
  const std::uint64_t a = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  const int z = ext::ceros_a_la_izquierda(a);
  m_ = a << z;
  e_ = 63 - z;
}

constexpr Extendido Extendido::desde_campos(std::uint16_t signo_exponente,
                                            std::uint64_t significando) {
  const bool negativo = (signo_exponente & 0x8000u) != 0;
  const std::int32_t campo = signo_exponente & 0x7fff;
  if (campo == 0 && significando == 0) return cero(negativo);
  if (campo == 0) detalle::fuera_de_rango(exponente_minimo - 1);
  if (campo == 0x7fff) detalle::no_finito((significando << 1) != 0);
  // An integer bit of zero with a normal exponent: the unit rejects it as an
  // invalid operand.
  if ((significando & bit_alto) == 0) falla(Fallo::dominio);
  return Extendido(negativo, campo - sesgo, significando);
}

// --- Conversions out ------------------------------------------------------

template <int p, int emin, int emax>
std::uint64_t Extendido::a_ieee() const {
  constexpr int bits_exponente = p == 24 ? 8 : 11;
  constexpr std::uint64_t signo = std::uint64_t{1} << (p - 1 + bits_exponente);
  constexpr std::uint64_t infinito = ((std::uint64_t{1} << bits_exponente) - 1) << (p - 1);
  const std::uint64_t s = n_ ? signo : 0;
  if (m_ == 0) return s;
  if (e_ > emax) return s | infinito;
  // Bits of m_ dropped, and the encoding's exponent field less one (the
  // significand's integer bit, added in, completes it). Below the normal
  // range the field is 0 and the integer bit, where it survives, carries a
  // rounded-up subnormal into the least normal number.
  int corte = 64 - p;
  std::uint64_t base = 0;
  if (e_ >= emin) {
    base = static_cast<std::uint64_t>(e_ - emin) << (p - 1);
  } else {
    corte += emin - e_;
    if (corte > 64) return s;  // below half the least subnormal
  }
  std::uint64_t q, resto;
  if (corte == 64) {
    q = 0;
    resto = m_;
  } else {
    q = m_ >> corte;
    resto = m_ << (64 - corte);
  }
  if (resto > bit_alto || (resto == bit_alto && (q & 1) != 0)) ++q;
  // A carry out of the significand steps the exponent field, up to the
  // infinity's encoding.
  return s | (base + q);
}

inline float Extendido::a_binario32() const {
  const auto b = static_cast<std::uint32_t>(a_ieee<24, -126, 127>());
  float x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

inline double Extendido::a_binario64() const {
  const std::uint64_t b = a_ieee<53, -1022, 1023>();
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// --- Arithmetic -----------------------------------------------------------

inline Extendido Extendido::suma(Extendido x, Extendido y, bool negativo_y) {
  if (y.m_ == 0) {
    // x + 0 is x; of two zeros the sum is -0 only when both are.
    if (x.m_ == 0) return cero(x.n_ && negativo_y);
    return x;
  }
  y.n_ = negativo_y;
  if (x.m_ == 0) return y;
  // Equal magnitudes of opposite signs cancel to +0.
  if (x.n_ != y.n_ && x.e_ == y.e_ && x.m_ == y.m_) return cero(false);
  // x has the larger magnitude.
  if (x.e_ < y.e_ || (x.e_ == y.e_ && x.m_ < y.m_)) {
    const Extendido t = x;
    x = y;
    y = t;
  }
  // y aligned to x's significand, as a 128-bit value (alto, bajo) with x's
  // significand as the upper word. Bits shifted out past the lower word are
  // gathered into its last bit: with the rounding point at least 62 bits above
  // it, that one bit decides as well as all of them would.
  const auto d = static_cast<std::uint32_t>(x.e_ - y.e_);
  std::uint64_t alto, bajo;
  if (d == 0) {
    alto = y.m_;
    bajo = 0;
  } else if (d < 64) {
    alto = y.m_ >> d;
    bajo = y.m_ << (64 - d);
  } else {
    alto = 0;
    if (d == 64) {
      bajo = y.m_;
    } else if (d < 128) {
      bajo = (y.m_ >> (d - 64)) | ((y.m_ << (128 - d)) != 0 ? 1 : 0);
    } else {
      bajo = 1;
    }
  }
  if (x.n_ == y.n_) {
    const std::uint64_t m = x.m_ + alto;
    if (m >= x.m_) return redondea(x.n_, x.e_, m, bajo);
    // A carry past the top: one place right, the bit shifted out kept sticky.
    return redondea(x.n_, x.e_ + 1, (m >> 1) | bit_alto, (m << 63) | (bajo >> 1) | (bajo & 1));
  }
  // The difference, positive.
  std::uint64_t m = x.m_ - alto - (bajo != 0 ? 1 : 0);
  std::uint64_t resto = 0 - bajo;
  if ((m & bit_alto) != 0) return redondea(x.n_, x.e_, m, resto);
  // Cancellation. Only with exponents at most one apart can it take more than
  // one place, and then nothing was shifted out: the result is exact.
  int z;
  if (m != 0) {
    z = ext::ceros_a_la_izquierda(m);
    m = (m << z) | (resto >> (64 - z));
    resto <<= z;
  } else {
    z = 64 + ext::ceros_a_la_izquierda(resto);
    m = resto << (z - 64);
    resto = 0;
  }
  return redondea(x.n_, x.e_ - z, m, resto);
}

inline Extendido operator*(Extendido x, Extendido y) {
  const bool negativo = x.n_ != y.n_;
  if (x.m_ == 0 || y.m_ == 0) return Extendido::cero(negativo);
  std::uint64_t alto, bajo;
  ext::multiplica(x.m_, y.m_, alto, bajo);
  const std::int32_t e = x.e_ + y.e_;
  if ((alto & Extendido::bit_alto) != 0) return Extendido::redondea(negativo, e + 1, alto, bajo);
  return Extendido::redondea(negativo, e, (alto << 1) | (bajo >> 63), bajo << 1);
}

inline Extendido operator/(Extendido x, Extendido y) {
  const bool negativo = x.n_ != y.n_;
  if (DIALOGO_RARO(y.m_ == 0)) falla(x.m_ == 0 ? Fallo::dominio : Fallo::division_cero);
  if (x.m_ == 0) return Extendido::cero(negativo);
  // A quotient of 64 bits with its top bit set: x.m_ * 2^64 / y.m_ when the
  // dividend's significand is the smaller, x.m_ * 2^63 / y.m_ otherwise.
  std::int32_t e = x.e_ - y.e_;
  std::uint64_t alto, bajo;
  if (x.m_ < y.m_) {
    alto = x.m_;
    bajo = 0;
    --e;
  } else {
    alto = x.m_ >> 1;
    bajo = x.m_ << 63;
  }
  std::uint64_t r;
  std::uint64_t q = ext::divide(alto, bajo, y.m_, r);
  // Compare the remainder with half the divisor. An exact tie cannot happen
  // between 64-bit significands, but costs nothing to handle. Rounding up
  // never carries out of 64 bits: that would take a dividend's significand
  // of at least twice the divisor's (or of at least the divisor's, when it
  // was the smaller).
  const std::uint64_t falta = y.m_ - r;
  if (r > falta || (r == falta && (q & 1) != 0)) ++q;
  return Extendido::normal(negativo, e, q);
}

inline Extendido Extendido::raiz(Extendido x) {
  if (x.m_ == 0) return x;
  if (DIALOGO_RARO(x.n_)) falla(Fallo::dominio);
  // The radicand as a 128-bit integer M = (alto, bajo) in [2^126, 2^128)
  // with an even power of two beside it: x = M * 2^(2k - 126).
  const int impar = x.e_ & 1;
  const std::int32_t e = (x.e_ - impar) / 2;
  const std::uint64_t alto = impar != 0 ? x.m_ : x.m_ >> 1;
  const std::uint64_t bajo = impar != 0 ? 0 : x.m_ << 63;
  // One Newton step from (y + 1) * 2^32, y the root of the upper word, which
  // is at most 2^32 above sqrt(M): it lands at most one above floor(sqrt(M)),
  // two when capped below 2^64. The step divides M by a start above its upper
  // word, except for the one radicand whose upper word is 2^64 - 1, whose
  // root floors to 2^64 - 1 too.
  std::uint64_t s = ~std::uint64_t{0};
  if (alto != s) {
    const std::uint64_t y = detalle::raiz_entera(alto);
    if (y < 0xffffffffu) s = (y + 1) << 32;
    std::uint64_t r;
    const std::uint64_t q = ext::divide(alto, bajo, s, r);
    s = (s >> 1) + (q >> 1) + (s & q & 1);
  }
  std::uint64_t cuadrado_alto, cuadrado_bajo;
  for (;;) {
    ext::multiplica(s, s, cuadrado_alto, cuadrado_bajo);
    if (cuadrado_alto < alto || (cuadrado_alto == alto && cuadrado_bajo <= bajo)) break;
    --s;
  }
  // M - s^2 is at most 2s, below 2^65; the root, never a midpoint, rounds up
  // exactly when M - s^2 > s.
  const std::uint64_t diferencia_bajo = bajo - cuadrado_bajo;
  const std::uint64_t diferencia_alto = alto - cuadrado_alto - (bajo < cuadrado_bajo ? 1 : 0);
  if (diferencia_alto != 0 || diferencia_bajo > s) ++s;  // s < 2^64 - 1 here: no carry
  return Extendido(false, e, s);
}

inline Extendido Extendido::techo(Extendido x) {
  if (x.m_ == 0 || x.e_ >= 63) return x;
  if (x.e_ < 0) return x.n_ ? cero(true) : Extendido(false, 0, bit_alto);
  const std::uint64_t fraccion = (std::uint64_t{1} << (63 - x.e_)) - 1;
  if ((x.m_ & fraccion) == 0) return x;
  if (x.n_) return Extendido(true, x.e_, x.m_ & ~fraccion);
  const std::uint64_t truncado = x.m_ | fraccion;
  if (truncado == ~std::uint64_t{0}) return Extendido(false, x.e_ + 1, bit_alto);
  return Extendido(false, x.e_, truncado + 1);
}

inline int Extendido::compara(Extendido x, Extendido y) {
  if (x.n_ != y.n_) {
    if (x.m_ == 0 && y.m_ == 0) return 0;
    return x.n_ ? -1 : 1;
  }
  int c = 0;
  if (x.e_ != y.e_) {
    c = x.e_ < y.e_ ? -1 : 1;
  } else if (x.m_ != y.m_) {
    c = x.m_ < y.m_ ? -1 : 1;
  }
  return x.n_ ? -c : c;
}

}  // namespace DIALOGO_EXTENDIDO_VARIANTE
}  // namespace dialogo
