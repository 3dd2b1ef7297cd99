#include "argumentos.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "dialogo.h"
#include "mensajes.h"
#include "sesion.h"

#ifndef SUBESTACIONES_VERSION
#error "SUBESTACIONES_VERSION must name the package's version"
#endif

namespace dialogo {

namespace {

namespace textos = mensajes::argumentos;

// What naming an option does.
enum class Efecto { desarrollo, eco, ayuda, json, memoria, titulo, version };

struct Opcion {
  std::string_view nombre;
  Efecto efecto;
  // Whether it takes a value: "--json=ARCHIVO", or "--json ARCHIVO".
  bool con_valor = false;
};

inline constexpr Opcion opciones[] = {
    {"--desarrollo", Efecto::desarrollo}, {"--eco", Efecto::eco},
    {"--help", Efecto::ayuda},            {"--json", Efecto::json, true},
    {"--memoria", Efecto::memoria, true}, {"--titulo", Efecto::titulo, true},
    {"--version", Efecto::version},
};

constexpr bool iniciales_distintas() {
  for (std::size_t i = 0; i < std::size(opciones); ++i) {
    for (std::size_t j = i + 1; j < std::size(opciones); ++j) {
      if (opciones[i].nombre[2] == opciones[j].nombre[2]) return false;
    }
  }
  return true;
}
// Then every prefix names one option at most, and an abbreviation is never
// ambiguous. An option that shares its first letter with another needs the
// ambiguity reported first.
static_assert(iniciales_distintas(), "two options begin with the same letter");

// The option that `nombre` ("--" and at least one more character) names in
// full or abbreviated, or none.
const Opcion* busca(std::string_view nombre) {
  for (const Opcion& o : opciones) {
    if (o.nombre.substr(0, nombre.size()) == nombre) return &o;
  }
  return nullptr;
}

// How the program answers its whole command line: with the dialogue, with
// one of the two texts, or by refusing an argument.
enum class Respuesta {
  dialogo,
  ayuda,
  version,
  no_reconocida,
  con_valor,
  sin_valor,
  operando,
  // The record and the report both to standard output.
  dos_en_la_salida,
  no_se_puede_escribir,
};

// What "-" stands for as a file: standard output.
inline constexpr std::string_view salida_estandar = "-";

bool es_la_salida(const char* archivo) {
  return archivo != nullptr && archivo == salida_estandar;
}

struct Orden {
  Respuesta respuesta = Respuesta::dialogo;
  // The argument an error names: as typed, or the full name of the option.
  std::string_view argumento;
  Opciones opciones;
  // The files the records and the report go to, as given; null for none.
  const char* json = nullptr;
  const char* memoria = nullptr;
  // Why a file cannot be written.
  Razon razon;
};

Orden respuesta(Respuesta r, std::string_view argumento) {
  Orden o;
  o.respuesta = r;
  o.argumento = argumento;
  return o;
}

Orden interpreta(int argc, const char* const* argv) {
  Orden orden;
  const char* operando = nullptr;
  bool solo_operandos = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view a = argv[k];
    // "-" alone is an operand, as for every GNU tool.
    if (solo_operandos || a.size() < 2 || a[0] != '-') {
      if (operando == nullptr) operando = argv[k];
      continue;
    }
    if (a == "--") {
      solo_operandos = true;
      continue;
    }
    const std::string_view nombre = a.substr(0, a.find('='));
    const Opcion* o = a[1] == '-' && nombre.size() > 2 ? busca(nombre) : nullptr;
    if (o == nullptr) return respuesta(Respuesta::no_reconocida, a);
    const char* valor = nullptr;
    if (o->con_valor) {
      // Its value after "=", or else the next argument, whatever it is.
      if (nombre.size() < a.size()) {
        valor = argv[k] + nombre.size() + 1;
      } else if (k + 1 < argc) {
        valor = argv[++k];
      }
      if (valor == nullptr || *valor == '\0') return respuesta(Respuesta::sin_valor, o->nombre);
    } else if (nombre.size() < a.size()) {
      return respuesta(Respuesta::con_valor, o->nombre);
    }
    switch (o->efecto) {
      case Efecto::ayuda:
        return respuesta(Respuesta::ayuda, {});
      case Efecto::version:
        return respuesta(Respuesta::version, {});
      case Efecto::eco:
        orden.opciones.eco = true;
        break;
      case Efecto::desarrollo:
        orden.opciones.desarrollo = true;
        break;
      case Efecto::json:
        orden.json = valor;
        break;
      case Efecto::memoria:
        orden.memoria = valor;
        break;
      case Efecto::titulo:
        orden.opciones.titulo = valor;
        break;
    }
  }
  // Options come first even after an operand, as GNU tools read them, so
  // "barraje archivo --help" still helps.
  if (operando != nullptr) return respuesta(Respuesta::operando, operando);
  if (es_la_salida(orden.json) && es_la_salida(orden.memoria))
    return respuesta(Respuesta::dos_en_la_salida, {});
  return orden;
}

void muestra_textos(std::initializer_list<std::string_view> textos) {
  for (const std::string_view t : textos)
    muestra(t, 0);
}

// The one place where the options reach the error stream: the line naming
// the argument, the pointer to --help, and the end of the session.
[[noreturn]] void rechaza(std::string_view nombre, std::initializer_list<std::string_view> linea) {
  detalle::Consola& c = detalle::sesion().consola();
  c.avisa(nombre);
  c.avisa(textos::separador);
  for (const std::string_view t : linea)
    c.avisa(t);
  c.avisa(textos::pruebe);
  c.avisa(nombre);
  c.avisa(textos::pruebe_sufijo);
  c.termina(2);
}

void responde(const Orden& orden, const Descripcion& d) {
  const std::string_view n = d.nombre;
  const std::string_view a = orden.argumento;
  switch (orden.respuesta) {
    case Respuesta::dialogo:
      break;
    case Respuesta::ayuda:
      muestra_textos({textos::uso, n, textos::uso_sufijo, d.resumen, textos::archivo, n,
                      textos::archivo_sin_eco, n, textos::archivo_con_eco, n,
                      textos::archivo_con_desarrollo, n, textos::archivo_con_registro, n,
                      textos::archivo_con_memoria, textos::opciones, n, textos::fin_de_linea});
      break;
    case Respuesta::version:
      muestra_textos(
          {n, textos::version, SUBESTACIONES_VERSION, textos::fin_de_linea, textos::licencia});
      break;
    case Respuesta::no_reconocida:
      rechaza(n, {textos::no_reconocida, a, textos::cierre});
    case Respuesta::con_valor:
      rechaza(n, {textos::con_valor, a, textos::con_valor_sufijo});
    case Respuesta::sin_valor:
      rechaza(n, {textos::sin_valor, a, textos::sin_valor_sufijo});
    case Respuesta::operando:
      rechaza(n, {textos::operando, a, textos::operando_sufijo});
    case Respuesta::dos_en_la_salida:
      rechaza(n, {textos::dos_en_la_salida});
    case Respuesta::no_se_puede_escribir: {
      // No usage error: no pointer to --help.
      char linea[detalle::max_linea_de_fallo];
      detalle::Consola& c = detalle::sesion().consola();
      c.avisa(detalle::linea_de_fallo(
          n, {textos::no_se_puede_escribir, mensajes::abre_nombre, a, mensajes::cierra_nombre},
          orden.razon, linea));
      c.termina(2);
    }
  }
}

// The report's file as it is written, beside the one it is to become:
// its path and this.
inline constexpr std::string_view parcial = ".parcial";

// A destination that remembers whether a write to it failed: the report's
// file, which is then dropped rather than put in place.
class Vigilado final : public Destino {
 public:
  explicit Vigilado(Destino& d) : d_(d) {}
  [[nodiscard]] Intento escribe(const char* datos, std::size_t n) override {
    return anota(d_.escribe(datos, n));
  }
  [[nodiscard]] Intento espera() override { return anota(d_.espera()); }
  [[nodiscard]] bool es_terminal() const override { return d_.es_terminal(); }
  [[nodiscard]] bool recorta(std::size_t largo) override { return d_.recorta(largo); }
  [[nodiscard]] bool fallo() const { return fallo_; }
  [[nodiscard]] Destino& destino() { return d_; }

