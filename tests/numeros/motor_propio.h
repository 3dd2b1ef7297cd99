// The operations of the generators (generadores.h) done by the extended type.
#pragma once

#include <cstdint>
#include <cstring>

#include "generadores.h"
#include "numeros/extendido.h"

namespace prueba {

inline dialogo::Extendido extendido(X80 x) {
  return dialogo::Extendido::desde_campos(x.se, x.m);
}
inline X80 campos(dialogo::Extendido x) {
  return X80{x.signo_exponente(), x.significando()};
}

// The mask of <, <=, ==, !=, >, >= of a comparison, one bit each.
template <class T>
std::uint64_t relaciones(const T& x, const T& y) {
  return (x < y ? 1u : 0u) | (x <= y ? 2u : 0u) | (x == y ? 4u : 0u) | (x != y ? 8u : 0u) |
         (x > y ? 16u : 0u) | (x >= y ? 32u : 0u);
}

struct MotorPropio {
  using E = dialogo::Extendido;
  static X80 suma(X80 x, X80 y) { return campos(extendido(x) + extendido(y)); }
  static X80 resta(X80 x, X80 y) { return campos(extendido(x) - extendido(y)); }
  static X80 producto(X80 x, X80 y) { return campos(extendido(x) * extendido(y)); }
  static X80 cociente(X80 x, X80 y) { return campos(extendido(x) / extendido(y)); }
  static X80 raiz(X80 x) { return campos(E::raiz(extendido(x))); }
  static X80 techo(X80 x) { return campos(E::techo(extendido(x))); }
  static X80 de_binario32(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return campos(E(f));
  }
  static X80 de_binario64(std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return campos(E(d));
  }
  static std::uint64_t a_binario32(X80 x) {
    const float f = extendido(x).a_binario32();
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
  }
  // Also checks the shortcut that rounds to binary64 and back without the
  // encoding: a difference spoils the result.
  static std::uint64_t a_binario64(X80 x) {
    const E v = extendido(x);
    const double d = v.a_binario64();
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    const bool finito = (b & 0x7ff0000000000000u) != 0x7ff0000000000000u;
    if (finito && campos(v.redondeado_a_binario64()) != campos(E(d))) b ^= 0x5555;
    return b;
  }
  static std::uint64_t comparacion(X80 x, X80 y) { return relaciones(extendido(x), extendido(y)); }
};

}  // namespace prueba
