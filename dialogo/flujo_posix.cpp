// The standard streams of a POSIX system: its standard descriptors.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "mensajes.h"
#include "sesion.h"

namespace dialogo {

namespace {

// Turns an errno value into the session's words; a code without words here travels as its bare
// number beside an empty text.
Razon razon(int codigo) {
  namespace r = mensajes::razones;
  switch (codigo) {
    case ENOSPC:
      return {r::sin_espacio};
    case EPIPE:
      return {r::tuberia_rota};
    case EIO:
      return {r::entrada_salida};
    case EBADF:
      return {r::descriptor};
    case EISDIR:
      return {r::directorio};
    case EFBIG:
      return {r::demasiado_grande};
    case EDQUOT:
      return {r::cuota};
    case ECONNRESET:
      return {r::conexion};
    case EACCES:
    case EPERM:
      return {r::acceso};
    case ENOENT:
      return {r::sin_archivo};
    case ENOTDIR:
      return {r::no_directorio};
    case EROFS:
      return {r::solo_lectura};
    case ENAMETOOLONG:
      return {r::nombre_largo};
    default:
      return {{}, codigo};
  }
}

Intento fallo_de_errno() {
  // POSIX lets these two codes differ or be equal, so both are tested; either means try again
  // later, not a failure.
  if (errno == EAGAIN || errno == EWOULDBLOCK) return {Intento::ocupado, 0};
  return {Intento::error, 0, razon(errno)};
}

// A descriptor in non-blocking mode is waited for, not given up on.
Intento espera_descriptor(int fd, short evento) {
  pollfd p{fd, evento, 0};
  for (;;) {
    // The timeout of -1 waits without limit, so the loop goes round again only when a signal
    // interrupts the wait.
    const int r = ::poll(&p, 1, -1);
    // A hang-up or an error is left for the next read or write to report.
    if (r > 0) {
      // poll reports a descriptor that is not open through revents and still succeeds, leaving
      // errno unset, so EBADF is supplied by hand.
      if ((p.revents & POLLNVAL) != 0) return {Intento::error, 0, razon(EBADF)};
      return {Intento::ocupado, 0};
    }
    if (r < 0 && errno != EINTR) return {Intento::error, 0, razon(errno)};
  }
}

class Entrada final : public Fuente {
 public:
  [[nodiscard]] Intento lee(char* destino, std::size_t n) override {
    for (;;) {
      const ssize_t r = ::read(STDIN_FILENO, destino, n);
      if (r > 0) return {Intento::hecho, static_cast<std::size_t>(r)};
      // A read of zero bytes also returns 0, so n must be above zero or the input would seem to
      // have ended.
      if (r == 0) return {Intento::fin, 0};
      if (errno != EINTR) return fallo_de_errno();
    }
  }
  [[nodiscard]] Intento espera() override { return espera_descriptor(STDIN_FILENO, POLLIN); }
  [[nodiscard]] bool es_terminal() const override { return ::isatty(STDIN_FILENO) == 1; }
};

// A terminal that says it cannot move its cursor gets no clearing codes.
bool borra_con_codigos() {
  const char* const term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

class Salida final : public Destino {
 public:
  // The test of fd comes first so that the empty slots, built with -1, make no isatty call.
  explicit Salida(int fd) : fd_(fd), terminal_(fd >= 0 && ::isatty(fd) == 1) {}
  [[nodiscard]] Intento escribe(const char* datos, std::size_t n) override {
    for (;;) {
      const ssize_t r = ::write(fd_, datos, n);
      if (r > 0) return {Intento::hecho, static_cast<std::size_t>(r)};
      // A write that returns 0 sets no errno, so EIO stands in for a stale code.
      if (r == 0) return {Intento::error, 0, razon(EIO)};
      if (errno != EINTR) return fallo_de_errno();
    }
  }
  [[nodiscard]] Intento espera() override { return espera_descriptor(fd_, POLLOUT); }
  [[nodiscard]] bool es_terminal() const override { return terminal_; }
  [[nodiscard]] Borrado borrado() const override {
    return terminal_ && borra_con_codigos() ? Borrado::codigos : Borrado::nada;
  }
  [[nodiscard]] bool recorta(std::size_t largo) override {
    // A pipe cannot be truncated, so ftruncate fails there and the answer is false.
    return !terminal_ && ::ftruncate(fd_, static_cast<off_t>(largo)) == 0;
  }
  [[nodiscard]] int descriptor() const { return fd_; }

 private:
  int fd_;
  bool terminal_;
};

// The files open besides the standard streams.
Salida archivos[2] = {Salida(-1), Salida(-1)};

}  // namespace

// The command line is the bytes the shell passed, UTF-8 where the user's is.
void argumentos_del_sistema(int& /*argc*/, const char* const*& /*argv*/) {}

// Takes a free slot of archivos, one whose descriptor is negative, and returns a pointer into that
// array: the caller must not delete it, and gives it back through cierra_archivo. With both slots
// taken it fails before touching the file.
Destino* abre_archivo(const char* ruta, Razon& r) {
  Salida* const libre = std::find_if(std::begin(archivos), std::end(archivos),
                                     [](const Salida& a) { return a.descriptor() < 0; });
  if (libre == std::end(archivos)) {
    r = razon(EMFILE);
    return nullptr;
  }
  int fd;
  do {
    // O_TRUNC empties an existing file at once; the mode 0666 is narrowed by the process's umask.
    fd = ::open(ruta, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    r = razon(errno);
    return nullptr;
  }
  *libre = Salida(fd);
  return libre;
}

bool cierra_archivo(Destino& archivo, Razon& r) {
  // The cast is unchecked: archivo must be a stream that abre_archivo returned.
  Salida& a = static_cast<Salida&>(archivo);
  const int fd = a.descriptor();
  // The slot is freed before the close, so it can be used again even when closing reports an
  // error.
  a = Salida(-1);
  // An interrupted close counts as done: on Linux the descriptor is already released, and a second
  // close could hit one opened since.
  if (::close(fd) == 0 || errno == EINTR) return true;
  r = razon(errno);
  return false;
}

bool renombra_archivo(const char* desde, const char* hacia, Razon& r) {
  // An existing file at hacia is replaced. A rename across file systems fails with EXDEV, which
  // razon passes on as a number.
  if (::rename(desde, hacia) == 0) return true;
  r = razon(errno);
  return false;
}

void borra_archivo(const char* ruta) {
  static_cast<void>(::unlink(ruta));
}

Clase clase_de(const char* ruta) {
  struct stat s;
  // stat follows symbolic links, so a link counts as what it points to; a dangling link, or a path
  // that cannot be examined, gives nada.
  if (::stat(ruta, &s) != 0) return Clase::nada;
  if (S_ISREG(s.st_mode)) return Clase::archivo;
  return S_ISDIR(s.st_mode) ? Clase::carpeta : Clase::otra;
}

int ejecuta_en_flujos_estandar(const std::function<void()>& programa, const Opciones& opciones) {
  Entrada entrada;
  Salida salida(STDOUT_FILENO);
  Salida errores(STDERR_FILENO);
  return ejecuta(programa, entrada, salida, errores, opciones);
}

}  // namespace dialogo
