// The console streams of Windows on a console: what the screen shows, what
// typing gives, and the console handed back as it was found however the
// session ends. Needs a console of its own (under Wine, a pseudo-terminal
// gives one); without one every test is skipped. Typing is put into the
// console's input as key events, and the screen is read back cell by cell.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialogo.h"

using dialogo::Real;

// The slot through which this program calls SetConsoleMode.
using FijaModo = BOOL(WINAPI*)(HANDLE, DWORD);
extern "C" FijaModo ranura_fija_modo __asm__("__imp_SetConsoleMode");

namespace {

HANDLE abre(const wchar_t* nombre) {
  return CreateFileW(nombre, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}
HANDLE pantalla() {
  static const HANDLE h = abre(L"CONOUT$");
  return h;
}
HANDLE teclado() {
  static const HANDLE h = abre(L"CONIN$");
  return h;
}

DWORD modo(HANDLE h) {
  DWORD m = 0;
  GetConsoleMode(h, &m);
  return m;
}

CONSOLE_SCREEN_BUFFER_INFO info() {
  CONSOLE_SCREEN_BUFFER_INFO i{};
  GetConsoleScreenBufferInfo(pantalla(), &i);
  return i;
}

// Row `y` of the screen buffer, without its trailing blanks.
std::wstring fila(SHORT y) {
  std::vector<wchar_t> celdas(static_cast<std::size_t>(info().dwSize.X));
  DWORD n = 0;
  ReadConsoleOutputCharacterW(pantalla(), celdas.data(), static_cast<DWORD>(celdas.size()),
                              COORD{0, y}, &n);
  std::wstring texto(celdas.data(), n);
  texto.erase(texto.find_last_not_of(L' ') + 1);
  return texto;
}

// Types `teclas` as from the keyboard; '\r' is the Enter key.
void teclea(const std::wstring& teclas) {
  std::vector<INPUT_RECORD> eventos;
  for (const wchar_t c : teclas) {
    for (const BOOL abajo : {TRUE, FALSE}) {
      INPUT_RECORD e{};
      e.EventType = KEY_EVENT;
      e.Event.KeyEvent.bKeyDown = abajo;
      e.Event.KeyEvent.wRepeatCount = 1;
      e.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
      e.Event.KeyEvent.uChar.UnicodeChar = c;
      eventos.push_back(e);
    }
  }
  DWORD n = 0;
  ASSERT_TRUE(
      WriteConsoleInputW(teclado(), eventos.data(), static_cast<DWORD>(eventos.size()), &n));
  ASSERT_EQ(n, eventos.size());
}

// What a program alone on its console asks after a failure.
const std::wstring pide_intro = L"Pulse Intro para cerrar la ventana.";

// The row the cursor is on shows `texto`.
bool en_el_cursor(const std::wstring& texto) {
  return fila(info().dwCursorPosition.Y).find(texto) != std::wstring::npos;
}

// A user who presses Enter once the request to close the window shows, on a
// thread of its own, and gives up after ten seconds. `tecleado` says whether
// Enter was pressed, and is set before it is.
class IntroAlPedirlo {
 public:
  IntroAlPedirlo()
      : hilo_([this] {
          for (int k = 0; k < 1000 && !fin_; ++k) {
            if (en_el_cursor(pide_intro)) {
              tecleado_ = true;
              teclea(L"\r");
              return;
            }
            Sleep(10);
          }
        }) {}
  IntroAlPedirlo(const IntroAlPedirlo&) = delete;
  IntroAlPedirlo& operator=(const IntroAlPedirlo&) = delete;
  ~IntroAlPedirlo() {
    fin_ = true;
    hilo_.join();
  }
  bool tecleado() const { return tecleado_; }

 private:
  std::atomic<bool> fin_{false};
  std::atomic<bool> tecleado_{false};
  std::thread hilo_;
};

FijaModo fija_modo_real = nullptr;

BOOL WINAPI fija_modo_sin_codigos(HANDLE h, DWORD m) {
  if ((m & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return fija_modo_real(h, m);
}

// While it lives, the console refuses virtual-terminal processing.
class ConsolaSinCodigos {
 public:
  ConsolaSinCodigos() {
    fija_modo_real = ranura_fija_modo;
    cambia(fija_modo_sin_codigos);
  }
  ~ConsolaSinCodigos() { cambia(fija_modo_real); }
  ConsolaSinCodigos(const ConsolaSinCodigos&) = delete;
  ConsolaSinCodigos& operator=(const ConsolaSinCodigos&) = delete;

 private:
  static void cambia(FijaModo f) {
    DWORD antes = 0;
    VirtualProtect(&ranura_fija_modo, sizeof ranura_fija_modo, PAGE_READWRITE, &antes);
    ranura_fija_modo = f;
    VirtualProtect(&ranura_fija_modo, sizeof ranura_fija_modo, antes, &antes);
  }
};

// A code page that is not UTF-8, as a Western European console has.
constexpr UINT pagina_de_prueba = 850;

// Each test starts from a console in that page, without virtual-terminal
// processing, with nothing typed, and leaves it as it found it.
class Consola : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD m = 0;
    if (!GetConsoleMode(pantalla(), &m) || !GetConsoleMode(teclado(), &m))
      GTEST_SKIP() << "no console";
    pagina_ = GetConsoleOutputCP();
    modo_pantalla_ = modo(pantalla());
    modo_teclado_ = modo(teclado());
    ASSERT_TRUE(SetConsoleOutputCP(pagina_de_prueba));
    ASSERT_TRUE(SetConsoleMode(pantalla(), modo_pantalla_ & ~ENABLE_VIRTUAL_TERMINAL_PROCESSING));
    FlushConsoleInputBuffer(teclado());
  }
  void TearDown() override {
    if (pagina_ == 0) return;
    SetConsoleOutputCP(pagina_);
    SetConsoleMode(pantalla(), modo_pantalla_);
    SetConsoleMode(teclado(), modo_teclado_);
    FlushConsoleInputBuffer(teclado());
  }

  UINT pagina_ = 0;
  DWORD modo_pantalla_ = 0;
  DWORD modo_teclado_ = 0;
};

// The session shows UTF-8 on a console with virtual-terminal processing on,
// and gives back the code page and the modes it found, whether the program
// ends by itself, by the end of the input or by a fault.
TEST_F(Consola, HandedBackHoweverTheSessionEnds) {
  const struct {
    const char* como;
    const wchar_t* teclas;
    int estado;
  } casos[] = {
      {"exit choice", L"", 0},
      {"end of input", L"\x1a\r", 0},
      {"fault", L"0\r", 1},
  };
  const DWORD pantalla_antes = modo(pantalla());
  const DWORD teclado_antes = modo(teclado());
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.como);
    teclea(caso.teclas);
    UINT pagina_durante = 0;
    DWORD pantalla_durante = 0;
    Real x, y;
    // A failure in a console of its own waits for Enter.
    std::optional<IntroAlPedirlo> usuario;
    if (caso.estado == 1) usuario.emplace();
    const int estado = dialogo::ejecuta_en_flujos_estandar([&] {
      pagina_durante = GetConsoleOutputCP();
      pantalla_durante = modo(pantalla());
      if (*caso.teclas == L'\0') return;
      dialogo::muestra("Dato :", 1);
      dialogo::lee_real(x);
      y = 1.0 / x;
    });
    usuario.reset();
    EXPECT_EQ(estado, caso.estado);
    EXPECT_EQ(pagina_durante, static_cast<UINT>(CP_UTF8));
    EXPECT_NE(pantalla_durante & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
    EXPECT_EQ(GetConsoleOutputCP(), pagina_de_prueba);
    EXPECT_EQ(modo(pantalla()), pantalla_antes);
    EXPECT_EQ(modo(teclado()), teclado_antes);
  }
}

// The accents reach the screen as the characters they are, also when a
// character is split between two writes (the output buffer holds 65536
// bytes, and carriage returns fill it without moving off the line).
TEST_F(Consola, AccentsShowAsWritten) {
  const struct {
    std::string texto;
    const wchar_t* fila;
  } casos[] = {
      {"Válido: ñ, 20°, ¿sí?\n", L"Válido: ñ, 20°, ¿sí?"},
      {std::string(65535, '\r') + "á\n", L"á"},
      {std::string(65534, '\r') + "¿€?\n", L"¿€?"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.texto.substr(caso.texto.find_first_not_of('\r')));
    const int estado = dialogo::ejecuta_en_flujos_estandar([&] { dialogo::muestra(caso.texto, 0); });
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(fila(static_cast<SHORT>(info().dwCursorPosition.Y - 1)), caso.fila);
  }
}

// `limpia` on a console writes the clearing codes, once the session has
// turned virtual-terminal processing on, right after what came before. A
// console that acts on them (Windows 10 and later) is blank with the cursor
// home; one that shows them as text (Wine's) has them on the row, between
// the earlier text and the later. A console whose TERM says dumb gets none.
TEST_F(Consola, ClearsTheScreenUnlessTermIsDumb) {
  const auto escribe_y_limpia = [] {
    dialogo::muestra("uno\ndos\ntres\n", 0);
    dialogo::limpia();
    dialogo::muestra("X", 0);
  };
  EXPECT_EQ(dialogo::ejecuta_en_flujos_estandar(escribe_y_limpia), 0);
  const CONSOLE_SCREEN_BUFFER_INFO i = info();
  const SHORT y = i.dwCursorPosition.Y;
  if (fila(y) == L"\x1b[H\x1b[2JX") {
    EXPECT_EQ(fila(static_cast<SHORT>(y - 1)), L"tres");
  } else {
    const SHORT arriba = i.srWindow.Top;
    EXPECT_EQ(i.dwCursorPosition.X, 1);
    EXPECT_EQ(y, arriba);
    EXPECT_EQ(fila(arriba), L"X");
    std::wstring resto;
    for (SHORT k = static_cast<SHORT>(arriba + 1); k <= i.srWindow.Bottom; ++k)
      resto += fila(k);
    EXPECT_EQ(resto, L"");
  }

  const char* const term = std::getenv("TERM");
  const std::string previo = term != nullptr ? term : "";
  ASSERT_EQ(_putenv_s("TERM", "dumb"), 0);
  EXPECT_EQ(dialogo::ejecuta_en_flujos_estandar(escribe_y_limpia), 0);
  ASSERT_EQ(_putenv_s("TERM", previo.c_str()), 0);
  const SHORT z = info().dwCursorPosition.Y;
  EXPECT_EQ(fila(z), L"X");
  EXPECT_EQ(fila(static_cast<SHORT>(z - 1)), L"tres");
}

// A console that refuses virtual-terminal processing, as those before
// Windows 10 do, is cleared through the console itself: what was written
// before `limpia` is on the screen first and then blanked, and what follows
// starts at the top left. The session's calls to SetConsoleMode go through
// this program's import slot, so swapping the slot makes the console refuse.
TEST_F(Consola, ClearedThroughTheConsoleWhereCodesAreRefused) {
  const auto escribe_y_limpia = [] {
    dialogo::muestra("uno\ndos\ntres\n", 0);
    dialogo::limpia();
    dialogo::muestra("X", 0);
  };
  {
    const ConsolaSinCodigos antigua;
    EXPECT_EQ(dialogo::ejecuta_en_flujos_estandar(escribe_y_limpia), 0);
  }
  const CONSOLE_SCREEN_BUFFER_INFO i = info();
  EXPECT_EQ(i.dwCursorPosition.X, 1);
  EXPECT_EQ(i.dwCursorPosition.Y, 0);
  EXPECT_EQ(fila(0), L"X");
  std::wstring resto;
  for (SHORT k = 1; k < i.dwSize.Y; ++k)
    resto += fila(k);
  EXPECT_EQ(resto, L"");
  EXPECT_EQ(modo(pantalla()) & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
}

// What is typed: numbers on a line, Ctrl-Z then Enter as the end of the
// input (what stands before it on its line is still read), non-ASCII and
// other invalid entries, and a line longer than one read of the console.
TEST_F(Consola, TypedInput) {
  std::wstring larga;
  for (int k = 0; k < 2100; ++k)
    larga += L"1 ";
  const struct {
    const char* como;
    std::wstring teclas;
    int lecturas;
    int leidas;
    float suma;
  } casos[] = {
      {"two on one line", L"12 7.5\r", 2, 2, 19.5f},
      {"Ctrl-Z first", L"\x1a\r", 2, 0, 0.0f},
      {"Ctrl-Z after a number", L"7\x1a\r", 2, 1, 7.0f},
      {"Ctrl-Z on a later line", L"7\r\x1a\r", 2, 1, 7.0f},
      {"decimal comma", L"3,7\r4\r5\r", 2, 2, 9.0f},
      {"non-ASCII", L"ñ5\r4\r5 €\r6\r", 3, 3, 15.0f},
      {"long line", larga + L"\r", 2100, 2100, 2100.0f},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.como);
    FlushConsoleInputBuffer(teclado());
    teclea(caso.teclas);
    int leidas = 0;
    float suma = 0.0f;
    const int estado = dialogo::ejecuta_en_flujos_estandar([&] {
      Real x;
      for (int k = 0; k < caso.lecturas; ++k) {
        dialogo::lee_real(x);
        suma += x.simple();
        ++leidas;
      }
    });
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(leidas, caso.leidas);
    EXPECT_EQ(suma, caso.suma);
  }
}

// A console left without line input and echo by an earlier program is read
// a line at a time during the session, and left so afterwards.
TEST_F(Consola, InputModeIsHandedBack) {
  ASSERT_TRUE(SetConsoleMode(teclado(), ENABLE_PROCESSED_INPUT));
  teclea(L"5\r");
  DWORD durante = 0;
  Real x;
  const int estado = dialogo::ejecuta_en_flujos_estandar([&] {
    durante = modo(teclado());
    dialogo::lee_real(x);
  });
  EXPECT_EQ(estado, 0);
  EXPECT_EQ(x.simple(), 5.0f);
  EXPECT_EQ(durante & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT),
            ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  EXPECT_EQ(modo(teclado()), static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
}

const char* const sesion_sin_fin = "--sesion-sin-fin";
const char* const sesion_con_falla = "--sesion-con-falla";

// Reads a number and divides by it, as a program's calculation does.
int divide_por_lo_leido() {
  return dialogo::ejecuta_en_flujos_estandar([] {
    Real x, y;
    dialogo::muestra("Dato :", 1);
    dialogo::lee_real(x);
    y = 1.0 / x;
  });
}

// Starts this program again with `opcion`, on this console.
PROCESS_INFORMATION lanza_otra_vez(const char* opcion) {
  wchar_t yo[MAX_PATH];
  PROCESS_INFORMATION pi{};
  EXPECT_GT(GetModuleFileNameW(nullptr, yo, MAX_PATH), 0u);
  std::wstring linea = L"\"" + std::wstring(yo) + L"\" ";
  for (const char* c = opcion; *c != '\0'; ++c)
    linea += static_cast<wchar_t>(*c);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  EXPECT_TRUE(
      CreateProcessW(yo, linea.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  return pi;
}

// Alone on its console, as a program started from the Explorer is, a
// session that fails asks for Enter and waits for it, also when more was
// typed ahead; one that ends well does not ask. A program that shares its
// console, as one started from cmd does, ends at once after a failure.
TEST_F(Consola, AFailureWaitsForEnterOnlyInAWindowOfItsOwn) {
  DWORD procesos[2];
  ASSERT_EQ(GetConsoleProcessList(procesos, 2), 1u) << "this test needs a console of its own";
  const struct {
    const char* como;
    const wchar_t* teclas;
    int estado;
  } casos[] = {
      {"fault", L"0\r", 1},
      {"fault, Enter typed ahead", L"0\r\r\r", 1},
      {"end of input", L"\x1a\r", 0},
      {"answer", L"4\r", 0},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.como);
    FlushConsoleInputBuffer(teclado());
    teclea(caso.teclas);
    std::optional<IntroAlPedirlo> usuario;
    if (caso.estado == 1) usuario.emplace();
    EXPECT_EQ(divide_por_lo_leido(), caso.estado);
    if (usuario) {
      EXPECT_TRUE(usuario->tecleado());
      EXPECT_EQ(fila(static_cast<SHORT>(info().dwCursorPosition.Y - 1)), pide_intro);
    } else {
      EXPECT_FALSE(en_el_cursor(pide_intro));
      EXPECT_NE(fila(static_cast<SHORT>(info().dwCursorPosition.Y - 1)), pide_intro);
    }
  }

  SCOPED_TRACE("sharing the console");
  FlushConsoleInputBuffer(teclado());
  teclea(L"0\r");
  const PROCESS_INFORMATION pi = lanza_otra_vez(sesion_con_falla);
  ASSERT_NE(pi.hProcess, nullptr);
  const DWORD espera = WaitForSingleObject(pi.hProcess, 10000);
  if (espera != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
  EXPECT_EQ(espera, WAIT_OBJECT_0);
  DWORD salida = 0;
  GetExitCodeProcess(pi.hProcess, &salida);
  EXPECT_EQ(salida, 1u);
  EXPECT_FALSE(en_el_cursor(pide_intro));
  EXPECT_NE(fila(static_cast<SHORT>(info().dwCursorPosition.Y - 1)), pide_intro);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

// A session in a process of its own that waits for input, interrupted by
// Ctrl-C: the process ends as Ctrl-C ends a console program, and the code
// page it set is back.
TEST_F(Consola, CtrlCEndsTheProgramAndHandsTheConsoleBack) {
  const PROCESS_INFORMATION pi = lanza_otra_vez(sesion_sin_fin);
  ASSERT_NE(pi.hProcess, nullptr);
  // The session has begun once the page is UTF-8.
  for (int k = 0; k < 1000 && GetConsoleOutputCP() != CP_UTF8; ++k)
    Sleep(10);
  EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
  Sleep(100);
  // This process ignores the Ctrl-C it sends to the whole console.
  SetConsoleCtrlHandler(nullptr, TRUE);
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  const DWORD espera = WaitForSingleObject(pi.hProcess, 10000);
  SetConsoleCtrlHandler(nullptr, FALSE);
  if (espera != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
  EXPECT_EQ(espera, WAIT_OBJECT_0);
  DWORD salida = 0;
  GetExitCodeProcess(pi.hProcess, &salida);
  EXPECT_EQ(salida, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
  EXPECT_EQ(GetConsoleOutputCP(), pagina_de_prueba);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], sesion_con_falla) == 0) return divide_por_lo_leido();
  if (argc > 1 && std::strcmp(argv[1], sesion_sin_fin) == 0) {
    return dialogo::ejecuta_en_flujos_estandar([] {
      Real x;
      for (;;) {
        dialogo::muestra("\nDato :", 1);
        dialogo::lee_real(x);
      }
    });
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
