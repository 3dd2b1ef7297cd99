// The console streams of Windows: the standard handles, each a console, a
// pipe or a file. Pipes and files carry exactly the bytes the other
// platforms' builds read and write: the handles are used directly, with no
// text-mode translation of line ends. A console shows UTF-8 and is cleared
// with the same codes where it understands them; it is handed back as it was
// found, since the shell that started the program goes on using it.
#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "mensajes.h"
#include "sesion.h"

namespace dialogo {

namespace {

// Larger requests are made in pieces; a DWORD holds any of them.
constexpr std::size_t max_peticion = std::size_t{1} << 30;
// Older consoles fail writes much beyond this with ERROR_NOT_ENOUGH_MEMORY.
constexpr std::size_t max_escritura_consola = 16384;

DWORD acota(std::size_t n) {
  return static_cast<DWORD>(std::min(n, max_peticion));
}

// Wide text as UTF-8 into `destino` (of `tam` bytes); its length, 0 if it
// does not fit.
std::size_t a_utf8(const wchar_t* texto, std::size_t n, char* destino, std::size_t tam) {
  if (n == 0) return 0;
  const int r = WideCharToMultiByte(CP_UTF8, 0, texto, static_cast<int>(n), destino,
                                    static_cast<int>(tam), nullptr, nullptr);
  return r > 0 ? static_cast<std::size_t>(r) : 0;
}

// Why a call failed, from its error code: our words for the failures a
// standard stream meets, the system's, in its own language, for any other,
// with the number; the number alone where the system has no words for it.
// The system's words are kept until the next call.
Razon razon(DWORD codigo) {
  namespace r = mensajes::razones;
  switch (codigo) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {r::sin_espacio};
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return {r::tuberia_rota};
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
      return {r::entrada_salida};
    case ERROR_INVALID_HANDLE:
      return {r::identificador};
    case ERROR_DIRECTORY:
      return {r::directorio};
    case ERROR_FILE_TOO_LARGE:
      return {r::demasiado_grande};
    case ERROR_NOT_ENOUGH_QUOTA:
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED, which older headers lack
      return {r::cuota};
    case ERROR_NETNAME_DELETED:
    case ERROR_CONNECTION_ABORTED:
      return {r::conexion};
    case ERROR_ACCESS_DENIED:
      return {r::acceso};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return {r::memoria};
    case ERROR_INVALID_PARAMETER:
      return {r::parametro};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return {r::sin_archivo};
    case ERROR_WRITE_PROTECT:
      return {r::solo_lectura};
    case ERROR_FILENAME_EXCED_RANGE:
      return {r::nombre_largo};
    default:
      break;
  }
  static char palabras[1024];
  wchar_t texto[400];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           codigo, 0, texto, static_cast<DWORD>(std::size(texto)), nullptr);
  // Without its final full stop, and in lower case as the rest of the line.
  while (n > 0 && (texto[n - 1] == L'\r' || texto[n - 1] == L'\n' || texto[n - 1] == L' ' ||
                   texto[n - 1] == L'.'))
    --n;
  std::size_t largo = a_utf8(texto, n, palabras, sizeof palabras - 32);
  if (largo == 0) return {{}, static_cast<long long>(codigo)};
  if (palabras[0] >= 'A' && palabras[0] <= 'Z')
    palabras[0] = static_cast<char>(palabras[0] - 'A' + 'a');
  constexpr std::string_view numero = " (error ";
  std::memcpy(palabras + largo, numero.data(), numero.size());
  largo += numero.size();
  largo = static_cast<std::size_t>(
      std::to_chars(palabras + largo, palabras + sizeof palabras - 1, codigo).ptr - palabras);
  palabras[largo++] = ')';
  return {std::string_view(palabras, largo)};
}

Intento fallo() {
  return {Intento::error, 0, razon(GetLastError())};
}

