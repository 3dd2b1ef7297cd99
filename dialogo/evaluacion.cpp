/*
 * Ends the session on a numeric fault: the message is joined from fixed pieces, handed to the
 * console's error output, and only then is `Fin` thrown with status 1.
 */
#include "evaluacion.h"

#include <string>

#include "consola.h"
#include "mensajes.h"

namespace dialogo {

namespace {
std::string_view nombre(Fallo fallo) {
  switch (fallo) {
    case Fallo::dominio:
      return mensajes::fallo_dominio;
    case Fallo::denormal:
      return mensajes::fallo_denormal;
    case Fallo::division_cero:
      return mensajes::fallo_division;
    // Overflow shares the final return, which also gives a value outside the enumerators a name.
    case Fallo::desbordamiento:
      break;
  }
  return mensajes::fallo_desbordamiento;
}
}  // namespace

void falla(Fallo fallo) {
  std::string texto(mensajes::fallo_prefijo);
  texto += nombre(fallo);
  texto += mensajes::fallo_sufijo;
  detalle::consola().error(texto);
  throw Fin{1};
}

void falla_funcion(std::string_view funcion, std::string_view tipo) {
  std::string texto(funcion);
  texto += mensajes::funcion_separador;
  texto += tipo;
  texto += mensajes::funcion_sufijo;
  detalle::consola().error(texto);
  throw Fin{1};
}

void expr::raiz_fuera_de_dominio() {
  // No throw is needed here, since `falla_funcion` never returns.
  falla_funcion(mensajes::funcion_raiz, mensajes::error_dominio);
}

}  // namespace dialogo
