// The real programs under failing and awkward streams: input that cannot be
// read, non-blocking pipes read and fed slowly, a terminal that hangs up, a
// connection that is reset, a disk that fills before a fault, and
// address-space limits. Each case checks
// the exit status, the error stream, and that standard output lost nothing.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A failed read or write, as reported: the program, what failed, and why.
std::string error_lectura(const char* programa, const char* razon) {
  return std::string(programa) + ": error de lectura en la entrada estándar: " + razon + "\n";
}
std::string error_escritura(const char* programa, const char* razon) {
  return std::string(programa) + ": error de escritura en la salida estándar: " + razon + "\n";
}

// A program with a few answers to drive it: a complete session, a long one
// (many calculations, much output), and one that ends in a division by zero.
struct Programa {
  const char* nombre;
  std::string sesion;
  std::string larga;
  std::string con_fallo;
  std::string fallo;
  std::string ruta() const { return std::string(BINARIOS) + "/" + nombre; }
};

std::string repite(const std::string& texto, int veces) {
  std::string r;
  for (int k = 0; k < veces; ++k)
    r += texto;
  return r;
}

const std::vector<Programa>& programas() {
  static const std::vector<Programa> todos = {
      {"barraje", "1\n1\n10\n100\n5\n6\n", repite("1\n1\n10\n100\n5\n", 150) + "6\n",
       "1\n1\n10\n0\n5\n6\n", "Floating point error: Divide by 0.\n"},
      {"aterrizaje", "1\n3000\n0.5\n4\n", repite("1\n3000\n0.5\n", 150) + "4\n", "3\n5\n0\n4\n",
       "Floating point error: Divide by 0.\n"},
      {"aislamiento", "900\n0.763\n1\n2300\n2\n",
       repite("900\n0.763\n1\n2300\n1\n", 149) + "900\n0.763\n1\n2300\n2\n", "900\n0\n1\n2300\n2\n",
       "Floating point error: Divide by 0.\n"},
  };
  return todos;
}

struct Corrida {
  int estado = -1;  // exit status, or -1 when ended by a signal
  int senal = 0;
  std::string salida;
  std::string errores;
};

