// Operands for checking the extended type, drawn from a fixed generator of
// our own so that every processor draws the same ones. Integers only: the
// values are built as the format's fields, and the checks compare fields.
//
// What the generators aim at, besides plain random bit patterns: values of
// engineering size (1e-3 to 1e6) with binary32, binary64 or full
// significands; sparse significands (a few bits set, or a few clear), which
// catch dropped borrows and carries that random full significands miss;
// exact midpoints of every rounding (ties to even) and their neighbours; and
// results of earlier operations fed back in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace prueba {

// An extended value as the format's fields.
struct X80 {
  std::uint16_t se = 0;  // sign and biased exponent
  std::uint64_t m = 0;   // significand, integer bit on top
};
inline bool operator==(X80 a, X80 b) {
  return a.se == b.se && a.m == b.m;
}
inline bool operator!=(X80 a, X80 b) {
  return !(a == b);
}

constexpr int sesgo = 16383;
constexpr std::uint64_t bit_alto = std::uint64_t{1} << 63;

// Every draw from a generator below is a statement of its own, never two in
// one expression: the order in which a call's arguments or an operator's
// operands are evaluated is left to the compiler (right to left on x86-64,
// left to right on aarch64 and with clang), and the pinned stream must be the
// same everywhere.
inline X80 x80(bool negativo, int exponente, std::uint64_t significando) {
  return X80{static_cast<std::uint16_t>((negativo ? 0x8000 : 0) | (exponente + sesgo)),
             significando};
}
inline X80 cero(bool negativo) {
  return X80{static_cast<std::uint16_t>(negativo ? 0x8000 : 0), 0};
}
inline int exponente(X80 x) {
  return (x.se & 0x7fff) - sesgo;
}
inline bool negativo(X80 x) {
  return (x.se & 0x8000) != 0;
}
inline bool es_cero(X80 x) {
  return x.m == 0;
}
// A zero or a normal number: what the type models.
inline bool modelado(X80 x) {
  const int campo = x.se & 0x7fff;
  if (campo == 0) return x.m == 0;
  return campo != 0x7fff && (x.m & bit_alto) != 0;
}

inline int ceros_a_la_izquierda(std::uint64_t x) {
  int n = 0;
  for (std::uint64_t b = bit_alto; b != 0 && (x & b) == 0; b >>= 1)
    ++n;
  return n;
}

// a * b as (alto, bajo), from 32-bit halves: independent of the type's own.
inline void producto_ancho(std::uint64_t a, std::uint64_t b, std::uint64_t& alto,
                           std::uint64_t& bajo) {
  const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t medio = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  bajo = (medio << 32) | (p00 & 0xffffffffu);
  alto = p11 + (p01 >> 32) + (p10 >> 32) + (medio >> 32);
}

// A fixed sequence of 64-bit words: a Weyl sequence through a mixing step.
class Azar {
 public:
  explicit Azar(std::uint64_t semilla) : s_(semilla) {}
  std::uint64_t bits() {
    s_ += 0x9e3779b97f4a7c15u;
    std::uint64_t z = s_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  std::uint32_t hasta(std::uint32_t n) {
    return static_cast<std::uint32_t>(((bits() >> 32) * n) >> 32);
  }
  // Uniform in [lo, hi].
  int entre(int lo, int hi) {
    return lo + static_cast<int>(hasta(static_cast<std::uint32_t>(hi - lo + 1)));
  }
  bool moneda() { return (bits() >> 63) != 0; }

 private:
  std::uint64_t s_;
};

// --- Significands -----------------------------------------------------------

inline std::uint64_t significando_aleatorio(Azar& azar) {
  return azar.bits() | bit_alto;
}

// The integer bit and one to four others set, or all set but one to four.
// The bits fall at either end as often as in between: the lowest ones are
// those that a shift leaves sticky, the highest those that carry.
inline std::uint64_t significando_disperso(Azar& azar) {
  std::uint64_t m = 0;
  const int n = azar.entre(0, 4);
  for (int i = 0; i < n; ++i) {
    const std::uint32_t donde = azar.hasta(4);
    const std::uint32_t bit = donde == 0   ? azar.hasta(3)
                              : donde == 1 ? 63 - azar.hasta(3)
                                           : azar.hasta(64);
    m |= std::uint64_t{1} << bit;
  }
  if (azar.moneda()) m = ~m;
  return m | bit_alto;
}

// Full, or with a binary64's or a binary32's precision.
inline std::uint64_t significando_de_ingenieria(Azar& azar) {
  const std::uint64_t m = significando_aleatorio(azar);
  switch (azar.hasta(3)) {
    case 0:
      return m & ~((std::uint64_t{1} << 40) - 1);
    case 1:
      return m & ~((std::uint64_t{1} << 11) - 1);
    default:
      return m;
  }
}

// Between 1e-3 and 1e6, more or less.
inline int exponente_de_ingenieria(Azar& azar) {
  return azar.entre(-10, 19);
}

// --- Operations -------------------------------------------------------------

enum class Tipo {
  suma,
  resta,
  producto,
  cociente,
  raiz,
  techo,
  de_binario32,
  de_binario64,
  a_binario32,
  a_binario64,
  comparacion,
};
constexpr int tipos = 11;
constexpr std::array<const char*, tipos> nombres = {
    "suma",         "resta",        "producto",    "cociente",    "raiz",       "techo",
    "de_binario32", "de_binario64", "a_binario32", "a_binario64", "comparacion"};

// One operation's operands: `a` and `b` extended, or `entrada` as the bits
// of a binary32 or binary64.
struct Caso {
  Tipo tipo = Tipo::suma;
  X80 a, b;
  std::uint64_t entrada = 0;
};

// A result: extended fields; binary bits in `m`; or for comparisons a mask
// of <, <=, ==, !=, >, >= in `m`.
using Resultado = X80;

// Earlier results, to be fed back in as operands.
class Reserva {
 public:
  void guarda(X80 x) {
    v_[siguiente_ % v_.size()] = x;
    ++siguiente_;
  }
  [[nodiscard]] bool vacia() const { return siguiente_ == 0; }
  X80 toma(Azar& azar) const {
    const std::size_t n = siguiente_ < v_.size() ? siguiente_ : v_.size();
    return v_[azar.hasta(static_cast<std::uint32_t>(n))];
  }

