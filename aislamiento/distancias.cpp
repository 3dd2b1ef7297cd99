/*
 * Turns an impulse level typed by the user into clearances in three stages: flashover voltage at
 * sea level, design voltage corrected by two typed factors, then distance to ground with an
 * altitude correction. Each stage reads the result the previous one stored in v, so the order of
 * the steps matters. The phase-to-phase figures are multiples of the final DFT.
 */
#include "aislamiento.h"

namespace aislamiento {

using dialogo::lee_real;
using dialogo::mayor_que;
using dialogo::muestra;
using dialogo::muestra_valor;

void distancias(Variables& v) {
  muestra("\n\n    NBI  [ KV ]  =", 2);
  lee_real(v.NBI);
  // An NBI of 961 KV gives a TCF of 1000 KV.
  v.TCF = v.NBI / 0.961;
  muestra("\nEl valor de la TCF al nivel del mar es:", 20);
  muestra_valor("\n\n    TCF = %f [ KV ]", 0, v.TCF);
  muestra("\n\nPara diseño se utiliza la TCF corregida por altitud y por", 0);
  muestra("\nhumedad. Estos datos aparecen en las páginas 90 y 91.", 6);
  muestra("\n\nNota 1: En condiciones normales de temperatura, presión y", 0);
  muestra("\n        humedad los dos factores son iguales a 1.", 10);
  muestra("\n\nNota 2: El factor de densidad del aire a la altura de la", 1);
  muestra("\n        ciudad de México (2300 m.s.n.m.) que corresponde a", 1);
  muestra("\n        una presión barométrica media de 58 cm de columna", 2);
  muestra("\n        de mercurio y una temperatura promedio de 25°C es", 2);
  muestra("\n        igual a  0.763", 37);
  muestra("\n\nFactor de densidad del aire =", 2);
  lee_real(v.FDA);
  muestra("\nFactor de humedad atmosférica =", 2);
  lee_real(v.FHA);
  // Overwrites the sea-level voltage, so that one has to be shown before this point. Dividing by
  // FDA raises the result in thin air: 1000 KV with FHA 1 and FDA 0.763 becomes about 1310.6 KV.
  v.TCF = (v.TCF * v.FHA) / v.FDA;
  muestra("\nEl valor de la TCF de diseño es:", 27);
  muestra_valor("\n\n   TCF = %f [ KV ]", 0, v.TCF);
  muestra("\n\n¿ A que altura se localiza la subestación ? (metros sobre", 0);
  muestra("\nel nivel del mar) :", 2);
  lee_real(v.altura);
  muestra("\nLa distancia de fase a tierra de acuerdo a las fórmulas", 4);
  muestra("\nque aparecen en las páginas 92 y 93 del capítulo 4 es:", 5);
  // The limit is compared in single precision but subtracted in binary64;
  // exactly 1000 m takes the uncorrected branch. The quotient and the
  // correction meet in extended precision and are rounded once.
  if (mayor_que(v.altura, 1000.0f)) {
    // Adds 1.25% for every 100 m above 1000 m: at 2300 m the factor is 13 * 0.0125 + 1 = 1.1625,
    // so 1100 KV gives 2 * 1.1625 = 2.325 m.
    v.DFT = (v.TCF / 550.0) * ((((v.altura - 1000.0) / 100.0) * 0.0125) + 1.0);
  } else {
    v.DFT = v.TCF / 550.0;
  }
  muestra_valor("\n\nDistancia de fase a tierra = %f [ m ]", 0, v.DFT);
  muestra("\n\nLa distancia dieléctrica entre fases de acuerdo a lo que", 1);
  muestra("\nse indica en la página 95 capítulo 4, deberá ser 15% mayor", 1);
  muestra("\na la distancia entre fase y tierra.", 24);
  muestra("\nPara buses flexibles es necesario tomar en cuenta los des-", 1);
  muestra("\nplazamientos debidos al viento y a los sismos, siendo la", 3);
  muestra("\ndistancia entre fases entre un 180% y un 200% mayor.", 7);
  // Written straight from the products, rounded to binary64, never stored.
  muestra_valor("\n\nDistancia entre fases:  %f [ m ]       15% mayor", 0, v.DFT * 1.15);
  muestra_valor("\n                        %f [ m ]      180% mayor", 0, v.DFT * 1.8);
  muestra_valor("\n                        %f [ m ]      200% mayor", 0, v.DFT * 2.0);
}

}  // namespace aislamiento
