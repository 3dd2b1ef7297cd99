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

#include "campos.h"
#include "en_linea.h"
#include "puerta.h"

// The 64x64->128 product and the 128/64 quotient below are the number
// layer's one fast path: the compiler's 128-bit integers where it has them,
// 64-bit halves otherwise. Defining DIALOGO_NUMEROS_PORTATIL forces the
// halves, so that a test, or a whole build, can check that both give the
// same bits.
#if defined(__SIZEOF_INT128__) && !defined(DIALOGO_NUMEROS_PORTATIL)
#define DIALOGO_NUMEROS_INT128 1
#define DIALOGO_NUMEROS_VARIANTE con_int128
#else
#define DIALOGO_NUMEROS_INT128 0
#define DIALOGO_NUMEROS_VARIANTE portatil
#endif

namespace dialogo {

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
inline namespace DIALOGO_NUMEROS_VARIANTE {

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
#if DIALOGO_NUMEROS_INT128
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
#if DIALOGO_NUMEROS_INT128 && defined(__x86_64__) && defined(__GNUC__)
  // The unit's own 128-by-64 division, where the library's general 128-bit
  // one would check for the cases that cannot arise here first.
  std::uint64_t q;
  __asm__("divq %[d]" : "=a"(q), "=d"(resto) : [d] "r"(d), "a"(bajo), "d"(alto) : "cc");
  return q;
#elif DIALOGO_NUMEROS_INT128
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
  [[nodiscard]] constexpr bool es_negativo() const { return n_ != 0; }

  // Correctly rounded, to nearest even; too large a magnitude gives an
  // infinity, too small a subnormal or a zero of the same sign.
  [[nodiscard]] float a_binario32() const;
  [[nodiscard]] double a_binario64() const;
  // The same, as the encodings' bits.
  [[nodiscard]] std::uint32_t bits_binario32() const {
    return static_cast<std::uint32_t>(a_ieee<24, -126, 127>());
  }
  [[nodiscard]] std::uint64_t bits_binario64() const { return a_ieee<53, -1022, 1023>(); }
  // Extendido(a_binario64()), without going through the encoding.
  [[nodiscard]] Extendido redondeado_a_binario64() const;

  friend Extendido operator-(Extendido x) {
    x.n_ ^= 1;
    return x;
  }
  friend Extendido operator+(Extendido x, Extendido y) { return suma(x, y); }
  friend Extendido operator-(Extendido x, Extendido y) {
    y.n_ ^= 1;
    return suma(x, y);
  }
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

  constexpr Extendido(std::uint32_t negativo, std::int32_t exponente, std::uint64_t significando)
      : m_(significando), e_(exponente), n_(negativo) {}
  // The exact value of a binary32 or binary64 `x`, in place.
  template <class T>
  void de_binario(T x);
  static constexpr Extendido cero(std::uint32_t negativo) {
    return Extendido(negativo, exponente_cero, 0);
  }

  // A normal result: faults if the exponent left the extended range.
  static Extendido normal(std::uint32_t negativo, std::int32_t e, std::uint64_t m) {
    if (DIALOGO_RARO(static_cast<std::uint32_t>(e - exponente_minimo) >
                     static_cast<std::uint32_t>(exponente_maximo - exponente_minimo)))
      detalle::fuera_de_rango(e);
    return Extendido(negativo, e, m);
  }
  // 1 when m + resto / 2^64 rounds up to nearest even: adding 2^63 - 1, or
  // 2^63 for an odd m, to `resto` carries exactly then.
  static std::uint64_t sube(std::uint64_t m, std::uint64_t resto) {
    const std::uint64_t con_medio = resto + (bit_alto - 1 + (m & 1));
    return con_medio < resto ? 1 : 0;
  }
  // Rounds m + resto / 2^64 (m with its top bit set) to nearest even.
  static Extendido redondea(std::uint32_t negativo, std::int32_t e, std::uint64_t m,
                            std::uint64_t resto) {
    m += sube(m, resto);
    if (DIALOGO_RARO(m == 0)) {
      m = bit_alto;
      ++e;
    }
    return normal(negativo, e, m);
  }

  // The sum, inline for the usual operands: both nonzero, exponents 1 to 63
  // apart, and at most one place of cancellation; `suma_general` otherwise.
  static Extendido suma(Extendido x, Extendido y);
  static Extendido suma_general(Extendido x, Extendido y);
  static int compara(Extendido x, Extendido y);
  static Extendido raiz_calculada(Extendido x);

  // IEEE bits of the binary format with a `p`-bit significand and least
  // normal exponent `emin`, rounded to nearest even: inline for a normal
  // result, `a_ieee_general` otherwise.
  template <int p, int emin, int emax>
  [[nodiscard]] std::uint64_t a_ieee() const;
  template <int p, int emin, int emax>
  [[nodiscard]] std::uint64_t a_ieee_general() const;
  [[nodiscard]] Extendido redondeado_a_binario64_general() const;

  std::uint64_t m_ = 0;              // significand, integer bit on top; 0 for zeros
  std::int32_t e_ = exponente_cero;  // unbiased: the value is m_ * 2^(e_ - 63)
  // The sign, 1 for negative: a full word, so that copies of the value are
  // two whole registers (a byte here costs merges and stalled reloads).
  std::uint32_t n_ = 0;
};

// --- Conversions in -------------------------------------------------------

template <class T>
DIALOGO_EN_LINEA inline void Extendido::de_binario(T x) {
  using C = campos::Campos<T>;
  const C c = campos::separa(x);
  n_ = c.signo;
  const std::uint64_t fraccion = c.fraccion;
  if (c.campo != 0 && c.campo != C::campo_maximo) {
    m_ = (fraccion | std::uint64_t{1} << C::bits_fraccion) << (63 - C::bits_fraccion);
    e_ = c.campo - C::sesgo;
  } else if (c.campo == C::campo_maximo) {
    detalle::no_finito(fraccion != 0);
  } else if (fraccion != 0) {
    // A subnormal: fraccion * 2^(1 - sesgo - bits_fraccion).
    const int z = ext::ceros_a_la_izquierda(fraccion);
    m_ = fraccion << z;
    e_ = 63 - z + 1 - C::sesgo - C::bits_fraccion;
  }
}

DIALOGO_EN_LINEA inline Extendido::Extendido(float x) {
  de_binario(x);
}

DIALOGO_EN_LINEA inline Extendido::Extendido(double x) {
  de_binario(x);
}

inline Extendido::Extendido(std::int32_t n) {
  if (n == 0) return;
  n_ = n < 0 ? 1 : 0;
  const std::uint64_t a = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  const int z = ext::ceros_a_la_izquierda(a);
  m_ = a << z;
  e_ = 63 - z;
}

constexpr Extendido Extendido::desde_campos(std::uint16_t signo_exponente,
                                            std::uint64_t significando) {
  const std::uint32_t negativo = signo_exponente >> 15;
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
DIALOGO_APARTE std::uint64_t Extendido::a_ieee_general() const {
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
  q += sube(q, resto);
  // A carry out of the significand steps the exponent field, up to the
  // infinity's encoding.
  return s | (base + q);
}

template <int p, int emin, int emax>
DIALOGO_EN_LINEA inline std::uint64_t Extendido::a_ieee() const {
  // A normal result (a zero's exponent is below the range): drop the low
  // 64 - p bits, round, and let a carry step the exponent field, up to the
  // infinity's encoding above emax.
  if (DIALOGO_RARO(static_cast<std::uint32_t>(e_ - emin) > static_cast<std::uint32_t>(emax - emin)))
    return a_ieee_general<p, emin, emax>();
  constexpr int bits_exponente = p == 24 ? 8 : 11;
  const std::uint64_t s = static_cast<std::uint64_t>(n_) << (p - 1 + bits_exponente);
  std::uint64_t q = m_ >> (64 - p);
  q += sube(q, m_ << p);
  return s | ((static_cast<std::uint64_t>(e_ - emin) << (p - 1)) + q);
}

inline float Extendido::a_binario32() const {
  return campos::de_bits<float>(bits_binario32());
}

inline double Extendido::a_binario64() const {
  return campos::de_bits<double>(bits_binario64());
}

DIALOGO_APARTE inline Extendido Extendido::redondeado_a_binario64_general() const {
  return Extendido(a_binario64());
}

DIALOGO_EN_LINEA inline Extendido Extendido::redondeado_a_binario64() const {
  // Normal in binary64, and staying so after rounding.
  if (DIALOGO_RARO(static_cast<std::uint32_t>(e_ + 1022) > 2044u))
    return redondeado_a_binario64_general();
  const std::uint64_t q = (m_ >> 11) + sube(m_ >> 11, m_ << 53);
  if (DIALOGO_RARO(q >> 53 != 0)) return Extendido(n_, e_ + 1, bit_alto);
  return Extendido(n_, e_, q << 11);
}

// --- Arithmetic -----------------------------------------------------------

DIALOGO_EN_LINEA inline Extendido Extendido::suma(Extendido x, Extendido y) {
  const std::int32_t diferencia = x.e_ - y.e_;
  if (DIALOGO_RARO(x.m_ == 0 || y.m_ == 0 || diferencia == 0 || diferencia > 63 ||
                   diferencia < -63))
    return suma_general(x, y);
  // Which operand is the larger, which carries, which cancels a place: the
  // data decide, so masks choose instead of branches, which they would
  // mispredict (the x87 unit has none to mispredict).
  const std::uint32_t cambia = diferencia < 0 ? ~std::uint32_t{0} : 0;  // y the larger
  const std::uint64_t cambia64 = 0 - static_cast<std::uint64_t>(cambia & 1);
  const std::uint64_t mx = x.m_ ^ ((x.m_ ^ y.m_) & cambia64);
  const std::uint64_t my = y.m_ ^ ((x.m_ ^ y.m_) & cambia64);
  const std::uint32_t n = x.n_ ^ ((x.n_ ^ y.n_) & cambia);
  const std::int32_t e = diferencia < 0 ? y.e_ : x.e_;
  const auto d = static_cast<std::uint32_t>(diferencia < 0 ? -diferencia : diferencia);
  // d is 1 to 63 here: the masks only say so, for the static analysis, and
  // cost nothing where the processor masks shift counts itself.
  const std::uint64_t alto = my >> (d & 63);
  const std::uint64_t bajo = my << ((64 - d) & 63);
  if (x.n_ == y.n_) {
    // A carry past the top: one place right.
    const std::uint64_t m = mx + alto;
    const std::uint64_t arrastre = m < mx ? 1 : 0;
    return redondea(n, e + static_cast<std::int32_t>(arrastre), (m >> arrastre) | (arrastre << 63),
                    (bajo >> arrastre) | ((m << 63) & (0 - arrastre)));
  }
  std::uint64_t m = mx - alto - (bajo != 0 ? 1 : 0);
  std::uint64_t resto = 0 - bajo;
  // One place of cancellation at most, unless d is 1.
  if (DIALOGO_RARO((m >> 62) == 0)) return suma_general(x, y);
  const std::uint64_t abajo = (m >> 63) ^ 1;
  m = (m << abajo) | ((resto >> 63) & abajo);
  resto <<= abajo;
  return redondea(n, e - static_cast<std::int32_t>(abajo), m, resto);
}

DIALOGO_APARTE inline Extendido Extendido::suma_general(Extendido x, Extendido y) {
  if (y.m_ == 0) {
    // x + 0 is x; of two zeros the sum is -0 only when both are.
    if (x.m_ == 0) return cero(x.n_ & y.n_);
    return x;
  }
  if (x.m_ == 0) return y;
  // Equal magnitudes of opposite signs cancel to +0.
  if (x.n_ != y.n_ && x.e_ == y.e_ && x.m_ == y.m_) return cero(0);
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

DIALOGO_EN_LINEA inline Extendido operator*(Extendido x, Extendido y) {
  const std::uint32_t negativo = x.n_ ^ y.n_;
  if (x.m_ == 0 || y.m_ == 0) return Extendido::cero(negativo);
  std::uint64_t alto, bajo;
  ext::multiplica(x.m_, y.m_, alto, bajo);
  const std::int32_t e = x.e_ + y.e_;
  // The product's top bit is bit 127 or bit 126; chosen without a branch,
  // which the data would mispredict half the time.
  const int abajo = static_cast<int>(alto >> 63) ^ 1;
  return Extendido::redondea(negativo, e + 1 - abajo, (alto << abajo) | ((bajo >> 63) & abajo),
                             bajo << abajo);
}

DIALOGO_EN_LINEA inline Extendido operator/(Extendido x, Extendido y) {
  const std::uint32_t negativo = x.n_ ^ y.n_;
  if (DIALOGO_RARO(y.m_ == 0)) falla(x.m_ == 0 ? Fallo::dominio : Fallo::division_cero);
  if (x.m_ == 0) return Extendido::cero(negativo);
  // A quotient of 64 bits with its top bit set: x.m_ * 2^64 / y.m_ when the
  // dividend's significand is the smaller, x.m_ * 2^63 / y.m_ otherwise.
  const std::uint64_t mayor = x.m_ >= y.m_ ? 1 : 0;
  const std::int32_t e = x.e_ - y.e_ - 1 + static_cast<std::int32_t>(mayor);
  const std::uint64_t alto = x.m_ >> mayor;
  const std::uint64_t bajo = (x.m_ << 63) & (0 - mayor);
  std::uint64_t r;
  std::uint64_t q = ext::divide(alto, bajo, y.m_, r);
  // Compare the remainder with half the divisor. An exact tie cannot happen
  // between 64-bit significands, but costs nothing to handle. Rounding up
  // never carries out of 64 bits: that would take a dividend's significand
  // of at least twice the divisor's (or of at least the divisor's, when it
  // was the smaller).
  const std::uint64_t falta = y.m_ - r;
  q += static_cast<std::uint64_t>(r > falta) | (static_cast<std::uint64_t>(r == falta) & q & 1);
  return Extendido::normal(negativo, e, q);
}

DIALOGO_APARTE inline Extendido Extendido::raiz(Extendido x) {
  if (x.m_ == 0) return x;
  if (DIALOGO_RARO(x.n_ != 0)) falla(Fallo::dominio);
  // The last root is kept: the methods take the root of one variable in
  // formula after formula (four times over in the touch and step
  // potentials), and it costs several divisions. The programs run on one
  // thread.
  static Extendido ultimo_x, ultima_raiz;
  if (x.m_ == ultimo_x.m_ && x.e_ == ultimo_x.e_) return ultima_raiz;
  ultimo_x = x;
  ultima_raiz = raiz_calculada(x);
  return ultima_raiz;
}

inline Extendido Extendido::raiz_calculada(Extendido x) {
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
  ext::multiplica(s, s, cuadrado_alto, cuadrado_bajo);
  // Usually one above or exact: that step without a branch.
  const std::uint64_t encima =
      cuadrado_alto > alto || (cuadrado_alto == alto && cuadrado_bajo > bajo) ? 1 : 0;
  s -= encima;
  // (s + 1)^2 - (2s + 1) = s^2.
  const std::uint64_t quita_bajo = ((s << 1) | 1) & (0 - encima);
  const std::uint64_t quita_alto = (s >> 63) & encima;
  cuadrado_alto -= quita_alto + (cuadrado_bajo < quita_bajo ? 1 : 0);
  cuadrado_bajo -= quita_bajo;
  while (DIALOGO_RARO(cuadrado_alto > alto || (cuadrado_alto == alto && cuadrado_bajo > bajo))) {
    --s;
    ext::multiplica(s, s, cuadrado_alto, cuadrado_bajo);
  }
  // M - s^2 is at most 2s, below 2^65; the root, never a midpoint, rounds up
  // exactly when M - s^2 > s.
  const std::uint64_t diferencia_bajo = bajo - cuadrado_bajo;
  const std::uint64_t diferencia_alto = alto - cuadrado_alto - (bajo < cuadrado_bajo ? 1 : 0);
  s += static_cast<std::uint64_t>(diferencia_alto != 0) |
       static_cast<std::uint64_t>(diferencia_bajo > s);  // s < 2^64 - 1 here: no carry
  return Extendido(0, e, s);
}

DIALOGO_APARTE inline Extendido Extendido::techo(Extendido x) {
  if (x.m_ == 0 || x.e_ >= 63) return x;
  if (x.e_ < 0) return x.n_ != 0 ? cero(1) : Extendido(0, 0, bit_alto);
  const std::uint64_t fraccion = (std::uint64_t{1} << (63 - x.e_)) - 1;
  if ((x.m_ & fraccion) == 0) return x;
  if (x.n_ != 0) return Extendido(1, x.e_, x.m_ & ~fraccion);
  const std::uint64_t truncado = x.m_ | fraccion;
  if (truncado == ~std::uint64_t{0}) return Extendido(0, x.e_ + 1, bit_alto);
  return Extendido(0, x.e_, truncado + 1);
}

inline int Extendido::compara(Extendido x, Extendido y) {
  if (x.n_ != y.n_) {
    if (x.m_ == 0 && y.m_ == 0) return 0;
    return x.n_ != 0 ? -1 : 1;
  }
  int c = 0;
  if (x.e_ != y.e_) {
    c = x.e_ < y.e_ ? -1 : 1;
  } else if (x.m_ != y.m_) {
    c = x.m_ < y.m_ ? -1 : 1;
  }
  return x.n_ != 0 ? -c : c;
}

}  // namespace DIALOGO_NUMEROS_VARIANTE
}  // namespace dialogo
