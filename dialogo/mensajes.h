// Every text the dialogue module writes on its own account, in one place.
// The programs' own texts stay inline in their calculations.
#pragma once

#include <string_view>

namespace dialogo::mensajes {

// Written to the error stream when the token at a prompt is not a number of
// the kind asked for; the rest of its line is discarded and the prompt line
// written again.
inline constexpr std::string_view valor_no_valido = "Valor no válido: escriba un número.\n";

// A failed stream is reported in one line on the error stream, as
// "<program>: <what failed>: <why>".
inline constexpr std::string_view separador = ": ";
// Standard input failed (not when it ended).
inline constexpr std::string_view error_lectura = "error de lectura en la entrada estándar";
// Standard output refused the bytes.
inline constexpr std::string_view error_escritura = "error de escritura en la salida estándar";
// A file the session writes refused them: this, then its name between the
// two marks.
inline constexpr std::string_view error_escritura_en = "error de escritura en ";
inline constexpr std::string_view abre_nombre = "«";
inline constexpr std::string_view cierra_nombre = "»";
// A calculation's record too long for memory, whose temporary file failed.
inline constexpr std::string_view error_temporal =
    "error al guardar el cálculo en un archivo temporal";
// A standard stream that cannot be used from the start (Windows): this, then
// the stream.
inline constexpr std::string_view error_al_preparar = "error al preparar ";
inline constexpr std::string_view entrada_estandar = "la entrada estándar";
inline constexpr std::string_view salida_estandar = "la salida estándar";
inline constexpr std::string_view salida_de_errores = "la salida de error estándar";

// A program alone in a console window of its own, after a failure: the
// window would close before the message could be read (Windows).
inline constexpr std::string_view pulse_intro = "Pulse Intro para cerrar la ventana.";

// Why a stream failed, for the failures each platform's streams can meet;
// the platforms map their own error codes onto these.
namespace razones {
inline constexpr std::string_view sin_espacio = "no queda espacio en el dispositivo";
inline constexpr std::string_view tuberia_rota = "tubería rota";
inline constexpr std::string_view entrada_salida = "error de entrada/salida";
inline constexpr std::string_view descriptor = "descriptor de archivo no válido";
inline constexpr std::string_view directorio = "es un directorio";
inline constexpr std::string_view demasiado_grande = "archivo demasiado grande";
inline constexpr std::string_view cuota = "se excedió la cuota de disco";
inline constexpr std::string_view conexion = "el otro extremo cerró la conexión";
inline constexpr std::string_view acceso = "acceso denegado";
// A file the session is to write, at a path that cannot take it.
inline constexpr std::string_view sin_archivo = "no existe el archivo o el directorio";
inline constexpr std::string_view no_directorio = "no es un directorio";
inline constexpr std::string_view solo_lectura = "el sistema de archivos es de solo lectura";
inline constexpr std::string_view nombre_largo = "el nombre es demasiado largo";
// Windows' own: a handle the system does not know, and two failures its
// consoles meet.
inline constexpr std::string_view identificador = "el identificador no es válido";
inline constexpr std::string_view memoria = "no hay memoria suficiente";
inline constexpr std::string_view parametro = "el parámetro no es correcto";
// The standard library's temporary file, which says nothing of why.
inline constexpr std::string_view temporal = "no se pudo usar el archivo temporal";
// Any other failure: this, then the platform's error number.
inline constexpr std::string_view desconocida = "error desconocido ";
}  // namespace razones

// An arithmetic fault: prefix, then the fault's name, then the suffix.
inline constexpr std::string_view fallo_prefijo = "Floating point error: ";
inline constexpr std::string_view fallo_sufijo = ".\n";

// Names of the arithmetic faults.
inline constexpr std::string_view fallo_dominio = "Domain";
inline constexpr std::string_view fallo_denormal = "Denormal";
inline constexpr std::string_view fallo_division = "Divide by 0";
inline constexpr std::string_view fallo_desbordamiento = "Overflow";

// A mathematical function outside its domain: "<name>: <kind> error".
inline constexpr std::string_view funcion_separador = ": ";
inline constexpr std::string_view funcion_sufijo = " error\n";
inline constexpr std::string_view funcion_raiz = "sqrt";
inline constexpr std::string_view error_dominio = "DOMAIN";

// The mark that begins a step's line in the working, alone or after the
// line break that ends the step before it, which go out in one copy.
inline constexpr std::string_view salto_y_paso = "\n    » ";
inline constexpr std::string_view paso = salto_y_paso.substr(1);
// Around the unit after a result in the working.
inline constexpr std::string_view abre_unidad = " [";
inline constexpr std::string_view cierra_unidad = "]";
// Between the text typed and the value stored, where they differ.
inline constexpr std::string_view guardado_como = " → ";

// Clears a terminal and homes the cursor.
inline constexpr std::string_view borra_pantalla = "\x1b[H\x1b[2J";

// The command line's texts (argumentos.cpp), split where the program's
// name or an argument goes in.
namespace argumentos {

inline constexpr std::string_view uso = "Uso: ";
inline constexpr std::string_view uso_sufijo = " [OPCIÓN]...\n";

inline constexpr std::string_view archivo =
    "\n"
    "Las respuestas pueden venir de un archivo, una por línea o varias en una\n"
    "línea separadas por espacios:\n"
    "  ";
inline constexpr std::string_view archivo_sin_eco = " < respuestas.txt\n  ";
inline constexpr std::string_view archivo_con_eco = " --eco < respuestas.txt > informe.txt\n  ";
inline constexpr std::string_view archivo_con_desarrollo =
    " --desarrollo --eco < respuestas.txt > desarrollo.txt\n  ";
inline constexpr std::string_view archivo_con_registro =
    " --json=- < respuestas.txt > registro.jsonl\n  ";
inline constexpr std::string_view archivo_con_memoria =
    " --memoria=memoria.html < respuestas.txt\n";

inline constexpr std::string_view opciones =
    "\n"
    "Opciones:\n"
    "      --desarrollo  muestra el desarrollo de los cálculos: cada paso en una\n"
    "                    línea que empieza por », con su fórmula, la misma fórmula\n"
    "                    con los valores que usa y su resultado\n"
    "      --eco         con la entrada desde un archivo o una tubería, escribe cada\n"
    "                    respuesta leída detrás de su pregunta, como se vería en una\n"
    "                    terminal; así la salida guardada es un registro del cálculo\n"
    "      --help        muestra esta ayuda y termina\n"
    "      --json=ARCHIVO\n"
    "                    escribe en ARCHIVO el registro de cada cálculo en cuanto\n"
    "                    termina: una línea de JSON con los datos, cada paso y\n"
    "                    cada decisión con su unidad y los resultados; con -, en\n"
    "                    la salida estándar, en lugar del diálogo\n"
    "      --memoria=ARCHIVO\n"
    "                    escribe en ARCHIVO, al terminar la sesión, la memoria de\n"
    "                    cálculo: un documento HTML con los datos, el desarrollo\n"
    "                    y los resultados de cada cálculo, para leerlo, imprimirlo\n"
    "                    o guardarlo como PDF; con -, en la salida estándar, en\n"
    "                    lugar del diálogo (no junto con --json=-)\n"
    "      --titulo=TEXTO\n"
    "                    encabeza la memoria de cálculo con TEXTO\n"
    "      --version     muestra la versión y la licencia y termina\n"
    "Cada opción puede abreviarse mientras no se confunda con otra (--vers).\n"
    "\n"
    "Estado de salida:\n"
    "  0  el programa terminó: se eligió salir, o terminó la entrada\n"
    "  1  una falla aritmética, o un error de lectura o de escritura\n"
    "  2  un argumento no válido\n"
    "\n"
    "Manual completo: man ";
inline constexpr std::string_view fin_de_linea = "\n";

// Around the version the build gives.
inline constexpr std::string_view version = " (subestaciones) ";
inline constexpr std::string_view licencia =
    "Licencia MIT. Copyright (c) 2026 los autores de subestaciones.\n";

inline constexpr std::string_view separador = ": ";
inline constexpr std::string_view no_reconocida = "opción no reconocida «";
inline constexpr std::string_view con_valor = "la opción «";
inline constexpr std::string_view con_valor_sufijo = "» no admite un valor\n";
inline constexpr std::string_view sin_valor = "la opción «";
inline constexpr std::string_view sin_valor_sufijo = "» requiere un argumento\n";
inline constexpr std::string_view no_se_puede_escribir = "no se puede escribir ";
inline constexpr std::string_view operando = "sobra el operando «";
inline constexpr std::string_view operando_sufijo =
    "»: las respuestas se leen de la entrada estándar\n";
inline constexpr std::string_view cierre = "»\n";
inline constexpr std::string_view dos_en_la_salida =
    "«--json=-» y «--memoria=-» no pueden ir juntas: las dos escriben en la salida "
    "estándar\n";
inline constexpr std::string_view pruebe = "Pruebe «";
inline constexpr std::string_view pruebe_sufijo = " --help» para más información.\n";

}  // namespace argumentos

}  // namespace dialogo::mensajes
