// Where the working's lines go in a session: each on a line of its own,
// after the answer that the step follows or after the text before it, a
// line break between two of them, and after the last one only if the next
// text does not bring its own; ended before a read, a fault or the end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "en_memoria.h"

using dialogo::Real;

namespace {

// Where the answers come from and where the output goes.
enum class Via { archivo, eco, teclado, pantalla };

struct Caso {
  const char* que;
  Via via;
  bool desarrollo;
  const char* entrada;
  std::function<void(Real&, Real&)> dialogo;
  std::string salida;
  std::string errores;
  int estado;
};

void dato(Real& x) {
  dialogo::muestra("Dato :", 1);
  dialogo::lee_real(x);
}

// One answer, one step, then the next question.
void dato_y_doble(Real& x, Real&) {
  dato(x);
  x = x * 2.0;
  dialogo::muestra("\nSigue", 0);
}

const std::string doble = "    » x = x × 2 = 3 × 2 = 6";

const Caso casos[] = {
    {"without the option nothing changes", Via::eco, false, "3", dato_y_doble, "Dato : 3\n\nSigue",
     "", 0},
    {"an answer read from a file leaves the output on the prompt's line", Via::archivo, true, "3",
     dato_y_doble, "Dato : \n" + doble + "\nSigue", "", 0},
    {"an echoed answer ends its line", Via::eco, true, "3", dato_y_doble,
     "Dato : 3\n" + doble + "\nSigue", "", 0},
    {"an answer typed at the terminal ends its line there", Via::teclado, true, "3\n", dato_y_doble,
     "Dato : " + doble + "\nSigue", "", 0},
    {"a second answer typed on the same line does not", Via::teclado, true, "3 4\n",
     [](Real& x, Real& y) {
       dato(x);
       x = x * 2.0;
       dialogo::muestra("\nOtro :", 1);
       dialogo::lee_real(y);
       y = y * 2.0;
       dialogo::muestra("\nSigue", 0);
     },
     "Dato : " + doble + "\nOtro : \n    » y = y × 2 = 4 × 2 = 8\nSigue", "", 0},
    {"a cleared screen stands at the start of a line", Via::pantalla, true, "",
     [](Real& x, Real&) {
       dialogo::limpia();
       x = 2.0;
       dialogo::muestra("\nA", 0);
     },
     "\x1b[H\x1b[2J    » x = 2\nA\n", "", 0},
    {"steps in a row, and a text without its own line break", Via::eco, true, "3",
     [](Real& x, Real& y) {
       dato(x);
       x = x * 2.0;
       y = x;
       dialogo::muestra("Fin", 0);
     },
     "Dato : 3\n" + doble + "\n    » y = x = 6\nFin", "", 0},
    {"a value written straight comes before its text", Via::eco, true, "-3",
     [](Real& x, Real&) {
       dato(x);
       dialogo::muestra("\n\n", 0);
       dialogo::muestra_valor("Mitad %f", 0, x / 2.0);
     },
     "Dato : -3\n\n\n    » x / 2 = (-3) / 2 = -1.5\nMitad -1.500000", "", 0},
    {"an empty text decides nothing; its pad does", Via::eco, true, "3",
     [](Real& x, Real&) {
       dato(x);
       x = x * 2.0;
       dialogo::muestra("", 0);
       dialogo::muestra("", 2);
     },
     "Dato : 3\n" + doble + "\n  ", "", 0},
    {"a step that faults shows its values, then the fault", Via::eco, true, "0",
     [](Real& x, Real& y) {
       dato(x);
       y = 1.0 / x;
       dialogo::muestra("\nNunca", 0);
     },
     "Dato : 0\n    » y = 1 / x = 1 / 0\n", "Floating point error: Divide by 0.\n", 1},
    {"the end of the session ends the last line", Via::archivo, true, "3",
     [](Real& x, Real&) {
       dato(x);
       x = x * 2.0;
     },
     "Dato : \n" + doble + "\n", "", 0},
    {"a line that goes on keeps its steps until it ends", Via::eco, true, "3",
     [](Real& x, Real&) {
       dato(x);
       dialogo::muestra_valor("\n%f [lb]", 0, x);
       x = x * 2.0;
       dialogo::muestra_valor("  %f [kg]", 0, x);
       dialogo::muestra("\nSigue", 0);
     },
     "Dato : 3\n\n3.000000 [lb]  6.000000 [kg]\n" + doble + "\nSigue", "", 0},
    {"answers read from a file on one line of questions", Via::archivo, true, "3 4",
     [](Real& x, Real& y) {
       dato(x);
       x = x * 2.0;
       dialogo::muestra(" Otro :", 1);
       dialogo::lee_real(y);
       dialogo::muestra("\nSigue", 0);
     },
     "Dato :  Otro : \n" + doble + "\nSigue", "", 0},
    {"a fault ends the line with the steps held", Via::eco, true, "0",
     [](Real& x, Real& y) {
       dato(x);
       dialogo::muestra_valor("\n%f", 0, x);
       y = x + 1.0;
       dialogo::muestra(" m", 0);
       y = 1.0 / x;
     },
     "Dato : 0\n\n0.000000 m\n    » y = x + 1 = 0 + 1 = 1\n    » y = 1 / x = 1 / 0\n",
     "Floating point error: Divide by 0.\n", 1},
    {"a read ends the last line before its echo", Via::eco, true, "3",
     [](Real& x, Real& y) {
       dialogo::muestra("Dato :", 1);
       y = 5.0;
       dialogo::lee_real(x);
     },
     "Dato : \n    » y = 5\n3\n", "", 0},
};

TEST(Desarrollo, WhereTheLinesGo) {
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.que);
    Real x("x"), y("y");
    std::string salida, errores;
    dialogo::FuenteMemoria archivo(caso.entrada);
    Teclado teclado(caso.entrada);
    dialogo::Fuente& fuente =
        caso.via == Via::teclado ? static_cast<dialogo::Fuente&>(teclado) : archivo;
    dialogo::DestinoMemoria memoria(salida);
    Pantalla pantalla(salida, dialogo::Borrado::codigos);
    dialogo::Destino& destino =
        caso.via == Via::pantalla ? static_cast<dialogo::Destino&>(pantalla) : memoria;
    dialogo::DestinoMemoria error(errores);
    dialogo::Opciones opciones;
    opciones.eco = caso.via == Via::eco;
    opciones.desarrollo = caso.desarrollo;
    const int estado =
        dialogo::ejecuta([&] { caso.dialogo(x, y); }, fuente, destino, error, opciones);
    EXPECT_EQ(salida, caso.salida);
    EXPECT_EQ(errores, caso.errores);
    EXPECT_EQ(estado, caso.estado);
  }
}