 private:
  Intento anota(const Intento& i) {
    if (i.estado == Intento::error) fallo_ = true;
    return i;
  }
  Destino& d_;
  bool fallo_ = false;
};

// Opens the report's file, if it is one: under its other name, `temporal`,
// or as it is for a device. False, `orden.razon` saying why, where it
// cannot be written.
bool abre_memoria(Orden& orden, char* temporal, std::size_t tam_temporal) {
  temporal[0] = '\0';
  if (es_la_salida(orden.memoria)) {
    orden.opciones.memoria_en_la_salida = true;
    return true;
  }
  if (orden.memoria == nullptr) return true;
  const std::string_view ruta = orden.memoria;
  const Clase clase = clase_de(orden.memoria);
  const char* abierto = orden.memoria;
  // A folder would take the file until the end, and refuse it then; a
  // device or a pipe has no place to be taken, and is written to as it is.
  if (clase == Clase::carpeta) {
    orden.razon = {mensajes::razones::directorio};
    return false;
  }
  if (clase != Clase::otra) {
    if (ruta.size() + parcial.size() >= tam_temporal) {
      orden.razon = {mensajes::razones::nombre_largo};
      return false;
    }
    std::memcpy(temporal, ruta.data(), ruta.size());
    std::memcpy(temporal + ruta.size(), parcial.data(), parcial.size());
    temporal[ruta.size() + parcial.size()] = '\0';
    abierto = temporal;
  }
  Destino* const d = abre_archivo(abierto, orden.razon);
  if (d == nullptr) {
    temporal[0] = '\0';
    return false;
  }
  orden.opciones.memoria = d;
  orden.opciones.ruta_memoria = orden.memoria;
  return true;
}

// Opens the files the options name, before the first question: a file
// that cannot be written ends the command line there, and nothing is left
// created. The report's first: its own file is the one that can go again
// without touching any of the user's.
void abre_archivos(Orden& orden, char* temporal, std::size_t tam_temporal) {
  const auto no_se_puede = [&](const char* ruta) {
    orden.respuesta = Respuesta::no_se_puede_escribir;
    orden.argumento = ruta;
  };
  if (!abre_memoria(orden, temporal, tam_temporal)) return no_se_puede(orden.memoria);
  if (es_la_salida(orden.json)) {
    orden.opciones.registro_en_la_salida = true;
  } else if (orden.json != nullptr) {
    Destino* const d = abre_archivo(orden.json, orden.razon);
    if (d == nullptr) {
      if (Destino* const m = orden.opciones.memoria) {
        Razon r;
        static_cast<void>(cierra_archivo(*m, r));
        if (temporal[0] != '\0') borra_archivo(temporal);
        orden.opciones.memoria = nullptr;
      }
      return no_se_puede(orden.json);
    }
    orden.opciones.registro = d;
    orden.opciones.ruta_registro = orden.json;
  }
}

// Reports, after the session, that the file at `ruta` could not be
// finished; the status then is 1.
void avisa_fallo_de_archivo(std::string_view programa, std::string_view ruta, const Razon& razon) {
  char linea[detalle::max_linea_de_fallo];
  const std::string_view texto = detalle::linea_de_fallo(
      programa, {mensajes::error_escritura_en, mensajes::abre_nombre, ruta, mensajes::cierra_nombre},
      razon, linea);
  Opciones sin_eco;
  sin_eco.programa = programa;
  static_cast<void>(
      ejecuta_en_flujos_estandar([&] { detalle::sesion().consola().avisa(texto); }, sin_eco));
}

}  // namespace

