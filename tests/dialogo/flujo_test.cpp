// The streams under a session: streams that fail, streams that are not
// ready, terminals, the echo, and sessions that must not allocate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "en_memoria.h"

using dialogo::Intento;
using dialogo::Real;

namespace {

// Input that gives its bytes, then fails as a hung-up terminal does, with
// an error number that has no description.
class FuenteRota final : public dialogo::Fuente {
 public:
  explicit FuenteRota(std::string_view antes) : antes_(antes) {}
  Intento lee(char* destino, std::size_t n) override {
    if (antes_.empty()) return {Intento::error, 0, {{}, 5}};
    const std::size_t k = std::min(n, antes_.size());
    std::memcpy(destino, antes_.data(), k);
    antes_.remove_prefix(k);
    return {Intento::hecho, k};
  }

 private:
  std::string_view antes_;
};

void pregunta_dos(Real& a, Real& b) {
  dialogo::muestra("A :", 1);
  dialogo::lee_real(a);
  dialogo::muestra("B :", 1);
  dialogo::lee_real(b);
  dialogo::muestra_valor("\nA+B = %f\n", 0, a + b);
}

const std::string error_lectura = "error de lectura en la entrada estándar: error desconocido 5\n";
const std::string error_escritura =
    "error de escritura en la salida estándar: no queda espacio en el dispositivo\n";

// A failed read is no end of input: what was written is out, then the
// message, status 1.
TEST(Lectura, AFailedReadEndsWithStatusOne) {
  for (const char* antes : {"", "1\n", "1 2"}) {
    Real a, b;
    std::string salida, errores;
    FuenteRota fuente(antes);
    dialogo::DestinoMemoria destino(salida), error(errores);
    const int estado = dialogo::ejecuta([&] { pregunta_dos(a, b); }, fuente, destino, error);
    SCOPED_TRACE(antes);
    EXPECT_EQ(estado, 1);
    EXPECT_EQ(errores, error_lectura);
    EXPECT_EQ(salida, std::string(antes).empty() ? "A : " : "A : B : ");
  }
}

// A failed read whose flush is refused reports both, the write error first.
// (Output is written out before every read that waits, so only the echo's
// end of line can still be pending when the read fails.)
TEST(Lectura, RefusedFlushBeforeAFailedRead) {
  Real a, b;
  std::string salida, errores;
  FuenteRota fuente("1 12");
  dialogo::DestinoMemoria destino(salida, 12), error(errores);
  EXPECT_EQ(dialogo::ejecuta([&] { pregunta_dos(a, b); }, fuente, destino, error,
                             dialogo::Opciones{true}),
            1);
  EXPECT_EQ(salida, "A : 1\nB : 12");
  EXPECT_EQ(errores, error_escritura + error_lectura);
}

// Streams that are not ready are waited for: the session is the same.
TEST(Espera, BusyStreamsChangeNothing) {
  const std::string entrada = "3\n4.5\n";
  const Resultado normal = corre(entrada, [] {
    Real a, b;
    pregunta_dos(a, b);
  });
  for (std::size_t trozo : {1, 2, 7}) {
    Real a, b;
    std::string salida, errores;
    dialogo::FuenteMemoria fuente(entrada, trozo, true);
    dialogo::DestinoMemoria destino(salida, std::string::npos, trozo);
    dialogo::DestinoMemoria error(errores, std::string::npos, trozo);
    const int estado = dialogo::ejecuta([&] { pregunta_dos(a, b); }, fuente, destino, error);
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(salida, normal.salida);
    EXPECT_EQ(salida, "A : B : \nA+B = 7.500000\n");
    EXPECT_EQ(errores, "");
  }
}

// A fault whose flush is refused reports both: the write error first. (The
// input is all read at once, so the fault's flush is the first write after
// the first prompt's.)
TEST(Escritura, RefusedFlushBeforeAFault) {
  Real a, b;
  const Resultado r = corre(
      "1 0\n",
      [&] {
        pregunta_dos(a, b);
        a = a / b;
      },
      65536, 6);
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.salida, "A : B ");
  EXPECT_EQ(r.errores, error_escritura + "Floating point error: Divide by 0.\n");
}

TEST(Escritura, RefusedWriteEndsWithStatusOne) {
  Real a, b;
  const Resultado r = corre(
      "1 2", [&] { pregunta_dos(a, b); }, 65536, 0);
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.errores, error_escritura);
}

