// The unit of each run variable after each store, by calculation, derived
// from the formulas and their factors and spelled as the program's texts
// spell units. A datum is in the unit its question names, or the text
// before it (the readings, in ohms).
#include <iterator>

#include "aterrizaje.h"

namespace aterrizaje {

namespace {

constexpr dialogo::Unidad lineas[] = {
    // Before any calculation.
    {"", "pi", ""},

    // Touch and step potentials: volts from the resistivity in ohm-metres
    // and the duration in seconds.
    {"potenciales", "rs", "ohms-metro"},
    {"potenciales", "tiempo", "segundos"},
    {"potenciales", "pt", "volts"},
    {"potenciales", "pp", "volts"},

    // Soil resistivity: the readings in ohms, their sum and average too;
    // the spacing over the depth is a pure number; ohms by metres.
    {"resistividad", "a", "metros"},
    {"resistividad", "b", "metros"},
    {"resistividad", "R", "ohms"},
    {"resistividad", "k", "ohms"},
    {"resistividad", "compara", ""},
    {"resistividad", "rs", "ohms-metro"},

    // Grounding grid. K is a pure number: by ohm-metres, kiloamperes
    // times 1000 and over volts it gives the conductor's metres. The
    // segments and the rods are counts.
    {"red_tierra", "EPR", "KV"},
    {"red_tierra", "Icc", "KA"},
    {"red_tierra", "R", "ohms"},
    {"red_tierra", "rt", "ohms-metro"},
    {"red_tierra", "rs", "ohms-metro"},
    {"red_tierra", "tiempo", "segundos"},
    {"red_tierra", "k", ""},
    {"red_tierra", "pt", "volts"},
    {"red_tierra", "lc", "metros"},
    {"red_tierra", "p", "metros"},
    {"red_tierra", "", "metros", "p / 4"},
    {"red_tierra", "", "", "techo((lc × 4) / p)"},
    {"red_tierra", "", "", "techo(rt × 0.361575)"},
};

}  // namespace

const dialogo::Unidades unidades{lineas, std::size(lineas)};

}  // namespace aterrizaje