 private:
  std::array<X80, 64> v_{};
  std::size_t siguiente_ = 0;
};

// The exponent ranges keep every exact result inside the normal extended
// range, which is all the type models.
inline int limite_exponente(Tipo t) {
  switch (t) {
    case Tipo::producto:
    case Tipo::cociente:
      return 8000;
    case Tipo::suma:
    case Tipo::resta:
      return 16000;
    default:
      return 16382;
  }
}

namespace detalle {

inline bool aceptable(Tipo t, X80 x) {
  if (!modelado(x)) return false;
  if (es_cero(x)) return true;
  const int e = exponente(x);
  return e >= -limite_exponente(t) && e <= limite_exponente(t);
}

// An exponent near `e`, most often within the significand's reach, with the
// differences of 63 to 66 that decide a sticky bit drawn often.
inline int exponente_cercano(Azar& azar, int e, Tipo t) {
  int d;
  switch (azar.hasta(4)) {
    case 0:
      d = azar.entre(62, 66);
      break;
    case 1:
      d = azar.entre(0, 2);
      break;
    case 2:
      d = azar.entre(0, 140);
      break;
    default:
      d = azar.entre(0, 2 * limite_exponente(t));
      break;
  }
  if (azar.moneda()) d = -d;
  int r = e + d;
  const int l = limite_exponente(t);
  if (r > l || r < -l) r = e - d;
  if (r > l || r < -l) r = e;
  return r;
}

inline X80 aleatorio(Azar& azar, Tipo t) {
  const int l = limite_exponente(t);
  const bool s = azar.moneda();
  const int e = azar.entre(-l, l);
  return x80(s, e, significando_aleatorio(azar));
}

// A + B lands exactly halfway between two neighbours when B is an odd
// multiple of half A's last place: B's exponent d below A's and d - 1 trailing
// zeros in its significand, 1 <= d <= 64. With a neighbour of B, just off it.
inline void medio_de_suma(Azar& azar, X80& a, X80& b) {
  const int ea = azar.entre(-16000, 16000);
  const int d = azar.entre(1, 64);
  std::uint64_t mb = significando_aleatorio(azar);
  mb = ((mb >> (d - 1)) | 1) << (d - 1);
  switch (azar.hasta(4)) {
    case 0:
      mb += 1;
      break;
    case 1:
      if (mb != bit_alto) mb -= 1;
      break;
    default:
      break;
  }
  const bool sa = azar.moneda();
  const std::uint64_t ma =
      azar.moneda() ? significando_aleatorio(azar) : significando_disperso(azar);
  a = x80(sa, ea, ma);
  b = x80(azar.moneda(), ea - d, mb);
  if (azar.moneda()) {
    const X80 t = a;
    a = b;
    b = t;
  }
}

// A * B lands halfway when the odd parts' product has 65 bits: its last set
// bit is then just below the kept 64.
inline void medio_de_producto(Azar& azar, X80& a, X80& b) {
  std::uint64_t ma, mb;
  for (;;) {
    const int na = azar.entre(2, 63);
    const int nb = azar.entre(65, 66) - na;
    if (nb < 2 || nb > 64) continue;
    const std::uint64_t impar_a = (azar.bits() >> (64 - na)) | (std::uint64_t{1} << (na - 1)) | 1;
    const std::uint64_t impar_b = (azar.bits() >> (64 - nb)) | (std::uint64_t{1} << (nb - 1)) | 1;
    std::uint64_t alto, bajo;
    producto_ancho(impar_a, impar_b, alto, bajo);
    if (alto != 1) continue;  // 65 bits exactly
    ma = impar_a << (64 - na);
    mb = impar_b << (64 - nb);
    break;
  }
  const int ea = azar.entre(-8000, 8000);
  a = x80(azar.moneda(), ea, ma);
  const bool sb = azar.moneda();
  b = x80(sb, azar.entre(-8000, 8000), mb);
}

// A / B as close to halfway as 64-bit operands allow (never exactly): A is B
// times a 65-bit odd number, cut to 64 bits.
inline void medio_de_cociente(Azar& azar, X80& a, X80& b) {
  const std::uint64_t mb =
      azar.moneda() ? significando_aleatorio(azar) : significando_disperso(azar);
  const std::uint64_t q = azar.bits() | 1;  // B * (2^64 + q)
  std::uint64_t alto, bajo;
  producto_ancho(mb, q, alto, bajo);
  std::uint64_t arriba = alto + mb;
  const bool arrastre = arriba < alto;
  // The product has 128 or 129 bits; keep its leading 64.
  std::uint64_t ma = arrastre ? (arriba >> 1) | bit_alto : arriba;
  if (azar.moneda()) ma += azar.moneda() ? 1 : ~std::uint64_t{0};
  ma |= bit_alto;
  const bool sa = azar.moneda();
  a = x80(sa, azar.entre(-8000, 8000), ma);
  const bool sb = azar.moneda();
  b = x80(sb, azar.entre(-8000, 8000), mb);
}

// Exact squares of whole numbers up to 32 bits, and their neighbours.
inline X80 cuadrado(Azar& azar) {
  const int n = azar.entre(1, 32);
  std::uint64_t r = (azar.bits() >> (64 - n)) | (std::uint64_t{1} << (n - 1));
  std::uint64_t c = r * r;
  const int z = ceros_a_la_izquierda(c);
  c <<= z;
  if (azar.hasta(3) == 0) c += azar.moneda() ? 1 : ~std::uint64_t{0};
  c |= bit_alto;
  const int mitad = azar.entre(-8000, 8000);
  return x80(false, 2 * mitad + azar.entre(0, 1), c);
}

// Whole numbers, halves and values just off them, for the ceiling.
inline X80 casi_entero(Azar& azar) {
  const int e = azar.entre(-2, 66);
  std::uint64_t m = significando_aleatorio(azar);
  if (e >= 0 && e < 63) {
    const int fraccion = 63 - e;
    const std::uint64_t mascara = (std::uint64_t{1} << fraccion) - 1;
    switch (azar.hasta(4)) {
      case 0:
        m &= ~mascara;
        break;
      case 1:
        m = (m & ~mascara) | (std::uint64_t{1} << (fraccion - 1));
        break;
      case 2:
        m |= mascara;
        break;
      default:
        m = (m & ~mascara) | 1;
        break;
    }
  }
  return x80(azar.moneda(), e, m | bit_alto);
}

// Exactly halfway between a binary value and the next one up (`p`-bit
// significand, least exponent `emin` of the normals, largest field
// `campo_max` of the finite ones), or just off it. The largest finite value's
// upper neighbour is the first past it, so that ties into infinity come up.
inline X80 medio_binario(Azar& azar, int p, int emin, std::uint64_t campo_max) {
  std::uint64_t campo;
  switch (azar.hasta(4)) {
    case 0:
      campo = azar.hasta(2);  // subnormals and the least normals
      break;
    case 1:
      campo = campo_max - azar.hasta(2);
      break;
    default:
      campo = azar.bits() % (campo_max + 1);
      break;
  }
  const std::uint64_t fraccion = azar.bits() & ((std::uint64_t{1} << (p - 1)) - 1);
  // The value is N * 2^E; the midpoint above it (2N + 1) * 2^(E - 1).
  std::uint64_t n;
  int e;
  if (campo == 0) {
    n = fraccion;
    e = emin - (p - 1);
  } else {
    n = fraccion | (std::uint64_t{1} << (p - 1));
    e = static_cast<int>(campo) + emin - 1 - (p - 1);
  }
  const std::uint64_t k = 2 * n + 1;
  const int z = ceros_a_la_izquierda(k);
  std::uint64_t m = k << z;
  int ex = e - 1 + 63 - z;
  switch (azar.hasta(4)) {
    case 0:
      m += 1;
      break;
    case 1:
      if (m == bit_alto) {
        m = ~std::uint64_t{0};
        --ex;
      } else {
        m -= 1;
      }
      break;
    default:
      break;
  }
  return x80(azar.moneda(), ex, m);
}

inline std::uint64_t binario_aleatorio(Azar& azar, int p) {
  const int bits_campo = p == 24 ? 8 : 11;
  const int ancho = p + bits_campo;
  const std::uint64_t campo_max = (std::uint64_t{1} << bits_campo) - 2;
  const std::uint64_t mascara_fraccion = (std::uint64_t{1} << (p - 1)) - 1;
  std::uint64_t campo;
  std::uint64_t fraccion = azar.bits() & mascara_fraccion;
  switch (azar.hasta(6)) {
    case 0:
      campo = 0;  // subnormal or zero
      if (azar.hasta(4) == 0) fraccion >>= azar.hasta(static_cast<std::uint32_t>(p));
      break;
    case 1:  // engineering magnitudes
      campo = static_cast<std::uint64_t>(static_cast<int>((campo_max + 1) / 2) +
                                         exponente_de_ingenieria(azar));
      break;
    case 2:  // sparse
      campo = azar.bits() % (campo_max + 1);
      fraccion = significando_disperso(azar) & mascara_fraccion;
      break;
    case 3:
      campo = azar.hasta(2) == 0 ? 1 : campo_max;
      break;
    default:
      campo = azar.bits() % (campo_max + 1);
      break;
  }
  const std::uint64_t signo = azar.moneda() ? std::uint64_t{1} << (ancho - 1) : 0;
  return signo | (campo << (p - 1)) | fraccion;
}

// Values whose conversion to a binary format meets every case: subnormal
// results, zeros from underflow, overflow to infinity.
inline X80 hacia_binario(Azar& azar, int p) {
  const int emin = p == 24 ? -126 : -1022;
  const int emax = p == 24 ? 127 : 1023;
  const int e = azar.entre(emin - p - 8, emax + 4);
  const bool s = azar.moneda();
  return x80(s, e, azar.moneda() ? significando_aleatorio(azar) : significando_disperso(azar));
}

}  // namespace detalle

// The operands of one operation of kind `t`.
inline Caso genera(Tipo t, Azar& azar, const Reserva& reserva) {
  using namespace detalle;
  Caso c;
  c.tipo = t;
  if (t == Tipo::de_binario32 || t == Tipo::de_binario64) {
    c.entrada = binario_aleatorio(azar, t == Tipo::de_binario32 ? 24 : 53);
    return c;
  }
  const std::uint32_t familia = azar.hasta(20);
  if (familia < 5) {  // random bit patterns
    c.a = aleatorio(azar, t);
    c.b = aleatorio(azar, t);
    if (t == Tipo::suma || t == Tipo::resta || t == Tipo::comparacion) {
      const bool s = azar.moneda();
      c.b = x80(s, exponente_cercano(azar, exponente(c.a), t), c.b.m);
    }
    if (t == Tipo::a_binario32 || t == Tipo::a_binario64)
      c.a = hacia_binario(azar, t == Tipo::a_binario32 ? 24 : 53);
  } else if (familia < 10) {  // engineering magnitudes
    for (X80* x : {&c.a, &c.b}) {
      const bool s = azar.moneda();
      const int e = exponente_de_ingenieria(azar);
      *x = x80(s, e, significando_de_ingenieria(azar));
    }
  } else if (familia < 14) {  // sparse significands
    const int e = t == Tipo::a_binario32 || t == Tipo::a_binario64
                      ? exponente(hacia_binario(azar, t == Tipo::a_binario32 ? 24 : 53))
                      : exponente_de_ingenieria(azar);
    const bool sa = azar.moneda();
    c.a = x80(sa, e, significando_disperso(azar));
    const bool sb = azar.moneda();
    const int eb = exponente_cercano(azar, e, t);
    c.b = x80(sb, eb, significando_disperso(azar));
  } else if (familia < 18) {  // midpoints
    switch (t) {
      case Tipo::suma:
      case Tipo::resta:
        medio_de_suma(azar, c.a, c.b);
        break;
      case Tipo::producto:
        medio_de_producto(azar, c.a, c.b);
        break;
      case Tipo::cociente:
        medio_de_cociente(azar, c.a, c.b);
        break;
      case Tipo::raiz:
        c.a = cuadrado(azar);
        break;
      case Tipo::techo:
        c.a = casi_entero(azar);
        break;
      case Tipo::a_binario32:
        c.a = medio_binario(azar, 24, -126, 254);
        break;
      case Tipo::a_binario64:
        c.a = medio_binario(azar, 53, -1022, 2046);
        break;
      default:  // comparisons: equal values, or neighbours
        c.a = aleatorio(azar, t);
        c.b = c.a;
        if (azar.moneda()) c.b.m += azar.moneda() ? 1 : ~std::uint64_t{0};
        c.b.m |= bit_alto;
        if (azar.hasta(4) == 0) c.b.se ^= 0x8000;
        break;
    }
  } else {  // earlier results
    c.a = reserva.vacia() ? aleatorio(azar, t) : reserva.toma(azar);
    c.b = reserva.vacia() || azar.moneda() ? aleatorio(azar, t) : reserva.toma(azar);
    if (azar.moneda()) {
      const X80 x = c.a;
      c.a = c.b;
      c.b = x;
    }
  }
  // Zeros of either sign now and then.
  if (azar.hasta(64) == 0) c.a = cero(azar.moneda());
  if (azar.hasta(64) == 0) c.b = cero(azar.moneda());
  if (t == Tipo::raiz) c.a.se &= 0x7fff;  // the square root of a negative faults
  if (t == Tipo::cociente && es_cero(c.b)) c.b = x80(azar.moneda(), 0, bit_alto);
  if (!aceptable(t, c.a)) c.a = aleatorio(azar, t);
  if (!aceptable(t, c.b)) c.b = aleatorio(azar, t);
  if (t == Tipo::raiz) c.a.se &= 0x7fff;
  return c;
}

// Runs the operation on an arithmetic `M`, which has a function for each kind.
template <class M>
Resultado aplica(M&& motor, const Caso& c) {
  switch (c.tipo) {
    case Tipo::suma:
      return motor.suma(c.a, c.b);
    case Tipo::resta:
      return motor.resta(c.a, c.b);
    case Tipo::producto:
      return motor.producto(c.a, c.b);
    case Tipo::cociente:
      return motor.cociente(c.a, c.b);
    case Tipo::raiz:
      return motor.raiz(c.a);
    case Tipo::techo:
      return motor.techo(c.a);
    case Tipo::de_binario32:
      return motor.de_binario32(static_cast<std::uint32_t>(c.entrada));
    case Tipo::de_binario64:
      return motor.de_binario64(c.entrada);
    case Tipo::a_binario32:
      return Resultado{0, motor.a_binario32(c.a)};
    case Tipo::a_binario64:
      return Resultado{0, motor.a_binario64(c.a)};
    case Tipo::comparacion:
      return Resultado{0, motor.comparacion(c.a, c.b)};
  }
  return Resultado{};
}

// True for the kinds whose result is an extended value, to be fed back in.
inline bool da_extendido(Tipo t) {
  return t != Tipo::a_binario32 && t != Tipo::a_binario64 && t != Tipo::comparacion;
}

// A hash of our own over a sequence of results.
class Huella {
 public:
  void agrega(Resultado r) {
    mezcla(r.m);
    mezcla(r.se);
  }
  [[nodiscard]] std::uint64_t valor() const { return h_; }

 private:
  void mezcla(std::uint64_t x) {
    h_ = (h_ ^ x) * 0x100000001b3u;
    h_ ^= h_ >> 29;
  }
  std::uint64_t h_ = 0xcbf29ce484222325u;
};

// The pinned stream: the kinds in turn, each drawing its operands from one
// generator and its own earlier results; the hash of every result.
constexpr std::uint64_t semilla_corriente = 20240611;
constexpr long operaciones_corriente = 1100000;
// The stream's hash, as the x87 unit computes it.
constexpr std::uint64_t huella_corriente = 0x6b03b5d6be7faeb8u;

template <class M>
std::uint64_t corriente(M& motor, long operaciones) {
  Azar azar(semilla_corriente);
  std::array<Reserva, tipos> reservas{};
  Huella h;
  for (long i = 0; i < operaciones; ++i) {
    const auto t = static_cast<Tipo>(i % tipos);
    const Caso c = genera(t, azar, reservas[static_cast<std::size_t>(t)]);
    const Resultado r = aplica(motor, c);
    h.agrega(r);
    if (da_extendido(t)) reservas[static_cast<std::size_t>(t)].guarda(r);
  }
  return h.valor();
}

}  // namespace prueba
