// The byte streams a session reads and writes, and the way a session ends.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dialogo {

// Thrown to end a session: end of input (status 0), an arithmetic fault or a
// failed write (status 1). Only `ejecuta` catches it.
struct Fin {
  int estado;
};

// Where a session's input comes from.
class Fuente {
 public:
  virtual ~Fuente() = default;
  // Reads up to `n` bytes into `destino`, waiting if none is ready yet.
  // Returns 0 once the input has ended (an error ends it too).
  [[nodiscard]] virtual std::size_t lee(char* destino, std::size_t n) = 0;
};

// Where a session's output goes.
class Destino {
 public:
  virtual ~Destino() = default;
  // Writes all `n` bytes; returns false if the stream refused them.
  [[nodiscard]] virtual bool escribe(const char* datos, std::size_t n) = 0;
  // True when the bytes reach a terminal (the screen can be cleared).
  [[nodiscard]] virtual bool es_terminal() const { return false; }
};

// A file descriptor as input.
class FuenteDescriptor final : public Fuente {
 public:
  explicit FuenteDescriptor(int fd) : fd_(fd) {}
  [[nodiscard]] std::size_t lee(char* destino, std::size_t n) override;

 private:
  int fd_;
};

// A file descriptor as output.
class DestinoDescriptor final : public Destino {
 public:
  explicit DestinoDescriptor(int fd);
  [[nodiscard]] bool escribe(const char* datos, std::size_t n) override;
  [[nodiscard]] bool es_terminal() const override { return terminal_; }

 private:
  int fd_;
  bool terminal_;
};

// A fixed byte buffer as input, handed out in pieces of at most `trozo` bytes
// so that tests and fuzzers also reach the paths where a token straddles reads.
class FuenteMemoria final : public Fuente {
 public:
  explicit FuenteMemoria(std::string_view datos, std::size_t trozo = 65536)
      : datos_(datos), trozo_(trozo == 0 ? 1 : trozo) {}
  [[nodiscard]] std::size_t lee(char* destino, std::size_t n) override;

 private:
  std::string_view datos_;
  std::size_t trozo_;
};

// A string as output. With a `limite`, refuses the bytes past it, as a full disk does.
class DestinoMemoria final : public Destino {
 public:
  explicit DestinoMemoria(std::string& texto, std::size_t limite = std::string::npos)
      : texto_(texto), limite_(limite) {}
  [[nodiscard]] bool escribe(const char* datos, std::size_t n) override;

 private:
  std::string& texto_;
  std::size_t limite_;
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
// end of input, a fault or a failed write. Returns the exit status: 0 when the
// program returns or the input ends, 1 on a fault or a failed write.
// Sessions do not nest.
[[nodiscard]] int ejecuta(const std::function<void()>& programa, Fuente& entrada, Destino& salida,
                          Destino& errores, Opciones opciones = {});

// `ejecuta` over standard input, standard output and the error stream.
[[nodiscard]] int ejecuta_en_consola(const std::function<void()>& programa,
                                     Opciones opciones = {});

}  // namespace dialogo
