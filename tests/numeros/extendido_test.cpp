// The extended type on the cases where a rounding, a sign or a range is
// decided: expected fields worked out from the format's definition.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "en_memoria.h"
#include "numeros/evaluacion.h"

using dialogo::Extendido;

namespace {

// An extended value put into a formula as it stands, unrounded.
dialogo::expr::Constante intermedio(Extendido x) {
  // The pair holds the value and its binary64 rounding. They differ for a value such as 1 + 2^-60,
  // whose second member is 1.
  return {x, x.a_binario64()};
}

// Bit 63 is the leading one that the 80-bit format stores explicitly. Alone it is the significand
// 1.0, and a normal value must have it set.
constexpr std::uint64_t alto = std::uint64_t{1} << 63;
constexpr std::uint64_t todos = ~std::uint64_t{0};

// m * 2^(e - 63), m with its top bit set.
Extendido valor(int e, std::uint64_t m) {
  // The exponent bias is 16383, so e must lie in -16382 to 16383, giving fields 1 to 0x7ffe. The
  // sign bit then stays clear, and a negative value has to be made with the unary minus.
  return Extendido::desde_campos(static_cast<std::uint16_t>(e + 16383), m);
}
const Extendido uno = valor(0, alto);
const Extendido cero{};
// Negation flips the sign of a zero. Writing cero - cero instead would give +0, and the signed
// zero cases would lose their operand.
const Extendido menos_cero = -Extendido{};

// Sign and exponent, then significand, in hexadecimal: 1 is "3fff:8000000000000000". The tests
// compare this text rather than the values because == holds +0 and -0 equal and would hide a wrong
// sign.
std::string campos(Extendido x) {
  char texto[40];
  std::snprintf(texto, sizeof texto, "%04x:%016" PRIx64, x.signo_exponente(), x.significando());
  return texto;
}
std::string campos(int e, std::uint64_t m, bool negativo = false) {
  return campos(negativo ? -valor(e, m) : valor(e, m));
}
// Comparing the bits tells -0 from +0, which a comparison of floats would not.
std::uint32_t bits32(Extendido x) {
  const float f = x.a_binario32();
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
std::uint64_t bits64(Extendido x) {
  const double d = x.a_binario64();
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// A binary32 keeps 24 bits, so bit 40 of the significand is the last one kept and bit 39 is worth
// half a unit. With alto | 1ull << 39 the value is 1 + 2^-24, halfway between 0x3f800000 and
// 0x3f800001, and the even one wins. Subnormals have the fixed unit 2^-149, so fewer bits survive
// as the exponent falls.
TEST(Conversion, ToBinary32RoundsOnceToNearestEven) {
  const struct {
    const char* que;
    Extendido x;
    std::uint32_t bits;
  } casos[] = {
      {"tie, down to even", valor(0, alto | 1ull << 39), 0x3f800000},
      {"tie, up to even", valor(0, alto | 3ull << 39), 0x3f800002},
      {"just above a tie", valor(0, alto | 1ull << 39 | 1), 0x3f800001},
      {"just below a tie", valor(0, alto | ((1ull << 39) - 1)), 0x3f800000},
      // Through binary64 this would first drop the 2^-60 and then tie down.
      {"above a tie by less than binary64 keeps", valor(0, alto | 1ull << 39 | 1ull << 3),
       0x3f800001},
      {"least subnormal", valor(-149, alto), 0x00000001},
      {"half the least subnormal ties to zero", valor(-150, alto), 0x00000000},
      {"just above that", valor(-150, alto | 1), 0x00000001},
      {"1.5 subnormal units tie to 2", valor(-149, 3ull << 62), 0x00000002},
      {"2.5 subnormal units tie to 2", valor(-148, 5ull << 61), 0x00000002},
      {"largest subnormal", valor(-127, todos << 41), 0x007fffff},
      {"tie between largest subnormal and least normal", valor(-127, todos << 40), 0x00800000},
      {"just below that tie", valor(-127, (todos << 40) - 1), 0x007fffff},
      {"negative underflow to -0", -valor(-151, alto), 0x80000000},
      {"far below", valor(-16000, alto), 0x00000000},
      {"largest finite", valor(127, todos << 40), 0x7f7fffff},
      {"tie above the largest finite overflows", valor(127, todos << 39), 0x7f800000},
      {"just below that tie", valor(127, (todos << 39) - 1), 0x7f7fffff},
      {"2^128", valor(128, alto), 0x7f800000},
      {"negative overflow", -valor(200, alto), 0xff800000},
      {"-0", menos_cero, 0x80000000},
  };
  for (const auto& c : casos)
    EXPECT_EQ(bits32(c.x), c.bits) << c.que << ": " << campos(c.x);
}

TEST(Conversion, ToBinary64RoundsOnceToNearestEven) {
  const struct {
    const char* que;
    Extendido x;
    std::uint64_t bits;
  } casos[] = {
      {"tie, down to even", valor(0, alto | 1ull << 10), 0x3ff0000000000000},
      {"tie, up to even", valor(0, alto | 3ull << 10), 0x3ff0000000000002},
      {"just above a tie", valor(0, alto | 1ull << 10 | 1), 0x3ff0000000000001},
      {"least subnormal", valor(-1074, alto), 0x0000000000000001},
      {"half the least subnormal ties to zero", valor(-1075, alto), 0},
      {"1.5 subnormal units tie to 2", valor(-1074, 3ull << 62), 0x0000000000000002},
      {"tie between largest subnormal and least normal", valor(-1023, todos << 11),
       0x0010000000000000},
      {"negative underflow to -0", -valor(-1076, alto), 0x8000000000000000},
      {"largest finite", valor(1023, todos << 11), 0x7fefffffffffffff},
      {"tie above the largest finite overflows", valor(1023, todos << 10), 0x7ff0000000000000},
      {"2^1024", valor(1024, alto), 0x7ff0000000000000},
      {"-0", menos_cero, 0x8000000000000000},
  };
  for (const auto& c : casos)
    EXPECT_EQ(bits64(c.x), c.bits) << c.que << ": " << campos(c.x);
}

TEST(Conversion, FromBinaryIsExact) {
  // Arguments are given as bit patterns, so subnormals and -0 reach the constructor exactly as
  // written.
  const auto de32 = [](std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return campos(Extendido(f));
  };
  const auto de64 = [](std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return campos(Extendido(d));
  };
  // A subnormal binary32 is a normal value in the wider exponent range, so the conversion must
  // shift its leading one up to bit 63 and lower the exponent to match. Pattern 1 is 2^-149 and
  // becomes exponent -149 with significand alto.
  EXPECT_EQ(de32(0x00000001), campos(-149, alto));
  EXPECT_EQ(de32(0x007fffff), campos(-127, todos << 41));
  EXPECT_EQ(de32(0x80000000), campos(menos_cero));
  EXPECT_EQ(de32(0x3f800001), campos(0, alto | 1ull << 40));
  EXPECT_EQ(de32(0xff7fffff), campos(127, todos << 40, true));
  EXPECT_EQ(de64(0x0000000000000001), campos(-1074, alto));
  EXPECT_EQ(de64(0x000fffffffffffff), campos(-1023, todos << 12));
  EXPECT_EQ(de64(0x8000000000000000), campos(menos_cero));
  EXPECT_EQ(de64(0x7fefffffffffffff), campos(1023, todos << 11));
  EXPECT_EQ(campos(Extendido(std::int32_t{0})), campos(cero));
  EXPECT_EQ(campos(Extendido(std::int32_t{-1})), campos(0, alto, true));
  // The magnitude 2^31 does not fit in an int32_t, so a conversion that negated the argument in
  // its own type would overflow.
  EXPECT_EQ(campos(Extendido(std::numeric_limits<std::int32_t>::min())), campos(31, alto, true));
  // 32767 is fifteen ones, which land in bits 63 to 49, and its leading one is worth 2^14.
  EXPECT_EQ(campos(Extendido(std::int32_t{32767})), campos(14, 0x7fffull << 49));
}

// Under rounding to nearest, an exact cancellation gives +0, and a sum of zeros is -0 only when
// both terms count as negative. Products and quotients take the exclusive or of the signs, even
// when the result is zero.
TEST(Aritmetica, SignedZerosAsTheX87GivesThem) {
  const Extendido cinco(5.0);
  const struct {
    const char* que;
    Extendido resultado;
    Extendido esperado;
  } casos[] = {
      {"+0 + -0", cero + menos_cero, cero},
      {"-0 + -0", menos_cero + menos_cero, menos_cero},
      {"-0 - +0", menos_cero - cero, menos_cero},
      {"-0 - -0", menos_cero - menos_cero, cero},
      {"5 - 5", cinco - cinco, cero},
      {"-5 + 5", -cinco + cinco, cero},
      {"-5 - -5", -cinco - -cinco, cero},
      {"-0 + 5", menos_cero + cinco, cinco},
      {"5 + -0", cinco + menos_cero, cinco},
      {"-0 * 5", menos_cero * cinco, menos_cero},
      {"-0 * -5", menos_cero * -cinco, cero},
      {"0 * -5", cero * -cinco, menos_cero},
      {"-0 / 5", menos_cero / cinco, menos_cero},
      {"0 / -5", cero / -cinco, menos_cero},
      {"sqrt(-0)", Extendido::raiz(menos_cero), menos_cero},
      {"ceil(-0.5)", Extendido::techo(Extendido(-0.5)), menos_cero},
      {"ceil(-0)", Extendido::techo(menos_cero), menos_cero},
      {"ceil(+0)", Extendido::techo(cero), cero},
  };
  for (const auto& c : casos)
    EXPECT_EQ(campos(c.resultado), campos(c.esperado)) << c.que;
}

// Where the smaller operand is shifted 63 to 66 places, one sticky bit
// decides: a dropped borrow or sticky bit shows as one unit off.
TEST(Aritmetica, SumsAcrossExponentGapsNear64) {
  const Extendido uno_y_poco = valor(0, alto | 1);  // 1 + 2^-63
  const struct {
    const char* que;
    Extendido resultado;
    std::string esperado;
  } casos[] = {
      {"(1 + 2^-63) - 1.5 * 2^-65", uno_y_poco - valor(-65, 3ull << 62), campos(0, alto | 1)},
      {"1 - 2^-65 ties to 1", uno - valor(-65, alto), campos(0, alto)},
      {"1 - (2^-65 + 2^-128)", uno - valor(-65, alto | 1), campos(-1, todos)},
      {"1 - 1.5 * 2^-65", uno - valor(-65, 3ull << 62), campos(-1, todos)},
      {"1 - 2^-64", uno - valor(-64, alto), campos(-1, todos)},
      {"1 - 2^-130", uno - valor(-130, alto), campos(0, alto)},
      {"1 - 2^-66 * (2 - 2^-63)", uno - valor(-66, todos), campos(0, alto)},
      {"(1 + 2^-63) - 2^-64 ties to 1", uno_y_poco - valor(-64, alto), campos(0, alto)},
      {"(1 + 2^-63) + 2^-64 ties up", uno_y_poco + valor(-64, alto), campos(0, alto | 2)},
      {"1 + 2^-65", uno + valor(-65, alto), campos(0, alto)},
      {"1 + 2^-64 * (1 + 2^-63)", uno + valor(-64, alto | 1), campos(0, alto | 1)},
      {"(2 - 2^-63) + 2^-64 carries", valor(0, todos) + valor(-64, alto), campos(1, alto)},
      {"(1 + 2^-63) - 1 cancels", uno_y_poco - uno, campos(-63, alto)},
      {"(2 - 2^-63) - (2 - 2^-62)", valor(0, todos) - valor(0, todos - 1), campos(-63, alto)},
  };
  for (const auto& c : casos)
    EXPECT_EQ(campos(c.resultado), c.esperado) << c.que;
}

// Rounded once in extended, then once to single precision: with a wider
// extended the 2^-70 would survive the sum and break the tie upward.
TEST(Aritmetica, StoreAfterASumRoundsAsTheX87) {
  // The terms are 1 + 2^-24, a binary32 tie, and 2^-70, far below half of the extended unit 2^-63.
  // The sum drops the second term, and the store then ties to even and gives 1.
  const Extendido suma = valor(0, alto | 1ull << 39) + valor(-70, alto);
  EXPECT_EQ(bits32(suma), 0x3f800000u);
  dialogo::Real x;
  // The same sum again, through a formula assigned to a Real. 1.0 + 0x1p-24 is exact in binary64,
  // so the tie enters the formula intact.
  const Resultado r =
      corre("", [&] { x = intermedio(Extendido(1.0 + 0x1p-24)) + 0x1p-70; });
  EXPECT_EQ(r.estado, 0);
  std::uint32_t b;
  const float f = x.simple();
  std::memcpy(&b, &f, sizeof b);
  EXPECT_EQ(b, 0x3f800000u);
}

TEST(Aritmetica, TenToTheMinusSevenIsOneOverTenMillion) {
  // Exponent field 0x3fe7 is -24, and 2^-24 times about 1.678 is 10^-7. The low eleven bits of the
  // significand are not all zero, so no widened binary64 could have these fields.
  const std::string esperado = "3fe7:d6bf94d5e57a42bc";
  EXPECT_EQ(campos(uno / Extendido(1e7)), esperado);
  EXPECT_EQ(campos(dialogo::potencia(dialogo::diez, dialogo::exponente<-7>).valor()), esperado);
  // Not the binary64 constant 1e-7, widened.
  EXPECT_NE(campos(Extendido(1e-7)), esperado);
}

TEST(Aritmetica, PowersAreProductsOfTheBinary64Argument) {
  dialogo::Real x;
  x.guarda_simple(1.1f);
  const Extendido b(1.1f);
  EXPECT_EQ(campos(dialogo::potencia(x, dialogo::exponente<2>).valor()), campos(b * b));
  // The grouping matters because each product rounds. The square of a 24-bit significand needs at
  // most 48 bits and is exact here, so only the second product, of up to 72 bits, can round.
  EXPECT_EQ(campos(dialogo::potencia(x, dialogo::exponente<3>).valor()), campos((b * b) * b));
  // The base is rounded to binary64 first: 1 + 2^-60 becomes 1.
  const Extendido casi_uno = valor(0, alto | 8);
  // Cubing 1 + 2^-60 unrounded would give about 1 + 3 * 2^-60, with significand alto | 24, so a
  // base left in extended would show here.
  EXPECT_EQ(campos(dialogo::potencia(intermedio(casi_uno), dialogo::exponente<3>).valor()),
            campos(uno));
}

TEST(Aritmetica, ProductsAndQuotients) {
  // Several rows hang on what lies below the last kept bit. 1 / (2 - 2^-63) is 0.5 + 2^-65 and
  // about 2^-129 more. The unit there is 2^-64, so the first part alone would tie down to 0.5; the
  // remainder pushes it up to alto | 1.
  const struct {
    const char* que;
    Extendido resultado;
    std::string esperado;
  } casos[] = {
      {"1.5 * 1.5", Extendido(1.5) * Extendido(1.5), campos(1, 9ull << 60)},
      // A 127-bit product whose bit 63 decides a tie once shifted into place.
      {"(1 + 2^-63) * 1.5 ties up", valor(0, alto | 1) * Extendido(1.5),
       campos(0, 0xc000000000000002)},
      {"(2 - 2^-63)^2", valor(0, todos) * valor(0, todos), campos(1, todos - 1)},
      {"1 / 3", uno / Extendido(3.0), "3ffd:aaaaaaaaaaaaaaab"},
      {"2 / 3", Extendido(2.0) / Extendido(3.0), "3ffe:aaaaaaaaaaaaaaab"},
      {"(2 - 2^-63) / (1 + 2^-63)", valor(0, todos) / valor(0, alto | 1), campos(0, todos - 2)},
      {"1 / (2 - 2^-63)", uno / valor(0, todos), campos(-1, alto | 1)},
  };
  for (const auto& c : casos)
    EXPECT_EQ(campos(c.resultado), c.esperado) << c.que;
}

TEST(Aritmetica, SquareRoots) {
  // The order of the rows is part of the test, since the loop takes the roots one after another.
  // The repeated 4 must directly follow the first, another significand must come before the third
  // 4, and 16 must follow that one, having the same significand with another exponent.
  const struct {
    const char* que;
    Extendido x;
    std::string raiz;
  } casos[] = {
      {"4", Extendido(4.0), campos(1, alto)},
      {"4 again: the last root is kept", Extendido(4.0), campos(1, alto)},
      {"9 * 2^100", valor(103, 9ull << 60), campos(51, 3ull << 62)},
      {"4 after another", Extendido(4.0), campos(1, alto)},
      {"4 * 2^2: same significand, another exponent", Extendido(16.0), campos(2, alto)},
      {"(2^32 - 1)^2", valor(63, todos - (1ull << 33) + 2), campos(31, todos << 32)},
      {"least normal", valor(-16382, alto), campos(-8191, alto)},
      {"2", Extendido(2.0), "3fff:b504f333f9de6484"},
      {"3", Extendido(3.0), "3fff:ddb3d742c265539e"},
      {"0.5", Extendido(0.5), "3ffe:b504f333f9de6484"},
      {"1e7", Extendido(1e7), "400a:c5a4714bc9e97515"},
      // Just below 4: the root lies just below a midpoint and rounds down.
      {"4 - 2^-62", valor(1, todos), campos(0, todos)},
      {"odd significand, even exponent", valor(0, 0x8000010000000001),
       campos(0, 0x8000007fffffc001)},
      {"largest", valor(16383, todos), campos(8191, todos)},
      {"-0", menos_cero, campos(menos_cero)},
  };
  // The roots are taken here and not while the table is built, so the calls run in row order.
  for (const auto& c : casos)
    EXPECT_EQ(campos(Extendido::raiz(c.x)), c.raiz) << c.que;
}

TEST(Aritmetica, Ceiling) {
  const struct {
    const char* que;
    Extendido x;
    Extendido techo;
  } casos[] = {
      {"1.5", Extendido(1.5), Extendido(2.0)},
      {"-1.5", Extendido(-1.5), Extendido(-1.0)},
      {"0.3", Extendido(0.3), uno},
      {"-0.3", Extendido(-0.3), menos_cero},
      {"1 + 2^-63", valor(0, alto | 1), Extendido(2.0)},
      {"2^63 - 0.5 carries", valor(62, todos), valor(63, alto)},
      {"2^62 + 0.5", valor(62, alto | 1), valor(62, alto | 2)},
      {"2^64", valor(64, alto), valor(64, alto)},
      {"tiny", valor(-4000, alto), uno},
      {"minus tiny", -valor(-4000, alto), menos_cero},
      {"7", Extendido(7.0), Extendido(7.0)},
      {"-7.25", Extendido(-7.25), Extendido(-7.0)},
  };
  for (const auto& c : casos)
    EXPECT_EQ(campos(Extendido::techo(c.x)), campos(c.techo)) << c.que;
}

TEST(Comparacion, OrdersAsTheValues) {
  const Extendido uno_y_poco = valor(0, alto | 1);
  // orden is the sign of x compared with y. For negative values the larger magnitude is the lesser
  // value, and between 2^5 and 2^5 - 2^-59 the exponent must decide before the significand, which
  // is larger in the lesser value.
  const struct {
    const char* que;
    Extendido x, y;
    int orden;
  } casos[] = {
      {"+0, -0", cero, menos_cero, 0},
      {"-0, tiny", menos_cero, valor(-16382, alto), -1},
      {"-tiny, +0", -valor(-16382, alto), cero, -1},
      {"-2, -1", Extendido(-2.0), Extendido(-1.0), -1},
      {"1, 1 + 2^-63", uno, uno_y_poco, -1},
      {"-1, -(1 + 2^-63)", -uno, -uno_y_poco, 1},
      {"2^5, 2^5 - 2^-59", valor(5, alto), valor(4, todos), 1},
      {"equal", uno_y_poco, valor(0, alto | 1), 0},
  };
  // All six operators are checked against the same orden, so one that disagrees with the others
  // shows by itself.
  for (const auto& c : casos) {
    EXPECT_EQ(c.x < c.y, c.orden < 0) << c.que;
    EXPECT_EQ(c.x <= c.y, c.orden <= 0) << c.que;
    EXPECT_EQ(c.x == c.y, c.orden == 0) << c.que;
    EXPECT_EQ(c.x != c.y, c.orden != 0) << c.que;
    EXPECT_EQ(c.x > c.y, c.orden > 0) << c.que;
    EXPECT_EQ(c.x >= c.y, c.orden >= 0) << c.que;
  }
}

// What the type does not model ends the session with the fault the x87 unit
// would raise, at once or at the value's next use.
TEST(FueraDelModelo, EndsTheSessionWithAFault) {
  // The largest value, 2^16384 - 2^16320. Its unit is 2^16320, so adding 2^16319 makes a tie that
  // rounds up to 2^16384, out of range.
  const Extendido mayor = valor(16383, todos);
  // The least normal value. Subtracting it from its upper neighbour leaves 2^-16445, which only a
  // subnormal could hold.
  const Extendido menor = valor(-16382, alto);
  const float infinito = std::numeric_limits<float>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* que;
    // Each operation is wrapped in a function so that it runs inside corre. Evaluated while the
    // table is built, its fault would strike the test itself.
    std::function<Extendido()> operacion;
    const char* fallo;
  } casos[] = {
      {"product beyond the range", [&] { return mayor * Extendido(2.0); }, "Overflow"},
      {"sum beyond the range", [&] { return mayor + mayor; }, "Overflow"},
      {"rounding up past the range", [&] { return mayor + valor(16319, alto); }, "Overflow"},
      {"quotient below the range", [&] { return menor / Extendido(4.0); }, "Denormal"},
      {"product below the range", [&] { return menor * valor(-1, alto); }, "Denormal"},
      {"cancellation below the range", [&] { return valor(-16382, alto | 1) - menor; }, "Denormal"},
      {"infinite binary32", [&] { return Extendido(infinito); }, "Overflow"},
      {"NaN binary64", [&] { return Extendido(nan); }, "Domain"},
      {"extended subnormal fields", [] { return Extendido::desde_campos(0, 1); }, "Denormal"},
      {"square root of -1", [] { return Extendido::raiz(Extendido(-1.0)); }, "Domain"},
      {"1 / 0", [] { return Extendido(1.0) / Extendido{}; }, "Divide by 0"},
      {"0 / -0", [] { return Extendido{} / -Extendido{}; }, "Domain"},
  };
  for (const auto& c : casos) {
    const Resultado r = corre("", [&] {
      static_cast<void>(c.operacion());
      // This output must never appear: the empty salida expected below shows that the run stopped
      // at the operation and did not carry on past it.
      dialogo::muestra("sigue", 0);
    });
    EXPECT_EQ(r.estado, 1) << c.que;
    EXPECT_EQ(r.salida, "") << c.que;
    EXPECT_EQ(r.errores, std::string("Floating point error: ") + c.fallo + ".\n") << c.que;
  }
  // Just inside the range at both ends.
  const Resultado r = corre("", [&] {
    // This product is 2^16383, still within the top exponent, and the quotient after it is exactly
    // 2^-16382, the least normal value.
    static_cast<void>(valor(16382, alto) * Extendido(2.0));
    static_cast<void>(valor(-16381, alto) / Extendido(2.0));
    // 2^16318 is a quarter of the unit of mayor, so the sum rounds back to mayor instead of
    // overflowing as it does with 2^16319.
    static_cast<void>(mayor + valor(16318, alto));
  });
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.errores, "");
}

}  // namespace
