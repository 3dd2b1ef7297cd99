// A session: how it is run over its streams and how it ends, and the
// buffers through which the dialogue operations read and write.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "flujo.h"
#include "numeros/copia.h"
#include "numeros/en_linea.h"
#include "numeros/puerta.h"

namespace dialogo {

// Thrown to end a session: end of input (status 0), an arithmetic fault, a
// failed read or a failed write (status 1), a refused command line (status
// 2). Only `ejecuta` catches it.
struct Fin {
  int estado;
};

// How a session talks to the user, beyond the defaults.
struct Opciones {
  // When the input is not a terminal, write each token a read meets to
  // standard output right after reading it, followed by a line break, as a
  // terminal shows what is typed.
  bool eco = false;
  // The program's name, as it is called: the messages of a failed read or
  // write begin with it.
  std::string_view programa = {};
  // Write the working: each step of the calculations on a line of its own,
  // "    » " and the formula, the formula with its values and the result.
  bool desarrollo = false;
};

// Runs `programa` as one whole session over the given streams: everything it
// writes reaches `salida` before this returns, also when the session ends by
// end of input, a fault or a failed read or write. Returns the exit status:
// 0 when the program returns or the input ends, 1 on a fault or a failed
// read or write. Allocates nothing while the session runs. Sessions do not
// nest.
[[nodiscard]] int ejecuta(const std::function<void()>& programa, Fuente& entrada, Destino& salida,
                          Destino& errores, const Opciones& opciones = {});

// `ejecuta` over standard input, standard output and the error stream, be
// they a terminal, a file or a pipe. Defined by each platform's stream file.
[[nodiscard]] int ejecuta_en_flujos_estandar(const std::function<void()>& programa,
                                             const Opciones& opciones = {});

namespace detalle {

// What the session installs in the number layer while it runs: its faults
// end the session, its steps are written by `Sesion::paso`.
[[nodiscard]] puerta::Manejador& manejador_de_la_sesion();

// Writes all `n` bytes of `datos`, waiting while `destino` is busy: `hecho`,
// or the `error` that stopped it.
[[nodiscard]] Intento entrega(Destino& destino, const char* datos, std::size_t n);

// The line that reports a failed stream, "<program>: <what failed>: <why>"
// and a line break, put together in `linea` (as much of it as fits): the
// program's name only where it is known, the reason's number where it has no
// words. One line, so that it reaches the error stream in one write.
inline constexpr std::size_t max_linea_de_fallo = 256;
[[nodiscard]] std::string_view linea_de_fallo(std::string_view programa,
                                              std::initializer_list<std::string_view> que,
                                              const Razon& razon,
                                              char (&linea)[max_linea_de_fallo]);

// The buffered streams of the session that `ejecuta` is running, shared by
// the dialogue operations. Internal to the dialogue module.
class Sesion {
 public:
  Sesion(Fuente& entrada, Destino& salida, Destino& errores, const Opciones& opciones);
  Sesion(const Sesion&) = delete;
  Sesion& operator=(const Sesion&) = delete;

  // Appends to standard output's buffer; writes it out when full. With
  // steps of the working held back, the room is none, and the write takes
  // the slower road that first decides where they go.
  DIALOGO_EN_LINEA void escribe(std::string_view texto) {
    if (usados_ + texto.size() <= capacidad_) {
      std::memcpy(pendiente_ + usados_, texto.data(), texto.size());
      usados_ += texto.size();
    } else {
      escribe_por_partes(texto);
    }
  }
  DIALOGO_EN_LINEA void escribe_espacios(int n) {
    const std::size_t k = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (usados_ + k <= capacidad_) {
      std::memset(pendiente_ + usados_, ' ', k);
      usados_ += k;
    } else {
      escribe_espacios_por_partes(k);
    }
  }
  // Room for `n` more bytes (at most the buffer's size) in standard output's
  // buffer, writing it out first if needed; `agrega` counts those then
  // written there.
  [[nodiscard]] char* reserva(std::size_t n) {
    if (usados_ + n > capacidad_) reserva_por_partes(n);
    return pendiente_ + usados_;
  }
  void agrega(std::size_t n) { usados_ += n; }

