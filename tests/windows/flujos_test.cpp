// The console streams of Windows over real handles that are not a console:
// pipes, files, handles that cannot be used, and pipes in non-blocking mode.
// Each session runs in this process with its standard handles replaced.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "dialogo.h"

using dialogo::Real;

namespace {

// A failed read or write, as reported with its reason.
std::string error_lectura(const char* razon) {
  return std::string("error de lectura en la entrada estándar: ") + razon + "\n";
}
std::string error_escritura(const char* razon) {
  return std::string("error de escritura en la salida estándar: ") + razon + "\n";
}
const std::string no_valido = "Valor no válido: escriba un número.\n";

// The reading end of a pipe, drained on a thread of its own into a string.
// With `lento`, it takes a few bytes at a time and pauses between reads.
class Recolector {
 public:
  explicit Recolector(bool lento = false, DWORD tam = 0) {
    EXPECT_TRUE(CreatePipe(&lectura_, &escritura_, nullptr, tam));
    hilo_ = std::thread([this, lento] {
      char b[4096];
      DWORD n = 0;
      while (ReadFile(lectura_, b, lento ? 64 : sizeof b, &n, nullptr) && n > 0) {
        texto_.append(b, n);
        if (lento) Sleep(1);
      }
    });
  }
  Recolector(const Recolector&) = delete;
  Recolector& operator=(const Recolector&) = delete;
  ~Recolector() { termina(); }
  HANDLE escritura() const { return escritura_; }
  // Closes the writing end and gives all that came through it.
  const std::string& termina() {
    if (hilo_.joinable()) {
      CloseHandle(escritura_);
      hilo_.join();
      CloseHandle(lectura_);
    }
    return texto_;
  }

 private:
  HANDLE lectura_ = nullptr;
  HANDLE escritura_ = nullptr;
  std::thread hilo_;
  std::string texto_;
};

// A pipe whose writing end gives `datos` and is then closed, as a program
// that writes its answers and exits.
class Alimentador {
 public:
  explicit Alimentador(std::string datos, bool lento = false) : datos_(std::move(datos)) {
    EXPECT_TRUE(CreatePipe(&lectura_, &escritura_, nullptr, 0));
    hilo_ = std::thread([this, lento] {
      DWORD n = 0;
      for (std::size_t k = 0; k < datos_.size(); k += lento ? 1 : datos_.size()) {
        if (lento) Sleep(2);
        if (!WriteFile(escritura_, datos_.data() + k, lento ? 1 : static_cast<DWORD>(datos_.size()),
                       &n, nullptr))
          break;
      }
      CloseHandle(escritura_);
    });
  }
  Alimentador(const Alimentador&) = delete;
  Alimentador& operator=(const Alimentador&) = delete;
  ~Alimentador() {
    hilo_.join();
    CloseHandle(lectura_);
  }
  HANDLE lectura() const { return lectura_; }

