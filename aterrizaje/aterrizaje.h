// The grounding program: its run variables and its calculations.
#pragma once

#include <cstdint>

#include "dialogo.h"

namespace aterrizaje {

// The run variables, one set for the whole run, shared by all calculations.
// Units as stored are those of the calculation that last wrote them.
struct Variables {
  std::int16_t cuenta = 0;           // number of the reading being entered
  dialogo::Entero cont{"cont"};      // number of readings to average
  dialogo::Entero l{"l"};            // copy of the method choice, for the method's dialogue
  dialogo::Entero j{"j"};            // measuring method choice
  dialogo::Entero i{"i"};            // menu choice
  dialogo::Real p{"p"};              // grid perimeter, metres
  dialogo::Real lc{"lc"};            // length of grid conductor, metres
  dialogo::Real rt{"rt"};            // soil resistivity for the grid, ohm-metres
  dialogo::Real Icc{"Icc"};          // fault current, kiloamperes
  dialogo::Real EPR{"EPR"};          // admissible ground potential rise, kilovolts
  dialogo::Real pi{"pi"};            // pi in single precision
  dialogo::Real compara{"compara"};  // electrode spacing over electrode depth
  dialogo::Real k{"k"};              // running sum of readings; mesh constant K
  dialogo::Real R{"R"};              // a reading, then their average; grid resistance, ohms
  dialogo::Real b{"b"};    // electrode depth, or distance between electrodes b and c, metres
  dialogo::Real a{"a"};    // electrode spacing, or distance between electrodes a and b, metres
  dialogo::Real pp{"pp"};  // admissible step potential, volts
  dialogo::Real pt{"pt"};  // admissible touch potential, volts
  dialogo::Real tiempo{"tiempo"};  // fault duration, seconds
  dialogo::Real rs{"rs"};          // surface resistivity, or computed soil resistivity, ohm-metres
};

// The unit of each run variable after each store, by calculation
// (unidades.cpp).
extern const dialogo::Unidades unidades;

// The calculations of the menu, as their records name them.
namespace calculos {
inline constexpr dialogo::Calculo potenciales{
    "potenciales", "Cálculo de los potenciales de toque y de paso", &unidades};
inline constexpr dialogo::Calculo resistividad{"resistividad",
                                               "Cálculo de la resistividad del terreno", &unidades};
inline constexpr dialogo::Calculo red_tierra{"red_tierra", "Cálculo de la red de tierra",
                                             &unidades};
}  // namespace calculos

// The whole program: clears the screen, then shows the menu and runs the
// chosen calculation until the exit choice.
void programa();

// Choice 1: admissible touch and step potentials for 50 kg and 70 kg.
void potenciales(Variables& v);

// Choice 2: soil resistivity from the average of earth-resistance readings.
void resistividad(Variables& v);

// Choice 3: design of a square grounding grid.
void red_tierra(Variables& v);

}  // namespace aterrizaje
