#include "barraje.h"

namespace barraje {

using dialogo::diez;
using dialogo::exponente;
using dialogo::lee_real;
using dialogo::muestra;
using dialogo::muestra_valor;
using dialogo::potencia;

void longitud_claro(Variables& v) {
  dialogo::limpia();
  muestra("\nCALCULO DE LA LONGITUD DEL CLARO", 25);
  muestra("\n\nEn la página 164 se encuentra la fórmula utilizada para", 0);
  muestra("\nel cálculo de la longitud del claro.", 21);
  muestra("\n\nCorriente máxima de cortocircuito (Icc) [amperes] :", 1);
  lee_real(v.Icc);
  muestra("\nDistancia entre conductores [metros] :", 1);
  lee_real(v.d);
  // This calculation's metre-to-inch factor; the others use their own.
  v.d = v.d * 39.37007874;
  muestra("\nDiámetro exterior del tubo.", 30);
  muestra("\n\n   Nota: El diámetro exterior se puede obtener de las", 2);
  muestra("\n         tablas que aparecen en las páginas 151 y 152.", 3);
  muestra("\n\nDiámetro exterior del tubo [centímetros] :", 1);
  lee_real(v.D);
  v.D = v.D * 0.39370078;
  muestra("\nVelocidad del viento [metros/segundo] :", 1);
  lee_real(v.velocidad);
  v.velocidad = v.velocidad * 3.280839895;
  muestra("\nResistencia del aislador (cantiliver)", 20);
  muestra("\n\n   Nota: En la página 154 se proporciona información", 3);
  muestra("\n         acerca de los aisladores.", 23);
  muestra("\n\nResistencia del aislador [libras]:", 1);
  lee_real(v.Ra);
  // Short-circuit load per unit length first, then the wind load, added in
  // extended precision. The current is squared by two multiplications here,
  // not by the power function, and no correction factor enters.
  v.cl = v.Ra / ((((((potencia(diez, exponente<-7>) * 27.4) * v.Icc) * v.Icc) / v.d) +
                  (((v.velocidad * 0.000119) * v.velocidad) * v.D)) *
                 1.25);
  muestra_valor("\nLONGITUD DEL CLARO = %f [pies]", 0, v.cl);
  // Metres written straight from the product, never stored: cl keeps feet.
  muestra_valor("\n                     %f [metros]", 0, v.cl * 0.3048);
}

}  // namespace barraje
