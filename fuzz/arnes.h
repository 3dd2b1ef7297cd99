// Runs one whole session in process on the fuzzer's bytes, under the stream
// behaviour its first two bytes choose, and checks what must hold for any
// input:
// - the session ends with status 0 or 1, and the error stream carries only
//   the defined messages, those of a failed read or write headed by the
//   program's name as its command line gives it; a fault, a failed read or a
//   failed write only with status 1, and nothing after them but the fault or
//   the failed read that a refused flush was reporting;
// - how the input arrives does not matter: the same input all at once, in
//   other pieces, busy or not, with a slow output or not, gives the same
//   output, error stream and status;
// - under a disk limit the output is the first bytes of the unlimited
//   session's, up to the limit, and a session that had more to write ends
//   with a write failure;
// - the same session with the working holds as comprueba_desarrollo.h
//   checks it, with or without the echo, under the same stream behaviour,
//   and without its lines is the session without it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "comprueba_desarrollo.h"
#include "dialogo.h"
#include "flujo_memoria.h"

namespace arnes {

// The complete steps of the working that the last session's check went
// through: what alcance.cpp reports of each seed.
inline long pasos_comprobados = 0;

inline constexpr std::string_view aviso = "Valor no válido: escriba un número.";
inline constexpr std::string_view error_escritura =
    "error de escritura en la salida estándar: no queda espacio en el dispositivo";
inline constexpr std::string_view error_lectura =
    "error de lectura en la entrada estándar: error de entrada/salida";

inline bool es_fallo(std::string_view linea) {
  return linea == "Floating point error: Divide by 0." ||
         linea == "Floating point error: Domain." || linea == "Floating point error: Overflow." ||
         linea == "Floating point error: Denormal." || linea == "sqrt: DOMAIN error";
}

// Ends the run on what a check found wrong, saying what it was.
inline void falla_si(const std::string& que) {
  if (que.empty()) return;
  std::fprintf(stderr, "%s\n", que.c_str());
  std::abort();
}

// Input that, with `falla`, fails instead of ending once its bytes are out.
class Fuente final : public dialogo::Fuente {
 public:
  Fuente(std::string_view datos, std::size_t trozo, bool ocupada, bool falla)
      : memoria_(datos, trozo, ocupada), falla_(falla) {}
  dialogo::Intento lee(char* destino, std::size_t n) override {
    const dialogo::Intento r = memoria_.lee(destino, n);
    if (r.estado == dialogo::Intento::fin && falla_)
      return {dialogo::Intento::error, 0, {"error de entrada/salida"}};
    return r;
  }

