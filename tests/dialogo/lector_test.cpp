// The number readers: what they take, what they leave unread, how they round,
// and how they end a session.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "en_memoria.h"

using dialogo::Real;

namespace {

std::uint32_t bits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Two real reads in a row: the first shows what is taken, the second what
// was left unread. A token that is not a number, whole, takes its line with it.
struct CasoReal {
  const char* entrada;
  float primero;
  float segundo;
  int avisos;  // notices of an invalid entry
};

const CasoReal casos_reales[] = {
    {"3 4", 3.0f, 4.0f, 0},
    {"+3\n-4", 3.0f, -4.0f, 0},
    {" \t\r\n\v\f-.5 5.", -0.5f, 5.0f, 0},
    {"1e3 1E-2", 1000.0f, 0.01f, 0},
    {"2.5e+1\n7", 25.0f, 7.0f, 0},
    {"7\r\n8\r\n", 7.0f, 8.0f, 0},
    {"007 8", 7.0f, 8.0f, 0},
    // A number glued to anything else is no number: never half-read.
    {"3,7\n8 9", 8.0f, 9.0f, 1},
    {"5kg\n7 8", 7.0f, 8.0f, 1},
    {"2300-2400\n7 8", 7.0f, 8.0f, 1},
    {"1..2\n7 8", 7.0f, 8.0f, 1},
    {"1.5.5\n7 8", 7.0f, 8.0f, 1},
    {"0x10\n7 8", 7.0f, 8.0f, 1},
    // An exponent marker needs its digits.
    {"1e\n7 8", 7.0f, 8.0f, 1},
    {"1e+\n7 8", 7.0f, 8.0f, 1},
    {"1e+x\n7 8", 7.0f, 8.0f, 1},
    {"1e-\n7 8", 7.0f, 8.0f, 1},
    // What strtof would take beyond decimal notation is no number here.
    {"inf\n7 8", 7.0f, 8.0f, 1},
    {"nan\n7 8", 7.0f, 8.0f, 1},
    {"+\n.\n-.e1\n7 8", 7.0f, 8.0f, 3},
    // The rest of a rejected line goes with it, whatever it holds; a lone CR
    // does not end the line.
    {"abc 5 6\n7 8", 7.0f, 8.0f, 1},
    {"3,7\r5\n7 8", 7.0f, 8.0f, 1},
    // The second read meets the invalid token: the first keeps its number.
    {"7 8x 9\n10", 7.0f, 10.0f, 1},
};

class Reales : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Reales, TakeTheLongestPrefixAndLeaveTheRest) {
  const std::size_t trozo = GetParam();
  for (const CasoReal& caso : casos_reales) {
    Real a, b;
    const Resultado r = corre(
        caso.entrada,
        [&] {
          dialogo::lee_real(a);
          dialogo::lee_real(b);
        },
        trozo);
    SCOPED_TRACE(caso.entrada);
    EXPECT_EQ(r.estado, 0);
    EXPECT_EQ(a.simple(), caso.primero);
    EXPECT_EQ(b.simple(), caso.segundo);
    EXPECT_EQ(r.errores, avisos(caso.avisos));
    EXPECT_EQ(r.salida, "");
  }
}

// Input handed over one byte at a time must read the same as in one piece.
INSTANTIATE_TEST_SUITE_P(Trozos, Reales, ::testing::Values(1, 2, 3, 65536));

TEST(Reales, NulInTheMiddleOfALine) {
  const std::string entrada("\0 9\n7 8", 7);
  Real a, b;
  const Resultado r = corre(entrada, [&] {
    dialogo::lee_real(a);
    dialogo::lee_real(b);
  });
  EXPECT_EQ(a.simple(), 7.0f);
  EXPECT_EQ(b.simple(), 8.0f);
  EXPECT_EQ(r.errores, no_valido);
}