// A stream is a console when the console will tell its mode.
bool es_consola(HANDLE h, DWORD& modo) {
  return GetConsoleMode(h, &modo) != 0;
}

// A standard handle and, in `defecto`, why it cannot be used: NO_ERROR for
// one the system knows, and for none at all, whose use then fails and is
// reported as any failed read or write is.
HANDLE manija_estandar(DWORD cual, DWORD& defecto) {
  defecto = NO_ERROR;
  SetLastError(NO_ERROR);
  const HANDLE h = GetStdHandle(cual);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    defecto = e != NO_ERROR ? e : ERROR_INVALID_HANDLE;
  } else if (h != nullptr) {
    SetLastError(NO_ERROR);
    if (GetFileType(h) == FILE_TYPE_UNKNOWN) defecto = GetLastError();
  }
  return h;
}

// What the session changed in the console, to give it back at the end or
// when the user interrupts the program. Set before the interrupt handler is
// installed; the handler only reads it.
struct Devolucion {
  bool pagina = false;
  UINT pagina_previa = 0;
  HANDLE salida = nullptr;
  DWORD modo_salida_previo = 0;
  HANDLE entrada = nullptr;
  DWORD modo_entrada_previo = 0;
};
Devolucion devolucion;

void devuelve_consola() {
  if (devolucion.pagina) SetConsoleOutputCP(devolucion.pagina_previa);
  if (devolucion.salida != nullptr)
    SetConsoleMode(devolucion.salida, devolucion.modo_salida_previo);
  if (devolucion.entrada != nullptr)
    SetConsoleMode(devolucion.entrada, devolucion.modo_entrada_previo);
}

// Ctrl-C, Ctrl-Break and a closed console window end the program with the
// status Windows gives a console program that Ctrl-C ends, once the console
// is handed back. Ended here rather than by the system's own handler, whose
// status differs under Wine. Runs on a thread of its own while the session
// may still be reading or writing; a Ctrl-C that the program was started to
// ignore does not come here.
BOOL WINAPI al_interrumpir(DWORD) {
  devuelve_consola();
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

// The length of the UTF-8 sequence that byte `c` starts: 0 for a
// continuation byte, 1 for ASCII and for a byte that starts none.
std::size_t largo_utf8(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b < 0x80) return 1;
  if (b < 0xc0) return 0;
  if (b < 0xe0) return 2;
  if (b < 0xf0) return 3;
  if (b < 0xf8) return 4;
  return 1;
}

// How many bytes at the end of `datos` start a character whose remaining
// bytes have not come yet (0 to 3).
std::size_t cola_incompleta(const char* datos, std::size_t n) {
  for (std::size_t k = 1; k <= 3 && k <= n; ++k) {
    const std::size_t largo = largo_utf8(datos[n - k]);
    if (largo != 0) return largo > k ? k : 0;
  }
  return 0;
}

// A console delivers what is typed as UTF-16, a line at a time; it is handed
// on as UTF-8, the bytes a UTF-8 terminal gives on the other platforms.
// Storage of its own, left untouched unless the input is a console.
constexpr std::size_t tam_ancho = 4096;
wchar_t ancho[tam_ancho];
char convertidos[3 * tam_ancho];

class Entrada final : public Fuente {
 public:
  Entrada() : h_(manija_estandar(STD_INPUT_HANDLE, defecto_)) {
    DWORD modo = 0;
    consola_ = es_consola(h_, modo);
    if (!consola_) return;
    // Typing is read a line at a time, echoed, and Ctrl-C interrupts: a
    // console left otherwise by an earlier program is set so for the session.
    const DWORD cocido = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
    if ((modo & cocido) != cocido && SetConsoleMode(h_, modo | cocido)) {
      devolucion.entrada = h_;
      devolucion.modo_entrada_previo = modo;
    }
  }

