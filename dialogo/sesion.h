// A session: how it is run over its streams and how it ends, and the one
// road of what happens in it (a text, a datum read, a step, a decision, a
// result, a clear, a fault, the end), from the dialogue operations to the
// console and to each output the options ask for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "calculo.h"
#include "consola.h"
#include "flujo.h"
#include "numeros/en_linea.h"
#include "numeros/puerta.h"
#include "oyente.h"

namespace dialogo {

// How a session talks to the user, beyond the defaults.
struct Opciones {
  // When the input is not a terminal, write each token a read meets to
  // standard output right after reading it, followed by a line break, as a
  // terminal shows what is typed.
  bool eco = false;
  // The program's name, as it is called: the messages of a failed read or
  // write begin with it, and the record names the program with it.
  std::string_view programa = {};
  // Write the working: each step of the calculations on a line of its own,
  // "    » " and the formula, the formula with its values, the result and
  // its unit.
  bool desarrollo = false;
  // The record of each calculation, one line of JSON as each ends: to
  // `registro`, a file at `ruta_registro`, which a failed write names; or,
  // with `registro_en_la_salida`, to standard output in place of the
  // dialogue. Neither: no record.
  Destino* registro = nullptr;
  std::string_view ruta_registro = {};
  bool registro_en_la_salida = false;
  // The calculation report, one HTML document of the session's
  // calculations, each written out as it ends and the document closed as
  // the session ends: to `memoria`, a file at `ruta_memoria`, which a
  // failed write names; or, with `memoria_en_la_salida`, to standard output
  // in place of the dialogue (not with `registro_en_la_salida`). Neither:
  // no report. `titulo`, if not empty, heads it.
  Destino* memoria = nullptr;
  std::string_view ruta_memoria = {};
  bool memoria_en_la_salida = false;
  std::string_view titulo = {};
};

// Runs `programa` as one whole session over the given streams: everything it
// writes reaches `salida` before this returns, also when the session ends by
// end of input, a fault or a failed read or write. Returns the exit status:
// 0 when the program returns or the input ends, 1 on a fault or a failed
// read or write. Allocates nothing while the session runs. Sessions do not
// nest.
[[nodiscard]] int ejecuta(const std::function<void()>& programa, Fuente& entrada, Destino& salida,
                          Destino& errores, const Opciones& opciones = {});

// `ejecuta` over standard input, standard output and the error stream, be
// they a terminal, a file or a pipe. Defined by each platform's stream file.
[[nodiscard]] int ejecuta_en_flujos_estandar(const std::function<void()>& programa,
                                             const Opciones& opciones = {});

namespace detalle {

// What the session installs in the number layer while it runs: its faults
// end the session, its steps take the session's road.
[[nodiscard]] puerta::Manejador& manejador_de_la_sesion();

// The session that `ejecuta` is running: its console, and its outputs.
class Sesion {
 public:
  // At most this many outputs besides the dialogue.
  static constexpr std::size_t max_oyentes = 3;

  Sesion(Consola& consola, Oyente* const* oyentes, std::size_t n);
  Sesion(const Sesion&) = delete;
  Sesion& operator=(const Sesion&) = delete;

  [[nodiscard]] Consola& consola() { return consola_; }