// Correct rounding to binary32, as strtof gives it on the same digits.
TEST(Reales, RoundCorrectlyToSinglePrecision) {
  const std::string ceros(250, '0');
  const std::vector<std::string> textos = {
      "16777217",                 // a tie: to even, down
      "16777219",                 // a tie: to even, up
      "16777217." + ceros,        // a tie after many zeros
      "16777217." + ceros + "1",  // just above the tie, 250 digits on
      "0.1",
      "3.4028235e38",
      "1e-38",
      "1e-40",  // subnormal, stored as it is
      "1e-50",  // underflows to zero
      "-0",
      "0." + ceros + "1e250",
      std::string(300, '9') + "e-300",
      "0.000000000000000000000000000000000000000000701",
  };
  for (const std::string& texto : textos) {
    Real x;
    const Resultado r = corre(texto, [&] { dialogo::lee_real(x); });
    SCOPED_TRACE(texto);
    EXPECT_EQ(r.estado, 0);
    EXPECT_EQ(bits(x.simple()), bits(std::strtof(texto.c_str(), nullptr)));
  }
}

// Short entries take a faster road than long ones; both must round as
// strtof does. A fixed-seed sweep over digit counts, point positions and
// exponents around the border between the two roads.
TEST(Reales, ShortAndLongEntriesRoundAlike) {
  std::mt19937_64 azar(20261222);
  std::vector<std::string> textos;
  for (int k = 0; k < 20000; ++k) {
    const int n = 1 + static_cast<int>(azar() % 10);
    std::string t;
    if (azar() % 4 == 0) t += '-';
    for (int i = 0; i < n; ++i)
      t += static_cast<char>('0' + azar() % 10);
    if (azar() % 2 == 0) t.insert(t.size() - azar() % (n + 1), ".");
    if (azar() % 2 == 0) t += "e" + std::to_string(static_cast<int>(azar() % 27) - 13);
    textos.push_back(t);
  }
  std::string entrada;
  for (const std::string& t : textos)
    entrada += t + '\n';
  std::vector<float> leidos;
  const Resultado r = corre(entrada, [&] {
    for (std::size_t i = 0; i < textos.size(); ++i) {
      Real x;
      dialogo::lee_real(x);
      leidos.push_back(x.simple());
    }
  });
  ASSERT_EQ(r.estado, 0);
  ASSERT_EQ(r.errores, "");
  ASSERT_EQ(leidos.size(), textos.size());
  for (std::size_t i = 0; i < textos.size(); ++i) {
    EXPECT_EQ(bits(leidos[i]), bits(std::strtof(textos[i].c_str(), nullptr))) << textos[i];
  }
}

TEST(Reales, MagnitudeBeyondSinglePrecisionIsAnOverflow) {
  const std::vector<std::string> textos = {"3.5e38", "-1e39", "1e99999999999999999999",
                                           std::string(1000000, '7')};
  for (const std::string& texto : textos) {
    Real x;
    const Resultado r = corre("\n" + texto + "\n", [&] {
      dialogo::muestra("antes", 0);
      dialogo::lee_real(x);
      dialogo::muestra("después", 0);
    });
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(r.salida, "antes");
    EXPECT_EQ(r.errores, "Floating point error: Overflow.\n");
  }
}

TEST(Reales, HugeNegativeExponentAndLongFractionsAreZero) {
  Real a, b;
  const std::string largo = "0." + std::string(1000000, '0') + "1";
  const Resultado r = corre("1e-99999999999999999999 " + largo + "\n", [&] {
    a = 5.0;
    b = 5.0;
    dialogo::lee_real(a);
    dialogo::lee_real(b);
  });
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(a.simple(), 0.0f);
  EXPECT_EQ(b.simple(), 0.0f);
}

struct CasoEntero {
  const char* entrada;
  std::int16_t primero;
  float despues;  // a real read next
  int avisos;
};