  // Writes out standard output's buffer. On a refused write reports it on
  // the error stream and ends the session with status 1.
  void vacia();
  // Writes out standard output's buffer, then `aviso` to the error stream.
  // Ends the session like `vacia` if the buffer cannot be written.
  void avisa(std::string_view aviso);
  // Ends the session with status 1 and `mensaje` on the error stream, after
  // writing out standard output; if that write is refused, its report comes
  // first and `mensaje` still follows. Does not return.
  [[noreturn]] void falla(std::string_view mensaje);
  // Ends the session because the input has ended: status 0. On a terminal
  // the cursor is first moved to a line of its own, for the shell's prompt.
  // Does not return.
  [[noreturn]] void fin_de_entrada();
  // Ends the session with `estado`. Does not return.
  [[noreturn]] void termina(int estado);

  // Clears the screen as the destination does it, if it is one.
  void limpia();

  // The working. Each step's line is held back until the line the program
  // is writing ends, so that the program's own lines stay whole: then the
  // lines go out, each on a line of its own, before the text that begins a
  // new line (or after the line break of a line that has ended, before
  // whatever follows). They also go out, their last line ended, before a
  // read writes or waits, the screen is cleared, or the session ends.
  // `resultado` ends the line that `paso` began.
  void paso(std::string_view linea);
  void resultado(std::string_view valor);
  DIALOGO_EN_LINEA void termina_pasos() {
    if (DIALOGO_RARO(n_retenidos_ > 0)) suelta_pasos(true);
  }

  // The input byte `k` places ahead of the next unread one (`k` at most 2),
  // or -1 past the end of input. Reading more flushes standard output first,
  // since the read may wait for the user. Ends the session with status 1 if
  // the input fails.
  [[nodiscard]] int mira(std::size_t k) {
    while (pos_ + k >= fin_) {
      if (agotada_) return -1;
      rellena();
    }
    return static_cast<unsigned char>(entrada_[pos_ + k]);
  }
  // Consumes `n` bytes that `mira` has shown.
  void avanza(std::size_t n = 1) { pos_ += n; }

  // A read's token: `empieza_token` where the read starts after white space,
  // `termina_token` once its bytes are consumed. With the echo on, the bytes
  // between the two are written to standard output, and a line break.
  void empieza_token() {
    if (eco_) {
      termina_pasos();
      empieza_sin_contar();
      inicio_token_ = pos_;
    }
  }
  void termina_token() {
    if (eco_) {
      escribe(std::string_view(entrada_ + inicio_token_, pos_ - inicio_token_));
      escribe("\n");
      termina_sin_contar();
    }
  }
  // An answer has been read: the question it answered is no longer the one
  // to write again.
  void acepta_respuesta() {
    largo_linea_ = 0;
    limite_ = usados_;
  }

  // Writes again the question waiting for its answer: what the program wrote
  // to standard output since the later of its last line break, the last
  // clearing of the screen and the last answer read, leaving out earlier
  // rewrites and echoes.
  void repite_linea();

  // Writes out what is buffered and gives the session's exit status, 1 if
  // that write is refused, otherwise `estado`. Used once, when the session
  // ends.
  [[nodiscard]] int cierra(int estado);
  // The status the session is ending with, or -1 while it runs.
  [[nodiscard]] int fin_pendiente() const { return fin_pendiente_; }