// More steps on one line than the room to hold them go out before the line
// ends, whole, in order and on lines of their own.
TEST(Desarrollo, MoreStepsOnALineThanItsRoom) {
  Real x("x");
  std::string salida, errores;
  dialogo::FuenteMemoria fuente("");
  dialogo::DestinoMemoria destino(salida), error(errores);
  dialogo::Opciones opciones;
  opciones.desarrollo = true;
  const int pasos = 3000;
  EXPECT_EQ(dialogo::ejecuta(
                [&] {
                  dialogo::muestra("Pasos:", 0);
                  for (int k = 0; k < pasos; ++k)
                    x = 1.0;
                  dialogo::muestra(" fin", 0);
                },
                fuente, destino, error, opciones),
            0);
  int lineas_de_pasos = 0;
  std::string resto;
  std::size_t desde = 0;
  for (std::size_t hasta; (hasta = salida.find('\n', desde)) != std::string::npos;
       desde = hasta + 1) {
    const std::string linea = salida.substr(desde, hasta - desde);
    if (linea == "    » x = 1") {
      ++lineas_de_pasos;
    } else {
      resto += linea + "|";
    }
  }
  resto += salida.substr(desde);
  EXPECT_EQ(lineas_de_pasos, pasos);
  EXPECT_EQ(resto, "Pasos:| fin");
}

// The working is the session's: once it has ended, a store reports nothing
// and a session without the option sees none of it.
TEST(Desarrollo, EndsWithItsSession) {
  Real x("x");
  std::string salida, errores;
  dialogo::FuenteMemoria fuente("");
  dialogo::DestinoMemoria destino(salida), error(errores);
  dialogo::Opciones opciones;
  opciones.desarrollo = true;
  EXPECT_EQ(dialogo::ejecuta([&] { x = 1.0; }, fuente, destino, error, opciones), 0);
  EXPECT_EQ(salida, "    » x = 1\n");
  x = 2.0;
  const Resultado r = corre("", [&] { x = x * 2.0; });
  EXPECT_EQ(r.salida, "");
  EXPECT_EQ(x.simple(), 4.0f);
}

}  // namespace
