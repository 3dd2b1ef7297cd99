// Natural numbers of up to a thousand bits or so, on the stack, for the
// exact conversions between binary and decimal.
#pragma once

#include <cstdint>

namespace dialogo::decimal {

// A natural number in 32-bit limbs, least significant first, on the stack.
// The operations do not check the capacity: each caller states why its
// values stay within it.
class Natural {
 public:
  // The largest values held: below 2^1044 (a binary64 times 10^6), and
  // below 2^1040 in the search for a binary64's shortest decimal.
  static constexpr int capacidad = 34;

  explicit Natural(std::uint64_t v) {
    l_[0] = static_cast<std::uint32_t>(v);
    l_[1] = static_cast<std::uint32_t>(v >> 32);
    n_ = l_[1] != 0 ? 2 : l_[0] != 0 ? 1 : 0;
  }

  [[nodiscard]] bool es_cero() const { return n_ == 0; }

  // Position of the highest set bit plus one; 0 for zero.
  [[nodiscard]] int bits() const {
    if (n_ == 0) return 0;
    int b = 32 * (n_ - 1);
    for (std::uint32_t alto = l_[n_ - 1]; alto != 0; alto >>= 1)
      ++b;
    return b;
  }

  // The 64 bits from the highest set one down, of a value of 64 bits or more.
  [[nodiscard]] std::uint64_t altos64() const {
    const int debajo = bits() - 64;
    const int k = debajo / 32;
    const int s = debajo % 32;
    const std::uint64_t dos = l_[k] | static_cast<std::uint64_t>(l_[k + 1]) << 32;
    if (s == 0) return dos;
    return dos >> s | static_cast<std::uint64_t>(l_[k + 2]) << (64 - s);
  }

  [[nodiscard]] bool bit(int i) const {
    const int limbo = i / 32;
    return limbo < n_ && ((l_[limbo] >> (i % 32)) & 1) != 0;
  }

  // Whether any bit below position i is set.
  [[nodiscard]] bool alguno_debajo(int i) const {
    const int limbo = i / 32;
    for (int k = 0; k < limbo && k < n_; ++k)
      if (l_[k] != 0) return true;
    return limbo < n_ && (l_[limbo] & ((std::uint32_t{1} << (i % 32)) - 1)) != 0;
  }

  // this = this * f + suma.
  void multiplica(std::uint32_t f, std::uint32_t suma = 0) {
    std::uint64_t acarreo = suma;
    for (int k = 0; k < n_; ++k) {
      acarreo += static_cast<std::uint64_t>(l_[k]) * f;
      l_[k] = static_cast<std::uint32_t>(acarreo);
      acarreo >>= 32;
    }
    if (acarreo != 0) l_[n_++] = static_cast<std::uint32_t>(acarreo);
  }

  void multiplica_potencia5(int k) {
    // 5^13 is the largest power of five below 2^32.
    static constexpr std::uint32_t potencias[] = {1,       5,        25,        125,       625,
                                                  3125,    15625,    78125,     390625,    1953125,
                                                  9765625, 48828125, 244140625, 1220703125};
    while (k > 0) {
      const int paso = k < 13 ? k : 13;
      multiplica(potencias[paso]);
      k -= paso;
    }
  }

  void desplaza_izquierda(int s) {
    if (n_ == 0 || s == 0) return;
    const int limbos = s / 32;
    const int b = s % 32;
    if (b != 0) {
      const std::uint32_t sale = l_[n_ - 1] >> (32 - b);
      for (int k = n_ - 1; k > 0; --k)
        l_[k] = (l_[k] << b) | (l_[k - 1] >> (32 - b));
      l_[0] <<= b;
      if (sale != 0) l_[n_++] = sale;
    }
    if (limbos != 0) {
      for (int k = n_ - 1; k >= 0; --k)
        l_[k + limbos] = l_[k];
      for (int k = 0; k < limbos; ++k)
        l_[k] = 0;
      n_ += limbos;
    }
  }

  // Drops the s lowest bits.
  void desplaza_derecha(int s) {
    const int limbos = s / 32;
    const int b = s % 32;
    if (limbos >= n_) {
      n_ = 0;
      return;
    }
    n_ -= limbos;
    for (int k = 0; k < n_; ++k)
      l_[k] = l_[k + limbos];
    if (b != 0) {
      for (int k = 0; k + 1 < n_; ++k)
        l_[k] = (l_[k] >> b) | (l_[k + 1] << (32 - b));
      l_[n_ - 1] >>= b;
    }
    normaliza();
  }

  void incrementa() {
    for (int k = 0; k < n_; ++k)
      if (++l_[k] != 0) return;
    l_[n_++] = 1;
  }

  [[nodiscard]] bool impar() const { return n_ != 0 && (l_[0] & 1) != 0; }

  // Negative, zero or positive as this is below, equal to or above `otro`.
  [[nodiscard]] int compara(const Natural& otro) const {
    if (n_ != otro.n_) return n_ < otro.n_ ? -1 : 1;
    for (int k = n_ - 1; k >= 0; --k)
      if (l_[k] != otro.l_[k]) return l_[k] < otro.l_[k] ? -1 : 1;
    return 0;
  }

  // this = this + otro.
  void suma(const Natural& otro) {
    std::uint64_t acarreo = 0;
    const int n = n_ > otro.n_ ? n_ : otro.n_;
    for (int k = 0; k < n; ++k) {
      acarreo += static_cast<std::uint64_t>(k < n_ ? l_[k] : 0) + (k < otro.n_ ? otro.l_[k] : 0);
      l_[k] = static_cast<std::uint32_t>(acarreo);
      acarreo >>= 32;
    }
    n_ = n;
    if (acarreo != 0) l_[n_++] = static_cast<std::uint32_t>(acarreo);
  }

  // this = this - otro, for otro <= this.
  void resta(const Natural& otro) {
    std::uint32_t prestamo = 0;
    for (int k = 0; k < n_; ++k) {
      const std::uint64_t sustraendo =
          static_cast<std::uint64_t>(k < otro.n_ ? otro.l_[k] : 0) + prestamo;
      prestamo = l_[k] < sustraendo ? 1 : 0;
      l_[k] = static_cast<std::uint32_t>(l_[k] - sustraendo);
    }
    normaliza();
  }

  // this = this / d; returns the remainder.
  std::uint32_t divide(std::uint32_t d) {
    std::uint64_t resto = 0;
    for (int k = n_ - 1; k >= 0; --k) {
      const std::uint64_t v = (resto << 32) | l_[k];
      l_[k] = static_cast<std::uint32_t>(v / d);
      resto = v % d;
    }
    normaliza();
    return static_cast<std::uint32_t>(resto);
  }

 private:
  std::uint32_t l_[capacidad] = {};
  int n_ = 0;  // limbs in use; the highest is not zero

  void normaliza() {
    while (n_ > 0 && l_[n_ - 1] == 0)
      --n_;
  }
};

}  // namespace dialogo::decimal