// On a terminal the end of input leaves the cursor on a line of its own;
// nothing else changes.
TEST(Terminal, EndOfInputEndsTheLine) {
  const struct {
    const char* entrada;
    const char* salida;
  } casos[] = {
      {"", "A : \n"},
      {"1", "A : B : \n"},
      {"1 x", "A : B : \n"},  // the input ends while the line is discarded
      {"1 2\n", "A : B : \nA+B = 3.000000\n"},
  };
  for (const auto& caso : casos) {
    Real a, b;
    std::string salida, errores;
    Teclado fuente(caso.entrada);
    Pantalla pantalla(salida, dialogo::Borrado::codigos);
    dialogo::DestinoMemoria error(errores);
    const int estado = dialogo::ejecuta([&] { pregunta_dos(a, b); }, fuente, pantalla, error);
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(salida, caso.salida) << caso.entrada;
  }
}

// A terminal that shows a session whose answers come from a file or a pipe
// gets its last line ended, however the session ends, so that the shell's
// prompt starts a line of its own; when the answers are typed there, the
// typed Enter ends the lines and nothing is added.
TEST(Terminal, AnswersNotTypedThereEndTheLastLine) {
  const auto termina_en_pregunta = [] {
    Real a;
    dialogo::muestra("A :", 1);
    dialogo::lee_real(a);
    dialogo::muestra("\nFin :", 1);
  };
  const auto falla_en_pregunta = [] {
    Real a;
    dialogo::muestra("A :", 1);
    dialogo::lee_real(a);
    a = a / Real{};
  };
  const struct {
    const char* nombre;
    std::function<void()> programa;
    const char* entrada;
    bool teclado;
    bool eco;
    int estado;
    const char* salida;
  } casos[] = {
      {"ends on a question", termina_en_pregunta, "1\n", false, false, 0, "A : \nFin : \n"},
      {"typed there", termina_en_pregunta, "1\n", true, false, 0, "A : \nFin : "},
      {"ends on a line break", [] { dialogo::muestra("uno\n", 0); }, "", false, false, 0, "uno\n"},
      {"a fault", falla_en_pregunta, "1\n", false, false, 1, "A : \n"},
      {"end of input", termina_en_pregunta, "", false, false, 0, "A : \n"},
      {"end of input, typed there", termina_en_pregunta, "", true, false, 0, "A : \n"},
      {"echo", termina_en_pregunta, "1", false, true, 0, "A : 1\n\nFin : \n"},
      {"end of input after an echo", falla_en_pregunta, "", false, true, 0, "A : \n"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    std::string salida, errores;
    dialogo::FuenteMemoria memoria(caso.entrada);
    Teclado teclado(caso.entrada);
    Pantalla pantalla(salida, dialogo::Borrado::codigos);
    dialogo::DestinoMemoria error(errores);
    dialogo::Fuente& fuente = caso.teclado ? static_cast<dialogo::Fuente&>(teclado) : memoria;
    EXPECT_EQ(dialogo::ejecuta(caso.programa, fuente, pantalla, error, {caso.eco}), caso.estado);
    EXPECT_EQ(salida, caso.salida);
  }
}

// A failed stream is reported in one line that names the program and why.
TEST(Escritura, TheReportNamesTheProgramAndTheReason) {
  std::string salida, errores;
  dialogo::FuenteMemoria fuente("");
  dialogo::DestinoMemoria destino(salida, 2), error(errores);
  dialogo::Opciones opciones;
  opciones.programa = "barraje";
  EXPECT_EQ(dialogo::ejecuta([] { dialogo::muestra("hola", 0); }, fuente, destino, error, opciones),
            1);
  EXPECT_EQ(salida, "ho");
  EXPECT_EQ(errores,
            "barraje: error de escritura en la salida estándar: no queda espacio en el "
            "dispositivo\n");
}

TEST(Terminal, ClearingAsTheDestinationDoesIt) {
  const struct {
    dialogo::Borrado borrado;
    const char* salida;
  } casos[] = {
      {dialogo::Borrado::nada, "uno\ndos\n"},
      {dialogo::Borrado::codigos, "uno\n\x1b[H\x1b[2Jdos\n"},
      {dialogo::Borrado::propio, "uno\n<borrada>dos\n"},
  };
  for (const auto& caso : casos) {
    std::string salida, errores;
    dialogo::FuenteMemoria fuente("");
    Pantalla pantalla(salida, caso.borrado);
    dialogo::DestinoMemoria error(errores);
    const int estado = dialogo::ejecuta(
        [] {
          dialogo::muestra("uno\n", 0);
          dialogo::limpia();
          dialogo::muestra("dos", 0);
        },
        fuente, pantalla, error);
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(salida, caso.salida);
  }
}

// With the echo on, each token read follows its prompt on a line of its own,
// valid or not; the echo is not part of the prompt line written again. A
// terminal echoes by itself.
TEST(Eco, EachTokenAfterItsPrompt) {
  const struct {
    const char* entrada;
    const char* salida;
  } casos[] = {
      {"3 4.5\n", "A : 3\nB : 4.5\n\nA+B = 7.500000\n"},
      {"  3,7 9\n3\n\n 4", "A : 3,7\nA : 3\nB : 4\n\nA+B = 7.000000\n"},
      {"3 x", "A : 3\nB : x\n"},
  };
  for (const auto& caso : casos) {
    Real a, b;
    std::string salida, errores;
    dialogo::FuenteMemoria fuente(caso.entrada, 2);
    dialogo::DestinoMemoria destino(salida), error(errores);
    const int estado = dialogo::ejecuta([&] { pregunta_dos(a, b); }, fuente, destino, error,
                                        dialogo::Opciones{true});
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(salida, caso.salida) << caso.entrada;
  }
  // A token cut off by a failed read still ends its line.
  {
    Real a, b;
    std::string salida, errores;
    FuenteRota fuente("1 12");
    dialogo::DestinoMemoria destino(salida), error(errores);
    EXPECT_EQ(dialogo::ejecuta([&] { pregunta_dos(a, b); }, fuente, destino, error,
                               dialogo::Opciones{true}),
              1);
    EXPECT_EQ(salida, "A : 1\nB : 12\n");
    EXPECT_EQ(errores, error_lectura);
  }
  // A token longer than the input buffer is echoed whole.
  {
    const std::string largo = "0." + std::string(70000, '0') + "1";
    Real a, b;
    std::string salida, errores;
    const std::string entrada = largo + " 4\n";
    dialogo::FuenteMemoria fuente(entrada, 4096);
    dialogo::DestinoMemoria destino(salida), error(errores);
    EXPECT_EQ(dialogo::ejecuta([&] { pregunta_dos(a, b); }, fuente, destino, error,
                               dialogo::Opciones{true}),
              0);
    EXPECT_EQ(salida, "A : " + largo + "\nB : 4\n\nA+B = 4.000000\n");
  }
  Real a, b;
  std::string salida, errores;
  Teclado teclado("3 4\n");
  dialogo::DestinoMemoria destino(salida), error(errores);
  EXPECT_EQ(dialogo::ejecuta([&] { pregunta_dos(a, b); }, teclado, destino, error,
                             dialogo::Opciones{true}),
            0);
  EXPECT_EQ(salida, "A : B : \nA+B = 7.000000\n");
}

// Counts the heap allocations made while `contando` is set.
bool contando = false;
int asignaciones = 0;

}  // namespace

