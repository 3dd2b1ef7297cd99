// The calculation report of random sessions, run in process with the
// working, the record and the report at once, and read back against the
// other two: one section per record; the numbers and names of each step and
// decision in its MathML are those of the working's line, in order, and a
// decision's outcome is its line's; each result is the record's line with
// its digits set apart, and those digits are the dialogue's; the data are
// the record's; each sketch carries its calculation's numbers and no
// other. And the report's own ends: a write that fails, a record that fails
// at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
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

constexpr int sesiones = 2000;

struct Corrida {
  int estado = 0;
  std::string salida, errores, registro, memoria;
};

Corrida corre(void (*programa)(), const char* nombre, const std::string& entrada,
              bool desarrollo = true, std::size_t limite_memoria = std::string::npos,
              std::size_t limite_registro = std::string::npos) {
  Corrida r;
  dialogo::FuenteMemoria fuente(entrada);
  dialogo::DestinoMemoria salida(r.salida);
  dialogo::DestinoMemoria errores(r.errores);
  dialogo::DestinoMemoria registro(r.registro, limite_registro);
  dialogo::DestinoMemoria memoria(r.memoria, limite_memoria);
  dialogo::Opciones opciones;
  opciones.eco = true;
  opciones.desarrollo = desarrollo;
  opciones.programa = nombre;
  opciones.registro = &registro;
  opciones.ruta_registro = "r.jsonl";
  opciones.memoria = &memoria;
  opciones.ruta_memoria = "m.html";
  r.estado = dialogo::ejecuta(programa, fuente, salida, errores, opciones);
  return r;
}

// --- Reading the document back ----------------------------------------------

// Every piece of `t` between `abre` and the next `cierra`, in order.
std::vector<std::string_view> entre(std::string_view t, std::string_view abre,
                                    std::string_view cierra) {
  std::vector<std::string_view> r;
  for (std::size_t k = t.find(abre); k != std::string_view::npos; k = t.find(abre, k)) {
    k += abre.size();
    const std::size_t fin = t.find(cierra, k);
    if (fin == std::string_view::npos) break;
    r.push_back(t.substr(k, fin - k));
    k = fin + cierra.size();
  }
  return r;
}

// The text of a piece of HTML: its tags dropped, its references read.
std::string texto(std::string_view html) {
  std::string r;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      i = html.find('>', i);
      if (i == std::string_view::npos) break;
      continue;
    }
    if (html[i] == '&') {
      static constexpr std::pair<std::string_view, char> refs[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
      bool leida = false;
      for (const auto& [ref, c] : refs) {
        if (html.substr(i, ref.size()) == ref) {
          r += c;
          i += ref.size() - 1;
          leida = true;
          break;
        }
      }
      if (leida) continue;
    }
    r += html[i];
  }
  return r;
}

std::vector<std::string> textos(const std::vector<std::string_view>& piezas) {
  std::vector<std::string> r;
  for (const std::string_view p : piezas)
    r.push_back(texto(p));
  return r;
}

// --- The numbers and names of a working's text --------------------------------

