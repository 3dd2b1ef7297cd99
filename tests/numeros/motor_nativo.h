// The operations of the generators (generadores.h) done by the x87 unit, on
// x86 where the compiler's 80-bit type is that unit's format. Elsewhere
// PRUEBA_HAY_X87 is 0 and nothing here is defined.
#pragma once

#include <cfloat>

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PRUEBA_HAY_X87 1

#include <cmath>
#include <cstdint>
#include <cstring>

#include "generadores.h"
#include "motor_propio.h"

namespace prueba {

// Precision control at 64 bits, rounding to nearest, every exception masked:
// Linux's default, set anyway (other systems start at 53 bits). Returns the
// control word read back.
inline std::uint16_t prepara_x87() {
  const std::uint16_t palabra = 0x037f;
  __asm__ volatile("fldcw %0" : : "m"(palabra));
  std::uint16_t leida = 0;
  __asm__ volatile("fnstcw %0" : "=m"(leida));
  return leida;
}

inline long double nativo(X80 x) {
  long double v = 0;
  std::memcpy(&v, &x.m, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &x.se, 2);
  return v;
}
inline X80 campos(long double v) {
  X80 x;
  std::memcpy(&x.m, &v, 8);
  std::memcpy(&x.se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  return x;
}

struct MotorNativo {
  static X80 suma(X80 x, X80 y) { return campos(nativo(x) + nativo(y)); }
  static X80 resta(X80 x, X80 y) { return campos(nativo(x) - nativo(y)); }
  static X80 producto(X80 x, X80 y) { return campos(nativo(x) * nativo(y)); }
  static X80 cociente(X80 x, X80 y) { return campos(nativo(x) / nativo(y)); }
  static X80 raiz(X80 x) { return campos(std::sqrt(nativo(x))); }
  static X80 techo(X80 x) { return campos(std::ceil(nativo(x))); }
  static X80 de_binario32(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return campos(static_cast<long double>(f));
  }
  static X80 de_binario64(std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return campos(static_cast<long double>(d));
  }
  static std::uint64_t a_binario32(X80 x) {
    const auto f = static_cast<float>(nativo(x));
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
  }
  static std::uint64_t a_binario64(X80 x) {
    const auto d = static_cast<double>(nativo(x));
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  }
  static std::uint64_t comparacion(X80 x, X80 y) { return relaciones(nativo(x), nativo(y)); }
};

}  // namespace prueba

#else
#define PRUEBA_HAY_X87 0
#endif
