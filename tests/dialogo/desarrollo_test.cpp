// Where the working's lines go in a session: each on a line of its own,
// after the answer that the step follows or after the text before it, a
// line break between two of them, and after the last one only if the next
// text does not bring its own; ended before a read, a fault or the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "en_memoria.h"
#include "numeros/campos.h"
#include "numeros/cifras.h"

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

// The digits of a decimal text, as digits times a power of ten with no zero
// at either end of the digits.
dialogo::cifras::Decimal leido(const std::string& texto) {
  dialogo::cifras::Decimal d;
  int exponente = 0;
  bool tras_el_punto = false;
  std::size_t k = 0;
  for (; k < texto.size() && texto[k] != 'e'; ++k) {
    const char c = texto[k];
    if (c == '.') tras_el_punto = true;
    if (c < '0' || c > '9') continue;
    d.cifras = d.cifras * 10 + static_cast<std::uint64_t>(c - '0');
    if (tras_el_punto) --exponente;
  }
  if (k < texto.size()) exponente += std::stoi(texto.substr(k + 1));
  for (; d.cifras != 0 && d.cifras % 10 == 0; d.cifras /= 10)
    ++exponente;
  d.exponente = exponente;
  return d;
}

// The shortest decimal of x by exact arithmetic, which keeps nothing.
dialogo::cifras::Decimal exacto(float x) {
  const dialogo::campos::Campos<float> c = dialogo::campos::separa(x);
  std::uint64_t m = c.fraccion;
  int e = 1 - 127 - 23;
  if (c.campo != 0) {
    m |= std::uint64_t{1} << 23;
    e = c.campo - 127 - 23;
  }
  return dialogo::cifras::exactas(m, e, c.fraccion == 0 && c.campo > 1);
}

// A value is shown as the shortest decimal of the binary32 stored, not as it
// was typed. Where the digits typed are that decimal (six or fewer, of a
// normal number), the reader hands them over, and a step's line must show
// the same text as one found from the value.
TEST(Desarrollo, ATypedValueShowsTheShortestDecimalOfTheValueStored) {
  const struct {
    const char* tecleado;
    const char* escrito;
  } casos[] = {
      {"36.55", "36.55"},     {"036.550", "36.55"},
      {"-2.50", "-2.5"},      {"+100", "100"},
      {".5", "0.5"},          {"0.000123", "0.000123"},
      {"1e-5", "0.00001"},    {"9.5e-6", "9.5e-06"},
      {"123456", "123456"},   {"1.5e14", "150000000000000"},
      {"2.5e20", "2.5e+20"},  {"3.4e38", "3.4e+38"},
      {"1234567", "1234567"}, {"16777217", "16777216"},
      {"0.30000001", "0.3"},  {"1.00000001", "1"},
      {"1e15", "1e+15"},      {"1.2e-38", "1.2e-38"},
  };
  // Typed values of every length, form and size, from near the smallest
  // normal binary32 to near the largest.
  std::vector<std::string> tecleados;
  for (const auto& caso : casos)
    tecleados.emplace_back(caso.tecleado);
  std::mt19937 azar(7);
  for (int k = 0; k < 4000; ++k) {
    std::string cifras = std::to_string(1 + azar() % 9);
    const int n = 1 + static_cast<int>(azar() % 8);
    while (static_cast<int>(cifras.size()) < n)
      cifras += static_cast<char>('0' + azar() % 10);
    const int exponente = -37 + static_cast<int>(azar() % 75);
    std::string t = (azar() % 4 == 0 ? "-" : "") + std::string(azar() % 3, '0');
    switch (azar() % 3) {
      case 0:
        t += cifras.substr(0, 1) + "." + cifras.substr(1) + std::string(azar() % 3, '0') + "e" +
             std::to_string(exponente);
        break;
      case 1: {
        const std::size_t punto = azar() % (cifras.size() + 1);
        t += cifras.substr(0, punto) + "." + cifras.substr(punto) + "0e" +
             std::to_string(exponente + 1 - static_cast<int>(punto));
        break;
      }
      default:
        t += cifras + "e" + std::to_string(exponente + 1 - n);
    }
    tecleados.push_back(t);
  }
  std::string entrada;
  for (const std::string& t : tecleados)
    entrada += t + "\n";

  Real x("x"), y("y");
  std::string salida, errores;
  dialogo::FuenteMemoria fuente(entrada);
  dialogo::DestinoMemoria destino(salida), error(errores);
  dialogo::Opciones opciones;
  opciones.desarrollo = true;
  EXPECT_EQ(dialogo::ejecuta(
                [&] {
                  for (;;) {
                    dialogo::lee_real(x);
                    y = x * 1.0;
                  }
                },
                fuente, destino, error, opciones),
            0);
  EXPECT_EQ(errores, "");
  const std::string prefijo = "    » y = x × 1 = ";
  std::vector<std::string> escritos;
  std::size_t desde = 0;
  for (std::size_t hasta; (hasta = salida.find('\n', desde)) != std::string::npos;
       desde = hasta + 1) {
    const std::string linea = salida.substr(desde, hasta - desde);
    if (linea.rfind(prefijo, 0) != 0) continue;
    std::string valor = linea.substr(prefijo.size());
    valor = valor.substr(0, valor.find(" × 1 = "));
    if (valor[0] == '(') valor = valor.substr(1, valor.size() - 2);
    escritos.push_back(valor);
  }
  ASSERT_EQ(escritos.size(), tecleados.size());
  for (std::size_t k = 0; k < std::size(casos); ++k)
    EXPECT_EQ(escritos[k], casos[k].escrito) << casos[k].tecleado;
  for (std::size_t k = 0; k < tecleados.size(); ++k) {
    const float valor = std::strtof(tecleados[k].c_str(), nullptr);
    const dialogo::cifras::Decimal esperado = exacto(valor);
    const dialogo::cifras::Decimal visto = leido(escritos[k]);
    EXPECT_EQ(visto.cifras, esperado.cifras) << tecleados[k] << " shown as " << escritos[k];
    EXPECT_EQ(visto.exponente, esperado.exponente) << tecleados[k] << " shown as " << escritos[k];
    EXPECT_EQ(escritos[k][0] == '-', tecleados[k][0] == '-') << tecleados[k];
  }
  // A subnormal number is shown too, before the step that reads it faults.
  salida.clear();
  errores.clear();
  dialogo::FuenteMemoria subnormal("2e-40");
  EXPECT_EQ(dialogo::ejecuta(
                [&] {
                  dialogo::lee_real(x);
                  y = x * 1.0;
                },
                subnormal, destino, error, opciones),
            1);
  EXPECT_EQ(salida, "    » y = x × 1 = 2e-40 × 1\n");
  EXPECT_EQ(errores, "Floating point error: Denormal.\n");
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
