/*
 * Hands the busbar menu and the text describing it to the shared launcher together with the
 * command-line arguments, and ends the process with the status it returns.
 */
#include "argumentos.h"
#include "barraje.h"

namespace {

constexpr dialogo::Descripcion descripcion{
    "barraje",
    "Diseño mecánico de las barras rígidas de una subestación eléctrica: flecha\n"
    "máxima de un claro, esfuerzo por cortocircuito, esfuerzo debido al viento,\n"
    "longitud del claro y esfuerzo debido a temblor. El programa borra la\n"
    "pantalla, muestra un menú y pide los datos uno por uno, con su unidad, por la\n"
    "entrada estándar.\n"};

}  // namespace

int main(int argc, char* argv[]) {
  return dialogo::ejecuta_con_argumentos(argc, argv, descripcion, barraje::programa);
}
