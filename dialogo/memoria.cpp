#include "memoria.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "numeros/desarrollo.h"

#ifndef SUBESTACIONES_VERSION
#error "SUBESTACIONES_VERSION must name the package's version"
#endif

namespace dialogo::detalle {

namespace {

// The styles go in the document, which names nothing outside itself. Each
// calculation keeps to one page where it fits on one; the data table's
// header comes again on every page it reaches.
constexpr std::string_view cabeza_1 =
    "<!DOCTYPE html>\n"
    "<html lang=\"es\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";
constexpr std::string_view cabeza_2 =
    "</title>\n"
    "<style>\n"
    "body{font-family:system-ui,-apple-system,\"Segoe UI\",Roboto,\"Noto Sans\",sans-serif;"
    "line-height:1.45;color:#111;background:#fff;max-width:52rem;margin:0 auto;padding:1rem}\n"
    "h1{font-size:1.6rem;margin:.2em 0}\n"
    "h2{font-size:1.25rem;border-bottom:1px solid #777;padding-bottom:.2em;margin:2rem 0 .6rem}\n"
    "h3{font-size:1.05rem;margin:1.2em 0 .4em}\n"
    "table{border-collapse:collapse;width:100%;font-size:.95rem}\n"
    "caption{text-align:left;font-weight:600;padding:.3em 0}\n"
    "th,td{border:1px solid #999;padding:.25em .45em;text-align:left;vertical-align:top}\n"
    "td.n{white-space:nowrap;font-variant-numeric:tabular-nums}\n"
    ".desarrollo math{margin:.5em 0;overflow-x:auto;max-width:100%}\n"
    "mtd{text-align:left;padding:.1em .15em}\n"
    "mtd:first-child{text-align:right}\n"
    ".resultados{list-style:none;margin:.4em 0;padding:.5em 1em;border-left:4px solid #246;"
    "background:#f2f5f9;white-space:pre-wrap}\n"
    ".falla{margin:.8em 0;padding:.4em 1em;border-left:4px solid #a00;background:#fbeeee}\n"
    "figure.esquema{margin:1em 0}\n"
    "figure.esquema svg{display:block;width:100%;max-width:30rem;height:auto}\n"
    "figcaption{font-size:.9rem}\n"
    "footer{margin-top:2.5rem;border-top:1px solid #777;font-size:.9rem}\n"
    "@page{size:auto;margin:18mm 16mm}\n"
    "@media print{"
    "body{max-width:none;padding:0;font-size:10.5pt}"
    "section{break-inside:avoid;page-break-inside:avoid}"
    "h2,h3{break-after:avoid;page-break-after:avoid}"
    "thead{display:table-header-group}"
    "tr,math,figure,li{break-inside:avoid;page-break-inside:avoid}"
    ".resultados,.falla{background:none}"
    "}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<header>\n"
    "<h1>";
constexpr std::string_view cabeza_3 = "</h1>\n<p>";
constexpr std::string_view cabeza_4 = "</p>\n</header>\n<main>\n";

constexpr std::string_view sin_titulo = "Memoria de cálculo";
constexpr std::string_view titulo_de = "Memoria de cálculo de ";
constexpr std::string_view calculado_con = "Calculado con ";
constexpr std::string_view version = " " SUBESTACIONES_VERSION " (subestaciones).";

constexpr std::string_view ningun_calculo = "<p>La sesión no hizo ningún cálculo.</p>\n";

// How the numbers of the document are written, which a reviewer checking
// them by hand needs to know.
constexpr std::string_view pie =
    "</main>\n"
    "<footer>\n"
    "<p>Cómo se escriben los números. En el desarrollo y en los datos, cada número es el "
    "valor que el programa tiene, bit a bit, escrito con las menos cifras decimales que lo "
    "distinguen de cualquier otro valor del mismo tipo: una variable, un dato y el resultado "
    "de un paso que se guarda, en precisión simple; una constante y un valor escrito "
    "directamente, en doble precisión. Cada fórmula se calcula en precisión extendida con el "
    "argumento de cada raíz, cada techo y cada potencia redondeado antes a doble precisión, y "
    "lo que se guarda se redondea a precisión simple; así, calculando la fórmula con esos "
    "valores sale exactamente su resultado. Los resultados van como el programa los escribe, "
    "con seis decimales.</p>\n"
    "</footer>\n"
    "</body>\n"
    "</html>\n";

// The replacement character, for what a document cannot hold.
constexpr std::string_view reemplazo = "\xEF\xBF\xBD";

// The length of the UTF-8 character at the start of `t` that HTML takes as
// text, or 0: a byte that begins none, a control (but the tab and the line
// break), a noncharacter.
std::size_t caracter(std::string_view t) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return (c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' ? 1 : 0;
  std::size_t n;
  std::uint32_t u;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    u = c & 0x1FU;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    u = c & 0x0FU;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    u = c & 0x07U;
  } else {
    return 0;
  }
  if (t.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0U) != 0x80U) return 0;
    u = (u << 6) | (b(i) & 0x3FU);
  }
  const bool corto = (n == 3 && u < 0x800) || (n == 4 && u < 0x10000);
  const bool sustituto = u >= 0xD800 && u <= 0xDFFF;
  const bool control = u >= 0x80 && u <= 0x9F;
  const bool no_caracter = (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFEU) == 0xFFFEU;
  return corto || sustituto || control || no_caracter || u > 0x10FFFF ? 0 : n;
}

}  // namespace

