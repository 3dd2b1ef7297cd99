#include "consola.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "dialogo.h"
#include "mensajes.h"

namespace dialogo {

std::size_t FuenteDescriptor::lee(char* destino, std::size_t n) {
  for (;;) {
    const ssize_t r = ::read(fd_, destino, n);
    if (r >= 0) return static_cast<std::size_t>(r);
    if (errno != EINTR) return 0;
  }
}

DestinoDescriptor::DestinoDescriptor(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {}

bool DestinoDescriptor::escribe(const char* datos, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::write(fd_, datos, n);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    datos += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

std::size_t FuenteMemoria::lee(char* destino, std::size_t n) {
  const std::size_t k = std::min({n, trozo_, datos_.size()});
  std::memcpy(destino, datos_.data(), k);
  datos_.remove_prefix(k);
  return k;
}

bool DestinoMemoria::escribe(const char* datos, std::size_t n) {
  if (limite_ != std::string::npos && texto_.size() + n > limite_) return false;
  texto_.append(datos, n);
  return true;
}

namespace detalle {

Consola* actual = nullptr;

Consola::Consola(Fuente& entrada, Destino& salida, Destino& errores)
    : fuente_(entrada),
      salida_(salida),
      errores_(errores),
      terminal_(salida.es_terminal()),
      entrada_(new char[tam_entrada]),
      pendiente_(new char[tam_salida]) {}

void Consola::escribe_por_partes(std::string_view texto) {
  while (!texto.empty()) {
    if (usados_ == tam_salida) vacia();
    const std::size_t k = std::min(texto.size(), tam_salida - usados_);
    std::memcpy(pendiente_.get() + usados_, texto.data(), k);
    usados_ += k;
    texto.remove_prefix(k);
  }
}

void Consola::escribe_espacios_por_partes(std::size_t n) {
  while (n > 0) {
    if (usados_ == tam_salida) vacia();
    const std::size_t k = std::min(n, tam_salida - usados_);
    std::memset(pendiente_.get() + usados_, ' ', k);
    usados_ += k;
    n -= k;
  }
}

void Consola::vacia() {
  if (usados_ == 0) return;
  const std::size_t n = usados_;
  usados_ = 0;
  if (salida_rota_) return;
  if (!salida_.escribe(pendiente_.get(), n)) {
    salida_rota_ = true;
    static_cast<void>(
        errores_.escribe(mensajes::error_escritura.data(), mensajes::error_escritura.size()));
    throw Fin{1};
  }
}

void Consola::error(std::string_view texto) {
  vacia();
  static_cast<void>(errores_.escribe(texto.data(), texto.size()));
}

void Consola::rellena() {
  if (pos_ > 0) {
    std::memmove(entrada_.get(), entrada_.get() + pos_, fin_ - pos_);
    fin_ -= pos_;
    pos_ = 0;
  }
  vacia();
  const std::size_t n = fuente_.lee(entrada_.get() + fin_, tam_entrada - fin_);
  if (n == 0) {
    agotada_ = true;
  } else {
    fin_ += n;
  }
}

}  // namespace detalle

int ejecuta(const std::function<void()>& programa, Fuente& entrada, Destino& salida,
            Destino& errores, Opciones /*opciones*/) {
  detalle::Consola c(entrada, salida, errores);
  detalle::actual = &c;
  int estado = 0;
  try {
    programa();
  } catch (const Fin& fin) {
    estado = fin.estado;
  }
  try {
    c.vacia();
  } catch (const Fin& fin) {
    estado = fin.estado;
  }
  detalle::actual = nullptr;
  return estado;
}

int ejecuta_en_consola(const std::function<void()>& programa, Opciones opciones) {
  FuenteDescriptor entrada(STDIN_FILENO);
  DestinoDescriptor salida(STDOUT_FILENO);
  DestinoDescriptor errores(STDERR_FILENO);
  return ejecuta(programa, entrada, salida, errores, opciones);
}

void limpia() {
  detalle::Consola& c = detalle::consola();
  if (!c.terminal()) return;
  c.vacia();
  c.escribe(mensajes::borra_pantalla);
}

void detalle::muestra_con_valor(std::string_view antes, std::string_view despues, int relleno,
                                double x) {
  Consola& c = consola();
  c.escribe(antes);
  c.agrega(escribe_fijo(x, c.reserva(max_fijo)));
  c.escribe(despues);
  c.escribe_espacios(relleno);
}

void muestra_valor(std::string_view texto, int relleno, std::int16_t n) {
  char cifras[8];
  const auto r = std::to_chars(cifras, cifras + sizeof cifras, n);
  const std::string_view valor(cifras, static_cast<std::size_t>(r.ptr - cifras));
  const std::size_t donde = texto.find("%d");
  if (donde == std::string_view::npos) {
    muestra(texto, relleno);
    return;
  }
  muestra(texto.substr(0, donde), 0);
  muestra(valor, 0);
  muestra(texto.substr(donde + 2), relleno);
}

}  // namespace dialogo