  [[nodiscard]] Intento lee(char* destino, std::size_t n) override {
    return consola_ ? lee_consola(destino, n) : lee_archivo(destino, n);
  }
  // Only a non-blocking pipe is ever busy, and nothing signals when it has
  // data: a short pause stands in for the wait.
  [[nodiscard]] Intento espera() override {
    Sleep(1);
    return {Intento::ocupado, 0};
  }
  [[nodiscard]] bool es_terminal() const override { return consola_; }
  [[nodiscard]] DWORD defecto() const { return defecto_; }

 private:
  Intento lee_archivo(char* destino, std::size_t n) {
    for (;;) {
      DWORD leidos = 0;
      if (ReadFile(h_, destino, acota(n), &leidos, nullptr)) {
        // Nothing read is the end of a file, and Wine ends a pipe so too.
        // (Windows gives nothing also for a writer's empty write to a pipe,
        // which thus ends the input early; no program writes one.)
        if (leidos == 0) return {Intento::fin, 0};
        return {Intento::hecho, leidos};
      }
      const DWORD codigo = GetLastError();
      switch (codigo) {
        // The writing end of the pipe was closed: the end of the input.
        case ERROR_BROKEN_PIPE:
        case ERROR_PIPE_NOT_CONNECTED:
        case ERROR_HANDLE_EOF:
          return {Intento::fin, 0};
        // A non-blocking pipe with nothing in it yet.
        case ERROR_NO_DATA:
          return {Intento::ocupado, 0};
        // A cancelled read is tried again, as an interrupted one is on POSIX.
        case ERROR_OPERATION_ABORTED:
          continue;
        default:
          return {Intento::error, 0, razon(codigo)};
      }
    }
  }

  Intento lee_consola(char* destino, std::size_t n) {
    while (pendientes_ == 0) {
      if (terminada_) return {Intento::fin, 0};
      if (!rellena()) return fallo();
    }
    const std::size_t k = std::min(n, pendientes_);
    std::memcpy(destino, convertidos + desde_, k);
    desde_ += k;
    pendientes_ -= k;
    return {Intento::hecho, k};
  }

  // Reads what the user typed into `convertidos`; false if the console
  // failed.
  bool rellena() {
    DWORD leidos = 0;
    for (;;) {
      const std::size_t k = alto_pendiente_ ? 1 : 0;
      if (ReadConsoleW(h_, ancho + k, acota(tam_ancho - k), &leidos, nullptr) != 0) {
        // A line always brings at least its line end: a read that brings
        // nothing was cut short by Ctrl-C, and the program is ending on the
        // handler's thread, unless Ctrl-C is ignored; either way the read is
        // made again.
        if (leidos > 0) break;
        continue;
      }
      if (GetLastError() != ERROR_OPERATION_ABORTED) return false;
    }
    std::size_t n = leidos + (alto_pendiente_ ? 1 : 0);
    alto_pendiente_ = false;
    // Ctrl-Z, then Enter, ends the input as Ctrl-D does on a POSIX terminal;
    // what was typed before it on its line is still read.
    const wchar_t* const z = std::find(ancho, ancho + n, L'\x1a');
    if (z != ancho + n) {
      n = static_cast<std::size_t>(z - ancho);
      terminada_ = true;
    } else if (n > 0 && ancho[n - 1] >= 0xd800 && ancho[n - 1] < 0xdc00) {
      // The first half of a character outside the basic plane waits for its
      // second half, which the next read brings.
      alto_pendiente_ = true;
      --n;
    }
    desde_ = 0;
    pendientes_ = 0;
    if (n > 0) {
      const int r = WideCharToMultiByte(CP_UTF8, 0, ancho, static_cast<int>(n), convertidos,
                                        static_cast<int>(sizeof convertidos), nullptr, nullptr);
      if (r <= 0) return false;
      pendientes_ = static_cast<std::size_t>(r);
    }
    if (alto_pendiente_) ancho[0] = ancho[n];
    return true;
  }

