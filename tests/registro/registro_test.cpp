// The record of the calculations as the session writes it, in process: to
// standard output in place of the dialogue, to a destination that fills
// up, and for a calculation far longer than memory keeps.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "aterrizaje.h"
#include "barraje.h"
#include "dialogo.h"
#include "flujo_memoria.h"
#include "json.h"

namespace {

struct Corrida {
  int estado = 0;
  std::string salida, errores, registro;
};

// `programa` on `entrada` with the echo, the record into its own string or,
// `en_la_salida`, to standard output.
Corrida corre(void (*programa)(), const std::string& entrada, bool en_la_salida = false,
              std::size_t limite = std::string::npos, bool desarrollo = false) {
  Corrida r;
  dialogo::FuenteMemoria fuente(entrada);
  dialogo::DestinoMemoria salida(r.salida);
  dialogo::DestinoMemoria errores(r.errores);
  dialogo::DestinoMemoria registro(r.registro, limite);
  dialogo::Opciones opciones;
  opciones.eco = true;
  opciones.desarrollo = desarrollo;
  opciones.programa = "barraje";
  if (en_la_salida) {
    opciones.registro_en_la_salida = true;
  } else {
    opciones.registro = &registro;
    opciones.ruta_registro = "r.jsonl";
  }
  r.estado = dialogo::ejecuta(programa, fuente, salida, errores, opciones);
  return r;
}

std::size_t lineas(std::string_view t) {
  std::size_t n = 0;
  for (const char c : t)
    n += c == '\n' ? 1 : 0;
  return n;
}

constexpr const char* dos_flechas = "1 1 10 100 5 1 2 20 200 7.5 6\n";

TEST(Registro, OnStandardOutputItStandsAlone) {
  const Corrida aparte = corre(barraje::programa, dos_flechas);
  const Corrida solo = corre(barraje::programa, dos_flechas, true, std::string::npos, true);
  // Neither the dialogue, nor its echo, nor the working: the records alone.
  EXPECT_EQ(solo.salida, aparte.registro);
  EXPECT_EQ(lineas(solo.salida), 2U);
  EXPECT_EQ(solo.estado, 0);
  EXPECT_EQ(solo.errores, "");
  // An answer refused still says so on the error stream.
  const Corrida con_aviso = corre(barraje::programa, "x\n6\n", true);
  EXPECT_EQ(con_aviso.salida, "");
  EXPECT_EQ(con_aviso.errores, "Valor no válido: escriba un número.\n");
}

// A destination that takes the first record and part of the second: the
// session ends as on a failed write, naming the file, and what is left is
// whole lines.
TEST(Registro, AFailedWriteLeavesWholeLines) {
  const Corrida entera = corre(barraje::programa, dos_flechas);
  const std::size_t primera = entera.registro.find('\n') + 1;
  for (const std::size_t limite : {std::size_t{0}, primera - 1, primera, primera + 100}) {
    const Corrida c = corre(barraje::programa, dos_flechas, false, limite);
    SCOPED_TRACE(limite);
    EXPECT_EQ(c.estado, 1);
    EXPECT_EQ(c.errores,
              "barraje: error de escritura en «r.jsonl»: no queda espacio en el dispositivo\n");
    EXPECT_EQ(c.registro, limite >= primera ? entera.registro.substr(0, primera) : "");
    // The dialogue stops where the failure came.
    EXPECT_EQ(entera.salida.substr(0, c.salida.size()), c.salida);
  }
}

// Ten thousand readings make a record far longer than memory keeps of one:
// it is whole all the same.
TEST(Registro, ACalculationOfAnyLength) {
  std::string entrada = "2 1 10 0.5 10000\n";
  for (int k = 0; k < 10000; ++k)
    entrada += std::to_string(k % 7 + 1) + "\n";
  entrada += "4\n";
  const Corrida c = corre(aterrizaje::programa, entrada);
  ASSERT_EQ(c.estado, 0);
  ASSERT_EQ(lineas(c.registro), 1U);
  const json::Valor r = json::lee(c.registro);
  ASSERT_EQ(r["datos"].elementos.size(), 5U + 10000U);
  EXPECT_EQ(r["datos"].elementos.back()["pregunta"].texto, "Dame el valor de la lectura 10000");
  EXPECT_EQ(r["datos"].elementos.back()["texto"].texto, "4");
  // pi, k = 0, two steps a reading, the average, the ratio, the decision
  // and the resistivity.
  EXPECT_EQ(r["pasos"].elementos.size(), 2U + 2U * 10000U + 4U);
  EXPECT_EQ(r["resultados"].elementos.size(), 1U);
  EXPECT_TRUE(r["completo"].si);
}

}  // namespace