int ejecuta_con_argumentos(int argc, const char* const* argv, const Descripcion& descripcion,
                           const std::function<void()>& programa) {
  argumentos_del_sistema(argc, argv);
  Orden orden = interpreta(argc, argv);
  orden.opciones.programa = descripcion.nombre;
  // The path's own room, and the suffix's.
  static char temporal[4096 + parcial.size() + 1];
  if (orden.respuesta == Respuesta::dialogo) abre_archivos(orden, temporal, sizeof temporal);
  if (orden.respuesta == Respuesta::dialogo) {
    std::optional<Vigilado> memoria;
    if (orden.opciones.memoria != nullptr) orden.opciones.memoria = &memoria.emplace(*orden.opciones.memoria);
    int estado = ejecuta_en_flujos_estandar(programa, orden.opciones);
    if (Destino* const d = orden.opciones.registro) {
      Razon razon;
      // A file that could not take its last bytes fails the session.
      if (!cierra_archivo(*d, razon) && estado == 0) {
        avisa_fallo_de_archivo(descripcion.nombre, orden.json, razon);
        estado = 1;
      }
    }
    if (memoria) {
      // The report takes its name only whole: a failed write, already
      // reported, drops it, as does a close or a rename that fails.
      Razon razon;
      const bool cerrado = cierra_archivo(memoria->destino(), razon);
      const bool aparte = temporal[0] != '\0';
      const bool entero = !memoria->fallo() && cerrado &&
                          (!aparte || renombra_archivo(temporal, orden.memoria, razon));
      if (!entero) {
        if (aparte) borra_archivo(temporal);
        if (!memoria->fallo()) {
          avisa_fallo_de_archivo(descripcion.nombre, orden.memoria, razon);
          estado = 1;
        }
      }
    }
    return estado;
  }
  // Also a session of its own, so that the text reaches standard output
  // through the dialogue's writer and a refused write is reported as any other.
  Opciones sin_eco;
  sin_eco.programa = descripcion.nombre;
  return ejecuta_en_flujos_estandar([&] { responde(orden, descripcion); }, sin_eco);
}

}  // namespace dialogo
