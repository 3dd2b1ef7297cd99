// The byte streams a session reads and writes. Each platform supplies its
// own standard streams (flujo_posix.cpp and its siblings), the tests and
// fuzzers streams in memory (flujo_memoria.h); the rest of the dialogue sees
// only these interfaces.
#pragma once

#include <cstddef>
#include <string_view>

namespace dialogo {

// Why a stream failed, for the user: a description, or where the platform
// has none for it, its error number.
struct Razon {
  std::string_view texto;
  long long codigo = 0;
};

// What one attempt to move bytes gave.
struct Intento {
  enum Estado {
    hecho,    // `n` bytes moved, at least one
    ocupado,  // nothing can move now: `espera` first, then try again
    fin,      // the input has ended (reads only)
    error,    // the stream failed for good
  };
  Estado estado;
  std::size_t n;
  // With `error`, why.
  Razon razon = {};
};

// Where a session's input comes from.
class Fuente {
 public:
  virtual ~Fuente() = default;
  // Reads at most `n` bytes (n > 0) into `destino`.
  [[nodiscard]] virtual Intento lee(char* destino, std::size_t n) = 0;
  // Waits until a read can make progress after `ocupado`: gives `ocupado`
  // to try again, or `error` if the stream failed while waiting.
  [[nodiscard]] virtual Intento espera() { return {Intento::ocupado, 0}; }
  // True when the bytes come from a terminal, which echoes them itself.
  [[nodiscard]] virtual bool es_terminal() const { return false; }
};

// How `limpia` clears the screen a destination shows.
enum class Borrado {
  nada,     // not a screen: nothing is written
  codigos,  // the clear-screen codes, written in line with the text
  propio,   // the destination's own `borra`, once the text before is out
};

// Where a session's output goes.
class Destino {
 public:
  virtual ~Destino() = default;
  // Writes at most `n` bytes (n > 0) of `datos`.
  [[nodiscard]] virtual Intento escribe(const char* datos, std::size_t n) = 0;
  // Waits until a write can make progress after `ocupado`: gives `ocupado`
  // to try again, or `error` if the stream failed while waiting.
  [[nodiscard]] virtual Intento espera() { return {Intento::ocupado, 0}; }
  // True when the bytes reach a terminal.
  [[nodiscard]] virtual bool es_terminal() const { return false; }
  [[nodiscard]] virtual Borrado borrado() const { return Borrado::nada; }
  // Clears the screen and homes the cursor, for `Borrado::propio`: gives
  // `hecho`, or `error` if that failed.
  [[nodiscard]] virtual Intento borra() { return {Intento::hecho, 0}; }
  // Cuts what was written since the destination was opened back to its
  // first `largo` bytes, where it can (a file can, a pipe cannot): whether
  // it did.
  [[nodiscard]] virtual bool recorta(std::size_t /*largo*/) { return false; }
};

// The command line as the system keeps it, in UTF-8, in place of `argc` and
// `argv` where the C runtime's are in another encoding (Windows' ANSI code
// page); left as it is elsewhere, or where it cannot be had.
void argumentos_del_sistema(int& argc, const char* const*& argv);

// Files a session writes besides its standard streams, at a path as the
// command line gives it (UTF-8). Each platform's stream file opens them.

// The file at `ruta`, opened for writing: created if absent, emptied if
// not. Null where it cannot be, `razon` saying why; nothing is created
// then. At most two are open at once; each stays open until `cierra_archivo`.
[[nodiscard]] Destino* abre_archivo(const char* ruta, Razon& razon);
// Closes a file `abre_archivo` opened: false, `razon` saying why, where the
// system reports that not every byte reached it.
[[nodiscard]] bool cierra_archivo(Destino& archivo, Razon& razon);

// For a file that must appear whole or not at all, written under another
// name beside its own and put in its place once closed.
// Puts the closed file at `desde` in the place of `hacia`, in one step, over
// a file already there: false, `razon` saying why, where it cannot.
[[nodiscard]] bool renombra_archivo(const char* desde, const char* hacia, Razon& razon);
// Removes the file at `ruta`, where it can.
void borra_archivo(const char* ruta);
// What `ruta` names: nothing yet, a file, a folder (which no file can take
// the place of), or something else, a device or a pipe, which is written
// to as it is.
enum class Clase { nada, archivo, carpeta, otra };
[[nodiscard]] Clase clase_de(const char* ruta);

}  // namespace dialogo