  DWORD defecto_ = NO_ERROR;
  HANDLE h_;
  bool consola_ = false;
  bool terminada_ = false;
  bool alto_pendiente_ = false;
  std::size_t desde_ = 0;
  std::size_t pendientes_ = 0;
};

// A console whose TERM says it cannot move its cursor is not cleared; an
// unset TERM, the usual case on Windows, says nothing.
bool terminal_tonta() {
  const char* const term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

class Salida final : public Destino {
 public:
  // `pantalla`: the stream the screen is cleared through (standard output).
  Salida(DWORD cual, bool pantalla) : h_(manija_estandar(cual, defecto_)) {
    DWORD modo = 0;
    consola_ = es_consola(h_, modo);
    if (!consola_) {
      tuberia_ = GetFileType(h_) == FILE_TYPE_PIPE;
      return;
    }
    if (!pantalla) return;
    codigos_ = (modo & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (!codigos_ && SetConsoleMode(h_, modo | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
      codigos_ = true;
      devolucion.salida = h_;
      devolucion.modo_salida_previo = modo;
    }
  }

  [[nodiscard]] Intento escribe(const char* datos, std::size_t n) override {
    return consola_ ? escribe_consola(datos, n) : escribe_archivo(datos, n);
  }
  // Only a non-blocking pipe is ever busy, and nothing signals when it has
  // room: a short pause stands in for the wait.
  [[nodiscard]] Intento espera() override {
    Sleep(1);
    return {Intento::ocupado, 0};
  }
  [[nodiscard]] bool es_terminal() const override { return consola_; }
  [[nodiscard]] DWORD defecto() const { return defecto_; }
  [[nodiscard]] Borrado borrado() const override {
    if (!consola_ || terminal_tonta()) return Borrado::nada;
    return codigos_ ? Borrado::codigos : Borrado::propio;
  }
  // A console that does not take the clearing codes is cleared as `cls`
  // does: blanks over the whole buffer, then the cursor home.
  [[nodiscard]] Intento borra() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(h_, &info)) return fallo();
    const DWORD celdas = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD origen{0, 0};
    DWORD hechas = 0;
    if (FillConsoleOutputCharacterW(h_, L' ', celdas, origen, &hechas) &&
        FillConsoleOutputAttribute(h_, info.wAttributes, celdas, origen, &hechas) &&
        SetConsoleCursorPosition(h_, origen))
      return {Intento::hecho, 0};
    return fallo();
  }

 private:
  Intento escribe_archivo(const char* datos, std::size_t n) {
    for (;;) {
      DWORD escritos = 0;
      if (WriteFile(h_, datos, acota(n), &escritos, nullptr)) {
        if (escritos > 0) return {Intento::hecho, escritos};
        // A non-blocking pipe that is full takes nothing for now.
        if (tuberia_) return {Intento::ocupado, 0};
        return {Intento::error, 0, {mensajes::razones::entrada_salida}};
      }
      if (GetLastError() != ERROR_OPERATION_ABORTED) return fallo();
    }
  }

  // A console shows each write as it comes, so a character split between two
  // writes would show as two wrong ones: the start of a character that ends
  // a write is held back until its remaining bytes come.
  Intento escribe_consola(const char* datos, std::size_t n) {
    if (retenidos_ > 0) {
      const std::size_t largo = largo_utf8(retenido_[0]);
      std::size_t k = 0;
      while (retenidos_ < largo && k < n && largo_utf8(datos[k]) == 0)
        retenido_[retenidos_++] = datos[k++];
      if (retenidos_ < largo && k == n) return {Intento::hecho, n};
      const std::size_t r = retenidos_;
      retenidos_ = 0;
      if (!escribe_entero(retenido_, r)) return fallo();
      if (k > 0) return {Intento::hecho, k};
    }
    const std::size_t trozo = std::min(n, max_escritura_consola);
    const std::size_t cola = cola_incompleta(datos, trozo);
    if (cola == trozo) {
      std::memcpy(retenido_, datos, cola);
      retenidos_ = cola;
      return {Intento::hecho, cola};
    }
    if (!escribe_entero(datos, trozo - cola)) return fallo();
    return {Intento::hecho, trozo - cola};
  }

  // A console takes a write whole once it succeeds; the count it reports is
  // not relied on, since some consoles count characters, not bytes.
  bool escribe_entero(const char* datos, std::size_t n) {
    for (;;) {
      DWORD escritos = 0;
      if (WriteFile(h_, datos, acota(n), &escritos, nullptr)) return true;
      if (GetLastError() != ERROR_OPERATION_ABORTED) return false;
    }
  }

  DWORD defecto_ = NO_ERROR;
  HANDLE h_;
  bool consola_ = false;
  bool tuberia_ = false;
  bool codigos_ = false;
  char retenido_[4] = {};
  std::size_t retenidos_ = 0;
};

// The console, if any stream is one, set up for the session and handed back
// as it was however the session ends: by the exit choice, the end of the
// input, a fault or a failed read or write.
class ConsolaPrestada {
 public:
  explicit ConsolaPrestada(bool hay_consola) : hay_consola_(hay_consola) {
    if (!hay_consola_) return;
    const UINT previa = GetConsoleOutputCP();
    if (previa != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
      devolucion.pagina = true;
      devolucion.pagina_previa = previa;
    }
    SetConsoleCtrlHandler(al_interrumpir, TRUE);
  }
  ConsolaPrestada(const ConsolaPrestada&) = delete;
  ConsolaPrestada& operator=(const ConsolaPrestada&) = delete;
  ~ConsolaPrestada() {
    if (!hay_consola_) return;
    devuelve_consola();
    SetConsoleCtrlHandler(al_interrumpir, FALSE);
    devolucion = Devolucion{};
  }

 private:
  bool hay_consola_;
};

// A stream that the session cannot use from the start is reported as a
// failed read or write is, "<program>: <what failed>: <why>", and ends the
// session with status 1; true if it was so.
bool avisa_defecto(DWORD defecto, std::string_view flujo, std::string_view programa,
                   Destino& errores) {
  if (defecto == NO_ERROR) return false;
  char linea[detalle::max_linea_de_fallo];
  const std::string_view texto = detalle::linea_de_fallo(
      programa, {mensajes::error_al_preparar, flujo}, razon(defecto), linea);
  // Nothing is left to report a refused error stream to.
  static_cast<void>(detalle::entrega(errores, texto.data(), texto.size()));
  return true;
}

// A program started from the Explorer has a console window of its own,
// which closes the moment the program ends: after a failure the window
// waits for Enter (or for the user to close it), so that the message can be
// read. Where another process shares the console (cmd, PowerShell), or the
// input or the error stream is not the console, nothing waits. Typing left
// over from the session does not count.
void espera_si_ventana_propia() {
  DWORD procesos[2];
  if (GetConsoleProcessList(procesos, 2) != 1) return;
  const HANDLE teclado = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE pantalla = GetStdHandle(STD_ERROR_HANDLE);
  DWORD modo = 0;
  if (!es_consola(teclado, modo) || !es_consola(pantalla, modo)) return;
  FlushConsoleInputBuffer(teclado);
  const std::string_view pide = mensajes::pulse_intro;
  DWORD n = 0;
  if (!WriteFile(pantalla, pide.data(), static_cast<DWORD>(pide.size()), &n, nullptr)) return;
  for (;;) {
    wchar_t tecla[64];
    n = 0;
    if (!ReadConsoleW(teclado, tecla, static_cast<DWORD>(std::size(tecla)), &n, nullptr)) {
      if (GetLastError() == ERROR_OPERATION_ABORTED) continue;
      return;
    }
    if (std::find_if(tecla, tecla + n, [](wchar_t c) { return c == L'\r' || c == L'\n'; }) !=
        tecla + n)
      return;
  }
}

// A file the session writes besides its streams.
class Archivo final : public Destino {
 public:
  [[nodiscard]] Intento escribe(const char* datos, std::size_t n) override {
    for (;;) {
      DWORD escritos = 0;
      if (WriteFile(h_, datos, acota(n), &escritos, nullptr)) {
        if (escritos > 0) return {Intento::hecho, escritos};
        return {Intento::error, 0, {mensajes::razones::entrada_salida}};
      }
      if (GetLastError() != ERROR_OPERATION_ABORTED) return fallo();
    }
  }
  [[nodiscard]] bool recorta(std::size_t largo) override {
    LARGE_INTEGER hasta;
    hasta.QuadPart = static_cast<LONGLONG>(largo);
    return SetFilePointerEx(h_, hasta, nullptr, FILE_BEGIN) && SetEndOfFile(h_);
  }
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

Archivo archivos[2];

// A path given as UTF-8, as Windows takes it, in `ancha`; false if it does
// not fit or is no UTF-8.
bool a_ancho(const char* ruta, wchar_t* ancha, int tam) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, ruta, -1, ancha, tam) > 0;
}

