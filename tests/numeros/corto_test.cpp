// The working's shortest decimals against the standard library's shortest
// round trip, where the library has one: the same digits, written by the
// rule that picks plain digits or an exponent.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "numeros/campos.h"
#include "numeros/desarrollo.h"

#ifndef PRUEBA_CORTOS
#define PRUEBA_CORTOS 1000000
#endif

namespace {

template <class T>
std::string propio(T x) {
  char texto[dialogo::desarrollo::max_corto];
  return std::string(texto, dialogo::desarrollo::escribe_corto(x, texto));
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

// The library's shortest digits, in scientific form, then in plain digits
// when the exponent lies in [-5, 14]. Not its fixed form: for a binary32
// from 2^24 up that writes the value exactly ("99999997952" for 1e11f),
// not its shortest digits.
template <class T>
std::string de_la_biblioteca(T x) {
  char texto[64];
  const std::to_chars_result r =
      std::to_chars(texto, texto + sizeof texto, x, std::chars_format::scientific);
  const std::string cientifica(texto, r.ptr);
  const std::size_t e = cientifica.find('e');
  if (e == std::string::npos) return cientifica;
  const int exponente = std::stoi(cientifica.substr(e + 1));
  if (exponente < -5 || exponente > 14) return cientifica;
  std::string signo, cifras;
  for (const char c : cientifica.substr(0, e)) {
    if (c == '-') signo = "-";
    if (c >= '0' && c <= '9') cifras += c;
  }
  if (exponente < 0) return signo + "0." + std::string(-exponente - 1, '0') + cifras;
  const auto enteras = static_cast<std::size_t>(exponente) + 1;
  if (cifras.size() <= enteras) return signo + cifras + std::string(enteras - cifras.size(), '0');
  return signo + cifras.substr(0, enteras) + "." + cifras.substr(enteras);
}

template <class T, class Bits>
void compara_al_azar(std::uint64_t semilla) {
  std::mt19937_64 azar(semilla);
  for (long i = 0; i < PRUEBA_CORTOS; ++i) {
    const auto bits = static_cast<Bits>(azar());
    const T x = dialogo::campos::de_bits<T>(bits);
    if (x != x) continue;
    ASSERT_EQ(propio(x), de_la_biblioteca(x)) << std::hex << static_cast<std::uint64_t>(bits);
  }
}

TEST(Corto, RandomBinary32AsTheLibrary) {
  compara_al_azar<float, std::uint32_t>(1);
}

TEST(Corto, RandomBinary64AsTheLibrary) {
  compara_al_azar<double, std::uint64_t>(2);
}

// Where the interval around the value is lopsided (a power of two), at the
// ends of the ranges, and around the change from plain digits to exponent.
TEST(Corto, EdgesAsTheLibrary) {
  for (int e = -149; e <= 127; ++e) {
    const float x = std::ldexp(1.0f, e);
    for (const float y : {x, std::nextafter(x, 0.0f), std::nextafter(x, INFINITY)}) {
      ASSERT_EQ(propio(y), de_la_biblioteca(y)) << y;
    }
  }
  for (int e = -1074; e <= 1023; ++e) {
    const double x = std::ldexp(1.0, e);
    for (const double y : {x, std::nextafter(x, 0.0), std::nextafter(x, INFINITY)}) {
      ASSERT_EQ(propio(y), de_la_biblioteca(y)) << y;
    }
  }
  for (int k = -8; k <= 17; ++k) {
    const double x = std::pow(10.0, k);
    for (const double y : {x, std::nextafter(x, 0.0), std::nextafter(x, INFINITY), -x}) {
      ASSERT_EQ(propio(y), de_la_biblioteca(y)) << y;
      ASSERT_EQ(propio(static_cast<float>(y)), de_la_biblioteca(static_cast<float>(y))) << y;
    }
  }
  for (const double y : {DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 0.0, -0.0, 0.056, 196.85039}) {
    ASSERT_EQ(propio(y), de_la_biblioteca(y)) << y;
  }
}

#else

TEST(Corto, AsTheLibrary) {
  GTEST_SKIP() << "this standard library has no shortest to_chars for binary floating point";
}

#endif

}  // namespace
