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

}  // namespace

// Every text of a record is the program's own, or a number as the reader
// took it: UTF-8, passed as it is.
void RegistroJson::pon_cadena(std::string_view t) {
  pon("\"");
  std::size_t desde = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    if (i + 8 <= t.size()) {
      std::uint64_t w;
      std::memcpy(&w, t.data() + i, sizeof w);
      if (!hay_que_escapar(w)) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(t[i]);
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    pon(t.substr(desde, i - desde));
    switch (c) {
      case '"':
        pon("\\\"");
        break;
      case '\\':
        pon("\\\\");
        break;
      case '\n':
        pon("\\n");
        break;
      case '\t':
        pon("\\t");
        break;
      case '\r':
        pon("\\r");
        break;
      default: {
        static constexpr char hex[] = "0123456789abcdef";
        const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        pon(std::string_view(u, sizeof u));
        break;
      }
    }
    desde = ++i;
  }
  pon(t.substr(desde));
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
