/*
 * Runs a session over three streams: buffers its output, refills its input and turns every way of
 * ending into an exit status. `ejecuta` publishes the console in `actual`, runs the program and
 * catches the `Fin` that `termina` throws from any depth; `cierra` then writes what is still
 * pending. Output is written out before each refill and before each message to the error stream,
 * so that prompts, answers and errors appear in order. Alongside, `asienta` keeps the end of the
 * current output line in `linea_`, from which `repite_linea` can write it again.
 */
#include "consola.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "dialogo.h"
#include "mensajes.h"

namespace dialogo {

Intento FuenteMemoria::lee(char* destino, std::size_t n) {
  if (ocupada_ && !datos_.empty()) {
    // Busy and successful reads alternate while data remain, which exercises the caller's waiting;
    // the end is reported without a busy turn.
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
    if (texto_.size() >= limite_) return {Intento::error, 0};
    // With a limit of 10 and 8 bytes held, a write of 5 takes 2, and the next one is refused.
    n = limite_ - texto_.size();
  }
  texto_.append(datos, n);
  return {Intento::hecho, n};
}

namespace detalle {

Consola* actual = nullptr;

Consola::Consola(Fuente& entrada, Destino& salida, Destino& errores, Opciones opciones)
    : fuente_(entrada),
      salida_(salida),
      errores_(errores),
      terminal_(salida.es_terminal()),
      eco_(opciones.eco && !entrada.es_terminal()),
      entrada_([] {
        static char bytes[tam_entrada];
        return bytes;
      }()),
      pendiente_([] {
        static char bytes[tam_salida];
        return bytes;
      }()),
      linea_([] {
        static char bytes[tam_linea];
        return bytes;
      }()) {}

// With 10 bytes free and 25 to write, 10 fill the buffer, it is written out and 15 begin the next.
// A text that exactly fills it causes no write yet.
void Consola::escribe_por_partes(std::string_view texto) {
  while (!texto.empty()) {
    if (usados_ == tam_salida) vacia();
    const std::size_t k = std::min(texto.size(), tam_salida - usados_);
    std::memcpy(pendiente_ + usados_, texto.data(), k);
    usados_ += k;
    texto.remove_prefix(k);
  }
}

void Consola::escribe_espacios_por_partes(std::size_t n) {
  while (n > 0) {
    if (usados_ == tam_salida) vacia();
    const std::size_t k = std::min(n, tam_salida - usados_);
    std::memset(pendiente_ + usados_, ' ', k);
    usados_ += k;
    n -= k;
  }
}

// Goes on after partial writes and waits out a busy destination. A write that succeeds with zero
// bytes counts as a failure, or the loop would never end.
bool Consola::entrega(Destino& destino, const char* datos, std::size_t n) {
  while (n > 0) {
    const Intento r = destino.escribe(datos, n);
    if (r.estado == Intento::hecho && r.n > 0) {
      const std::size_t k = std::min(r.n, n);
      datos += k;
      n -= k;
    } else if (r.estado != Intento::ocupado || !destino.espera()) {
      return false;
    }
  }
  return true;
}

void Consola::escribe_error(std::string_view texto) {
  // Nothing is left to report a refused error stream to.
  static_cast<void>(entrega(errores_, texto.data(), texto.size()));
}

bool Consola::vacia_o_avisa() {
  // Must come before `usados_` is reset, since it reads the line's text from the buffer.
  asienta();
  const std::size_t n = usados_;
  // Emptied before the write, so that a refused buffer is not tried again when the session closes.
  usados_ = 0;
  limite_ = 0;
  // Once a write has been refused and reported, later output is dropped.
  if (n == 0 || salida_rota_) return true;
  if (entrega(salida_, pendiente_, n)) return true;
  salida_rota_ = true;
  escribe_error(mensajes::error_escritura);
  return false;
}

void Consola::vacia() {
  if (!vacia_o_avisa()) termina(1);
}

void Consola::avisa(std::string_view aviso) {
  vacia();
  escribe_error(aviso);
}

void Consola::falla(std::string_view mensaje) {
  // Not `vacia`, which would throw on a refused write before `mensaje` was reported. The status is
  // 1 either way.
  static_cast<void>(vacia_o_avisa());
  escribe_error(mensaje);
  termina(1);
}

void Consola::fin_de_entrada() {
  if (terminal_) escribe("\n");
  termina(0);
}

void Consola::termina(int estado) {
  // Recorded before the throw, for `termina_sin_excepcion` to find if the exception cannot be
  // raised.
  fin_pendiente_ = estado;
  throw Fin{estado};
}

// Returns the status instead of throwing, as it runs outside the `try` of `ejecuta`. A refused
// last write turns even status 0 into 1.
int Consola::cierra(int estado) {
  return vacia_o_avisa() ? estado : 1;
}

void Consola::limpia() {
  switch (salida_.borrado()) {
    case Borrado::nada:
      break;
    case Borrado::codigos:
      escribe(mensajes::borra_pantalla);
      break;
    case Borrado::propio:
      // `borra` acts on the destination directly, so text still in the buffer would otherwise
      // appear after the clearing.
      vacia();
      if (!salida_.borra()) {
        salida_rota_ = true;
        falla(mensajes::error_escritura);
      }
      break;
  }
  largo_linea_ = 0;
  limite_ = usados_;
}

// Takes in the bytes from `limite_` to `usados_`, searching backwards for the last newline. For
// "a\nb: " the kept line becomes "b: "; without a newline the bytes extend the line already kept.
// While `contando_` is false they are passed over, but `limite_` still advances.
void Consola::asienta() {
  if (contando_ && usados_ > limite_) {
    const char* desde = pendiente_ + limite_;
    const char* const hasta = pendiente_ + usados_;
    for (const char* p = hasta; p != desde; --p) {
      if (p[-1] == '\n') {
        largo_linea_ = 0;
        desde = p;
        break;
      }
    }
    agrega_a_linea(desde, static_cast<std::size_t>(hasta - desde));
  }
  limite_ = usados_;
}

void Consola::agrega_a_linea(const char* datos, std::size_t n) {
  if (n >= tam_linea) {
    std::memcpy(linea_, datos + (n - tam_linea), tam_linea);
    largo_linea_ = tam_linea;
    return;
  }
  if (largo_linea_ + n > tam_linea) {
    // Drops the oldest bytes: with room for 10, 8 held and 5 new, the first 3 go.
    const std::size_t sobra = largo_linea_ + n - tam_linea;
    std::memmove(linea_, linea_ + sobra, largo_linea_ - sobra);
    largo_linea_ -= sobra;
  }
  std::memcpy(linea_ + largo_linea_, datos, n);
  largo_linea_ += n;
}

void Consola::repite_linea() {
  empieza_sin_contar();
  escribe(std::string_view(linea_, largo_linea_));
  termina_sin_contar();
}

void Consola::rellena() {
  // A token being echoed is written as far as it has been read before its
  // bytes move.
  if (eco_ && !contando_ && pos_ > inicio_token_) {
    escribe(std::string_view(entrada_ + inicio_token_, pos_ - inicio_token_));
    inicio_token_ = pos_;
  }
  if (pos_ > 0) {
    // Clamped at zero, since a token start left behind `pos_` would wrap around. With `pos_` 5 and
    // `fin_` 7, the two unread bytes move to the front and the read appends after them.
    inicio_token_ -= std::min(inicio_token_, pos_);
    std::memmove(entrada_, entrada_ + pos_, fin_ - pos_);
    fin_ -= pos_;
    pos_ = 0;
  }
  vacia();
  for (;;) {
    const Intento r = fuente_.lee(entrada_ + fin_, tam_entrada - fin_);
    switch (r.estado) {
      case Intento::hecho:
        if (r.n == 0) break;
        fin_ += std::min(r.n, tam_entrada - fin_);
        return;
      case Intento::fin:
        agotada_ = true;
        return;
      case Intento::ocupado:
        if (fuente_.espera()) continue;
        falla_lectura();
      case Intento::error:
        falla_lectura();
    }
    // A read that moved nothing and did not say why is taken as the end.
    agotada_ = true;
    return;
  }
}

void Consola::falla_lectura() {
  // A token cut off by the failure still ends its echoed line.
  if (eco_ && !contando_) escribe("\n");
  falla(mensajes::error_lectura);
}

namespace {

// When the exception that ends a session cannot be thrown for want of
// memory, the session still ends as it was ending: with its output written
// and its status.
[[noreturn]] void termina_sin_excepcion() {
  Consola* const c = actual;
  // `cierra` writes the pending output first, because `_Exit` runs no destructors or exit
  // handlers.
  if (c != nullptr && c->fin_pendiente() >= 0) std::_Exit(c->cierra(c->fin_pendiente()));
  std::abort();
}

}  // namespace

}  // namespace detalle

// Sessions cannot overlap: `actual` and the static buffers are shared. The handler and `actual`
// stay in place until `cierra` has finished.
int ejecuta(const std::function<void()>& programa, Fuente& entrada, Destino& salida,
            Destino& errores, Opciones opciones) {
  detalle::Consola c(entrada, salida, errores, opciones);
  detalle::actual = &c;
  const std::terminate_handler previo = std::set_terminate(detalle::termina_sin_excepcion);
  int estado = 0;
  try {
    programa();
  } catch (const Fin& fin) {
    estado = fin.estado;
  }
  estado = c.cierra(estado);
  std::set_terminate(previo);
  detalle::actual = nullptr;
  return estado;
}

void limpia() {
  detalle::consola().limpia();
}

void detalle::muestra_con_valor(std::string_view antes, std::string_view despues, int relleno,
                                double x) {
  Consola& c = consola();
  c.escribe(antes);
  // The digits are formatted straight into the buffer. Nothing may be written between `reserva`
  // and `agrega`, or it would land on the same bytes.
  c.agrega(escribe_fijo(x, c.reserva(max_fijo)));
  c.escribe(despues);
  c.escribe_espacios(relleno);
}

void muestra_valor(std::string_view texto, int relleno, std::int16_t n) {
  // The longest value, "-32768", takes six characters, so the conversion cannot run out of room.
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