  // The program writes `texto` and `relleno` spaces. Straight into the
  // console's buffer while nobody else needs to see it: a batch of answers
  // spends most of its time here.
  DIALOGO_EN_LINEA void texto(std::string_view texto, int relleno) {
    const std::size_t k = relleno > 0 ? static_cast<std::size_t>(relleno) : 0;
    if (consola_.cabe(texto.size() + k)) {
      char* const p = consola_.cursor();
      std::memcpy(p, texto.data(), texto.size());
      std::memset(p + texto.size(), ' ', k);
      consola_.agrega(texto.size() + k);
    } else {
      texto_por_partes(texto, k);
    }
  }
  // The program writes `x` as a result line, "%f" between `antes` and
  // `despues`, the value of the variable `variable` if it names one.
  void resultado(std::string_view antes, std::string_view despues, int relleno, double x,
                 std::string_view variable);
  void limpia();
  // A datum has been read; `d.unidad` is the session's to find.
  DIALOGO_EN_LINEA void dato(const Dato& d) {
    if (datos_.n > 0 || (d.cambia && datos_cambiados_.n > 0)) reparte_dato(d);
  }
  // A step of the working, through the number layer's door, and its result.
  DIALOGO_EN_LINEA void paso(const puerta::Paso& p) {
    unidad_paso_ = p.tipo == puerta::Paso::decision ? Medida{true, {}}
                                                    : unidad_de(p.nombre, p.formula, p.recuerdo);
    for (std::size_t k = 0; k < pasos_.n; ++k)
      pasos_.o[k]->paso(p, unidad_paso_);
  }
  DIALOGO_EN_LINEA void resultado_de_paso(std::string_view valor) {
    for (std::size_t k = 0; k < pasos_.n; ++k)
      pasos_.o[k]->resultado_de_paso(valor);
  }
  void calculo(const Calculo& c);
  void fin_de_calculo();
  // Ends the session with an arithmetic fault's `mensaje`. Does not return.
  [[noreturn]] void falla(std::string_view mensaje);
  // The session ends with `estado`: each output hears it, then the console
  // writes out what it holds. Gives the exit status.
  [[nodiscard]] int cierra(int estado);

 private:
  void texto_por_partes(std::string_view texto, std::size_t relleno);
  void reparte_dato(Dato d);
  // The unit of a store into `variable` (empty: a value written straight)
  // by `formula`, found once for each step or variable that the number
  // layer keeps a word for, in each calculation: the word holds the table's
  // line for each of the last four calculations it was taken in, sixteen
  // bits each, the calculation's number in the top four and the line plus
  // one below (all ones: the table has none).
  DIALOGO_EN_LINEA Medida unidad_de(std::string_view variable, std::string_view formula,
                                    std::uint64_t* recuerdo) {
    if (recuerdo != nullptr && numero_calculo_ != 0) {
      const std::uint64_t r = *recuerdo;
      for (int i = 0; i < 64; i += 16) {
        if (((r >> (i + 12)) & 0xFU) != numero_calculo_) continue;
        return medida((r >> i) & sin_linea);
      }
    }
    return busca_unidad(variable, formula, recuerdo);
  }
  static constexpr std::uint64_t sin_linea = 0xFFFU;
  Medida busca_unidad(std::string_view variable, std::string_view formula, std::uint64_t* recuerdo);
  // The unit of the table's line `linea` plus one, or none.
  [[nodiscard]] DIALOGO_EN_LINEA Medida medida(std::uint64_t linea) const {
    if (linea == sin_linea) return {};
    const std::string_view u = calculo_->unidades->lineas[linea - 1].unidad;
    return {true, u, linea <= max_corchetes ? corchetes(linea - 1) : std::string_view()};
  }
  [[nodiscard]] std::string_view corchetes(std::uint64_t k) const {
    return {corchetes_ + k * tam_corchetes, largo_corchetes_[k]};
  }

  Consola& consola_;
  // The outputs that hear each kind of event.
  struct Oyentes {
    Oyente* o[max_oyentes] = {};
    std::size_t n = 0;
  };
  Oyentes textos_, limpias_, datos_, datos_cambiados_, pasos_, resultados_, calculos_, fines_;
  // Where the units are found: the calculation running, or the last one;
  // none before the first.
  const Calculo* calculo_ = nullptr;
  // The calculations seen, numbered from 1 for the words kept with each
  // step (in four bits; the sixteenth and later keep no word).
  const Calculo* vistos_[15] = {};
  std::size_t n_vistos_ = 0;
  std::uint32_t numero_calculo_ = 0;
  // The unit of the last step.
  Medida unidad_paso_;
  // Each line's unit as the working writes it, made the first time the
  // line is found.
  static constexpr std::size_t max_corchetes = 128;
  static constexpr std::size_t tam_corchetes = 32;
  char* const corchetes_;
  unsigned char largo_corchetes_[max_corchetes] = {};
};

// The session `ejecuta` is running.
extern Sesion* sesion_actual;
[[nodiscard]] inline Sesion& sesion() {
  return *sesion_actual;
}

}  // namespace detalle

}  // namespace dialogo
