/*
 * Finds the maximum deflection of a uniformly loaded span from its material, unit weight, moment
 * of inertia and length. Metric input is converted to inches and pounds as it is read, since the
 * moduli are in psi. The result is stored and shown in inches first, then converted in place to
 * centimetres.
 */
#include "barraje.h"

namespace barraje {

using dialogo::exponente;
using dialogo::lee_entero;
using dialogo::lee_real;
using dialogo::muestra;
using dialogo::muestra_valor;
using dialogo::potencia;

void flecha_maxima(Variables& v) {
  dialogo::limpia();
  muestra("\nCALCULO DE LA FLECHA", 37);
  muestra("\n\nEn las páginas 159 y 160 se explica lo referente al", 4);
  muestra("\ncalculo de la flecha.", 36);
  muestra("\n\nEl valor de la deflexión máxima del tubo se encontrará", 0);
  muestra(" entre los", 49);
  muestra("\nsiguientes casos extremos:\n", 29);
  muestra("\n   a) Una viga libremente apoyada con carga uniformemente", 0);
  muestra("\n      repartida donde la deflexión máxima es L/150.", 6);
  muestra("\n   b) Una viga continua con carga uniformemente repartida", 0);
  muestra("\n      donde la deflexión máxima será L/200.", 14);
  muestra("\n\n   L = claro entre los apoyos", 26);
  muestra("\n\nDe que material va a ser la barra :", 20);
  muestra("\n\n    1) De cobre.", 39);
  muestra("\n    2) De aluminio.", 38);
  muestra("\n    3) De acero.", 41);
  muestra("\n\nMaterial ( 1,2 o 3 ) :", 1);
  lee_entero(v.mat);
  // A material outside the table would silently reuse the previous modulus.
  while (v.mat < 1 || v.mat > 3) {
    muestra("\n\nMaterial ( 1,2 o 3 ) :", 1);
    lee_entero(v.mat);
  }
  // Moduli of elasticity in psi, held in single precision.
  switch (v.mat) {
    case 1:
      v.me = 16925778.0f;
      break;
    case 2:
      v.me = 9956340.0f;
      break;
    // Only 3 can arrive here, because the loop above rejects everything outside 1 to 3.
    default:
      v.me = 29869020.0f;
      break;
  }
  muestra("\nTanto el peso unitario de la barra, como el momento de", 3);
  muestra("\ninercia se pueden encontrar en las tablas de las páginas", 1);
  muestra("\n150, 151 y 152.", 42);
  muestra("\n\nPeso unitario [kg/m] :", 1);
  lee_real(v.pu);
  // From kg/m to pounds per inch, so that multiplying by a span in inches gives pounds.
  v.pu = v.pu * 0.056;
  muestra("\nMomento de inercia [ cm^4 ] :", 1);
  lee_real(v.mi);
  // From cm^4 to in^4: 100 cm^4 becomes about 2.4025.
  v.mi = v.mi * 0.0240250961;
  muestra("\nClaro [metros] :", 1);
  lee_real(v.cl);
  // This calculation's metre-to-inch factor; the others use their own.
  v.cl = v.cl * 39.370078;
  // Needs both conversions done. For 10 kg/m over 5 m, 0.56 times 196.85 gives about 110.2 pounds;
  // with copper and 100 cm^4 the deflection is then about 0.269 inches, or 0.684 cm.
  v.ct = v.pu * v.cl;
  // 5 W L^3 / (384 E I), with L^3 from the power function.
  v.flecha = (potencia(v.cl, exponente<3>) * (v.ct * 5.0)) / ((v.me * 384.0) * v.mi);
  muestra_valor("\nEL VALOR DE LA FLECHA MAXIMA ES = %f [pulgadas]", 0, v.flecha);
  v.flecha = v.flecha * 2.54;
  muestra_valor("\n                                  %f [centimetros]", 0, v.flecha);
}

}  // namespace barraje
