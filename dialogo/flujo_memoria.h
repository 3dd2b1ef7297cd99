// Streams in memory, for the tests and the fuzzers: a session run over
// strings, with the busy, short and refused transfers of real streams.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "flujo.h"

namespace dialogo {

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
// disk does, and says so. With a `trozo`, takes at most that many bytes per
// write and finds itself busy every other time, as a slowly read
// non-blocking pipe does.
class DestinoMemoria final : public Destino {
 public:
  explicit DestinoMemoria(std::string& texto, std::size_t limite = std::string::npos,
                          std::size_t trozo = 0)
      : texto_(texto), inicio_(texto.size()), limite_(limite), trozo_(trozo) {}
  [[nodiscard]] Intento escribe(const char* datos, std::size_t n) override;
  [[nodiscard]] bool recorta(std::size_t largo) override;

 private:
  std::string& texto_;
  std::size_t inicio_;
  std::size_t limite_;
  std::size_t trozo_;
  bool lista_ = false;
};

}  // namespace dialogo
