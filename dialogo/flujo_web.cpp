// The console streams of the WebAssembly build. Its host supplies them: a web
// page, through the terminal it hands over as `consola` when it starts the
// program, or node, through the process's standard descriptors. A read waits
// for the host without blocking it: the session's stack is unwound while the
// host waits for bytes and rewound when they arrive, so the dialogue stays one
// straight sequence of prompts and reads.
//
// The page's `consola` has
//   lee(n)          a promise of at most n bytes of typed input (a
//                   Uint8Array, not empty), or of null once the input ends;
//   escribe(fd, b)  shows the bytes b written to descriptor fd (1 or 2).
// Its screen is a terminal that clears with the usual escape codes and echoes
// the typing itself.
#include <emscripten.h>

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
  const recibidos = Buffer.alloc(n);
  const k = await new Promise((resuelve) => {
    require("fs").read(0, recibidos, 0, n, null, (error, leidos) => {
      if (!error) resuelve(leidos);
      else if (error.code === "EAGAIN" || error.code === "EWOULDBLOCK") resuelve(-2);
      else {
        const k = ["ENOSPC", "EPIPE", "EIO", "EBADF", "EISDIR", "EFBIG", "EDQUOT", "ECONNRESET",
                   "EACCES"].indexOf(error.code);
        resuelve(k >= 0 ? -100 - k : -1000 - Math.abs(error.errno | 0));
      }
    });
  });
  if (k > 0) HEAPU8.set(recibidos.subarray(0, k), destino);
  return k;
});

// node cannot wait for a descriptor to become ready, so a busy stream is tried
// again a moment later.
EM_ASYNC_JS(void, subestaciones_espera, (), {
  await new Promise((resuelve) => setTimeout(resuelve, 5));
});

// The bytes are copied out of the module's memory at once: the terminal parses
// what it is given later, when the buffer already holds other bytes.
EM_JS(int, subestaciones_escribe, (int fd, const char* datos, int n), {
  const bytes = HEAPU8.slice(datos, datos + n);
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
               "EACCES"].indexOf(error.code);
    return k >= 0 ? -100 - k : -1000 - Math.abs(error.errno | 0);
  }
});

EM_JS(int, subestaciones_es_terminal, (int fd), {
  if (Module["consola"]) return 1;
  return require("tty").isatty(fd) ? 1 : 0;
});

// A terminal that says it cannot move its cursor gets no clearing codes.
EM_JS(int, subestaciones_borra_con_codigos, (), {
  if (Module["consola"]) return 1;
  const term = process.env["TERM"];
  return term !== undefined && term !== "" && term !== "dumb" ? 1 : 0;
});

// clang-format on

namespace dialogo {

namespace {

Razon razon(int r) {
  namespace m = mensajes::razones;
  static constexpr std::string_view razones[] = {
      m::sin_espacio, m::tuberia_rota, m::entrada_salida, m::descriptor, m::directorio,
      m::demasiado_grande, m::cuota, m::conexion, m::acceso};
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
  explicit Salida(int fd) : fd_(fd), terminal_(subestaciones_es_terminal(fd) == 1) {}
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
  [[nodiscard]] Borrado borrado() const override {
    return terminal_ && subestaciones_borra_con_codigos() == 1 ? Borrado::codigos : Borrado::nada;
  }

 private:
  int fd_;
  bool terminal_;
};

}  // namespace

int ejecuta_en_flujos_estandar(const std::function<void()>& programa, const Opciones& opciones) {
  Entrada entrada;
  Salida salida(1);
  Salida errores(2);
  return ejecuta(programa, entrada, salida, errores, opciones);
}

}  // namespace dialogo
