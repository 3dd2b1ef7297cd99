// The busbar program: its run variables and its calculations.
#pragma once

#include <cstdint>

#include "dialogo.h"

namespace barraje {

// The run variables, one set for the whole run, shared by all calculations.
// Units as stored are those of the calculation that last wrote them.
struct Variables {
  dialogo::Entero mat{"mat"};      // material choice
  dialogo::Entero j{"j"};          // bar type choice for wind
  dialogo::Entero i{"i"};          // menu choice
  dialogo::Real et{"et"};          // earthquake force
  dialogo::Real lb{"lb"};          // bar length, feet
  dialogo::Real Ra{"Ra"};          // insulator cantilever strength, pounds
  dialogo::Real p{"p"};            // wind pressure, kg/m^2
  dialogo::Real D{"D"};            // tube outside diameter
  dialogo::Real ev{"ev"};          // wind force
  dialogo::Real velocidad{"v"};    // wind speed
  dialogo::Real Fcc{"Fcc"};        // short-circuit force
  dialogo::Real d{"d"};            // distance between phase conductors, inches
  dialogo::Real Icc{"Icc"};        // short-circuit current, amperes
  dialogo::Real k{"k"};            // correction factor of the short-circuit force
  dialogo::Real flecha{"flecha"};  // maximum deflection
  dialogo::Real mi{"mi"};          // moment of inertia, in^4
  dialogo::Real me{"me"};          // modulus of elasticity, psi
  dialogo::Real cl{"cl"};          // span
  dialogo::Real ct{"ct"};          // total load on the span, pounds
  dialogo::Real pu{"pu"};          // unit weight
};

// The unit of each run variable after each store, by calculation
// (unidades.cpp).
extern const dialogo::Unidades unidades;

// The calculations of the menu, as their records name them.
namespace calculos {
inline constexpr dialogo::Calculo flecha{"flecha", "Cálculo de la flecha", &unidades};
inline constexpr dialogo::Calculo cortocircuito{
    "cortocircuito", "Cálculo del esfuerzo por cortocircuito", &unidades};
inline constexpr dialogo::Calculo viento{"viento", "Cálculo del esfuerzo debido al viento",
                                         &unidades};
inline constexpr dialogo::Calculo claro{"claro", "Cálculo de la longitud del claro", &unidades};
inline constexpr dialogo::Calculo temblor{"temblor", "Cálculo del esfuerzo debido a temblor",
                                          &unidades};
}  // namespace calculos

// The whole program: clears the screen, then shows the menu and runs the
// chosen calculation until the exit choice.
void programa();

// Choice 1: maximum deflection of a span, inches and centimetres.
void flecha_maxima(Variables& v);

// Choice 2: force between phase conductors during a short circuit, pounds and
// kilograms.
void esfuerzo_cortocircuito(Variables& v);

// Choice 3: wind force on one span of a tube, a cable or a flat bar, kilograms
// and pounds.
void fuerza_viento(Variables& v);

// Choice 4: longest span the insulator's cantilever strength allows under the
// short-circuit and wind loads, feet and metres.
void longitud_claro(Variables& v);

// Choice 5: earthquake force on a bar for three kinds of ground, pounds and
// kilograms.
void esfuerzo_temblor(Variables& v);

}  // namespace barraje
