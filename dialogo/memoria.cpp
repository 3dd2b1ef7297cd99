/*
 * Turns recorded calculations into one self-contained HTML document, written piece by piece
 * through a fixed buffer that is handed to the destination when it fills and after each
 * calculation. The head goes out lazily with the first calculation, or at closing if there was
 * none; closing adds the footer. Each part of a section replays the record for one class of entry,
 * and a shared flag gathers whether every replay succeeded. Formulas are parsed into a small tree
 * and set as MathML. Once the closed flag is set, by a failure or by closing, further calculations
 * and closings return at once.
 */
#include "memoria.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "numeros/decimal.h"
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
// The four head pieces leave gaps that `empieza` fills in this order: the page title after
// cabeza_1, the heading after cabeza_2, the line naming the program after cabeza_3. cabeza_4 then
// opens the <main> that `pie` closes.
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
    ".desarrollo{display:flex;flex-direction:column;align-items:flex-start;overflow-x:auto}\n"
    ".desarrollo math{margin:.45em 0;font-size:1.1em}\n"
    "mtd{text-align:left;padding:.15em .1em}\n"
    "mtd:first-child{text-align:right}\n"
    ".resultados{list-style:none;margin:.4em 0;padding:.5em 1em;border-left:4px solid #246;"
    "background:#f2f5f9}\n"
    ".resultados li{white-space:pre-wrap}\n"
    ".falla{margin:.8em 0;padding:.4em 1em;border-left:4px solid #a00;background:#fbeeee}\n"
    "figure.esquema{margin:1em 0}\n"
    "@media print,(min-width:46rem){"
    ".salida{display:grid;grid-template-columns:minmax(0,1fr) auto;column-gap:1.2rem;"
    "align-items:start}"
    ".salida>h3{grid-column:1/-1}"
    "figure.esquema{grid-column:2;grid-row:2/span 9;margin:0;width:min(22rem,45vw)}"
    "}\n"
    "figure.esquema svg{display:block;width:100%;max-width:30rem;height:auto}\n"
    "figcaption{font-size:.9rem}\n"
    "footer{margin-top:2.5rem;border-top:1px solid #777;font-size:.9rem}\n"
    "@page{size:auto;margin:14mm 15mm}\n"
    "@media print{"
    "body{max-width:none;padding:0;font-size:9.5pt;line-height:1.3}"
    "h2{margin-top:0}"
    "section+section{margin-top:1.2rem}"
    ".desarrollo math{margin:.25em 0;font-size:1em}"
    "figure.esquema{width:8cm}"
    "table{font-size:9pt}"
    "th,td{padding:.1em .4em}"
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
// The pieces are joined while compiling, so SUBESTACIONES_VERSION must expand to a string literal.
// It is written with `pon`, unescaped, so it must hold no character that HTML reads as markup.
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
  // Bytes are compared as unsigned: where char is signed, a byte from 0x80 up would be negative
  // and fail the range tests below. `t` must not be empty, since b(0) is read without a check;
  // `pon_texto` calls with i < t.size().
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
  const unsigned char c = b(0);
  // One-byte characters. A CR falls among the refused controls, so it ends up as the replacement
  // character, as does 0x7F.
  if (c < 0x80) return (c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' ? 1 : 0;
  std::size_t n;
  std::uint32_t u;
  // The lead byte gives the length and the top bits. 0x80 to 0xBF only continue a character, 0xC0
  // and 0xC1 could only begin an overlong form, and 0xF5 up would pass U+10FFFF, so all of them
  // fall through to 0. For "é", C3 A9: u starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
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
  // A character cut off by the end of the text is refused before its missing bytes are read.
  if (t.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0U) != 0x80U) return 0;
    u = (u << 6) | (b(i) & 0x3FU);
  }
  // Overlong forms: E0 80 80 would decode to 0, which belongs in one byte. Two-byte forms need no
  // test, as the smallest lead, C2, already gives 0x80.
  const bool corto = (n == 3 && u < 0x800) || (n == 4 && u < 0x10000);
  const bool sustituto = u >= 0xD800 && u <= 0xDFFF;
  const bool control = u >= 0x80 && u <= 0x9F;
  // The mask drops the lowest bit and the plane, so one comparison catches the last two code
  // points of each plane: U+FFFE and U+FFFF, U+1FFFE and U+1FFFF, and so on.
  const bool no_caracter = (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFEU) == 0xFFFEU;
  // The whole chain of || is the condition of the ?:. The last test is needed for lead byte F4: F4
  // 90 80 80 decodes to 0x110000, just past the end of Unicode.
  return corto || sustituto || control || no_caracter || u > 0x10FFFF ? 0 : n;
}

}  // namespace

// A formula of the working read back into its tree, to be typeset: the
// working writes each operation that is an operand of another between
// parentheses, a power as "^" and its exponent, the root and the ceiling
// as "√(" and "techo(", and a negative number between parentheses.
class ArbolDeFormula {
 public:
  // Children are indices into the tree's array, -1 for none: an operation has both, a power, root,
  // ceiling or group only `a`, a number or name neither. `texto` is a view into the formula given
  // to `lee`, so a tree is good only while that text lives and until the next `lee`.
  struct Nodo {
    enum Clase : unsigned char { numero, nombre, operacion, potencia, raiz, techo, grupo };
    Clase clase;
    // A number's digits, a name, an operator (" × "), an exponent ("2").
    std::string_view texto;
    int a = -1;
    int b = -1;
  };

  // Reads `f` whole: the root's node, or -1 where `f` is not written as the
  // working writes its formulas, or is deeper or longer than kept here.
  int lee(std::string_view f) {
    // Starting again from n_ = 0 reuses the nodes of the formula before, so one tree can serve
    // many formulas in turn.
    resto_ = f;
    n_ = 0;
    const int k = expresion(0);
    // A valid beginning is not enough: "x^2 y" reads x^2, leaves " y" and gives -1, so that no
    // formula is shown with its tail missing.
    return resto_.empty() ? k : -1;
  }
  // The index is not checked: `k` must come from a successful `lee` or from a child that its
  // node's class is known to have, never -1.
  [[nodiscard]] const Nodo& operator[](int k) const { return nodos_[k]; }

