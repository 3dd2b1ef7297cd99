/*
 * Gathers the lines of the working in one buffer and lets them out between the program's own
 * lines. `empieza` opens a line and registers this object with the console, whose writes then ask
 * `antes_de_escribir` first; `suelta_pasos` empties the buffer and withdraws. A step takes two
 * calls in order, `paso` and then `resultado_de_paso`, with its unit kept in between.
 */
#include "desarrollo_en_consola.h"

#include <algorithm>
#include <cstring>

#include "mensajes.h"
#include "numeros/desarrollo.h"

namespace dialogo::detalle {

DesarrolloEnConsola::DesarrolloEnConsola(Consola& consola)
    : consola_(consola), retenidos_([] {
        // Static storage is shared by all instances, so only one may hold lines at a time.
        static char bytes[tam_retenidos];
        return bytes;
      }()) {}

void DesarrolloEnConsola::retiene_cortado(std::string_view texto) {
  // `n_retenidos_` never passes `tam_retenidos`, so the subtraction cannot wrap; with 16380 bytes
  // held, a text of 10 keeps its first 4.
  const std::size_t k = std::min(texto.size(), tam_retenidos - n_retenidos_);
  if (k > 0) std::memcpy(retenidos_ + n_retenidos_, texto.data(), k);
  n_retenidos_ += k;
}

DIALOGO_RAPIDO void DesarrolloEnConsola::empieza(std::size_t largo) {
  // Room for the line, its result and its unit; a line longer than the
  // room is cut.
  if (n_retenidos_ + largo + 128 > tam_retenidos) suelta_pasos(true);
  retiene(n_retenidos_ > 0 ? mensajes::salto_y_paso : mensajes::paso);
  consola_.retiene(*this);
}

DIALOGO_RAPIDO void DesarrolloEnConsola::pon_unidad(const Medida& m) {
  if (!m.entre_corchetes.empty()) {
    retiene(m.entre_corchetes);
  } else if (!m.unidad.empty()) {
    retiene(mensajes::abre_unidad);
    retiene(m.unidad);
    retiene(mensajes::cierra_unidad);
  }
}

DIALOGO_RAPIDO void DesarrolloEnConsola::paso(const puerta::Paso& p, const Medida& unidad) {
  empieza(p.linea.size());
  retiene(p.linea);
  unidad_ = unidad;
}

DIALOGO_RAPIDO void DesarrolloEnConsola::resultado_de_paso(std::string_view valor) {
  retiene(desarrollo::igual);
  retiene(valor);
  pon_unidad(unidad_);
}

void DesarrolloEnConsola::dato(const Dato& d) {
  if (!d.cambia) return;
  char cifras[desarrollo::max_corto];
  const std::string_view guardado(cifras, desarrollo::escribe_corto(d.real, cifras));
  empieza(d.variable.size() + d.texto.size());
  if (!d.variable.empty()) {
    retiene(d.variable);
    retiene(desarrollo::igual);
  }
  retiene(d.texto);
  retiene(mensajes::guardado_como);
  retiene(guardado);
  pon_unidad(d.unidad);
}

DIALOGO_RAPIDO void DesarrolloEnConsola::antes_de_escribir(char primero, bool vacio) {
  if (vacio) return;
  if (consola_.al_inicio_de_linea()) {
    // A text that opens with a line break ends the last step itself; any other needs one added.
    suelta_pasos(primero != '\n');
  } else if (primero == '\n') {
    // The write ends the program's line, and its line break the last step's.
    suelta_pasos(false);
  }
  // Otherwise the write goes on with the program's line, and the steps wait.
}

void DesarrolloEnConsola::suelta() {
  if (n_retenidos_ > 0) suelta_pasos(true);
}

DIALOGO_RAPIDO void DesarrolloEnConsola::suelta_pasos(bool terminadas) {
  const std::string_view pasos(retenidos_, n_retenidos_);
  // Emptied and released before writing: while registered, this object would be asked again in the
  // middle of its own writes. `pasos` still views the bytes.
  n_retenidos_ = 0;
  consola_.libera();
  consola_.empieza_aparte();
  if (!consola_.al_inicio_de_linea()) consola_.escribe("\n");
  consola_.escribe(pasos);
  if (terminadas) consola_.escribe("\n");
  consola_.termina_aparte();
}

}  // namespace dialogo::detalle
