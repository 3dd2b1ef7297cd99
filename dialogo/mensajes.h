// Every text the dialogue module writes on its own account, in one place.
// The programs' own texts stay inline in their calculations.
#pragma once

#include <string_view>

namespace dialogo::mensajes {

// Written to the error stream when the token at a prompt is not a number of
// the kind asked for; the rest of its line is discarded and the prompt line
// written again.
inline constexpr std::string_view valor_no_valido = "Valor no válido: escriba un número.\n";

// Written to the error stream when standard input fails (not when it ends).
inline constexpr std::string_view error_lectura = "Error de lectura en la entrada estándar.\n";

// Written to the error stream when standard output refuses the bytes.
inline constexpr std::string_view error_escritura = "Error de escritura en la salida estándar.\n";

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

// Clears a terminal and homes the cursor.
inline constexpr std::string_view borra_pantalla = "\x1b[H\x1b[2J";

}  // namespace dialogo::mensajes
