// Any binary64 in fixed notation with six decimals, by both of the writer's
// roads, against results written out here and against the platform's
// "%.6f" and to_chars.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeros/decimal.h"

namespace {

// By the exact road alone.
std::string exacto(double x) {
  char cifras[dialogo::decimal::max_fijo];
  return std::string(cifras, dialogo::decimal::escribe_fijo_exacto(x, cifras));
}

// The platform's two writers, which agree with each other, for a value that is
// not a zero: a negative zero is written without its sign here.
void compara_con_la_biblioteca(double x) {
  char esperado[400];
  std::snprintf(esperado, sizeof esperado, "%.6f", x);
  const std::string t = exacto(x);
  ASSERT_EQ(t, esperado) << std::hexfloat << x;
  // Not every standard library writes floating point with to_chars.
#if defined(__cpp_lib_to_chars)
  const auto r =
      std::to_chars(esperado, esperado + sizeof esperado, x, std::chars_format::fixed, 6);
  ASSERT_EQ(t, std::string(esperado, r.ptr)) << std::hexfloat << x;
#endif
}

double de_bits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// Written out here, so that they hold whatever the platform's library does.
TEST(FijoExacto, PinnedResults) {
  const std::string maximo =
      "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
      "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
      "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
      "168738177180919299881250404026184124858368";
  const struct {
    double x;
    std::string texto;
  } casos[] = {
      {0.0, "0.000000"},
      {-0.0, "0.000000"},
      {0x1p-1074, "0.000000"},
      {-0x1p-1074, "-0.000000"},  // rounds to zero, keeps its sign
      {-4.9e-7, "-0.000000"},
      {0.1, "0.100000"},
      {5e-7, "0.000000"},  // just below 5 x 10^-7 in binary
      {5.000000000000001e-7, "0.000001"},
      {1.5e-6, "0.000002"},
      {0.0078125, "0.007812"},  // exact ties, to even
      {0.0234375, "0.023438"},
      {0x1p40, "1099511627776.000000"},
      {0x1p40 + 0x1p-7, "1099511627776.007812"},
      {-(0x1p40 + 3 * 0x1p-7), "-1099511627776.023438"},
      {0x1p46 - 0x1p-7, "70368744177663.992188"},
      {1e23, "99999999999999991611392.000000"},
      {DBL_MAX, maximo + ".000000"},
      {-DBL_MAX, "-" + maximo + ".000000"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(exacto(caso.x), caso.texto) << std::hexfloat << caso.x;
  }
}

// Any sign, significand and exponent, from the subnormals to the largest.
TEST(FijoExacto, AgreesWithTheLibraryOnRandomDoubles) {
  std::mt19937_64 azar(20261224);
  for (int k = 0; k < 100000; ++k) {
    const std::uint64_t campo = azar() % 2047;
    const double x = de_bits((azar() & 0x800fffffffffffffu) | campo << 52);
    if (x != 0) compara_con_la_biblioteca(x);
  }
}

// The ties at the sixth decimal that binary64 can hold are the odd multiples
// of 2^-7, up to 2^46; of every size, with the least and the greatest
// significands among them.
TEST(FijoExacto, ExactTiesGoToEven) {
  std::mt19937_64 azar(3);
  std::vector<double> valores;
  for (int largo = 1; largo <= 53; ++largo) {
    const std::uint64_t alto = std::uint64_t{1} << (largo - 1);
    valores.push_back(std::ldexp(static_cast<double>(alto | 1), -7));
    valores.push_back(std::ldexp(static_cast<double>(alto | (alto - 1)), -7));
    for (int k = 0; k < 400; ++k)
      valores.push_back(std::ldexp(static_cast<double>(alto | (azar() & (alto - 1)) | 1), -7));
  }
  for (const double x : valores) {
    compara_con_la_biblioteca(x);
    compara_con_la_biblioteca(-x);
  }
}

// The top of the range, where the integer part has 309 digits, and every
// power of two, whose digits run the whole way.
TEST(FijoExacto, LargestDoublesAndPowersOfTwo) {
  const std::uint64_t mayor = 0x7fefffffffffffffu;
  for (std::uint64_t k = 0; k < 2000; ++k)
    compara_con_la_biblioteca(de_bits(mayor - k));
  for (int e = -1074; e <= 1023; ++e) {
    const double x = std::ldexp(1.0, e);
    compara_con_la_biblioteca(x);
    compara_con_la_biblioteca(-x);
    const double abajo = std::nextafter(x, 0.0);
    if (abajo != 0) compara_con_la_biblioteca(abajo);
    compara_con_la_biblioteca(std::nextafter(x, DBL_MAX));
  }
}

// The writer keeps a faster road below 2^40 and hands larger values over to
// the exact one; on both sides of the border the two must write the same.
TEST(FijoExacto, BorderWithTheDialoguesFastRange) {
  std::vector<double> valores;
  double x = 0x1p40;
  for (int k = 0; k < 3000; ++k)
    x = std::nextafter(x, 0.0);
  for (int k = 0; k < 6000; ++k, x = std::nextafter(x, DBL_MAX))
    valores.push_back(x);
  for (const double y : valores) {
    for (const double v : {y, -y}) {
      char cifras[dialogo::decimal::max_fijo];
      const std::string escrito(cifras, dialogo::decimal::escribe_fijo(v, cifras));
      ASSERT_EQ(escrito, exacto(v)) << std::hexfloat << v;
      compara_con_la_biblioteca(v);
    }
  }
}

// The writer every result goes through, both roads.
std::string fijo(double x) {
  char cifras[dialogo::decimal::max_fijo];
  return std::string(cifras, dialogo::decimal::escribe_fijo(x, cifras));
}

TEST(Fijo, SixDecimalsRoundedToNearest) {
  const struct {
    double x;
    const char* texto;
  } casos[] = {
      {2.0, "2.000000"},
      {-0.25, "-0.250000"},
      {1234.5, "1234.500000"},
      {0.5, "0.500000"},
      {0.0000004, "0.000000"},
      {0.0000006, "0.000001"},
      {0.9999996, "1.000000"},
      {-2.5e-7, "-0.000000"},  // a negative value keeps its sign
      {-0.0000001, "-0.000000"},
      {0.0, "0.000000"},
      {-0.0, "0.000000"},               // a negative zero does not
      {65536.0078125, "65536.007812"},  // exact tie: to even, down
      {65536.0234375, "65536.023438"},  // exact tie: to even, up
      {1e20, "100000000000000000000.000000"},
      {static_cast<double>(FLT_MAX), "340282346638528859811704183484516925440.000000"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(fijo(caso.x), caso.texto) << caso.x;
  }
}

// Values below 2^40 take a faster road than larger ones; both must write
// what "%f" writes. Exact ties (odd multiples of 1/128 are ties at the sixth
// decimal), random bit patterns up to just past 2^40, and the border itself.
TEST(Fijo, AgreesWithPrintfOnBothSidesOfTheFastRange) {
  std::vector<double> valores;
  for (int k = -5000; k <= 5000; ++k)
    valores.push_back(k / 128.0);
  for (int k = 0; k < 1000; ++k)
    valores.push_back(std::ldexp(2 * k + 1, 33) / 128.0);
  std::mt19937_64 azar(20261222);
  for (int k = 0; k < 100000; ++k) {
    // Any sign and mantissa, exponents from subnormal up to 2^42.
    const std::uint64_t campo = azar() % (1023 + 43);
    const std::uint64_t b = (azar() & 0x800fffffffffffffu) | (campo << 52);
    double x;
    std::memcpy(&x, &b, sizeof x);
    valores.push_back(x);
  }
  for (double borde : {0x1p40, 0x1p40 - 0x1p-12, 0x1p40 + 0x1p-12, 0x1p-20, 5e-7, 4.999999e-7}) {
    valores.push_back(borde);
    valores.push_back(-borde);
  }
  for (const double x : valores) {
    char esperado[400];
    std::snprintf(esperado, sizeof esperado, "%f", x == 0 ? 0.0 : x);
    ASSERT_EQ(fijo(x), esperado) << std::hexfloat << x;
  }
}

TEST(Fijo, LargestBinary64Fits) {
  const std::string t = fijo(-DBL_MAX);
  EXPECT_EQ(t.size(), 1 + 309 + 7u);
  EXPECT_EQ(t.substr(0, 5), "-1797");
}

// The value takes the place of the placeholder; every other character,
// percent signs included, is written as it stands, then the pad.

}  // namespace
