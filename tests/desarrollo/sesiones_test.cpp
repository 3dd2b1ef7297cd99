// Random sessions of each program, run in process with the echo, once
// without the working and once with it. Left without its lines, the session
// with the working is the session without it: the same non-empty lines in
// the same order, the same error stream, the same status. And every line of
// the working holds by itself: its values, evaluated again with the number
// layer, give its result exactly (fuzz/comprueba_desarrollo.h).
//
// The answers follow each calculation's questions, so that most sessions
// get through to their formulas, with the choices now and then out of range
// or not numbers at all, and numbers of every kind: typical, zero, negative,
// very large and very small, subnormal, past binary32.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "aislamiento.h"
#include "aterrizaje.h"
#include "barraje.h"
#include "comprueba_desarrollo.h"
#include "dialogo.h"
#include "flujo_memoria.h"
#include "json.h"
#include "sesiones_aleatorias.h"

namespace {

using namespace sesiones_aleatorias;

// Sessions per program: a few thousand take a fraction of a second natively,
// a few seconds under an emulator.
constexpr int sesiones = 3000;

struct Programa {
  const char* nombre;
  void (*programa)();
  void (*respuestas)(Respuestas&);
  std::uint64_t semilla;
  // What each calculation writes first, once, after the choice that starts
  // it: one record each.
  std::vector<std::string_view> comienzos;
  // The whole-number variables: the choices and the count.
  std::vector<std::string_view> enteras;
};

std::ostream& operator<<(std::ostream& o, const Programa& p) {
  return o << p.nombre;
}

struct Corrida {
  int estado = 0;
  std::string salida, errores, registro;
};

Corrida corre(const Programa& p, const std::string& entrada, bool desarrollo,
              bool registro = false) {
  Corrida r;
  dialogo::FuenteMemoria fuente(entrada);
  dialogo::DestinoMemoria salida(r.salida);
  dialogo::DestinoMemoria errores(r.errores);
  dialogo::DestinoMemoria registros(r.registro);
  dialogo::Opciones opciones;
  opciones.eco = true;
  opciones.programa = p.nombre;
  opciones.desarrollo = desarrollo;
  if (registro) opciones.registro = &registros;
  r.estado = dialogo::ejecuta(p.programa, fuente, salida, errores, opciones);
  return r;
}

// The answers on one line, to repeat a failing session by hand.
std::string en_una_linea(std::string t) {
  for (char& c : t)
    if (c == '\n') c = ' ';
  return t;
}

class Sesiones : public ::testing::TestWithParam<Programa> {
 protected:
  // Calls `comprueba` on each session's answers; what it finds wrong is
  // reported for the first few sessions, and counted for all.
  template <class F>
  void cada_sesion(F comprueba) {
    Azar azar(GetParam().semilla);
    int fallidas = 0;
    for (int k = 0; k < sesiones; ++k) {
      Respuestas r(azar);
      GetParam().respuestas(r);
      const std::string entrada = r.texto();
      const std::string error = comprueba(entrada);
      if (error.empty()) continue;
      if (++fallidas <= 3)
        ADD_FAILURE() << "session " << k << ", answers \"" << en_una_linea(entrada)
                      << "\": " << error;
    }
    EXPECT_EQ(fallidas, 0) << "sessions of " << sesiones << " fail";
  }
};

TEST_P(Sesiones, WithoutItsLinesTheWorkingLeavesTheSameSession) {
  cada_sesion([&](const std::string& entrada) -> std::string {
    const Corrida sin = corre(GetParam(), entrada, false);
    const Corrida con = corre(GetParam(), entrada, true);
    if (con.estado != sin.estado)
      return "status " + std::to_string(con.estado) + " with the working, " +
             std::to_string(sin.estado) + " without";
    if (con.errores != sin.errores)
      return "error stream \"" + con.errores + "\" with the working, \"" + sin.errores +
             "\" without";
    if (sin.salida.find(comprueba_desarrollo::marca) != std::string::npos)
      return "a working line without the working";
    return comprueba_desarrollo::sin_el_desarrollo(con.salida, sin.salida);
  });
}

TEST_P(Sesiones, EveryWorkingLineEvaluatesToItsResult) {
  comprueba_desarrollo::Cuenta cuenta;
  cada_sesion([&](const std::string& entrada) {
    const Corrida con = corre(GetParam(), entrada, true);
    return comprueba_desarrollo::salida(con.salida, con.errores, &cuenta);
  });
  using comprueba_desarrollo::Paso;
  std::printf(
      "%ld working lines: %ld constants, %ld copies, %ld formulas, %ld written straight,"
      " %ld decisions, %ld data not held as typed; %ld with a unit; %ld cut short by a fault\n",
      cuenta.lineas, cuenta.por_forma[Paso::constante], cuenta.por_forma[Paso::copia],
      cuenta.por_forma[Paso::formula], cuenta.por_forma[Paso::escrito],
      cuenta.por_forma[Paso::decision], cuenta.por_forma[Paso::dato], cuenta.con_unidad,
      cuenta.cortados);
  // Sessions that reach no formula, or none that faults, would prove little.
  EXPECT_GT(cuenta.por_forma[Paso::formula], sesiones);
  EXPECT_GT(cuenta.por_forma[Paso::dato], 0);
  EXPECT_GT(cuenta.con_unidad, cuenta.lineas / 2);
  EXPECT_GT(cuenta.cortados, 0);
  // Every program but the busbar one decides.
  if (std::string(GetParam().nombre) != "barraje") {
    EXPECT_GT(cuenta.por_forma[Paso::decision], 0);
  }
}

// The working line a step of the record stands for.
std::string linea_del_paso(const json::Valor& p) {
  std::string l(comprueba_desarrollo::marca);
  if (const json::Valor* n = p.campo("nombre")) l += n->texto + " = ";
  if (p["formula"].tipo != json::Valor::nulo) l += p["formula"].texto + " = ";
  if (p["valores"].tipo != json::Valor::nulo) l += p["valores"].texto + " = ";
  if (const json::Valor* r = p.campo("resultado")) {
    l += r->tipo == json::Valor::logico ? (r->si ? "sí" : "no") : r->texto;
    const json::Valor& u = p["unidad"];
    if (u.tipo == json::Valor::cadena) l += " [" + u.texto + "]";
  } else {
    // A step cut short by a fault ends with its values.
    l.resize(l.size() - 3);
  }
  return l;
}

// Where the records of the random sessions go, for the schema's check.
std::ofstream* registros_vistos() {
  static std::ofstream* archivo = [] {
    const char* ruta = std::getenv("REGISTROS_ALEATORIOS");
    return ruta != nullptr ? new std::ofstream(ruta, std::ios::app) : nullptr;
  }();
  return archivo;
}

// The record of a session, against the same session without it and with
// its working: one record per calculation; the dialogue as without the
// record; each datum's value the single-precision value of its text, and
// a line of the working where the two differ; the steps and decisions the
// working's lines; each result's line and digits the dialogue's.
TEST_P(Sesiones, TheRecordsAreTheSessionsCalculations) {
  long registros = 0, datos = 0, pasos = 0, resultados = 0;
  cada_sesion([&](const std::string& entrada) -> std::string {
    const Corrida sin = corre(GetParam(), entrada, false);
    const Corrida con = corre(GetParam(), entrada, false, true);
    const Corrida desarrollo = corre(GetParam(), entrada, true);
    if (con.salida != sin.salida || con.errores != sin.errores || con.estado != sin.estado)
      return "the record changes the session";
    if (std::ofstream* f = registros_vistos()) *f << con.registro;
    std::size_t calculos = 0;
    for (const std::string_view c : GetParam().comienzos)
      for (std::size_t k = sin.salida.find(c); k != std::string::npos;
           k = sin.salida.find(c, k + 1))
        ++calculos;
    // The working's lines, each datum's apart.
    std::vector<std::string_view> lineas_pasos, lineas_datos;
    for (const std::string_view l : comprueba_desarrollo::lineas(desarrollo.salida)) {
      if (!comprueba_desarrollo::es_del_desarrollo(l)) continue;
      (l.find(" → ") != std::string_view::npos ? lineas_datos : lineas_pasos).push_back(l);
    }
    std::size_t n_paso = 0, n_dato = 0, en_la_salida = 0, n = 0;
    try {
      for (const std::string_view linea : comprueba_desarrollo::lineas(con.registro)) {
        if (linea.empty()) continue;
        ++n;
        const json::Valor r = json::lee(linea);
        if (r["programa"].texto != GetParam().nombre) return "another program's record";
        for (const json::Valor& d : r["datos"].elementos) {
          ++datos;
          const std::string& texto = d["texto"].texto;
          const std::string& valor = d["valor"].texto;
          if (d["pregunta"].texto.empty()) return "a datum without its question";
          if (d.campo("unidad") == nullptr) return "a datum of no known unit";
          if (d["variable"].tipo == json::Valor::nulo) return "a datum into no variable";
          const auto& enteras = GetParam().enteras;
          float x, y;
          if (std::find(enteras.begin(), enteras.end(), d["variable"].texto) == enteras.end()) {
            if (!comprueba_desarrollo::lee(texto, x)) return "datum \"" + texto + "\" is no number";
            if (!comprueba_desarrollo::lee(valor, y) || !comprueba_desarrollo::mismos_bits(x, y))
              return "datum \"" + texto + "\" held as " + valor;
            if (comprueba_desarrollo::como_numero(texto) !=
                comprueba_desarrollo::como_numero(valor)) {
              const std::string esperada = std::string(comprueba_desarrollo::marca) +
                                           d["variable"].texto + " = " + texto + " → " + valor;
              if (n_dato >= lineas_datos.size() ||
                  lineas_datos[n_dato++].substr(0, esperada.size()) != esperada)
                return "no working line for datum \"" + texto + "\"";
            }
          } else if (std::atol(texto.c_str()) != std::atol(valor.c_str())) {
            return "whole datum \"" + texto + "\" held as " + valor;
          }
        }
        for (const json::Valor& p : r["pasos"].elementos) {
          ++pasos;
          if (p.campo("unidad") == nullptr) return "a step of no known unit";
          const std::string l = linea_del_paso(p);
          if (n_paso >= lineas_pasos.size() || lineas_pasos[n_paso] != l)
            return "step \"" + l + "\" is not the working's \"" +
                   std::string(n_paso < lineas_pasos.size() ? lineas_pasos[n_paso] : "") + "\"";
          ++n_paso;
        }
        for (const json::Valor& x : r["resultados"].elementos) {
          ++resultados;
          if (x.campo("unidad") == nullptr) return "a result of no known unit";
          const std::size_t k = sin.salida.find(x["texto"].texto, en_la_salida);
          if (k == std::string::npos) return "result \"" + x["texto"].texto + "\" not written";
          if (x["texto"].texto.find(x["escrito"].texto) == std::string::npos)
            return "a result's line without its digits";
          en_la_salida = k + 1;
        }
      }
    } catch (const std::exception& e) {
      return std::string("a record that does not read: ") + e.what();
    }
    registros += static_cast<long>(n);
    // With no calculation, the program's own steps have no record.
    if (n == 0) lineas_pasos.clear();
    if (n != calculos)
      return std::to_string(n) + " records of " + std::to_string(calculos) + " calculations";
    if (n_paso != lineas_pasos.size() || n_dato != lineas_datos.size())
      return "working lines that no record has";
    return {};
  });
  std::printf("%ld records: %ld data, %ld steps and decisions, %ld results\n", registros, datos,
              pasos, resultados);
  EXPECT_GT(registros, sesiones);
}

INSTANTIATE_TEST_SUITE_P(
    , Sesiones,
    ::testing::Values(
        Programa{"barraje",
                 barraje::programa,
                 sesion_barraje,
                 0x62617272616a65u,
                 {"\nCALCULO DE LA FLECHA", "\nCALCULO DEL ESFUERZO POR CORTO CIRCUITO",
                  "\nCALCULO DEL ESFUERZO DEBIDO AL VIENTO", "\nCALCULO DE LA LONGITUD DEL CLARO",
                  "\nCALCULO DEL ESFUERZO DEBIDO A TEMBLOR"},
                 {"i", "mat", "j"}},
        Programa{"aterrizaje",
                 aterrizaje::programa,
                 sesion_aterrizaje,
                 0x61746572726au,
                 {"\nCálculo de los potenciales de toque y de paso :",
                  "\nElija que metodo desea utilizar", "\nCALCULO DE LA UNA RED"},
                 {"i", "j", "cont"}},
        Programa{"aislamiento",
                 aislamiento::programa,
                 sesion_aislamiento,
                 0x6169736c616du,
                 {"\n\n    NBI  [ KV ]  ="},
                 {"i"}}),
    [](const ::testing::TestParamInfo<Programa>& p) { return std::string(p.param.nombre); });

}  // namespace
