#include "aterrizaje.h"

namespace aterrizaje {

using dialogo::lee_entero;
using dialogo::muestra;

void programa() {
  Variables v;
  dialogo::limpia();
  v.i = 1;
  // The resistivity formulas use this single-precision value, not a binary64 pi.
  v.pi = 3.1415927f;
  while (v.i != 4) {
    // One line break before the first text, unlike the busbar menu.
    muestra("\nElija cualquiera de las opciones :", 25);
    muestra("\n\n    1) Cálculo de los potenciales de toque y de paso.", 4);
    muestra("\n    2) Cálculo de la resistividad del terreno.", 13);
    muestra("\n    3) Cálculo de la red de tierra.", 24);
    muestra("\n    4) Finalizar el programa.", 30);
    muestra("\n\n    Opción :", 1);
    lee_entero(v.i);
    switch (v.i) {
      case 1:
        dialogo::calcula(calculos::potenciales, [&] { potenciales(v); });
        break;
      case 2:
        dialogo::calcula(calculos::resistividad, [&] { resistividad(v); });
        break;
      case 3:
        dialogo::calcula(calculos::red_tierra, [&] { red_tierra(v); });
        break;
      default:
        break;
    }
  }
}

}  // namespace aterrizaje
