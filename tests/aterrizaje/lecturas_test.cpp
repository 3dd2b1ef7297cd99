// The largest count of readings a 16-bit count can hold.
#include <gtest/gtest.h>

#include <string>

#include "aterrizaje.h"
#include "en_memoria.h"

namespace {

// 32767 readings of 0.1 by the Lee arrangement, 3 m apart. The loop must end
// after the last one (a 16-bit counter would wrap to -32768 and go on), and
// each partial sum is rounded to single precision: the sum comes to
// 3277.546631 rather than 3276.7, the average to 0.100026.
TEST(Lecturas, LargestCountEndsAndAveragesTheRoundedSums) {
  constexpr int cuenta = 32767;
  std::string entrada = "2\n3\n3\n9\n32767\n";
  for (int n = 0; n < cuenta; ++n)
    entrada += "0.1\n";
  entrada += "4\n";

  const Resultado r = corre(entrada, aterrizaje::programa);
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.errores, "");

  std::string esperado = "\n\nDame el número de valores : \n";
  for (int n = 1; n <= cuenta; ++n) {
    esperado += " Dame el valor de la lectura " + std::to_string(n) + " : ";
  }
  esperado += "\n\nLa resistividad del terreno es igual a = 3.770885 [ohms-metro]";
  esperado += "\n" + std::string(57, ' ');
  const std::string menu =
      "\nElija cualquiera de las opciones :" + std::string(25, ' ') +
      "\n\n    1) Cálculo de los potenciales de toque y de paso." + std::string(4, ' ') +
      "\n    2) Cálculo de la resistividad del terreno." + std::string(13, ' ') +
      "\n    3) Cálculo de la red de tierra." + std::string(24, ' ') +
      "\n    4) Finalizar el programa." + std::string(30, ' ') + "\n\n    Opción : ";

  const std::size_t en = r.salida.find(esperado);
  ASSERT_NE(en, std::string::npos);
  // Right after the result comes the menu, answered with 4, and nothing else.
  EXPECT_EQ(r.salida.substr(en + esperado.size()), menu);
}

}  // namespace