// The command line as the system keeps it, in UTF-8: the C runtime's own
// arguments are in the ANSI code page, which cannot hold every name.
constexpr std::size_t tam_argumentos = 32768;
char argumentos_utf8[3 * tam_argumentos];
const char* punteros[1024];

}  // namespace

// Splits the command line as the C runtime does: white space between the
// arguments; inside double quotes it is the argument's own, and two quotes
// in a row there are one; backslashes stand for themselves but before a
// quote, where each pair is one backslash and an odd one makes the quote
// the argument's own. The program's name, first, ends at white space or at
// its closing quote.
void argumentos_del_sistema(int& argc, const char* const*& argv) {
  const wchar_t* c = GetCommandLineW();
  static wchar_t ancho[tam_argumentos];
  std::size_t usados = 0;
  std::size_t inicios[std::size(punteros)];
  std::size_t n = 0;
  const auto pon = [&](wchar_t x) {
    if (usados < tam_argumentos - 1) ancho[usados++] = x;
  };
  // The program's name.
  inicios[n++] = 0;
  if (*c == L'"') {
    for (++c; *c != L'\0' && *c != L'"'; ++c)
      pon(*c);
    if (*c == L'"') ++c;
  } else {
    for (; *c != L'\0' && *c != L' ' && *c != L'\t'; ++c)
      pon(*c);
  }
  pon(L'\0');
  for (;;) {
    while (*c == L' ' || *c == L'\t')
      ++c;
    if (*c == L'\0' || n == std::size(punteros)) break;
    inicios[n++] = usados;
    bool entre_comillas = false;
    for (; *c != L'\0' && (entre_comillas || (*c != L' ' && *c != L'\t')); ++c) {
      if (*c == L'\\') {
        std::size_t barras = 0;
        for (; *c == L'\\'; ++c)
          ++barras;
        if (*c != L'"') {
          for (; barras > 0; --barras)
            pon(L'\\');
          --c;
          continue;
        }
        for (std::size_t k = 0; k < barras / 2; ++k)
          pon(L'\\');
        if (barras % 2 == 1) {
          pon(L'"');
          continue;
        }
      }
      if (*c == L'"') {
        if (entre_comillas && c[1] == L'"') {
          pon(L'"');
          ++c;
        } else {
          entre_comillas = !entre_comillas;
        }
        continue;
      }
      pon(*c);
    }
    pon(L'\0');
  }
  // As UTF-8, each argument ended by its NUL; only a line whole in UTF-8
  // stands for the runtime's.
  std::size_t escritos = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const int r =
        WideCharToMultiByte(CP_UTF8, 0, ancho + inicios[k], -1, argumentos_utf8 + escritos,
                            static_cast<int>(sizeof argumentos_utf8 - escritos), nullptr, nullptr);
    if (r <= 0) return;
    punteros[k] = argumentos_utf8 + escritos;
    escritos += static_cast<std::size_t>(r);
  }
  argc = static_cast<int>(n);
  argv = punteros;
}