const CasoEntero casos_enteros[] = {
    {"32767 1", 32767, 1.0f, 0},
    {"-32768 1", -32768, 1.0f, 0},
    {"+7 1", 7, 1.0f, 0},
    {"07\t1", 7, 1.0f, 0},
    // A count of "2.5" is not 2 readings followed by ".5".
    {"2.5\n5 1", 5, 1.0f, 1},
    {"1e5\n5 1", 5, 1.0f, 1},
    {"3,0\n5 1", 5, 1.0f, 1},
    {"32768\n5 1", 5, 1.0f, 1},
    {"-32769\n5 1", 5, 1.0f, 1},
    {"99999999999999999999999\n5 1", 5, 1.0f, 1},
    {"x\n- 3\n5 1", 5, 1.0f, 2},
};

TEST(Enteros, TakeSignAndDigitsOnly) {
  for (const CasoEntero& caso : casos_enteros) {
    std::int16_t n = 0;
    Real x;
    const Resultado r = corre(caso.entrada, [&] {
      dialogo::lee_entero(n);
      dialogo::lee_real(x);
    });
    SCOPED_TRACE(caso.entrada);
    EXPECT_EQ(r.estado, 0);
    EXPECT_EQ(n, caso.primero);
    EXPECT_EQ(x.simple(), caso.despues);
    EXPECT_EQ(r.errores, avisos(caso.avisos));
  }
}

TEST(Enteros, MillionDigitsAreNotValid) {
  std::int16_t n = 0;
  const Resultado r = corre(std::string(1000000, '9') + "\n3\n", [&] { dialogo::lee_entero(n); });
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(r.errores, no_valido);
}

// The end of input ends the session at once with status 0, wherever it comes.
TEST(FinDeEntrada, EndsTheSessionWithStatusZero) {
  const char* entradas[] = {"", "   \n\t", "abc", "12 x", "1e"};
  for (const char* entrada : entradas) {
    Real a, b;
    bool siguio = false;
    const Resultado r = corre(entrada, [&] {
      dialogo::muestra("P:", 1);
      dialogo::lee_real(a);
      dialogo::lee_real(b);
      siguio = true;
    });
    SCOPED_TRACE(entrada);
    EXPECT_EQ(r.estado, 0);
    EXPECT_FALSE(siguio);
    EXPECT_EQ(r.salida, "P: ");
  }
  std::int16_t n = 0;
  EXPECT_EQ(corre("", [&] { dialogo::lee_entero(n); }).estado, 0);
}

// After an invalid entry the prompt line is written again: the bytes written
// since the last line break or clearing of the screen, without the earlier
// rewrites, so two invalid entries in a row write the same prompt twice.
TEST(EntradaNoValida, WritesThePromptLineAgain) {
  const struct {
    const char* nombre;
    std::function<void()> pregunta;  // writes what comes before the read
    const char* entrada;
    const char* salida;
    int avisos;
  } casos[] = {
      {"one line", [] { dialogo::muestra("\n\nDato :", 1); }, "zz\n4\n", "\n\nDato : Dato : ", 1},
      {"twice in a row", [] { dialogo::muestra("\nDato :", 1); }, "zz\n3,7\n4\n",
       "\nDato : Dato : Dato : ", 2},
      {"line built of several texts",
       [] {
         dialogo::muestra("antes\nDato", 0);
         dialogo::muestra_valor(" %d :", 1, std::int16_t{7});
       },
       "zz\n4\n", "antes\nDato 7 : Dato 7 : ", 1},
      {"no line break written yet", [] { dialogo::muestra("Dato :", 1); }, "zz\n4\n",
       "Dato : Dato : ", 1},
      {"empty prompt line", [] { dialogo::muestra("Dato :\n", 0); }, "zz\n4\n", "Dato :\n", 1},
      {"cleared screen",
       [] {
         dialogo::muestra("Dato :", 1);
         dialogo::limpia();
         dialogo::muestra("Otro :", 1);
       },
       "zz\n4\n", "Dato : Otro : Otro : ", 1},
  };
  for (const auto& caso : casos) {
    Real x;
    const Resultado r = corre(caso.entrada, [&] {
      caso.pregunta();
      dialogo::lee_real(x);
    });
    SCOPED_TRACE(caso.nombre);
    EXPECT_EQ(r.estado, 0);
    EXPECT_EQ(r.salida, caso.salida);
    EXPECT_EQ(r.errores, avisos(caso.avisos));
    EXPECT_EQ(x.simple(), 4.0f);
  }
}