Memoria::Memoria(Consola& consola, Destino& destino, std::string_view ruta,
                 std::string_view programa, std::string_view titulo)
    : consola_(consola),
      destino_(destino),
      ruta_(ruta),
      programa_(programa),
      titulo_(titulo),
      buffer_([] {
        static char bytes[tam_buffer];
        return bytes;
      }()) {}

void Memoria::pon_por_partes(std::string_view t) {
  while (!t.empty()) {
    if (usados_ == tam_buffer) vacia();
    const std::size_t k = std::min(t.size(), tam_buffer - usados_);
    std::memcpy(buffer_ + usados_, t.data(), k);
    usados_ += k;
    t.remove_prefix(k);
  }
}

void Memoria::vacia() {
  const Intento r = entrega(destino_, buffer_, usados_);
  usados_ = 0;
  if (r.estado == Intento::error) {
    cerrada_ = true;
    consola_.falla_escritura(ruta_, r.razon);
  }
}

void Memoria::pon_texto(std::string_view t) {
  std::size_t desde = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    std::string_view en_su_lugar;
    std::size_t largo = 1;
    if (c == '&') {
      en_su_lugar = "&amp;";
    } else if (c == '<') {
      en_su_lugar = "&lt;";
    } else if (c == '>') {
      en_su_lugar = "&gt;";
    } else if (c == '"') {
      en_su_lugar = "&quot;";
    } else {
      largo = caracter(t.substr(i));
      if (largo != 0) {
        i += largo;
        continue;
      }
      en_su_lugar = reemplazo;
      largo = 1;
    }
    pon(t.substr(desde, i - desde));
    pon(en_su_lugar);
    i += largo;
    desde = i;
  }
  pon(t.substr(desde));
}

void Memoria::pon_numero(std::size_t n) {
  char cifras[24];
  const auto r = std::to_chars(cifras, cifras + sizeof cifras, n);
  pon(std::string_view(cifras, static_cast<std::size_t>(r.ptr - cifras)));
}

void Memoria::empieza() {
  empezada_ = true;
  pon(cabeza_1);
  if (titulo_.empty()) {
    pon(titulo_de);
    pon_texto(programa_);
  } else {
    pon_texto(titulo_);
  }
  pon(cabeza_2);
  pon_texto(titulo_.empty() ? sin_titulo : titulo_);
  pon(cabeza_3);
  pon(calculado_con);
  pon_texto(programa_);
  pon(version);
  pon(cabeza_4);
}

