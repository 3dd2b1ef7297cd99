/*
 * Computes the earthquake force on a bar as its weight times a coefficient for the kind of ground,
 * working in pounds and feet and converting each result to kilograms.
 */
#include "barraje.h"

namespace barraje {

using dialogo::lee_real;
using dialogo::muestra;
using dialogo::muestra_valor;

void esfuerzo_temblor(Variables& v) {
  dialogo::limpia();
  muestra("\nCALCULO DEL ESFUERZO DEBIDO A TEMBLOR", 20);
  muestra("\n\nEn la página 165 se explica lo referente al esfuerzo", 3);
  muestra("\ndebido a temblor.", 40);
  muestra("\n\nDame el peso unitario de la barra (bus).", 15);
  muestra("\n\n  Nota: El peso en [kg/m] aparece en las tablas que se", 1);
  muestra("\n        encuentran en las páginas 150, 151 y 152.", 8);
  muestra("\n\nPeso unitario [kg/m] :", 1);
  lee_real(v.pu);
  // From kg/m to pounds per foot, to match the length in feet below. With 10 kg/m and 6 m, the
  // 0.35 case gives about 46.3 pounds, or 21 kg.
  v.pu = v.pu * 0.67196897514;
  muestra("\nLongitud de la barra [metros] :", 1);
  lee_real(v.lb);
  v.lb = v.lb * 3.280839895;
  muestra("\nEl esfuerzo debido a temblor varía dependiendo de la zona", 0);
  muestra("\npor lo que se presentan los 3 casos.", 21);
  muestra("\n\nESFUERZO DEBIDO A TEMBLOR =", 28);
  // Each zone's kilograms come from its pound value as stored, so they can
  // miss the metric product in the last digit (21.000002, not 21).
  v.et = (v.pu * 0.35) * v.lb;
  muestra_valor("\n\n     %f [libras]", 0, v.et);
  v.et = v.et * 0.45359237;
  muestra_valor("   %f [kg] (Zona lacustre)", 0, v.et);
  // Starts again from the weight and length, which stay unchanged, because et now holds the
  // previous zone's kilograms.
  v.et = (v.pu * 0.3) * v.lb;
  muestra_valor("\n     %f [libras]", 0, v.et);
  v.et = v.et * 0.45359237;
  muestra_valor("   %f [kg] (Zona de transición)", 0, v.et);
  v.et = (v.pu * 0.25) * v.lb;
  muestra_valor("\n     %f [libras]", 0, v.et);
  v.et = v.et * 0.45359237;
  muestra_valor("   %f [kg] (Zona rígida)", 0, v.et);
}

}  // namespace barraje
