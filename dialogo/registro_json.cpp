#include "registro_json.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "mensajes.h"
#include "numeros/campos.h"
#include "numeros/desarrollo.h"

#ifndef SUBESTACIONES_VERSION
#error "SUBESTACIONES_VERSION must name the package's version"
#endif

namespace dialogo::detalle {

RegistroJson::RegistroJson(Consola& consola, Destino& destino, std::string_view ruta)
    : consola_(consola), destino_(destino), ruta_(ruta), buffer_([] {
        static char bytes[tam_buffer];
        return bytes;
      }()) {}

void RegistroJson::pon_por_partes(std::string_view t) {
  while (!t.empty()) {
    if (usados_ == tam_buffer) vacia();
    const std::size_t k = std::min(t.size(), tam_buffer - usados_);
    std::memcpy(buffer_ + usados_, t.data(), k);
    usados_ += k;
    t.remove_prefix(k);
  }
}

void RegistroJson::vacia() {
  const Intento r = entrega(destino_, buffer_, usados_);
  if (r.estado == Intento::error) {
    // Whole lines only: the part of this one that went out goes too.
    static_cast<void>(destino_.recorta(antes_));
    usados_ = 0;
    consola_.falla_escritura(ruta_, r.razon);
  }
  enviados_ += usados_;
  usados_ = 0;
}

namespace {

// Whether any of the eight bytes of `w` must be escaped in a JSON string:
// a quote, a backslash, or a control character. Now and then it says so of
// a word with none, never the other way.
bool hay_que_escapar(std::uint64_t w) {
  constexpr std::uint64_t unos = 0x0101010101010101U;
  constexpr std::uint64_t altos = 0x8080808080808080U;
  // A byte below n sets the high bit of its place in (x - n x unos) & ~x.
  const auto menor = [&](std::uint64_t x, std::uint64_t n) { return (x - n * unos) & ~x; };
  return ((menor(w, 0x20) | menor(w ^ (unos * '"'), 1) | menor(w ^ (unos * '\\'), 1)) & altos) != 0;
}

// Writes byte `c` at `o` as a JSON string holds it; returns where the
// next goes.
char* escapa(unsigned char c, char* o) {
  if (c >= 0x20 && c != '"' && c != '\\') {
    *o = static_cast<char>(c);
    return o + 1;
  }
  const auto dos = [&](char segundo) {
    o[0] = '\\';
    o[1] = segundo;
    return o + 2;
  };
  switch (c) {
    case '"':
      return dos('"');
    case '\\':
      return dos('\\');
    case '\n':
      return dos('n');
    case '\t':
      return dos('t');
    case '\r':
      return dos('r');
    default: {
      static constexpr char hex[] = "0123456789abcdef";
      const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
      std::memcpy(o, u, sizeof u);
      return o + sizeof u;
    }
  }
}

}  // namespace

// Every text of a record is the program's own, or a number as the reader
// took it: UTF-8, passed as it is. Written straight into the buffer, eight
// bytes at a time where none of them needs escaping, with room first for
// the longest it can become (each byte escaped as six).
void RegistroJson::pon_cadena(std::string_view t) {
  if (t.size() > (tam_buffer - 2) / 6) {
    pon_cadena_por_partes(t);
    return;
  }
  if (6 * t.size() + 2 > tam_buffer - usados_) vacia();
  char* o = buffer_ + usados_;
  *o++ = '"';
  const char* s = t.data();
  const char* const fin = s + t.size();
  while (s < fin) {
    if (fin - s >= 8) {
      std::uint64_t w;
      std::memcpy(&w, s, sizeof w);
      if (!hay_que_escapar(w)) {
        std::memcpy(o, &w, sizeof w);
        o += 8;
        s += 8;
        continue;
      }
    }
    o = escapa(static_cast<unsigned char>(*s++), o);
  }
  *o++ = '"';
  usados_ = static_cast<std::size_t>(o - buffer_);
}

// A text longer than the buffer holds escaped, a piece at a time.
void RegistroJson::pon_cadena_por_partes(std::string_view t) {
  pon("\"");
  char e[6];
  for (const char c : t)
    pon(std::string_view(e, static_cast<std::size_t>(escapa(static_cast<unsigned char>(c), e) - e)));
  pon("\"");
}

void RegistroJson::pon_cadena_o_nada(std::string_view t) {
  if (t.empty()) {
    pon("null");
  } else {
    pon_cadena(t);
  }
}

// `"unidad":` and the unit, null for a pure number; nothing where the
// program's table does not tell it.
void RegistroJson::pon_unidad(const Medida& m) {
  if (!m.conocida) return;
  pon(",\"unidad\":");
  pon_cadena_o_nada(m.unidad);
}

// The working's shortest decimal is a JSON number but for the values that
// are no number, which no value of a record is (they fault first): null,
// should one come.
void RegistroJson::pon_numero(std::string_view cifras) {
  const std::string_view sin_signo = cifras.substr(cifras.empty() || cifras[0] != '-' ? 0 : 1);
  if (sin_signo == "inf" || sin_signo == "nan" || cifras.empty()) {
    pon("null");
  } else {
    pon(cifras);
  }
}

void RegistroJson::pon_simple(float x) {
  char cifras[desarrollo::max_corto];
  pon_numero(std::string_view(cifras, desarrollo::escribe_corto(x, cifras)));
}

void RegistroJson::pon_doble(double x) {
  char cifras[desarrollo::max_corto];
  pon_numero(std::string_view(cifras, desarrollo::escribe_corto(x, cifras)));
}

void RegistroJson::pon_entero(long n) {
  char cifras[24];
  const auto r = std::to_chars(cifras, cifras + sizeof cifras, n);
  pon(std::string_view(cifras, static_cast<std::size_t>(r.ptr - cifras)));
}

void RegistroJson::calculo(const Registro& r) {
  antes_ = enviados_;
  pon("{\"programa\":");
  pon_cadena(r.programa());
  pon(",\"version\":\"" SUBESTACIONES_VERSION "\",\"calculo\":");
  pon_cadena(r.calculo().id);
  pon(",\"titulo\":");
  pon_cadena(r.calculo().titulo);
  // Each array is one pass over the record.
  bool primera = true;
  const auto separa = [&] {
    if (!primera) pon(",");
    primera = false;
  };
  bool leido = true;
  pon(",\"referencias\":[");
  leido = r.recorre(Entrada::referencia, [&](const Entrada& e) {
    separa();
    pon_cadena(e.texto);
  }) && leido;
  pon("],\"datos\":[");
  primera = true;
  leido = r.recorre(Entrada::dato, [&](const Entrada& e) {
    separa();
    pon("{\"pregunta\":");
    pon_cadena(e.pregunta);
    pon_unidad(e.unidad);
    pon(",\"variable\":");
    pon_cadena_o_nada(e.variable);
    pon(",\"texto\":");
    pon_cadena(e.texto);
    pon(",\"valor\":");
    if (e.entero) {
      pon_entero(e.numero);
    } else {
      pon_simple(e.real);
    }
    pon("}");
  }) && leido;
  pon("],\"pasos\":[");
  primera = true;
  leido = r.recorre(Entrada::paso, [&](const Entrada& e) {
    separa();
    const bool decision = e.clase == puerta::Paso::decision;
    pon(decision ? "{\"tipo\":\"decision\"" : "{\"tipo\":\"paso\"");
    if (e.clase == puerta::Paso::guarda) {
      pon(",\"nombre\":");
      pon_cadena(e.nombre);
    }
    pon(",\"formula\":");
    pon_cadena_o_nada(e.formula);
    pon(",\"valores\":");
    pon_cadena_o_nada(e.valores);
    if (e.con_resultado) {
      pon(",\"resultado\":");
      if (decision) {
        pon(e.cifras == desarrollo::si ? "true" : "false");
      } else {
        pon_numero(e.cifras);
      }
    }
    pon_unidad(e.unidad);
    pon("}");
  }) && leido;
  pon("],\"resultados\":[");
  primera = true;
  leido = r.recorre(Entrada::resultado, [&](const Entrada& e) {
    separa();
    pon("{\"texto\":");
    pon_cadena(e.texto);
    pon(",\"escrito\":");
    pon_cadena(e.escrito);
    pon(",\"valor\":");
    if (e.simple) {
      pon_simple(static_cast<float>(e.valor));
    } else {
      pon_doble(e.valor);
    }
    pon_unidad(e.unidad);
    pon(",\"variable\":");
    pon_cadena_o_nada(e.variable);
    pon("}");
  }) && leido;
  pon("],\"completo\":");
  pon(r.completo() ? "true" : "false");
  pon(",\"falla\":");
  pon_cadena_o_nada(r.falla());
  pon("}\n");
  if (!leido) {
    usados_ = 0;
    static_cast<void>(destino_.recorta(antes_));
    r.falla_la_cinta();
  }
  // Written out as soon as the calculation ends.
  vacia();
}

}  // namespace dialogo::detalle
