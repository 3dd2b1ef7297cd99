/*
 * Turns a byte source into the UTF-8 the reader expects. The first `lee` has `decide` read just
 * enough to tell the encoding, and the mode it fixes holds for the rest of the input. Direct input
 * passes from the origin to the caller once the bytes read early are handed on. UTF-16 goes
 * through `unidad` and `pon_punto`; between calls, unconverted bytes wait in `crudo_` and the tail
 * of a character that did not fit waits in `resto_`.
 */
#include "codificacion.h"

#include <algorithm>
#include <cstring>

namespace dialogo::detalle {

namespace {

constexpr std::size_t tam_crudo = 32768;

// Whether `b[0..n)` is the start of a byte-order mark, or all of one.
bool puede_ser_marca(const unsigned char* b, std::size_t n) {
  static constexpr unsigned char utf8[] = {0xef, 0xbb, 0xbf};
  if (n == 0) return true;
  // The bound is tested first, since `memcmp` must not run past the three bytes of `utf8`. The
  // UTF-16 marks need none: only their two bytes are looked at.
  if (b[0] == 0xef) return n <= 3 && std::memcmp(b, utf8, n) == 0;
  if (b[0] == 0xff) return n == 1 || b[1] == 0xfe;
  if (b[0] == 0xfe) return n == 1 || b[1] == 0xff;
  return false;
}

constexpr unsigned sustituto = 0xfffd;

}  // namespace

FuenteDecodificada::FuenteDecodificada(Fuente& origen)
    : origen_(origen), crudo_([] {
        // Static storage: every object shares these bytes, so only one may be reading at a time.
        static unsigned char bytes[tam_crudo];
        return bytes;
      }()) {}

Intento FuenteDecodificada::lee_crudo() {
  const Intento r = origen_.lee(reinterpret_cast<char*>(crudo_) + n_crudo_, tam_crudo - n_crudo_);
  if (r.estado == Intento::hecho && r.n > 0) {
    n_crudo_ += std::min(r.n, tam_crudo - n_crudo_);
  } else if (r.estado == Intento::fin || r.estado == Intento::hecho) {
    // A read that moved nothing and did not say why is taken as the end.
    agotada_ = true;
  } else {
    return r;
  }
  return {Intento::hecho, 0};
}

Intento FuenteDecodificada::decide() {
  // Stops once the answer is settled: "5" ends it after one byte, ff fe after two, while ef bb
  // needs a third. Reading further could wait for input that is not needed.
  while (!agotada_ && n_crudo_ < 3 && puede_ser_marca(crudo_, n_crudo_) &&
         !(n_crudo_ == 2 && crudo_[0] != 0xef)) {
    const Intento r = lee_crudo();
    // `modo_` is still `por_ver` here, so the next `lee` resumes with the bytes already kept.
    if (r.estado != Intento::hecho) return r;
  }
  // Capped at three because the first read may bring far more, and `puede_ser_marca` rejects a
  // longer run that starts with 0xef.
  const bool marca = n_crudo_ >= 2 && puede_ser_marca(crudo_, std::min<std::size_t>(n_crudo_, 3));
  if (marca && crudo_[0] == 0xef && n_crudo_ >= 3) {
    modo_ = Modo::directo;
    desde_ = 3;
  } else if (marca && crudo_[0] != 0xef) {
    modo_ = crudo_[0] == 0xff ? Modo::utf16le : Modo::utf16be;
    n_crudo_ -= 2;
    std::memmove(crudo_, crudo_ + 2, n_crudo_);
  } else {
    modo_ = Modo::directo;
  }
  return {Intento::hecho, 0};
}

Intento FuenteDecodificada::lee(char* destino, std::size_t n) {
  if (modo_ == Modo::por_ver) {
    const Intento r = decide();
    if (r.estado != Intento::hecho) return r;
  }
  if (modo_ != Modo::directo) return lee_utf16(destino, n);
  // What was read to tell the mark goes first.
  if (desde_ < n_crudo_) {
    const std::size_t k = std::min(n, n_crudo_ - desde_);
    std::memcpy(destino, crudo_ + desde_, k);
    desde_ += k;
    return {Intento::hecho, k};
  }
  if (agotada_) return {Intento::fin, 0};
  return origen_.lee(destino, n);
}

unsigned FuenteDecodificada::unidad(std::size_t i) const {
  const unsigned a = crudo_[i];
  const unsigned b = crudo_[i + 1];
  return modo_ == Modo::utf16le ? a | b << 8 : a << 8 | b;
}

// Overwrites `resto_`, so it may be called only when that is empty. U+00E9 takes the second
// branch: 0xc0 | 3 and 0x80 | 0x29 give c3 a9.
void FuenteDecodificada::pon_punto(unsigned punto) {
  char* const r = resto_;
  std::size_t k = 0;
  if (punto < 0x80) {
    r[k++] = static_cast<char>(punto);
  } else if (punto < 0x800) {
    r[k++] = static_cast<char>(0xc0 | punto >> 6);
    r[k++] = static_cast<char>(0x80 | (punto & 0x3f));
  } else if (punto < 0x10000) {
    r[k++] = static_cast<char>(0xe0 | punto >> 12);
    r[k++] = static_cast<char>(0x80 | (punto >> 6 & 0x3f));
    r[k++] = static_cast<char>(0x80 | (punto & 0x3f));
  } else {
    r[k++] = static_cast<char>(0xf0 | punto >> 18);
    r[k++] = static_cast<char>(0x80 | (punto >> 12 & 0x3f));
    r[k++] = static_cast<char>(0x80 | (punto >> 6 & 0x3f));
    r[k++] = static_cast<char>(0x80 | (punto & 0x3f));
  }
  desde_resto_ = 0;
  n_resto_ = k;
}

Intento FuenteDecodificada::lee_utf16(char* destino, std::size_t n) {
  std::size_t k = 0;
  for (;;) {
    const std::size_t m = std::min(n - k, n_resto_);
    std::memcpy(destino + k, resto_ + desde_resto_, m);
    k += m;
    desde_resto_ += m;
    n_resto_ -= m;
    if (k == n) return {Intento::hecho, k};

    // Converts the whole code units there are; a high surrogate waits for
    // the unit after it, unless the input has ended.
    std::size_t i = 0;
    while (n_resto_ == 0 && k < n && i + 2 <= n_crudo_) {
      const unsigned u = unidad(i);
      if (u >= 0xd800 && u < 0xdc00) {
        if (i + 4 > n_crudo_ && !agotada_) break;
        const unsigned v = i + 4 <= n_crudo_ ? unidad(i + 2) : 0;
        if (v >= 0xdc00 && v < 0xe000) {
          // For d83d de00: 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
          pon_punto(0x10000 + ((u - 0xd800) << 10) + (v - 0xdc00));
          i += 4;
        } else {
          // Only the unpaired unit is consumed; the one after it may be a character of its own.
          pon_punto(sustituto);
          i += 2;
        }
      } else {
        pon_punto(u >= 0xdc00 && u < 0xe000 ? sustituto : u);
        i += 2;
      }
      const std::size_t c = std::min(n - k, n_resto_);
      std::memcpy(destino + k, resto_, c);
      k += c;
      desde_resto_ = c;
      n_resto_ -= c;
    }
    std::memmove(crudo_, crudo_ + i, n_crudo_ - i);
    n_crudo_ -= i;
    // Hands on what there is before reading again. Past this point at most three raw bytes remain,
    // a high surrogate and an odd byte, so `lee_crudo` has room.
    if (k > 0) return {Intento::hecho, k};

    if (agotada_) {
      if (n_crudo_ == 0) return {Intento::fin, 0};
      // An odd byte at the end.
      n_crudo_ = 0;
      pon_punto(sustituto);
      continue;
    }
    const Intento r = lee_crudo();
    if (r.estado != Intento::hecho) return r;
  }
}

}  // namespace dialogo::detalle
