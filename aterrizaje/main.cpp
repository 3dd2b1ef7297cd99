/*
 * Starts the grounding program by giving the shared launcher its description and its menu
 * function, then returns the launcher's result as the exit status.
 */
#include "argumentos.h"
#include "aterrizaje.h"

namespace {

constexpr dialogo::Descripcion descripcion{
    "aterrizaje",
    "Diseño del sistema de tierra de una subestación eléctrica: potenciales de\n"
    "toque y de paso admisibles, resistividad del terreno (métodos de Wenner, del\n"
    "electrodo central y de Lee) y red de tierra. El programa borra la pantalla,\n"
    "muestra un menú y pide los datos uno por uno, con su unidad, por la entrada\n"
    "estándar.\n"};

}  // namespace

int main(int argc, char* argv[]) {
  return dialogo::ejecuta_con_argumentos(argc, argv, descripcion, aterrizaje::programa);
}
