/*
 * Drives the clearance dialogue from the introduction to the exit question. One Variables object
 * is captured by reference at every pass, so results and the answer are still there when the loop
 * tests again.
 */
#include "aislamiento.h"

namespace aislamiento {

using dialogo::lee_entero;
using dialogo::muestra;

void programa() {
  Variables v;
  // Lets the first calculation run before any answer exists.
  v.i = 1;
  dialogo::limpia();
  muestra("\nPara obtener el valor de la tensión crítica de flameo (TCF)", 2);
  muestra("\na partir del nivel básico de impulso (NBI) al nivel del mar", 2);
  muestra("\nse necesita el NBI el cual está en función de la tensión", 5);
  muestra("\nnominal y aparece en la página 89.", 27);
  // A repetition continues below the previous results: no clearing here.
  while (v.i == 1) {
    dialogo::calcula(calculos::distancias, [&] { distancias(v); });
    muestra("\n\nElija cualesquiera de las opciones.", 22);
    muestra("\n\n    1) Introducir los datos nuevamente", 19);
    muestra("\n    2) Finalizar el programa", 31);
    muestra("\n\nOpción  :", 2);
    lee_entero(v.i);
  }
}

}  // namespace aislamiento
