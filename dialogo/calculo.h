// What a program tells of its calculations beyond their dialogue: where
// each begins and ends, what it is called, and the unit of each quantity it
// stores. The record of a calculation and the working are made of these.
#pragma once

#include <cstddef>
#include <string_view>

namespace dialogo {

// One line of a program's table of units: the unit that a run variable
// holds in a calculation after a store, or that a value written straight is
// in, spelled as the program's texts spell units.
struct Unidad {
  // The calculation's identifier; empty for the program's own steps,
  // before any calculation.
  std::string_view calculo;
  // The run variable; empty for a value written straight.
  std::string_view variable;
  // The unit; empty for a pure number (a ratio, a factor, a count).
  std::string_view unidad;
  // The store this line is for: the formula as the working draws it
  // ("pu × 0.056"). Empty for every store of the variable in the
  // calculation that no other line names: a reading, a constant, a copy or
  // a formula.
  std::string_view formula = {};
};

// A program's table of units.
struct Unidades {
  const Unidad* lineas;
  std::size_t n;
};

// The unit a value is in, where the table tells it; empty for a pure
// number.
struct Medida {
  bool conocida = false;
  std::string_view unidad;
  // As the working writes it after a result, " [kg/m]", where this is
  // known; empty otherwise.
  std::string_view entre_corchetes = {};
};

// What the table says of the store of `formula` into `variable` (or of the
// value written straight, `variable` empty) in the calculation `calculo`:
// the line for that formula, or else the variable's line for any store;
// the calculation's own before the program's.
[[nodiscard]] Medida busca_unidad(const Unidades& tabla, std::string_view calculo,
                                  std::string_view variable, std::string_view formula);

// A calculation as its record names it.
struct Calculo {
  // A stable ASCII identifier, for scripts.
  std::string_view id;
  // The title, as the program's menu writes it.
  std::string_view titulo;
  // The program's table of units.
  const Unidades* unidades;
};

namespace detalle {
void empieza_calculo(const Calculo& c);
void termina_calculo();
}  // namespace detalle

// Runs `pasos`, the whole of the calculation `c`: one record, from the
// choice that started it to its return to the menu. If it does not return
// (the input ends, a fault), the record ends with the session.
template <class F>
void calcula(const Calculo& c, F&& pasos) {
  detalle::empieza_calculo(c);
  pasos();
  detalle::termina_calculo();
}

}  // namespace dialogo