 private:
  // Large enough that a batch of answers costs one system call per buffer,
  // not one per prompt.
  static constexpr std::size_t tam_salida = 65536;
  // Room for the steps held back on one line of the program: far more than
  // any line of the programs has. More steps on one line go out before
  // the line ends.
  static constexpr std::size_t tam_retenidos = 16384;
  static constexpr std::size_t tam_entrada = 65536;
  // Room for the longest question: the programs' longest line without a
  // line break is well under a tenth of it. A longer one would keep its
  // last bytes, where the question is.
  static constexpr std::size_t tam_linea = 4096;

  void rellena();
  [[noreturn]] void falla_lectura(const Razon& razon);
  void escribe_por_partes(std::string_view texto);
  void escribe_espacios_por_partes(std::size_t n);
  [[nodiscard]] bool vacia_o_avisa();
  void escribe_error(std::string_view texto);
  // "<program>: <what failed>: <why>" on the error stream.
  void escribe_error_de_flujo(std::string_view que, const Razon& razon);
  // A terminal that shows the output of a session whose input is not typed
  // there gets a line break after the last line, so that the shell's
  // prompt does not follow the last question.
  void termina_linea();

  // The prompt line is kept lazily: bytes from `limite_` on in the output
  // buffer still count towards it and are folded in only when the buffer is
  // written out or the line is needed, so that plain writes cost nothing more.
  void asienta();
  void empieza_sin_contar() {
    asienta();
    contando_ = false;
  }
  void termina_sin_contar() {
    limite_ = usados_;
    contando_ = true;
  }
  void agrega_a_linea(const char* datos, std::size_t n);
  [[nodiscard]] bool al_inicio_de_linea() const;
  void reserva_por_partes(std::size_t n);
  // A write is about to begin with `primero` (or write nothing, `vacio`):
  // the held steps go out now if the line has ended or this write ends it.
  void antes_de_escribir(char primero, bool vacio);
  // Writes the held steps out, after a line break if the output is not at
  // the start of a line, and with one after them if `terminadas`; not part
  // of the question a read repeats.
  void suelta_pasos(bool terminadas);
  // In line with the length the compiler knows, where it knows it; past
  // the room, cut to it, out of line.
  DIALOGO_EN_LINEA void retiene(std::string_view texto) {
    if (DIALOGO_RARO(texto.size() > tam_retenidos - n_retenidos_)) {
      retiene_cortado(texto);
      return;
    }
    copia::corta(retenidos_ + n_retenidos_, texto.data(), texto.size());
    n_retenidos_ += texto.size();
  }
  void retiene_cortado(std::string_view texto);

  Fuente& fuente_;
  Destino& salida_;
  Destino& errores_;
  std::string_view programa_;
  bool terminal_;
  // The input is typed at a terminal.
  bool teclado_;
  bool eco_;
  // Static storage, left uninitialised by the program: untouched pages cost
  // nothing at start-up, and a session never allocates.
  char* const entrada_;
  std::size_t pos_ = 0;
  std::size_t fin_ = 0;
  bool agotada_ = false;
  // Where the token being echoed starts in the input buffer.
  std::size_t inicio_token_ = 0;
  char* const pendiente_;
  std::size_t usados_ = 0;
  bool salida_rota_ = false;
  // The last byte written out, for `termina_linea`.
  char ultimo_ = '\n';
  char* const linea_;
  std::size_t largo_linea_ = 0;
  std::size_t limite_ = 0;
  bool contando_ = true;
  int fin_pendiente_ = -1;
  // `tam_salida`, or 0 while steps are held back.
  std::size_t capacidad_ = tam_salida;
  char* const retenidos_;
  std::size_t n_retenidos_ = 0;
  // The output stood at the start of a line, as far as its bytes do not
  // show it, when `usados_` was `inicio_`: the screen had been cleared or
  // the user had typed a line.
  std::size_t inicio_ = 0;
  bool hay_inicio_ = false;
};

// The session `ejecuta` is running.
extern Sesion* sesion_actual;
[[nodiscard]] inline Sesion& sesion() {
  return *sesion_actual;
}

}  // namespace detalle

}  // namespace dialogo
