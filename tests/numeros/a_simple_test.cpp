// Decimal digits and a power of ten to binary32, against results written out
// here and against the platform's strtof, over generated inputs that reach
// every binade, both ends of the range and the ties between neighbours.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numeros/decimal.h"

namespace {

std::uint32_t bits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

std::uint32_t convierte(const std::string& cifras, long long e) {
  return bits(dialogo::decimal::a_simple(cifras, e));
}

std::uint32_t strtof_de(const std::string& cifras, long long e) {
  const std::string texto = cifras + "e" + std::to_string(e);
  return bits(std::strtof(texto.c_str(), nullptr));
}

// Decimal text times a small factor, digit by digit: slow, and plainly right.
std::string por(const std::string& cifras, std::uint64_t f) {
  std::string r(cifras.size(), '0');
  std::uint64_t acarreo = 0;
  for (std::size_t k = cifras.size(); k-- > 0;) {
    acarreo += static_cast<std::uint64_t>(cifras[k] - '0') * f;
    r[k] = static_cast<char>('0' + acarreo % 10);
    acarreo /= 10;
  }
  for (; acarreo != 0; acarreo /= 10)
    r.insert(r.begin(), static_cast<char>('0' + acarreo % 10));
  return r;
}

// One less in the last digit, borrowing through zeros.
std::string menos_uno(std::string cifras) {
  std::size_t k = cifras.size() - 1;
  for (; cifras[k] == '0'; --k)
    cifras[k] = '9';
  --cifras[k];
  return cifras;
}

// The midpoint between the binary32 with encoding `codigo` and the next one
// up, in full: value = cifras x 10^exponente.
struct Decimal {
  std::string cifras;
  long long exponente;
};
Decimal punto_medio(std::uint32_t codigo) {
  const std::uint32_t campo = codigo >> 23;
  std::uint64_t m = codigo & 0x7fffff;
  int e = -149;  // x = m x 2^e
  if (campo != 0) {
    m |= 0x800000;
    e = static_cast<int>(campo) - 150;
  }
  // The midpoint is (2m + 1) x 2^(e - 1).
  Decimal d{std::to_string(2 * m + 1), 0};
  for (int k = e - 1; k > 0; --k)
    d.cifras = por(d.cifras, 2);
  for (int k = e - 1; k < 0; ++k) {
    d.cifras = por(d.cifras, 5);
    --d.exponente;
  }
  return d;
}

// Written out here, so that they hold whatever the platform's library does.
TEST(ASimple, PinnedResults) {
  // 2^-150, half the least subnormal, and the midpoint between the largest
  // subnormal and the least normal, 2^-126 - 2^-150, both times 10^150.
  const std::string medio_subnormal =
      "7006492321624085354618647916449580656401309709382578858785341419448955413429303007433190"
      "94181060791015625";
  const std::string medio_normal =
      "1175494280757364291727882991035766513322858992758990427682963118425003064965173038558532"
      "4256680905818939208984375";
  const struct {
    std::string cifras;
    long long exponente;
    std::uint32_t esperado;
  } casos[] = {
      {"1", 0, 0x3f800000},
      {"1", -1, 0x3dcccccd},
      {"7038531", -32, 0x15ae43fd},
      {"16777217", 0, 0x4b800000},  // a tie: to even, down
      {"16777219", 0, 0x4b800002},  // a tie: to even, up
      {"0016777219", 0, 0x4b800002},
      // 2^128 - 2^103, midway from the largest finite value to 2^128.
      {"340282356779733661637539395458142568448", 0, 0x7f800000},
      {"340282356779733661637539395458142568447", 0, 0x7f7fffff},
      {"3402823567797336616375393954581425684479999", -4, 0x7f7fffff},
      {"1", 39, 0x7f800000},
      {"1", 100000, 0x7f800000},
      {medio_subnormal, -150, 0x00000000},
      {medio_subnormal + "1", -151, 0x00000001},
      {menos_uno(medio_subnormal + "0"), -151, 0x00000000},
      {por(medio_subnormal, 3), -150, 0x00000002},  // a tie: to even, up
      {"1", -45, 0x00000001},
      {"1", -46, 0x00000000},
      {"1", -100000, 0x00000000},
      {medio_normal, -150, 0x00800000},  // a tie: to the even least normal
      {std::string(256, '9'), -293, 0x02081cea},
      {std::string(256, '9'), -218, 0x7e967699},
      {"", 0, 0},
      {"000", 5, 0},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(convierte(caso.cifras, caso.exponente), caso.esperado)
        << caso.cifras << "e" << caso.exponente;
  }
}

// Every midpoint is a tie that goes to the even neighbour; the least excess
// or shortfall in its ~120th digit decides it. Midpoints in every binade,
// subnormals and the overflow threshold included, with the smallest and
// largest significands of each, and more at random.
TEST(ASimple, MidpointsAndTheirNeighboursInTheLastDigit) {
  // The platform's strtof checks the midpoints themselves only where it
  // rounds them right: MinGW-w64's reads the one between the two least
  // subnormals, written with 120 digits, as the least normal number.
  const bool referencia = [] {
    Decimal d = punto_medio(1);
    const std::size_t ceros = 120 - d.cifras.size();
    d.cifras.append(ceros, '0');
    return strtof_de(d.cifras, d.exponente - static_cast<long long>(ceros)) == 2;
  }();
  if (!referencia) std::printf("note: the C library's strtof is no reference for midpoints\n");
  std::vector<std::uint32_t> codigos;
  for (std::uint32_t campo = 0; campo < 255; ++campo) {
    for (std::uint32_t m : {0u, 1u, 2u, 0x7ffffeu, 0x7fffffu})
      codigos.push_back(campo << 23 | m);
  }
  std::mt19937 azar(41);
  for (int k = 0; k < 1500; ++k)
    codigos.push_back(azar() % 0x7f800000u);

  for (const std::uint32_t codigo : codigos) {
    Decimal d = punto_medio(codigo);
    // At least one zero appended, so that one unit in the last place is a
    // sliver of the spacing between neighbours.
    const std::size_t ceros = d.cifras.size() < 120 ? 120 - d.cifras.size() : 1;
    d.cifras.append(ceros, '0');
    d.exponente -= static_cast<long long>(ceros);
    std::string encima = d.cifras;
    encima.back() = '1';
    const struct {
      std::string cifras;
      std::uint32_t esperado;
    } casos[] = {
        {d.cifras, (codigo & 1) == 0 ? codigo : codigo + 1},
        {encima, codigo + 1},
        {menos_uno(d.cifras), codigo},
    };
    for (const auto& caso : casos) {
      SCOPED_TRACE(caso.cifras + "e" + std::to_string(d.exponente));
      ASSERT_EQ(convierte(caso.cifras, d.exponente), caso.esperado);
      if (referencia) {
        ASSERT_EQ(strtof_de(caso.cifras, d.exponente), caso.esperado);
      }
    }
  }
}

// Digit strings of every length up to the kept maximum, some with long runs
// of zeros or nines or leading zeros, with exponents that put the value
// anywhere from below half the least subnormal to beyond the overflow
// threshold, and a few as far out as the caller lets exponents go.
TEST(ASimple, AgreesWithStrtofOnRandomDigitStrings) {
  std::mt19937_64 azar(20261223);
  auto cifras_al_azar = [&](std::size_t n) {
    std::string t(n, '0');
    for (char& c : t)
      c = static_cast<char>('0' + azar() % 10);
    if (t[0] == '0') t[0] = static_cast<char>('1' + azar() % 9);
    if (azar() % 4 == 0) {
      const std::size_t desde = azar() % n;
      const std::size_t largo = azar() % (n - desde + 1);
      t.replace(desde, largo, largo, azar() % 2 == 0 ? '0' : '9');
      if (t[0] == '0') t[0] = '1';
    }
    if (azar() % 16 == 0) t.insert(0, azar() % 4 + 1, '0');
    return t;
  };
  for (int k = 0; k < 60000; ++k) {
    const std::size_t n = 1 + azar() % dialogo::decimal::max_cifras;
    const std::string t = cifras_al_azar(n);
    long long e;
    if (azar() % 16 == 0) {
      e = static_cast<long long>(azar() % 200001) - 100000;
    } else {
      // The power of ten just above the value, from 10^-50 to 10^42.
      e = static_cast<long long>(azar() % 93) - 50 - static_cast<long long>(n);
    }
    ASSERT_EQ(convierte(t, e), strtof_de(t, e)) << t << "e" << e;
  }
}

// Past the kept digits only whether some digit in the rest is nonzero
// counts: a tie and the values a sliver above and below it, with the sliver
// anywhere from the first digit past the kept ones to the 700th.
TEST(ASimple, DigitsBeyondTheKeptOnes) {
  std::mt19937_64 azar(7);
  for (const std::uint32_t codigo : {0x00000002u, 0x3f800000u, 0x3f800001u, 0x7f7ffffeu}) {
    const Decimal medio = punto_medio(codigo);
    const std::size_t ceros = 400 - medio.cifras.size();
    const std::string largo = medio.cifras + std::string(ceros, '0');
    const long long e = medio.exponente - static_cast<long long>(ceros);
    const std::uint32_t al_par = (codigo & 1) == 0 ? codigo : codigo + 1;
    for (int k = 0; k < 500; ++k) {
      const bool debajo = azar() % 2 == 0;
      std::string t = debajo ? menos_uno(largo) : largo;
      // Below the tie the digits past it are nines: a smaller one keeps it
      // below; above it, one nonzero digit anywhere lifts it.
      if (azar() % 2 == 0)
        t[dialogo::decimal::max_cifras + azar() % 144] = static_cast<char>('0' + azar() % 9);
      const std::size_t cola = azar() % 300;
      t.append(cola, debajo ? '9' : '0');
      if (!debajo && azar() % 2 == 0) t.back() = static_cast<char>('1' + azar() % 9);
      const long long x = e - static_cast<long long>(cola);
      const bool sube =
          !debajo && t.find_first_not_of('0', medio.cifras.size()) != std::string::npos;
      const std::uint32_t esperado = debajo ? codigo : sube ? codigo + 1 : al_par;
      SCOPED_TRACE(t + "e" + std::to_string(x));
      ASSERT_EQ(convierte(t, x), esperado);
      ASSERT_EQ(strtof_de(t, x), esperado);
    }
  }
}

}  // namespace
