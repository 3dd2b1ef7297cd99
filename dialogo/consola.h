// The console a session talks through: the buffers over its streams, the
// question a read may have to write again, the echo of the answers, the
// clearing of the screen and the reports of a failed stream. Internal to the
// dialogue module; the session (sesion.h) is its one user.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "flujo.h"
#include "numeros/copia.h"
#include "numeros/en_linea.h"

namespace dialogo {

// Thrown to end a session: end of input (status 0), an arithmetic fault, a
// failed read or a failed write (status 1), a refused command line (status
// 2). Only `ejecuta` catches it.
struct Fin {
  int estado;
};

namespace detalle {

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

// Whoever holds lines of its own back until the program's line ends, so
// that the program's lines stay whole (the working does). While it holds
// any, every write takes the console's slower road, which asks it first.
class Retenedor {
 public:
  // A write is about to begin with `primero`, or write nothing (`vacio`):
  // the lines held go out now if the line has ended or this write ends it.
  virtual void antes_de_escribir(char primero, bool vacio) = 0;
  // The lines held go out now, their last line ended: a read is about to
  // write or wait, the screen is cleared or the session ends.
  virtual void suelta() = 0;

 protected:
  ~Retenedor() = default;
};

class Consola {
 public:
  // With `muda`, nothing goes to standard output: the session's record
  // takes it.
  Consola(Fuente& entrada, Destino& salida, Destino& errores, std::string_view programa, bool eco,
          bool muda = false);
  Consola(const Consola&) = delete;
  Consola& operator=(const Consola&) = delete;

  // Whether `n` more bytes fit in standard output's buffer as they come:
  // not while something holds lines back, nor while the session wants to
  // see each text first (`sin_atajo`).
  [[nodiscard]] DIALOGO_EN_LINEA bool cabe(std::size_t n) const {
    return usados_ + n <= capacidad_;
  }
  // Where the next bytes go when they fit; `agrega` counts them.
  [[nodiscard]] char* cursor() { return pendiente_ + usados_; }

  // Appends to standard output's buffer; writes it out when full.
  DIALOGO_EN_LINEA void escribe(std::string_view texto) {
    if (cabe(texto.size())) {
      std::memcpy(pendiente_ + usados_, texto.data(), texto.size());
      usados_ += texto.size();
    } else {
      escribe_por_partes(texto);
    }
  }
  DIALOGO_EN_LINEA void escribe_espacios(std::size_t n) {
    if (cabe(n)) {
      std::memset(pendiente_ + usados_, ' ', n);
      usados_ += n;
    } else {
      escribe_espacios_por_partes(n);
    }
  }
  // Room for `n` more bytes (at most the buffer's size) in standard output's
  // buffer, writing it out first if needed; `agrega` counts those then
  // written there.
  [[nodiscard]] char* reserva(std::size_t n) {
    if (!cabe(n)) reserva_por_partes(n);
    return pendiente_ + usados_;
  }
  void agrega(std::size_t n) { usados_ += n; }
  // What is written between the two is no part of the question a read
  // repeats: the console's own lines and those held back.
  void empieza_aparte() { empieza_sin_contar(); }
  void termina_aparte() { termina_sin_contar(); }

  // Every write asks first, for as long as `si`: the session sees each
  // text before it is written.
  void sin_atajo(bool si);
  // `r` holds lines back: every write asks it first, until `libera`.
  void retiene(Retenedor& r) {
    retenedor_ = &r;
    capacidad_ = 0;
  }
  void libera() {
    retenedor_ = nullptr;
    capacidad_ = sin_atajo_ ? 0 : tam_salida;
  }
  // The lines held go out, ended.
  DIALOGO_EN_LINEA void suelta_retenido() {
    if (DIALOGO_RARO(retenedor_ != nullptr)) retenedor_->suelta();
  }
  // Whether the output stands at the start of a line.
  [[nodiscard]] bool al_inicio_de_linea() const;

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
  // Ends the session with status 1 because the file at `ruta` (standard
  // output where empty) refused a write, reported as a failed write of
  // standard output is, after writing out what is buffered. Does not
  // return.
  [[noreturn]] void falla_escritura(std::string_view ruta, const Razon& razon);
  // The same for what `que` names, in parts.
  [[noreturn]] void falla_flujo(std::initializer_list<std::string_view> que, const Razon& razon);
  // The line that reported what ended the session, without its line break:
  // a fault's message or a failed stream's; empty if none did.
  [[nodiscard]] std::string_view falla_final() const { return {falla_, largo_falla_}; }

