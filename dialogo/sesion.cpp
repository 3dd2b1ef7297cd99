#include "sesion.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "codificacion.h"
#include "mensajes.h"
#include "numeros/copia.h"
#include "numeros/desarrollo.h"

namespace dialogo {

namespace detalle {

Sesion* sesion_actual = nullptr;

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

Sesion::Sesion(Fuente& entrada, Destino& salida, Destino& errores, const Opciones& opciones)
    : fuente_(entrada),
      salida_(salida),
      errores_(errores),
      programa_(opciones.programa),
      terminal_(salida.es_terminal()),
      teclado_(entrada.es_terminal()),
      eco_(opciones.eco && !teclado_),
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
      }()),
      retenidos_([] {
        static char bytes[tam_retenidos];
        return bytes;
      }()) {}

void Sesion::escribe_por_partes(std::string_view texto) {
  if (n_retenidos_ > 0) antes_de_escribir(texto.empty() ? ' ' : texto[0], texto.empty());
  while (!texto.empty()) {
    if (usados_ == tam_salida) vacia();
    const std::size_t k = std::min(texto.size(), tam_salida - usados_);
    std::memcpy(pendiente_ + usados_, texto.data(), k);
    usados_ += k;
    texto.remove_prefix(k);
  }
}

void Sesion::escribe_espacios_por_partes(std::size_t n) {
  if (n_retenidos_ > 0) antes_de_escribir(' ', n == 0);
  while (n > 0) {
    if (usados_ == tam_salida) vacia();
    const std::size_t k = std::min(n, tam_salida - usados_);
    std::memset(pendiente_ + usados_, ' ', k);
    usados_ += k;
    n -= k;
  }
}

void Sesion::escribe_error(std::string_view texto) {
  // Nothing is left to report a refused error stream to.
  static_cast<void>(entrega(errores_, texto.data(), texto.size()));
}

void Sesion::escribe_error_de_flujo(std::string_view que, const Razon& razon) {
  char linea[max_linea_de_fallo];
  escribe_error(linea_de_fallo(programa_, {que}, razon, linea));
}

