// Answers files as Windows editors save them: with a UTF-8 byte-order mark,
// or in UTF-16 with one, either byte order.
#include <gtest/gtest.h>

#include <string>

#include "en_memoria.h"

using dialogo::Real;

namespace {

// `texto` (ASCII, or UTF-8 of the BMP and beyond) in UTF-16 of the given byte
// order, after its mark.
std::string utf16(const std::u16string& texto, bool little) {
  std::string bytes = little ? "\xff\xfe" : "\xfe\xff";
  for (const char16_t u : texto) {
    const char alto = static_cast<char>(u >> 8);
    const char bajo = static_cast<char>(u & 0xff);
    bytes += little ? bajo : alto;
    bytes += little ? alto : bajo;
  }
  return bytes;
}

void pregunta_dos() {
  Real a, b;
  dialogo::muestra("A :", 1);
  dialogo::lee_real(a);
  dialogo::muestra("B :", 1);
  dialogo::lee_real(b);
  dialogo::muestra_valor("\nA+B = %f\n", 0, a + b);
}

Resultado con_eco(std::string_view entrada, std::size_t trozo) {
  Resultado r{0, {}, {}};
  dialogo::FuenteMemoria fuente(entrada, trozo);
  dialogo::DestinoMemoria salida(r.salida), errores(r.errores);
  r.estado = dialogo::ejecuta(pregunta_dos, fuente, salida, errores, {true});
  return r;
}

TEST(Codificacion, MarksAtTheStartAreUnderstood) {
  const std::string suma = "A : 1\nB : 2\n\nA+B = 3.000000\n";
  const struct {
    const char* nombre;
    std::string entrada;
    std::string salida;
    int avisos;
  } casos[] = {
      {"no mark", "1\r\n2\r\n", suma, 0},
      {"UTF-8 mark (Notepad)", "\xef\xbb\xbf" "1\r\n2\r\n", suma, 0},
      {"UTF-16LE mark (PowerShell 5.1)", utf16(u"1\r\n2\r\n", true), suma, 0},
      {"UTF-16BE mark", utf16(u"1\r\n2\r\n", false), suma, 0},
      // Any other character belongs to its token, and is echoed in UTF-8.
      {"UTF-16, a letter with an accent", utf16(u"\u00f1\r\n1\r\n2\r\n", true),
       "A : \u00f1\nA : 1\nB : 2\n\nA+B = 3.000000\n", 1},
      {"UTF-16, a surrogate pair", utf16(u"1 \U0001F600\n2\n", true),
       "A : 1\nB : \U0001F600\nB : 2\n\nA+B = 3.000000\n", 1},
      {"UTF-16, a lone surrogate", utf16(std::u16string(u"1 x") + char16_t{0xd800} + u" 5\n2\n",
                                         true),
       "A : 1\nB : x\xef\xbf\xbd\nB : 2\n\nA+B = 3.000000\n", 1},
      {"UTF-16, an odd byte at the end", utf16(u"1 2", true) + "7", "A : 1\nB : 2\xef\xbf\xbd\n",
       1},
      // Only at the very start.
      {"a mark after the start", " \xef\xbb\xbf" "1 2\n", "A : \xef\xbb\xbf" "1\nA : ", 1},
      {"half a mark", "\xef\xbb", "A : \xef\xbb\n", 1},
      {"a lone FF", "\xff", "A : \xff\n", 1},
  };
  for (const auto& caso : casos) {
    for (const std::size_t trozo : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
      SCOPED_TRACE(std::string(caso.nombre) + ", pieces of " + std::to_string(trozo));
      const Resultado r = con_eco(caso.entrada, trozo);
      EXPECT_EQ(r.estado, 0);
      EXPECT_EQ(r.salida, caso.salida);
      EXPECT_EQ(r.errores, avisos(caso.avisos));
    }
  }
}

// A UTF-16 input far longer than one read is converted whole.
TEST(Codificacion, LongUtf16Input) {
  std::u16string respuestas = u"1 ";
  respuestas += std::u16string(50000, u' ');
  respuestas += u"2\n";
  const Resultado r = con_eco(utf16(respuestas, true), 65536);
  EXPECT_EQ(r.salida, "A : 1\nB : 2\n\nA+B = 3.000000\n");
  EXPECT_EQ(r.errores, "");
}

}  // namespace