 private:
  // Fixed limits, so that reading a formula allocates nothing. The depth limit bounds the parser's
  // recursion through parentheses. A chain such as a + b + c nests to the left without adding
  // depth, so what bounds the recursion of `pon_nodo` is the number of nodes.
  static constexpr std::size_t max_nodos = 512;
  static constexpr int max_profundidad = 64;

  // Takes `t` only if the rest begins with it and otherwise leaves the rest untouched, so callers
  // can try one alternative after another. substr clamps its length, so a rest shorter than `t`
  // just compares unequal.
  bool toma(std::string_view t) {
    if (resto_.substr(0, t.size()) != t) return false;
    resto_.remove_prefix(t.size());
    return true;
  }
  // A full array gives -1, which travels up through the callers like any other reading failure.
  // Nodes are added after their children, so a child's index is lower than its parent's and the
  // tree has no cycles.
  int nuevo(Nodo::Clase c, std::string_view t, int a = -1, int b = -1) {
    if (n_ == max_nodos) return -1;
    nodos_[n_] = {c, t, a, b};
    return static_cast<int>(n_++);
  }
  static bool es_cifra(char c) { return c >= '0' && c <= '9'; }
  static bool es_letra(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }

  // Reads operands joined by operators, strictly left to right and with no precedence: a + b × c
  // would become (a + b) × c. That is right only because the working puts parentheses around an
  // operation that is an operand of another; a writer that relied on precedence would be misread
  // here.
  int expresion(int p) {
    static constexpr std::string_view operadores[] = {
        desarrollo::por, desarrollo::entre, desarrollo::mas,          desarrollo::menos,
        desarrollo::mayor, desarrollo::mayor_o_igual, " \xE2\x89\xA4 ", " < "};
    int k = postfija(p);
    bool otro = k >= 0;
    while (otro) {
      otro = false;
      for (const std::string_view o : operadores) {
        // At most one operator is taken in each pass, and the search then starts again from the
        // first of the list. If the operand after it cannot be read, k becomes -1 and both loops
        // end.
        if (!toma(o)) continue;
        const int b = postfija(p);
        k = b < 0 ? -1 : nuevo(Nodo::operacion, o, k, b);
        otro = k >= 0;
        break;
      }
    }
    return k;
  }
  // Takes a primary and the exponents after it. An exponent is a whole number with an optional
  // minus, so "x^-1" is read but "x^" and "x^a" give -1. Repeated exponents nest to the left:
  // x^2^3 is the cube of x^2.
  int postfija(int p) {
    int k = primaria(p);
    while (k >= 0 && toma("^")) {
      std::size_t n = !resto_.empty() && resto_[0] == '-' ? 1 : 0;
      const std::size_t desde = n;
      while (n < resto_.size() && es_cifra(resto_[n]))
        ++n;
      if (n == desde) return -1;
      const std::string_view exponente = resto_.substr(0, n);
      resto_.remove_prefix(n);
      k = nuevo(Nodo::potencia, exponente, k);
    }
    return k;
  }
  // The opening mark has already been taken by the caller. This is the only place where the depth
  // grows, so the limit tested in `primaria` counts open parentheses, roots and ceilings together.
  int entre_parentesis(Nodo::Clase c, int p) {
    const int e = expresion(p + 1);
    return e >= 0 && toma(desarrollo::cierra) ? nuevo(c, {}, e) : -1;
  }
  int primaria(int p) {
    // The test for an empty rest protects the reads of resto_[0] below, in `numero` too.
    if (p > max_profundidad || resto_.empty()) return -1;
    // The root and the ceiling are tried before names because "techo(" begins with letters: read
    // as a name, it would leave its parenthesis unread and the formula would be refused.
    if (toma(desarrollo::raiz)) return entre_parentesis(Nodo::raiz, p);
    if (toma(desarrollo::techo)) return entre_parentesis(Nodo::techo, p);
    if (toma(desarrollo::abre)) {
      // A negative number in parentheses becomes a bare number node, not a group; `pon_nodo` puts
      // the parentheses back where its place needs them. Nothing else may follow inside, so a
      // group that opens with a negative number, like (-5 + x), is not accepted.
      if (!resto_.empty() && resto_[0] == '-') {
        const int k = numero();
        return k >= 0 && toma(desarrollo::cierra) ? k : -1;
      }
      return entre_parentesis(Nodo::grupo, p);
    }
    if (es_cifra(resto_[0]) || resto_[0] == '-') return numero();
    std::size_t n = 0;
    while (n < resto_.size() && (es_letra(resto_[n]) || es_cifra(resto_[n])))
      ++n;
    // A name may hold digits but not begin with one. "inf" and "nan" are spelled like names but
    // are values, so they become number nodes.
    if (n == 0 || !es_letra(resto_[0])) return -1;
    const std::string_view t = resto_.substr(0, n);
    resto_.remove_prefix(n);
    return nuevo(t == "inf" || t == "nan" ? Nodo::numero : Nodo::nombre, t);
  }
  // A number as the working writes it: "-0.5", "1.5e-07", "inf".
  int numero() {
    // The rest must not be empty here; `primaria` has checked it before each call.
    std::size_t n = resto_[0] == '-' ? 1 : 0;
    const auto sigue = [&](std::string_view t) {
      if (resto_.substr(n, t.size()) != t) return false;
      n += t.size();
      return true;
    };
    if (!sigue("inf") && !sigue("nan")) {
      const std::size_t desde = n;
      while (n < resto_.size() && (es_cifra(resto_[n]) || resto_[n] == '.'))
        ++n;
      if (n == desde) return -1;
      // The exponent is taken only if digits follow it. In "1.5e-07", n stops at 3 on the "e", m
      // steps over the sign to 5, finds a digit, and n runs on to 7. In "1.5e" or "1.5e-" the
      // number ends before the "e", and what is left makes `lee` fail.
      if (n + 1 < resto_.size() && resto_[n] == 'e') {
        std::size_t m = n + 1;
        if (resto_[m] == '-' || resto_[m] == '+') ++m;
        if (m < resto_.size() && es_cifra(resto_[m])) {
          n = m;
          while (n < resto_.size() && es_cifra(resto_[n]))
            ++n;
        }
      }
    }
    const std::string_view t = resto_.substr(0, n);
    resto_.remove_prefix(n);
    return nuevo(Nodo::numero, t);
  }