  // Clears the screen as the destination does it, if it is one.
  void limpia();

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
      suelta_retenido();
      empieza_sin_contar();
    }
    inicio_token_ = pos_;
    largo_token_ = 0;
    en_token_ = true;
  }
  void termina_token() {
    // Where no read moved it, the token is where it was read.
    if (largo_token_ == 0) {
      if (eco_) escribe(std::string_view(entrada_ + inicio_token_, pos_ - inicio_token_));
    } else {
      toma_token();
    }
    en_token_ = false;
    if (eco_) {
      escribe("\n");
      termina_sin_contar();
    }
  }
  // The last token read, until the next read: the first bytes of one far
  // longer than any number needs.
  [[nodiscard]] std::string_view token() const {
    if (largo_token_ == 0) return {entrada_ + inicio_token_, pos_ - inicio_token_};
    return {token_, largo_token_};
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
  static constexpr std::size_t tam_entrada = 65536;
  // Room for the longest question: the programs' longest line without a
  // line break is well under a tenth of it. A longer one would keep its
  // last bytes, where the question is.
  static constexpr std::size_t tam_linea = 4096;
  static constexpr std::size_t tam_token = 1024;

  void rellena();
  [[noreturn]] void falla_lectura(const Razon& razon);
  void escribe_por_partes(std::string_view texto);
  void escribe_espacios_por_partes(std::size_t n);
  [[nodiscard]] bool vacia_o_avisa();
  void escribe_error(std::string_view texto);
  // "<program>: <what failed>: <why>" on the error stream.
  void escribe_error_de_flujo(std::string_view que, const Razon& razon);
  void recuerda_falla(std::string_view linea);
  // A terminal that shows the output of a session whose input is not typed
  // there gets a line break after the last line, so that the shell's
  // prompt does not follow the last question.
  void termina_linea();
  // The token's bytes consumed since the last time: echoed, and kept.
  void toma_token();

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
  void reserva_por_partes(std::size_t n);

  Fuente& fuente_;
  Destino& salida_;
  Destino& errores_;
  // Static storage, left uninitialised by the program: untouched pages cost
  // nothing at start-up, and a session never allocates.
  char* const entrada_;
  std::size_t pos_ = 0;
  std::size_t fin_ = 0;
  // Where the token being read starts in the input buffer, or its part not
  // yet taken.
  std::size_t inicio_token_ = 0;
  char* const token_;
  std::size_t largo_token_ = 0;
  char* const pendiente_;
  std::size_t usados_ = 0;
  char* const linea_;
  std::size_t largo_linea_ = 0;
  std::size_t limite_ = 0;
  // `tam_salida`, or 0 while every write must ask first.
  std::size_t capacidad_ = tam_salida;
  Retenedor* retenedor_ = nullptr;
  // The output stood at the start of a line, as far as its bytes do not
  // show it, when `usados_` was `inicio_`: the screen had been cleared or
  // the user had typed a line.
  std::size_t inicio_ = 0;
  std::size_t largo_falla_ = 0;
  std::string_view programa_;
  int fin_pendiente_ = -1;
  bool terminal_;
  // The input is typed at a terminal.
  bool teclado_;
  bool eco_;
  bool agotada_ = false;
  bool en_token_ = false;
  bool salida_rota_ = false;
  bool contando_ = true;
  bool sin_atajo_ = false;
  bool muda_;
  bool hay_inicio_ = false;
  // The last byte written out, for `termina_linea`.
  char ultimo_ = '\n';
  char falla_[max_linea_de_fallo] = {};
};

}  // namespace detalle

}  // namespace dialogo