bool Sesion::vacia_o_avisa() {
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

void Sesion::vacia() {
  if (!vacia_o_avisa()) termina(1);
}

void Sesion::avisa(std::string_view aviso) {
  vacia();
  escribe_error(aviso);
}

void Sesion::falla(std::string_view mensaje) {
  termina_pasos();
  termina_linea();
  static_cast<void>(vacia_o_avisa());
  escribe_error(mensaje);
  termina(1);
}

void Sesion::fin_de_entrada() {
  // At a terminal the user's Ctrl-D leaves the cursor after the prompt.
  if (terminal_ && teclado_) escribe("\n");
  termina(0);
}

void Sesion::termina_linea() {
  if (!terminal_ || teclado_) return;
  const char ultimo = usados_ > 0 ? pendiente_[usados_ - 1] : ultimo_;
  if (ultimo != '\n') escribe("\n");
}

void Sesion::termina(int estado) {
  fin_pendiente_ = estado;
  throw Fin{estado};
}

int Sesion::cierra(int estado) {
  termina_pasos();
  termina_linea();
  return vacia_o_avisa() ? estado : 1;
}

void Sesion::limpia() {
  termina_pasos();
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

bool Sesion::al_inicio_de_linea() const {
  if (hay_inicio_ && inicio_ == usados_) return true;
  return (usados_ > 0 ? pendiente_[usados_ - 1] : ultimo_) == '\n';
}

void Sesion::reserva_por_partes(std::size_t n) {
  // What is reserved is a value, which never begins a line.
  if (n_retenidos_ > 0) antes_de_escribir('0', false);
  if (n > tam_salida - usados_) vacia();
}

void Sesion::retiene_cortado(std::string_view texto) {
  const std::size_t k = std::min(texto.size(), tam_retenidos - n_retenidos_);
  std::memcpy(retenidos_ + n_retenidos_, texto.data(), k);
  n_retenidos_ += k;
}

DIALOGO_RAPIDO void Sesion::paso(std::string_view linea) {
  // Room for this line and its result; a line longer than the room is cut.
  // Where the room runs out, the steps held go out and end their line: the
  // program's line is broken there, but none of its text joins a step's.
  if (n_retenidos_ + linea.size() + 64 > tam_retenidos) suelta_pasos(true);
  retiene(n_retenidos_ > 0 ? mensajes::salto_y_paso : mensajes::paso);
  retiene(linea);
  capacidad_ = 0;
}

DIALOGO_RAPIDO void Sesion::resultado(std::string_view valor) {
  retiene(desarrollo::igual);
  retiene(valor);
}

DIALOGO_RAPIDO void Sesion::antes_de_escribir(char primero, bool vacio) {
  if (vacio) return;
  if (al_inicio_de_linea()) {
    suelta_pasos(primero != '\n');
  } else if (primero == '\n') {
    // The write ends the program's line, and its line break the last step's.
    suelta_pasos(false);
  }
  // Otherwise the write goes on with the program's line, and the steps wait.
}

DIALOGO_RAPIDO void Sesion::suelta_pasos(bool terminadas) {
  const std::string_view pasos(retenidos_, n_retenidos_);
  n_retenidos_ = 0;
  capacidad_ = tam_salida;
  empieza_sin_contar();
  if (!al_inicio_de_linea()) escribe("\n");
  escribe(pasos);
  if (terminadas) escribe("\n");
  termina_sin_contar();
}

void Sesion::asienta() {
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

void Sesion::agrega_a_linea(const char* datos, std::size_t n) {
  if (n >= tam_linea) {
    std::memcpy(linea_, datos + (n - tam_linea), tam_linea);
    largo_linea_ = tam_linea;
    return;
  }
  if (largo_linea_ + n > tam_linea) {
    const std::size_t sobra = largo_linea_ + n - tam_linea;
    std::memmove(linea_, linea_ + sobra, largo_linea_ - sobra);
    largo_linea_ -= sobra;
  }
  std::memcpy(linea_ + largo_linea_, datos, n);
  largo_linea_ += n;
}

void Sesion::repite_linea() {
  termina_pasos();
  empieza_sin_contar();
  escribe(std::string_view(linea_, largo_linea_));
  termina_sin_contar();
}

void Sesion::rellena() {
  // A token being echoed is written as far as it has been read before its
  // bytes move.
  if (eco_ && !contando_ && pos_ > inicio_token_) {
    escribe(std::string_view(entrada_ + inicio_token_, pos_ - inicio_token_));
    inicio_token_ = pos_;
  }
  // The user sees the steps before typing; from a file they wait for the
  // end of the program's line like any other output.
  if (teclado_) termina_pasos();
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

void Sesion::falla_lectura(const Razon& razon) {
  // A token cut off by the failure still ends its echoed line.
  if (eco_ && !contando_) escribe("\n");
  termina_linea();
  static_cast<void>(vacia_o_avisa());
  escribe_error_de_flujo(mensajes::error_lectura, razon);
  termina(1);
}

namespace {

// When the exception that ends a session cannot be thrown for want of
// memory, the session still ends as it was ending: with its output written
// and its status.
[[noreturn]] void termina_sin_excepcion() {
  Sesion* const c = sesion_actual;
  if (c != nullptr && c->fin_pendiente() >= 0) std::_Exit(c->cierra(c->fin_pendiente()));
  std::abort();
}

}  // namespace

}  // namespace detalle

int ejecuta(const std::function<void()>& programa, Fuente& entrada, Destino& salida,
            Destino& errores, const Opciones& opciones) {
  detalle::FuenteDecodificada texto(entrada);
  detalle::Sesion c(texto, salida, errores, opciones);
  detalle::sesion_actual = &c;
  const puerta::Instalado puerta_previa =
      puerta::instala({&detalle::manejador_de_la_sesion(), opciones.desarrollo});
  const std::terminate_handler previo = std::set_terminate(detalle::termina_sin_excepcion);
  int estado = 0;
  try {
    programa();
  } catch (const Fin& fin) {
    estado = fin.estado;
  }
  estado = c.cierra(estado);
  puerta::instala(puerta_previa);
  std::set_terminate(previo);
  detalle::sesion_actual = nullptr;
  return estado;
}

}  // namespace dialogo
