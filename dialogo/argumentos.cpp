#include "argumentos.h"

#include <initializer_list>
#include <iterator>

#include "dialogo.h"

#ifndef SUBESTACIONES_VERSION
#error "SUBESTACIONES_VERSION must name the package's version"
#endif

namespace dialogo {

namespace {

// The texts are split where the program's name goes in.
namespace textos {

inline constexpr std::string_view uso = "Uso: ";
inline constexpr std::string_view uso_sufijo = " [OPCIÓN]...\n";

inline constexpr std::string_view archivo =
    "\n"
    "Las respuestas pueden venir de un archivo, una por línea o varias en una\n"
    "línea separadas por espacios:\n"
    "  ";
inline constexpr std::string_view archivo_sin_eco = " < respuestas.txt\n  ";
inline constexpr std::string_view archivo_con_eco = " --eco < respuestas.txt > informe.txt\n";

inline constexpr std::string_view opciones =
    "\n"
    "Opciones:\n"
    "      --eco      con la entrada desde un archivo o una tubería, escribe cada\n"
    "                 respuesta leída detrás de su pregunta, como se vería en una\n"
    "                 terminal; así la salida guardada es un registro del cálculo\n"
    "      --help     muestra esta ayuda y termina\n"
    "      --version  muestra la versión y la licencia y termina\n"
    "Cada opción puede abreviarse mientras no se confunda con otra (--vers).\n"
    "\n"
    "Estado de salida:\n"
    "  0  el programa terminó: se eligió salir, o terminó la entrada\n"
    "  1  una falla aritmética, o un error de lectura o de escritura\n"
    "  2  un argumento no válido\n"
    "\n"
    "Manual completo: man ";
inline constexpr std::string_view fin_de_linea = "\n";

inline constexpr std::string_view version = " (subestaciones) " SUBESTACIONES_VERSION "\n";
inline constexpr std::string_view licencia =
    "Licencia MIT. Copyright (c) 2026 los autores de subestaciones.\n";

inline constexpr std::string_view separador = ": ";
inline constexpr std::string_view no_reconocida = "opción no reconocida «";
inline constexpr std::string_view con_valor = "la opción «";
inline constexpr std::string_view con_valor_sufijo = "» no admite un valor\n";
inline constexpr std::string_view operando = "sobra el operando «";
inline constexpr std::string_view operando_sufijo =
    "»: las respuestas se leen de la entrada estándar\n";
inline constexpr std::string_view cierre = "»\n";
inline constexpr std::string_view pruebe = "Pruebe «";
inline constexpr std::string_view pruebe_sufijo = " --help» para más información.\n";

}  // namespace textos

enum class Accion { eco, ayuda, version };

struct Opcion {
  std::string_view nombre;
  Accion accion;
};

inline constexpr Opcion opciones[] = {
    {"--eco", Accion::eco},
    {"--help", Accion::ayuda},
    {"--version", Accion::version},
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

enum class Que { dialogo, ayuda, version, no_reconocida, con_valor, operando };

struct Orden {
  Que que = Que::dialogo;
  // The argument an error names: as typed, or the full name of the option.
  std::string_view argumento;
  Opciones opciones;
};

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
    if (o == nullptr) return {Que::no_reconocida, a, {}};
    if (nombre.size() < a.size()) return {Que::con_valor, o->nombre, {}};
    switch (o->accion) {
      case Accion::ayuda:
        return {Que::ayuda, {}, {}};
      case Accion::version:
        return {Que::version, {}, {}};
      case Accion::eco:
        orden.opciones.eco = true;
        break;
    }
  }
  // Options come first even after an operand, as GNU tools read them, so
  // "barraje archivo --help" still helps.
  if (operando != nullptr) return {Que::operando, operando, {}};
  return orden;
}

void muestra_textos(std::initializer_list<std::string_view> textos) {
  for (const std::string_view t : textos)
    muestra(t, 0);
}

// The one place where the options reach the error stream: the line naming
// the argument, the pointer to --help, and the end of the session.
[[noreturn]] void rechaza(std::string_view nombre, std::initializer_list<std::string_view> linea) {
  detalle::Consola& c = detalle::consola();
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
  switch (orden.que) {
    case Que::dialogo:
      break;
    case Que::ayuda:
      muestra_textos({textos::uso, n, textos::uso_sufijo, d.resumen, textos::archivo, n,
                      textos::archivo_sin_eco, n, textos::archivo_con_eco, textos::opciones, n,
                      textos::fin_de_linea});
      break;
    case Que::version:
      muestra_textos({n, textos::version, textos::licencia});
      break;
    case Que::no_reconocida:
      rechaza(n, {textos::no_reconocida, a, textos::cierre});
    case Que::con_valor:
      rechaza(n, {textos::con_valor, a, textos::con_valor_sufijo});
    case Que::operando:
      rechaza(n, {textos::operando, a, textos::operando_sufijo});
  }
}

}  // namespace

int ejecuta_con_argumentos(int argc, const char* const* argv, const Descripcion& descripcion,
                           const std::function<void()>& programa) {
  const Orden orden = interpreta(argc, argv);
  if (orden.que == Que::dialogo) return ejecuta_en_consola(programa, orden.opciones);
  // Also a session of its own, so that the text reaches standard output
  // through the dialogue's writer and a refused write is reported as any other.
  return ejecuta_en_consola([&] { responde(orden, descripcion); });
}

}  // namespace dialogo
