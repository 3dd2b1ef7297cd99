// The calculation report (--memoria): one self-contained HTML document of
// the session's calculations, for a reviewer to read, print and sign. Each
// calculation is a section: its title and the textbook's pages it cites,
// its data, its working typeset as MathML, its results as the dialogue
// writes them, the fault that ended it, and where a drawing says what the
// numbers are, a sketch of them. Each section is written out as its
// calculation ends, so that a session of any length keeps only one in
// memory; the document is closed when the session ends, however it ends.
// The same answers give the same bytes. Internal to the dialogue module.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "consola.h"
#include "flujo.h"
#include "numeros/en_linea.h"
#include "oyente.h"
#include "registro.h"

namespace dialogo::detalle {

class ArbolDeFormula;

// A rendering of the records.
class Memoria final : public Representacion {
 public:
  // Into `destino`, named `ruta` in the message of a failed write (empty
  // for standard output); `titulo`, if not empty, heads the document.
  Memoria(Consola& consola, Destino& destino, std::string_view ruta, std::string_view programa,
          std::string_view titulo);

  void calculo(const Registro& r) override;
  // The record's end is not the document's: that waits for the session's
  // (CierreDeMemoria).
  void fin() override {}
  // Closes the document, once: after the last calculation, or with none.
  void cierra();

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
  // A text as HTML's content or attribute: escaped where HTML asks, and
  // whatever is no character a document may hold (a byte that begins no
  // UTF-8 character, a control) standing as U+FFFD.
  void pon_texto(std::string_view t);
  // A count, in decimal.
  void pon_numero(std::size_t n);
  // The head of the document, before its first section or its end.
  void empieza();
  // The parts of a calculation's section, each from its own passes over the
  // record: the data's table, the working, the results, the sketch (only
  // for the calculations a drawing explains, once they reach what it
  // shows). `leido` turns false where the record failed to give an entry
  // back.
  void pon_datos(const Registro& r, bool& leido);
  void pon_desarrollo(const Registro& r, bool& leido);
  void pon_resultados(const Registro& r, bool& leido);
  void pon_esquema(const Registro& r, bool& leido);
  // One step or decision of the working as a block of MathML.
  void pon_paso(const Entrada& e);
  // A formula of the working (or the same with its values) as one MathML
  // element, every number as the working writes it.
  void pon_formula(std::string_view f);
  // The node `k` of `a`, grouped already by what holds it (`agrupado`), the
  // base of a power, or neither.
  enum class Lugar { suelto, agrupado, base };
  void pon_nodo(const ArbolDeFormula& a, int k, Lugar lugar);
  // A number, a name or a text as one MathML element.
  void pon_mn(std::string_view t);
  // Writes out the buffer; a refused write ends the session as any failed
  // write does, and the document is left for its file to be dropped.
  void vacia();

  Consola& consola_;
  Destino& destino_;
  std::string_view ruta_;
  std::string_view programa_;
  std::string_view titulo_;
  char* const buffer_;
  std::size_t usados_ = 0;
  std::size_t calculos_ = 0;
  bool empezada_ = false;
  bool cerrada_ = false;
};

// The report's end, a destination of the session's end heard after the
// record has handed over the last calculation: the document is closed even
// where another rendering failed at the end, and the record did not end.
class CierreDeMemoria final : public Oyente {
 public:
  explicit CierreDeMemoria(Memoria& m) : memoria_(m) {}
  [[nodiscard]] unsigned oye() const override { return fin_de_sesion; }
  void fin(int /*estado*/, std::string_view /*falla*/) override { memoria_.cierra(); }

 private:
  Memoria& memoria_;
};

}  // namespace dialogo::detalle