Destino* abre_archivo(const char* ruta, Razon& r) {
  Archivo* const libre =
      std::find_if(std::begin(archivos), std::end(archivos),
                   [](const Archivo& a) { return a.h_ == INVALID_HANDLE_VALUE; });
  if (libre == std::end(archivos)) {
    r = razon(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
  }
  static wchar_t ancha[tam_argumentos];
  if (!a_ancho(ruta, ancha, static_cast<int>(std::size(ancha)))) {
    r = razon(ERROR_INVALID_NAME);
    return nullptr;
  }
  // A folder would be refused only as access denied.
  const DWORD atributos = GetFileAttributesW(ancha);
  if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    r = {mensajes::razones::directorio};
    return nullptr;
  }
  const HANDLE h = CreateFileW(ancha, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    r = razon(GetLastError());
    return nullptr;
  }
  libre->h_ = h;
  return libre;
}

bool cierra_archivo(Destino& archivo, Razon& r) {
  Archivo& a = static_cast<Archivo&>(archivo);
  const HANDLE h = a.h_;
  a.h_ = INVALID_HANDLE_VALUE;
  if (CloseHandle(h)) return true;
  r = razon(GetLastError());
  return false;
}

bool renombra_archivo(const char* desde, const char* hacia, Razon& r) {
  static wchar_t ancha_desde[tam_argumentos];
  static wchar_t ancha_hacia[tam_argumentos];
  if (!a_ancho(desde, ancha_desde, static_cast<int>(std::size(ancha_desde))) ||
      !a_ancho(hacia, ancha_hacia, static_cast<int>(std::size(ancha_hacia)))) {
    r = razon(ERROR_INVALID_NAME);
    return false;
  }
  // Written through before it takes the other's place, as a rename on the
  // same volume is.
  if (MoveFileExW(ancha_desde, ancha_hacia, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  r = razon(GetLastError());
  return false;
}

void borra_archivo(const char* ruta) {
  static wchar_t ancha[tam_argumentos];
  if (a_ancho(ruta, ancha, static_cast<int>(std::size(ancha)))) static_cast<void>(DeleteFileW(ancha));
}

Clase clase_de(const char* ruta) {
  static wchar_t ancha[tam_argumentos];
  if (!a_ancho(ruta, ancha, static_cast<int>(std::size(ancha)))) return Clase::nada;
  const DWORD atributos = GetFileAttributesW(ancha);
  if (atributos == INVALID_FILE_ATTRIBUTES) return Clase::nada;
  if ((atributos & FILE_ATTRIBUTE_DIRECTORY) != 0) return Clase::carpeta;
  return (atributos & FILE_ATTRIBUTE_DEVICE) != 0 ? Clase::otra : Clase::archivo;
}

int ejecuta_en_flujos_estandar(const std::function<void()>& programa, const Opciones& opciones) {
  Entrada entrada;
  Salida salida(STD_OUTPUT_HANDLE, true);
  Salida errores(STD_ERROR_HANDLE, false);
  int estado = 1;
  {
    const ConsolaPrestada prestada(entrada.es_terminal() || salida.es_terminal() ||
                                   errores.es_terminal());
    const std::string_view p = opciones.programa;
    namespace m = mensajes;
    if (!avisa_defecto(entrada.defecto(), m::entrada_estandar, p, errores) &&
        !avisa_defecto(salida.defecto(), m::salida_estandar, p, errores) &&
        !avisa_defecto(errores.defecto(), m::salida_de_errores, p, errores))
      estado = ejecuta(programa, entrada, salida, errores, opciones);
  }
  if (estado == 1) espera_si_ventana_propia();
  return estado;
}

}  // namespace dialogo
