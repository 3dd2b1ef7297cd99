// The console streams of the WebAssembly build. Its host supplies them: a web
// page, through the object it hands over as `consola` when it starts the
// program, or node, through the process's standard descriptors. On the page a
// read waits for the person without blocking the page: the session's stack is
// unwound while the page waits for bytes and rewound when they arrive, so the
// dialogue stays one straight sequence of prompts and reads.
//
// The page's `consola` has
//   lee(n)          a promise of at most n bytes of the answers given (a
//                   Uint8Array, not empty), or of null once the input ends;
//   escribe(fd, b)  shows the bytes b written to descriptor fd (1 or 2); b is
//                   a view of the module's memory, valid during the call only.
// The page is no terminal: it shows lines of text, answers included, and the
// program echoes them (--eco) as it reads them. It starts a new screen at the
// usual clearing codes.
#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string_view>

#include "mensajes.h"
#include "sesion.h"

namespace {

// What the host's calls give besides a count of bytes. A failure is
// -(primer_fallo + k) for the k-th of node's error codes that `razon`
// names, in that order, -(fallo_numerado + n) for any other of error number
// n, and -1 where nothing is known.
constexpr int fin_de_datos = 0;
constexpr int ocupado = -2;
constexpr int primer_fallo = 100;
constexpr int fallo_numerado = 1000;

}  // namespace

// The host's side, in JavaScript: the C++ formatter would split its operators.
// clang-format off

EM_ASYNC_JS(int, subestaciones_lee, (char* destino, int n), {
  const consola = Module["consola"];
  if (consola) {
    const bytes = await consola["lee"](n);
    if (bytes === null) return 0;
    const k = Math.min(bytes.length, n);
    HEAPU8.set(bytes.subarray(0, k), destino);
    return k;
  }
  // node has nothing else to do meanwhile: a blocking read spares a turn of
  // its event loop for every block of a batch.
  try {
    return require("fs").readSync(0, HEAPU8, destino, n, null);
  } catch (error) {
    if (error.code === "EOF") return 0;
    if (error.code === "EAGAIN" || error.code === "EWOULDBLOCK") return -2;
    const k = ["ENOSPC", "EPIPE", "EIO", "EBADF", "EISDIR", "EFBIG", "EDQUOT", "ECONNRESET",
               "EACCES", "ENOENT", "ENOTDIR", "EROFS", "ENAMETOOLONG", "EPERM"].indexOf(error.code);
    return k >= 0 ? -100 - k : -1000 - Math.abs(error.errno | 0);
  }
});

// node cannot wait for a descriptor to become ready, so a busy stream is tried
// again a moment later.
EM_ASYNC_JS(void, subestaciones_espera, (), {
  await new Promise((resuelve) => setTimeout(resuelve, 5));
});

// Both hosts take the bytes before the call returns, so a view of the
// module's memory does: copying every block written costs node a fifth of
// its time on a long batch.
EM_JS(int, subestaciones_escribe, (int fd, const char* datos, int n), {
  const bytes = HEAPU8.subarray(datos, datos + n);
  const consola = Module["consola"];
  if (consola) {
    consola["escribe"](fd, bytes);
    return n;
  }
  try {
    return require("fs").writeSync(fd, bytes);
  } catch (error) {
    if (error.code === "EAGAIN" || error.code === "EWOULDBLOCK") return -2;
    const k = ["ENOSPC", "EPIPE", "EIO", "EBADF", "EISDIR", "EFBIG", "EDQUOT", "ECONNRESET",
               "EACCES", "ENOENT", "ENOTDIR", "EROFS", "ENAMETOOLONG", "EPERM"].indexOf(error.code);
    return k >= 0 ? -100 - k : -1000 - Math.abs(error.errno | 0);
  }
});

// The files the session writes besides its streams, which only node has:
// the page keeps none.
EM_JS(int, subestaciones_abre, (const char* ruta), {
  if (Module["consola"]) return -108;
  try {
    return require("fs").openSync(UTF8ToString(ruta), "w");
  } catch (error) {
    const k = ["ENOSPC", "EPIPE", "EIO", "EBADF", "EISDIR", "EFBIG", "EDQUOT", "ECONNRESET",
               "EACCES", "ENOENT", "ENOTDIR", "EROFS", "ENAMETOOLONG", "EPERM"].indexOf(error.code);
    return k >= 0 ? -100 - k : -1000 - Math.abs(error.errno | 0);
  }
});

EM_JS(int, subestaciones_recorta, (int fd, int largo), {
  try {
    require("fs").ftruncateSync(fd, largo);
    return 0;
  } catch (error) {
    return -1;
  }
});

EM_JS(int, subestaciones_cierra, (int fd), {
  try {
    require("fs").closeSync(fd);
    return 0;
  } catch (error) {
    const k = ["ENOSPC", "EPIPE", "EIO", "EBADF", "EISDIR", "EFBIG", "EDQUOT", "ECONNRESET",
               "EACCES", "ENOENT", "ENOTDIR", "EROFS", "ENAMETOOLONG", "EPERM"].indexOf(error.code);
    return k >= 0 ? -100 - k : -1000 - Math.abs(error.errno | 0);
  }
});

EM_JS(int, subestaciones_renombra, (const char* desde, const char* hacia), {
  try {
    require("fs").renameSync(UTF8ToString(desde), UTF8ToString(hacia));
    return 0;
  } catch (error) {
    const k = ["ENOSPC", "EPIPE", "EIO", "EBADF", "EISDIR", "EFBIG", "EDQUOT", "ECONNRESET",
               "EACCES", "ENOENT", "ENOTDIR", "EROFS", "ENAMETOOLONG", "EPERM"].indexOf(error.code);
    return k >= 0 ? -100 - k : -1000 - Math.abs(error.errno | 0);
  }
});