// The question written again is what was written since the last answer
// read, even on a line that the answers did not end, and not an earlier
// rewrite.
TEST(EntradaNoValida, TheQuestionSinceTheLastAnswer) {
  Real a, b;
  const Resultado r = corre("x\n1\ny\n2\n", [&] {
    dialogo::muestra("\n", 0);
    dialogo::muestra_valor(" L %d :", 1, std::int16_t{1});
    dialogo::lee_real(a);
    dialogo::muestra_valor(" L %d :", 1, std::int16_t{2});
    dialogo::lee_real(b);
  });
  EXPECT_EQ(r.salida, "\n L 1 :  L 1 :  L 2 :  L 2 : ");
  EXPECT_EQ(b.simple(), 2.0f);
}

// The notice comes after what was written, and before the prompt again.
TEST(EntradaNoValida, OrderOfTheStreams) {
  Real x;
  const std::string orden = corre_intercalado("zz\n4\n", [&] {
    dialogo::muestra("Dato :", 1);
    dialogo::lee_real(x);
    dialogo::muestra("fin", 0);
  });
  EXPECT_EQ(orden, "[1]Dato : [2]" + no_valido + "[1]Dato : fin");
}

// However many questions and answers a line holds, only the last question
// is written again; a question longer than the room kept for it is written
// again by its end.
TEST(EntradaNoValida, OnlyTheLastQuestionOfALongLine) {
  {
    Real x;
    std::string entrada;
    for (int n = 1; n < 1000; ++n)
      entrada += "1 ";
    entrada += "x\n4\n";
    const Resultado r = corre(entrada, [&] {
      dialogo::muestra("\n", 0);
      for (int n = 1; n <= 1000; ++n) {
        dialogo::muestra_valor(" Dame el valor de la lectura %d :", 1,
                               static_cast<std::int16_t>(n));
        dialogo::lee_real(x);
      }
    });
    const std::string ultima = " Dame el valor de la lectura 1000 : ";
    ASSERT_GT(r.salida.size(), 2 * ultima.size());
    EXPECT_EQ(r.salida.substr(r.salida.size() - 2 * ultima.size()), ultima + ultima);
    EXPECT_EQ(x.simple(), 4.0f);
  }
  const std::string largo = std::string(1400000, 'a') + "Dato : ";
  Real x;
  const Resultado r = corre("x\n4\n", [&] {
    dialogo::muestra(largo, 0);
    dialogo::lee_real(x);
  });
  ASSERT_GT(r.salida.size(), largo.size());
  const std::string repetido = r.salida.substr(largo.size());
  EXPECT_GE(repetido.size(), 1000u);
  EXPECT_LT(repetido.size(), largo.size());
  EXPECT_EQ(repetido, largo.substr(largo.size() - repetido.size()));
}

// The question written again begins after the last line break, wherever
// that falls among the bytes written since the line was last looked at.
TEST(EntradaNoValida, TheQuestionBeginsAfterTheLastLineBreak) {
  for (std::size_t antes = 0; antes <= 20; ++antes) {
    for (std::size_t despues = 0; despues <= 20; ++despues) {
      const std::string linea = std::string(despues, 'b') + "Dato : ";
      const std::string texto = std::string(antes, 'a') + "\n" + linea;
      Real x;
      const Resultado r = corre("x\n4\n", [&] {
        dialogo::muestra(texto, 0);
        dialogo::lee_real(x);
      });
      EXPECT_EQ(r.salida, texto + linea)
          << antes << " bytes before the line break, " << despues << " after";
      EXPECT_EQ(x.simple(), 4.0f);
    }
  }
}

}  // namespace
