// The unit of each run variable after each store, derived from the formulas
// and spelled as the program's texts spell units. The two factors are pure
// numbers, ratios to the normal conditions.
#include <iterator>

#include "aislamiento.h"

namespace aislamiento {

namespace {

constexpr dialogo::Unidad lineas[] = {
    {"distancias", "NBI", "KV"},
    {"distancias", "TCF", "KV"},
    {"distancias", "FDA", ""},
    {"distancias", "FHA", ""},
    {"distancias", "altura", "metros"},
    // The design voltage over 550 kV per metre.
    {"distancias", "DFT", "m"},
    {"distancias", "", "m", "DFT × 1.15"},
    {"distancias", "", "m", "DFT × 1.8"},
    {"distancias", "", "m", "DFT × 2"},
};

}  // namespace

const dialogo::Unidades unidades{lineas, std::size(lineas)};

}  // namespace aislamiento