EM_JS(void, subestaciones_borra, (const char* ruta), {
  try {
    require("fs").unlinkSync(UTF8ToString(ruta));
  } catch (error) {
  }
});

// 0 nothing, 1 a file, 2 a folder, 3 anything else (dialogo::Clase). The
// page has no files at all.
EM_JS(int, subestaciones_clase, (const char* ruta), {
  if (Module["consola"]) return 0;
  try {
    const s = require("fs").statSync(UTF8ToString(ruta));
    return s.isFile() ? 1 : s.isDirectory() ? 2 : 3;
  } catch (error) {
    return 0;
  }
});

EM_JS(int, subestaciones_es_terminal, (int fd), {
  if (Module["consola"]) return 0;
  return require("tty").isatty(fd) ? 1 : 0;
});

// The page clears; a terminal that says it cannot move its cursor does not.
EM_JS(int, subestaciones_borra_con_codigos, (int fd), {
  if (Module["consola"]) return 1;
  if (!require("tty").isatty(fd)) return 0;
  const term = process.env["TERM"];
  return term !== undefined && term !== "" && term !== "dumb" ? 1 : 0;
});

// clang-format on

namespace dialogo {

namespace {

Razon razon(int r) {
  namespace m = mensajes::razones;
  static constexpr std::string_view razones[] = {
      m::sin_espacio,      m::tuberia_rota, m::entrada_salida, m::descriptor, m::directorio,
      m::demasiado_grande, m::cuota,        m::conexion,       m::acceso,     m::sin_archivo,
      m::no_directorio,    m::solo_lectura, m::nombre_largo,   m::acceso};
  const int k = -r - primer_fallo;
  if (k >= 0 && k < static_cast<int>(std::size(razones))) return {razones[k]};
  if (-r >= fallo_numerado) return {{}, -r - fallo_numerado};
  return {};
}

Intento intento(int r) {
  if (r > 0) return {Intento::hecho, static_cast<std::size_t>(r)};
  if (r == fin_de_datos) return {Intento::fin, 0};
  if (r == ocupado) return {Intento::ocupado, 0};
  return {Intento::error, 0, razon(r)};
}

int acota(std::size_t n) {
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

class Entrada final : public Fuente {
 public:
  [[nodiscard]] Intento lee(char* destino, std::size_t n) override {
    return intento(subestaciones_lee(destino, acota(n)));
  }
  [[nodiscard]] Intento espera() override {
    subestaciones_espera();
    return {Intento::ocupado, 0};
  }
  [[nodiscard]] bool es_terminal() const override { return subestaciones_es_terminal(0) == 1; }
};

class Salida final : public Destino {
 public:
  // No stream: a file not open.
  Salida() : fd_(-1), terminal_(false), borrado_(Borrado::nada) {}
  // Asked once: a batch clears the screen at every menu.
  explicit Salida(int fd)
      : fd_(fd),
        terminal_(subestaciones_es_terminal(fd) == 1),
        borrado_(subestaciones_borra_con_codigos(fd) == 1 ? Borrado::codigos : Borrado::nada) {}
  [[nodiscard]] Intento escribe(const char* datos, std::size_t n) override {
    const Intento r = intento(subestaciones_escribe(fd_, datos, acota(n)));
    // Output never ends: a write that moved nothing has failed.
    return r.estado == Intento::fin ? Intento{Intento::error, 0} : r;
  }
  [[nodiscard]] Intento espera() override {
    subestaciones_espera();
    return {Intento::ocupado, 0};
  }
  [[nodiscard]] bool es_terminal() const override { return terminal_; }
  [[nodiscard]] Borrado borrado() const override { return borrado_; }
  [[nodiscard]] bool recorta(std::size_t largo) override {
    return !terminal_ && largo <= INT_MAX &&
           subestaciones_recorta(fd_, static_cast<int>(largo)) == 0;
  }
  [[nodiscard]] int descriptor() const { return fd_; }

 private:
  int fd_;
  bool terminal_;
  Borrado borrado_;
};

// The files open besides the standard streams.
Salida archivos[2];

}  // namespace

void argumentos_del_sistema(int& /*argc*/, const char* const*& /*argv*/) {}

Destino* abre_archivo(const char* ruta, Razon& r) {
  Salida* const libre = std::find_if(std::begin(archivos), std::end(archivos),
                                     [](const Salida& a) { return a.descriptor() < 0; });
  const int fd = libre != std::end(archivos) ? subestaciones_abre(ruta) : -primer_fallo - 3;
  if (fd < 0) {
    r = razon(fd);
    return nullptr;
  }
  *libre = Salida(fd);
  return libre;
}

bool cierra_archivo(Destino& archivo, Razon& r) {
  Salida& a = static_cast<Salida&>(archivo);
  const int e = subestaciones_cierra(a.descriptor());
  a = Salida();
  if (e == 0) return true;
  r = razon(e);
  return false;
}

bool renombra_archivo(const char* desde, const char* hacia, Razon& r) {
  const int e = subestaciones_renombra(desde, hacia);
  if (e == 0) return true;
  r = razon(e);
  return false;
}

void borra_archivo(const char* ruta) {
  subestaciones_borra(ruta);
}

Clase clase_de(const char* ruta) {
  switch (subestaciones_clase(ruta)) {
    case 1:
      return Clase::archivo;
    case 2:
      return Clase::carpeta;
    case 3:
      return Clase::otra;
    default:
      return Clase::nada;
  }
}

int ejecuta_en_flujos_estandar(const std::function<void()>& programa, const Opciones& opciones) {
  Entrada entrada;
  Salida salida(1);
  Salida errores(2);
  return ejecuta(programa, entrada, salida, errores, opciones);
}

}  // namespace dialogo
