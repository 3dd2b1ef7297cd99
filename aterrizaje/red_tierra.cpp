#include "aterrizaje.h"

namespace aterrizaje {

using dialogo::lee_real;
using dialogo::mayor_que;
using dialogo::muestra;
using dialogo::muestra_valor;
using dialogo::raiz;
using dialogo::techo;

void red_tierra(Variables& v) {
  dialogo::limpia();
  muestra("\nCALCULO DE LA UNA RED\n", 34);
  muestra("\nEl procedimiento a seguir para el diseño de una red de", 3);
  muestra("\ntierra se explica en las páginas 136 a la 140, y se com-", 1);
  muestra("\nplementa con un ejemplo en las páginas 143 a la 146.\n", 3);
  muestra("\nComo primer paso calcularemos el valor de la resistencia", 1);
  muestra("\nque requiere la red.\n", 35);
  muestra("\nDame el valor de la elevación aceptable del potencial de", 1);
  muestra("\nla red de tierra. EPR [ KV ] :", 1);
  lee_real(v.EPR);
  muestra("\nDame el valor de la corriente de falla (Icc) [ KA ] :", 2);
  lee_real(v.Icc);
  v.R = v.EPR / v.Icc;
  muestra_valor("\nRESISTENCIA DE LA RED = %f [ ohms ]", 0, v.R);
  muestra("\n", 57);
  muestra("\nComo segundo paso calcularemos la longitud del conductor.", 0);
  muestra("\nPara ésto se requiere el valor del tiempo en que se libra", 0);
  muestra("\nla falla, la resistividad del terreno, la resistividad de", 0);
  muestra("\nla superficie y el valor de la constante K de la malla que", 0);
  muestra("\nse indica en la página 137.", 30);
  muestra("\n\n   Nota: La resistividad del terreno es diferente a la", 1);
  muestra("\n         resistividad de la superficie, por ejemplo un\n", 0);
  muestra("         terreno con una tarima de madera puede tener una\n", 0);
  muestra("         resistividad del terreno igual a 100 [ohms-metro]", 1);
  muestra("\n         y una resistividad de la superficie igual a 5000", 0);
  muestra("\n         [ohms-metro].", 35);
  muestra("\n\nResistividad del terreno [ohms-metro] :", 1);
  lee_real(v.rt);
  muestra("\nResistividad de la superficie [ohms-metro] :", 1);
  lee_real(v.rs);
  muestra("\nTiempo de duración de la falla [segundos] :", 1);
  lee_real(v.tiempo);
  muestra("\nK de la malla :", 1);
  lee_real(v.k);
  // The 50 kg touch potential, computed afresh here: whatever the potentials
  // calculation left in pt is the 70 kg value.
  v.pt = ((v.rs * 0.17) + 116.0) / raiz(v.tiempo);
  v.lc = (((v.k * v.rt) * v.Icc) * 1000.0) / v.pt;
  muestra_valor("\nLONGITUD DEL CONDUCTOR = %f [ metros ]", 0, v.lc);
  muestra("\n", 57);
  muestra("\nEl área ideal para la red de tierras se especifica a con-", 0);
  muestra("\ntinuación en base a los datos proporcionados con la fina-", 0);
  muestra("\nlidad de apreciar si se puede lograr el diseño deseado.", 2);
  // With a divisor of zero or below no square grid reaches the required
  // resistance: a negative perimeter or a division by zero would follow, so
  // the user is told so instead and p keeps its earlier value.
  if (!mayor_que((v.R * v.lc) - (v.rt * 0.6), 0.0)) {
    muestra("\n\nCon estos datos ninguna red cuadrada logra la resistencia requerida.", 0);
  } else {
    v.p = ((v.rt * 1.6) * v.lc) / ((v.R * v.lc) - (v.rt * 0.6));
    muestra_valor("\n\nPara un perímetro igual a %f [ metros ] se requie-", 0, v.p);
    // The side and the two counts are written straight from their
    // expressions, never stored.
    muestra_valor("\nre un área cuadrada de %f metros por lado.", 0, v.p / 4.0);
    muestra("\n\n", 0);
    muestra_valor("La red se puede armar utilizando %f segmentos", 0, techo((v.lc * 4.0) / v.p));
    muestra("\nde conductor calibre 4/0 AWG.", 28);
    muestra_valor("\n\nSe requieren además %f varillas", 0, techo(v.rt * 0.361575));
  }
  muestra("\n", 0);
}

}  // namespace aterrizaje
