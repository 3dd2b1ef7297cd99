// The clearance program: its run variables and its one calculation.
#pragma once

#include <cstdint>

#include "dialogo.h"

namespace aislamiento {

// The run variables, one set for the whole run; a repetition starts from
// whatever the previous one left.
struct Variables {
  dialogo::Entero i{"i"};          // repeat choice: 1 repeats, anything else ends
  dialogo::Real altura{"altura"};  // altitude of the substation, metres above sea level
  dialogo::Real DFT{"DFT"};        // phase-to-ground distance, metres
  dialogo::Real FHA{"FHA"};        // atmospheric humidity factor
  dialogo::Real FDA{"FDA"};        // air density factor
  dialogo::Real TCF{"TCF"};  // critical flashover voltage, kV: at sea level, then the design value
  dialogo::Real NBI{"NBI"};  // basic impulse insulation level, kV
};

// The unit of each run variable after each store (unidades.cpp).
extern const dialogo::Unidades unidades;

// The one calculation, as its records name it.
namespace calculos {
inline constexpr dialogo::Calculo distancias{"distancias", "Distancias dieléctricas", &unidades};
}  // namespace calculos

// The whole program: clears the screen, writes the introduction once, then
// runs the calculation and repeats it while the user answers 1.
void programa();

// The calculation: the critical flashover voltage, its correction, and the
// phase-to-ground and phase-to-phase distances.
void distancias(Variables& v);

}  // namespace aislamiento
