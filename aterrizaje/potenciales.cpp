#include "aterrizaje.h"

namespace aterrizaje {

using dialogo::lee_real;
using dialogo::muestra;
using dialogo::muestra_valor;
using dialogo::raiz;

void potenciales(Variables& v) {
  dialogo::limpia();
  muestra("\nCálculo de los potenciales de toque y de paso :", 10);
  muestra("\n\nPara determinar éstos valores se utilizan las fórmulas", 1);
  muestra("\ndel capítulo 5 páginas 113 a 116.", 24);
  muestra("\n\n", 0);
  muestra("Dame el valor de la resistividad del suelo [ohms-metro]:", 1);
  lee_real(v.rs);
  muestra("\nDame el valor de la duración de la falla [segundos]:", 1);
  lee_real(v.tiempo);
  // Each potential takes the square root of the duration anew, inside its own
  // extended-precision expression; a negative duration ends the session there.
  v.pt = ((v.rs * 0.17) + 116.0) / raiz(v.tiempo);
  muestra_valor("\nPotencial de toque ( 50 Kg ) = %f [volts]", 0, v.pt);
  v.pt = ((v.rs * 0.24) + 157.0) / raiz(v.tiempo);
  muestra_valor("\nPotencial de toque ( 70 kg ) = %f [volts]", 0, v.pt);
  v.pp = ((v.rs * 0.7) + 116.0) / raiz(v.tiempo);
  muestra_valor("\n\nPotencial de paso ( 50 Kg ) = %f [volts]", 0, v.pp);
  // The 70 kg step potential adds the resistivity itself, with no product.
  v.pp = (v.rs + 157.0) / raiz(v.tiempo);
  muestra_valor("\nPotencial de paso ( 70 kg ) = %f [volts]", 0, v.pp);
  muestra("\n\nEs importante destacar que para el cálculo de la red de", 0);
  muestra("\ntierras, de los cuatro valores el que se considera es el", 1);
  muestra("\ndel potencial de toque ( 50 kg ) .", 23);
  muestra("\n", 0);
}

}  // namespace aterrizaje