bool es_cifra(char c) {
  return c >= '0' && c <= '9';
}
bool es_de_nombre(char c) {
  return es_cifra(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Each number of `t` as written, with its sign: "10^-7" as 10 and -7,
// "(-0.5)" as -0.5; and each name but the ceiling's. The working's minus
// sign stands between spaces, a number's sign before its digits.
void piezas(std::string_view t, std::vector<std::string>& numeros,
            std::vector<std::string>& nombres) {
  std::size_t i = 0;
  while (i < t.size()) {
    const char anterior = i > 0 ? t[i - 1] : ' ';
    const bool signo = t[i] == '-' && !es_de_nombre(anterior) && i + 1 < t.size() &&
                       (es_cifra(t[i + 1]) || t.compare(i + 1, 3, "inf") == 0 ||
                        t.compare(i + 1, 3, "nan") == 0);
    const std::size_t desde = i;
    if (signo) ++i;
    if (i < t.size() && es_cifra(t[i]) && (signo || !es_de_nombre(anterior))) {
      while (i < t.size() && (es_cifra(t[i]) || t[i] == '.'))
        ++i;
      if (i + 1 < t.size() && t[i] == 'e' &&
          (es_cifra(t[i + 1]) || t[i + 1] == '-' || t[i + 1] == '+')) {
        i += 2;
        while (i < t.size() && es_cifra(t[i]))
          ++i;
      }
      numeros.emplace_back(t.substr(desde, i - desde));
      continue;
    }
    if (i < t.size() && es_de_nombre(t[i]) && !es_de_nombre(anterior)) {
      while (i < t.size() && es_de_nombre(t[i]))
        ++i;
      const std::string_view n = t.substr(signo ? desde + 1 : desde, i - desde - (signo ? 1 : 0));
      if (n == "inf" || n == "nan") {
        numeros.emplace_back(t.substr(desde, i - desde));
      } else if (n != "techo") {
        nombres.emplace_back(n);
      }
      continue;
    }
    i = desde + 1;
  }
}

std::vector<std::string> numeros_de(std::string_view t) {
  std::vector<std::string> n, m;
  piezas(t, n, m);
  return n;
}

template <class T>
std::string junta(const std::vector<T>& v) {
  std::string r;
  for (const auto& x : v)
    r += std::string(x) + " ";
  return r;
}

// --- The property -------------------------------------------------------------

struct Programa {
  const char* nombre;
  void (*programa)();
  void (*respuestas)(Respuestas&);
  std::uint64_t semilla;
};

std::ostream& operator<<(std::ostream& o, const Programa& p) {
  return o << p.nombre;
}

// Where some of the random sessions' reports go, for the check that they
// parse as HTML: each ended by a NUL.
std::ofstream* documentos_vistos() {
  static std::ofstream* archivo = [] {
    const char* ruta = std::getenv("MEMORIAS_ALEATORIAS");
    return ruta != nullptr ? new std::ofstream(ruta, std::ios::binary) : nullptr;
  }();
  return archivo;
}

// What a sketch must carry, as the record has it: the numbers the
// calculation's figure is about, or none where it has no figure or did not
// reach what the figure shows.
std::vector<std::string> lo_que_dibuja(const json::Valor& r) {
  const std::string& id = r["calculo"].texto;
  const auto& resultados = r["resultados"].elementos;
  const auto dato = [&](std::string_view variable) -> std::string {
    std::string v;
    for (const json::Valor& d : r["datos"].elementos)
      if (d["variable"].texto == variable) v = d["valor"].texto;
    return v;
  };
  std::vector<std::string> n;
  const auto con_datos = [&](std::initializer_list<std::string_view> variables) {
    if (resultados.size() < 2) return;
    for (const std::string_view v : variables) {
      const std::string x = dato(v);
      if (x.empty()) return;
      n.push_back(x);
    }
    n.push_back(resultados[0]["escrito"].texto);
    n.push_back(resultados[1]["escrito"].texto);
  };
  if (id == "flecha") con_datos({"cl"});
  if (id == "viento") con_datos({"v", "D", "cl"});
  if (id == "claro") con_datos({"Ra"});
  if (id == "red_tierra") {
    for (const std::string_view palabra : {"por lado", "segmentos", "varillas"})
      for (const json::Valor& x : resultados)
        if (x["texto"].texto.find(palabra) != std::string::npos) n.push_back(x["escrito"].texto);
    if (n.size() < 3) n.clear();
  }
  if (id == "distancias") {
    for (std::size_t k = 0; k < resultados.size(); ++k) {
      if (resultados[k]["variable"].texto != "DFT" || k + 3 >= resultados.size()) continue;
      n.clear();
      for (std::size_t j = k; j <= k + 3; ++j)
        n.push_back(resultados[j]["escrito"].texto);
    }
  }
  return n;
}

// Checks one calculation's section against its record; `pasos` is the
// working's lines still to be met, `en_el_dialogo` where the dialogue's
// results are still to be looked for.
std::string comprueba_seccion(std::string_view seccion, const json::Valor& r,
                              const std::vector<std::string_view>& pasos, std::size_t& n_paso,
                              const std::string& dialogo, std::size_t& en_el_dialogo) {
  const std::vector<std::string> h2 = textos(entre(seccion, "\">", "</h2>"));
  if (h2.empty() || h2[0].find(r["titulo"].texto) == std::string::npos)
    return "a section not headed by its title";
  for (const json::Valor& ref : r["referencias"].elementos)
    if (texto(seccion).find(ref.texto) == std::string::npos) return "reference missing";

  // The data, row by row.
  const std::vector<std::string_view> filas = entre(seccion, "<tr><td", "</tr>");
  const auto& datos = r["datos"].elementos;
  if (filas.size() != datos.size())
    return std::to_string(filas.size()) + " data rows for " + std::to_string(datos.size());
  for (std::size_t k = 0; k < datos.size(); ++k) {
    const json::Valor& d = datos[k];
    const std::vector<std::string> celdas =
        textos(entre(std::string("<td") + std::string(filas[k]), ">", "</td>"));
    const bool movido = comprueba_desarrollo::como_numero(d["texto"].texto) !=
                        comprueba_desarrollo::como_numero(d["valor"].texto);
    const std::string unidad = d["unidad"].tipo == json::Valor::cadena ? d["unidad"].texto : "";
    if (celdas.size() < 3 || celdas[0] != d["pregunta"].texto || celdas[1] != d["texto"].texto ||
        celdas.back() != unidad)
      return "data row \"" + junta(celdas) + "\" is not the record's";
    if (celdas.size() == 4 && celdas[2] != (movido ? d["valor"].texto : ""))
      return "data row \"" + junta(celdas) + "\": the value held is not the record's";
    if (celdas.size() == 3 && movido) return "a datum moved without its value held";
  }

  // The working: each step's numbers and names, its line's.
  const std::vector<std::string_view> formulas = entre(seccion, "<math display=\"block\">", "</math>");
  const auto& pasos_r = r["pasos"].elementos;
  if (formulas.size() != pasos_r.size())
    return std::to_string(formulas.size()) + " formulas for " + std::to_string(pasos_r.size()) +
           " steps";
  for (std::size_t k = 0; k < formulas.size(); ++k) {
    if (n_paso >= pasos.size()) return "a formula with no working line";
    std::string_view linea = pasos[n_paso++].substr(comprueba_desarrollo::marca.size());
    // The unit after the result, which a datum's line and a decision's lack.
    const std::size_t u = linea.rfind(" [");
    if (u != std::string_view::npos && linea.back() == ']') linea = linea.substr(0, u);
    const json::Valor* resultado = pasos_r[k].campo("resultado");
    if (pasos_r[k]["tipo"].texto == "decision" && resultado != nullptr) {
      const std::vector<std::string> mtext = textos(entre(formulas[k], "<mtext>", "</mtext>"));
      const std::string sale = std::string(" = ") + (resultado->si ? "sí" : "no");
      if (mtext.empty() || " = " + mtext.back() != sale || linea.size() < sale.size() ||
          linea.substr(linea.size() - sale.size()) != sale)
        return "a decision's outcome is not its line's";
      linea.remove_suffix(sale.size());
    }
    std::vector<std::string> numeros, nombres;
    piezas(linea, numeros, nombres);
    const std::vector<std::string> mn = textos(entre(formulas[k], "<mn>", "</mn>"));
    const std::vector<std::string> mi = textos(entre(formulas[k], "<mi>", "</mi>"));
    if (mn != numeros)
      return "formula's numbers \"" + junta(mn) + "\" are not those of \"" + std::string(linea) +
             "\"";
    if (mi != nombres)
      return "formula's names \"" + junta(mi) + "\" are not those of \"" + std::string(linea) + "\"";
  }

  // The results: the record's lines, the digits set apart, the dialogue's.
  const std::vector<std::string_view> items = entre(seccion, "<li>", "</li>");
  const auto& resultados = r["resultados"].elementos;
  if (items.size() != resultados.size()) return "results missing";
  for (std::size_t k = 0; k < items.size(); ++k) {
    const json::Valor& x = resultados[k];
    const std::vector<std::string> fuerte = textos(entre(items[k], "<strong>", "</strong>"));
    if (texto(items[k]) != x["texto"].texto) return "result \"" + texto(items[k]) + "\"";
    if (fuerte.size() != 1 || fuerte[0] != x["escrito"].texto)
      return "result \"" + x["texto"].texto + "\" without its digits set apart";
    const std::size_t k_dialogo = dialogo.find(x["texto"].texto, en_el_dialogo);
    if (k_dialogo == std::string::npos ||
        dialogo.compare(k_dialogo + x["texto"].texto.find(fuerte[0]), fuerte[0].size(),
                        fuerte[0]) != 0)
      return "result digits " + fuerte[0] + " are not the dialogue's";
    en_el_dialogo = k_dialogo + 1;
  }

  // The end.
  const bool falla = seccion.find("<p class=\"falla\">") != std::string_view::npos;
  if (r["completo"].si == falla) return "a fault shown where none was, or none shown";
  if (r["falla"].tipo == json::Valor::cadena &&
      texto(seccion).find(r["falla"].texto) == std::string::npos)
    return "the fault's message missing";

  // The sketch: its calculation's numbers, and no other.
  const std::vector<std::string> dibuja = lo_que_dibuja(r);
  const std::vector<std::string_view> figura = entre(seccion, "<figure", "</figure>");
  if (figura.size() != (dibuja.empty() ? 0U : 1U)) return "a sketch where none is due, or none";
  if (!figura.empty()) {
    std::set<std::string> del_calculo;
    for (const json::Valor& d : r["datos"].elementos)
      del_calculo.insert(d["valor"].texto);
    for (const json::Valor& x : resultados)
      for (const std::string& n : numeros_de(x["texto"].texto))
        del_calculo.insert(n);
    const std::string rotulos = junta(textos(entre(figura[0], ">", "</text>")));
    const std::string pie = junta(textos(entre(figura[0], "<figcaption>", "</figcaption>")));
    for (const std::string& parte : {rotulos, pie}) {
      for (const std::string& n : numeros_de(parte))
        if (del_calculo.count(n) == 0) return "the sketch writes " + n + ", no number of its own";
      const std::vector<std::string> escritos = numeros_de(parte);
      for (const std::string& n : dibuja)
        if (std::find(escritos.begin(), escritos.end(), n) == escritos.end())
          return "the sketch leaves out " + n;
    }
    if (seccion.find("esquema, sin escala") == std::string_view::npos)
      return "a sketch not marked as such";
  }
  return {};
}

class Memorias : public ::testing::TestWithParam<Programa> {};

TEST_P(Memorias, TheReportIsTheRecordAndTheWorking) {
  Azar azar(GetParam().semilla);
  int fallidas = 0;
  long secciones = 0, formulas = 0, bocetos = 0;
  for (int s = 0; s < sesiones; ++s) {
    Respuestas respuestas(azar);
    GetParam().respuestas(respuestas);
    const std::string entrada = respuestas.texto();
    const Corrida c = corre(GetParam().programa, GetParam().nombre, entrada);
    if (std::ofstream* f = documentos_vistos(); f != nullptr && s % 10 == 0)
      *f << c.memoria << '\0';
    const std::string error = [&]() -> std::string {
      const std::string_view doc = c.memoria;
      if (doc.substr(0, 15) != "<!DOCTYPE html>" || doc.size() < 8 ||
          doc.substr(doc.size() - 8) != "</html>\n")
        return "not one whole document";
      std::vector<std::string_view> pasos;
      for (const std::string_view l : comprueba_desarrollo::lineas(c.salida))
        if (comprueba_desarrollo::es_del_desarrollo(l) && l.find(" → ") == std::string_view::npos)
          pasos.push_back(l);
      const std::vector<std::string_view> lineas = comprueba_desarrollo::lineas(c.registro);
      const std::vector<std::string_view> partes = entre(doc, "<section", "</section>");
      std::size_t n = 0, n_paso = 0, en_el_dialogo = 0;
      try {
        for (const std::string_view linea : lineas) {
          if (linea.empty()) continue;
          if (n >= partes.size()) return "a record with no section";
          const json::Valor r = json::lee(linea);
          const std::string e =
              comprueba_seccion(partes[n], r, pasos, n_paso, c.salida, en_el_dialogo);
          if (!e.empty()) return "calculation " + std::to_string(n + 1) + ": " + e;
          ++n;
          formulas += static_cast<long>(r["pasos"].elementos.size());
          bocetos += lo_que_dibuja(r).empty() ? 0 : 1;
        }
      } catch (const std::exception& e) {
        return std::string("a record that does not read: ") + e.what();
      }
      secciones += static_cast<long>(n);
      if (n != partes.size()) return "a section with no record";
      if (n > 0 && n_paso != pasos.size()) return "working lines that no formula has";
      return {};
    }();
    if (error.empty()) continue;
    if (++fallidas <= 3) {
      std::string una_linea = entrada;
      for (char& ch : una_linea)
        if (ch == '\n') ch = ' ';
      ADD_FAILURE() << "session " << s << ", answers \"" << una_linea << "\": " << error;
    }
  }
  EXPECT_EQ(fallidas, 0) << "sessions of " << sesiones << " fail";
  std::printf("%ld sections, %ld formulas, %ld sketches\n", secciones, formulas, bocetos);
  EXPECT_GT(secciones, sesiones);
  // Every program but the busbar one's first calculation draws nothing
  // often; each draws something.
  EXPECT_GT(bocetos, 0);
}

INSTANTIATE_TEST_SUITE_P(
    , Memorias,
    ::testing::Values(Programa{"barraje", barraje::programa, sesion_barraje, 0x6d656d6f726961u},
                      Programa{"aterrizaje", aterrizaje::programa, sesion_aterrizaje,
                               0x6d656d6f72696232u},
                      Programa{"aislamiento", aislamiento::programa, sesion_aislamiento,
                               0x6d656d6f72696233u}),
    [](const ::testing::TestParamInfo<Programa>& p) { return std::string(p.param.nombre); });

// --- The report's own ends ------------------------------------------------------

constexpr const char* dos_flechas = "1 1 10 100 5 1 2 20 200 7.5 6\n";

// Without the report nothing changes: the dialogue, the record, the status.
TEST(Memoria, LeavesTheSessionAsItWas) {
  const Corrida con = corre(barraje::programa, "barraje", dos_flechas, false);
  Corrida sin;
  dialogo::FuenteMemoria fuente(dos_flechas);
  dialogo::DestinoMemoria salida(sin.salida), errores(sin.errores), registro(sin.registro);
  dialogo::Opciones opciones;
  opciones.eco = true;
  opciones.programa = "barraje";
  opciones.registro = &registro;
  sin.estado = dialogo::ejecuta(barraje::programa, fuente, salida, errores, opciones);
  EXPECT_EQ(con.salida, sin.salida);
  EXPECT_EQ(con.registro, sin.registro);
  EXPECT_EQ(con.estado, sin.estado);
  EXPECT_EQ(entre(con.memoria, "<section", "</section>").size(), 2U);
}

// On standard output the report stands alone, and a session with no
// calculation still has its document.
TEST(Memoria, OnStandardOutputItStandsAlone) {
  for (const std::string& entrada : {std::string(dos_flechas), std::string("6\n")}) {
    std::string salida_texto, errores_texto;
    dialogo::FuenteMemoria fuente(entrada);
    dialogo::DestinoMemoria salida(salida_texto), errores(errores_texto);
    dialogo::Opciones opciones;
    opciones.eco = true;
    opciones.desarrollo = true;
    opciones.programa = "barraje";
    opciones.memoria_en_la_salida = true;
    EXPECT_EQ(dialogo::ejecuta(barraje::programa, fuente, salida, errores, opciones), 0);
    const Corrida aparte = corre(barraje::programa, "barraje", entrada);
    EXPECT_EQ(salida_texto, aparte.memoria);
    EXPECT_EQ(errores_texto, "");
  }
  const Corrida vacia = corre(barraje::programa, "barraje", "6\n");
  EXPECT_NE(vacia.memoria.find("La sesión no hizo ningún cálculo."), std::string::npos);
  EXPECT_EQ(vacia.memoria.find("<section"), std::string::npos);
}

// A write that fails at any point ends the session as a failed write does,
// naming the file; the document is not finished after it.
TEST(Memoria, AFailedWriteEndsTheSession) {
  const Corrida entera = corre(barraje::programa, "barraje", dos_flechas);
  for (const std::size_t limite : {std::size_t{0}, std::size_t{100}, entera.memoria.size() / 2,
                                   entera.memoria.size() - 1}) {
    SCOPED_TRACE(limite);
    const Corrida c = corre(barraje::programa, "barraje", dos_flechas, true, limite);
    EXPECT_EQ(c.estado, 1);
    EXPECT_EQ(c.errores,
              "barraje: error de escritura en «m.html»: no queda espacio en el dispositivo\n");
    EXPECT_EQ(c.memoria, entera.memoria.substr(0, c.memoria.size()));
    EXPECT_LT(c.memoria.size(), entera.memoria.size());
  }
}

// A record that fails to be written at the session's end still leaves the
// report whole, its last calculation in it.
TEST(Memoria, IsClosedWhenTheRecordFailsAtTheEnd) {
  const Corrida entera = corre(barraje::programa, "barraje", "1 1 10 100 5 1 2 20 200 7.5\n");
  const std::size_t primera = entera.registro.find('\n') + 1;
  const Corrida c =
      corre(barraje::programa, "barraje", "1 1 10 100 5 1 2 20 200 7.5\n", true,
            std::string::npos, primera + 10);
  EXPECT_EQ(c.estado, 1);
  EXPECT_EQ(c.errores,
            "barraje: error de escritura en «r.jsonl»: no queda espacio en el dispositivo\n");
  EXPECT_EQ(c.memoria, entera.memoria);
}

// Same answers, same bytes; the title escaped, and whatever is no character
// a document may hold replaced.
TEST(Memoria, TheSameAnswersGiveTheSameBytes) {
  EXPECT_EQ(corre(barraje::programa, "barraje", dos_flechas).memoria,
            corre(barraje::programa, "barraje", dos_flechas).memoria);
  std::string salida_texto, errores_texto, memoria_texto;
  dialogo::FuenteMemoria fuente("6\n");
  dialogo::DestinoMemoria salida(salida_texto), errores(errores_texto), memoria(memoria_texto);
  dialogo::Opciones opciones;
  opciones.programa = "barraje";
  opciones.memoria = &memoria;
  opciones.titulo = "Subestación <Norte> & \"Sur\" \x01\xff";
  ASSERT_EQ(dialogo::ejecuta(barraje::programa, fuente, salida, errores, opciones), 0);
  const std::string escapado =
      "Subestación &lt;Norte&gt; &amp; &quot;Sur&quot; \xEF\xBF\xBD\xEF\xBF\xBD";
  EXPECT_NE(memoria_texto.find("<title>" + escapado + "</title>"), std::string::npos);
  EXPECT_NE(memoria_texto.find("<h1>" + escapado + "</h1>"), std::string::npos);
}

}  // namespace
