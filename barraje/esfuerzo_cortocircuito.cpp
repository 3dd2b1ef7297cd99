#include "barraje.h"

namespace barraje {

using dialogo::diez;
using dialogo::exponente;
using dialogo::lee_real;
using dialogo::muestra;
using dialogo::muestra_valor;
using dialogo::potencia;

void esfuerzo_cortocircuito(Variables& v) {
  dialogo::limpia();
  muestra("\nCALCULO DEL ESFUERZO POR CORTO CIRCUITO", 18);
  muestra("\n\nEn las páginas 161 y 162 se explica lo referente al", 4);
  muestra("\ncálculo del esfuerzo por corto circuito.", 17);
  muestra("\n\nFactor de corrección ( para tubos k=1 ) :", 1);
  lee_real(v.k);
  // A reminder only: the three-phase current divides by the square root of three.
  muestra("\n        Icc = KVAcc / 3^(1/2)*KV", 25);
  muestra("\n    [ para subestaciones trifásicas ]", 20);
  muestra("\n\nValor instantaneo de corriente (Icc) [amperes] :", 1);
  lee_real(v.Icc);
  muestra("\nLongitud del claro [metros] :", 1);
  lee_real(v.cl);
  // This calculation's metre-to-inch factor; the others use their own.
  v.cl = v.cl * 39.37;
  muestra("\nDistancia entre los ejes de conductores de fases", 9);
  muestra("\ndiferentes [metros] :", 1);
  lee_real(v.d);
  v.d = v.d * 39.37;
  // 10^-7 first, then the correction factor; the product stays extended while
  // the current is squared by the power function.
  v.Fcc =
      (((potencia(diez, exponente<-7>) * (v.k * 27.4)) * potencia(v.Icc, exponente<2>)) * v.cl) /
      (v.d * 12.0);
  muestra_valor("\nEL ESFUERZO POR CORTO CIRCUITO ES DE = %f [libras]", 0, v.Fcc);
  // Kilograms from the pound value as stored, not recomputed.
  v.Fcc = v.Fcc * 0.45359237;
  muestra_valor("\n                                       %f [kg]", 0, v.Fcc);
}

}  // namespace barraje