  std::string_view resto_;
  // Only the first n_ nodes belong to the formula last read; those after them may be left from an
  // earlier one.
  Nodo nodos_[max_nodos];
  std::size_t n_ = 0;
};

Memoria::Memoria(Consola& consola, Destino& destino, std::string_view ruta,
                 std::string_view programa, std::string_view titulo)
    : consola_(consola),
      destino_(destino),
      ruta_(ruta),
      programa_(programa),
      titulo_(titulo),
      buffer_([] {
        // One static array, shared by every Memoria object, keeps the buffer off the stack and the
        // heap. Two of them with text pending at once would overwrite each other's bytes, so only
        // one may be writing at a time.
        static char bytes[tam_buffer];
        return bytes;
      }()) {}

// Copies a text of any length, emptying the buffer whenever it is full, and keeps usados_ at or
// below tam_buffer. With 10 bytes free in a larger buffer, a text of 25 goes in as 10 bytes, an
// emptying, then 15. The loop advances because `vacia` leaves the buffer empty whether or not the
// write succeeded.
void Memoria::pon_por_partes(std::string_view t) {
  while (!t.empty()) {
    if (usados_ == tam_buffer) vacia();
    const std::size_t k = std::min(t.size(), tam_buffer - usados_);
    std::memcpy(buffer_ + usados_, t.data(), k);
    usados_ += k;
    t.remove_prefix(k);
  }
}

// usados_ goes back to 0 before the outcome is looked at, so a failed write is not kept for
// another try. On an error the document is marked closed before the failure is reported, and later
// calls to `calculo` and `cierra` then write nothing.
void Memoria::vacia() {
  const Intento r = entrega(destino_, buffer_, usados_);
  usados_ = 0;
  if (r.estado == Intento::error) {
    cerrada_ = true;
    consola_.falla_escritura(ruta_, r.razon);
  }
}

namespace {

// Whether any of the eight bytes of `w` needs a look: a byte of a character
// past ASCII, a control, or one of & < > ". Now and then it says so of a
// word with none, never the other way.
bool hay_que_mirar(std::uint64_t w) {
  // A byte's value repeated in all eight places, so that one subtraction or comparison works on
  // eight characters at once.
  constexpr std::uint64_t unos = 0x0101010101010101U;
  constexpr std::uint64_t altos = 0x8080808080808080U;
  // A byte below n sets the high bit of its place in (x - n x unos) & ~x.
  const auto menor = [&](std::uint64_t x, std::uint64_t n) { return (x - n * unos) & ~x; };
  // The exclusive or turns a byte equal to `c` into 0, the only value below 1. For "&", 0x26 ^
  // 0x26 = 0, and 0 - 1 gives 0xFF, whose high bit survives the mask with ~0.
  const auto igual = [&](std::uint64_t x, char c) {
    return menor(x ^ (unos * static_cast<unsigned char>(c)), 1);
  };
  // `w` itself is among the terms because a byte past ASCII already has its high bit set. 0x7F
  // needs its own test, being neither below 0x20 nor past ASCII. The final mask drops the lower
  // bits, which mean nothing here.
  return ((w | menor(w, 0x20) | igual(w, '&') | igual(w, '<') | igual(w, '>') | igual(w, '"') |
           igual(w, '\x7F')) &
          altos) != 0;
}

}  // namespace

// Writes text escaped for HTML, in element content or between double quotes. `desde` marks the
// start of a run that needs no change; it is written in one piece when something has to be
// replaced, and at the end. For "a<b": at i = 1 it writes "a" and "&lt;", sets desde to 2, and the
// last line writes "b".
void Memoria::pon_texto(std::string_view t) {
  std::size_t desde = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    if (i + 8 <= t.size()) {
      std::uint64_t w;
      // memcpy allows reading from any alignment. The byte order of the machine does not matter,
      // since the only question is whether some byte needs a look. If one does, the loop moves on
      // by a single character and tries a word again from there.
      std::memcpy(&w, t.data() + i, sizeof w);
      if (!hay_que_mirar(w)) {
        i += 8;
        continue;
      }
    }
    const char c = t[i];
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '&' && c != '<' && c != '>' && c != '"') {
      ++i;
      continue;
    }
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
      // Tabs, line breaks and characters past ASCII come here. Valid ones stay in the pending run;
      // an invalid byte is replaced alone, and reading resumes at the very next byte, so that a
      // broken character does not swallow the good one after it.
      largo = caracter(t.substr(i));
      if (largo != 0) {
        i += largo;
        continue;
      }
      en_su_lugar = reemplazo;
      largo = 1;
    }
    // The pending run goes out before the replacement, to keep the order of the text. `desde` then
    // skips the bytes replaced.
    pon(t.substr(desde, i - desde));
    pon(en_su_lugar);
    i += largo;
    desde = i;
  }
  pon(t.substr(desde));
}

// 24 places are more than the 20 digits of the largest 64-bit value, so the conversion cannot run
// out of room and its error code is not looked at.
void Memoria::pon_numero(std::size_t n) {
  char cifras[24];
  const auto r = std::to_chars(cifras, cifras + sizeof cifras, n);
  pon(std::string_view(cifras, static_cast<std::size_t>(r.ptr - cifras)));
}

// Writes everything before the first section. It must run once and first, which the tests of
// empezada_ in `calculo` and `cierra` ensure. With no title given, the page title names the
// program while the heading is the plain sin_titulo. Text from outside goes through `pon_texto`;
// only this file's own markup goes through `pon` as it is.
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

