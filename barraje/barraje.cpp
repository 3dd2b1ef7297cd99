/*
 * Shows a menu and dispatches each choice to its calculation until the user enters 6. The
 * calculations all work on the same v, so values stored by one remain there when another starts.
 */
#include "barraje.h"

namespace barraje {

using dialogo::lee_entero;
using dialogo::muestra;

void programa() {
  Variables v;
  dialogo::limpia();
  // Any value other than 6 would open the loop.
  v.i = 1;
  while (v.i != 6) {
    muestra("\n\nElija cualquiera de las opciones :", 23);
    muestra("\n\n    1) Cálculo de la flecha.", 29);
    muestra("\n    2) Cálculo del esfuerzo por cortocircuito.", 13);
    muestra("\n    3) Cálculo del esfuerzo debido al viento.", 14);
    muestra("\n    4) Cálculo de la longitud del claro.", 19);
    muestra("\n    5) Cálculo del esfuerzo debido a temblor.", 14);
    muestra("\n    6) Finalizar el programa.", 30);
    muestra("\n\n    Opción :", 1);
    lee_entero(v.i);
    switch (v.i) {
      case 1:
        dialogo::calcula(calculos::flecha, [&] { flecha_maxima(v); });
        break;
      case 2:
        dialogo::calcula(calculos::cortocircuito, [&] { esfuerzo_cortocircuito(v); });
        break;
      case 3:
        dialogo::calcula(calculos::viento, [&] { fuerza_viento(v); });
        break;
      case 4:
        dialogo::calcula(calculos::claro, [&] { longitud_claro(v); });
        break;
      case 5:
        dialogo::calcula(calculos::temblor, [&] { esfuerzo_temblor(v); });
        break;
      // Both 6 and unlisted numbers land here: 6 then fails the loop test, while 9 brings the menu
      // back.
      default:
        break;
    }
  }
}

}  // namespace barraje
