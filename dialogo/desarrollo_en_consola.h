// The working on the console: each step of the calculations, each decision
// and each datum that single precision could not hold as typed, on a line
// of its own among the program's lines. A destination of the session's
// events (oyente.h). Internal to the dialogue module.
#pragma once

#include <cstddef>
#include <string_view>

#include "consola.h"
#include "numeros/copia.h"
#include "numeros/en_linea.h"
#include "oyente.h"

namespace dialogo::detalle {

// Each line is held back until the line the program is writing ends, so
// that the program's own lines stay whole: then the lines go out, each on a
// line of its own, before the text that begins the next (or after the line
// break of a line that has ended, before whatever follows). They also go
// out, their last line ended, before a read writes or waits, the screen is
// cleared, or the session ends.
class DesarrolloEnConsola final : public Oyente, public Retenedor {
 public:
  explicit DesarrolloEnConsola(Consola& consola);

  // "    » " and the step's line up to its values; its result ends it, with
  // the unit in brackets.
  void paso(const puerta::Paso& p, const Medida& unidad) override;
  void resultado_de_paso(std::string_view valor) override;
  // "    » pu = 36.023456 → 36.023457 [kg/m]": the text typed, and the
  // value stored, where they differ.
  void dato(const Dato& d) override;
  [[nodiscard]] unsigned oye() const override { return pasos | datos_cambiados; }

  void antes_de_escribir(char primero, bool vacio) override;
  void suelta() override;

 private:
  // Room for the lines held back on one line of the program: far more than
  // any line of the programs has. More on one line go out before the line
  // ends.
  static constexpr std::size_t tam_retenidos = 16384;

  // Begins a line, making room for it and its result; where the room runs
  // out, the lines held go out and end their line: the program's line is
  // broken there, but none of its text joins a line of the working.
  void empieza(std::size_t largo);
  // Writes the held lines out, after a line break if the output is not at
  // the start of a line, and with one after them if `terminadas`; not part
  // of the question a read repeats.
  void suelta_pasos(bool terminadas);
  // In line with the length the compiler knows, where it knows it; past
  // the room, cut to it, out of line.
  DIALOGO_EN_LINEA void retiene(std::string_view texto) {
    if (DIALOGO_RARO(texto.size() > tam_retenidos - n_retenidos_)) {
      retiene_cortado(texto);
      return;
    }
    copia::corta(retenidos_ + n_retenidos_, texto.data(), texto.size());
    n_retenidos_ += texto.size();
  }
  void retiene_cortado(std::string_view texto);
  // " [unit]", where the value has a unit.
  void pon_unidad(const Medida& m);

  Consola& consola_;
  char* const retenidos_;
  std::size_t n_retenidos_ = 0;
  // The unit of the step whose result is awaited.
  Medida unidad_;
};

}  // namespace dialogo::detalle