void Memoria::calculo(const Registro& r) {
  if (cerrada_) return;
  if (!empezada_) empieza();
  ++calculos_;
  pon("<section aria-labelledby=\"calculo-");
  pon_numero(calculos_);
  pon("\">\n<h2 id=\"calculo-");
  pon_numero(calculos_);
  pon("\">");
  pon_numero(calculos_);
  pon(". ");
  pon_texto(r.calculo().titulo);
  pon("</h2>\n");
  bool leido = r.recorre(Entrada::referencia, [&](const Entrada& e) {
    pon("<p>");
    pon_texto(e.texto);
    pon("</p>\n");
  });
  pon_datos(r, leido);
  pon_desarrollo(r, leido);
  pon_resultados(r, leido);
  pon_esquema(r, leido);
  if (!r.falla().empty()) {
    pon("<p class=\"falla\"><strong>El cálculo terminó en una falla:</strong> ");
    pon_texto(r.falla());
    pon("</p>\n");
  } else if (!r.completo()) {
    pon("<p class=\"falla\"><strong>El cálculo quedó sin terminar:</strong> la entrada de "
        "datos terminó antes.</p>\n");
  }
  pon("</section>\n");
  if (!leido) {
    usados_ = 0;
    cerrada_ = true;
    r.falla_la_cinta();
  }
  // Written out as soon as the calculation ends.
  vacia();
}

void Memoria::pon_datos(const Registro& r, bool& leido) {
  bool primero = true;
  leido = r.recorre(Entrada::dato, [&](const Entrada& e) {
    if (primero) {
      pon("<table>\n<caption>Datos</caption>\n<thead><tr><th scope=\"col\">Pregunta</th>"
          "<th scope=\"col\">Escrito</th><th scope=\"col\">Guardado, si es otro</th>"
          "<th scope=\"col\">Unidad</th></tr></thead>\n<tbody>\n");
      primero = false;
    }
    pon("<tr><td>");
    pon_texto(e.pregunta);
    pon("</td><td class=\"n\">");
    pon_texto(e.texto);
    pon("</td><td class=\"n\">");
    if (e.cambia && !e.entero) {
      char cifras[desarrollo::max_corto];
      pon(std::string_view(cifras, desarrollo::escribe_corto(e.real, cifras)));
    }
    pon("</td><td>");
    pon_texto(e.unidad.unidad);
    pon("</td></tr>\n");
  }) && leido;
  if (!primero) pon("</tbody>\n</table>\n");
}

void Memoria::pon_desarrollo(const Registro& r, bool& leido) {
  bool primero = true;
  leido = r.recorre(Entrada::paso, [&](const Entrada& e) {
    if (primero) {
      pon("<h3>Desarrollo</h3>\n<div class=\"desarrollo\">\n");
      primero = false;
    }
    pon_paso(e);
  }) && leido;
  if (!primero) pon("</div>\n");
}

void Memoria::pon_paso(const Entrada& e) {
  pon("<p>");
  if (e.clase == puerta::Paso::guarda) {
    pon_texto(e.nombre);
    pon(" = ");
  }
  if (!e.formula.empty()) {
    pon_texto(e.formula);
    pon(" = ");
  }
  if (!e.valores.empty()) {
    pon_texto(e.valores);
    pon(" = ");
  }
  if (e.con_resultado) {
    pon_texto(e.cifras);
    if (!e.unidad.unidad.empty()) {
      pon(" ");
      pon_texto(e.unidad.unidad);
    }
  }
  pon("</p>\n");
}

void Memoria::pon_formula(std::string_view f) {
  pon_texto(f);
}

void Memoria::pon_resultados(const Registro& r, bool& leido) {
  bool primero = true;
  leido = r.recorre(Entrada::resultado, [&](const Entrada& e) {
    if (primero) {
      pon("<h3>Resultados</h3>\n<ul class=\"resultados\">\n");
      primero = false;
    }
    pon("<li>");
    // The digits, set apart within the program's line.
    const std::size_t k = e.escrito.empty() ? std::string_view::npos : e.texto.find(e.escrito);
    if (k == std::string_view::npos) {
      pon_texto(e.texto);
    } else {
      pon_texto(e.texto.substr(0, k));
      pon("<strong>");
      pon_texto(e.escrito);
      pon("</strong>");
      pon_texto(e.texto.substr(k + e.escrito.size()));
    }
    pon("</li>\n");
  }) && leido;
  if (!primero) pon("</ul>\n");
}

void Memoria::pon_esquema(const Registro& /*r*/, bool& /*leido*/) {}

void Memoria::fin(int /*estado*/, std::string_view /*falla*/) {
  if (cerrada_) return;
  if (!empezada_) empieza();
  if (calculos_ == 0) pon(ningun_calculo);
  pon(pie);
  cerrada_ = true;
  vacia();
}

}  // namespace dialogo::detalle
