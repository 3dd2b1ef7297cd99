/*
 * Serves reads from a byte view that shrinks and appends writes to the caller's string, moving
 * possibly fewer bytes than asked.
 */
#include "flujo_memoria.h"

#include <algorithm>
#include <cstring>

#include "mensajes.h"

namespace dialogo {

Intento FuenteMemoria::lee(char* destino, std::size_t n) {
  // lista_ starts false, so the first read succeeds and the second is busy; exhausted data gives
  // fin without a busy turn.
  if (ocupada_ && !datos_.empty()) {
    lista_ = !lista_;
    if (!lista_) return {Intento::ocupado, 0};
  }
  if (datos_.empty()) return {Intento::fin, 0};
  const std::size_t k = std::min({n, trozo_, datos_.size()});
  std::memcpy(destino, datos_.data(), k);
  datos_.remove_prefix(k);
  return {Intento::hecho, k};
}

Intento DestinoMemoria::escribe(const char* datos, std::size_t n) {
  if (trozo_ > 0) {
    lista_ = !lista_;
    if (!lista_) return {Intento::ocupado, 0};
    n = std::min(n, trozo_);
  }
  if (limite_ != std::string::npos && texto_.size() + n > limite_) {
    // A full disk takes what fits, then refuses the rest.
    if (texto_.size() >= limite_) return {Intento::error, 0, {mensajes::razones::sin_espacio}};
    // With limite_ 10 and 8 bytes already held, a write of 5 takes 2.
    n = limite_ - texto_.size();
  }
  texto_.append(datos, n);
  return {Intento::hecho, n};
}

bool DestinoMemoria::recorta(std::size_t largo) {
  if (inicio_ + largo < texto_.size()) texto_.resize(inicio_ + largo);
  return true;
}

}  // namespace dialogo