 private:
  dialogo::FuenteMemoria memoria_;
  bool falla_;
};

// How the streams behave in one run.
struct Modo {
  std::size_t trozo = 65536;  // the input's largest piece
  bool ocupada = false;       // every other read finds nothing ready
  std::size_t lenta = 0;      // the output takes this many bytes a time, busy every other
  bool falla = false;         // the input fails at its end
  std::size_t limite = std::string::npos;  // the disk's room
  bool eco = false;
  bool desarrollo = false;
};

struct Corrida {
  int estado = 0;
  std::string salida, errores;
};

inline Corrida corre(const std::function<void()>& programa, std::string_view nombre,
                     std::string_view entrada, const Modo& modo) {
  Corrida r;
  Fuente fuente(entrada, modo.trozo, modo.ocupada, modo.falla);
  dialogo::DestinoMemoria destino(r.salida, modo.limite, modo.lenta);
  dialogo::DestinoMemoria error(r.errores);
  dialogo::Opciones opciones;
  opciones.eco = modo.eco;
  opciones.programa = nombre;
  opciones.desarrollo = modo.desarrollo;
  r.estado = dialogo::ejecuta(programa, fuente, destino, error, opciones);
  return r;
}

inline std::vector<std::string_view> lineas_de(std::string_view t) {
  std::vector<std::string_view> r;
  while (!t.empty()) {
    const std::size_t fin = t.find('\n');
    if (fin == std::string_view::npos) falla_si("an error line without its line break");
    r.push_back(t.substr(0, fin));
    t.remove_prefix(fin + 1);
  }
  return r;
}

// What ends a session, from its error stream: nothing, a fault, a read
// error, a write error, or a write error followed by the fault or read error
// whose flush it was; the warnings before it are counted.
struct Final {
  std::size_t avisos = 0;
  std::vector<std::string_view> lineas;
};

inline Final final_de(const Corrida& r, std::string_view nombre) {
  const std::string escritura = std::string(nombre) + ": " + std::string(error_escritura);
  const std::string lectura = std::string(nombre) + ": " + std::string(error_lectura);
  Final f;
  for (const std::string_view linea : lineas_de(r.errores)) {
    if (linea == aviso && f.lineas.empty()) {
      ++f.avisos;
      continue;
    }
    f.lineas.push_back(linea);
  }
  const std::size_t k = f.lineas.size();
  if (r.estado != 0 && r.estado != 1) falla_si("status " + std::to_string(r.estado));
  if (k == 0 && r.estado != 0) falla_si("status 1 with nothing on the error stream");
  if (k > 0 && r.estado != 1) falla_si("status 0 after " + std::string(f.lineas[0]));
  if (k > 2) falla_si("more than two lines end the session");
  if (k == 1 && !es_fallo(f.lineas[0]) && f.lineas[0] != escritura && f.lineas[0] != lectura)
    falla_si("not a message of the session's: " + std::string(f.lineas[0]));
  if (k == 2 && (f.lineas[0] != escritura || (!es_fallo(f.lineas[1]) && f.lineas[1] != lectura)))
    falla_si("not a write error and what its flush reported: " + std::string(f.lineas[0]) +
             " / " + std::string(f.lineas[1]));
  return f;
}

inline void iguales(const Corrida& a, const Corrida& b, const char* que) {
  if (a.estado != b.estado) falla_si(std::string(que) + " changes the status");
  if (a.errores != b.errores) falla_si(std::string(que) + " changes the error stream");
  if (a.salida != b.salida) falla_si(std::string(que) + " changes the output");
}

// Whether `con`, a session's output with the working, is `sin`, the same
// session's without it, with blocks of working lines put in. A block goes
// in at the start of a line, or where the program's line ends, or, when the
// steps held on one line outgrow their room, in the middle of it: so on
// each side of a block the line breaks next to it (one or two) may be the
// program's or the block's, and `sin` has between none and that many there.
// Everything else must be the same bytes.
inline std::string con_bloques(std::string_view con, std::string_view sin) {
  std::vector<std::string_view> trozos;  // `con` less the blocks and the line breaks beside them
  std::vector<int> saltos;               // the line breaks beside each block
  std::size_t desde = 0, p = 0;
  while (p < con.size()) {
    std::size_t fin = con.find('\n', p);
    if (fin == std::string_view::npos) fin = con.size();
    if (!comprueba_desarrollo::es_del_desarrollo(con.substr(p, fin - p))) {
      p = fin + 1;
      continue;
    }
    int k = 0;
    std::size_t hasta = p;
    if (hasta > desde && con[hasta - 1] == '\n') {
      --hasta;
      ++k;
    }
    trozos.push_back(con.substr(desde, hasta - desde));
    // The block's other lines, up to the first that is the program's.
    while (fin < con.size()) {
      const std::size_t otra = con.find('\n', fin + 1);
      const std::size_t fin_otra = otra == std::string_view::npos ? con.size() : otra;
      if (!comprueba_desarrollo::es_del_desarrollo(con.substr(fin + 1, fin_otra - fin - 1))) break;
      fin = fin_otra;
    }
    if (fin < con.size()) ++k;
    saltos.push_back(k);
    desde = p = std::min(fin + 1, con.size());
  }
  trozos.push_back(con.substr(desde));
  // Matched from the start: each piece where the last left off, after none
  // to `saltos` line breaks; where a piece fails to match is noted once.
  std::vector<std::vector<std::size_t>> fallidas(trozos.size());
  std::size_t mas_lejos = 0;
  const std::function<bool(std::size_t, std::size_t)> casa = [&](std::size_t i, std::size_t en) {
    if (std::find(fallidas[i].begin(), fallidas[i].end(), en) != fallidas[i].end()) return false;
    bool bien = sin.substr(en, trozos[i].size()) == trozos[i];
    if (bien) {
      const std::size_t tras = en + trozos[i].size();
      mas_lejos = std::max(mas_lejos, tras);
      bien = i + 1 == trozos.size() && tras == sin.size();
      for (int c = 0; !bien && i + 1 < trozos.size() && c <= saltos[i]; ++c) {
        if (c > 0 && (tras + c > sin.size() || sin[tras + c - 1] != '\n')) break;
        bien = casa(i + 1, tras + c);
      }
    }
    if (!bien) fallidas[i].push_back(en);
    return bien;
  };
  if (casa(0, 0)) return {};
  return "without its working lines the output differs from the one without the working, "
         "near byte " + std::to_string(mas_lejos) + " of it";
}

// `limitada`, run with the disk's room `limite`, against `libre`, the same
// run without it.
inline void bajo_limite(const Corrida& limitada, const Corrida& libre, std::size_t limite,
                        std::string_view nombre) {
  if (libre.salida.size() <= limite) return iguales(limitada, libre, "a disk limit it fits in");
  if (limitada.salida != std::string_view(libre.salida).substr(0, limite))
    falla_si("under a disk limit the output is not the first bytes of the unlimited one");
  const Final f = final_de(limitada, nombre), g = final_de(libre, nombre);
  const std::string escritura = std::string(nombre) + ": " + std::string(error_escritura);
  if (f.lineas.empty() || f.lineas[0] != escritura)
    falla_si("a session with more to write than the disk takes ends without a write error");
  if (f.avisos > g.avisos) falla_si("more warnings under a disk limit than without it");
  if (f.lineas.size() == 2 && (g.lineas.empty() || f.lineas[1] != g.lineas.back()))
    falla_si("under a disk limit the session ends on what it did not end on without it");
}

// The first two bytes choose how the streams behave, so that the fuzzer
// explores tokens straddling reads, streams that are not ready, a failing
// input, a full disk and the echo; the rest is the input.
//   byte 0: bits 0-3 the input's piece size (15: all at once), bit 4 a busy
//           input, bit 5 the echo, bit 6 a slow output, bit 7 a failing input
//   byte 1: below 32, the output refuses bytes past 128 times its value
// `nombre` is the program's name, as its command line gives it.
inline int sesion(const std::function<void()>& programa, std::string_view nombre,
                  const std::uint8_t* datos, std::size_t n) {
  const std::uint8_t modo = n > 0 ? datos[0] : 0;
  const std::uint8_t disco = n > 1 ? datos[1] : 0xff;
  const std::size_t salto = std::min<std::size_t>(n, 2);
  const std::string_view entrada(reinterpret_cast<const char*>(datos) + salto, n - salto);
  Modo pedido;
  pedido.trozo = (modo & 15) == 15 ? 65536 : 1 + (modo & 15);
  pedido.ocupada = (modo & 16) != 0;
  pedido.eco = (modo & 32) != 0;
  pedido.lenta = (modo & 64) != 0 ? 1 + (modo & 3) : 0;
  pedido.falla = (modo & 128) != 0;
  if (disco < 32) pedido.limite = static_cast<std::size_t>(disco) * 128;

  pasos_comprobados = 0;
  const Corrida r = corre(programa, nombre, entrada, pedido);
  final_de(r, nombre);

  // The same input all at once to a fast output with room for it; where
  // the run asked for was that too, or had a disk limit, also in other
  // pieces than those asked for, busy where they were not, to an output
  // slow where it was fast.
  Modo libre = pedido;
  libre.trozo = 65536;
  libre.ocupada = false;
  libre.lenta = 0;
  libre.limite = std::string::npos;
  const Corrida c = corre(programa, nombre, entrada, libre);
  const bool como_libre = pedido.trozo == libre.trozo && !pedido.ocupada && pedido.lenta == 0;
  if (como_libre || pedido.limite != std::string::npos) {
    Modo otro = libre;
    otro.trozo = pedido.trozo == 1 ? 3 : 1;
    otro.ocupada = !pedido.ocupada;
    otro.lenta = pedido.lenta == 0 ? 2 : 0;
    iguales(corre(programa, nombre, entrada, otro), c, "another piece size and pace");
  }
  if (pedido.limite == std::string::npos) {
    iguales(r, c, "the pieces and pace of the streams");
  } else {
    bajo_limite(r, c, pedido.limite, nombre);
  }

  // The working, in the pieces and pace asked for: the same status and
  // error stream, each of its lines evaluating to its result, and the same
  // bytes once its own lines are left out; under the disk limit, the first
  // bytes of its unlimited output.
  Modo con = pedido;
  con.desarrollo = true;
  con.limite = std::string::npos;
  const Corrida w = corre(programa, nombre, entrada, con);
  if (w.estado != c.estado) falla_si("the working changes the status");
  if (w.errores != c.errores) falla_si("the working changes the error stream");
  comprueba_desarrollo::Cuenta cuenta;
  falla_si(comprueba_desarrollo::salida(w.salida, w.errores, &cuenta));
  pasos_comprobados = cuenta.lineas - cuenta.cortados;
  falla_si(con_bloques(w.salida, c.salida));
  if (pedido.limite != std::string::npos) {
    con.limite = pedido.limite;
    bajo_limite(corre(programa, nombre, entrada, con), w, pedido.limite, nombre);
  }
  return 0;
}

}  // namespace arnes
