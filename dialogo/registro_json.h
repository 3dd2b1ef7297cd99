// The records as JSON Lines (--json): one object for each calculation, on a
// line of its own, written as soon as the calculation ends so that a pipe
// sees it at once. Its fields, in Spanish, are described by the schema in
// esquemas/registro.schema.json. Numbers are written as the working writes
// them, the shortest decimals of the values held. Internal to the dialogue
// module.
#pragma once

#include <cstddef>
#include <string_view>

#include "consola.h"
#include "flujo.h"
#include "registro.h"

namespace dialogo::detalle {

class RegistroJson final : public Representacion {
 public:
  // Into `destino`, named `ruta` in the message of a failed write (empty
  // for standard output).
  RegistroJson(Consola& consola, Destino& destino, std::string_view ruta);

  void calculo(const Registro& r) override;

 private:
  static constexpr std::size_t tam_buffer = 32768;

  DIALOGO_EN_LINEA void pon(std::string_view t) {
    if (t.size() > tam_buffer - usados_) {
      pon_por_partes(t);
      return;
    }
    std::memcpy(buffer_ + usados_, t.data(), t.size());
    usados_ += t.size();
  }
  void pon_por_partes(std::string_view t);
  // A JSON string: the text between quotes, escaped where JSON asks. The
  // texts are the program's own UTF-8 and the numbers as typed, which the
  // reader took only as numbers: they pass as they are.
  void pon_cadena(std::string_view t);
  // One longer than the buffer holds escaped, a piece at a time.
  void pon_cadena_por_partes(std::string_view t);
  // A text, or null where it is empty.
  void pon_cadena_o_nada(std::string_view t);
  void pon_unidad(const Medida& m);
  void pon_numero(std::string_view cifras);
  void pon_simple(float x);
  void pon_doble(double x);
  void pon_entero(long n);
  // Writes out the buffer. Where the destination refuses it, what was
  // written of the line is cut away, if the destination can, and the
  // session ends as on a failed write.
  void vacia();

  Consola& consola_;
  Destino& destino_;
  std::string_view ruta_;
  char* const buffer_;
  std::size_t usados_ = 0;
  // Bytes written out before the line being written, and since.
  std::size_t antes_ = 0;
  std::size_t enviados_ = 0;
};

}  // namespace dialogo::detalle
