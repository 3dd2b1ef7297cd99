// The extended type against the x87 unit: the bytes are a program of
// operations on eight registers, every operation done by both and compared
// bit for bit. Operands come from the bytes as raw fields (made zero or
// normal), the second one's exponent also as a difference from the first's
// (the gaps near 64 decide sticky bits), from a register, or from a register
// nudged by a few units of its last place or a few places of exponent, so
// that ties and near ties come up.
// Where the type does not model a result (outside the normal extended range,
// an invalid operand) it must end the session with the fault the unit would
// raise; that is checked in a session of its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tests/numeros/generadores.h"
#include "../tests/numeros/motor_nativo.h"
#include "../tests/numeros/motor_propio.h"
#include "dialogo.h"
#include "flujo_memoria.h"

#if PRUEBA_HAY_X87

namespace {

using prueba::Caso;
using prueba::Resultado;
using prueba::Tipo;
using prueba::X80;

class Lector {
 public:
  Lector(const std::uint8_t* datos, std::size_t n) : p_(datos), fin_(datos + n) {}
  [[nodiscard]] bool queda(std::size_t n) const { return static_cast<std::size_t>(fin_ - p_) >= n; }
  std::uint64_t lee(std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n && p_ < fin_; ++i)
      v |= std::uint64_t{*p_++} << (8 * i);
    return v;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* fin_;
};

// A zero or a normal number from any fields.
X80 modela(X80 x) {
  const int campo = x.se & 0x7fff;
  if (campo == 0) return prueba::cero(prueba::negativo(x));
  if (campo == 0x7fff) x.se = static_cast<std::uint16_t>(x.se - 1);
  x.m |= prueba::bit_alto;
  return x;
}

// An operand; `primero` is the operation's first one, for the second.
X80 operando(Lector& l, const X80 (&registros)[8], const X80* primero) {
  const auto modo = l.lee(1);
  switch (modo % 4) {
    case 0: {
      const auto m = l.lee(8);
      return modela(X80{static_cast<std::uint16_t>(l.lee(2)), m});
    }
    case 1: {
      const auto m = l.lee(8);
      // The sign, and -128 to 127 places from the first operand's exponent.
      const auto signo_diferencia = l.lee(2);
      if (primero == nullptr || prueba::es_cero(*primero)) return modela(X80{0x3fff, m});
      const int campo = (primero->se & 0x7fff) + static_cast<int>(signo_diferencia & 0xff) - 128;
      if (campo < 1 || campo > 0x7ffe) return modela(X80{0x3fff, m});
      return modela(X80{static_cast<std::uint16_t>((signo_diferencia & 0x100) << 7 | campo), m});
    }
    case 2:
      return registros[(modo >> 2) % 8];
    default: {
      // Nudged: exponent by -8..7 places, significand by -8..7 units.
      X80 x = registros[(modo >> 2) % 8];
      if (prueba::es_cero(x)) return x;
      const auto cambio = l.lee(1);
      const int de = static_cast<int>(cambio & 15) - 8;
      const int dm = static_cast<int>(cambio >> 4) - 8;
      const int campo = (x.se & 0x7fff) + de;
      if (campo < 1 || campo > 0x7ffe) return x;
      x.se = static_cast<std::uint16_t>((x.se & 0x8000) | campo);
      x.m += static_cast<std::uint64_t>(static_cast<std::int64_t>(dm));
      return modela(x);
    }
  }
}

[[noreturn]] void distinto(const Caso& c, Resultado nativo, Resultado propio, const char* que) {
  std::fprintf(stderr,
               "%s: tipo %d, %04x:%016llx %04x:%016llx (%016llx): x87 %04x:%016llx, "
               "propio %04x:%016llx\n",
               que, static_cast<int>(c.tipo), c.a.se, static_cast<unsigned long long>(c.a.m),
               c.b.se, static_cast<unsigned long long>(c.b.m),
               static_cast<unsigned long long>(c.entrada), nativo.se,
               static_cast<unsigned long long>(nativo.m), propio.se,
               static_cast<unsigned long long>(propio.m));
  std::abort();
}

// The fault the unit's result calls for, or null when the type must return
// it. `o_ninguno`: the type may also return the unit's result (a result
// rounded up to the least normal number from below it).
const char* fallo_esperado(const Caso& c, Resultado r, bool& o_ninguno) {
  o_ninguno = false;
  const int campo = r.se & 0x7fff;
  switch (c.tipo) {
    case Tipo::cociente:
      if (prueba::es_cero(c.b)) return prueba::es_cero(c.a) ? "Domain" : "Divide by 0";
      break;
    case Tipo::raiz:
      if (prueba::negativo(c.a) && !prueba::es_cero(c.a)) return "Domain";
      break;
    case Tipo::de_binario32:
    case Tipo::de_binario64: {
      const bool simple = c.tipo == Tipo::de_binario32;
      const std::uint64_t exponente = simple ? 0x7f800000u : 0x7ff0000000000000u;
      const std::uint64_t fraccion = simple ? 0x007fffffu : 0x000fffffffffffffu;
      if ((c.entrada & exponente) == exponente)
        return (c.entrada & fraccion) != 0 ? "Domain" : "Overflow";
      return nullptr;
    }
    case Tipo::a_binario32:
    case Tipo::a_binario64:
    case Tipo::comparacion:
      return nullptr;
    default:
      break;
  }
  if (campo == 0x7fff) return "Overflow";
  if (campo == 0 && r.m != 0) return "Denormal";
  // A zero from nonzero factors underflowed.
  if (prueba::es_cero(r) && (c.tipo == Tipo::producto || c.tipo == Tipo::cociente) &&
      !prueba::es_cero(c.a) && !prueba::es_cero(c.b))
    return "Denormal";
  if (campo == 1 && r.m == prueba::bit_alto) {
    o_ninguno = true;
    return "Denormal";
  }
  return nullptr;
}

void compara(const Caso& c) {
  const Resultado r = prueba::aplica(prueba::MotorNativo{}, c);
  bool o_ninguno = false;
  const char* fallo = fallo_esperado(c, r, o_ninguno);
  if (fallo == nullptr) {
    const Resultado p = prueba::aplica(prueba::MotorPropio{}, c);
    if (p != r) distinto(c, r, p, "distinto");
    return;
  }
  // In a session of its own, which the fault ends.
  Resultado p;
  std::string salida, errores;
  dialogo::FuenteMemoria fuente("");
  dialogo::DestinoMemoria destino(salida), error(errores);
  const int estado = dialogo::ejecuta([&] { p = prueba::aplica(prueba::MotorPropio{}, c); }, fuente,
                                      destino, error);
  if (estado == 0) {
    if (!o_ninguno || p != r) distinto(c, r, p, "sin fallo");
    return;
  }
  if (errores != std::string("Floating point error: ") + fallo + ".\n")
    distinto(c, r, p, "otro fallo");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  static const bool preparado = prueba::prepara_x87() != 0;
  static_cast<void>(preparado);
  X80 registros[8] = {
      prueba::x80(false, 0, prueba::bit_alto),      prueba::x80(true, 0, prueba::bit_alto),
      prueba::x80(false, -65, 3ull << 62),          prueba::cero(true),
      prueba::x80(false, 3, 0xa000000000000000u),   prueba::x80(false, -10, 0x83126e978d4fdf3bu),
      prueba::x80(false, 16383, ~std::uint64_t{0}), prueba::x80(false, -16382, prueba::bit_alto),
  };
  Lector l(datos, n);
  for (unsigned i = 0; l.queda(2); ++i) {
    Caso c;
    c.tipo = static_cast<Tipo>(l.lee(1) % prueba::tipos);
    if (c.tipo == Tipo::de_binario32) {
      c.entrada = l.lee(4);
    } else if (c.tipo == Tipo::de_binario64) {
      c.entrada = l.lee(8);
    } else {
      c.a = operando(l, registros, nullptr);
      c.b = operando(l, registros, &c.a);
    }
    compara(c);
    if (prueba::da_extendido(c.tipo)) {
      const Resultado r = prueba::aplica(prueba::MotorNativo{}, c);
      if (prueba::modelado(r)) registros[i % 8] = r;
    }
  }
  return 0;
}

#else

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* /*datos*/, std::size_t /*n*/) {
  return 0;
}

#endif
