/*
 * Entry point that passes the command line, the descriptive text and the calculation to the shared
 * launcher, whose return value becomes the exit status; no calculation happens here.
 */
#include "aislamiento.h"
#include "argumentos.h"

namespace {

constexpr dialogo::Descripcion descripcion{
    "aislamiento",
    "Distancias dieléctricas de una subestación eléctrica a partir del nivel\n"
    "básico de impulso: tensión crítica de flameo, su corrección por densidad del\n"
    "aire y humedad, distancia de fase a tierra y distancias entre fases. El\n"
    "programa borra la pantalla, escribe una introducción y pide los datos uno por\n"
    "uno, con su unidad, por la entrada estándar.\n"};

}  // namespace

int main(int argc, char* argv[]) {
  return dialogo::ejecuta_con_argumentos(argc, argv, descripcion, aislamiento::programa);
}
