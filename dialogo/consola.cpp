#include "consola.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "mensajes.h"

namespace dialogo::detalle {

Intento entrega(Destino& destino, const char* datos, std::size_t n) {
  while (n > 0) {
    Intento r = destino.escribe(datos, n);
    if (r.estado == Intento::hecho && r.n > 0) {
      const std::size_t k = std::min(r.n, n);
      datos += k;
      n -= k;
      continue;
    }
    if (r.estado == Intento::ocupado) r = destino.espera();
    if (r.estado == Intento::ocupado) continue;
    // Output never ends: a write that moved nothing has failed.
    r.estado = Intento::error;
    return r;
  }
  return {Intento::hecho, 0};
}

std::string_view linea_de_fallo(std::string_view programa,
                                std::initializer_list<std::string_view> que, const Razon& razon,
                                char (&linea)[max_linea_de_fallo]) {
  std::size_t n = 0;
  const auto pon = [&](std::string_view t) {
    const std::size_t k = std::min(t.size(), sizeof linea - 1 - n);
    std::memcpy(linea + n, t.data(), k);
    n += k;
  };
  if (!programa.empty()) {
    pon(programa);
    pon(mensajes::separador);
  }
  for (const std::string_view t : que)
    pon(t);
  if (!razon.texto.empty()) {
    pon(mensajes::separador);
    pon(razon.texto);
  } else if (razon.codigo != 0) {
    pon(mensajes::separador);
    pon(mensajes::razones::desconocida);
    char cifras[24];
    const auto r = std::to_chars(cifras, cifras + sizeof cifras, razon.codigo);
    pon(std::string_view(cifras, static_cast<std::size_t>(r.ptr - cifras)));
  }
  linea[n++] = '\n';
  return std::string_view(linea, n);
}

Consola::Consola(Fuente& entrada, Destino& salida, Destino& errores, std::string_view programa,
                 bool eco, bool muda)
    : fuente_(entrada),
      salida_(salida),
      errores_(errores),
      entrada_([] {
        static char bytes[tam_entrada];
        return bytes;
      }()),
      token_([] {
        static char bytes[tam_token];
        return bytes;
      }()),
      pendiente_([] {
        static char bytes[tam_salida];
        return bytes;
      }()),
      linea_([] {
        static char bytes[tam_linea];
        return bytes;
      }()),
      programa_(programa),
      terminal_(salida.es_terminal()),
      teclado_(entrada.es_terminal()),
      eco_(eco && !teclado_),
      // Every write takes the slower road, which drops it.
      sin_atajo_(muda),
      muda_(muda) {
  capacidad_ = muda ? 0 : tam_salida;
}

void Consola::escribe_por_partes(std::string_view texto) {
  if (retenedor_ != nullptr)
    retenedor_->antes_de_escribir(texto.empty() ? ' ' : texto[0], texto.empty());
  while (!texto.empty()) {
    if (usados_ == tam_salida) vacia();
    const std::size_t k = std::min(texto.size(), tam_salida - usados_);
    std::memcpy(pendiente_ + usados_, texto.data(), k);
    usados_ += k;
    texto.remove_prefix(k);
  }
}

void Consola::escribe_espacios_por_partes(std::size_t n) {
  if (muda_) return;
  if (retenedor_ != nullptr) retenedor_->antes_de_escribir(' ', n == 0);
  while (n > 0) {
    if (usados_ == tam_salida) vacia();
    const std::size_t k = std::min(n, tam_salida - usados_);
    std::memset(pendiente_ + usados_, ' ', k);
    usados_ += k;
    n -= k;
  }
}

void Consola::reserva_por_partes(std::size_t n) {
  // What is reserved is a value, which never begins a line.
  if (retenedor_ != nullptr) retenedor_->antes_de_escribir('0', false);
  if (n > tam_salida - usados_) vacia();
}

void Consola::sin_atajo(bool si) {
  sin_atajo_ = si;
  capacidad_ = sin_atajo_ || retenedor_ != nullptr ? 0 : tam_salida;
}

void Consola::escribe_error(std::string_view texto) {
  // Nothing is left to report a refused error stream to.
  static_cast<void>(entrega(errores_, texto.data(), texto.size()));
}

void Consola::recuerda_falla(std::string_view linea) {
  if (!linea.empty() && linea.back() == '\n') linea.remove_suffix(1);
  largo_falla_ = std::min(linea.size(), sizeof falla_);
  std::memcpy(falla_, linea.data(), largo_falla_);
}

void Consola::escribe_error_de_flujo(std::string_view que, const Razon& razon) {
  char linea[max_linea_de_fallo];
  const std::string_view texto = linea_de_fallo(programa_, {que}, razon, linea);
  recuerda_falla(texto);
  escribe_error(texto);
}

bool Consola::vacia_o_avisa() {
  asienta();
  const std::size_t n = usados_;
  usados_ = 0;
  limite_ = 0;
  hay_inicio_ = hay_inicio_ && inicio_ == n;
  inicio_ = 0;
  // Once a write has been refused and reported, later output is dropped.
  if (n == 0 || salida_rota_) return true;
  ultimo_ = pendiente_[n - 1];
  const Intento r = entrega(salida_, pendiente_, n);
  if (r.estado != Intento::error) return true;
  salida_rota_ = true;
  escribe_error_de_flujo(mensajes::error_escritura, r.razon);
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
  suelta_retenido();
  termina_linea();
  static_cast<void>(vacia_o_avisa());
  recuerda_falla(mensaje);
  escribe_error(mensaje);
  termina(1);
}

void Consola::falla_escritura(std::string_view ruta, const Razon& razon) {
  if (ruta.empty()) falla_flujo({mensajes::error_escritura}, razon);
  falla_flujo({mensajes::error_escritura_en, mensajes::abre_nombre, ruta, mensajes::cierra_nombre},
              razon);
}

void Consola::falla_flujo(std::initializer_list<std::string_view> que, const Razon& razon) {
  suelta_retenido();
  termina_linea();
  // A refused standard output has been reported already.
  if (vacia_o_avisa()) {
    char linea[max_linea_de_fallo];
    const std::string_view texto = linea_de_fallo(programa_, que, razon, linea);
    recuerda_falla(texto);
    escribe_error(texto);
  }
  termina(1);
}

void Consola::fin_de_entrada() {
  // At a terminal the user's Ctrl-D leaves the cursor after the prompt.
  if (terminal_ && teclado_) escribe("\n");
  termina(0);
}

void Consola::termina_linea() {
  if (!terminal_ || teclado_) return;
  const char ultimo = usados_ > 0 ? pendiente_[usados_ - 1] : ultimo_;
  if (ultimo != '\n') escribe("\n");
}

void Consola::termina(int estado) {
  // Recorded before the throw, for `termina_sin_excepcion` to find if the exception cannot be
  // raised.
  fin_pendiente_ = estado;
  throw Fin{estado};
}

int Consola::cierra(int estado) {
  suelta_retenido();
  termina_linea();
  return vacia_o_avisa() ? estado : 1;
}

void Consola::limpia() {
  suelta_retenido();
  switch (salida_.borrado()) {
    case Borrado::nada:
      break;
    case Borrado::codigos:
      escribe(mensajes::borra_pantalla);
      break;
    case Borrado::propio:
      vacia();
      if (const Intento r = salida_.borra(); r.estado == Intento::error) {
        salida_rota_ = true;
        escribe_error_de_flujo(mensajes::error_escritura, r.razon);
        termina(1);
      }
      ultimo_ = '\n';
      break;
  }
  largo_linea_ = 0;
  limite_ = usados_;
  hay_inicio_ = true;
  inicio_ = usados_;
}

bool Consola::al_inicio_de_linea() const {
  if (hay_inicio_ && inicio_ == usados_) return true;
  return (usados_ > 0 ? pendiente_[usados_ - 1] : ultimo_) == '\n';
}

void Consola::asienta() {
  if (contando_ && usados_ > limite_) {
    const char* desde = pendiente_ + limite_;
    const char* const hasta = pendiente_ + usados_;
    // The last line break, eight bytes at a time to the word that holds
    // it: the questions of a session read from a file without echo make one
    // long line, gone over again each time the working's steps go out.
    const char* p = hasta;
    for (; p - desde >= 8; p -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p - 8, sizeof w);
      const std::uint64_t x = w ^ 0x0A0A0A0A0A0A0A0AU;
      // Nonzero exactly when some byte of x is zero, whatever its place.
      if (((x - 0x0101010101010101U) & ~x & 0x8080808080808080U) != 0) break;
    }
    for (; p != desde; --p) {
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
  suelta_retenido();
  empieza_sin_contar();
  escribe(std::string_view(linea_, largo_linea_));
  termina_sin_contar();
}

void Consola::toma_token() {
  const std::string_view parte(entrada_ + inicio_token_, pos_ - inicio_token_);
  inicio_token_ = pos_;
  const std::size_t k = std::min(parte.size(), tam_token - largo_token_);
  std::memcpy(token_ + largo_token_, parte.data(), k);
  largo_token_ += k;
  if (eco_) escribe(parte);
}

void Consola::rellena() {
  // A token being read is taken as far as it has been read before its
  // bytes move.
  if (en_token_ && pos_ > inicio_token_) toma_token();
  // The user sees the steps before typing; from a file they wait for the
  // end of the program's line like any other output.
  if (teclado_) suelta_retenido();
  if (pos_ > 0) {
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
        // What the user typed at the terminal ends there with its line break.
        if (teclado_) {
          hay_inicio_ = true;
          inicio_ = usados_;
        }
        return;
      case Intento::fin:
        agotada_ = true;
        return;
      case Intento::ocupado: {
        const Intento e = fuente_.espera();
        if (e.estado == Intento::ocupado) continue;
        falla_lectura(e.razon);
      }
      case Intento::error:
        falla_lectura(r.razon);
    }
    // A read that moved nothing and did not say why is taken as the end.
    agotada_ = true;
    return;
  }
}

void Consola::falla_lectura(const Razon& razon) {
  // A token cut off by the failure still ends its echoed line.
  if (eco_ && !contando_) escribe("\n");
  termina_linea();
  static_cast<void>(vacia_o_avisa());
  escribe_error_de_flujo(mensajes::error_lectura, razon);
  termina(1);
}

}  // namespace dialogo::detalle
