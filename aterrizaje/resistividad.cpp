#include "aterrizaje.h"

namespace aterrizaje {

using dialogo::lee_entero;
using dialogo::lee_real;
using dialogo::mayor_o_igual;
using dialogo::muestra;
using dialogo::muestra_valor;
using dialogo::raiz;

namespace {

// Wenner arrangement. The short form holds once the spacing is at least 20
// times the depth, judged on the ratio as stored in single precision.
void wenner(Variables& v) {
  v.compara = v.a / v.b;
  if (mayor_o_igual(v.compara, 20.0f)) {
    v.rs = ((v.pi * 2.0) * v.a) * v.R;
    return;
  }
  // The denominator is evaluated, in extended precision, before the
  // numerator; each square root gets its sum rounded to binary64.
  v.rs = (((v.pi * 4.0) * v.a) * v.R) /
         dialogo::antes((((v.a * 2.0) / raiz((v.a * v.a) + ((v.b * 4.0) * v.b))) + 1.0) -
                        (v.a / raiz((v.a * v.a) + (v.b * v.b))));
}

}  // namespace

void resistividad(Variables& v) {
  dialogo::limpia();
  muestra("\nElija que metodo desea utilizar", 26);
  muestra("\n\n    1) Método de Wenner", 32);
  muestra("\n    2) Método del electrodo central", 22);
  muestra("\n    3) Método de Lee", 37);
  muestra("\n\n      Método seleccionado :", 2);
  lee_entero(v.j);
  // Any other arrangement would compute nothing and write a stale resistivity.
  while (v.j < 1 || v.j > 3) {
    muestra("\n\n      Método seleccionado :", 2);
    lee_entero(v.j);
  }
  dialogo::limpia();
  v.l = v.j;
  switch (v.l) {
    case 1:
      muestra("\n\n", 0);
      muestra("El METODO DE WENNER, se explica en las páginas 122, 123 y", 0);
      muestra(" 124.", 0);
      break;
    case 2:
      muestra("\n\nEl METODO DEL ELECTRODO CENTRAL, se explica en la pág", 0);
      muestra("ina 124.", 0);
      break;
    default:
      muestra("\n\nEl METODO DE LEE, se explica en la página 126.", 7);
      break;
  }
  if (v.l != 2) {
    muestra("\n\nDame el valor de la distancia entre los", 14);
    muestra("\nelectrodos [metros] :", 1);
    lee_real(v.a);
    muestra("\nDame el valor de la profundidad de penetración", 9);
    muestra("\nde los lectrodos [metros] :", 1);
    lee_real(v.b);
  } else {
    muestra("\n\nDame el valor de la distancia entre los electrodos a", 1);
    muestra("\ny b [metros] :", 1);
    lee_real(v.a);
    muestra("\nDame el valor de la distancia entre los electrodos b y", 1);
    muestra("\nc [metros] :", 1);
    lee_real(v.b);
  }
  muestra("\nPara determinar la resistividad, hace falta el valor de", 2);
  muestra("\nla resistencia que se obtiene con el Megger [ohms].", 6);
  muestra("\nPuede ser uno o varios valores, en cuyo caso se obtiene", 2);
  muestra("\nel promedio.", 45);
  muestra("\n\nDame el número de valores :", 1);
  lee_entero(v.cont);
  // No readings would divide by zero, or divide a stale sum by a negative count.
  while (v.cont < 1) {
    muestra("\n\nDame el número de valores :", 1);
    lee_entero(v.cont);
  }
  muestra("\n", 0);
  v.k = 0.0;
  // The index lives in an int: a 16-bit counter would wrap past 32767 and
  // never end the loop for the largest count.
  for (int n = 1; n <= v.cont; ++n) {
    v.cuenta = static_cast<std::int16_t>(n);
    muestra_valor(" Dame el valor de la lectura %d :", 1, v.cuenta);
    lee_real(v.R);
    // Each partial sum is rounded to single precision.
    v.R = v.R + v.k;
    v.k = v.R;
  }
  v.R = v.R / v.cont;
  switch (v.j) {
    case 1:
      wenner(v);
      break;
    case 2:
      v.rs = ((((v.pi * 2.0) * v.a) * (v.a + v.b)) * v.R) / v.b;
      break;
    default:
      v.rs = ((v.pi * 4.0) * v.a) * v.R;
      break;
  }
  muestra("\n\nLa resistividad del terreno es igual a =", 1);
  muestra_valor("%f [ohms-metro]", 0, v.rs);
  muestra("\n", 57);
}

}  // namespace aterrizaje