// Writes one calculation as a section. calculos_ is raised first, so the first one is number 1,
// and the number also makes the ids unique: the third has "calculo-3" and, if it has steps,
// "desarrollo-3", which the aria-labelledby attributes refer to.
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
  // From here on `leido` stays true only while every pass over the record succeeds. The later
  // passes are written as recorre(...) && leido, with the call on the left, so that each runs
  // whatever happened before it.
  bool leido = r.recorre(Entrada::referencia, [&](const Entrada& e) {
    pon("<p>");
    pon_texto(e.texto);
    pon("</p>\n");
  });
  pon_datos(r, leido);
  pon_desarrollo(r, leido);
  // The results and their sketch side by side where there is room: a
  // calculation then fits on one printed page.
  pon("<div class=\"salida\">\n");
  pon_resultados(r, leido);
  pon_esquema(r, leido);
  pon("</div>\n");
  // A recorded failure takes precedence over an unfinished calculation, so at most one of the two
  // notices appears.
  if (!r.falla().empty()) {
    pon("<p class=\"falla\"><strong>El cálculo terminó en una falla:</strong> ");
    pon_texto(r.falla());
    pon("</p>\n");
  } else if (!r.completo()) {
    pon("<p class=\"falla\"><strong>El cálculo quedó sin terminar:</strong> la entrada de "
        "datos terminó antes.</p>\n");
  }
  pon("</section>\n");
  // The record could not be read back whole, so what is still in the buffer is dropped rather than
  // passed off as a full calculation; anything already emptied from it stays written. Marking the
  // document closed keeps `cierra` from adding a footer to it.
  if (!leido) {
    usados_ = 0;
    cerrada_ = true;
    r.falla_la_cinta();
  }
  // Written out as soon as the calculation ends.
  vacia();
}

// The column of the values held apart from those typed only where single
// precision moved one: a phone has little room for an empty column.
void Memoria::pon_datos(const Registro& r, bool& leido) {
  // The record is read twice: the header row comes before the data, and its columns depend on
  // whether any datum was changed by rounding. With no data there is no table at all.
  bool hay = false;
  bool movido = false;
  leido = r.recorre(Entrada::dato, [&](const Entrada& e) {
    hay = true;
    movido = movido || (e.cambia && !e.entero);
  }) && leido;
  if (!hay) return;
  pon("<table>\n<caption>Datos</caption>\n<thead><tr><th scope=\"col\">Pregunta</th>"
      "<th scope=\"col\">Escrito</th>");
  if (movido) pon("<th scope=\"col\">Guardado</th>");
  pon("<th scope=\"col\">Unidad</th></tr></thead>\n<tbody>\n");
  leido = r.recorre(Entrada::dato, [&](const Entrada& e) {
    pon("<tr><td>");
    pon_texto(e.pregunta);
    pon("</td><td class=\"n\">");
    pon_texto(e.texto);
    // Once the extra column exists, each row gets its cell, empty where nothing moved, or the
    // units would slide under the wrong heading. For 16777217 typed into a single-precision
    // variable, the cell holds the number 16777216.
    if (movido) {
      pon("</td><td class=\"n\">");
      if (e.cambia && !e.entero) {
        char cifras[desarrollo::max_corto];
        pon(std::string_view(cifras, desarrollo::escribe_corto(e.real, cifras)));
      }
    }
    pon("</td><td>");
    pon_texto(e.unidad.unidad);
    pon("</td></tr>\n");
  }) && leido;
  pon("</tbody>\n</table>\n");
}

void Memoria::pon_desarrollo(const Registro& r, bool& leido) {
  // The heading and its container are opened by the first step, so a calculation without steps
  // leaves no empty block, and the same flag decides whether there is a <div> to close.
  bool primero = true;
  leido = r.recorre(Entrada::paso, [&](const Entrada& e) {
    if (primero) {
      // Wider than a phone, the working scrolls sideways: from the keyboard
      // too.
      pon("<h3 id=\"desarrollo-");
      pon_numero(calculos_);
      pon("\">Desarrollo</h3>\n<div class=\"desarrollo\" tabindex=\"0\" role=\"group\" "
          "aria-labelledby=\"desarrollo-");
      pon_numero(calculos_);
      pon("\">\n");
      primero = false;
    }
    pon_paso(e);
  }) && leido;
  if (!primero) pon("</div>\n");
}

// name = formula = values = result and unit, one equals sign a row, the
// rows aligned on it: the formulas with their values are too wide for one
// line on a phone or a page.
void Memoria::pon_paso(const Entrada& e) {
  // The parts that this entry has, gathered in reading order. Each can be missing: the name is
  // there only for a step that stores its result, and the others only when the record holds them.
  enum Parte { nombre, formula, valores, resultado };
  Parte partes[4];
  std::size_t n = 0;
  if (e.clase == puerta::Paso::guarda) partes[n++] = nombre;
  if (!e.formula.empty()) partes[n++] = formula;
  if (!e.valores.empty()) partes[n++] = valores;
  if (e.con_resultado) partes[n++] = resultado;
  const auto pon_parte = [&](Parte p) {
    switch (p) {
      case nombre:
        pon("<mi>");
        pon_texto(e.nombre);
        pon("</mi>");
        break;
      case formula:
        pon_formula(e.formula);
        break;
      case valores:
        pon_formula(e.valores);
        break;
      case resultado:
        // The outcome of a decision is words, so it is set as text; marked up as a number it would
        // be misread as one.
        if (e.clase == puerta::Paso::decision) {
          pon("<mtext>");
          pon_texto(e.cifras);
          pon("</mtext>");
        } else if (e.unidad.unidad.empty()) {
          pon_mn(e.cifras);
        } else {
          pon("<mrow>");
          pon_mn(e.cifras);
          pon("<mspace width=\"0.3em\"></mspace><mtext>");
          pon_texto(e.unidad.unidad);
          pon("</mtext></mrow>");
        }
        break;
    }
  };
  // A table's cells are set as text is, but these are the working's own
  // lines, set as display formulas.
  pon("<math display=\"block\"><mtable displaystyle=\"true\">");
  // Row k holds "= part k + 1", the first row the first part before it too;
  // a line of one part still has its row.
  for (std::size_t k = 0; k < std::max<std::size_t>(n, 2) - 1; ++k) {
    // With all four parts there are three rows: name = formula, then = values, then = result. With
    // one part, max(1, 2) - 1 still gives one row. With none, the same max keeps n - 1 from
    // wrapping around to a huge count, and the test of n > 0 keeps partes[0] from being read.
    pon("<mtr><mtd>");
    if (k == 0 && n > 0) pon_parte(partes[0]);
    pon("</mtd><mtd>");
    if (k + 1 < n) {
      pon("<mo>=</mo></mtd><mtd>");
      pon_parte(partes[k + 1]);
    } else {
      // The empty cells keep this row at three columns, like the others.
      pon("</mtd><mtd>");
    }
    pon("</mtd></mtr>");
  }
  pon("</mtable></math>\n");
}

