// The record of each calculation: what it is, the textbook's pages it cites,
// the data read with their units, every step and decision with the unit of
// its result, the results as the dialogue writes them, and the fault that
// ended it, if one did. A destination of the session's events (oyente.h),
// taken on a tape (cinta.h) and handed, whole, to each of its renderings:
// the JSON Lines of --json (registro_json.h). Internal to the dialogue
// module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calculo.h"
#include "cinta.h"
#include "consola.h"
#include "numeros/puerta.h"
#include "oyente.h"

namespace dialogo::detalle {

// One entry of a record, as a rendering reads it back. The texts lie in the
// tape, valid until the next entry is read.
struct Entrada {
  enum Tipo : char {
    referencia = 'r',  // a sentence of the calculation's texts that cites the textbook's pages
    dato = 'd',
    paso = 'p',
    resultado = 'v',
  };
  // A reference: the sentence, its lines joined. A datum: the text typed.
  // A result: its line as the dialogue writes it, the digits in place.
  std::string_view texto;
  // A datum: the question it answered; the run variable it went into (a
  // result's too, if it writes one).
  std::string_view pregunta;
  std::string_view variable;
  // A step: the parts of its line, and its result unless it faulted.
  std::string_view nombre;
  std::string_view formula;
  std::string_view valores;
  std::string_view cifras;
  // A result: the digits written.
  std::string_view escrito;
  // A datum's, a step's, a result's.
  Medida unidad;
  // A result: the value, a variable's as stored (`simple`) or an
  // expression's in binary64.
  double valor = 0.0;
  // A datum: the value stored.
  float real = 0.0f;
  std::int16_t numero = 0;
  Tipo tipo = referencia;
  puerta::Paso::Tipo clase = puerta::Paso::guarda;
  bool entero = false;
  bool cambia = false;
  bool con_resultado = false;
  bool simple = false;
};

class Registro;

// A rendering of the records.
class Representacion {
 public:
  // A calculation's record is whole.
  virtual void calculo(const Registro& r) = 0;
  // The session ends, after the last record.
  virtual void fin() {}

 protected:
  ~Representacion() = default;
};

class Registro final : public Oyente {
 public:
  static constexpr std::size_t max_representaciones = 2;

  Registro(Consola& consola, std::string_view programa, Representacion* const* r, std::size_t n);

  [[nodiscard]] unsigned oye() const override {
    return textos | limpias | datos | pasos | resultados | calculos | fin_de_sesion;
  }
  void calculo(const Calculo& c) override;
  void fin_de_calculo() override;
  void texto(std::string_view texto, std::size_t relleno) override;
  void limpia() override;
  void dato(const Dato& d) override;
  void paso(const puerta::Paso& p, const Medida& unidad) override;
  void resultado_de_paso(std::string_view valor) override;
  void resultado(const Resultado& r) override;
  void fin(int estado, std::string_view falla) override;

  // For the renderings: the record being handed over.
  [[nodiscard]] std::string_view programa() const { return programa_; }
  [[nodiscard]] const Calculo& calculo() const { return *calculo_; }
  // Whether it returned to the menu; what ended it otherwise, if anything
  // did but the end of input.
  [[nodiscard]] bool completo() const { return completo_; }
  [[nodiscard]] std::string_view falla() const { return falla_; }
  // Calls `f` with each entry of kind `tipo`, in order. False if the tape
  // failed to give one back.
  template <class F>
  [[nodiscard]] bool recorre(Entrada::Tipo tipo, F&& f) const {
    Cinta::Lector l(cinta_);
    std::string_view crudo;
    Entrada e;
    while (l.siguiente(crudo)) {
      if (crudo.empty() || crudo[0] != tipo) continue;
      lee(crudo, e);
      f(static_cast<const Entrada&>(e));
    }
    return !l.fallo();
  }
  // Ends the session because the tape could not keep an entry or give it
  // back.
  [[noreturn]] void falla_la_cinta() const;

 private:
  static constexpr std::size_t tam_escrito = 8192;
  static constexpr std::size_t tam_linea = 4096;
  static constexpr std::size_t tam_frase = 2048;
  static constexpr std::size_t tam_paso = 4096;
  static constexpr std::size_t max_variables = 64;

  // The record ends: each rendering takes it, and it is forgotten.
  void termina(bool completo, std::string_view falla);
  void lee(std::string_view crudo, Entrada& e) const;
  void guarda(const Entrada& e);
  // The step begun, with no result, as a fault leaves it.
  void guarda_paso_abierto();
  // The sentences written that cite pages, each a reference.
  void busca_referencias();
  // The question of the datum just read, from what was written; it takes
  // the room of what was written.
  [[nodiscard]] std::string_view pregunta();
  [[nodiscard]] Medida unidad_de(std::string_view variable) const;
  void pon_unidad(std::string_view variable, const Medida& m);

  Consola& consola_;
  std::string_view programa_;
  Representacion* representaciones_[max_representaciones] = {};
  std::size_t n_representaciones_ = 0;
  Cinta cinta_;
  const Calculo* calculo_ = nullptr;
  bool abierto_ = false;
  bool completo_ = false;
  std::string_view falla_;
  // What the program wrote since the last datum, result or clearing.
  char* const escrito_;
  std::size_t largo_escrito_ = 0;
  // A result's line, put together.
  char* const linea_;
  // A sentence, put together.
  char* const frase_;
  // The references found in the last texts that had any, kept with the
  // texts: the programs write the same introduction each time.
  static constexpr std::size_t tam_citas = 1024;
  static constexpr std::size_t max_citas = 16;
  struct Citas {
    std::size_t largo_texto = 0;
    char texto[tam_citas];
    // Each reference as its length, two bytes, and its bytes.
    std::size_t largo_citas = 0;
    char citas[tam_citas];
  };
  Citas* const citas_;
  std::size_t siguiente_cita_ = 0;
  // The step whose result is awaited.
  char* const paso_;
  bool paso_abierto_ = false;
  Entrada abierto_e_;
  // Where an entry is put together.
  char* const entrada_;
  // The unit of each variable after its last store in the calculation.
  struct UnidadDeVariable {
    char nombre[24];
    std::size_t largo;
    Medida unidad;
  };
  UnidadDeVariable variables_[max_variables] = {};
  std::size_t n_variables_ = 0;
};

}  // namespace dialogo::detalle
