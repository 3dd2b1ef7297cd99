// The byte streams a session reads and writes, and the way a session ends.
// Each platform supplies its own console streams (flujo_posix.cpp and its
// siblings); the rest of the dialogue sees only these interfaces.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dialogo {

// Thrown to end a session: end of input (status 0), an arithmetic fault, a
// failed read or a failed write (status 1), a refused command line (status
// 2). Only `ejecuta` catches it.
struct Fin {
  int estado;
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
};

// Where a session's input comes from.
class Fuente {
 public:
  virtual ~Fuente() = default;
  // Reads at most `n` bytes (n > 0) into `destino`.
  [[nodiscard]] virtual Intento lee(char* destino, std::size_t n) = 0;
  // Waits until a read can make progress after `ocupado`; false if the
  // stream failed while waiting.
  [[nodiscard]] virtual bool espera() { return true; }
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
  // Waits until a write can make progress after `ocupado`; false if the
  // stream failed while waiting.
  [[nodiscard]] virtual bool espera() { return true; }
  // True when the bytes reach a terminal.
  [[nodiscard]] virtual bool es_terminal() const { return false; }
  [[nodiscard]] virtual Borrado borrado() const { return Borrado::nada; }
  // Clears the screen and homes the cursor, for `Borrado::propio`; false if
  // that failed.
  [[nodiscard]] virtual bool borra() { return true; }
};

// A fixed byte buffer as input, handed out in pieces of at most `trozo` bytes
// so that tests and fuzzers also reach the paths where a token straddles reads.
// With `ocupada`, every other read finds nothing ready, as a non-blocking
// stream does.
class FuenteMemoria final : public Fuente {
 public:
  explicit FuenteMemoria(std::string_view datos, std::size_t trozo = 65536, bool ocupada = false)
      : datos_(datos), trozo_(trozo == 0 ? 1 : trozo), ocupada_(ocupada) {}
  [[nodiscard]] Intento lee(char* destino, std::size_t n) override;

 private:
  std::string_view datos_;
  std::size_t trozo_;
  bool ocupada_;
  bool lista_ = false;
};

// A string as output. With a `limite`, refuses the bytes past it, as a full
// disk does. With a `trozo`, takes at most that many bytes per write and finds
// itself busy every other time, as a slowly read non-blocking pipe does.
class DestinoMemoria final : public Destino {
 public:
  explicit DestinoMemoria(std::string& texto, std::size_t limite = std::string::npos,
                          std::size_t trozo = 0)
      : texto_(texto), limite_(limite), trozo_(trozo) {}
  [[nodiscard]] Intento escribe(const char* datos, std::size_t n) override;

 private:
  std::string& texto_;
  std::size_t limite_;
  std::size_t trozo_;
  bool lista_ = false;
};

// How a session talks to the user, beyond the defaults.
struct Opciones {
  // When the input is not a terminal, write each token a read meets to
  // standard output right after reading it, followed by a line break, as a
  // terminal shows what is typed.
  bool eco = false;
};

// Runs `programa` as one whole session over the given streams: everything it
// writes reaches `salida` before this returns, also when the session ends by
// end of input, a fault or a failed read or write. Returns the exit status:
// 0 when the program returns or the input ends, 1 on a fault or a failed
// read or write. Allocates nothing while the session runs. Sessions do not
// nest.
[[nodiscard]] int ejecuta(const std::function<void()>& programa, Fuente& entrada, Destino& salida,
                          Destino& errores, Opciones opciones = {});

// `ejecuta` over standard input, standard output and the error stream.
[[nodiscard]] int ejecuta_en_consola(const std::function<void()>& programa, Opciones opciones = {});

}  // namespace dialogo
