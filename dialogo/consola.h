// The session's buffered streams, shared by the dialogue operations. Internal
// to the dialogue module.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "flujo.h"

namespace dialogo::detalle {

class Consola {
 public:
  Consola(Fuente& entrada, Destino& salida, Destino& errores);

  // Appends to standard output's buffer; writes it out when full.
  void escribe(std::string_view texto);
  void escribe_espacios(int n);
  // Writes out standard output's buffer. On a refused write reports it on the
  // error stream and does not return (status 1); later output is dropped.
  void vacia();
  // Flushes standard output, then writes `texto` to the error stream.
  void error(std::string_view texto);
  [[nodiscard]] bool terminal() const { return salida_.es_terminal(); }

  // The input byte `k` places ahead of the next unread one (`k` at most 2),
  // or -1 past the end of input. Reading more flushes standard output first,
  // since the read may wait for the user.
  [[nodiscard]] int mira(std::size_t k) {
    while (pos_ + k >= fin_) {
      if (agotada_) return -1;
      rellena();
    }
    return static_cast<unsigned char>(entrada_[pos_ + k]);
  }
  // Consumes `n` bytes that `mira` has shown.
  void avanza(std::size_t n = 1) { pos_ += n; }

 private:
  void rellena();

  Fuente& fuente_;
  Destino& salida_;
  Destino& errores_;
  std::vector<char> entrada_;
  std::size_t pos_ = 0;
  std::size_t fin_ = 0;
  bool agotada_ = false;
  std::vector<char> pendiente_;
  std::size_t usados_ = 0;
  bool salida_rota_ = false;
};

// The console of the session `ejecuta` is running.
[[nodiscard]] Consola& consola();

}  // namespace dialogo::detalle