 private:
  std::string datos_;
  HANDLE lectura_ = nullptr;
  HANDLE escritura_ = nullptr;
  std::thread hilo_;
};

// Runs a console session on the given handles, then puts the process's own
// back.
int corre_con(HANDLE entrada, HANDLE salida, HANDLE errores,
              const std::function<void()>& programa) {
  const HANDLE previos[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                            GetStdHandle(STD_ERROR_HANDLE)};
  SetStdHandle(STD_INPUT_HANDLE, entrada);
  SetStdHandle(STD_OUTPUT_HANDLE, salida);
  SetStdHandle(STD_ERROR_HANDLE, errores);
  const int estado = dialogo::ejecuta_en_flujos_estandar(programa);
  SetStdHandle(STD_INPUT_HANDLE, previos[0]);
  SetStdHandle(STD_OUTPUT_HANDLE, previos[1]);
  SetStdHandle(STD_ERROR_HANDLE, previos[2]);
  return estado;
}

void pregunta_dos() {
  Real a, b;
  dialogo::limpia();
  dialogo::muestra("A :", 1);
  dialogo::lee_real(a);
  dialogo::muestra("B :", 1);
  dialogo::lee_real(b);
  dialogo::muestra_valor("\nA+B = %f\n", 0, a + b);
}

struct Sesion {
  int estado;
  std::string salida;
  std::string errores;
};

// `pregunta_dos` with `datos` through a pipe as input and pipes as output.
Sesion por_tuberias(const std::string& datos, bool lento = false) {
  Alimentador entrada(datos, lento);
  Recolector salida, errores;
  const int estado =
      corre_con(entrada.lectura(), salida.escritura(), errores.escritura(), pregunta_dos);
  return {estado, salida.termina(), errores.termina()};
}

// Input through a pipe: LF and CR LF line ends answer alike, the bytes out
// are the same as on any platform (no CR added, no clearing codes), and the
// closed pipe is the end of the input, not a failure.
TEST(Tuberia, LineEndsAndTheEndOfInput) {
  const struct {
    const char* entrada;
    int estado;
    const char* salida;
    std::string errores;
  } casos[] = {
      {"3\n4.5\n", 0, "A : B : \nA+B = 7.500000\n", ""},
      {"3\r\n4.5\r\n", 0, "A : B : \nA+B = 7.500000\n", ""},
      {"3 4.5", 0, "A : B : \nA+B = 7.500000\n", ""},
      {"3,7\r\n3\r\n4.5\r\n", 0, "A : A : B : \nA+B = 7.500000\n", no_valido},
      {"3\r\n", 0, "A : B : ", ""},
      {"", 0, "A : ", ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.entrada);
    const Sesion r = por_tuberias(caso.entrada);
    EXPECT_EQ(r.estado, caso.estado);
    EXPECT_EQ(r.salida, caso.salida);
    EXPECT_EQ(r.errores, caso.errores);
  }
}

// A writer that trickles its bytes one at a time makes no difference.
TEST(Tuberia, SlowWriterChangesNothing) {
  const Sesion r = por_tuberias("3\r\n4.5\r\n", true);
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.salida, "A : B : \nA+B = 7.500000\n");
  EXPECT_EQ(r.errores, "");
}

// Handles that cannot be read or written: a failed read is reported as such,
// after what was written; a failed write is reported on the error stream.
TEST(Fallo, UnusableHandles) {
  {
    SCOPED_TRACE("no input handle");
    Recolector salida, errores;
    EXPECT_EQ(corre_con(nullptr, salida.escritura(), errores.escritura(), pregunta_dos), 1);
    EXPECT_EQ(salida.termina(), "A : ");
    EXPECT_EQ(errores.termina(), error_lectura("el identificador no es válido"));
  }
  {
    SCOPED_TRACE("input from a pipe's writing end");
    Recolector otra, salida, errores;
    EXPECT_EQ(corre_con(otra.escritura(), salida.escritura(), errores.escritura(), pregunta_dos),
              1);
    EXPECT_EQ(salida.termina(), "A : ");
    EXPECT_EQ(errores.termina(), error_lectura("acceso denegado"));
  }
  {
    SCOPED_TRACE("no output handle");
    Alimentador entrada("3 4\n");
    Recolector errores;
    EXPECT_EQ(corre_con(entrada.lectura(), nullptr, errores.escritura(), pregunta_dos), 1);
    EXPECT_EQ(errores.termina(), error_escritura("el identificador no es válido"));
  }
  {
    SCOPED_TRACE("output to a pipe nobody reads any more");
    HANDLE lectura = nullptr, escritura = nullptr;
    ASSERT_TRUE(CreatePipe(&lectura, &escritura, nullptr, 0));
    CloseHandle(lectura);
    Alimentador entrada("3 4\n");
    Recolector errores;
    EXPECT_EQ(corre_con(entrada.lectura(), escritura, errores.escritura(), pregunta_dos), 1);
    EXPECT_EQ(errores.termina(), error_escritura("tubería rota"));
    CloseHandle(escritura);
  }
}

