// The unit of each run variable after each store, by calculation, derived
// from the formulas and their factors and spelled as the program's texts
// spell units (where they do not, as the programs' other short forms: lb,
// pulg, pie). A datum is in the unit its question names; a factor that
// converts it gives the line of its formula.
#include <iterator>

#include "barraje.h"

namespace barraje {

namespace {

constexpr dialogo::Unidad lineas[] = {
    // Maximum deflection: 5 W L^3 / (384 E I) in inch-pound units.
    {"flecha", "me", "lb/pulg^2"},  // the moduli, in psi
    {"flecha", "pu", "kg/m"},
    {"flecha", "pu", "lb/pulg", "pu × 0.056"},  // 2.2046 lb / 39.37 pulg
    {"flecha", "mi", "cm^4"},
    {"flecha", "mi", "pulg^4", "mi × 0.0240250961"},  // 1 / 2.54^4
    {"flecha", "cl", "metros"},
    {"flecha", "cl", "pulgadas", "cl × 39.370078"},
    {"flecha", "ct", "lb"},  // lb/pulg by pulg
    {"flecha", "flecha", "pulgadas"},
    {"flecha", "flecha", "centimetros", "flecha × 2.54"},

    // Short-circuit force: the correction factor is a pure number, the
    // force comes out in pounds.
    {"cortocircuito", "k", ""},
    {"cortocircuito", "Icc", "amperes"},
    {"cortocircuito", "cl", "metros"},
    {"cortocircuito", "cl", "pulgadas", "cl × 39.37"},
    {"cortocircuito", "d", "metros"},
    {"cortocircuito", "d", "pulgadas", "d × 39.37"},
    {"cortocircuito", "Fcc", "libras"},
    {"cortocircuito", "Fcc", "kg", "Fcc × 0.45359237"},

    // Wind force: a pressure by the span and the diameter in metres gives
    // kilograms, so the pressure is in kg/m^2.
    {"viento", "v", "metros/segundo"},
    {"viento", "p", "kg/m^2"},
    {"viento", "cl", "metros"},
    {"viento", "D", "centímetros"},
    {"viento", "D", "metros", "D / 100"},
    {"viento", "ev", "kg"},
    {"viento", "ev", "lb", "ev × 2.204622622"},

    // Span length: the insulator's pounds over the loads per foot.
    {"claro", "Icc", "amperes"},
    {"claro", "d", "metros"},
    {"claro", "d", "pulgadas", "d × 39.37007874"},
    {"claro", "D", "centímetros"},
    {"claro", "D", "pulgadas", "D × 0.39370078"},
    {"claro", "v", "metros/segundo"},
    {"claro", "v", "pies/segundo", "v × 3.280839895"},
    {"claro", "Ra", "libras"},
    {"claro", "cl", "pies"},
    {"claro", "", "metros", "cl × 0.3048"},

    // Earthquake force: pounds per foot by feet.
    {"temblor", "pu", "kg/m"},
    {"temblor", "pu", "lb/pie", "pu × 0.67196897514"},  // 2.2046 lb / 3.2808 pie
    {"temblor", "lb", "metros"},
    {"temblor", "lb", "pies", "lb × 3.280839895"},
    {"temblor", "et", "libras"},
    {"temblor", "et", "kg", "et × 0.45359237"},
};

}  // namespace

const dialogo::Unidades unidades{lineas, std::size(lineas)};

}  // namespace barraje