void* operator new(std::size_t n) {
  if (contando) ++asignaciones;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Output into fixed storage, so that the count sees only the session's own.
class DestinoFijo final : public dialogo::Destino {
 public:
  Intento escribe(const char* datos, std::size_t n) override {
    const std::size_t k = std::min(n, sizeof bytes_ - usados_);
    std::memcpy(bytes_ + usados_, datos, k);
    usados_ += k;
    return {Intento::hecho, n};
  }
  std::string texto() const { return std::string(bytes_, usados_); }

 private:
  char bytes_[4096] = {};
  std::size_t usados_ = 0;
};

// Notices, faults, function errors and the end of input allocate nothing.
TEST(Memoria, ASessionAllocatesNothing) {
  const struct {
    const char* entrada;
    int estado;
    const char* errores;
  } casos[] = {
      {"1 2", 0, ""},
      {"x\n1 2", 0, "Valor no válido: escriba un número.\n"},
      {"1 0", 1, "Floating point error: Divide by 0.\n"},
      {"-1 1", 1, "sqrt: DOMAIN error\n"},
      {"1e39", 1, "Floating point error: Overflow.\n"},
  };
  for (const auto& caso : casos) {
    Real a, b;
    dialogo::FuenteMemoria fuente(caso.entrada);
    DestinoFijo salida, errores;
    const std::function<void()> programa = [&] {
      contando = true;
      pregunta_dos(a, b);
      a = dialogo::raiz(a) / b;
    };
    asignaciones = 0;
    const int estado = dialogo::ejecuta(programa, fuente, salida, errores);
    contando = false;
    EXPECT_EQ(estado, caso.estado);
    EXPECT_EQ(errores.texto(), caso.errores);
    EXPECT_EQ(asignaciones, 0) << caso.entrada;
  }
}

}  // namespace