std::string lee_archivo(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void escribe_archivo(const std::string& ruta, const std::string& texto) {
  std::ofstream(ruta, std::ios::binary) << texto;
}

// A scratch directory for one test's files.
class Trabajo {
 public:
  Trabajo() {
    char plantilla[] = "/tmp/subestaciones-fallas.XXXXXX";
    dir_ = ::mkdtemp(plantilla);
  }
  ~Trabajo() {
    std::error_code ignorado;
    std::filesystem::remove_all(dir_, ignorado);
  }
  std::string ruta(const std::string& nombre) const { return dir_ + "/" + nombre; }

 private:
  std::string dir_;
};

// Replaces the child with `programa`, through EMULADOR (its words joined by
// "|") in a cross build: there the programs run under qemu, which the
// emulated test starts as a native process.
[[noreturn]] void ejecuta(const std::string& programa) {
#ifdef EMULADOR
  std::vector<std::string> palabras;
  std::stringstream flujo(EMULADOR);
  for (std::string palabra; std::getline(flujo, palabra, '|');)
    palabras.push_back(palabra);
  palabras.push_back(programa);
  std::vector<char*> argv;
  for (std::string& palabra : palabras)
    argv.push_back(palabra.data());
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
#else
  char* const argv[] = {const_cast<char*>(programa.c_str()), nullptr};
  ::execv(programa.c_str(), argv);
#endif
  _exit(126);
}

int abre(const std::string& ruta, int flags) {
  return ::open(ruta.c_str(), flags | O_CLOEXEC, 0600);
}

// Runs `programa` with its standard streams prepared by `prepara` in the
// child (which may also set limits); standard output and the error stream go
// to files unless `prepara` says otherwise. Waits for it and reads both back.
Corrida corre(const Trabajo& t, const std::string& programa, const std::function<void()>& prepara,
              const std::function<void(pid_t)>& mientras = {}) {
  const std::string salida = t.ruta("salida"), errores = t.ruta("errores");
  // Emptied before the program starts, so that nothing watching them sees
  // an earlier run's bytes.
  escribe_archivo(salida, "");
  escribe_archivo(errores, "");
  const pid_t hijo = ::fork();
  if (hijo == 0) {
    const int s = abre(salida, O_WRONLY);
    const int e = abre(errores, O_WRONLY);
    ::dup2(s, STDOUT_FILENO);
    ::dup2(e, STDERR_FILENO);
    prepara();
    ejecuta(programa);
  }
  if (mientras) mientras(hijo);
  int st = 0;
  while (::waitpid(hijo, &st, 0) < 0 && errno == EINTR) {
  }
  Corrida c;
  if (WIFEXITED(st)) c.estado = WEXITSTATUS(st);
  if (WIFSIGNALED(st)) c.senal = WTERMSIG(st);
  c.salida = lee_archivo(salida);
  c.errores = lee_archivo(errores);
  return c;
}

// A plain run on a file of answers: the reference for what must not be lost.
Corrida corre_con(const Trabajo& t, const Programa& p, const std::string& respuestas) {
  escribe_archivo(t.ruta("respuestas"), respuestas);
  const std::string entrada = t.ruta("respuestas");
  return corre(t, p.ruta(), [&] { ::dup2(abre(entrada, O_RDONLY), STDIN_FILENO); });
}

// Input that fails on the first read: a directory, or no descriptor at all.
// The first screen is out, the failure is reported, status 1.
TEST(EntradaQueFalla, DirectoryOrClosedDescriptor) {
  for (const Programa& p : programas()) {
    Trabajo t;
    const Corrida primera = corre_con(t, p, "");
    ASSERT_EQ(primera.estado, 0) << p.nombre;
    ASSERT_FALSE(primera.salida.empty());
    const struct {
      const char* nombre;
      std::function<void()> prepara;
      const char* razon;
    } casos[] = {
        {"directory", [] { ::dup2(::open("/", O_RDONLY | O_DIRECTORY), STDIN_FILENO); },
         "es un directorio"},
        {"closed", [] { ::close(STDIN_FILENO); }, "descriptor de archivo no válido"},
    };
    for (const auto& caso : casos) {
      const Corrida c = corre(t, p.ruta(), caso.prepara);
      SCOPED_TRACE(std::string(p.nombre) + ", " + caso.nombre);
      EXPECT_EQ(c.estado, 1);
      EXPECT_EQ(c.errores, error_lectura(p.nombre, caso.razon));
      EXPECT_EQ(c.salida, primera.salida);
    }
  }
}

void no_bloqueante(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Both ends non-blocking, the answers fed a few bytes at a time and the output
// drained slowly through a pipe of one page: the program waits instead of
// giving up, and the session is the same as from a file.
TEST(NoBloqueante, SlowPipesBothWays) {
  // A program that gives up early must fail the test, not kill it.
  ::signal(SIGPIPE, SIG_IGN);
  for (const Programa& p : programas()) {
    Trabajo t;
    const Corrida referencia = corre_con(t, p, p.larga);
    ASSERT_EQ(referencia.estado, 0);
    ASSERT_GT(referencia.salida.size(), 65536u * 2);

    int entrada[2], salida[2];
    ASSERT_EQ(::pipe2(entrada, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(salida, O_CLOEXEC), 0);
    ::fcntl(salida[1], F_SETPIPE_SZ, 4096);
    no_bloqueante(entrada[0]);
    no_bloqueante(salida[1]);
    const std::string errores = t.ruta("errores");
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      ::dup2(entrada[0], STDIN_FILENO);
      ::dup2(salida[1], STDOUT_FILENO);
      ::dup2(abre(errores, O_WRONLY | O_CREAT | O_TRUNC), STDERR_FILENO);
      ejecuta(p.ruta());
    }
    ::close(entrada[0]);
    ::close(salida[1]);
    no_bloqueante(entrada[1]);
    std::string leido;
    std::size_t enviado = 0;
    bool abierta = true;
    for (;;) {
      pollfd fds[2] = {{salida[0], POLLIN, 0}, {abierta ? entrada[1] : -1, POLLOUT, 0}};
      if (::poll(fds, 2, 5000) <= 0) break;
      if (fds[1].revents & (POLLOUT | POLLERR)) {
        const std::size_t k = std::min<std::size_t>(7, p.larga.size() - enviado);
        const ssize_t r = ::write(entrada[1], p.larga.data() + enviado, k);
        if (r > 0) enviado += static_cast<std::size_t>(r);
        if (r < 0 || enviado == p.larga.size()) {
          ::close(entrada[1]);
          abierta = false;
        }
      }
      if (fds[0].revents & (POLLIN | POLLHUP)) {
        char trozo[512];
        const ssize_t r = ::read(salida[0], trozo, sizeof trozo);
        if (r <= 0) break;
        leido.append(trozo, static_cast<std::size_t>(r));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ::close(salida[0]);
    if (abierta) ::close(entrada[1]);
    int st = 0;
    ::waitpid(hijo, &st, 0);
    SCOPED_TRACE(p.nombre);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    EXPECT_EQ(lee_archivo(errores), "");
    EXPECT_EQ(leido.size(), referencia.salida.size());
    EXPECT_TRUE(leido == referencia.salida);
  }
}

// Where the answers come from, cut off in the middle of a session.
struct Corte {
  int escribe = -1;  // the end the answers are written to
  int lee = -1;      // the program's standard input
  std::function<void(int)> corta;
};

// A terminal that hangs up: its reads then fail with EIO.
Corte terminal() {
  Corte c;
  c.escribe = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (c.escribe < 0 || ::grantpt(c.escribe) != 0 || ::unlockpt(c.escribe) != 0) return c;
  // Opened before the program starts: a first open of the terminal's side
  // would drop what was already typed.
  c.lee = abre(::ptsname(c.escribe), O_RDWR | O_NOCTTY);
  c.corta = [](int fd) { ::close(fd); };
  return c;
}

// A connection that the other side resets: its reads then fail with
// ECONNRESET.
Corte conexion() {
  Corte c;
  const int oye = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t largo = sizeof dir;
  if (::bind(oye, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(oye, 1) != 0 ||
      ::getsockname(oye, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
    return c;
  c.lee = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(c.lee, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) return c;
  c.escribe = ::accept4(oye, nullptr, nullptr, SOCK_CLOEXEC);
  ::close(oye);
  c.corta = [](int fd) {
    const linger al_instante{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &al_instante, sizeof al_instante);
    ::close(fd);
  };
  return c;
}

// The input is cut off after the first answer: that is a failed read, not
// the end of the input.
TEST(EntradaCortada, IsAReadError) {
  const struct {
    const char* nombre;
    Corte (*abre_corte)();
    const char* razon;
  } cortes[] = {{"hung-up terminal", terminal, "error de entrada/salida"},
                {"reset connection", conexion, "el otro extremo cerró la conexión"}};
  for (const auto& [nombre, abre_corte, razon] : cortes) {
    for (const Programa& p : programas()) {
      Trabajo t;
      const std::string antes = p.sesion.substr(0, p.sesion.find('\n') + 1);
      const Corrida referencia = corre_con(t, p, antes);
      ASSERT_EQ(referencia.estado, 0);
      const Corte corte = abre_corte();
      ASSERT_GE(corte.escribe, 0) << nombre;
      ASSERT_GE(corte.lee, 0) << nombre;
      const std::string salida = t.ruta("salida");
      const Corrida c = corre(
          t, p.ruta(), [&] { ::dup2(corte.lee, STDIN_FILENO); },
          [&](pid_t) {
            ::close(corte.lee);
            ASSERT_EQ(::write(corte.escribe, antes.data(), antes.size()),
                      static_cast<ssize_t>(antes.size()));
            // Until the program has answered and waits again.
            for (int k = 0; k < 500 && lee_archivo(salida) != referencia.salida; ++k)
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            corte.corta(corte.escribe);
          });
      SCOPED_TRACE(std::string(p.nombre) + ", " + nombre);
      EXPECT_EQ(c.estado, 1);
      EXPECT_EQ(c.errores, error_lectura(p.nombre, razon));
      EXPECT_EQ(c.salida, referencia.salida);
    }
  }
}

// The file reaches its size limit right when a division by zero is to be
// reported: both messages reach the error stream, the write error first;
// what fitted was written.
TEST(DiscoLleno, BeforeAFault) {
  for (const Programa& p : programas()) {
    Trabajo t;
    const Corrida completa = corre_con(t, p, p.con_fallo);
    ASSERT_EQ(completa.estado, 1);
    ASSERT_EQ(completa.errores, p.fallo);
    // The first screen is written when the first answer is read, the rest
    // when the fault is reported: let the disk hold one byte more.
    const std::size_t cabe = corre_con(t, p, "").salida.size() + 1;
    escribe_archivo(t.ruta("respuestas"), p.con_fallo);
    const std::string entrada = t.ruta("respuestas");
    const Corrida c = corre(t, p.ruta(), [&] {
      ::dup2(abre(entrada, O_RDONLY), STDIN_FILENO);
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limite{cabe, cabe};
      ::setrlimit(RLIMIT_FSIZE, &limite);
    });
    SCOPED_TRACE(p.nombre);
    EXPECT_EQ(c.estado, 1);
    EXPECT_EQ(c.errores, error_escritura(p.nombre, "archivo demasiado grande") + p.fallo);
    EXPECT_EQ(c.salida, completa.salida.substr(0, cabe));
  }
}

// Output that nobody reads any more, with SIGPIPE ignored as some parents
// leave it: a broken pipe, said so.
TEST(TuberiaRota, IsAWriteError) {
  for (const Programa& p : programas()) {
    Trabajo t;
    escribe_archivo(t.ruta("respuestas"), p.larga);
    const std::string entrada = t.ruta("respuestas");
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    ::close(tubo[0]);
    const Corrida c = corre(t, p.ruta(), [&] {
      ::dup2(abre(entrada, O_RDONLY), STDIN_FILENO);
      ::dup2(tubo[1], STDOUT_FILENO);
      ::signal(SIGPIPE, SIG_IGN);
    });
    ::close(tubo[1]);
    SCOPED_TRACE(p.nombre);
    EXPECT_EQ(c.estado, 1);
    EXPECT_EQ(c.errores, error_escritura(p.nombre, "tubería rota"));
  }
}

// A whole session, the longest readings loop included, fits in 1 MiB of
// data.
TEST(LimiteDeMemoria, ASessionInOneMebibyteOfData) {
  if (std::getenv("FALLAS_SIN_LIMITE_DE_MEMORIA") != nullptr)
    GTEST_SKIP() << "the sanitizers reserve far more data than any limit here";
  std::string lecturas = "2\n1\n10\n0.5\n32767\n";
  for (int k = 0; k < 32767; ++k)
    lecturas += k == 4 ? "x\n5\n" : "5\n";
  lecturas += "4\n";
  Trabajo t;
  for (const Programa& p : programas()) {
    const std::string respuestas = std::string(p.nombre) == "aterrizaje" ? lecturas : p.larga;
    const Corrida referencia = corre_con(t, p, respuestas);
    ASSERT_EQ(referencia.estado, 0);
    const std::string entrada = t.ruta("respuestas");
    const Corrida c = corre(t, p.ruta(), [&] {
      ::dup2(abre(entrada, O_RDONLY), STDIN_FILENO);
      const rlimit limite{1024 * 1024, 1024 * 1024};
      ::setrlimit(RLIMIT_DATA, &limite);
    });
    SCOPED_TRACE(p.nombre);
    EXPECT_EQ(c.estado, 0);
    EXPECT_EQ(c.senal, 0);
    EXPECT_EQ(c.salida, referencia.salida);
  }
}

// Whatever the address-space limit, a program either cannot start at all
// (nothing written) or runs its whole session; it never aborts half-way.
TEST(LimiteDeMemoria, EveryLimitEndsCleanly) {
  if (std::getenv("FALLAS_SIN_LIMITE_DE_MEMORIA") != nullptr)
    GTEST_SKIP() << "the sanitizers reserve far more address space than any limit here";
  for (const Programa& p : programas()) {
    Trabajo t;
    const Corrida referencia = corre_con(t, p, p.sesion);
    ASSERT_EQ(referencia.estado, 0);
    const std::string entrada = t.ruta("respuestas");
    int arrancaron = 0;
    for (rlim_t kib = 256; kib <= 12288; kib += 32) {
      const Corrida c = corre(t, p.ruta(), [&] {
        ::dup2(abre(entrada, O_RDONLY), STDIN_FILENO);
        const rlimit limite{kib * 1024, kib * 1024};
        ::setrlimit(RLIMIT_AS, &limite);
      });
      SCOPED_TRACE(std::string(p.nombre) + " under " + std::to_string(kib) + " KiB");
      EXPECT_NE(c.senal, SIGABRT);
      EXPECT_EQ(c.errores.find("terminate called"), std::string::npos) << c.errores;
      if (c.estado == 0 && c.senal == 0) {
        ++arrancaron;
        EXPECT_EQ(c.salida, referencia.salida);
        EXPECT_EQ(c.errores, "");
      } else {
        EXPECT_EQ(c.salida, "") << "status " << c.estado << ", signal " << c.senal;
      }
    }
    EXPECT_GT(arrancaron, 0) << p.nombre;
  }
}

}  // namespace
