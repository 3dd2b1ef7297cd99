#include "barraje.h"

namespace barraje {

using dialogo::exponente;
using dialogo::lee_entero;
using dialogo::lee_real;
using dialogo::muestra;
using dialogo::muestra_valor;
using dialogo::potencia;

void fuerza_viento(Variables& v) {
  dialogo::limpia();
  muestra("\nCALCULO DEL ESFUERZO DEBIDO AL VIENTO", 20);
  muestra("\n\nEn las páginas 163 y 164 se explica lo referente al", 4);
  muestra("\ncálculo del esfuerzo debido al viento.", 19);
  muestra("\n\nSelecciona el tipo de barra que deseas :", 15);
  muestra("\n\n   1) Cilíndrica ( tubo ).", 29);
  muestra("\n   2) Cable.", 45);
  muestra("\n   3) Superficie plana ( Solera ).", 23);
  muestra("\n\n   Selección ( 1,2 o 3 ) :", 1);
  lee_entero(v.j);
  // A bar type outside the table would silently reuse the previous pressure.
  while (v.j < 1 || v.j > 3) {
    muestra("\n\n   Selección ( 1,2 o 3 ) :", 1);
    lee_entero(v.j);
  }
  muestra("\nVelocidad del viento [metros/segundo] :", 1);
  lee_real(v.velocidad);
  // The pressure is fixed as soon as the speed is known, before the span.
  switch (v.j) {
    case 1:
      v.p = potencia(v.velocidad, exponente<2>) * 0.075;
      break;
    case 2:
      v.p = potencia(v.velocidad, exponente<2>) * 0.05;
      break;
    default:
      v.p = potencia(v.velocidad, exponente<2>) * 0.125;
      break;
  }
  muestra("\nLongitud del claro [metros] :", 1);
  lee_real(v.cl);
  muestra("\nDiámetro exterior del tubo", 31);
  muestra("\n\n   Nota: El diámetro exterior se puede obtener de las", 2);
  muestra("\n         tablas que aparecen en las páginas 151 y 152.", 3);
  muestra("\n\nDiámetro exterior del tubo [centímetros] :", 1);
  lee_real(v.D);
  v.D = v.D / 100.0;
  v.ev = (v.p * v.cl) * v.D;
  muestra_valor("\nLA FUERZA DEBIDA AL VIENTO ES DE = %f [kg]", 0, v.ev);
  // Pounds from the kilogram value as stored, not recomputed.
  v.ev = v.ev * 2.204622622;
  muestra_valor("\n                                   %f [lb]", 0, v.ev);
}

}  // namespace barraje