void Memoria::pon_mn(std::string_view t) {
  pon("<mn>");
  pon_texto(t);
  pon("</mn>");
}

void Memoria::pon_formula(std::string_view f) {
  // Static because 512 nodes are a lot for the stack. Each call overwrites the tree of the call
  // before, so this must not be entered from two threads. The views in the nodes point into `f`,
  // which outlives their use here.
  static ArbolDeFormula arbol;
  const int raiz = arbol.lee(f);
  if (raiz < 0) {
    // Not as the working writes formulas: as it stands.
    pon("<mtext>");
    pon_texto(f);
    pon("</mtext>");
    return;
  }
  pon_nodo(arbol, raiz, Lugar::agrupado);
}

// Writes node `k` and what hangs from it, adding parentheses only where the layout does not
// already group. `agrupado` is a place with its own bounds: a whole formula, a side of a fraction,
// the inside of a root, ceiling or parentheses. `suelto` is an operand beside an operator, and
// `base` is what an exponent is applied to.
void Memoria::pon_nodo(const ArbolDeFormula& a, int k, Lugar lugar) {
  using Nodo = ArbolDeFormula::Nodo;
  const Nodo& n = a[k];
  const auto entre_parentesis = [&](int hijo) {
    pon("<mrow><mo>(</mo>");
    pon_nodo(a, hijo, Lugar::agrupado);
    pon("<mo>)</mo></mrow>");
  };
  switch (n.clase) {
    case Nodo::numero:
      // The parser dropped the parentheses of a negative number, so they return beside an operator
      // or under an exponent: x × (-2), but -2 alone on a side of a fraction.
      if (n.texto[0] == '-' && lugar != Lugar::agrupado) {
        pon("<mrow><mo>(</mo>");
        pon_mn(n.texto);
        pon("<mo>)</mo></mrow>");
      } else {
        pon_mn(n.texto);
      }
      break;
    case Nodo::nombre:
      pon("<mi>");
      pon_texto(n.texto);
      pon("</mi>");
      break;
    case Nodo::grupo: {
      // A fraction bar groups its terms as parentheses would, but under an
      // exponent.
      const Nodo& dentro = a[n.a];
      const bool fraccion =
          dentro.clase == Nodo::operacion && dentro.texto == desarrollo::entre;
      // A sum in a product keeps its parentheses; a quotient in a product loses them, since the
      // bar groups it. A quotient raised to a power keeps them, or the exponent would seem to
      // belong to the numerator.
      if (lugar == Lugar::agrupado || (fraccion && lugar == Lugar::suelto)) {
        pon_nodo(a, n.a, Lugar::agrupado);
      } else {
        entre_parentesis(n.a);
      }
      break;
    }
    case Nodo::operacion:
      if (n.texto == desarrollo::entre) {
        pon("<mfrac>");
        pon_nodo(a, n.a, Lugar::agrupado);
        pon_nodo(a, n.b, Lugar::agrupado);
        pon("</mfrac>");
        break;
      }
      pon("<mrow>");
      // The left operand of a chain is itself an operation without a group, so a − b − c comes out
      // without parentheses. An operation that had them in the formula arrives as a group node,
      // which decides for itself.
      pon_nodo(a, n.a, Lugar::suelto);
      if (n.texto == desarrollo::menos) {
        // The true minus sign, U+2212, in place of whatever the working uses in its text.
        pon("<mo>\xE2\x88\x92</mo>");
      } else {
        // The operator between its spaces, which for > and < HTML asks to be
        // escaped.
        const std::string_view o = n.texto.substr(1, n.texto.size() - 2);
        pon("<mo>");
        if (o == ">" || o == "<") {
          pon(o == ">" ? "&gt;" : "&lt;");
        } else {
          pon(o);
        }
        pon("</mo>");
      }
      pon_nodo(a, n.b, Lugar::suelto);
      pon("</mrow>");
      break;
    case Nodo::potencia:
      pon("<msup>");
      pon_nodo(a, n.a, Lugar::base);
      // The exponent goes straight from the node's text and needs no parentheses even when
      // negative, as its raised position sets it apart.
      pon_mn(n.texto);
      pon("</msup>");
      break;
    case Nodo::raiz:
      pon("<msqrt>");
      pon_nodo(a, n.a, Lugar::agrupado);
      pon("</msqrt>");
      break;
    case Nodo::techo:
      pon("<mrow><mo>\xE2\x8C\x88</mo>");
      pon_nodo(a, n.a, Lugar::agrupado);
      pon("<mo>\xE2\x8C\x89</mo></mrow>");
      break;
  }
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
    // Only the first place where the digits occur is marked. With the line "F = 2.5 [ m ]" and the
    // digits "2.5", k is 4, so "F = " goes before the mark and " [ m ]" after it. An empty
    // `escrito` is ruled out earlier, because find would place it at 0 and leave an empty mark.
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

namespace {

// A text of a record kept past its entry, cut to its room.
template <std::size_t N>
struct Copia {
  char t[N];
  std::size_t n = 0;
  // A longer text is cut to N bytes without notice. There is no terminating zero: `n` alone says
  // how much of the array is valid, and a view from `v` changes meaning with the next `toma`.
  void toma(std::string_view s) {
    n = std::min(s.size(), N);
    std::memcpy(t, s.data(), n);
  }
  [[nodiscard]] std::string_view v() const { return {t, n}; }
};

// A number a sketch carries: as the working writes a datum held, or as
// the dialogue writes a result, with its unit, and the result's line.
struct Cota {
  // The sum of both limits leaves room for either way of writing the number.
  Copia<desarrollo::max_corto + decimal::max_fijo> cifras;
  Copia<32> unidad;
  Copia<24> variable;
  Copia<160> linea;
  bool hay = false;
};

// What follows a result's unit in its line, "15% mayor" after "[ m ]".
std::string_view tras_la_unidad(std::string_view linea) {
  // The last bracket is looked for, so an earlier one in the line does no harm. Without a bracket,
  // or with nothing after it, the result is empty. What is returned is a view into `linea`.
  const std::size_t k = linea.rfind(']');
  if (k == std::string_view::npos) return {};
  std::string_view t = linea.substr(k + 1);
  while (!t.empty() && t.front() == ' ')
    t.remove_prefix(1);
  return t;
}

}  // namespace

// The sketches draw each its calculation's figure, always the same shape:
// only the numbers the program gave are written on it, and the caption
// says in words what the drawing shows, for whoever cannot see it.
void Memoria::pon_esquema(const Registro& r, bool& leido) {
  const std::string_view id = r.calculo().id;
  const bool flecha = id == "flecha";
  const bool viento = id == "viento";
  const bool claro = id == "claro";
  const bool red = id == "red_tierra";
  const bool distancias = id == "distancias";
  // A calculation with no sketch leaves before the record is read again.
  if (!flecha && !viento && !claro && !red && !distancias) return;

  // The data a sketch names, the last of each; and the first results.
  static constexpr std::string_view nombres[] = {"cl", "j", "v", "D", "Ra"};
  // These are positions in `nombres` and must be kept in the same order as it.
  enum { dato_cl, dato_j, dato_v, dato_D, dato_Ra };
  // Static storage keeps these arrays off the stack, but it also keeps the last calculation's
  // values. That is why `hay` is cleared below before use, and why only the first `n` results may
  // be looked at.
  static Cota datos[std::size(nombres)];
  static constexpr std::size_t max_resultados = 8;
  static Cota resultados[max_resultados];
  for (Cota& c : datos)
    c.hay = false;
  std::size_t n = 0;
  leido = r.recorre(Entrada::dato, [&](const Entrada& e) {
    for (std::size_t k = 0; k < std::size(nombres); ++k) {
      // A later datum of the same name overwrites the earlier one, so a question asked again
      // leaves its last answer.
      if (e.variable != nombres[k]) continue;
      char cifras[desarrollo::max_corto];
      std::size_t largo;
      if (e.entero) {
        largo = static_cast<std::size_t>(
            std::to_chars(cifras, cifras + sizeof cifras, e.numero).ptr - cifras);
      } else {
        largo = desarrollo::escribe_corto(e.real, cifras);
      }
      datos[k].cifras.toma(std::string_view(cifras, largo));
      datos[k].unidad.toma(e.unidad.unidad);
      datos[k].hay = true;
    }
  }) && leido;
  leido = r.recorre(Entrada::resultado, [&](const Entrada& e) {
    // Results past the eighth are passed over, not an error; the sketches look no further than the
    // ones kept.
    if (n == max_resultados) return;
    Cota& c = resultados[n++];
    c.cifras.toma(e.escrito);
    c.unidad.toma(e.unidad.unidad);
    c.variable.toma(e.variable);
    c.linea.toma(e.texto);
    c.hay = true;
  }) && leido;
  const auto busca = [&](std::string_view palabra) -> const Cota* {
    for (std::size_t k = 0; k < n; ++k)
      if (resultados[k].linea.v().find(palabra) != std::string_view::npos) return &resultados[k];
    return nullptr;
  };
  // A number and its unit.
  const auto cota = [&](const Cota& c) {
    pon_texto(c.cifras.v());
    if (c.unidad.n > 0) {
      pon(" ");
      pon_texto(c.unidad.v());
    }
  };

  // These results are recognized by words in the lines the program prints. If that wording
  // changes, the search gives null: without any of the first three the grid is not drawn, while
  // the perimeter is optional.
  const Cota* lado = busca("por lado");
  const Cota* segmentos = busca("segmentos");
  const Cota* varillas = busca("varillas");
  // The í is spelled as its two UTF-8 bytes. The escape ends there because "m" is not a
  // hexadecimal digit.
  const Cota* perimetro = busca("per\xC3\xADmetro");
  // `n` stands for "not found": the test below, fase_a_tierra + 3 < n, then fails by itself. Found
  // at 2 among 6 results, it passes, and the three that follow are at 3, 4 and 5.
  std::size_t fase_a_tierra = n;
  for (std::size_t k = 0; k < n; ++k)
    if (resultados[k].variable.v() == "DFT") fase_a_tierra = k;
  const bool se_dibuja =
      ((flecha || claro) && n >= 2 && datos[flecha ? dato_cl : dato_Ra].hay) ||
                         (viento && n >= 2 && datos[dato_j].hay && datos[dato_v].hay &&
                          datos[dato_D].hay && datos[dato_cl].hay) ||
                         (red && lado != nullptr && segmentos != nullptr && varillas != nullptr) ||
                         (distancias && fase_a_tierra + 3 < n);
  // The condition above guards every unchecked access below: resultados[0] and [1], the named
  // data, the pointers and the three results after DFT. Anything a new sketch reads must be added
  // to it. Leaving here, before the first tag, means no half-drawn figure.
  if (!se_dibuja) return;

  pon("<figure class=\"esquema\">\n<svg viewBox=\"0 0 420 240\" width=\"420\" height=\"240\" "
      "aria-hidden=\"true\" font-family=\"system-ui, sans-serif\" font-size=\"13\" "
      "fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\">\n"
      "<text x=\"414\" y=\"16\" text-anchor=\"end\" font-style=\"italic\" fill=\"#000\" "
      "stroke=\"none\">esquema, sin escala</text>\n");
  // Labels: black, no outline.
  const auto rotulo = [&](const char* donde) {
    // `donde` is raw attributes from this function's own literals. The element stays open for the
    // label's text, so each call needs its `fin_rotulo`.
    pon("<text ");
    pon(donde);
    pon(" fill=\"#000\" stroke=\"none\">");
  };
  const auto fin_rotulo = [&] { pon("</text>\n"); };

  if (flecha) {
    const Cota& cl = datos[dato_cl];
    // The curve's control point is at y = 150, but the curve itself passes halfway, at (70 + 2 ×
    // 150 + 70) / 4 = 110 in the middle. The arrow for the sag therefore runs from 70 to 110;
    // moving the control point means moving the arrow too.
    pon("<path d=\"M50 70 L370 70\" stroke=\"#888\" stroke-dasharray=\"5 4\"/>\n"
        "<path d=\"M50 70 Q210 150 370 70\" stroke-width=\"4\"/>\n"
        "<path d=\"M50 70 L36 94 L64 94 Z M370 70 L356 94 L384 94 Z\"/>\n"
        "<path d=\"M210 70 L210 110 M205 78 L210 70 L215 78 M205 102 L210 110 L215 102\"/>\n"
        "<path d=\"M50 180 L370 180 M50 170 L50 190 M370 170 L370 190 "
        "M58 175 L50 180 L58 185 M362 175 L370 180 L362 185\"/>\n");
    rotulo("x=\"220\" y=\"132\"");
    pon("flecha ");
    cota(resultados[0]);
    fin_rotulo();
    rotulo("x=\"220\" y=\"150\"");
    cota(resultados[1]);
    fin_rotulo();
    rotulo("x=\"210\" y=\"208\" text-anchor=\"middle\"");
    pon("claro ");
    cota(cl);
    fin_rotulo();
    pon("</svg>\n<figcaption>Esquema, sin escala: la barra entre sus dos apoyos, con un claro "
        "de ");
    cota(cl);
    pon(", y su flecha máxima, en el centro del claro, de ");
    cota(resultados[0]);
    pon(" (");
    cota(resultados[1]);
    pon(").</figcaption>\n");
  } else if (viento) {
    const std::string_view j = datos[dato_j].cifras.v();
    // The word for the caption follows the same three cases as the drawing below, and the two must
    // be kept in step. Any value other than 1 or 2 is drawn and named as the flat bar.
    const std::string_view seccion = j == "1" ? "tubo" : j == "2" ? "cable" : "solera";
    pon("<path d=\"M30 80 L180 80 M30 115 L180 115 M30 150 L180 150 "
        "M170 74 L180 80 L170 86 M170 109 L180 115 L170 121 M170 144 L180 150 L170 156\"/>\n");
    if (j == "1") {
      pon("<circle cx=\"260\" cy=\"115\" r=\"45\" stroke-width=\"3\"/>\n"
          "<circle cx=\"260\" cy=\"115\" r=\"34\"/>\n");
    } else if (j == "2") {
      // Seven strands of radius 14: one in the centre and six around it about 28 away, so
      // neighbours just touch, and 28 + 14 = 42 stays within the outer circle of 45.
      pon("<circle cx=\"260\" cy=\"115\" r=\"45\" stroke-width=\"3\"/>\n"
          "<circle cx=\"260\" cy=\"115\" r=\"14\"/><circle cx=\"288\" cy=\"115\" r=\"14\"/>"
          "<circle cx=\"232\" cy=\"115\" r=\"14\"/><circle cx=\"274\" cy=\"139\" r=\"14\"/>"
          "<circle cx=\"246\" cy=\"139\" r=\"14\"/><circle cx=\"274\" cy=\"91\" r=\"14\"/>"
          "<circle cx=\"246\" cy=\"91\" r=\"14\"/>\n");
    } else {
      pon("<rect x=\"245\" y=\"70\" width=\"30\" height=\"90\" stroke-width=\"3\"/>\n");
    }
    // The dimension line runs from 70 to 160, which fits all three sections: the circles span 115
    // ± 45 and the rectangle is 90 high from 70.
    pon("<path d=\"M330 70 L330 160 M322 70 L338 70 M322 160 L338 160 "
        "M325 78 L330 70 L335 78 M325 152 L330 160 L335 152\"/>\n");
    rotulo("x=\"105\" y=\"60\" text-anchor=\"middle\"");
    pon("viento ");
    cota(datos[dato_v]);
    fin_rotulo();
    rotulo("x=\"300\" y=\"185\" text-anchor=\"middle\"");
    pon("D ");
    cota(datos[dato_D]);
    fin_rotulo();
    rotulo("x=\"210\" y=\"212\" text-anchor=\"middle\"");
    pon("fuerza en el claro de ");
    cota(datos[dato_cl]);
    pon(":");
    fin_rotulo();
    rotulo("x=\"210\" y=\"230\" text-anchor=\"middle\"");
    cota(resultados[0]);
    pon(" (");
    cota(resultados[1]);
    pon(")");
    fin_rotulo();
    pon("</svg>\n<figcaption>Esquema, sin escala: la sección de la barra (");
    pon(seccion);
    pon("), de ");
    cota(datos[dato_D]);
    pon(", y el viento de ");
    cota(datos[dato_v]);
    pon(" sobre ella; la fuerza del viento en el claro de ");
    cota(datos[dato_cl]);
    pon(" es de ");
    cota(resultados[0]);
    pon(" (");
    cota(resultados[1]);
    pon(").</figcaption>\n");
  } else if (claro) {
    // The bar and the dimension line below it share the ends x = 60 and x = 360, where the two
    // insulators stand.
    pon("<path d=\"M60 72 L360 72\" stroke-width=\"4\"/>\n"
        "<path d=\"M60 76 L60 150 M360 76 L360 150\"/>\n"
        "<ellipse cx=\"60\" cy=\"88\" rx=\"14\" ry=\"5\"/><ellipse cx=\"60\" cy=\"104\" rx=\"14\" "
        "ry=\"5\"/><ellipse cx=\"60\" cy=\"120\" rx=\"14\" ry=\"5\"/><ellipse cx=\"60\" cy=\"136\" "
        "rx=\"14\" ry=\"5\"/>\n"
        "<ellipse cx=\"360\" cy=\"88\" rx=\"14\" ry=\"5\"/><ellipse cx=\"360\" cy=\"104\" rx=\"14\" "
        "ry=\"5\"/><ellipse cx=\"360\" cy=\"120\" rx=\"14\" ry=\"5\"/><ellipse cx=\"360\" "
        "cy=\"136\" rx=\"14\" ry=\"5\"/>\n"
        "<path d=\"M30 150 L90 150 M330 150 L390 150\" stroke-width=\"3\"/>\n"
        "<path d=\"M60 180 L360 180 M60 170 L60 190 M360 170 L360 190 "
        "M68 175 L60 180 L68 185 M352 175 L360 180 L352 185\"/>\n");
    rotulo("x=\"20\" y=\"52\"");
    pon("aislador ");
    cota(datos[dato_Ra]);
    fin_rotulo();
    rotulo("x=\"210\" y=\"208\" text-anchor=\"middle\"");
    pon("claro ");
    cota(resultados[0]);
    fin_rotulo();
    rotulo("x=\"210\" y=\"226\" text-anchor=\"middle\"");
    cota(resultados[1]);
    fin_rotulo();
    pon("</svg>\n<figcaption>Esquema, sin escala: la barra entre dos aisladores de ");
    cota(datos[dato_Ra]);
    pon("; el claro más largo que admiten es de ");
    cota(resultados[0]);
    pon(" (");
    cota(resultados[1]);
    pon(").</figcaption>\n");
  } else if (red) {
    // The mesh is a fixed picture, five squares of 32 to a side with eight rods marked, whatever
    // the counts are; the real numbers appear only in the labels and the caption.
    pon("<rect x=\"50\" y=\"40\" width=\"160\" height=\"160\" stroke-width=\"3\"/>\n"
        "<path d=\"M82 40 L82 200 M114 40 L114 200 M146 40 L146 200 M178 40 L178 200 "
        "M50 72 L210 72 M50 104 L210 104 M50 136 L210 136 M50 168 L210 168\" stroke=\"#555\" "
        "stroke-width=\"1\"/>\n"
        "<g fill=\"#000\" stroke=\"none\"><circle cx=\"50\" cy=\"40\" r=\"5\"/><circle cx=\"210\" "
        "cy=\"40\" r=\"5\"/><circle cx=\"50\" cy=\"200\" r=\"5\"/><circle cx=\"210\" cy=\"200\" "
        "r=\"5\"/><circle cx=\"130\" cy=\"40\" r=\"5\"/><circle cx=\"130\" cy=\"200\" r=\"5\"/>"
        "<circle cx=\"50\" cy=\"120\" r=\"5\"/><circle cx=\"210\" cy=\"120\" r=\"5\"/></g>\n"
        "<path d=\"M50 218 L210 218 M50 210 L50 226 M210 210 L210 226 "
        "M58 213 L50 218 L58 223 M202 213 L210 218 L202 223\"/>\n");
    rotulo("x=\"130\" y=\"236\" text-anchor=\"middle\"");
    pon("lado ");
    cota(*lado);
    fin_rotulo();
    rotulo("x=\"228\" y=\"80\"");
    // Only the digits are written, without the unit, because the word after them already says what
    // is counted.
    pon_texto(segmentos->cifras.v());
    pon(" segmentos");
    fin_rotulo();
    rotulo("x=\"228\" y=\"104\"");
    pon_texto(varillas->cifras.v());
    pon(" varillas");
    fin_rotulo();
    pon("</svg>\n<figcaption>Esquema, sin escala: la red de tierra, un cuadrado de ");
    cota(*lado);
    pon(" por lado");
    if (perimetro != nullptr) {
      pon(" (un perímetro de ");
      cota(*perimetro);
      pon(")");
    }
    pon(", armada con ");
    pon_texto(segmentos->cifras.v());
    pon(" segmentos de conductor y ");
    pon_texto(varillas->cifras.v());
    pon(" varillas; los puntos marcan varillas.</figcaption>\n");
  } else {
    const Cota& dft = resultados[fase_a_tierra];
    // The three phases are at x = 90, 210 and 330. The upper dimension line joins the first two,
    // and the one at the left runs from their height, 70, down to the ground at 200.
    pon("<path d=\"M20 200 L400 200\" stroke-width=\"3\"/>\n"
        "<path d=\"M30 200 L20 212 M60 200 L50 212 M90 200 L80 212 M120 200 L110 212 "
        "M150 200 L140 212 M180 200 L170 212 M210 200 L200 212 M240 200 L230 212 "
        "M270 200 L260 212 M300 200 L290 212 M330 200 L320 212 M360 200 L350 212 "
        "M390 200 L380 212\" stroke-width=\"1\"/>\n"
        "<g fill=\"#000\" stroke=\"none\"><circle cx=\"90\" cy=\"70\" r=\"9\"/>"
        "<circle cx=\"210\" cy=\"70\" r=\"9\"/><circle cx=\"330\" cy=\"70\" r=\"9\"/></g>\n"
        "<path d=\"M60 70 L60 200 M52 70 L68 70 M55 78 L60 70 L65 78 M55 192 L60 200 L65 192\"/>\n"
        "<path d=\"M90 42 L210 42 M90 34 L90 50 M210 34 L210 50 "
        "M98 37 L90 42 L98 47 M202 37 L210 42 L202 47\"/>\n");
    rotulo("x=\"70\" y=\"130\"");
    pon("fase a tierra");
    fin_rotulo();
    rotulo("x=\"70\" y=\"148\"");
    cota(dft);
    fin_rotulo();
    rotulo("x=\"150\" y=\"28\" text-anchor=\"middle\"");
    pon("entre fases");
    fin_rotulo();
    // k goes from 1 to 3, the results right after the phase-to-ground one, which the test before
    // drawing made sure exist. Each label adds what its line says after the unit, to tell the
    // three apart.
    for (std::size_t k = 1; k <= 3; ++k) {
      const Cota& c = resultados[fase_a_tierra + k];
      static constexpr const char* lugares[] = {"x=\"200\" y=\"120\"", "x=\"200\" y=\"140\"",
                                                "x=\"200\" y=\"160\""};
      rotulo(lugares[k - 1]);
      cota(c);
      pon(" (");
      pon_texto(tras_la_unidad(c.linea.v()));
      pon(")");
      fin_rotulo();
    }
    pon("</svg>\n<figcaption>Esquema, sin escala: tres fases sobre el suelo; la distancia de "
        "fase a tierra es de ");
    cota(dft);
    pon(", y la distancia entre fases, ");
    for (std::size_t k = 1; k <= 3; ++k) {
      const Cota& c = resultados[fase_a_tierra + k];
      // Gives the Spanish list "a, b o c".
      pon(k == 1 ? "" : k == 2 ? ", " : " o ");
      cota(c);
      pon(" (");
      pon_texto(tras_la_unidad(c.linea.v()));
      pon(")");
    }
    pon(".</figcaption>\n");
  }
  pon("</figure>\n");
}

// Completes the document. It does nothing after a failure or a second time, and after it `calculo`
// adds nothing either. A session without calculations still gets a whole document, with its head,
// a line saying there were none, and the footer.
void Memoria::cierra() {
  if (cerrada_) return;
  if (!empezada_) empieza();
  if (calculos_ == 0) pon(ningun_calculo);
  pon(pie);
  // Set before the last write, so the document counts as closed whether or not that write
  // succeeds.
  cerrada_ = true;
  vacia();
}

}  // namespace dialogo::detalle