// Handles that the system does not know, as a parent that hands over a
// closed one gives: the session says which stream and why, the way GNU
// tools do, and ends before the program starts.
TEST(Fallo, HandlesUnknownFromTheStart) {
  const HANDLE ajena = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x7ffffff0));
  const struct {
    const char* cual;
    HANDLE entrada;
    HANDLE salida;
    std::string errores;
  } casos[] = {
      {"input", ajena, nullptr, "la entrada estándar"},
      {"output", nullptr, ajena, "la salida estándar"},
      {"input, invalid value", INVALID_HANDLE_VALUE, nullptr, "la entrada estándar"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.cual);
    Alimentador alimentador("3 4\n");
    Recolector salida, errores;
    bool empezado = false;
    const int estado = corre_con(caso.entrada != nullptr ? caso.entrada : alimentador.lectura(),
                                 caso.salida != nullptr ? caso.salida : salida.escritura(),
                                 errores.escritura(), [&] {
                                   empezado = true;
                                   pregunta_dos();
                                 });
    EXPECT_EQ(estado, 1);
    EXPECT_FALSE(empezado);
    EXPECT_EQ(salida.termina(), "");
    EXPECT_EQ(errores.termina(),
              "error al preparar " + caso.errores + ": el identificador no es válido\n");
  }
}

// Files: answers read from one, whose end is the end of the input; results
// written to another with exactly the bytes the session wrote.
TEST(Archivo, AnswersInResultsOut) {
  const struct {
    const char* respuestas;
    const char* resultados;
  } casos[] = {
      {"3\r\n4.5\r\n", "A : B : \nA+B = 7.500000\n"},
      {"3\r\n", "A : B : "},
  };
  wchar_t dir[MAX_PATH], entrada[MAX_PATH], salida[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, dir), 0u);
  ASSERT_NE(GetTempFileNameW(dir, L"ent", 0, entrada), 0u);
  ASSERT_NE(GetTempFileNameW(dir, L"sal", 0, salida), 0u);
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.respuestas);
    const std::string respuestas = caso.respuestas;
    HANDLE h = CreateFileW(entrada, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ASSERT_TRUE(
        WriteFile(h, respuestas.data(), static_cast<DWORD>(respuestas.size()), &n, nullptr));
    CloseHandle(h);

    HANDLE de =
        CreateFileW(entrada, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE a = CreateFileW(salida, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    Recolector errores;
    EXPECT_EQ(corre_con(de, a, errores.escritura(), pregunta_dos), 0);
    CloseHandle(de);
    CloseHandle(a);
    EXPECT_EQ(errores.termina(), "");

    h = CreateFileW(salida, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char b[256];
    ASSERT_TRUE(ReadFile(h, b, sizeof b, &n, nullptr));
    CloseHandle(h);
    EXPECT_EQ(std::string(b, n), caso.resultados);
  }
  DeleteFileW(entrada);
  DeleteFileW(salida);
}

// Pipes in non-blocking mode: nothing to read yet, or no room to write yet,
// is waited out, and the session is the same as over blocking pipes.
TEST(NoBloqueante, BusyPipesAreWaitedFor) {
  const std::string esperada = "A : B : \nA+B = 7.500000\n";
  DWORD sin_espera = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  {
    SCOPED_TRACE("input");
    Alimentador entrada("3\r\n4.5\r\n", true);
    ASSERT_TRUE(SetNamedPipeHandleState(entrada.lectura(), &sin_espera, nullptr, nullptr));
    Recolector salida, errores;
    EXPECT_EQ(corre_con(entrada.lectura(), salida.escritura(), errores.escritura(), pregunta_dos),
              0);
    EXPECT_EQ(salida.termina(), esperada);
    EXPECT_EQ(errores.termina(), "");
  }
  {
    SCOPED_TRACE("output");
    // Far more than the pipe holds, read slowly.
    const std::string largo(20000, 'x');
    Alimentador entrada("3 4.5\n");
    Recolector salida(true, 1), errores;
    ASSERT_TRUE(SetNamedPipeHandleState(salida.escritura(), &sin_espera, nullptr, nullptr));
    EXPECT_EQ(corre_con(entrada.lectura(), salida.escritura(), errores.escritura(),
                        [&] {
                          dialogo::muestra(largo, 0);
                          pregunta_dos();
                        }),
              0);
    EXPECT_EQ(salida.termina(), largo + esperada);
    EXPECT_EQ(errores.termina(), "");
  }
}

}  // namespace
