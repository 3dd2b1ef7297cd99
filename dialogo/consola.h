// The session's buffered streams, shared by the dialogue operations. Internal
// to the dialogue module.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "flujo.h"

// Where a text's length and pad must be known at the call: the compiler's
// own estimate gives up on them in a long calculation's body.
#ifndef DIALOGO_EN_LINEA
#if defined(__GNUC__)
#define DIALOGO_EN_LINEA __attribute__((always_inline))
#else
#define DIALOGO_EN_LINEA
#endif
#endif

namespace dialogo::detalle {

class Consola {
 public:
  Consola(Fuente& entrada, Destino& salida, Destino& errores);

  // Appends to standard output's buffer; writes it out when full.
  DIALOGO_EN_LINEA void escribe(std::string_view texto) {
    if (texto.size() <= tam_salida - usados_) {
      std::memcpy(pendiente_.get() + usados_, texto.data(), texto.size());
      usados_ += texto.size();
    } else {
      escribe_por_partes(texto);
    }
  }
  DIALOGO_EN_LINEA void escribe_espacios(int n) {
    const std::size_t k = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (k <= tam_salida - usados_) {
      std::memset(pendiente_.get() + usados_, ' ', k);
      usados_ += k;
    } else {
      escribe_espacios_por_partes(k);
    }
  }
  // Room for `n` more bytes (at most the buffer's size) in standard output's
  // buffer, writing it out first if needed; `agrega` counts those then
  // written there.
  [[nodiscard]] char* reserva(std::size_t n) {
    if (n > tam_salida - usados_) vacia();
    return pendiente_.get() + usados_;
  }
  void agrega(std::size_t n) { usados_ += n; }
  // Writes out standard output's buffer. On a refused write reports it on the
  // error stream and does not return (status 1); later output is dropped.
  void vacia();
  // Flushes standard output, then writes `texto` to the error stream.
  void error(std::string_view texto);
  [[nodiscard]] bool terminal() const { return terminal_; }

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
  // Large enough that a batch of answers costs one system call per buffer,
  // not one per prompt.
  static constexpr std::size_t tam_salida = 65536;
  static constexpr std::size_t tam_entrada = 65536;

  void rellena();
  void escribe_por_partes(std::string_view texto);
  void escribe_espacios_por_partes(std::size_t n);

  Fuente& fuente_;
  Destino& salida_;
  Destino& errores_;
  bool terminal_;
  // Left uninitialised: zeroing them would touch every page at start-up,
  // which costs more than a short session.
  std::unique_ptr<char[]> entrada_;
  std::size_t pos_ = 0;
  std::size_t fin_ = 0;
  bool agotada_ = false;
  std::unique_ptr<char[]> pendiente_;
  std::size_t usados_ = 0;
  bool salida_rota_ = false;
};

// The console of the session `ejecuta` is running.
extern Consola* actual;
[[nodiscard]] inline Consola& consola() {
  return *actual;
}

}  // namespace dialogo::detalle
