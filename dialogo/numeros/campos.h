// The fields of the binary32 and binary64 encodings, taken apart and put
// together in one place: a sign bit, a biased exponent field and a fraction.
#pragma once

#include <cstdint>
#include <cstring>

#include "en_linea.h"

namespace dialogo::campos {

template <class T>
struct Formato;
template <>
struct Formato<float> {
  using Bits = std::uint32_t;
  static constexpr int bits_fraccion = 23;
  static constexpr int bits_exponente = 8;
};
template <>
struct Formato<double> {
  using Bits = std::uint64_t;
  static constexpr int bits_fraccion = 52;
  static constexpr int bits_exponente = 11;
};

template <class T>
struct Campos {
  using Bits = typename Formato<T>::Bits;
  static constexpr int bits_fraccion = Formato<T>::bits_fraccion;
  // The field of the infinities and NaNs; 0 is that of the zeros and
  // subnormals.
  static constexpr std::int32_t campo_maximo = (1 << Formato<T>::bits_exponente) - 1;
  // The field of 2^0.
  static constexpr std::int32_t sesgo = campo_maximo / 2;

  std::uint32_t signo;  // 1 for negative
  std::int32_t campo;
  Bits fraccion;  // without the integer bit
};

template <class T>
[[nodiscard]] DIALOGO_EN_LINEA inline typename Formato<T>::Bits bits(T x) {
  typename Formato<T>::Bits b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

template <class T>
[[nodiscard]] inline T de_bits(typename Formato<T>::Bits b) {
  T x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// Always in line: out of line, the fields come back through memory in two
// halves read as one, which stalls the read.
template <class T>
[[nodiscard]] DIALOGO_EN_LINEA inline Campos<T> separa(T x) {
  using C = Campos<T>;
  using Bits = typename C::Bits;
  constexpr int bits_exponente = Formato<T>::bits_exponente;
  const Bits b = bits(x);
  return {static_cast<std::uint32_t>(b >> (C::bits_fraccion + bits_exponente)),
          static_cast<std::int32_t>((b >> C::bits_fraccion) & C::campo_maximo),
          b & ((Bits{1} << C::bits_fraccion) - 1)};
}

// The value with those fields; each must fit its width.
template <class T>
[[nodiscard]] inline T junta(std::uint32_t signo, std::int32_t campo,
                             typename Formato<T>::Bits fraccion) {
  using Bits = typename Formato<T>::Bits;
  constexpr int bits_fraccion = Formato<T>::bits_fraccion;
  constexpr int bits_exponente = Formato<T>::bits_exponente;
  return de_bits<T>((Bits{signo} << (bits_fraccion + bits_exponente)) |
                    (static_cast<Bits>(campo) << bits_fraccion) | fraccion);
}

}  // namespace dialogo::campos
